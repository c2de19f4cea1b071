/*
 * Tests of the load collection (load group, stamp diameters, pressure, reduced intensity and the
 * total number of applications) and of the conversions between a modulus and a number of
 * applications. They also cover the own-load predicates, the Calcs helpers and the equivalent
 * moduli folded up a layered construction. The fixture's calc_ reads design_ at every call, so
 * each test edits the design and calls again. Methods given true for report append lines to
 * Messages(), and ErrorText turns a raised error into its message or "<no error>". The layered
 * moduli need BuildLayerParameters with the thicknesses before any of them is asked for.
 */
#include "Calculator.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>

#include "CadGlb.h"
#include "Calcs.h"
#include "DbTables.h"
#include "Messages.h"
#include "TestUtil.h"

namespace durovia {
namespace {

using test_util::AddCodeLayer;
using test_util::CalculatorFixture;
using test_util::ErrorText;
using test_util::GiveApplications;
using test_util::SeparatorGuard;
using test_util::SetSampleTraffic;

std::string Fixed(long double value, int decimals) {
    // The decimal separator follows SeparatorGuard; tests without a guard expect a point.
    return kadrix::FloatToStrFixed(value, decimals);
}

// A category IV road with 100 very heavy trucks a day on two lanes under the
// load A2 of ОДН 218.046-01: Np = 0.55 · 1.25 · 100 = 68.75.
class CalculatorTest : public CalculatorFixture {
  protected:
    CalculatorTest() { SetSampleTraffic(design_); }

