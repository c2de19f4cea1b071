// The dialog of a user's material: the proposed code, the inputs each type
// uses, and reading the fields on OK.

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "AppTestUtil.h"
#include "CadGlb.h"
#include "DataDefs.h"
#include "KadrixTestUtil.h"
#include "Layers/AddMaterialDialog.h"
#include "Materials.h"

using durovia::TAddMaterialDialog;
using durovia::TMatRec;
using durovia::TMsgIcon;
using durovia::test_util::Child;
using durovia::test_util::TScriptedPrompts;
using kadrix::test_util::SeparatorGuard;

using TCodes = std::vector<int>;
// Registers the code list and the material record with Qt's meta-type system, so that addColumn
// and QFETCH can carry them as data columns.
Q_DECLARE_METATYPE(TCodes)
Q_DECLARE_METATYPE(durovia::TMatRec)

namespace {

// The number inputs in the order OK reads them: E1, E2, E3, E2ST, PHI, PHIST,
// CN, CNST, M, ALPHA, R0, GAMMA.
const QStringList kNumberInputs = {"edE1", "edE2",  "edE3", "edE4",    "edPhi", "edPhiSt",
                                   "edC",  "edCSt", "edM",  "edAlpha", "edR",   "edGamma"};

// The type list's items by name.
enum TType {
    // Each value equals the item's index in cbMatType, as the item list checked in
    // OpensWithNoTypeAndEveryInputEnabled shows, so ChooseType can pass it straight to
    // setCurrentIndex.
    kUndefined = 0,
    kConcrete,
    kBoundStone,
    kLooseStone,
    kCoarseSand,
    kMediumSand,
    kFineSand,
    kNonCohesiveSoil,
    kCohesiveSoil,
};

QLineEdit* Edit(const QWidget& dialog, const QString& name) {
    return Child<QLineEdit>(dialog, name);
}
QComboBox* TypeList(const QWidget& dialog) {
    return Child<QComboBox>(dialog, "cbMatType");
}

// The label whose buddy the input is, or null.
QLabel* LabelOf(const QWidget& dialog, const QWidget* input) {
    // Scans every label of the dialog and returns the first whose buddy is the input; a second
    // label naming the same input goes unnoticed here, and LabelsNameTheirInputsWhole checks for
    // that case.
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->buddy() == input) {
            return label;
        }
    }
    return nullptr;
}

// Chooses the type as the user does: the list shows it and reports the choice.
void ChooseType(const QWidget& dialog, int type) {
    QComboBox* list = TypeList(dialog);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal is sent
    // by hand to make the dialog react as it would to a click.
    list->setCurrentIndex(type);
    emit list->activated(type);
}

// Every text the user typed, the type's index at the end.
QStringList Contents(const QWidget& dialog) {
    // Taken before and after a refused OK and compared as lists, so any field the dialog changed
    // shows up in the difference.
    QStringList texts = {Edit(dialog, "edCode")->text(), Edit(dialog, "edName")->text()};
    for (const QString& name : kNumberInputs) {
        texts << Edit(dialog, name)->text();
    }
    // Holds -1 while no item is chosen, as when the dialog opens.
    texts << QString::number(TypeList(dialog)->currentIndex());
    return texts;
}

// The record field by field, so that a difference names its field.
QStringList Fields(const TMatRec& rec) {
    // Seventeen significant digits print any double exactly, so two values differing only in the
    // last bit still give unequal strings, and QCOMPARE shows the mismatched field by its prefix.
    const auto n = [](double value) { return QString::number(value, 'g', 17); };
    return {"CODE=" + QString::number(rec.Code),
            "E1=" + n(rec.E1),
            "E2=" + n(rec.E2),
            "E3=" + n(rec.E3),
            "E2ST=" + n(rec.E2st),
            "PHI=" + n(rec.Phi),
            "PHIST=" + n(rec.PhiSt),
            "CN=" + n(rec.Cn),
            "CNST=" + n(rec.CnSt),
            "GAMMA=" + n(rec.Gamma),
            "M=" + n(rec.M),
            "ALPHA=" + n(rec.Alpha),
            "R0=" + n(rec.R0),
            "H=" + n(rec.H),
            "TYPE=" + QString::number(rec.Type),
            "PAR1=" + n(rec.Par1),
            "PAR2=" + n(rec.Par2),
            "PAR3=" + n(rec.Par3)};
}

