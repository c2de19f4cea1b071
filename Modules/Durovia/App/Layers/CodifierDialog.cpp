/*
 * Builds the codifier dialog, a fixed-size window with two tab pages, each holding one CadGrid:
 * one for the material tree and one for the extra materials. RunMatLibDialog drives it. It copies
 * the global tables into the grids' arrays and clears their Modified flags, then runs the dialog.
 * On OK it copies back only the arrays that were edited. The dialog itself never touches
 * MaterialTree() or ExtraMaterials().
 */
#include "Layers/CodifierDialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <vector>

#include "DataDefs.h"
#include "Layers/CadGrid.h"
#include "Materials.h"
#include "Platform/ItemViewHelpers.h"
#include "Platform/Prompts.h"
#include "Platform/WindowHelpers.h"

namespace durovia {

namespace {

// Passed to setFixedSize at the end of the constructor, so the user cannot resize the dialog.
constexpr int kDialogWidth = 642;
constexpr int kDialogHeight = 356;

// The codifier's own view of the tree file: the same 80 bytes a row, so
// that rows pass between them unchanged.
constexpr const char* kTreeStructure = "(LEVEL,N,4),(CODE,N,8),(NAME,C,64),(FLAGS,N,8),(TAG,N,8)";
constexpr const char* kTreeTitles = "Уровень|Код|Наименование материала|Флаги|Инфо";

constexpr const char* kExtraTitles =
    "Код|E1|E2|E3|E2_st|Phi|Phi_st|C|C_st|Gamma|M|Alpha|R0|не используется|Тип материала|"
    "Резерв|Резерв|Резерв|";

// Eighteen widths, one for each title left once SetTitles drops the empty text after the trailing
// "|". Only entries 13 and 14 differ. A header that needs more space still widens its column.
std::vector<int> ExtraWidths() {
    std::vector<int> widths(18, 84);
    widths[13] = 105;  // не используется
    widths[14] = 91;   // Тип материала
    return widths;
}

// A page of the tab control holding one grid.
CadGrid* AddGridPage(QTabWidget* tabs, TPrompts& prompts, const char* pageName,
                     const QString& caption, const char* gridName) {
    // The tab control owns the page, and the page owns the grid and its layout.
    auto* page = new QWidget(tabs);
    page->setObjectName(QLatin1String(pageName));
    auto* grid = new CadGrid(prompts, page);
    grid->setObjectName(QLatin1String(gridName));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(grid);
    tabs->addTab(page, caption);
    return grid;
}

}  // namespace

TCodifierDialog::TCodifierDialog(TPrompts& prompts, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("MatLibDlg"));
    setWindowTitle(QStringLiteral("Кодификатор материалов"));

    pcMaterials_ = new QTabWidget(this);
    pcMaterials_->setObjectName(QStringLiteral("pcMaterials"));

    cgMatTree_ = AddGridPage(pcMaterials_, prompts, "tsTree", QStringLiteral("Дерево материалов"),
                             "cgMatTree");
    // The structure comes first so the columns exist. Titles come before widths because each width
    // is raised to the header's size hint, and that hint depends on the title.
    cgMatTree_->SetRecStructure(kTreeStructure);
    cgMatTree_->SetTitles(QString::fromUtf8(kTreeTitles));
    cgMatTree_->SetColumnWidths({49, 56, 448, 56, 56});

    cgExtraMat_ = AddGridPage(pcMaterials_, prompts, "tsExtraMat",
                              QStringLiteral("Дополнительные материалы"), "cgExtraMat");
    cgExtraMat_->SetRecStructure(TMatArray::kStructure);
    cgExtraMat_->SetTitles(QString::fromUtf8(kExtraTitles));
    cgExtraMat_->SetColumnWidths(ExtraWidths());
    // The widths the user gives the grids' columns stay for the next time.
    KeepColumnWidths(cgMatTree_->horizontalHeader(), QStringLiteral("cgMatTree"));
    KeepColumnWidths(cgExtraMat_->horizontalHeader(), QStringLiteral("cgExtraMat"));

    const TOkCancel buttons = AddOkCancel(this);

    auto* main = new QVBoxLayout(this);
    main->addWidget(pcMaterials_, 1);
    main->addLayout(buttons.Row);

    setTabOrder(cgMatTree_, cgExtraMat_);
    setTabOrder(cgExtraMat_, buttons.Ok);
    setTabOrder(buttons.Ok, buttons.Cancel);
    cgMatTree_->setFocus();

    // The client area in the middle of the screen.
    setFixedSize(kDialogWidth, kDialogHeight);
    // Called after setFixedSize, so it centres the final size.
    CenterWindow(this, size());
}

bool RunMatLibDialog(TPrompts& prompts, QWidget* parent) {
    TCodifierDialog dialog(prompts, parent);
    kadrix::TArray& tree = dialog.TreeGrid().Array();
    kadrix::TArray& extra = dialog.ExtraGrid().Array();
    // Fills the arrays behind the grids. Clearing Modified afterwards means only edits made in the
    // dialog leave the flag set.
    tree.Assign(MaterialTree());
    extra.Assign(ExtraMaterials());
    tree.SetModified(false);
    extra.SetModified(false);

    // On Cancel the global tables are left exactly as they were.
    if (prompts.Exec(dialog) != QDialog::Accepted) {
        return false;
    }
    // Only the rows move: the tables keep their own OnChange.
    if (tree.Modified()) {
        // Marked after Assign, so the table counts as changed whatever Assign does with the flag.
        MaterialTree().Assign(tree);
        MaterialTree().SetModified(true);
    }
    if (extra.Modified()) {
        ExtraMaterials().Assign(extra);
        ExtraMaterials().SetModified(true);
    }
    return true;
}

}  // namespace durovia
