// The layer properties dialog: the catalogue tree, choosing a material and
// reading the fields on OK.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "AppTestUtil.h"
#include "CadGlb.h"
#include "DataDefs.h"
#include "KadrixTestUtil.h"
#include "Layers/LayerDialog.h"
#include "Materials.h"

using durovia::TLayer;
using durovia::TLayerDialog;
using durovia::TLayerRow;
using durovia::TMsgIcon;
using durovia::TTreeArray;
using durovia::TTreeRec;
using durovia::test_util::Child;
using durovia::test_util::TScriptedPrompts;
using kadrix::test_util::SeparatorGuard;

using TTreeRows = std::vector<TTreeRec>;
Q_DECLARE_METATYPE(TTreeRows)

namespace {

const QString kCodifierError = QStringLiteral("Ошибка в кодификаторе материалов.");

void Fill(TTreeArray& tree, const TTreeRows& rows) {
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
TTreeRows Catalogue() {
    return {{1, 0, "Асфальтобетон", 0, 0},    {2, 0, "&горячий", 0, 0},
            {3, 1010, "плотный тип А", 0, 0}, {3, 1020, "пористый", 0, 0},
            {1, 0, "Грунты", 0, 0},           {2, 2000, "песок пылеватый", 0, 0},
            {2, -1, "Особые", 0, 0},          {3, 2030, "суглинок", 0, 0}};
}

QTreeWidget* Tree(const QWidget& dialog) {
    return Child<QTreeWidget>(dialog, "tvMaterials");
}
QLineEdit* Edit(const QWidget& dialog, const char* name) {
    return Child<QLineEdit>(dialog, name);
}
QPlainTextEdit* NameEdit(const QWidget& dialog) {
    return Child<QPlainTextEdit>(dialog, "edName");
}
QPushButton* Button(const QWidget& dialog, const char* name) {
    return Child<QPushButton>(dialog, name);
}

// The node of the codifier row, or null.
QTreeWidgetItem* NodeOfRow(const QWidget& dialog, int row) {
    for (QTreeWidgetItemIterator it(Tree(dialog)); *it != nullptr; ++it) {
        if ((*it)->data(0, Qt::UserRole).toInt() == row) {
            return *it;
        }
    }
    return nullptr;
}

// Selects the node of the row; false when no node shows it.
bool SelectRow(const QWidget& dialog, int row) {
    QTreeWidgetItem* node = NodeOfRow(dialog, row);
    if (node != nullptr) {
        Tree(dialog)->setCurrentItem(node);
    }
    return node != nullptr;
}

// A double click as the window system delivers it (press, release, press,
// release), so that the tree sees the press before the double click.
void DoubleClick(const QWidget& dialog, QTreeWidgetItem* node) {
    QTreeWidget* tree = Tree(dialog);
    tree->scrollToItem(node);
    const QPoint at = tree->viewport()->mapTo(&dialog, tree->visualItemRect(node).center());
    QTest::mouseDClick(dialog.windowHandle(), Qt::LeftButton, {}, at);
}

// The tree as indented lines "text@row", depth first.
QStringList Outline(const QWidget& dialog) {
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

QStringList BoxTexts(const TScriptedPrompts& prompts) {
    QStringList texts;
    for (const auto& box : prompts.Boxes) {
        texts << box.Text;
    }
    return texts;
}

QStringList NumberTexts(const QWidget& dialog) {
    return {Edit(dialog, "edHmin")->text(), Edit(dialog, "edHmax")->text(),
            Edit(dialog, "edStep")->text(), Edit(dialog, "edPrice")->text()};
}

void SetNumberTexts(const QWidget& dialog, const QStringList& texts) {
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

}  // namespace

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
    void OkReadsTheNumbers_data();
    void OkReadsTheNumbers();
    void OkRefusesAndKeepsTheFields_data();
    void OkRefusesAndKeepsTheFields();
    void NameComesBackOnOneLine_data();
    void NameComesBackOnOneLine();
    void EnterInTheNameBecomesABlank();
    void EditedNameKeepsTheChosenCode();
    void ExistingLayerShowsItsTextsAsStored_data();
    void ExistingLayerShowsItsTextsAsStored();
    void NewLayerStartsEmpty();
    void EditLayerWritesOnlyOnOk();
    void LabelsNameTheirInputsWhole_data();
    void LabelsNameTheirInputsWhole();
};

void TMatPropTest::TreeFollowsTheCodifier_data() {
    QTest::addColumn<TTreeRows>("rows");
    QTest::addColumn<QStringList>("outline");
    QTest::addColumn<QStringList>("boxes");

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
    QTest::newRow("leading ampersand")
        << TTreeRows{{1, 0, "&Прочие", 0, 0},
                     {2, 5000, "Геотекстиль & сетка", 0, 0},
                     {2, 5001, "&&Щебень", 0, 0}}
        << QStringList{"Прочие@0", "  Геотекстиль & сетка@1", "  &Щебень@2"} << QStringList{};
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

    QVERIFY(SelectRow(*dialog, 7));
    QTest::mouseClick(Button(*dialog, "btnSet"), Qt::LeftButton);
    QCOMPARE(Edit(*dialog, "edCode")->text(), QStringLiteral("2030"));
    QCOMPARE(NameEdit(*dialog)->toPlainText(), QStringLiteral("Грунты Особые суглинок"));
}

void TMatPropTest::SetButtonOnlyForMaterials_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("code");  // edCode after "Назначить"; empty when refused

    QTest::newRow("group of code 0") << 0 << "";
    QTest::newRow("hidden-name heading") << 1 << "";
    QTest::newRow("group of code -1") << 6 << "";
    QTest::newRow("material") << 3 << "1020";
    QTest::newRow("nothing selected") << -1 << "";
}

void TMatPropTest::SetButtonOnlyForMaterials() {
    QFETCH(int, row);
    QFETCH(QString, code);

    const TDialogFixture dialog(Catalogue());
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

    dialog->btnSetClick();
    QCOMPARE(Edit(*dialog, "edCode")->text(), code);
    QCOMPARE(NameEdit(*dialog)->toPlainText().isEmpty(), code.isEmpty());
}

void TMatPropTest::DoubleClickAssignsOnlyMaterials_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("code");