// Replaces the global extra materials with bare records that hold only the given codes; the dialog
// proposes its code from this list, so it must be filled before the dialog is built.
void SetExtraCodes(const TCodes& codes) {
    durovia::TMatArray& extra = durovia::ExtraMaterials();
    extra.Clear();
    for (int code : codes) {
        TMatRec rec;
        rec.Code = code;
        extra.AddRec(rec);
    }
}

// The dialog, shown, over the extra materials of the codes given.
struct TDialogFixture {
    // Prompts is declared before Dialog, so it is built first and destroyed after the dialog that
    // receives it at construction.
    TScriptedPrompts Prompts;
    std::unique_ptr<TAddMaterialDialog> Dialog;

    // With no codes the extra list is empty and the proposed code is 10000.
    explicit TDialogFixture(const TCodes& codes = {}) {
        SetExtraCodes(codes);
        Dialog = std::make_unique<TAddMaterialDialog>(Prompts);
        // Shown so that isVisible reports whether OK closed the dialog and so that child widgets
        // report themselves visible in the layout checks.
        Dialog->show();
    }
    TAddMaterialDialog& operator*() const { return *Dialog; }
    TAddMaterialDialog* operator->() const { return Dialog.get(); }
    // Clicks OK with the mouse, taking the same path as the user instead of calling accept
    // directly.
    void PressOk() const {
        QTest::mouseClick(Child<QPushButton>(*Dialog, "btnOk"), Qt::LeftButton);
    }
};

}  // namespace

// separator_ holds ',' as the decimal separator for as long as the test object lives, which is
// what the error texts and the comma-typed numbers below expect.
class TDlgAddMatTest : public QObject {
    Q_OBJECT

    // The separator of a Russian system: a number that does not convert is
    // named with it.
    const SeparatorGuard separator_{','};

  private slots:
    // cleanup runs after every test function, and each _data slot supplies the rows for the slot
    // of the same name.
    void cleanup();
    void ProposesTheNextFreeCode_data();
    void ProposesTheNextFreeCode();
    void OpensWithNoTypeAndEveryInputEnabled();
    void TypeEnablesItsInputs_data();
    void TypeEnablesItsInputs();
    void ChoosingATypeProposesTheCodeAgain();
    void OkReadsTheFields_data();
    void OkReadsTheFields();
    void OkRefusesAndKeepsTheFields_data();
    void OkRefusesAndKeepsTheFields();
    void RunAddMatDialogWritesOnlyOnOk();
    void LabelsNameTheirInputsWhole_data();
    void LabelsNameTheirInputsWhole();
};

void TDlgAddMatTest::cleanup() {
    // Keeps codes added by one test from shifting the code proposed in the next.
    durovia::ExtraMaterials().Clear();
}

// The rows expect the lowest code from 10000 up that no extra material holds, whatever the stored
// order: {10000, 10002} leaves the gap 10001, and {10001, 10000, 10003} gives 10002.
void TDlgAddMatTest::ProposesTheNextFreeCode_data() {
    QTest::addColumn<TCodes>("codes");
    QTest::addColumn<QString>("proposed");

    QTest::newRow("no extra materials") << TCodes{} << "10000";
    QTest::newRow("10000 and 10001 taken") << TCodes{10000, 10001} << "10002";
    QTest::newRow("a gap at 10001") << TCodes{10000, 10002} << "10001";
    QTest::newRow("stored out of order") << TCodes{10001, 10000, 10003} << "10002";
}

void TDlgAddMatTest::ProposesTheNextFreeCode() {
    QFETCH(TCodes, codes);
    QFETCH(QString, proposed);

    // The proposal is made while the dialog is built, so it is read without touching any control.
    const TDialogFixture dialog(codes);
    QCOMPARE(Edit(*dialog, "edCode")->text(), proposed);
}

