// MatProp: the layer properties dialog: a material picked from the catalogue tree, the
// layer's name, thickness range, step and price.
#pragma once

#include <QDialog>
#include <optional>

#include "Design.h"
#include "Platform/WindowHelpers.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace durovia {

class TPrompts;
class TTreeArray;

// TLayerDialog edits one construction layer. The tree shows the codifier
// (FillMaterialTree); "Назначить" or a double-click takes the selected
// material. An existing layer's fields start from the texts of its row exactly
// as the row holds them, whatever they hold: a value that does not read is
// there to be put right. OK converts the fields and keeps the dialog open
// with an error box when one does not convert. The dialog can be made larger
// than it opens, the tree taking the room; it opens at the size it was last
// closed at.
class TLayerDialog : public QDialog {
    Q_OBJECT

  public:
    // `prompts` and `tree` must outlive the dialog. `existing` chooses the
    // caption and whether the fields start from `row` or empty.
    TLayerDialog(TPrompts& prompts, const TTreeArray& tree, bool existing, const TLayerRow& row,
                 QWidget* parent = nullptr);

    // The layer as accepted; valid after exec() answered Accepted.
    const TLayer& Layer() const { return layer_; }

    // Builds the tree from the codifier's rows in their stored order; a
    // broken level sequence shows "Ошибка в кодификаторе материалов" once and
    // leaves the nodes added so far.
    void FillMaterialTree();

  public slots:
    void btnSetClick();
    // Adds a material to the catalogue (both files are written) and shows it
    // in the tree.
    void btnAddMatClick();
    void accept() override;

  private:
    void UpdateSetButton();
    // The selected node, or null.
    QTreeWidgetItem* SelectedItem() const;
    // The codifier row a node shows, or -1.
    int ItemRow(const QTreeWidgetItem* item) const;
    // Whether the node is a material (CODE above 0) that can be assigned.
    bool IsAssignable(const QTreeWidgetItem* item) const;
    // Puts the material of the node into the code, name and number fields.
    void AssignMaterial(const QTreeWidgetItem* item);

    TPrompts& prompts_;
    const TTreeArray& tree_;
    TLayer layer_;
    QLineEdit* edCode_ = nullptr;
    QPlainTextEdit* edName_ = nullptr;
    QLineEdit* edHmin_ = nullptr;
    QLineEdit* edHmax_ = nullptr;
    QLineEdit* edStep_ = nullptr;
    QLineEdit* edPrice_ = nullptr;
    QTreeWidget* tvMaterials_ = nullptr;
    QPushButton* btnSet_ = nullptr;
    QPushButton* btnAddMat_ = nullptr;
    // The size the dialog opens at, kept from the last time it was closed.
    TKeptPlace size_;
};

// Runs the dialog over the program's codifier, its fields from `row` when
// `existing`, else empty; answers the accepted layer, or nothing after Cancel.
std::optional<TLayer> EditLayer(TPrompts& prompts, QWidget* parent, bool existing,
                                const TLayerRow& row = {});

}  // namespace durovia