    QTest::newRow("group of code 0") << 4 << "";
    QTest::newRow("group of code -1") << 6 << "";
    QTest::newRow("material") << 5 << "2000";
}

void TMatPropTest::DoubleClickAssignsOnlyMaterials() {
    QFETCH(int, row);
    QFETCH(QString, code);

    const TDialogFixture dialog(Catalogue());
    QVERIFY(QTest::qWaitForWindowExposed(dialog.Dialog.get()));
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

    const TDialogFixture dialog({{1, code, "Материал", 0, 0}});
    const QStringList typed{"5", "12,5", "0,5", "2"};
    SetNumberTexts(*dialog, typed);
    QVERIFY(SelectRow(*dialog, 0));
    QTest::mouseClick(Button(*dialog, "btnSet"), Qt::LeftButton);
    QCOMPARE(Edit(*dialog, "edCode")->text(), QString::number(code));
    QCOMPARE(NumberTexts(*dialog), zeroes ? QStringList({"0", "0", "0", "0"}) : typed);
}

void TMatPropTest::OkReadsTheNumbers_data() {
    QTest::addColumn<QStringList>("typed");  // Hmin, Hmax, step, price
    QTest::addColumn<double>("hmin");
    QTest::addColumn<double>("hmax");
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("price");

    QTest::newRow("only Hmin") << QStringList{"10", "", "", ""} << 10.0 << 10.0 << 0.0 << 1.0;
    QTest::newRow("comma and unit")
        << QStringList{"12,5 см", "", "", ""} << 12.5 << 12.5 << 0.0 << 1.0;
    QTest::newRow("all four") << QStringList{"8", "20", "2", "3.5"} << 8.0 << 20.0 << 2.0 << 3.5;
    QTest::newRow("minimum above maximum")
        << QStringList{"20", "8", "", ""} << 20.0 << 8.0 << 0.0 << 1.0;
    QTest::newRow("zeros stay zeros")
        << QStringList{"0", "0", "0", "0"} << 0.0 << 0.0 << 0.0 << 0.0;
}

