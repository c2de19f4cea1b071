// ViewMsg: the report window: the lines of a command's report, to read, print, save or
// copy.
#pragma once

#include <QDialog>
#include <QString>
#include <string>
#include <utility>
#include <vector>

#include "Platform/WindowHelpers.h"
#include "StrengthMargins.h"

class QListWidget;
class QPrinter;
class QPushButton;

namespace durovia {

class TPrompts;

// The caption of the report window when the command gives none.
inline constexpr const char* kDefaultMessagesCaption = "Сообщения";

// TReportWindow shows the lines of one report in a resizable tool window, 480 ×
// 307 and centred on the screen the first time, then where and as large as a
// report window was last closed. "Печатать..." prints them, "Сохранить..."
// writes them as a Windows-1251 text file with CR LF, "Закрыть" (also Escape
// and Enter) closes it. Selected lines are copied with Ctrl+C. The report of
// a variant carries the margins of its checks too: the pages print their
// chart after the lines.
class TReportWindow : public QDialog {
    Q_OBJECT

  public:
    // `prompts` must outlive the window. `projectFile` is the file of the
    // design the report is about; empty or kUntitledProjectName for a design
    // not saved yet.
    TReportWindow(TPrompts& prompts, const QString& caption, const std::vector<std::string>& lines,
                  QWidget* parent = nullptr, const QString& projectFile = QString());

    // The lines as shown.
    std::vector<std::string> Lines() const;

    // The project's name in the header of the printed pages: the project
    // file's name without its folder, or "Без имени".
    const QString& ProjectName() const { return projectName_; }

    // The margins of the variant the report is about, printed as the chart
    // "Запасы прочности" after the lines; none at first, and none printed.
    void SetMargins(std::vector<TStrengthMargin> margins) { margins_ = std::move(margins); }
    const std::vector<TStrengthMargin>& Margins() const { return margins_; }

    // Prints the lines on `printer` in the printer's default font, inside
    // margins of at least 15 mm. A line wider than the page wraps, at a blank
    // where it can, and goes on indented; the pieces of a line stay on one
    // page unless they fill more than a page. Every page has a header (the
    // window's caption and ProjectName()) and a footer (today's date and
    // "Страница N из M"). The margins chart, when there are margins, comes
    // after the last line, on that page when it has room, else on a page of
    // its own. Raises kadrix::EInOutError when the printer fails.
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
    QString projectName_;
    QListWidget* lbMsg_ = nullptr;
    QPushButton* btnPrint_ = nullptr;
    QPushButton* btnSave_ = nullptr;
    QPushButton* btnClose_ = nullptr;
    std::vector<TStrengthMargin> margins_;
    TKeptPlace place_;
};

// Shows `lines` in the report window with `caption` and waits until the user
// closes it. `projectFile` is as for TReportWindow.
void ShowMessages(TPrompts& prompts, QWidget* parent, const std::vector<std::string>& lines,
                  const QString& caption = QString::fromUtf8(kDefaultMessagesCaption),
                  const QString& projectFile = QString());
// Shows the whole report of a variant ("Результаты расчетов") with the
// margins of its checks, which its pages print after the lines.
void ShowVariantReport(TPrompts& prompts, QWidget* parent, const std::vector<std::string>& lines,
                       std::vector<TStrengthMargin> margins, const QString& projectFile);

}  // namespace durovia
