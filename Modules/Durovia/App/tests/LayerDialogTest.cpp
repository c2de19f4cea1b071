// The layer properties dialog: the catalogue tree, choosing a material from
// it and the dialog's labels. Reading the fields on OK is in
// LayerDialogFieldsTest.

#include <QApplication>
#include <QLabel>
#include <QTreeWidget>
#include <QtTest>

#include "LayerDialogFixture.h"

using durovia::TMsgIcon;
using namespace durovia::test_util;

namespace {

// This is the text of the one message box that a malformed level sequence in the codifier
// produces.
const QString kCodifierError = QStringLiteral("Ошибка в кодификаторе материалов.");

// A double click as the window system delivers it (press, release, press,
// release), so that the tree sees the press before the double click.
void DoubleClick(const QWidget& dialog, QTreeWidgetItem* node) {
    // The node is scrolled into view first, because visualItemRect is empty for a node outside the
    // viewport.
    QTreeWidget* tree = Tree(dialog);
    tree->scrollToItem(node);
    // The item rectangle is in viewport coordinates. It is mapped to the dialog because the click
    // goes to the dialog's window, where the top-level dialog's own coordinates apply.
    const QPoint at = tree->viewport()->mapTo(&dialog, tree->visualItemRect(node).center());
    QTest::mouseDClick(dialog.windowHandle(), Qt::LeftButton, {}, at);
}

}  // namespace

// Each case builds its own TDialogFixture, so the tree, the fields and the recorded boxes start
// fresh each time.
class TMatPropTest : public QObject {
    Q_OBJECT

  private slots:
    void TreeFollowsTheCodifier_data();
    void TreeFollowsTheCodifier();
    void AssignTakesTheCodeAndTheFullName();
    void SetButtonOnlyForMaterials_data();
    void SetButtonOnlyForMaterials();
    void DoubleClickAssignsOnlyMaterials_data();
    void DoubleClickAssignsOnlyMaterials();
    void SoilAndNonStructuralCodesZeroTheNumbers_data();
    void SoilAndNonStructuralCodesZeroTheNumbers();
    void LabelsNameTheirInputsWhole_data();
    void LabelsNameTheirInputsWhole();
};

void TMatPropTest::TreeFollowsTheCodifier_data() {
    QTest::addColumn<TTreeRows>("rows");
    QTest::addColumn<QStringList>("outline");
    QTest::addColumn<QStringList>("boxes");

    // In each TTreeRec here, the level comes first, then the code and the name. "@n" in the
    // outline is the row's index in the codifier. "Грунты" at level 1 after a level-3 row closes
    // two levels at once.
    QTest::newRow("nesting, up two levels at once")
        << TTreeRows{{1, 0, "Асфальтобетон", 0, 0}, {2, 1010, "плотный", 0, 0},
                     {2, 0, "Щебень", 0, 0},        {3, 3200, "фракции 20-40", 0, 0},
                     {1, 0, "Грунты", 0, 0},        {2, 2000, "песок", 0, 0}}
        << QStringList{"Асфальтобетон@0",     "  плотный@1", "  Щебень@2",
                       "    фракции 20-40@3", "Грунты@4",    "  песок@5"}
        << QStringList{};
    // A hidden row changes neither the level nor the parent: the row after a
    // hidden heading hangs under the last node shown.
    QTest::newRow("hidden rows")
        << TTreeRows{{1, 0, "Бетон", 0, 0},           {2, 1905, "Btb 3,6", 1, 0},
                     {2, 1906, "Btb 4,0", 3, 0},      {2, 1907, "Btb 4,4", 2, 0},
                     {1, 0, "Щебень", 0, 0},          {2, 0, "Скрытая группа", 1, 0},
                     {3, 3200, "фракции 20-40", 0, 0}}
        << QStringList{"Бетон@0", "  Btb 4,4@3", "Щебень@4", "  фракции 20-40@6"} << QStringList{};
    // An empty name adds nothing, so the next deeper row hangs under the node
    // before it.
    QTest::newRow("empty names") << TTreeRows{{1, 0, "Грунты", 0, 0},
                                              {2, 0, "   ", 0, 0},
                                              {3, 2000, "песок", 0, 0}}
                                 << QStringList{"Грунты@0", "  песок@2"} << QStringList{};
    // Only a single leading "&" is dropped. An inner "&" stays, and a leading "&&" is shown as one
    // "&".
    QTest::newRow("leading ampersand")
        << TTreeRows{{1, 0, "&Прочие", 0, 0},
                     {2, 5000, "Геотекстиль & сетка", 0, 0},
                     {2, 5001, "&&Щебень", 0, 0}}
        << QStringList{"Прочие@0", "  Геотекстиль & сетка@1", "  &Щебень@2"} << QStringList{};
    // The first row may start at level 3. A later row at level 2, shallower than that start,
    // raises the codifier error, and no row from there on is shown.
    QTest::newRow("first row deeper, later one too shallow")
        << TTreeRows{{3, 0, "Пески", 0, 0},
                     {4, 3600, "крупный", 0, 0},
                     {2, 0, "Грунты", 0, 0},
                     {3, 2030, "суглинок", 0, 0}}
        << QStringList{"Пески@0", "  крупный@1"} << QStringList{kCodifierError};
}