void TMatPropTest::OkReadsTheNumbers() {
    QFETCH(QStringList, typed);
    QFETCH(double, hmin);
    QFETCH(double, hmax);
    QFETCH(double, step);
    QFETCH(double, price);

    const TDialogFixture dialog(Catalogue());
    QVERIFY(SelectRow(*dialog, 3));
    dialog->btnSetClick();
    SetNumberTexts(*dialog, typed);
    dialog.PressOk();

    QCOMPARE(BoxTexts(dialog.Prompts), QStringList());
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QVERIFY(!dialog->isVisible());
    const TLayer& layer = dialog->Layer();
    QCOMPARE(layer.Code, 1020);
    QCOMPARE(QString::fromStdString(layer.Name), QStringLiteral("Асфальтобетон пористый"));
    QCOMPARE(double(layer.Hmin), hmin);
    QCOMPARE(double(layer.Hmax), hmax);
    QCOMPARE(double(layer.Step), step);
    QCOMPARE(double(layer.Price), price);
}

void TMatPropTest::OkRefusesAndKeepsTheFields_data() {
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("message");

    QTest::newRow("no material") << false << QStringList{"10", "20", "", ""}
                                 << "Не выбран материал.";
    QTest::newRow("no material, no thickness")
        << false << QStringList{"", "", "", ""} << "Не выбран материал.";
    QTest::newRow("no thickness") << true << QStringList{"", "20", "1", "2"}
                                  << "Не задана толщина слоя.";
    QTest::newRow("Hmin not a number")
        << true << QStringList{"abc", "", "", ""} << "'abc' is not a valid floating point value.";
    QTest::newRow("Hmax not a number")
        << true << QStringList{"10", "x20", "", ""} << "'x20' is not a valid floating point value.";
    QTest::newRow("step not a number") << true << QStringList{"10", "20", "шаг", ""}
                                       << "'шаг' is not a valid floating point value.";
    QTest::newRow("price not a number") << true << QStringList{"10", "20", "1", "дорого"}
                                        << "'дорого' is not a valid floating point value.";
}

void TMatPropTest::OkRefusesAndKeepsTheFields() {
    QFETCH(bool, chosen);
    QFETCH(QStringList, typed);
    QFETCH(QString, message);

    const TDialogFixture dialog(Catalogue());
    if (chosen) {
        QVERIFY(SelectRow(*dialog, 2));
        dialog->btnSetClick();
    }
    SetNumberTexts(*dialog, typed);
    const QString code = Edit(*dialog, "edCode")->text();
    const QString name = NameEdit(*dialog)->toPlainText();
    dialog.PressOk();

    QCOMPARE(BoxTexts(dialog.Prompts), QStringList{message});
    QCOMPARE(dialog.Prompts.Boxes.front().Icon, TMsgIcon::Error);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(NumberTexts(*dialog), typed);
    QCOMPARE(Edit(*dialog, "edCode")->text(), code);
    QCOMPARE(NameEdit(*dialog)->toPlainText(), name);
}

void TMatPropTest::NameComesBackOnOneLine_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");

    QTest::newRow("LF") << "Щебень\nфракции 20-40"
                        << "Щебень фракции 20-40";
    QTest::newRow("CR LF") << "Щебень\r\nфракции 20-40"
                           << "Щебень фракции 20-40";
    QTest::newRow("paragraph separator")
        << QStringLiteral("Щебень\u2029фракции 20-40") << "Щебень фракции 20-40";
    QTest::newRow("each break a blank") << "A\n\nB\n"
                                        << "A  B ";
}

void TMatPropTest::NameComesBackOnOneLine() {
    QFETCH(QString, typed);
    QFETCH(QString, name);

    const TDialogFixture dialog(Catalogue());
    QVERIFY(SelectRow(*dialog, 5));
    dialog->btnSetClick();
    Edit(*dialog, "edHmin")->setText("30");
    NameEdit(*dialog)->setPlainText(typed);
    dialog.PressOk();

    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(QString::fromStdString(dialog->Layer().Name), name);
}

