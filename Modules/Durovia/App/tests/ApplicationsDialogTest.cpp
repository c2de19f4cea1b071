// The dialog that finds the total number of load applications from a modulus:
// the modulus shown on opening, the number found on OK and the refusals.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>

#include "AppTestUtil.h"
#include "CadGlb.h"
#include "DbTables.h"
#include "Design.h"
#include "KadrixTestUtil.h"
#include "MainWindow/ApplicationsDialog.h"

using durovia::TApplicationsDialog;
using durovia::TDesign;
using durovia::TMsgIcon;
using durovia::test_util::Child;
using durovia::test_util::TScriptedPrompts;
using kadrix::test_util::SeparatorGuard;
namespace param = durovia::param;

namespace {

// The load standards by their item index.
constexpr int kOdn = 0;
// Item indexes in the list of load standards; the rows pair kOdn with groups 0 to 4 and kGost with
// groups 2 and 3.
constexpr int kGost = 1;

// The required strength coefficient at the reliability 0.98, by which the
// surface modulus is divided.
constexpr long double kFactorAt098 = 1.1L;

// The inputs of the design that the dialog reads.
struct TLoadInputs {
    int Selector = kOdn;
    // An item index in the list of the chosen standard; -1 leaves the design with no group, which
    // the refusal rows use.
    int Group = 1;  // A1(АК10) under ОДН 218.046-01
    // Wheel load text in kN, with a comma as decimal separator; empty means none. The rows show
    // that only Другая reads it: A11.5 and АК6 give the same C whatever is typed.
    QString Qrst;
    // Reliability text; only the surface-modulus case reads it, so an empty one is refused only
    // there.
    QString Kn;
};

// Sets only these four inputs; everything else stays as a default-constructed TDesign has it.
TDesign MakeDesign(const TLoadInputs& inputs) {
    TDesign design;
    // The standard first: it decides the group list the group is an item of.
    design.SetItemIndex(param::LoadingGroupSelector, inputs.Selector);
    design.SetItemIndex(param::LoadingGroup, inputs.Group);
    design.SetText(param::Qrst, inputs.Qrst.toStdString());
    design.SetKn(inputs.Kn.toStdString());
    return design;
}

// Both lookups throw through Child when the dialog lacks the named control, so a renamed control
// fails the test instead of crashing.
QLineEdit* Modulus(const QWidget& dialog) {
    return Child<QLineEdit>(dialog, "edModul");
}
QComboBox* Case(const QWidget& dialog) {
    return Child<QComboBox>(dialog, "cbCase");
}

// The dialog, shown, over a design made of the inputs.
struct TDialogFixture {
    // Members are built in declaration order, so Prompts and Design exist before the dialog is
    // built from them, and the dialog is destroyed before either.
    TScriptedPrompts Prompts;
    TDesign Design;
    std::unique_ptr<TApplicationsDialog> Dialog;

    TDialogFixture(const TLoadInputs& inputs, long double value)
        : Design(MakeDesign(inputs)),
          Dialog(std::make_unique<TApplicationsDialog>(Prompts, Design, value)) {
        // Shown, not run through exec(): the tests drive it directly and read result() and
        // isVisible() afterwards. Opening already fills the modulus and may raise boxes before any
        // test line runs.
        Dialog->show();
    }
    // These let *dialog and dialog-> reach the dialog itself, as in Modulus(*dialog).
    TApplicationsDialog& operator*() const { return *Dialog; }
    TApplicationsDialog* operator->() const { return Dialog.get(); }
    // A real mouse click, so the dialog's own OK path runs, refusals included.
    void PressOk() const {
        QTest::mouseClick(Child<QPushButton>(*Dialog, "OkBtn"), Qt::LeftButton);
    }
};

}  // namespace

// Needed for QTest::addColumn<TLoadInputs> and QFETCH to carry the inputs through the data rows.
Q_DECLARE_METATYPE(TLoadInputs)

class TDlgCalcSNpTest : public QObject {
    Q_OBJECT

    // The separator of a Russian system: a number that does not convert is
    // named with it.
    const SeparatorGuard separator_{','};