    // Selector 0 with group 4 and selector 1 with group 3 are the "Другая" group of each standard,
    // as OwnLoadTest shows.
    void UseOtherLoad(int selector, const char* qrst, const char* p) {
        design_.SetItemIndex(param::LoadingGroupSelector, selector);
        design_.SetItemIndex(param::LoadingGroup, selector == 0 ? 4 : 3);
        design_.SetText(param::Qrst, qrst);
        design_.SetText(param::P, p);
    }
};

// 173.728 = 68.75 · 1.05^19 ≈ 68.75 · 2.527: the intensity carried to the end of the 20-year life.
// The total 302267.253 = 182826.875 / 20 · 33.066, the sum factor of TrafficSummationFactor(1.05,
// 20) in place of the 20 years of GrowthFactorOfOneSumsTheYears.
TEST_F(CalculatorTest, LoadCollectionReport) {
    SeparatorGuard comma(',');
    EXPECT_EQ(CalcLoadings(design_).Lines(),
              (std::vector<std::string>{
                  "Группа расчетной нагрузки - A2",
                  "Диаметр штампа расчетного колеса - 39,000 см",
                  "Приведенная интенсивность на год службы T=1 - 68,750 авт/сут",
                  "Приведенная интенсивность на срок службы дорожной одежды T= 20 - "
                  "173,728 авт/сут",
                  "Расчетное количество дней в году - 145",
                  "Суммарное расчетное число приложений расчетной нагрузки - "
                  "302267,253",
              }));
}

TEST_F(CalculatorTest, YearOfTheIntensityDiscountsTheTotal) {
    design_.SetText(param::T, "3");
    // With the intensity given for year 3 it grows over 17 years: 68.75 · 1.05^17 ≈ 157.576. The
    // total is 302267.253 / 1.05² ≈ 274165.309.
    EXPECT_EQ(Fixed(calc_.EndOfLifeIntensity(), 3), "157.576");
    EXPECT_EQ(Fixed(calc_.TotalApplications(false), 3), "274165.309");
}

TEST_F(CalculatorTest, WithoutReportNothingIsWritten) {
    AddMessage("до расчета");
    calc_.DesignStampDiameter(false);
    calc_.DesignPressure(false);
    // Each of these methods is called with report false, and EndOfLifeIntensity takes no report
    // flag; the message list must stay as it was.
    calc_.ReducedIntensity(false);
    calc_.TotalApplications(false);
    calc_.EndOfLifeIntensity();
    EXPECT_EQ(Messages(), std::vector<std::string>{"до расчета"});
}

TEST_F(CalculatorTest, GivenTotalSkipsTheTraffic) {
    GiveApplications(design_, "2500000");
    // Lanes unset and an empty growth factor would raise errors if read; the given total must
    // bypass them.
    design_.SetItemIndex(param::NumStrips, -1);  // the traffic is not read at all
    design_.SetText(param::Q, "");
    // With the total given the reduced intensity is 0, and nothing is written even with the report
    // on.
    EXPECT_EQ(calc_.ReducedIntensity(true), 0);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(calc_.TotalApplications(false), 2500000);

    EXPECT_EQ(CalcLoadings(design_).Lines(),
              (std::vector<std::string>{
                  "Группа расчетной нагрузки - A2",
                  "Диаметр штампа расчетного колеса - 39.000 см",
                  "Расчетное количество дней в году - 145",
                  "Суммарное расчетное число приложений расчетной нагрузки - "
                  "2500000.000",
              }));

    // The design days are reported even then, so the district must be given.
    design_.SetItemIndex(param::NDistrict, -1);
    EXPECT_EQ(ErrorText([&] { calc_.TotalApplications(true); }),
              "Не задан номер района по кол-ву расчетных дней");
}

TEST_F(CalculatorTest, GivenReducedIntensityIgnoresTrafficAndLanes) {
    design_.SetFlag(TFlag::EnterNp, true);
    design_.SetText(param::Np, "1000");
    // Unreadable traffic text and unset lanes pass because the given Np replaces the whole traffic
    // calculation.
    design_.SetText(param::Num4, "оч. много");
    design_.SetItemIndex(param::NumStrips, -1);
    design_.SetItemIndex(param::NStrip, 3);
    EXPECT_EQ(calc_.ReducedIntensity(false), 1000);
}

TEST_F(CalculatorTest, ReducedIntensityOfTheDesignLane) {
    EXPECT_EQ(Fixed(calc_.ReducedIntensity(false), 6), "68.750000");
    design_.SetItemIndex(param::NStrip, 3);  // the shoulder
    // On the shoulder the lane factor is 0.01: 0.01 · 1.25 · 100 = 1.25.
    EXPECT_EQ(Fixed(calc_.ReducedIntensity(false), 6), "1.250000");
    design_.SetItemIndex(param::NStrip, 1);  // a second lane from the shoulder on a two-lane road
    // The lane chosen has no lane factor for two lanes, which raises an error instead of giving a
    // zero intensity.
    EXPECT_EQ(ErrorText([&] { calc_.ReducedIntensity(false); }),
              "Невозможно вычислить коэффициент полосности");
}

TEST_F(CalculatorTest, PavementTypeNotAllowedForTheCategory) {
    design_.SetItemIndex(param::Category, 0);
    design_.SetItemIndex(param::RoadbedType, 1);
    EXPECT_EQ(ErrorText([&] { calc_.TotalApplications(false); }),
              "Для заданной категории дороги неправильно задан тип дорожной одежды!");
}

TEST_F(CalculatorTest, GrowthFactorOfOneSumsTheYears) {
    // A factor within about 1e-6 of 1 is summed as plain years. TrafficSummationFactor gives
    // exactly 20 at 0.9999991 but not at 1.000002.
    for (const char* q : {"1", "1.0000005"}) {
        design_.SetText(param::Q, q);
        // 1.31 · 0.7 · 68.75 · 145 · 20
        EXPECT_EQ(Fixed(calc_.TotalApplications(false), 3), "182826.875") << q;
    }
}

TEST_F(CalculatorTest, YearOutsideTheServiceLifeIsRefused) {
    // The year of the intensity must lie in 1..20 for both the total and the end-of-life
    // intensity; 0, 21 and a negative year all raise the same message.
    for (const char* t : {"0", "21", "-3"}) {
        design_.SetText(param::T, t);
        const char* message =
            "Год, на который задана интенсивность должен быть в пределах от 1 до 20";
        EXPECT_EQ(ErrorText([&] { calc_.TotalApplications(false); }), message) << t;
        EXPECT_EQ(ErrorText([&] { calc_.EndOfLifeIntensity(); }), message) << t;
    }
}

TEST_F(CalculatorTest, GrowthFactorNotAboveZeroIsRefused) {
    // Both separators are read, and the refusal comes for the first year as well as for a later
    // one.
    for (const char* q : {"0", "-1,05"}) {
        for (const char* t : {"1", "5"}) {
            design_.SetText(param::Q, q);
            design_.SetText(param::T, t);
            const char* message = "Показатель изменения интенсивности должен быть больше нуля";
            EXPECT_EQ(ErrorText([&] { calc_.TotalApplications(false); }), message) << q;
            EXPECT_EQ(ErrorText([&] { calc_.EndOfLifeIntensity(); }), message) << q;
        }
    }
}

// A growth factor whose powers over the service life leave a double's range
// gives no figure: refused, never printed as "INF"; a huge one within it reads.
TEST_F(CalculatorTest, GrowthFactorBeyondTheFiguresIsRefused) {
    const char* message =
        "Невозможно вычислить число приложений расчетной нагрузки: исходные данные слишком велики "
        "или слишком малы";
    // The powers reach the 19th or 20th: 1e17^19 = 1e323 is past the largest double, about
    // 1.8e308, while 1e15^20 = 1e300 stays within it.
    for (const char* q : {"1e300", "1e17"}) {
        design_.SetText(param::Q, q);
        EXPECT_EQ(ErrorText([&] { calc_.TotalApplications(false); }), message) << q;
        EXPECT_EQ(ErrorText([&] { calc_.EndOfLifeIntensity(); }), message) << q;
    }
    design_.SetText(param::Q, "1e15");
    EXPECT_TRUE(std::isfinite(calc_.TotalApplications(false)));
    EXPECT_TRUE(std::isfinite(calc_.EndOfLifeIntensity()));
}

TEST_F(CalculatorTest, TableGroups) {
    // The defaults of A2 under the first standard: design stamp 39, dynamic stamp 34, pressure 0.6
    // MPa, wheel load 55 kN.
    EXPECT_EQ(calc_.DesignStampDiameter(false), 39);
    EXPECT_EQ(calc_.DynamicStampDiameter(), 34);
    EXPECT_EQ(Fixed(calc_.DesignPressure(false), 3), "0.600");
    EXPECT_EQ(calc_.DesignWheelLoad(), 55);

    design_.SetItemIndex(param::LoadingGroupSelector, 1);
    design_.SetItemIndex(param::LoadingGroup, 2);  // АК6
    EXPECT_EQ(calc_.DesignWheelLoad(), 30);
    // Only this call reports, so the message list holds just the pressure line.
    EXPECT_EQ(Fixed(calc_.DesignPressure(true), 3), "0.326");
    EXPECT_EQ(calc_.DesignStampDiameter(false), 39);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Давление от колеса на покрытие - 0.326 МПа"});
}

TEST_F(CalculatorTest, OtherLoadUnderOdn) {
    UseOtherLoad(0, "50", "0,6");
    // The design stamp is round(1.14 · 32.57) = round(37.13) = 37; the dynamic one, 33, is 32.57
    // rounded.
    EXPECT_EQ(Fixed(StampDiameterFromLoad(50, 0.6L), 2), "32.57");
    EXPECT_EQ(calc_.DesignStampDiameter(true), 37);  // round(1.14 · 32.57 = 37.13)
    EXPECT_EQ(calc_.DynamicStampDiameter(), 33);
    EXPECT_EQ(calc_.DesignPressure(false), 0.6L);
    EXPECT_EQ(calc_.DesignWheelLoad(), 50);
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"Группа расчетной нагрузки - Другая",
                                        "Диаметр штампа расчетного колеса - 37.000 см"}));
}