void TDlgAddMatTest::OpensWithNoTypeAndEveryInputEnabled() {
    const TDialogFixture dialog({10000});

    QCOMPARE(dialog->windowTitle(), QStringLiteral("Добавить материал"));
    // No item is chosen although the list holds nine, so the shown text is empty.
    QCOMPARE(TypeList(*dialog)->currentIndex(), -1);
    QCOMPARE(TypeList(*dialog)->currentText(), QString());
    QStringList items;
    for (int i = 0; i < TypeList(*dialog)->count(); ++i) {
        items << TypeList(*dialog)->itemText(i);
    }
    QCOMPARE(items, QStringList({"неопределен", "бетон", "щебень, укрепленный",
                                 "щебень неукрепленный", "песок крупный", "песок средний",
                                 "песок мелкий", "грунт несвязный", "грунт связный"}));
    // 10000 is taken, so 10001 is proposed; the name is empty, the twelve number inputs start at
    // "0" and the type index is -1.
    QCOMPARE(Contents(*dialog), QStringList({"10001", "", "0", "0", "0", "0", "0", "0", "0", "0",
                                             "0", "0", "0", "0", "-1"}));
    // With no type chosen, no number input and no label is disabled.
    for (const QString& name : kNumberInputs) {
        QVERIFY2(Edit(*dialog, name)->isEnabled(), qPrintable(name));
        QVERIFY2(LabelOf(*dialog, Edit(*dialog, name))->isEnabled(), qPrintable(name));
    }
}

void TDlgAddMatTest::TypeEnablesItsInputs_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("disabled");

    // The four shear inputs, φ, static φ, c and static c: concrete disables them, and both kinds
    // of crushed stone disable them along with more.
    const QStringList shear = {"edPhi", "edPhiSt", "edC", "edCSt"};
    QTest::newRow("неопределен") << int(kUndefined) << QStringList{};
    QTest::newRow("бетон") << int(kConcrete) << shear;
    QTest::newRow("щебень, укрепленный")
        << int(kBoundStone) << shear + QStringList{"edM", "edAlpha"};
    QTest::newRow("щебень неукрепленный")
        << int(kLooseStone) << shear + QStringList{"edM", "edAlpha", "edR"};
    // addRow formats a distinct row name for each of the three sands, which share one expectation.
    for (int sand : {kCoarseSand, kMediumSand, kFineSand}) {
        QTest::addRow("песок, item %d", sand) << sand << QStringList{"edM", "edAlpha", "edR"};
    }
    // Both soils keep the shear inputs but disable γ, m, α and R0.
    QTest::newRow("грунт несвязный")
        << int(kNonCohesiveSoil) << QStringList{"edGamma", "edM", "edAlpha", "edR"};
    QTest::newRow("грунт связный")
        << int(kCohesiveSoil) << QStringList{"edGamma", "edM", "edAlpha", "edR"};
}

void TDlgAddMatTest::TypeEnablesItsInputs() {
    QFETCH(int, type);
    QFETCH(QStringList, disabled);

    const TDialogFixture dialog;
    // From a type that disables other inputs, so that each input is seen
    // switched on again as well as off.
    ChooseType(*dialog, type == kConcrete ? kCohesiveSoil : kConcrete);
    // For a sand, say, concrete first disables the shear inputs, and choosing the sand must enable
    // them again while disabling m, α and R0.
    ChooseType(*dialog, type);
    for (const QString& name : kNumberInputs) {
        QLineEdit* edit = Edit(*dialog, name);
        QLabel* label = LabelOf(*dialog, edit);
        // A missing label fails here with the input's name instead of crashing at label->isEnabled
        // below.
        QVERIFY2(label != nullptr, qPrintable(name));
        // An input and its label are expected to be switched on or off together.
        QCOMPARE(edit->isEnabled(), !disabled.contains(name));
        QCOMPARE(label->isEnabled(), !disabled.contains(name));
    }
    // The head of the dialog stays open to typing whatever the type.
    for (const char* name : {"edCode", "edName"}) {
        // Code and name stay enabled for every type.
        QVERIFY(Edit(*dialog, name)->isEnabled());
    }
    QVERIFY(TypeList(*dialog)->isEnabled());
}

void TDlgAddMatTest::ChoosingATypeProposesTheCodeAgain() {
    const TDialogFixture dialog({10000});
    // A code typed by hand is overwritten once a type is chosen.
    Edit(*dialog, "edCode")->setText("12345");
    ChooseType(*dialog, kConcrete);
    QCOMPARE(Edit(*dialog, "edCode")->text(), QStringLiteral("10001"));

    // The code is asked anew on each choice, the same item chosen again too.
    durovia::ExtraMaterials().AddRec(TMatRec{.Code = 10001});
    Edit(*dialog, "edCode")->setText("20000");
    ChooseType(*dialog, kConcrete);
    QCOMPARE(Edit(*dialog, "edCode")->text(), QStringLiteral("10002"));
}

