// Helpers shared by the tests of the windows: prompts that answer from a
// script, act on the dialogs the window runs and record what they were asked,
// and a watch that acts on a window when it is shown.
#pragma once

#include <QAbstractItemModel>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QPrinter>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <algorithm>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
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

// TActivationWait waits, in an event loop of its own, for the activation
// event of one window.
class TActivationWait : public QObject {
  public:
    explicit TActivationWait(QWidget& window) : window_(window) {
        window_.installEventFilter(this);
    }
    ~TActivationWait() override { window_.removeEventFilter(this); }
    TActivationWait(const TActivationWait&) = delete;
    TActivationWait& operator=(const TActivationWait&) = delete;

    // True once the window is active; false when it has not become active
    // within five seconds.
    bool Wait() {
        if (!activated_) {
            QTimer::singleShot(5000, &loop_, [this] { loop_.exit(1); });
            loop_.exec();
        }
        return activated_ && QApplication::activeWindow() == &window_;
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::WindowActivate) {
            activated_ = true;
            loop_.exit(0);
        }
        return false;
    }

  private:
    QWidget& window_;
    QEventLoop loop_;
    bool activated_ = false;
};

// TScriptedPrompts answers the window's questions and file choices from
// queues the test fills, and records each one. An empty queue answers No
// where it is offered (then OK, Cancel, Yes), so that nothing is saved by
// surprise, an empty file name (cancel) and no printer.
//
// A modal dialog the window runs goes to the first waiting handler of its
// type (When), called from inside Exec with the dialog shown, modal and
// active, as exec() would have it; what the handler leaves is the dialog's
// answer. A dialog no handler waits for is answered Rejected unless
// ExecUnhandled asks to run it for real.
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
    // The class names of the dialogs run, in order, handled or not.
    std::vector<QString> Dialogs;
    // Runs a dialog that no handler waits for with its own exec().
    bool ExecUnhandled = false;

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

    int Exec(QDialog& dialog) override {
        Dialogs.push_back(QString::fromLatin1(dialog.metaObject()->className()));
        const auto found = std::find_if(handlers_.begin(), handlers_.end(),
                                        [&dialog](const THandler& h) { return h.Takes(dialog); });
        if (found == handlers_.end()) {
            if (ExecUnhandled) {
                return dialog.exec();
            }
            qWarning("no handler for the dialog %s: answered Rejected",
                     dialog.metaObject()->className());
            return QDialog::Rejected;
        }
        // Taken off the queue first: the handler may run further dialogs.
        const std::function<int(QDialog&)> handle = std::move(found->Handle);
        handlers_.erase(found);
        // As exec() shows it: modal, with its answer reset, and with the
        // keyboard, so that the keys a handler types reach it. When it
        // closes, the window under it has the keyboard again, as the window
        // manager gives it back.
        QPointer<QWidget> under = QApplication::activeWindow();
        const bool wasModal = dialog.testAttribute(Qt::WA_ShowModal);
        dialog.setAttribute(Qt::WA_ShowModal, true);
        dialog.setResult(QDialog::Rejected);
        dialog.show();
        if (!Activate(dialog)) {
            qWarning("the dialog %s did not become active", dialog.metaObject()->className());
        }
        const int answer = handle(dialog);
        dialog.hide();
        dialog.setAttribute(Qt::WA_ShowModal, wasModal);
        if (under && under->isVisible()) {
            Activate(*under);
        }
        return answer;
    }

    // Queues `handler` for the next dialog of type T (or derived from it)
    // that the window runs. The handler takes the dialog (T&) and either
    // answers the result Exec returns (int) or closes the dialog as a user
    // would (void), the dialog's result then being the answer.
    template <typename T, typename F>
    void When(F handler) {
        THandler entry;
        entry.Takes = [](QDialog& dialog) { return qobject_cast<T*>(&dialog) != nullptr; };
        entry.Handle = [handler = std::move(handler)](QDialog& dialog) mutable -> int {
            T& typed = *qobject_cast<T*>(&dialog);
            if constexpr (std::is_void_v<std::invoke_result_t<F&, T&>>) {
                handler(typed);
                return dialog.result();
            } else {
                return handler(typed);
            }
        };
        handlers_.push_back(std::move(entry));
    }
    // Makes `window` the active window and waits for its activation event;
    // false when it does not come within five seconds.
    static bool Activate(QWidget& window) {
        if (QApplication::activeWindow() == &window) {
            return true;
        }
        TActivationWait wait(window);
        window.activateWindow();
        return wait.Wait();
    }

    // How many dialogs of exactly the class T were run.
    template <typename T>
    int Ran() const {
        const QString name = QString::fromLatin1(T::staticMetaObject.className());
        return static_cast<int>(std::count(Dialogs.begin(), Dialogs.end(), name));
    }
    // The handlers no dialog has taken yet.
    int Waiting() const { return static_cast<int>(handlers_.size()); }

    // The text of the last box, or the empty text.
    QString LastBox() const { return Boxes.empty() ? QString() : Boxes.back().Text; }

  private:
    struct THandler {
        std::function<bool(QDialog&)> Takes;
        std::function<int(QDialog&)> Handle;
    };
    std::deque<THandler> handlers_;

    static QString Take(std::deque<QString>& queue) {
        if (queue.empty()) {
            return {};
        }
        QString name = queue.front();
        queue.pop_front();
        return name;
    }
};