TEST_F(CalculatorTest, OtherLoadUnderGost) {
    UseOtherLoad(1, "50", "");  // the pressure is not read
    EXPECT_EQ(calc_.DesignStampDiameter(false), 39);
    EXPECT_EQ(calc_.DynamicStampDiameter(), 34);
    // The stamps stay those of the table, and the pressure comes from the load over the dynamic
    // stamp: 40 · 50 / (π · 34²) = 2000 / (π · 1156) ≈ 0.5507.
    EXPECT_EQ(Fixed(calc_.DesignPressure(false), 4), "0.5507");  // 2000 / (π · 1156)
    EXPECT_EQ(calc_.DesignWheelLoad(), 50);
}

// The stamp of the user's load is a square root of load over pressure.
TEST_F(CalculatorTest, OtherLoadStampNeedsAPositiveLoadAndPressure) {
    struct Case {
        const char* qrst;
        const char* p;
        const char* message;
    };
    for (const Case& c :
         {Case{"0", "0,6", "Статическая нагрузка на колесо должна быть больше нуля"},
          Case{"-50", "0,6", "Статическая нагрузка на колесо должна быть больше нуля"},
          Case{"50", "0", "Давление в шине должно быть больше нуля"},
          Case{"50", "-0,6", "Давление в шине должно быть больше нуля"}}) {
        UseOtherLoad(0, c.qrst, c.p);
        // Both stamp methods refuse the same bad inputs with the same message, naming the load
        // before the pressure.
        EXPECT_EQ(ErrorText([&] { calc_.DesignStampDiameter(false); }), c.message)
            << c.qrst << " " << c.p;
        EXPECT_EQ(ErrorText([&] { calc_.DynamicStampDiameter(); }), c.message)
            << c.qrst << " " << c.p;
    }
    // Where no root is taken the inputs pass as they are.
    UseOtherLoad(0, "0", "0");
    // Wheel load and pressure are handed back unchecked; only a square root over them is refused.
    EXPECT_EQ(calc_.DesignWheelLoad(), 0);
    EXPECT_EQ(calc_.DesignPressure(false), 0);
    UseOtherLoad(1, "0", "");
    EXPECT_EQ(calc_.DesignStampDiameter(false), 39);
    EXPECT_EQ(calc_.DesignPressure(false), 0);
}