void TMatPropTest::TreeFollowsTheCodifier() {
    QFETCH(TTreeRows, rows);
    QFETCH(QStringList, outline);
    QFETCH(QStringList, boxes);

    const TDialogFixture dialog(rows);
    QCOMPARE(Outline(*dialog), outline);
    QCOMPARE(BoxTexts(dialog.Prompts), boxes);
    // Every box raised while building the tree must carry the error icon.
    for (const auto& box : dialog.Prompts.Boxes) {
        QCOMPARE(box.Icon, TMsgIcon::Error);
    }
}

void TMatPropTest::AssignTakesTheCodeAndTheFullName() {
    const TDialogFixture dialog(Catalogue());
    QVERIFY(SelectRow(*dialog, 2));
    QTest::mouseClick(Button(*dialog, "btnSet"), Qt::LeftButton);
    QCOMPARE(Edit(*dialog, "edCode")->text(), QStringLiteral("1010"));
    // The "&" heading is shown in the tree but left out of the name.
    QCOMPARE(NameEdit(*dialog)->toPlainText(), QStringLiteral("Асфальтобетон плотный тип А"));
    QCOMPARE(NumberTexts(*dialog), QStringList({"", "", "", ""}));

    // Row 7 lies under "Особые", a group with code -1. Unlike the "&" heading, that group's name
    // is part of the full name.
    QVERIFY(SelectRow(*dialog, 7));
    QTest::mouseClick(Button(*dialog, "btnSet"), Qt::LeftButton);
    QCOMPARE(Edit(*dialog, "edCode")->text(), QStringLiteral("2030"));
    QCOMPARE(NameEdit(*dialog)->toPlainText(), QStringLiteral("Грунты Особые суглинок"));
}

void TMatPropTest::SetButtonOnlyForMaterials_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("code");  // edCode after "Назначить"; empty when refused

    // Each case gives a row to select after a material, and the code that must follow the
    // assignment. An empty code means the assignment is refused. Groups of code 0 or -1 and
    // headings are not materials.
    QTest::newRow("group of code 0") << 0 << "";
    QTest::newRow("hidden-name heading") << 1 << "";
    QTest::newRow("group of code -1") << 6 << "";
    QTest::newRow("material") << 3 << "1020";
    // -1 stands for clearing the selection instead of selecting a row.
    QTest::newRow("nothing selected") << -1 << "";
}

void TMatPropTest::SetButtonOnlyForMaterials() {
    QFETCH(int, row);
    QFETCH(QString, code);

    const TDialogFixture dialog(Catalogue());
    // The button is disabled while nothing is selected, as right after opening.
    QVERIFY(!Button(*dialog, "btnSet")->isEnabled());
    // Select a material first, so that each case is a change of selection.
    QVERIFY(SelectRow(*dialog, 5));
    QVERIFY(Button(*dialog, "btnSet")->isEnabled());
    if (row >= 0) {
        QVERIFY(SelectRow(*dialog, row));
    } else {
        Tree(*dialog)->clearSelection();
    }
    QCOMPARE(Button(*dialog, "btnSet")->isEnabled(), !code.isEmpty());

    // btnSetClick is called directly, past the disabled button. The checks then show that the slot
    // itself ignores non-materials and leaves code and name empty.
    dialog->btnSetClick();
    QCOMPARE(Edit(*dialog, "edCode")->text(), code);
    QCOMPARE(NameEdit(*dialog)->toPlainText().isEmpty(), code.isEmpty());
}

void TMatPropTest::DoubleClickAssignsOnlyMaterials_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("code");

    QTest::newRow("group of code 0") << 4 << "";
    QTest::newRow("group of code -1") << 6 << "";
    // Row 4 "Грунты" and row 6 "Особые" have children, while row 5 is a material without any.
    QTest::newRow("material") << 5 << "2000";
}

void TMatPropTest::DoubleClickAssignsOnlyMaterials() {
    QFETCH(int, row);
    QFETCH(QString, code);

    const TDialogFixture dialog(Catalogue());
    // The window must be exposed before the mouse events are synthesized at positions inside it.
    QVERIFY(QTest::qWaitForWindowExposed(dialog.Dialog.get()));
    // expandAll gives every nested node an on-screen rectangle to click, so the double click can
    // reach it.
    Tree(*dialog)->expandAll();
    QTreeWidgetItem* node = NodeOfRow(*dialog, row);
    QVERIFY(node != nullptr);
    const bool wasExpanded = node->isExpanded();

    DoubleClick(*dialog, node);
    QCOMPARE(Edit(*dialog, "edCode")->text(), code);
    QCOMPARE(NameEdit(*dialog)->toPlainText().isEmpty(), code.isEmpty());
    if (node->childCount() > 0) {
        // A group just opens or closes.
        QCOMPARE(node->isExpanded(), !wasExpanded);
    }
}

