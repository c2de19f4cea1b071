// The layer properties dialog's fields: how OK reads them or refuses them,
// the name on one line, and the texts of an existing layer.

#include <QtTest>
#include <optional>

#include "KadrixTestUtil.h"
#include "LayerDialogFixture.h"
#include "Materials.h"

using durovia::TLayer;
using durovia::TLayerDialog;
using durovia::TLayerRow;
using durovia::TMsgIcon;
using kadrix::test_util::SeparatorGuard;
using namespace durovia::test_util;

// Runs each case on a fresh TDialogFixture over Catalogue(), so that no case sees the fields,
// messages or codifier left by another.
class TLayerDialogFieldsTest : public QObject {
    Q_OBJECT

  private slots:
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
};

void TLayerDialogFieldsTest::OkReadsTheNumbers_data() {
    QTest::addColumn<QStringList>("typed");  // Hmin, Hmax, step, price
    QTest::addColumn<double>("hmin");
    QTest::addColumn<double>("hmax");
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("price");

    // Data cases give the four texts in the order edHmin, edHmax, edStep, edPrice. An empty
    // maximum comes back equal to the minimum, an empty step as 0 and an empty price as 1.
    QTest::newRow("only Hmin") << QStringList{"10", "", "", ""} << 10.0 << 10.0 << 0.0 << 1.0;
    // "12,5 см" reads as 12.5: the comma is taken as the decimal mark and the unit after the
    // number is left out.
    QTest::newRow("comma and unit")
        << QStringList{"12,5 см", "", "", ""} << 12.5 << 12.5 << 0.0 << 1.0;
    // All four fields are filled, so every value is the typed one. The point in "3.5" reads like
    // the comma above.
    QTest::newRow("all four") << QStringList{"8", "20", "2", "3.5"} << 8.0 << 20.0 << 2.0 << 3.5;
    // Equal bounds are accepted, and "20,0" compares equal to "20".
    QTest::newRow("minimum equal to the maximum")
        << QStringList{"20", "20,0", "", ""} << 20.0 << 20.0 << 0.0 << 1.0;
    // Typed zeros are kept, the price included, rather than replaced by the defaults.
    QTest::newRow("zeros stay zeros")
        << QStringList{"0", "0", "0", "0"} << 0.0 << 0.0 << 0.0 << 0.0;
}