void TMatPropTest::EnterInTheNameBecomesABlank() {
    const TDialogFixture dialog(Catalogue());
    QVERIFY(SelectRow(*dialog, 5));
    dialog->btnSetClick();
    Edit(*dialog, "edHmin")->setText("30");
    QPlainTextEdit* edName = NameEdit(*dialog);
    edName->setFocus();
    edName->moveCursor(QTextCursor::End);
    QTest::keyClick(edName, Qt::Key_Return);
    edName->insertPlainText(QStringLiteral("уплотненный"));
    // Enter in the name starts a new line there and does not close the dialog.
    QVERIFY(dialog->isVisible());
    dialog.PressOk();

    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(QString::fromStdString(dialog->Layer().Name),
             QStringLiteral("Грунты песок пылеватый уплотненный"));
}

void TMatPropTest::EditedNameKeepsTheChosenCode() {
    const TDialogFixture dialog(Catalogue());
    QVERIFY(SelectRow(*dialog, 2));
    dialog->btnSetClick();
    NameEdit(*dialog)->setPlainText(QStringLiteral("Плотный асфальтобетон на БНД 70/100"));
    Edit(*dialog, "edHmin")->setText("5");
    dialog.PressOk();

    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(dialog->Layer().Code, 1010);
    QCOMPARE(QString::fromStdString(dialog->Layer().Name),
             QStringLiteral("Плотный асфальтобетон на БНД 70/100"));
}

void TMatPropTest::ExistingLayerShowsItsTextsAsStored_data() {
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QStringList>("values");  // Hmin, Hmax, step, price, code as stored
    QTest::addColumn<QString>("message");     // of OK at once; empty when accepted

    QTest::newRow("commas, the point chosen")
        << "." << QStringList{"5", "12,5", "0,5", "1,25", "1020"} << "";
    QTest::newRow("points, the comma chosen")
        << "," << QStringList{"5", "12.5", "0.5", "1.25", "1020"} << "";
    QTest::newRow("a step that does not read")
        << "." << QStringList{"5 см", "", "шаг", "1,25", "1020"}
        << "'шаг' is not a valid floating point value.";
    QTest::newRow("a code that does not read")
        << "," << QStringList{"5", "12,5", "0,5", "1,25", " 1020"}
        << "' 1020' is not a valid integer value.";
}

void TMatPropTest::ExistingLayerShowsItsTextsAsStored() {
    QFETCH(QString, separator);
    QFETCH(QStringList, values);
    QFETCH(QString, message);

    const SeparatorGuard guard(separator.toLatin1().at(0));
    TLayerRow row{"Пористый асфальтобетон", {}};
    for (int i = 0; i < 5; ++i) {
        row.Values[std::size_t(i)] = values[i].toStdString();
    }
    const TDialogFixture dialog(Catalogue(), true, row);

    // The row opens whatever it holds, and shows its texts unconverted.
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Изменить свойства слоя"));
    QCOMPARE(Edit(*dialog, "edCode")->text(), values[4]);
    QCOMPARE(NameEdit(*dialog)->toPlainText(), QStringLiteral("Пористый асфальтобетон"));
    QCOMPARE(NumberTexts(*dialog), values.mid(0, 4));
    QVERIFY(!Button(*dialog, "btnSet")->isEnabled());
    QCOMPARE(BoxTexts(dialog.Prompts), QStringList());

    // OK at once checks the fields as ever.
    dialog.PressOk();
    if (!message.isEmpty()) {
        QCOMPARE(BoxTexts(dialog.Prompts), QStringList{message});
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QCOMPARE(NumberTexts(*dialog), values.mid(0, 4));
        return;
    }
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    const TLayer& back = dialog->Layer();
    QCOMPARE(back.Code, 1020);
    QCOMPARE(QString::fromStdString(back.Name), QStringLiteral("Пористый асфальтобетон"));
    QCOMPARE(double(back.Hmin), 5.0);
    QCOMPARE(double(back.Hmax), 12.5);
    QCOMPARE(double(back.Step), 0.5);
    QCOMPARE(double(back.Price), 1.25);
}

