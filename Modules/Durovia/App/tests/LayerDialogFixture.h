// What the tests of the layer properties dialog share: a small catalogue, the
// dialog over it, shown, and its controls found by name. Shared by
// LayerDialogTest and LayerDialogFieldsTest.
#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <memory>
#include <vector>

#include "AppTestUtil.h"
#include "DataDefs.h"
#include "Layers/LayerDialog.h"

namespace durovia::test_util {

using TTreeRows = std::vector<TTreeRec>;

inline void Fill(TTreeArray& tree, const TTreeRows& rows) {
    for (const TTreeRec& rec : rows) {
        tree.AddRec(rec);
    }
}

// A small catalogue: two groups of materials, a hidden heading level and a
// group of its own code below 0.
//   0 Асфальтобетон             4 Грунты
//   1   &горячий                5   песок пылеватый (2000)
//   2     плотный тип А (1010)  6   Особые (-1)
//   3     пористый (1020)       7     суглинок (2030)
inline TTreeRows Catalogue() {
    return {{1, 0, "Асфальтобетон", 0, 0},    {2, 0, "&горячий", 0, 0},
            {3, 1010, "плотный тип А", 0, 0}, {3, 1020, "пористый", 0, 0},
            {1, 0, "Грунты", 0, 0},           {2, 2000, "песок пылеватый", 0, 0},
            {2, -1, "Особые", 0, 0},          {3, 2030, "суглинок", 0, 0}};
}

inline QTreeWidget* Tree(const QWidget& dialog) {
    return Child<QTreeWidget>(dialog, "tvMaterials");
}
inline QLineEdit* Edit(const QWidget& dialog, const char* name) {
    return Child<QLineEdit>(dialog, name);
}
inline QPlainTextEdit* NameEdit(const QWidget& dialog) {
    return Child<QPlainTextEdit>(dialog, "edName");
}
inline QPushButton* Button(const QWidget& dialog, const char* name) {
    return Child<QPushButton>(dialog, name);
}

// The node of the codifier row, or null.
inline QTreeWidgetItem* NodeOfRow(const QWidget& dialog, int row) {
    for (QTreeWidgetItemIterator it(Tree(dialog)); *it != nullptr; ++it) {
        if ((*it)->data(0, Qt::UserRole).toInt() == row) {
            return *it;
        }
    }
    return nullptr;
}

// Selects the node of the row; false when no node shows it.
inline bool SelectRow(const QWidget& dialog, int row) {
    QTreeWidgetItem* node = NodeOfRow(dialog, row);
    if (node != nullptr) {
        Tree(dialog)->setCurrentItem(node);
    }
    return node != nullptr;
}

// The tree as indented lines "text@row", depth first.
inline QStringList Outline(const QWidget& dialog) {
    QStringList lines;
    for (QTreeWidgetItemIterator it(Tree(dialog)); *it != nullptr; ++it) {
        int depth = 0;
        for (QTreeWidgetItem* p = (*it)->parent(); p != nullptr; p = p->parent()) {
            ++depth;
        }
        lines << QString(depth * 2, u' ') + (*it)->text(0) + u'@' +
                     QString::number((*it)->data(0, Qt::UserRole).toInt());
    }
    return lines;
}

inline QStringList BoxTexts(const TScriptedPrompts& prompts) {
    QStringList texts;
    for (const auto& box : prompts.Boxes) {
        texts << box.Text;
    }
    return texts;
}

inline QStringList NumberTexts(const QWidget& dialog) {
    return {Edit(dialog, "edHmin")->text(), Edit(dialog, "edHmax")->text(),
            Edit(dialog, "edStep")->text(), Edit(dialog, "edPrice")->text()};
}

inline void SetNumberTexts(const QWidget& dialog, const QStringList& texts) {
    const char* names[] = {"edHmin", "edHmax", "edStep", "edPrice"};
    for (int i = 0; i < 4; ++i) {
        Edit(dialog, names[i])->setText(texts.value(i));
    }
}

// The dialog over a catalogue, shown, for a new layer unless `existing`.
struct TDialogFixture {
    TScriptedPrompts Prompts;
    TTreeArray Codifier;
    std::unique_ptr<TLayerDialog> Dialog;

    explicit TDialogFixture(const TTreeRows& rows, bool existing = false,
                            const TLayerRow& row = {}) {
        Fill(Codifier, rows);
        Dialog = std::make_unique<TLayerDialog>(Prompts, Codifier, existing, row);
        Dialog->show();
    }
    TLayerDialog& operator*() const { return *Dialog; }
    TLayerDialog* operator->() const { return Dialog.get(); }
    void PressOk() const { QTest::mouseClick(Button(*Dialog, "OkBtn"), Qt::LeftButton); }
};

}  // namespace durovia::test_util

Q_DECLARE_METATYPE(durovia::test_util::TTreeRows)