void TLayerDialogFieldsTest::OkReadsTheNumbers() {
    QFETCH(QStringList, typed);
    QFETCH(double, hmin);
    QFETCH(double, hmax);
    QFETCH(double, step);
    QFETCH(double, price);

    // Row 3 is "пористый", code 1020. Its full name leaves out the "&горячий" heading, which gives
    // "Асфальтобетон пористый". The code is outside the ranges that zero the numbers, so the typed
    // texts survive the assignment.
    const TDialogFixture dialog(Catalogue());
    QVERIFY(SelectRow(*dialog, 3));
    dialog->btnSetClick();
    // The texts are set after btnSetClick, because the assignment may rewrite the number fields.
    SetNumberTexts(*dialog, typed);
    dialog.PressOk();

    // No message box may appear; an error box would keep the dialog open and leave result()
    // unaccepted.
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

void TLayerDialogFieldsTest::OkRefusesAndKeepsTheFields_data() {
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("message");  // "%name" stands for the layer's name
    QTest::addColumn<QString>("focused");  // the field given the focus, if any

    // With no material chosen, edCode stays empty. The missing material is reported before the
    // numbers are looked at, even when they are valid or all missing. No focus is checked in these
    // cases.
    QTest::newRow("no material") << false << QStringList{"10", "20", "", ""}
                                 << "Не выбран материал."
                                 << "";
    QTest::newRow("no material, no thickness")
        << false << QStringList{"", "", "", ""} << "Не выбран материал."
        << "";
    // Only an empty minimum is an error. The other fields hold valid numbers here, so the message
    // is about the thickness.
    QTest::newRow("no thickness") << true << QStringList{"", "20", "1", "2"}
                                  << "Не задана толщина слоя."
                                  << "edHmin";
    // A text that is no number is named by its field's label.
    QTest::newRow("Hmin not a number")
        << true << QStringList{"abc", "", "", ""}
        << "Неверное числовое значение \"abc\" в поле \"Мин. толщина слоя, см\""
        << "edHmin";
    // The minimum reads, so the first text that fails is Hmax, and the focus goes to its field.
    QTest::newRow("Hmax not a number")
        << true << QStringList{"10", "x20", "", ""}
        << "Неверное числовое значение \"x20\" в поле \"Макс. толщина слоя, см\""
        << "edHmax";
    // Fields are checked in the order Hmin, Hmax, step, price, so each case keeps the earlier ones
    // valid.
    QTest::newRow("step not a number")
        << true << QStringList{"10", "20", "шаг", ""}
        << "Неверное числовое значение \"шаг\" в поле \"Шаг перебора, см\""
        << "edStep";
    // Validity of the price is reached only when the three fields before it read.
    QTest::newRow("price not a number")
        << true << QStringList{"10", "20", "1", "дорого"}
        << "Неверное числовое значение \"дорого\" в поле \"Условная стоимость\""
        << "edPrice";
    // A range the selection would refuse, in its words.
    QTest::newRow("Hmax below Hmin")
        << true << QStringList{"20", "18", "1", "2"} << "Hmax < Hmin \"%name\""
        << "edHmin";
    // 20.001 is above 20 by only 0.001, which is still refused: the bounds are compared without a
    // tolerance.
    QTest::newRow("Hmax below Hmin by a hair")
        << true << QStringList{"20,001", "20", "", ""} << "Hmax < Hmin \"%name\""
        << "edHmin";
}

void TLayerDialogFieldsTest::OkRefusesAndKeepsTheFields() {
    QFETCH(bool, chosen);
    QFETCH(QStringList, typed);
    QFETCH(QString, message);
    QFETCH(QString, focused);

    const TDialogFixture dialog(Catalogue());
    if (chosen) {
        // Row 2 is "плотный тип А", code 1010, outside the zeroing ranges, so the typed texts stay
        // in the fields.
        QVERIFY(SelectRow(*dialog, 2));
        dialog->btnSetClick();
    }
    SetNumberTexts(*dialog, typed);
    // Code and name are read before OK so they can be checked as unchanged after the refusal.
    const QString code = Edit(*dialog, "edCode")->text();
    const QString name = NameEdit(*dialog)->toPlainText();
    // The focus starts on btnSet, away from every number field. The focus check at the end then
    // shows that the dialog moved it to the field at fault.
    Button(*dialog, "btnSet")->setFocus();
    dialog.PressOk();

    // "%name" becomes the name built from the tree, here "Асфальтобетон плотный тип А". The
    // comparison also requires exactly one box, so front() below has an element.
    QCOMPARE(BoxTexts(dialog.Prompts), QStringList{QString(message).replace("%name", name)});
    QCOMPARE(dialog.Prompts.Boxes.front().Icon, TMsgIcon::Error);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    // A refusal leaves every field as typed: nothing is cleared or reformatted.
    QCOMPARE(NumberTexts(*dialog), typed);
    QCOMPARE(Edit(*dialog, "edCode")->text(), code);
    QCOMPARE(NameEdit(*dialog)->toPlainText(), name);
    if (!focused.isEmpty()) {
        QCOMPARE(dialog->focusWidget(), Edit(*dialog, focused.toLatin1().constData()));
    }
}

void TLayerDialogFieldsTest::NameComesBackOnOneLine_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");

    // Each data case gives a name with line breaks and the single line OK must return.
    QTest::newRow("LF") << "Щебень\nфракции 20-40"
                        << "Щебень фракции 20-40";
    // CR LF counts as one break and gives one blank, not two.
    QTest::newRow("CR LF") << "Щебень\r\nфракции 20-40"
                           << "Щебень фракции 20-40";
    QTest::newRow("paragraph separator")
        << QStringLiteral("Щебень\u2029фракции 20-40") << "Щебень фракции 20-40";
    // Breaks are neither merged nor trimmed. The two breaks between A and B give two blanks, and
    // the final break a trailing blank.
    QTest::newRow("each break a blank") << "A\n\nB\n"
                                        << "A  B ";
}