void TDlgAddMatTest::OkReadsTheFields_data() {
    QTest::addColumn<int>("type");  // -1: none chosen
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("numbers");  // in the order of kNumberInputs
    QTest::addColumn<TMatRec>("rec");
    QTest::addColumn<QString>("returnedName");

    // Typed in kNumberInputs order, so edC gets "7,5", edCSt "8.5", edM 9, edAlpha 10, edR 11 and
    // edGamma 1800; comma and point both read.
    const QStringList all = {"1", "2", "3", "4", "5", "6", "7,5", "8.5", "9", "10", "11", "1800"};
    // H and Par1 to Par3 have no input, so they are expected equal to a default-built record's.
    TMatRec every{.Code = 10007,
                  .E1 = 1,
                  .E2 = 2,
                  .E3 = 3,
                  .E2st = 4,
                  .Phi = 5,
                  .PhiSt = 6,
                  .Cn = 7.5,
                  .CnSt = 8.5,
                  .Gamma = 1800,
                  .M = 9,
                  .Alpha = 10,
                  .R0 = 11,
                  .Type = kUndefined};
    QTest::newRow("every field, type неопределен") << int(kUndefined) << "10007"
                                                   << "Шлак" << all << every << "Шлак";

    // The inputs the type leaves disabled are read all the same.
    TMatRec soil = every;
    soil.Type = kCohesiveSoil;
    QTest::newRow("грунт связный keeps γ, m, α and R0") << int(kCohesiveSoil) << "10007"
                                                        << "Суглинок" << all << soil << "Суглинок";

    // Type -1 is expected in the record as it stands when no item has been chosen.
    TMatRec none;
    none.Code = 10000;
    none.E1 = 12.5;
    none.E2 = 12.5;
    none.Type = -1;
    QTest::newRow("no type chosen, comma and point")
        << -1 << "10000"
        << "Песок" << QStringList{"12,5", "12.5", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}
        << none << "Песок";

    // "-5" is read as a code, which shows that OK does not check the code's range.
    TMatRec negative;
    negative.Code = -5;
    negative.E3 = -0.25;
    negative.Type = kConcrete;
    QTest::newRow("signs, the code left to the catalogue to judge")
        << int(kConcrete) << "-5"
        << "Бетон" << QStringList{"0", "0", "-0,25", "0", "0", "0", "0", "0", "0", "0", "0", "0"}
        << negative << "Бетон";

    // The name is expected back with each line break, "\n" or "\r\n", turned into a single blank.
    TMatRec plain;
    plain.Code = 10000;
    plain.Type = kFineSand;
    QTest::newRow("line breaks in the name")
        << int(kFineSand) << "10000"
        << "Песок\nмелкий\r\nпылеватый"
        << QStringList{"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"} << plain
        << "Песок мелкий пылеватый";
}

void TDlgAddMatTest::OkReadsTheFields() {
    QFETCH(int, type);
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QStringList, numbers);
    QFETCH(TMatRec, rec);
    QFETCH(QString, returnedName);

    // No extra materials, so 10000 is proposed before the typed code replaces it.
    const TDialogFixture dialog;
    // The numbers are typed before the type is chosen, as a disabled input
    // keeps what it holds.
    for (int i = 0; i < kNumberInputs.size(); ++i) {
        Edit(*dialog, kNumberInputs[i])->setText(numbers[i]);
    }
    // Rows with -1 leave the type list untouched.
    if (type >= 0) {
        ChooseType(*dialog, type);
    }
    // Code and name are set after the type, since choosing a type overwrites the code with a new
    // proposal.
    Edit(*dialog, "edCode")->setText(code);
    Edit(*dialog, "edName")->setText(name);
    dialog.PressOk();

    // No message box at all: OK accepted the fields without complaint.
    QVERIFY(dialog.Prompts.Boxes.empty());
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QVERIFY(!dialog->isVisible());
    // Compared field by field so that a failure names the field that was read wrongly.
    QCOMPARE(Fields(dialog->Rec()), Fields(rec));
    QCOMPARE(QString::fromStdString(dialog->Name()), returnedName);
}