  private slots:
    // QtTest runs the private slots in order, each X fed row by row from its X_data.
    void initTestCase();
    void OpensWithTheModulusOfTheNumber_data();
    void OpensWithTheModulusOfTheNumber();
    void OpeningErrorLeavesTheModulusEmpty_data();
    void OpeningErrorLeavesTheModulusEmpty();
    void OkFindsTheNumber_data();
    void OkFindsTheNumber();
    void OkRefusesAndStaysOpen_data();
    void OkRefusesAndStaysOpen();
    void PickReplacesTheValueOnlyOnOk();
    void LabelsNameTheirInputsWhole();
};

// The rows below use kFactorAt098 as a constant; if the catalogue gives another coefficient, this
// fails first, naming the cause.
void TDlgCalcSNpTest::initTestCase() {
    // The rows below divide by the coefficient the catalogue of tables gives.
    QCOMPARE(double(durovia::RequiredStrengthFactor(0.98L)), double(kFactorAt098));
    QCOMPARE(double(durovia::RequiredStrengthFactor(0.95L)), 1.0);
}

void TDlgCalcSNpTest::OpensWithTheModulusOfTheNumber_data() {
    QTest::addColumn<TLoadInputs>("inputs");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");

    // 98.65 · (lg ΣNp − C), rounded to an integer.
    QTest::newRow("A1(АК10), C 3.55") << TLoadInputs{kOdn, 1, "", ""} << 1e6 << "242";
    // lg 2.5e5 ≈ 5.398; 1.848 × 98.65 ≈ 182.3, shown as 182.
    QTest::newRow("A1(АК10), a fraction of a decade")
        << TLoadInputs{kOdn, 1, "", ""} << 2.5e5 << "182";
    QTest::newRow("A1(АК10), 10^12") << TLoadInputs{kOdn, 1, "", ""} << 1e12 << "834";
    // Below 10^C the modulus would be negative: the dialog starts without
    // one, as it does for the new design's single application.
    QTest::newRow("below 10^C no modulus") << TLoadInputs{kOdn, 1, "", ""} << 100.0 << "";
    QTest::newRow("one application") << TLoadInputs{kOdn, 1, "", ""} << 1.0 << "";
    // lg 3560 ≈ 3.5514; 0.0014 × 98.65 ≈ 0.14 rounds to 0, and no modulus is shown.
    QTest::newRow("a modulus below half a megapascal")
        << TLoadInputs{kOdn, 1, "", ""} << 3560.0 << "";
    // lg 3600 ≈ 3.5563; 0.0063 × 98.65 ≈ 0.62 rounds to 1.
    QTest::newRow("a modulus of one megapascal") << TLoadInputs{kOdn, 1, "", ""} << 3600.0 << "1";
    // 6 − 3.2 = 2.8, × 98.65 = 276.2; the typed 40 changes nothing.
    QTest::newRow("A11.5 ignores the wheel load, C 3.2")
        << TLoadInputs{kOdn, 0, "40", ""} << 1e6 << "276";
    QTest::newRow("A11.5 without a wheel load") << TLoadInputs{kOdn, 0, "", ""} << 1e6 << "276";
    // 6 − 3.05 = 2.95, × 98.65 = 291.0.
    QTest::newRow("A3 is not the last item under ОДН, C 3.05")
        << TLoadInputs{kOdn, 3, "", ""} << 1e6 << "291";
    QTest::newRow("Другая at 60 kN, C 3.15") << TLoadInputs{kOdn, 4, "60", ""} << 1e6 << "281";
    QTest::newRow("Другая at 40 kN, C 3.55") << TLoadInputs{kOdn, 4, "40", ""} << 1e6 << "242";
    // The comma is the separator the guard sets, so 57,5 reads as a number and lands on C 3.2.
    QTest::newRow("Другая at 57,5 kN, C 3.2") << TLoadInputs{kOdn, 4, "57,5", ""} << 1e6 << "276";
    QTest::newRow("ГОСТ, Другая at 55 kN, C 3.25")
        << TLoadInputs{kGost, 3, "55", ""} << 1e6 << "271";
    QTest::newRow("ГОСТ, АК6 at its own 30 kN, C 3.55")
        << TLoadInputs{kGost, 2, "65", ""} << 1e6 << "242";
    // With zero or a negative number lg is undefined: no modulus and, as
    // OpensWithTheModulusOfTheNumber checks, no box.
    QTest::newRow("no number yet") << TLoadInputs{kOdn, 1, "", ""} << 0.0 << "";
    QTest::newRow("a number below 0") << TLoadInputs{kOdn, 1, "", ""} << -5.0 << "";
}