// Each step names the input the load collection misses first, then gives it.
TEST(LoadCollectionTest, FirstMissingInputInReadingOrderIsReported) {
    struct Step {
        const char* message;
        std::function<void(TDesign&)> give;
    };
    const Step steps[] = {
        {"Не задана группа расчетной нагрузки",
         [](TDesign& d) {
             d.SetItemIndex(param::LoadingGroupSelector, 0);
             d.SetItemIndex(param::LoadingGroup, 4);
         }},
        {"Не задана расчетная нагрузка", [](TDesign& d) { d.SetText(param::Qrst, "50"); }},
        {"Не задано давление в шине", [](TDesign& d) { d.SetText(param::P, "0.6"); }},
        {"'x' is not a valid integer value", [](TDesign& d) { d.SetText(5, "20"); }},
        {"Не задана расчетная полоса", [](TDesign& d) { d.SetItemIndex(param::NStrip, 0); }},
        {"Не задано количество полос", [](TDesign& d) { d.SetItemIndex(param::NumStrips, 0); }},
        {"Не задан год на который дана интенсивность",
         [](TDesign& d) { d.SetText(param::T, "1"); }},
        {"Не задан показатель изменения интенсивности",
         [](TDesign& d) { d.SetText(param::Q, "1.04"); }},
        {"Не задана категоря", [](TDesign& d) { d.SetItemIndex(param::Category, 2); }},
        {"Не задан тип дорожной одежды", [](TDesign& d) { d.SetItemIndex(param::RoadbedType, 0); }},
        {"Не задан номер района по кол-ву расчетных дней",
         [](TDesign& d) { d.SetItemIndex(param::NDistrict, 0); }},
        {"Не задан срок службы", [](TDesign& d) { d.SetText(param::Tsl, "20"); }},
    };
    TDesign design;
    design.SetText(5, "x");  // Num3: read before the load group of the traffic
    for (const Step& step : steps) {
        // The message names what is missing first. The step then supplies it, so the next call
        // reaches the next missing input in reading order.
        EXPECT_EQ(ErrorText([&] { CalcLoadings(design); }), step.message);
        step.give(design);
    }
    std::size_t lines = 0;
    // After the last step nothing is missing: no error, and the six lines of the full load report.
    EXPECT_EQ(ErrorText([&] { lines = CalcLoadings(design).Lines().size(); }), "<no error>");
    EXPECT_EQ(lines, 6U);
}