void TDlgAddMatTest::OkRefusesAndKeepsTheFields_data() {
    // The typed column pairs an input's object name with its text; the name "type" chooses the
    // item given by the number instead.
    QTest::addColumn<QStringList>("typed");  // input, text, input, text, ...
    QTest::addColumn<QString>("message");

    const QString missingName = QStringLiteral("Не задано имя материала!");
    QTest::newRow("empty name") << QStringList{"edName", ""} << missingName;
    QTest::newRow("only blanks in the name") << QStringList{"edName", "   "} << missingName;
    // An empty name and a bad code together report the name, so the name is checked before the
    // code.
    QTest::newRow("name before the code")
        << QStringList{"edName", "", "edCode", "1OOOO"} << missingName;
    // A text that is no number is named with its field's label and group.
    const auto code = [](const QString& text) {
        return QStringLiteral("Неверное целое значение \"%1\" в поле \"Код материала\"").arg(text);
    };
    const auto number = [](const QString& text, const QString& field, const QString& group) {
        return QStringLiteral("Неверное числовое значение \"%1\" в поле \"%2\" группы \"%3\"")
            .arg(text, field, group);
    };
    const QString moduli = QStringLiteral("Модули упругости, МПа");
    const QString shear = QStringLiteral("Характеристики для расчета на сдвиг");
    const QString bending = QStringLiteral("Характеристики для расчета на растяжение при изгибе");
    QTest::newRow("code with a letter") << QStringList{"edCode", "1OOOO"} << code("1OOOO");
    QTest::newRow("code with a blank") << QStringList{"edCode", " 10000"} << code(" 10000");
    QTest::newRow("empty code") << QStringList{"edCode", ""} << code("");
    // A bad code and a bad E1 report the code, so the code is checked before the numbers.
    QTest::newRow("code before the numbers") << QStringList{"edCode", "", "edE1", "x"} << code("");
    // The text is named as typed.
    QTest::newRow("bad E3") << QStringList{"edE3", "12.5,0"}
                            << number("12.5,0", "на растяж. при изгибе", moduli);
    QTest::newRow("empty E3") << QStringList{"edE3", ""}
                              << number("", "на растяж. при изгибе", moduli);
    // Two bad numbers: the one read first is named.
    QTest::newRow("E2ST before φ")
        << QStringList{"edPhi", "phi", "edE4", "e4"} << number("e4", "на статику", moduli);
    // edR comes before edGamma in the reading order, so R0's text is named even though γ is shown
    // above it.
    QTest::newRow("R0 before γ, though γ is shown first")
        << QStringList{"edGamma", "g", "edR", "r"} << number("r", "R0, МПа", bending);
    QTest::newRow("c static before m")
        << QStringList{"edM", "m", "edCSt", "cst"} << number("cst", "Сцепление стат., МПа", shear);
    // Item 8 is the cohesive soil, which disables edGamma; its text is still read and refused.
    QTest::newRow("γ read though disabled") << QStringList{"type", "8", "edGamma", "тонна"}
                                            << number("тонна", "Объемный вес, кг/куб. м", moduli);
}

void TDlgAddMatTest::OkRefusesAndKeepsTheFields() {
    QFETCH(QStringList, typed);
    QFETCH(QString, message);

    const TDialogFixture dialog;
    // A valid name is set first, so only the typed pairs can cause the refusal, except rows that
    // empty the name again.
    Edit(*dialog, "edName")->setText(QStringLiteral("Шлак"));
    // Walks the list two at a time; an odd last item has no text and is skipped.
    for (int i = 0; i + 1 < typed.size(); i += 2) {
        if (typed[i] == "type") {
            ChooseType(*dialog, typed[i + 1].toInt());
        } else {
            Edit(*dialog, typed[i])->setText(typed[i + 1]);
        }
    }
    // Snapshot taken before OK, to prove the refusal changed no field.
    const QStringList contents = Contents(*dialog);
    dialog.PressOk();

    // Exactly one box, an error, and the dialog stays open with no result, so the user can correct
    // the field.
    QCOMPARE(dialog.Prompts.Boxes.size(), std::size_t(1));
    QCOMPARE(dialog.Prompts.LastBox(), message);
    QCOMPARE(dialog.Prompts.Boxes.front().Icon, TMsgIcon::Error);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(Contents(*dialog), contents);
}

