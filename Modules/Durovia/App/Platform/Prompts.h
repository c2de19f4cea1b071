// The message boxes, questions, file choices, modal dialogs and desktop
// handlers of the window, behind one interface, and the central handler that
// shows an error of a command.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <string_view>

class QDialog;
class QPrinter;
class QFileDialog;
class QUrl;
class QWidget;

namespace durovia {

// The application title: the caption of the error box and of message boxes
// without an icon.
inline constexpr const char* kApplicationTitle = "Stradion Дорожная Одежда";

// The icon of a message box; it also decides the caption.
enum class TMsgIcon { None, Question, Information, Error, Warning };

// The buttons of a message box, combined with |; MsgBox answers one of them.
namespace msg_button {
inline constexpr int Ok = 1;
inline constexpr int Yes = 2;
inline constexpr int No = 4;
inline constexpr int Cancel = 8;
}  // namespace msg_button

// The caption of a message box with `icon`: "Пожалуйста, подтвердите",
// "Информация", "Ошибка", "Внимание", or the application title.
QString MsgBoxCaption(TMsgIcon icon);

// The text of the error box: the message with a full stop added when its last
// character sorts after "." (letters and digits do; "!", a closing quote and
// "." itself do not).
QString ErrorBoxText(const QString& message);

// TPrompts is everything modal the window asks of the user and everything it
// hands to the desktop (a program for a document, the printer, the beep), so
// that a test can answer in its place. The window and its dialogs take it by
// reference; it must outlive them.
class TPrompts {
  public:
    virtual ~TPrompts() = default;

    // A modal message box; answers the button pressed (msg_button). An empty
    // caption takes the caption of the icon (MsgBoxCaption).
    virtual int MsgBox(QWidget* parent, const QString& text, int buttons, TMsgIcon icon,
                       const QString& caption = {}) = 0;
    // The open dialog; the empty text when the user cancels. `filters` are Qt
    // name filters ("Файлы расчетов (*.rrc)").
    virtual QString OpenFileName(QWidget* parent, const QString& title, const QStringList& filters,
                                 const QString& suffix) = 0;
    // The save dialog, proposing `proposed`; the empty text when the user
    // cancels. It asks nothing about an existing file: the caller does.
    virtual QString SaveFileName(QWidget* parent, const QString& title, const QStringList& filters,
                                 const QString& suffix, const QString& proposed) = 0;
    // The printer selection dialog; false when the user cancels.
    virtual bool ChoosePrinter(QWidget* parent, QPrinter& printer) = 0;
    // The system beep.
    virtual void Beep() = 0;
    // Hands a document, a web address or a mail address to the desktop's
    // default application; false when the desktop could not start one.
    virtual bool OpenExternal(const QUrl& url) = 0;
    // Runs `dialog` modally, as QDialog::exec does, and answers its result
    // (QDialog::Accepted, QDialog::Rejected or what done() was given). Every
    // modal dialog of the window runs through here.
    virtual int Exec(QDialog& dialog) = 0;
};

// Opens the program's file dialogs at a size that shows a file's name, size,
// type and date whole, with the list's columns sized to them the first time;
// later the dialog takes the size it last had and Qt brings back the columns
// the user set. KeepFileDialogSize keeps the size for the next one.
void PrepareFileDialog(QFileDialog& dialog);
void KeepFileDialogSize(const QFileDialog& dialog);

// The real dialogs of Qt.
class TQtPrompts : public TPrompts {
  public:
    int MsgBox(QWidget* parent, const QString& text, int buttons, TMsgIcon icon,
               const QString& caption = {}) override;
    QString OpenFileName(QWidget* parent, const QString& title, const QStringList& filters,
                         const QString& suffix) override;
    QString SaveFileName(QWidget* parent, const QString& title, const QStringList& filters,
                         const QString& suffix, const QString& proposed) override;
    bool ChoosePrinter(QWidget* parent, QPrinter& printer) override;
    void Beep() override;
    bool OpenExternal(const QUrl& url) override;
    int Exec(QDialog& dialog) override;
};

// The error box: the application title as caption, the error icon, OK, and
// the message by ErrorBoxText.
void ShowErrorBox(TPrompts& prompts, QWidget* parent, const QString& message);

// The central handler of a command: runs `command`, shows an error that it
// raises in the error box, in Russian whatever raised it
// (kadrix::CurrentErrorMessage; memory running out names `doing`, in the
// genitive: "Недостаточно памяти для " + doing), and answers false; a silent
// abort (kadrix::EAbort) shows nothing and answers false too.
bool RunGuarded(TPrompts& prompts, QWidget* parent, const std::function<void()>& command,
                std::string_view doing = {});

// The hourglass for as long as the object lives, also when an error leaves
// the command that made it.
class TWaitCursor {
  public:
    TWaitCursor();
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// UTF-8 text of the core as a QString and back.
inline QString Qs(const std::string& text) {
    return QString::fromStdString(text);
}
inline std::string Ss(const QString& text) {
    return text.toStdString();
}

}  // namespace durovia