// TWhenShown acts on the first window of type T shown while it lives: for
// windows the program shows rather than runs through TPrompts::Exec (the
// progress window). `act` runs from the event loop that shows the window,
// posted at its Show event, so that show() has returned first.
template <typename T>
class TWhenShown : public QObject {
  public:
    explicit TWhenShown(std::function<void(T&)> act) : act_(std::move(act)) {
        qApp->installEventFilter(this);
    }
    ~TWhenShown() override { qApp->removeEventFilter(this); }
    TWhenShown(const TWhenShown&) = delete;
    TWhenShown& operator=(const TWhenShown&) = delete;

    // Whether `act` has run.
    bool Acted() const { return acted_; }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!seen_ && event->type() == QEvent::Show) {
            if (auto* window = qobject_cast<T*>(watched)) {
                seen_ = true;
                QMetaObject::invokeMethod(
                    this,
                    [this, shown = QPointer<T>(window)] {
                        if (shown) {
                            acted_ = true;
                            act_(*shown);
                        }
                    },
                    Qt::QueuedConnection);
            }
        }
        return false;
    }

  private:
    std::function<void(T&)> act_;
    bool seen_ = false;
    bool acted_ = false;
};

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

// The texts of a list's cells, row by row.
inline QList<QStringList> ModelCells(const QAbstractItemModel& model) {
    QList<QStringList> rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < model.columnCount(); ++c) {
            row << model.index(r, c).data().toString();
        }
        rows << row;
    }
    return rows;
}

// The whole contents of a file, or an empty array.
inline QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The prompts of a test that prints: the printer the window offers is turned
// into a PDF file, whatever the answer.
class TPdfPrompts : public TScriptedPrompts {
  public:
    QString PdfPath;

    bool ChoosePrinter(QWidget* parent, QPrinter& printer) override {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(PdfPath);
        return TScriptedPrompts::ChoosePrinter(parent, printer);
    }
};

// Counts the times a widget was disabled and enabled again: a command run off
// the window's thread disables the window for the run.
class TEnabledChanges : public QObject {
  public:
    explicit TEnabledChanges(QWidget& widget) { widget.installEventFilter(this); }
    int Changes = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::EnabledChange) {
            ++Changes;
        }
        return false;
    }
};

// Every test program keeps the user's settings in a folder made for its run
// and removed after it: the windows keep their sizes and places and the lists
// their column widths there, so no run finds what another left, nor touches
// the settings of the person who runs the tests. A test that names a folder
// of its own (UseTestFolders) does so before the first setting is read.
struct TRunSettingsFolder {
    QTemporaryDir Folder;
    TRunSettingsFolder() { qputenv("XDG_CONFIG_HOME", Folder.path().toLocal8Bit()); }
};
inline const TRunSettingsFolder kRunSettingsFolder;

// The user's settings of a test in a folder of their own, `config`, and the
// catalogue as the build lays it out beside the program.
inline void UseTestFolders(const QTemporaryDir& config) {
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    SetCatalogueDir(TEST_BINARY_DIR "/bin");
    LoadCatalogue();
}

}  // namespace durovia::test_util