void TMatPropTest::NewLayerStartsEmpty() {
    const TLayerRow row{"Пористый асфальтобетон", {"5", "12,5", "0,5", "1,25", "1020"}};
    const TDialogFixture dialog(Catalogue(), false, row);

    QCOMPARE(dialog->windowTitle(), QStringLiteral("Добавить слой"));
    QCOMPARE(Edit(*dialog, "edCode")->text(), QString());
    QCOMPARE(NameEdit(*dialog)->toPlainText(), QString());
    QCOMPARE(NumberTexts(*dialog), QStringList({"", "", "", ""}));
    QVERIFY(!Button(*dialog, "btnSet")->isEnabled());
    QVERIFY(Button(*dialog, "btnAddMat")->isEnabled());
    QVERIFY(Edit(*dialog, "edCode")->isReadOnly());
    QVERIFY(!NameEdit(*dialog)->isReadOnly());
}

void TMatPropTest::EditLayerWritesOnlyOnOk() {
    durovia::TTreeArray& codifier = durovia::MaterialTree();
    codifier.Clear();
    Fill(codifier, Catalogue());
    TScriptedPrompts prompts;
    const TLayerRow original{"Асфальтобетон плотный тип А", {"4", "8", "1", "2", "1010"}};

    // The codifier of the program is the one shown.
    QStringList outline;
    prompts.When<TLayerDialog>([&](TLayerDialog& dialog) {
        outline = Outline(dialog);
        Edit(dialog, "edHmax")->setText("10");
        // Escape pressed where the focus is.
        QTest::keyClick(Tree(dialog), Qt::Key_Escape);
    });
    QVERIFY(!durovia::EditLayer(prompts, nullptr, true, original));
    QCOMPARE(outline.size(), 8);

    prompts.When<TLayerDialog>([](TLayerDialog& dialog) {
        Edit(dialog, "edHmax")->setText("10");
        QTest::mouseClick(Button(dialog, "OkBtn"), Qt::LeftButton);
    });
    const std::optional<TLayer> layer = durovia::EditLayer(prompts, nullptr, true, original);
    QCOMPARE(prompts.Waiting(), 0);
    QVERIFY(layer);
    QCOMPARE(layer->Code, 1010);
    QCOMPARE(layer->Name, original.Name);
    QCOMPARE(double(layer->Hmin), 4.0);
    QCOMPARE(double(layer->Hmax), 10.0);
    QCOMPARE(double(layer->Step), 1.0);
    QCOMPARE(double(layer->Price), 2.0);
    QVERIFY(prompts.Boxes.empty());
    codifier.Clear();
}

void TMatPropTest::LabelsNameTheirInputsWhole_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("text");  // of its label, or of the button itself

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
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());

    auto* control = dialog->findChild<QWidget*>(input);
    QVERIFY(control != nullptr);
    QWidget* shown = control;
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        QCOMPARE(button->text(), text);
    } else {
        QLabel* label = nullptr;
        for (QLabel* candidate : dialog->findChildren<QLabel*>()) {
            if (candidate->buddy() == control) {
                QVERIFY2(label == nullptr, "two labels name the same input");
                label = candidate;
            }
        }
        QVERIFY(label != nullptr);
        QCOMPARE(label->text(), text);
        shown = label;
    }
    // Nothing cut off: the whole text fits inside the dialog.
    QVERIFY(shown->isVisible());
    QVERIFY(shown->width() >= shown->sizeHint().width());
    QVERIFY(shown->height() >= shown->sizeHint().height());
    const QRect inDialog(shown->mapTo(dialog.Dialog.get(), QPoint(0, 0)), shown->size());
    QVERIFY(dialog->rect().contains(inDialog));
}

QTEST_MAIN(TMatPropTest)
#include "LayerDialogTest.moc"