// Whether the load is the user's own, by the standard and the group chosen;
// the window enables the load's inputs by the same answers.
TEST(OwnLoadTest, LastGroupOfEitherStandardIsTheUsersLoad) {
    struct Case {
        int selector;  // -1: unset, which lists the groups of the second standard
        int group;     // -1: none chosen
        bool load;
        bool pressure;
    };
    for (const Case& c : {
             Case{0, -1, false, false},
             Case{0, 0, false, false},
             Case{0, 3, false, false},  // A3
             Case{0, 4, true, true},    // "Другая" of ОДН 218.046-01: its pressure too
             Case{1, 2, false, false},
             Case{1, 3, true, false},  // "Другая" of ГОСТ Р 52748-2007: the load alone
             Case{-1, 3, true, false},
             Case{-1, -1, false, false},
         }) {
        TDesign design;
        design.SetItemIndex(param::LoadingGroupSelector, c.selector);
        design.SetItemIndex(param::LoadingGroup, c.group);
        EXPECT_EQ(UsesOwnLoad(design), c.load) << c.selector << " / " << c.group;
        EXPECT_EQ(UsesOwnPressure(design), c.pressure) << c.selector << " / " << c.group;
        // IsOwnLoadGroup takes a group index, so the unset group -1 is checked only through the
        // design predicates.
        if (c.group >= 0) {
            EXPECT_EQ(IsOwnLoadGroup(c.group, c.selector), c.load)
                << c.selector << " / " << c.group;
        }
    }
}

// The number of applications a modulus stands for over a design: the load
// group is read first (and Qrst only for "Другая"), then the modulus as
// typed, then the reliability when the modulus is the total one.
TEST(DesignApplicationsTest, LoadGroupThenModulusThenReliability) {
    struct Case {
        const char* name;
        std::function<void(TDesign&)> change;
        const char* modulus;
        TModulusKind kind;
        const char* expected;  // the number to 3 decimals, or the error
    };
    const auto minimum = TModulusKind::MinimumRequired;
    const auto surface = TModulusKind::SurfaceTotal;
    const auto none = [](TDesign&) {};
    const Case cases[] = {
        {"A1(АК10), Qrst not read", none, "250", minimum, "1213980.917"},
        {"either separator", none, "250,0", minimum, "1213980.917"},
        {"surface at 0.95", [](TDesign& d) { d.SetKn("0,95"); }, "250", surface, "1213980.917"},
        {"surface at 0.98", [](TDesign& d) { d.SetKn("0,98"); }, "250", surface, "714214.995"},
        {"Другая of the second standard at 60 kN",
         [](TDesign& d) {
             d.SetItemIndex(param::LoadingGroupSelector, 1);
             d.SetItemIndex(param::LoadingGroup, 3);
             d.SetText(param::Qrst, "60");
         },
         "150", minimum, "46830.319"},
        {"Другая without its load", [](TDesign& d) { d.SetItemIndex(param::LoadingGroup, 4); },
         "150", minimum, "Не задана расчетная нагрузка"},
        {"no group comes before the modulus",
         [](TDesign& d) { d.SetItemIndex(param::LoadingGroup, -1); }, "x", minimum,
         "Не задана группа расчетной нагрузки"},
        {"unreadable modulus", none, "x", surface, "'x' is not a valid floating point value"},
        {"surface without reliability", none, "250", surface, "Не задана надежность"},
    };
    for (const Case& c : cases) {
        TDesign design;
        design.SetItemIndex(param::LoadingGroupSelector, 0);
        design.SetItemIndex(param::LoadingGroup, 1);
        c.change(design);
        std::string found;
        const std::string error = ErrorText(
            [&] { found = Fixed(DesignApplicationsFromModulus(design, c.modulus, c.kind), 3); });
        // Success and failure share one column: the formatted number, or the error text if one was
        // raised.
        EXPECT_EQ(error == "<no error>" ? found : error, c.expected) << c.name;
    }
}

