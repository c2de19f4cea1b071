// Helpers shared by the tests of the windows: prompts that answer from a
// script and record what they were asked.
#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Materials.h"
#include "Platform/Prompts.h"

namespace durovia::test_util {

// One message box as it was asked.
struct TAskedBox {
    QString Text;
    int Buttons = 0;
    TMsgIcon Icon = TMsgIcon::None;
    QString Caption;
};

// TScriptedPrompts answers the window's questions and file choices from
// queues the test fills, and records each one. An empty queue answers No
// where it is offered (then OK, Cancel, Yes), so that nothing is saved by
// surprise, an empty file name (cancel) and no printer.
class TScriptedPrompts : public TPrompts {
  public:
    std::deque<int> Answers;
    std::deque<QString> OpenNames;
    std::deque<QString> SaveNames;
    // A printer setup to apply when the printer dialog is asked; false cancels.
    std::deque<bool> PrinterAnswers;

    std::vector<TAskedBox> Boxes;
    std::vector<QString> SaveTitles;
    std::vector<QString> SaveProposed;
    std::vector<QString> OpenTitles;
    std::vector<QStringList> Filters;
    std::vector<QString> Suffixes;
    int Beeps = 0;
    int PrinterDialogs = 0;
    // What was handed to the desktop, and whether the desktop takes it.
    std::vector<QUrl> Opened;
    bool DesktopOpens = true;

    int MsgBox(QWidget*, const QString& text, int buttons, TMsgIcon icon,
               const QString& caption = {}) override {
        Boxes.push_back({text, buttons, icon, caption.isEmpty() ? MsgBoxCaption(icon) : caption});
        if (!Answers.empty()) {
            const int answer = Answers.front();
            Answers.pop_front();
            return answer;
        }
        // The answer that changes nothing on disk.
        for (int b : {msg_button::No, msg_button::Ok, msg_button::Cancel, msg_button::Yes}) {
            if (buttons & b) {
                return b;
            }
        }
        return msg_button::Ok;
    }
    QString OpenFileName(QWidget*, const QString& title, const QStringList& filters,
                         const QString& suffix) override {
        OpenTitles.push_back(title);
        Filters.push_back(filters);
        Suffixes.push_back(suffix);
        return Take(OpenNames);
    }
    QString SaveFileName(QWidget*, const QString& title, const QStringList& filters,
                         const QString& suffix, const QString& proposed) override {
        SaveTitles.push_back(title);
        SaveProposed.push_back(proposed);
        Filters.push_back(filters);
        Suffixes.push_back(suffix);
        return Take(SaveNames);
    }
    bool ChoosePrinter(QWidget*, QPrinter&) override {
        ++PrinterDialogs;
        if (PrinterAnswers.empty()) {
            return false;
        }
        const bool answer = PrinterAnswers.front();
        PrinterAnswers.pop_front();
        return answer;
    }
    void Beep() override { ++Beeps; }
    bool OpenExternal(const QUrl& url) override {
        Opened.push_back(url);
        return DesktopOpens;
    }

    // The text of the last box, or the empty text.
    QString LastBox() const { return Boxes.empty() ? QString() : Boxes.back().Text; }

  private:
    static QString Take(std::deque<QString>& queue) {
        if (queue.empty()) {
            return {};
        }
        QString name = queue.front();
        queue.pop_front();
        return name;
    }
};

// Runs `act` on the modal dialog of type T as soon as one is open and has the
// keyboard, from the event loop that the dialog's exec() runs: a dialog is
// modal before it is active, and on a busy machine keys typed in between
// reach no one. The watch belongs to the
// application and ends after it acted or after about ten seconds; a test that
// expects no dialog deletes the watch it gets back, so that it cannot act on
// the dialog of a later test.
template <typename T>
QPointer<QTimer> WhenModal(std::function<void(T*)> act) {
    auto* timer = new QTimer(qApp);
    auto ticks = std::make_shared<int>(0);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act, ticks] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            if (!QTest::qWaitForWindowActive(dialog)) {
                qWarning("the dialog %s did not become active", dialog->metaObject()->className());
            }
            act(dialog);
        } else if (++*ticks > 2000) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
    return timer;
}

// The child control `name` of a window; a missing one fails the test with an
// exception naming it, instead of a crash on a null pointer.
template <typename T>
T* Child(const QWidget& window, const QString& name) {
    T* child = window.findChild<T*>(name);
    if (child == nullptr) {
        throw std::runtime_error("the window has no " + name.toStdString());
    }
    return child;
}

// The whole contents of a file, or an empty array.
inline QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The user's settings of a test in a folder of their own, `config`, and the
// catalogue as the build lays it out beside the program.
inline void UseTestFolders(const QTemporaryDir& config) {
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    SetCatalogueDir(TEST_BINARY_DIR "/bin");
    LoadCatalogue();
}

}  // namespace durovia::test_util