// Beyond the modulus, the case always opens on its first item, the required modulus, and a correct
// opening raises no box.
void TDlgCalcSNpTest::OpensWithTheModulusOfTheNumber() {
    QFETCH(TLoadInputs, inputs);
    QFETCH(double, value);
    QFETCH(QString, shown);

    const TDialogFixture dialog(inputs, value);
    QCOMPARE(Modulus(*dialog)->text(), shown);
    QCOMPARE(Case(*dialog)->currentIndex(), 0);
    QVERIFY(dialog.Prompts.Boxes.empty());
}

void TDlgCalcSNpTest::OpeningErrorLeavesTheModulusEmpty_data() {
    QTest::addColumn<TLoadInputs>("inputs");
    QTest::addColumn<double>("value");
    QTest::addColumn<QStringList>("boxes");

    // Each row opens over 10^6 applications, so the number is read and the load fault is reported.
    QTest::newRow("no load group")
        << TLoadInputs{kOdn, -1, "50", ""} << 1e6
        << QStringList{QStringLiteral("Не задана группа расчетной нагрузки.")};
    QTest::newRow("Другая without a wheel load")
        << TLoadInputs{kOdn, 4, "", ""} << 1e6
        << QStringList{QStringLiteral("Не задана расчетная нагрузка.")};
    QTest::newRow("Другая with a bad wheel load")
        << TLoadInputs{kGost, 3, "пятьдесят", ""} << 1e6
        << QStringList{QStringLiteral(
               "Неверное числовое значение \"пятьдесят\" в поле \"Статическая нагрузка на "
               "колесо, кН\"")};
    // Without a number nothing is read, so there is nothing to complain of.
    QTest::newRow("no load group, no number yet")
        << TLoadInputs{kOdn, -1, "", ""} << 0.0 << QStringList{};
}

// Every box raised on opening must carry the error icon, and the dialog must stay up with an empty
// modulus.
void TDlgCalcSNpTest::OpeningErrorLeavesTheModulusEmpty() {
    QFETCH(TLoadInputs, inputs);
    QFETCH(double, value);
    QFETCH(QStringList, boxes);

    const TDialogFixture dialog(inputs, value);
    QStringList texts;
    for (const auto& box : dialog.Prompts.Boxes) {
        texts << box.Text;
        QCOMPARE(box.Icon, TMsgIcon::Error);
    }
    QCOMPARE(texts, boxes);
    QCOMPARE(Modulus(*dialog)->text(), QString());
    QVERIFY(dialog->isVisible());
}

