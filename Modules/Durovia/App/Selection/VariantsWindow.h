// DlgVariants: the variants window: the constructions a selection found, cheapest first.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Design.h"
#include "Platform/WindowHelpers.h"
#include "Selection.h"
#include "StrengthMargins.h"

class QLabel;
class QPushButton;
class QTreeView;
class QWidget;

namespace kadrix {
class TDrawing;
}

namespace durovia {

class CadView;
class TMarginsView;
class TPrompts;

// TVariantsWindow ("Конструкции дорожной одежды") lists the variants of one
// selection run in the order of their cost: the cost with no decimals, then
// the thickness of every layer. Beside the list a preview shows the
// cross-section of the selected variant and, under it, the chart of its
// margins ("Запасы прочности"), or why its checks could not run. A note under
// the list tells when the list holds only the cheapest variants. For the
// selected variant "Отчет..." shows the whole calculation report (its pages
// print the margins chart), "Таблица" fills the results sheet
// (a Word document) and opens it, "Чертеж" saves the construction drawing as
// DXF and shows it, "PDF" saves the calculation record. Without a selected
// row the four do nothing. "Закрыть"
// and Escape close the window. An error of a command is shown in the error
// box and the window stays. The window can be made larger than it opens; it
// opens where and as large as it was last closed, and the list's columns as
// wide as the user last left them.
class TVariantsWindow : public QDialog {
    Q_OBJECT

  public:
    // `prompts`, `design` and `variants` must outlive the window; neither the
    // design nor the variants are changed. The variants hold one thickness per
    // layer row of the design. `projectFile` is the design's project file,
    // empty or "Без имени" for a design never saved.
    TVariantsWindow(TPrompts& prompts, const TDesign& design, const TVariantList& variants,
                    const QString& projectFile, QWidget* parent = nullptr);
    ~TVariantsWindow() override;

    // The selected row (the variant's place in the list from 0), or -1.
    int SelectedRow() const;
    // Selects `row` (scrolled into view); -1 clears the selection.
    void SelectRow(int row);

    // The note under the list; the empty text hides it.
    void SetNote(const QString& text);

    // The file name the save dialogs propose for the variant at `row`:
    // "<object> - вариант N.<suffix>" in the folder of the project file, if
    // it has one. The object name loses the characters a file name cannot
    // hold; without one it is "Без имени".
    QString ProposedFileName(int row, const QString& suffix) const;

    // The template "Таблица" fills; ResultSheetTemplatePath() at first.
    const QString& SheetTemplate() const { return sheetTemplate_; }
    void SetSheetTemplate(const QString& path) { sheetTemplate_ = path; }

  public slots:
    void btnReportClick();
    void bbResultClick();
    void btnDrawingsClick();
    // The calculation record of the selected variant as a PDF
    // (SaveRecordCommand).
    void btnRecordClick();

  protected:
    // The preview is fitted once the window has its size.
    void showEvent(QShowEvent* event) override;

  private:
    void FillList();
    void UpdateCaptionTips();
    void UpdatePreview();
    // The margins chart of the selected row, its checks run on a copy of the
    // design the first time the row is seen.
    void UpdateMargins();
    // The file to write for the selected variant: the save dialog, then the
    // question before an existing file is replaced. Empty when the user
    // declines either.
    QString AskOutputFile(int row, const QString& title, const QStringList& filters,
                          const QString& suffix);

    TPrompts& prompts_;
    const TDesign& design_;
    const TVariantList& variants_;
    QString projectFile_;
    QString sheetTemplate_;

    QTreeView* lvVariants_ = nullptr;
    QLabel* stVarCount_ = nullptr;
    QLabel* stNote_ = nullptr;
    CadView* cvPreview_ = nullptr;
    TMarginsView* chMargins_ = nullptr;
    QPushButton* btnReport_ = nullptr;
    QPushButton* bbResult_ = nullptr;
    QPushButton* btnDrawings_ = nullptr;
    QPushButton* btnRecord_ = nullptr;
    QPushButton* btnClose_ = nullptr;

    // The preview drawings of the rows seen so far; a row whose drawing
    // failed keeps an empty pointer, so it is not built again.
    std::map<int, std::unique_ptr<kadrix::TDrawing>> previews_;
    // The margins of the rows seen so far, or the error of their checks.
    struct TRowMargins {
        std::vector<TStrengthMargin> Margins;
        QString Error;
    };
    std::map<int, TRowMargins> margins_;
    TKeptPlace place_;
};

// The note the variants window shows under the list of a selection that
// asked for the `cheapest` cheapest variants only (0: for every passing
// one): how many combinations it checked, and that the limit of the
// combinations checked cut the search short when it did. Empty when the
// list is the whole list.
QString SelectionNote(const TSelectionResult& result, std::int64_t cheapest);

// Shows the variants of one selection run over `design` in the modal window
// TVariantsWindow ("Конструкции дорожной одежды") and returns when it closes.
// The design and the variants must outlive the call; neither is changed.
// `projectFile` is the design's project file, as for the window.
void ShowVariants(TPrompts& prompts, QWidget* parent, const TDesign& design,
                  const TVariantList& variants, const QString& projectFile);

}  // namespace durovia
