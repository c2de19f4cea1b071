// What the windows and dialogs share beyond the prompts: where a window
// opens and the size and place it keeps between sessions, the OK and Cancel
// of a dialog, an input enabled with its label, the keys of a list, a typed
// name kept on one line, the question before a file is replaced, and the
// boxes of a command's warnings.
#pragma once

#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "Messages.h"
#include "RunContext.h"

class QDialog;
class QDialogButtonBox;
class QHBoxLayout;
class QKeyEvent;
class QPushButton;
class QWidget;

namespace durovia {

class TPrompts;

// Puts the window with a client area of `size` in the middle of `area`: the
// free area of the window's screen when `area` is empty. Without a screen
// the window only takes the size.
void CenterWindow(QWidget* window, const QSize& size, const QRect& area = {});

// TKeptPlace keeps the size and place of a window between sessions, under
// the window's name `key` in the user's settings (AppSettings), or its size
// alone, the window then opening where it always does. It is a member of the
// window: Restore() at the end of the window's constructor gives the window
// what it was last closed with; when the member goes with the window, it
// keeps the window's size and place if the window was shown. A kept place
// that is on no screen now (a screen since taken away) is moved onto the
// screen by QWidget::restoreGeometry; a kept size never goes below the
// window's minimum size nor beyond its screen.
class TKeptPlace : public QObject {
  public:
    enum class TKept { SizeAndPlace, Size };

    TKeptPlace(QWidget* window, const QString& key, TKept kept = TKept::SizeAndPlace);
    ~TKeptPlace() override;
    TKeptPlace(const TKeptPlace&) = delete;
    TKeptPlace& operator=(const TKeptPlace&) = delete;

    // Gives the window what it was last closed with; answers false, leaving
    // the window as it is, when nothing is kept.
    bool Restore();
    // Keeps the window's size and place now.
    void Save() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* window_;
    QString key_;
    TKept kept_;
    bool shown_ = false;
};

// "OK", the default button, and "Отмена" of a dialog, pressing its accept
// and reject, at the right of a row the dialog places.
struct TOkCancel {
    QPushButton* Ok = nullptr;
    QPushButton* Cancel = nullptr;
    QHBoxLayout* Row = nullptr;
};
TOkCancel AddOkCancel(QDialog* dialog, const char* okName = "OkBtn",
                      const char* cancelName = "CancelBtn");
// The same as a button box in the platform's order, named "OkBtn" and
// "CancelBtn".
QDialogButtonBox* AddOkCancelBox(QDialog* dialog);

// Enables or disables an input together with the labels that name it (those
// whose buddy it is).
void EnableWithLabel(QWidget* input, bool on);

// Hands every key press that reaches `widget` to `handler` first. A press the
// handler answers true for goes no further: neither to the widget nor, for
// Enter, to the default button of its dialog.
void OnKeyPress(QWidget* widget, std::function<bool(const QKeyEvent&)> handler);

// Whether the key is Enter or Return, of the keypad or not, with no other
// modifier.
bool IsPlainEnter(const QKeyEvent& event);

// The text with every line break, of whichever kind, made one blank: a name
// the user typed goes into one line of a file.
QString OneLine(QString text);

// Whether the file the user chose may be written: yes when there is none yet,
// else the question "Файл "..." уже существует. Заменить?" answered Yes.
bool ConfirmReplaceFile(TPrompts& prompts, QWidget* parent, const QString& path);

// TWarningBoxes keeps the warnings of a command and shows them, one box each,
// once it has ended: no box comes up while the command runs or under its
// hourglass. The command may run on another thread; ShowBoxes is called on
// the window's thread after it has ended.
class TWarningBoxes : public TWarningSink {
  public:
    void ShowWarning(const std::string& text) override { texts_.push_back(text); }
    // Shows the warnings kept, in order, and forgets them.
    void ShowBoxes(TPrompts& prompts, QWidget* parent);

  private:
    std::vector<std::string> texts_;
};

// Runs `command` with a run context whose warnings are shown after it, one
// box each, also when it fails; its error is raised again after them.
void RunWithWarnings(TPrompts& prompts, QWidget* parent,
                     const std::function<void(const TRunContext&)>& command);

}  // namespace durovia