void TDlgCalcSNpTest::OkFindsTheNumber_data() {
    QTest::addColumn<TLoadInputs>("inputs");
    QTest::addColumn<int>("modulusCase");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("exponent");  // lg ΣNp = E / 98.65 + C

    // Kn is empty here; the required-modulus case does not need it.
    const TLoadInputs a1{kOdn, 1, "", ""};
    QTest::newRow("A1(АК10), required modulus") << a1 << 0 << "250" << double(250 / 98.65L + 3.55L);
    QTest::newRow("decimal comma") << a1 << 0 << "250,5" << double(250.5L / 98.65L + 3.55L);
    QTest::newRow("decimal point") << a1 << 0 << "250.5" << double(250.5L / 98.65L + 3.55L);
    QTest::newRow("negative modulus") << a1 << 0 << "-100" << double(-100 / 98.65L + 3.55L);
    QTest::newRow("required modulus does not read the reliability")
        << TLoadInputs{kOdn, 1, "", "0,98"} << 0 << "250" << double(250 / 98.65L + 3.55L);
    QTest::newRow("surface modulus at 0,95 is the required one")
        << TLoadInputs{kOdn, 1, "", "0,95"} << 1 << "250" << double(250 / 98.65L + 3.55L);
    // 250 / 1.1 = 227.27, then / 98.65 + 3.55 ≈ 5.854.
    QTest::newRow("surface modulus at 0,98 divided by the coefficient")
        << TLoadInputs{kOdn, 1, "", "0,98"} << 1 << "250"
        << double(250 / kFactorAt098 / 98.65L + 3.55L);
    QTest::newRow("A11.5 at a wheel load of 40")
        << TLoadInputs{kOdn, 0, "40", ""} << 0 << "250" << double(250 / 98.65L + 3.2L);
    QTest::newRow("A11.5 without a wheel load")
        << TLoadInputs{kOdn, 0, "", ""} << 0 << "250" << double(250 / 98.65L + 3.2L);
    QTest::newRow("Другая at 60 kN")
        << TLoadInputs{kOdn, 4, "60", ""} << 0 << "250" << double(250 / 98.65L + 3.15L);
    QTest::newRow("Другая at 40 kN")
        << TLoadInputs{kOdn, 4, "40", ""} << 0 << "250" << double(250 / 98.65L + 3.55L);
    QTest::newRow("ГОСТ, Другая at 55 kN")
        << TLoadInputs{kGost, 3, "55", ""} << 0 << "250" << double(250 / 98.65L + 3.25L);
}

void TDlgCalcSNpTest::OkFindsTheNumber() {
    QFETCH(TLoadInputs, inputs);
    QFETCH(int, modulusCase);
    QFETCH(QString, typed);
    QFETCH(double, exponent);

    // Opened with 0, so no modulus is prefilled and no box is raised before the typed value.
    const TDialogFixture dialog(inputs, 0);
    Case(*dialog)->setCurrentIndex(modulusCase);
    Modulus(*dialog)->setText(typed);
    dialog.PressOk();

    QVERIFY(dialog.Prompts.Boxes.empty());
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    // The exponent travels as a double through the data table and is widened back here.
    const long double expected = std::pow(10.0L, static_cast<long double>(exponent));
    const long double found = dialog->Value();
    // A relative bound, since the numbers run to about 10^6 and above.
    QVERIFY2(std::fabs(found / expected - 1) < 1e-12L,
             qPrintable(QStringLiteral("found %1, expected %2")
                            .arg(double(found), 0, 'g', 17)
                            .arg(double(expected), 0, 'g', 17)));
}

void TDlgCalcSNpTest::OkRefusesAndStaysOpen_data() {
    QTest::addColumn<TLoadInputs>("inputs");
    QTest::addColumn<int>("modulusCase");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");

    const TLoadInputs a1{kOdn, 1, "", "0,95"};
    QTest::newRow("empty modulus")
        << a1 << 0 << ""
        << "Неверное числовое значение \"\" в поле \"Значение модуля, МПа\"";
    QTest::newRow("letters")
        << a1 << 0 << "двести"
        << "Неверное числовое значение \"двести\" в поле \"Значение модуля, МПа\"";
    QTest::newRow("two separators")
        << a1 << 0 << "2,5.0"
        << "Неверное числовое значение \"2,5.0\" в поле \"Значение модуля, МПа\"";
    // 1e6 / 98.65 + 3.55 ≈ 10140: ten to that power is far past what a long double holds, so the
    // dialog refuses instead of showing an infinite number.
    QTest::newRow("modulus too large for the number")
        << a1 << 0 << "1e6"
        << "Слишком большое значение модуля: число приложений нагрузки не может быть вычислено.";
    // The exponent is about −10133, which underflows toward zero; refused as too small.
    QTest::newRow("modulus too small for the number")
        << a1 << 0 << "-1e6"
        << "Слишком малое значение модуля: число приложений нагрузки не может быть вычислено.";
    QTest::newRow("no load group") << TLoadInputs{kOdn, -1, "", "0,95"} << 0 << "250"
                                   << "Не задана группа расчетной нагрузки.";
    // The load is read before the modulus.
    QTest::newRow("no load group, no modulus") << TLoadInputs{kOdn, -1, "", "0,95"} << 0 << ""
                                               << "Не задана группа расчетной нагрузки.";
    QTest::newRow("Другая without a wheel load") << TLoadInputs{kOdn, 4, "", "0,95"} << 0 << "250"
                                                 << "Не задана расчетная нагрузка.";
    // Case 1 is the surface modulus, the only case that needs a reliability.
    QTest::newRow("surface modulus without a reliability")
        << TLoadInputs{kOdn, 1, "", ""} << 1 << "250"
        << "Не задана надежность.";
    // The modulus is checked before the reliability, so the bad text is reported, not the empty
    // Kn.
    QTest::newRow("surface modulus, a bad modulus before the reliability")
        << TLoadInputs{kOdn, 1, "", ""} << 1 << "x"
        << "Неверное числовое значение \"x\" в поле \"Значение модуля, МПа\"";
}