void TMatPropTest::SoilAndNonStructuralCodesZeroTheNumbers_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("zeroes");

    // The cases bracket the two code ranges that zero the numbers: 2000 to 2039 and 5000 to 5098,
    // each bound included.
    QTest::newRow("1999") << 1999 << false;
    QTest::newRow("2000") << 2000 << true;
    QTest::newRow("2039") << 2039 << true;
    QTest::newRow("2040") << 2040 << false;
    QTest::newRow("4999") << 4999 << false;
    QTest::newRow("5000") << 5000 << true;
    QTest::newRow("5098") << 5098 << true;
    QTest::newRow("5099") << 5099 << false;
}

void TMatPropTest::SoilAndNonStructuralCodesZeroTheNumbers() {
    QFETCH(int, code);
    QFETCH(bool, zeroes);

    // The catalogue has a single row at level 1, so row 0 is the material with the tested code.
    const TDialogFixture dialog({{1, code, "Материал", 0, 0}});
    const QStringList typed{"5", "12,5", "0,5", "2"};
    // Numbers are typed before the assignment, so a code outside the ranges must leave them as
    // they were.
    SetNumberTexts(*dialog, typed);
    QVERIFY(SelectRow(*dialog, 0));
    QTest::mouseClick(Button(*dialog, "btnSet"), Qt::LeftButton);
    QCOMPARE(Edit(*dialog, "edCode")->text(), QString::number(code));
    QCOMPARE(NumberTexts(*dialog), zeroes ? QStringList({"0", "0", "0", "0"}) : typed);
}

void TMatPropTest::LabelsNameTheirInputsWhole_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("text");  // of its label, or of the button itself

    // Each input is paired with its label's text, which is shown without the "&" marks. For
    // buttons the text is the button's own.
    QTest::newRow("edCode") << "edCode"
                            << "Код материала";
    QTest::newRow("edName") << "edName"
                            << "Наименоваие материала";
    QTest::newRow("edHmin") << "edHmin"
                            << "Мин. толщина слоя, см";
    QTest::newRow("edHmax") << "edHmax"
                            << "Макс. толщина слоя, см";
    QTest::newRow("edStep") << "edStep"
                            << "Шаг перебора, см";
    QTest::newRow("edPrice") << "edPrice"
                             << "Условная стоимость";
    QTest::newRow("tvMaterials") << "tvMaterials"
                                 << "Материалы";
    QTest::newRow("btnSet") << "btnSet"
                            << "Назначить";
    QTest::newRow("btnAddMat") << "btnAddMat"
                               << "Добавить материал...";
    QTest::newRow("OkBtn") << "OkBtn"
                           << "OK";
    QTest::newRow("CancelBtn") << "CancelBtn"
                               << "Отмена";
}

void TMatPropTest::LabelsNameTheirInputsWhole() {
    QFETCH(QString, input);
    QFETCH(QString, text);

    const TDialogFixture dialog(Catalogue());
    QVERIFY(QTest::qWaitForWindowExposed(dialog.Dialog.get()));
    // At the smallest size it can be given, the dialog shows each text
    // whole.
    dialog->resize(dialog->minimumSize());
    // This check makes sure the window system really applied the minimum size before the layout is
    // measured.
    QCOMPARE(dialog->size(), dialog->minimumSize());

    auto* control = dialog->findChild<QWidget*>(input);
    QVERIFY(control != nullptr);
    QWidget* shown = control;
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        // The "&" marks are removed before comparing, so the mnemonic does not affect the expected
        // text.
        QCOMPARE(button->text().remove(u'&'), text);
    } else {
        QLabel* label = nullptr;
        // Exactly one label may have the input as its buddy, and that label is the control whose
        // size is checked.
        for (QLabel* candidate : dialog->findChildren<QLabel*>()) {
            if (candidate->buddy() == control) {
                QVERIFY2(label == nullptr, "two labels name the same input");
                label = candidate;
            }
        }
        QVERIFY(label != nullptr);
        QCOMPARE(label->text().remove(u'&'), text);
        shown = label;
    }
    // Nothing cut off: the whole text fits inside the dialog.
    QVERIFY(shown->isVisible());
    // A width and height at least equal to sizeHint mean the text is not cut or elided.
    QVERIFY(shown->width() >= shown->sizeHint().width());
    QVERIFY(shown->height() >= shown->sizeHint().height());
    // The control's rectangle is mapped into dialog coordinates, so that it can be tested for
    // fitting inside the dialog's own rect.
    const QRect inDialog(shown->mapTo(dialog.Dialog.get(), QPoint(0, 0)), shown->size());
    QVERIFY(dialog->rect().contains(inDialog));
}

QTEST_MAIN(TMatPropTest)
#include "LayerDialogTest.moc"