void TLayerDialogFieldsTest::NameComesBackOnOneLine() {
    QFETCH(QString, typed);
    QFETCH(QString, name);

    const TDialogFixture dialog(Catalogue());
    // Row 5 is "песок пылеватый", code 2000, inside a zeroing range.
    QVERIFY(SelectRow(*dialog, 5));
    dialog->btnSetClick();
    // The material set the range to zeros: the maximum follows the minimum.
    Edit(*dialog, "edHmin")->setText("30");
    Edit(*dialog, "edHmax")->clear();
    NameEdit(*dialog)->setPlainText(typed);
    dialog.PressOk();

    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(QString::fromStdString(dialog->Layer().Name), name);
}

void TLayerDialogFieldsTest::EnterInTheNameBecomesABlank() {
    const TDialogFixture dialog(Catalogue());
    QVERIFY(SelectRow(*dialog, 5));
    dialog->btnSetClick();
    Edit(*dialog, "edHmin")->setText("30");
    Edit(*dialog, "edHmax")->clear();
    QPlainTextEdit* edName = NameEdit(*dialog);
    edName->setFocus();
    // The cursor goes to the end so that the Return lands after the assigned name, "Грунты песок
    // пылеватый".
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

void TLayerDialogFieldsTest::EditedNameKeepsTheChosenCode() {
    const TDialogFixture dialog(Catalogue());
    QVERIFY(SelectRow(*dialog, 2));
    dialog->btnSetClick();
    // After the assignment, the name field is overwritten by hand. OK must keep code 1010 from the
    // chosen material rather than look the name up again.
    NameEdit(*dialog)->setPlainText(QStringLiteral("Плотный асфальтобетон на БНД 70/100"));
    Edit(*dialog, "edHmin")->setText("5");
    dialog.PressOk();

    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(dialog->Layer().Code, 1010);
    QCOMPARE(QString::fromStdString(dialog->Layer().Name),
             QStringLiteral("Плотный асфальтобетон на БНД 70/100"));
}

void TLayerDialogFieldsTest::ExistingLayerShowsItsTextsAsStored_data() {
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QStringList>("values");  // Hmin, Hmax, step, price, code as stored
    QTest::addColumn<QString>("message");     // of OK at once; empty when accepted

    // Values are given in the order Hmin, Hmax, step, price, code, as the row stores them. A comma
    // text reads even while the point is the chosen separator.
    QTest::newRow("commas, the point chosen")
        << "." << QStringList{"5", "12,5", "0,5", "1,25", "1020"} << "";
    // The reverse also holds: point texts read while the comma is chosen.
    QTest::newRow("points, the comma chosen")
        << "," << QStringList{"5", "12.5", "0.5", "1.25", "1020"} << "";
    // "5 см" reads, because a trailing unit is allowed. The step "шаг" is the first field that
    // fails, so it is the one named.
    QTest::newRow("a step that does not read")
        << "." << QStringList{"5 см", "", "шаг", "1,25", "1020"}
        << "Неверное числовое значение \"шаг\" в поле \"Шаг перебора, см\"";
    // The code is read as a whole integer, and a leading blank makes it fail. The four numbers
    // before it are valid, so only the code is named.
    QTest::newRow("a code that does not read")
        << "," << QStringList{"5", "12,5", "0,5", "1,25", " 1020"}
        << "Неверное целое значение \" 1020\" в поле \"Код материала\"";
}

void TLayerDialogFieldsTest::ExistingLayerShowsItsTextsAsStored() {
    QFETCH(QString, separator);
    QFETCH(QStringList, values);
    QFETCH(QString, message);

    // The first character of the case's separator text becomes the decimal separator for this
    // case.
    const SeparatorGuard guard(separator.toLatin1().at(0));
    TLayerRow row{"Пористый асфальтобетон", {}};
    for (int i = 0; i < 5; ++i) {
        // Values[4] is the code, the text that edCode shows below.
        row.Values[std::size_t(i)] = values[i].toStdString();
    }
    // true opens the dialog on the existing row instead of as a new layer.
    const TDialogFixture dialog(Catalogue(), true, row);

    // The row opens whatever it holds, and shows its texts unconverted.
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Изменить свойства слоя"));
    QCOMPARE(Edit(*dialog, "edCode")->text(), values[4]);
    QCOMPARE(NameEdit(*dialog)->toPlainText(), QStringLiteral("Пористый асфальтобетон"));
    QCOMPARE(NumberTexts(*dialog), values.mid(0, 4));
    // Nothing in the tree is selected on opening, so the assign button starts disabled.
    QVERIFY(!Button(*dialog, "btnSet")->isEnabled());
    QCOMPARE(BoxTexts(dialog.Prompts), QStringList());

    // OK at once checks the fields as ever.
    dialog.PressOk();
    if (!message.isEmpty()) {
        QCOMPARE(BoxTexts(dialog.Prompts), QStringList{message});
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        // After the refusal, the texts stay exactly as stored, unconverted.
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

void TLayerDialogFieldsTest::NewLayerStartsEmpty() {
    const TLayerRow row{"Пористый асфальтобетон", {"5", "12,5", "0,5", "1,25", "1020"}};
    // false makes this a new layer, so the row passed in fills none of the fields.
    const TDialogFixture dialog(Catalogue(), false, row);

    QCOMPARE(dialog->windowTitle(), QStringLiteral("Добавить слой"));
    QCOMPARE(Edit(*dialog, "edCode")->text(), QString());
    QCOMPARE(NameEdit(*dialog)->toPlainText(), QString());
    QCOMPARE(NumberTexts(*dialog), QStringList({"", "", "", ""}));
    QVERIFY(!Button(*dialog, "btnSet")->isEnabled());
    QVERIFY(Button(*dialog, "btnAddMat")->isEnabled());
    // The code can only come from the tree: edCode is read-only while the name stays editable.
    QVERIFY(Edit(*dialog, "edCode")->isReadOnly());
    QVERIFY(!NameEdit(*dialog)->isReadOnly());
}

void TLayerDialogFieldsTest::EditLayerWritesOnlyOnOk() {
    // EditLayer builds its dialog over the program's MaterialTree(), not over a fixture. The tree
    // is therefore cleared and refilled here, and cleared again at the end.
    durovia::TTreeArray& codifier = durovia::MaterialTree();
    codifier.Clear();
    Fill(codifier, Catalogue());
    TScriptedPrompts prompts;
    const TLayerRow original{"Асфальтобетон плотный тип А", {"4", "8", "1", "2", "1010"}};

    // The codifier of the program is the one shown.
    QStringList outline;
    // The handler runs on the dialog that EditLayer opens. It records the tree and edits Hmax,
    // then cancels.
    prompts.When<TLayerDialog>([&](TLayerDialog& dialog) {
        outline = Outline(dialog);
        Edit(dialog, "edHmax")->setText("10");
        // Escape pressed where the focus is.
        QTest::keyClick(Tree(dialog), Qt::Key_Escape);
    });
    // Escape gives an empty optional, so the edit to Hmax is written nowhere.
    QVERIFY(!durovia::EditLayer(prompts, nullptr, true, original));
    // All 8 catalogue rows appear in the tree, the "&горячий" heading included.
    QCOMPARE(outline.size(), 8);

    // The second run starts again from `original`, so only Hmax differs from the stored values.
    prompts.When<TLayerDialog>([](TLayerDialog& dialog) {
        Edit(dialog, "edHmax")->setText("10");
        QTest::mouseClick(Button(dialog, "OkBtn"), Qt::LeftButton);
    });
    const std::optional<TLayer> layer = durovia::EditLayer(prompts, nullptr, true, original);
    // Each scripted handler was used, which means both dialogs were shown.
    QCOMPARE(prompts.Waiting(), 0);
    QVERIFY(layer);
    QCOMPARE(layer->Code, 1010);
    QCOMPARE(layer->Name, original.Name);
    QCOMPARE(double(layer->Hmin), 4.0);
    QCOMPARE(double(layer->Hmax), 10.0);
    QCOMPARE(double(layer->Step), 1.0);
    QCOMPARE(double(layer->Price), 2.0);
    // A valid OK shows no message box.
    QVERIFY(prompts.Boxes.empty());
    codifier.Clear();
}

QTEST_MAIN(TLayerDialogFieldsTest)
#include "LayerDialogFieldsTest.moc"