void TDlgAddMatTest::RunAddMatDialogWritesOnlyOnOk() {
    // 10000 is taken, so the dialog proposes 10001.
    SetExtraCodes({10000});
    TScriptedPrompts prompts;
    TMatRec rec;
    rec.Code = 1;
    rec.E1 = 99;
    std::string name = "прежнее";

    // Escape leaves both as they were.
    prompts.When<TAddMaterialDialog>([](TAddMaterialDialog& dialog) {
        Edit(dialog, "edName")->setText(QStringLiteral("Шлак"));
        Edit(dialog, "edE1")->setText("350");
        QTest::keyClick(Edit(dialog, "edE1"), Qt::Key_Escape);
    });
    // Rejection returns false and leaves the caller's record and name untouched, typed fields
    // notwithstanding.
    QVERIFY(!durovia::RunAddMatDialog(prompts, nullptr, rec, name));
    QCOMPARE(rec.Code, 1);
    QCOMPARE(rec.E1, 99.0);
    QCOMPARE(name, std::string("прежнее"));

    // Enter in the name presses OK, after a refusal that left the dialog open.
    prompts.When<TAddMaterialDialog>([](TAddMaterialDialog& dialog) {
        Edit(dialog, "edE1")->setText("350");
        ChooseType(dialog, kLooseStone);
        // The name is still empty here, so this first Return is refused with the missing-name box
        // and the dialog stays open.
        QTest::keyClick(Edit(dialog, "edName"), Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        Edit(dialog, "edName")->setText(QStringLiteral("Щебень фракции 40-80"));
        QTest::keyClick(Edit(dialog, "edName"), Qt::Key_Return);
    });
    QVERIFY(durovia::RunAddMatDialog(prompts, nullptr, rec, name));
    QCOMPARE(prompts.Waiting(), 0);
    QCOMPARE(prompts.Boxes.size(), std::size_t(1));
    QCOMPARE(prompts.LastBox(), QStringLiteral("Не задано имя материала!"));
    TMatRec expected;
    // The proposed 10001 replaces the old code 1 and the typed 350 replaces E1's 99; the other
    // fields are expected at a default record's values.
    expected.Code = 10001;
    expected.E1 = 350;
    expected.Type = kLooseStone;
    QCOMPARE(Fields(rec), Fields(expected));
    QCOMPARE(QString::fromStdString(name), QStringLiteral("Щебень фракции 40-80"));
}

void TDlgAddMatTest::LabelsNameTheirInputsWhole_data() {
    QTest::addColumn<QString>("input");
    // An empty label column skips the object-name check, and the head's labels carry no name to
    // check.
    QTest::addColumn<QString>("label");  // its object name; empty for the head
    QTest::addColumn<QString>("text");   // of its label, or of the button itself
    QTest::addColumn<QString>("group");  // the title of its group, if any

    const QString moduli = QStringLiteral("Модули упругости, МПа");
    const QString shear = QStringLiteral("Характеристики для расчета на сдвиг");
    const QString bending = QStringLiteral("Характеристики для расчета на растяжение при изгибе");
    QTest::newRow("edCode") << "edCode"
                            << ""
                            << "Код материала"
                            << "";
    QTest::newRow("cbMatType") << "cbMatType"
                               << ""
                               << "Тип материала"
                               << "";
    QTest::newRow("edName") << "edName"
                            << ""
                            << "Наименование материала"
                            << "";
    QTest::newRow("edE1") << "edE1"
                          << "lbE1"
                          << "на упругий прогиб" << moduli;
    QTest::newRow("edE2") << "edE2"
                          << "lbE2"
                          << "на сдвиг" << moduli;
    QTest::newRow("edE3") << "edE3"
                          << "lbE3"
                          << "на растяж. при изгибе" << moduli;
    QTest::newRow("edE4") << "edE4"
                          << "lbE4"
                          << "на статику" << moduli;
    QTest::newRow("edGamma") << "edGamma"
                             << "lbGamma"
                             << "Объемный вес, кг/куб. м" << moduli;
    QTest::newRow("edPhi") << "edPhi"
                           << "lbPhi"
                           << "Угол внутр. трения" << shear;
    QTest::newRow("edPhiSt") << "edPhiSt"
                             << "lbPhiSt"
                             << "Угол внутр. тр. стат." << shear;
    QTest::newRow("edC") << "edC"
                         << "lbC"
                         << "Сцепление, МПа" << shear;
    QTest::newRow("edCSt") << "edCSt"
                           << "lbCSt"
                           << "Сцепление стат., МПа" << shear;
    QTest::newRow("edM") << "edM"
                         << "lbM"
                         << "M (Btb)" << bending;
    QTest::newRow("edAlpha") << "edAlpha"
                             << "lbAlpha"
                             << "Альфа" << bending;
    QTest::newRow("edR") << "edR"
                         << "lbR"
                         << "R0, МПа" << bending;
    // Buttons carry their own text, so no label is looked for.
    QTest::newRow("btnOk") << "btnOk"
                           << ""
                           << "OK"
                           << "";
    QTest::newRow("btnCancel") << "btnCancel"
                               << ""
                               << "Отмена"
                               << "";
}

void TDlgAddMatTest::LabelsNameTheirInputsWhole() {
    QFETCH(QString, input);
    QFETCH(QString, label);
    QFETCH(QString, text);
    QFETCH(QString, group);

    const TDialogFixture dialog;
    // Waits until the window is exposed, so the layout has set the final sizes checked below.
    QVERIFY(QTest::qWaitForWindowExposed(dialog.Dialog.get()));
    // Equal minimum and maximum sizes: the dialog cannot be resized.
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    QVERIFY(dialog->width() >= 442 && dialog->height() >= 430);

    auto* control = dialog->findChild<QWidget*>(input);
    QVERIFY(control != nullptr);
    QWidget* shown = control;
    // Only OK is the default button, which is what makes Enter in an input press it.
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        QCOMPARE(button->text(), text);
        QCOMPARE(button->isDefault(), input == "btnOk");
    } else {
        QLabel* caption = nullptr;
        for (QLabel* candidate : dialog->findChildren<QLabel*>()) {
            if (candidate->buddy() == control) {
                // Every label is scanned here, not just the first match, so that two labels naming
                // one input fail.
                QVERIFY2(caption == nullptr, "two labels name the same input");
                caption = candidate;
            }
        }
        QVERIFY(caption != nullptr);
        QCOMPARE(caption->text(), text);
        // Rows with an empty label column check only the text.
        if (!label.isEmpty()) {
            QCOMPARE(caption->objectName(), label);
        }
        shown = caption;
    }
    QString title;
    // Climbs to the nearest group box; an input outside every group leaves the title empty.
    for (QWidget* p = control->parentWidget(); p != nullptr; p = p->parentWidget()) {
        if (auto* box = qobject_cast<QGroupBox*>(p)) {
            title = box->title();
            // The label sits in the same group as its input.
            QVERIFY(box->isAncestorOf(shown));
            break;
        }
    }
    QCOMPARE(title, group);
    // Nothing cut off: the whole text and the input fit inside the dialog.
    for (QWidget* widget : {shown, control}) {
        QVERIFY(widget->isVisible());
        // A line edit may be narrower than its size hint; whether its text fits is checked by the
        // width test further down.
        QVERIFY(widget->width() >= widget->sizeHint().width() ||
                qobject_cast<QLineEdit*>(widget) != nullptr);
        QVERIFY(widget->height() >= widget->sizeHint().height());
        // The widget's rectangle in the dialog's coordinates must lie wholly inside the dialog.
        const QRect inDialog(widget->mapTo(dialog.Dialog.get(), QPoint(0, 0)), widget->size());
        QVERIFY(dialog->rect().contains(inDialog));
    }
    // A code of any size and a number of seven digits are seen whole.
    if (kNumberInputs.contains(input) || input == "edCode") {
        // "2147483647" is the largest int, and "1234,567" stands for a number of seven digits with
        // a comma.
        const QString widest = input == "edCode" ? QStringLiteral("2147483647") : "1234,567";
        // Subtracts the style's frame and two more pixels on each side from the width left for
        // text.
        const int frame = control->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
        QVERIFY(control->fontMetrics().horizontalAdvance(widest) <=
                control->width() - 2 * (frame + 2));
    }
}

// Builds the application and runs every private slot in declaration order.
QTEST_MAIN(TDlgAddMatTest)
#include "AddMaterialDialogTest.moc"