TEST(DesignApplicationsTest, ModulusOfTheApplications) {
    TDesign design;
    design.SetItemIndex(param::LoadingGroupSelector, 0);
    EXPECT_EQ(ErrorText([&] { DesignModulusFromApplications(design, 1e6L); }),
              "Не задана группа расчетной нагрузки");
    design.SetItemIndex(param::LoadingGroup, 1);
    // 98.65 · (6 − 3.55) = 241.6925, shown as 242.
    EXPECT_EQ(Fixed(DesignModulusFromApplications(design, 1e6L), 0), "242");
    // "Другая" at 60 kN: C = 3.15.
    design.SetItemIndex(param::LoadingGroup, 4);
    EXPECT_EQ(ErrorText([&] { DesignModulusFromApplications(design, 1e6L); }),
              "Не задана расчетная нагрузка");
    design.SetText(param::Qrst, "60");
    // 98.65 · (6 − 3.15) = 98.65 · 2.85 = 281.1525, printed as 281.15.
    EXPECT_EQ(Fixed(DesignModulusFromApplications(design, 1e6L), 2), "281.15");
}

TEST(CalcsTest, SummationFactor) {
    // (1.05^20 − 1) / 0.05 = (2.6533 − 1) / 0.05 ≈ 33.066; a factor of exactly 1 sums the years to
    // 20.
    EXPECT_EQ(kadrix::FloatToStrFixed(TrafficSummationFactor(1.05L, 20), 3), "33.066");
    EXPECT_EQ(TrafficSummationFactor(1, 20), 20);
    EXPECT_EQ(TrafficSummationFactor(0.9999991L, 20), 20);
    EXPECT_NE(TrafficSummationFactor(1.000002L, 20), 20);
}

TEST(CalcsTest, IntPower) {
    EXPECT_EQ(IntPower(2, 10), 1024);
    // A negative exponent gives the reciprocal, 2⁻² = 0.25, and 0⁰ is taken as 1.
    EXPECT_EQ(IntPower(2, -2), 0.25);
    EXPECT_EQ(IntPower(0, 0), 1);
    EXPECT_EQ(IntPower(1.5L, 3), 3.375L);
    // 2 to the INT_MIN is too small for long double and comes out as 0.
    EXPECT_EQ(IntPower(2, INT_MIN), 0);
}

TEST(CalcsTest, PressureFromLoad) {
    // 40 · 50 / (π · 34²) = 2000 / (π · 1156) ≈ 0.5507, the pressure OtherLoadUnderGost expects.
    EXPECT_EQ(kadrix::FloatToStrFixed(PressureFromLoad(50, 34), 4), "0.5507");
}

// ---------------------------------------------------------------------------
// Equivalent moduli

TEST(EquivalentModulusTest, TwoLayerSystem) {
    EXPECT_EQ(Fixed(EquivalentModulus(450, 60, 20, 50), 6), "105.002037");
    // A vanishing layer leaves 1.05 times the half-space, not the half-space.
    EXPECT_NEAR(static_cast<double>(EquivalentModulus(450, 60, 1e-12L, 50)), 63, 1e-6);
    const std::pair<std::function<void()>, std::string> errors[] = {
        {[] { EquivalentModulus(450, 60, 0, 50); },
         "Невозможно вычислить эквивалентный модуль: толщина слоя должна быть больше нуля"},
        {[] { EquivalentModulus(0, 60, 20, 50); },
         "Невозможно вычислить эквивалентный модуль: модуль упругости слоя должен быть больше "
         "нуля"},
        {[] { EquivalentModulus(450, -1, 20, 50); },
         "Невозможно вычислить эквивалентный модуль: модуль упругости слоя должен быть больше "
         "нуля"},
        {[] { EquivalentModulus(450, 60, 20, 0); },
         "Невозможно вычислить эквивалентный модуль: диаметр штампа должен быть больше нуля"},
    };
    for (const auto& [call, message] : errors) {
        // Each non-positive input is refused by its own message before any computation.
        EXPECT_EQ(ErrorText(call), message);
    }
}

// Slab 1905 on crushed stone 3400, sand 3610 and sand soil 2000, each layer
// 20, 20 and 30 cm; the design wheel of the fixture has D = 39 cm.
class LayeredModulusTest : public CalculatorTest {
  protected:
    LayeredModulusTest() { design_.SetItemIndex(param::Zone, 0); }
    // Rows are rebuilt from codes, then the parameters are built from the thicknesses; the modulus
    // methods read those parameters.
    void Build(const std::vector<std::int32_t>& codes, const std::vector<double>& h) {
        design_.ClearLayerRows();
        for (std::int32_t code : codes) {
            AddCodeLayer(design_, code);
        }
        calc_.BuildLayerParameters(h);
    }
};