// A refusal leaves everything as typed and one error box, with the dialog open and unanswered.
void TDlgCalcSNpTest::OkRefusesAndStaysOpen() {
    QFETCH(TLoadInputs, inputs);
    QFETCH(int, modulusCase);
    QFETCH(QString, typed);
    QFETCH(QString, message);

    const TDialogFixture dialog(inputs, 0);
    Case(*dialog)->setCurrentIndex(modulusCase);
    Modulus(*dialog)->setText(typed);
    dialog.PressOk();

    QCOMPARE(dialog.Prompts.Boxes.size(), std::size_t(1));
    QCOMPARE(dialog.Prompts.LastBox(), message);
    QCOMPARE(dialog.Prompts.Boxes.front().Icon, TMsgIcon::Error);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(Modulus(*dialog)->text(), typed);
    QCOMPARE(Case(*dialog)->currentIndex(), modulusCase);
    // The number found stays at 0, the value the dialog opened with.
    QCOMPARE(double(dialog->Value()), 0.0);
}

// Each When handler runs inside TScriptedPrompts::Exec with the dialog shown, modal and active; a
// void handler's answer is the result its click leaves.
void TDlgCalcSNpTest::PickReplacesTheValueOnlyOnOk() {
    TScriptedPrompts prompts;
    const TDesign design = MakeDesign({kOdn, 1, "", "0,98"});
    long double value = 1e6L;

    // Cancel after typing leaves the number.
    QString shown;
    prompts.When<TApplicationsDialog>([&shown](TApplicationsDialog& dialog) {
        shown = Modulus(dialog)->text();
        Modulus(dialog)->setText("300");
        QTest::mouseClick(Child<QPushButton>(dialog, "CancelBtn"), Qt::LeftButton);
    });
    // A rejected dialog returns false and must leave the caller's value untouched.
    QVERIFY(!durovia::PickApplicationsByModulus(prompts, nullptr, design, value));
    // Opening over 1e6 with A1(АК10) shows 242, as in the opening rows.
    QCOMPARE(shown, QStringLiteral("242"));
    QCOMPARE(double(value), 1e6);

    // Escape too.
    prompts.When<TApplicationsDialog>([](TApplicationsDialog& dialog) {
        Modulus(dialog)->setText("300");
        // QDialog rejects on Escape, reached here through the line edit that has the focus.
        QTest::keyClick(Modulus(dialog), Qt::Key_Escape);
    });
    QVERIFY(!durovia::PickApplicationsByModulus(prompts, nullptr, design, value));
    QCOMPARE(double(value), 1e6);

    // A refused OK, then Enter with a surface modulus.
    prompts.When<TApplicationsDialog>([](TApplicationsDialog& dialog) {
        Modulus(dialog)->setText("1e6");
        // Return triggers OkBtn, the default button LabelsNameTheirInputsWhole checks; 1e6 is
        // refused, so the dialog must still be visible.
        QTest::keyClick(Modulus(dialog), Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        Case(dialog)->setCurrentIndex(1);
        Modulus(dialog)->setText("250");
        QTest::keyClick(Modulus(dialog), Qt::Key_Return);
    });
    // Only the second OK succeeds, so the value is replaced once.
    QVERIFY(durovia::PickApplicationsByModulus(prompts, nullptr, design, value));
    // The one handler was taken by the dialog.
    QCOMPARE(prompts.Waiting(), 0);
    // The single box is the refusal of the first Return; the accepted OK raises none.
    QCOMPARE(prompts.Boxes.size(), std::size_t(1));
    // The refusal must not quote an infinite number.
    QVERIFY(!prompts.LastBox().contains(QStringLiteral("inf"), Qt::CaseInsensitive));
    // 250 / 1.1 = 227.27; / 98.65 = 2.304; + 3.55 = 5.854; 10^5.854 ≈ 714 000.
    const long double expected = std::pow(10.0L, 250 / kFactorAt098 / 98.65L + 3.55L);
    QVERIFY(std::fabs(value / expected - 1) < 1e-12L);
    // About 7.1·10^5.
    QCOMPARE(std::llround(value / 1000), 714LL);
}

void TDlgCalcSNpTest::LabelsNameTheirInputsWhole() {
    const TDialogFixture dialog({kOdn, 1, "", ""}, 1e6);
    // Waits until the dialog is on screen, so its layout has set the geometry the size checks
    // below read.
    QVERIFY(QTest::qWaitForWindowExposed(dialog.Dialog.get()));

    QCOMPARE(dialog->windowTitle(), QStringLiteral("Подбор количества приложений нагрузки"));
    // A fixed size: minimum and maximum agree.
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    QStringList items;
    for (int i = 0; i < Case(*dialog)->count(); ++i) {
        items << Case(*dialog)->itemText(i);
    }
    QCOMPARE(items, QStringList({"Минимальный требуемый модуль", "Общий модуль на поверхности"}));

    // The input names to check, each with the text its label, or the button itself, must show.
    const struct {
        const char* Input;
        QString Text;  // of its label, or of the button itself
    } controls[] = {
        {"cbCase", QStringLiteral("Подбор по величине")},
        {"edModul", QStringLiteral("Значение модуля, МПа")},
        {"OkBtn", QStringLiteral("OK")},
        {"CancelBtn", QStringLiteral("Отмена")},
    };
    for (const auto& c : controls) {
        auto* control = Child<QWidget>(*dialog, c.Input);
        QWidget* shown = control;
        if (auto* button = qobject_cast<QPushButton*>(control)) {
            // The ampersand marks a mnemonic and is not shown, so it is dropped before comparing.
            QCOMPARE(button->text().remove(u'&'), c.Text);
            // Only OkBtn is the default button, the one Return presses.
            QCOMPARE(button->isDefault(), QByteArray(c.Input) == "OkBtn");
        } else {
            QLabel* label = nullptr;
            // Exactly one label must have the control as buddy; a second one fails.
            for (QLabel* candidate : dialog->findChildren<QLabel*>()) {
                if (candidate->buddy() == control) {
                    QVERIFY2(label == nullptr, "two labels name the same input");
                    label = candidate;
                }
            }
            QVERIFY2(label != nullptr, c.Input);
            QCOMPARE(label->text().remove(u'&'), c.Text);
            shown = label;
        }
        // Nothing cut off: the whole text fits inside the dialog.
        for (QWidget* widget : {shown, control}) {
            QVERIFY2(widget->isVisible(), c.Input);
            // A line edit is exempt from the width check, since its text scrolls inside it.
            QVERIFY2(widget->width() >= widget->sizeHint().width() ||
                         qobject_cast<QLineEdit*>(widget) != nullptr,
                     c.Input);
            QVERIFY2(widget->height() >= widget->sizeHint().height(), c.Input);
            // The widget's rectangle mapped into dialog coordinates must lie wholly within the
            // dialog.
            const QRect inDialog(widget->mapTo(dialog.Dialog.get(), QPoint(0, 0)), widget->size());
            QVERIFY2(dialog->rect().contains(inDialog), c.Input);
        }
    }
}

// Creates the application and runs the slots above; the moc include that follows is needed because
// the Q_OBJECT class lives in this file.
QTEST_MAIN(TDlgCalcSNpTest)
#include "ApplicationsDialogTest.moc"
