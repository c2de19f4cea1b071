// The report window: the lines of a command's report, to read, print, save or
// copy.
#pragma once

#include <QDialog>
#include <QString>
#include <string>
#include <vector>

class QListWidget;
class QPrinter;
class QPushButton;

namespace durovia {

class TPrompts;

// The caption of the report window when the command gives none.
inline constexpr const char* kDefaultMessagesCaption = "Сообщения";

// TViewMsgDlg shows the lines of one report in a resizable tool window, 480 ×
// 307 at first, centred on the screen. "Печатать..." prints them, "Сохранить..."
// writes them as a Windows-1251 text file with CR LF, "Закрыть" (also Escape
// and Enter) closes it. Selected lines are copied with Ctrl+C.
class TViewMsgDlg : public QDialog {
    Q_OBJECT

  public:
    // `prompts` must outlive the window.
    TViewMsgDlg(TPrompts& prompts, const QString& caption, const std::vector<std::string>& lines,
                QWidget* parent = nullptr);

    // The lines as shown.
    std::vector<std::string> Lines() const;

    // Prints the lines on `printer`, one printed line per line in the
    // printer's default font, a new page where the next line does not fit,
    // no wrapping. Raises kadrix::EInOutError when the printer fails.
    void PrintLines(QPrinter& printer) const;

  public slots:
    void btnPrintClick();
    void btnSaveClick();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // Ctrl+C and Enter reach the list first, which would copy only the
    // current line and keep Enter; the window takes them there.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void CopySelection() const;

    TPrompts& prompts_;
    QListWidget* lbMsg_ = nullptr;
    QPushButton* btnPrint_ = nullptr;
    QPushButton* btnSave_ = nullptr;
    QPushButton* btnClose_ = nullptr;
};

// Shows `lines` in the report window with `caption` and waits until the user
// closes it.
void ShowMessages(TPrompts& prompts, QWidget* parent, const std::vector<std::string>& lines,
                  const QString& caption = QString::fromUtf8(kDefaultMessagesCaption));

}  // namespace durovia