TEST_F(LayeredModulusTest, FoldsFromTheSubgradeUpWithTheirReports) {
    Build({1905, 3400, 3610, 2000}, {20, 20, 30, 0});
    EXPECT_EQ(Fixed(calc_.SurfaceModulus(true), 2), "878.24");
    EXPECT_EQ(Fixed(calc_.BaseModulus(true), 2), "168.71");
    EXPECT_EQ(Fixed(calc_.LowerShearModulus(1, true), 2), "168.71");
    EXPECT_EQ(Fixed(calc_.LowerBendingModulus(3, true), 2), "130.00");
    // The surface fold runs from the subgrade to the top, E1-4 = 878.24. The base fold stops under
    // the slab at E2-4 = 168.71 with other intermediate values (113.84 against 111.77). Shear
    // reuses the base values without units, and bending at row 3 is the subgrade alone, 130.
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "E4 = 130.00 Мпа",
                              "E3-4 = 111.77 МПа",
                              "E2-4 = 182.36 МПа",
                              "E1-4 = 878.24 МПа",
                              "Общий расчетный модуль упругости - 878.24 МПа",
                              "E4 = 130.00 Мпа",
                              "E3-4 = 113.84 МПа",
                              "E2-4 = 168.71 МПа",
                              "Общий расчетный модуль упругости - 168.71 МПа",
                              "E4 = 130.00",
                              "E3-4 = 113.84",
                              "E2-4 = 168.71",
                              "E4 = 130.00",
                              "Общий модуль упругости нижних слоев - 130.00 МПа",
                          }));
}

TEST_F(LayeredModulusTest, InterlayersAreSkippedAndConcreteStopsTheBase) {
    // A film between the sand and the soil changes nothing and is not named.
    Build({1905, 3400, 3610, 5001, 2000}, {20, 20, 30, 1, 0});
    // The film 5001 is skipped: the folds name E5 and E3-5 with no E4, and the result stays
    // 168.71.
    EXPECT_EQ(Fixed(calc_.BaseModulus(true), 2), "168.71");
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "E5 = 130.00 Мпа",
                              "E3-5 = 113.84 МПа",
                              "E2-5 = 168.71 МПа",
                              "Общий расчетный модуль упругости - 168.71 МПа",
                          }));
    // A second concrete layer lower down ends the base fold there.
    Build({1905, 3400, 1906, 2000}, {20, 20, 20, 0});
    // The base fold stops at concrete 1906 on row 2, so only the subgrade remains: 130.
    EXPECT_EQ(calc_.BaseModulus(false), 130);
    // One row: every member gives its own modulus.
    Build({3400}, {20});
    ClearMessages();
    // With one row the surface modulus and the lower modulus are that layer's own 450. Each writes
    // one E1 line, and only the surface modulus adds a total line.
    EXPECT_EQ(calc_.SurfaceModulus(true), 450);
    EXPECT_EQ(calc_.LowerStaticModulus(0, true), 450);
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "E1 = 450.00 Мпа",
                              "Общий расчетный модуль упругости - 450.00 МПа",
                              "E1 = 450.00",
                          }));
}

TEST_F(LayeredModulusTest, LayerWithoutThicknessOrModulusIsNamed) {
    Build({1905, 3400, 3610, 2000}, {20, 0, 30, 0});
    // The layer named is the 1-based row 2, the crushed stone of zero thickness.
    EXPECT_EQ(ErrorText([&] { calc_.BaseModulus(true); }),
              "Невозможно вычислить эквивалентный модуль: толщина слоя 2 должна быть больше "
              "нуля");
    // Black crushed stone has no shear modulus.
    Build({1905, 1100, 2000}, {20, 8, 0});
    // LowerShearModulus(0) folds from the row below the slab, and 1100 there has no shear modulus,
    // so row 2 is named.
    EXPECT_EQ(ErrorText([&] { calc_.LowerShearModulus(0, false); }),
              "Невозможно вычислить эквивалентный модуль: модуль упругости слоя 2 должен быть "
              "больше нуля");
}

}  // namespace
}  // namespace durovia
