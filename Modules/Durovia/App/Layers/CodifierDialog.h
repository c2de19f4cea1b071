// MatLib: the codifier dialog: the material tree and the extra materials as two
// tables to edit.
#pragma once

#include <QDialog>

class QTabWidget;

namespace durovia {

class CadGrid;
class TPrompts;

// TCodifierDialog "Кодификатор материалов" shows the codifier tree on the page
// "Дерево материалов" and the extra materials on "Дополнительные материалы",
// each in a grid of the table's fields. It only builds the grids;
// RunMatLibDialog fills them and takes their changes back.
class TCodifierDialog : public QDialog {
    Q_OBJECT

  public:
    // `prompts` must outlive the dialog.
    explicit TCodifierDialog(TPrompts& prompts, QWidget* parent = nullptr);

    CadGrid& TreeGrid() const { return *cgMatTree_; }
    CadGrid& ExtraGrid() const { return *cgExtraMat_; }

  private:
    QTabWidget* pcMaterials_ = nullptr;
    CadGrid* cgMatTree_ = nullptr;
    CadGrid* cgExtraMat_ = nullptr;
};

// Shows the codifier dialog over MaterialTree() and ExtraMaterials(). On OK
// each table edited in it takes the grid's rows and is marked Modified, for
// SaveModifiedCatalogue; a table left as it was keeps its flag. Answers
// whether the dialog was closed with OK; on Cancel nothing changes.
bool RunMatLibDialog(TPrompts& prompts, QWidget* parent);

}  // namespace durovia
