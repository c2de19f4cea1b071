// The concrete slab in tensile bending, and the relation between the minimum
// required modulus and the number of design load applications.
#include "SlabCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "CadGlb.h"
#include "Calcs.h"
#include "Calculator.h"
#include "DbTables.h"
#include "Messages.h"
#include "TestUtil.h"

namespace durovia {
namespace {

using test_util::CalculatorFixture;
using test_util::ErrorText;
using test_util::GiveApplications;
using test_util::SeparatorGuard;
using test_util::SetPlainSite;

std::string Fixed(long double value, int decimals) {
    return kadrix::FloatToStrFixed(value, decimals);
}

constexpr int kZoneI1 = 0;
constexpr int kZoneII2 = 4;
constexpr int kZoneIII3 = 11;
constexpr int kZoneIV = 12;
constexpr int kZoneV = 13;

// A category II road with a capital pavement in zone II-2 under the load
// A11.5 of ОДН 218.046-01: 300 very heavy trucks and 100 road trains a day on
// two lanes, growing 4 % a year over 25 years. The construction: a slab of
// concrete 1905, 22 cm, on crushed stone 3400, 20 cm, and sand 3610, 30 cm,
// over the cohesive soil 2034 (humidity scheme 1, plain relief, embankment).
class SlabCheckTest : public CalculatorFixture {
  protected:
    SlabCheckTest() {
        design_.SetItemIndex(param::LoadingGroupSelector, 0);
        design_.SetItemIndex(param::LoadingGroup, 0);
        design_.SetItemIndex(param::NumStrips, 1);
        design_.SetItemIndex(param::NStrip, 0);
        design_.SetText(param::Num4, "300");
        design_.SetText(param::Num6, "100");
        design_.SetText(param::Q, "1.04");
        design_.SetText(param::Tsl, "25");
        design_.SetText(param::T, "1");
        design_.SetItemIndex(param::Category, 1);
        design_.SetItemIndex(param::RoadbedType, 0);
        design_.SetItemIndex(param::NDistrict, 1);
        SetPlainSite(design_, kZoneII2, 0);
        for (const char* code : {"1905", "3400", "3610", "2034"}) {
            design_.AddLayerRow({"слой", {"0", "0", "0", "0", code}});
        }
    }

    // Replaces the layers by layers of the given codes, slab first.
    void SetLayers(const std::vector<const char*>& codes) {
        design_.ClearLayerRows();
        for (const char* code : codes) {
            design_.AddLayerRow({"слой", {"0", "0", "0", "0", code}});
        }
    }

    // Gives the total number of applications directly.
    void GiveApplications(const std::string& snp) {
        design_.SetFlag(TFlag::EnterSNp, true);
        design_.SetText(param::Snp, snp);
    }

    const std::vector<double> thicknesses_{22, 20, 30, 0};
};

// Worked out by hand: the soil W = 0.62 · (1 + 0.1 · 1.71) = 0.72602 has
// E = 37.3572; the fold with D = 50 cm gives 59.584 on the sand and 104.457 on
// the crushed stone; l = 22 · (0.91 · 26000 / (6 · 0.96 · 104.457))^(1/3) =
// 74.8125; Kt = 0.83 (the 21-cm column); r = √(74.75 / (0.1 · π · 0.6)) =
// 19.9138, m = 0.0592 − 0.2137 · lg(r / l) = 0.182039, σ = 1.05 · 74.75 · 59.4
// · m / (22² · 0.83) = 2.11265; ΣNp = 1.49 · 41.6459 · 0.7 · 288.75 · 145 =
// 1 818 639.6, ky = 1.08 · ΣNp^(−0.063) = 0.435572, Rtb = 1.2 · 2.4 · ky · 0.95
// = 1.19172, K = 0.56409.
TEST_F(SlabCheckTest, ReportOfARealConstruction) {
    SeparatorGuard comma(',');
    EXPECT_FALSE(calc_.SlabCheck(thicknesses_, true));
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "E4 = 37,36 Мпа",
                              "E3-4 = 59,58 МПа",
                              "E2-4 = 104,46 МПа",
                              "Общий расчетный модуль упругости - 104,46 МПа",
                              "Упругая характеристика плиты - 74,812 см",
                              "Температурный коээфициент Кt - 0,830",
                              "Напряжение растяжения при изгибе - 2,113 Мпа",
                              "Расчетная прочность бетона на растяжение при изгибе - 1,192 Мпа",
                              "Коэффициент прочности - 0,564",
                              "Требуемый коэффициент прочности - 1,000",
                              "Прочность не обеспечена",
                          }));

    // Silent, the check gives the same answer and figures and writes nothing.
    ClearMessages();
    AddMessage("до расчета");
    const TCheckResult result = calc_.SlabCheck(thicknesses_, false);
    EXPECT_FALSE(result.Passed);
    EXPECT_EQ(Messages(), std::vector<std::string>{"до расчета"});
    ASSERT_EQ(result.Figures.size(), 1U);
    const TCheckFigures& f = result.Figures.front();
    EXPECT_EQ(
        (std::vector<std::string>{Fixed(f.F, 3), Fixed(f.R, 3), Fixed(f.K, 3), Fixed(f.Kreq, 3)}),
        (std::vector<std::string>{"2,113", "1,192", "0,564", "1,000"}));
    EXPECT_EQ(f.Layer, 0);
    EXPECT_FALSE(f.Passed);
    EXPECT_EQ(Fixed(calc_.SlabBendingStress(false), 5), "2,11265");
}

// The strongest concrete at a lower reliability passes. At 0.9 the soil is
// drier too (W = 0.62 · 1.132 = 0.70184, E = 40.742, Eb = 108.580): l = 82.315,
// σ = 2.21559, Rtb = 1.2 · 4.4 · 0.435572 · 0.95 = 2.18483, K = 0.98612 against
// 0.94.
TEST_F(SlabCheckTest, StrongerConcretePasses) {
    SetLayers({"1900", "3400", "3610", "2034"});
    design_.SetKn("0.9");
    EXPECT_TRUE(calc_.SlabCheck(thicknesses_, true));
    const std::vector<std::string> tail(Messages().end() - 4, Messages().end());
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "Расчетная прочность бетона на растяжение при изгибе - 2.185 Мпа",
                        "Коэффициент прочности - 0.986",
                        "Требуемый коэффициент прочности - 0.940",
                        "Прочность обеспечена",
                    }));
}

// K = Kreq exactly passes, one step of ΣNp further fails. The total is given
// directly and searched in extended precision for the last value at which the
// strength still reaches the stress (Kreq = 1 at the reliability 0.95).
TEST_F(SlabCheckTest, StrengthFactorEqualToTheRequiredPasses) {
    calc_.BuildLayerParameters(thicknesses_);
    const long double sigma = calc_.SlabBendingStress(false);
    const auto k = [&](long double snp) {
        return ConcreteDesignStrength(1905, kZoneII2, snp) / sigma;
    };
    long double lo = 1;     // k(lo) ≥ 1
    long double hi = 1e9L;  // k(hi) < 1
    ASSERT_GE(k(lo), 1);
    ASSERT_LT(k(hi), 1);
    while (std::nextafter(lo, hi) != hi) {
        const long double mid = lo + (hi - lo) / 2;
        (k(mid) >= 1 ? lo : hi) = mid;
    }
    const auto text = [](long double snp) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.21Lg", snp);
        return std::string(buffer);
    };
    EXPECT_EQ(k(lo), 1) << "no total gives K = 1 exactly; the bound is still tested";
    GiveApplications(text(lo));
    ASSERT_EQ(calc_.TotalApplications(false), lo);
    EXPECT_TRUE(calc_.SlabCheck(thicknesses_, true));
    EXPECT_EQ(Messages().back(), "Прочность обеспечена");
    GiveApplications(text(hi));
    ASSERT_EQ(calc_.TotalApplications(false), hi);
    EXPECT_FALSE(calc_.SlabCheck(thicknesses_, false));
}

TEST_F(SlabCheckTest, DowelsLowerTheStressByFivePercent) {
    calc_.BuildLayerParameters(thicknesses_);
    const long double without = calc_.SlabBendingStress(false);
    design_.SetFlag(TFlag::Ksht, true);
    const long double with = calc_.SlabBendingStress(false);
    EXPECT_NEAR(static_cast<double>(with * 1.05L / without), 1, 1e-15);

    // K grows by the same 5 %: from 0.56409 to 0.59229.
    ClearMessages();
    calc_.SlabCheck(thicknesses_, true);
    EXPECT_EQ(Messages()[Messages().size() - 3], "Коэффициент прочности - 0.592");
}

TEST(ConcreteDesignStrength, WorkedExample) {
    // ky = 1.08 · 10^(−0.378) = 0.452297, Rtb = 1.2 · 4.4 · ky · 0.95.
    EXPECT_EQ(Fixed(ConcreteDesignStrength(1900, kZoneI1, 1e6L), 5), "2.26872");
}

TEST(ConcreteDesignStrength, SouthernZonesHaveNoZoneFactor) {
    const long double north = ConcreteDesignStrength(1955, kZoneI1, 250000);
    EXPECT_EQ(ConcreteDesignStrength(1955, kZoneIII3, 250000), north);
    for (int zone : {kZoneIV, kZoneV}) {
        EXPECT_NEAR(static_cast<double>(ConcreteDesignStrength(1955, zone, 250000) * 1.2L / north),
                    1, 1e-15)
            << zone;
    }
}

TEST(ConcreteDesignStrength, RefusesWhatItCannotCompute) {
    EXPECT_EQ(ErrorText([] { ConcreteDesignStrength(1000, kZoneI1, 1e6L); }),
              "Для материала с кодом 1000 нет данных в табл. Таблица параметров бетона");
    EXPECT_EQ(ErrorText([] { ConcreteDesignStrength(1910, kZoneI1, 1e6L); }),
              "Для материала с кодом 1910 нет данных в табл. Таблица параметров бетона");
    for (long double snp : {0.0L, -1e6L}) {
        EXPECT_EQ(ErrorText([snp] { ConcreteDesignStrength(1900, kZoneI1, snp); }),
                  "Суммарное расчетное число приложений нагрузки должно быть больше нуля");
    }
}

TEST_F(SlabCheckTest, AsphaltOnTopHasNoConcreteData) {
    SetLayers({"1000", "3400", "3610", "2034"});
    EXPECT_EQ(ErrorText([this] { calc_.SlabCheck(thicknesses_, false); }),
              "Для материала с кодом 1000 нет данных в табл. Таблица параметров бетона");
}

// What the formulas cannot take stops the check with its cause, with the
// report on or off; nothing is ever passed or failed on a NaN.
TEST_F(SlabCheckTest, ImpossibleInputsStopTheCheck) {
    const auto expectError = [this](const std::vector<double>& thicknesses,
                                    const std::string& message, const char* what) {
        for (bool report : {false, true}) {
            EXPECT_EQ(ErrorText([&] { calc_.SlabCheck(thicknesses, report); }), message)
                << what << (report ? " (report)" : "");
        }
    };
    const char* const kNoTraffic =
        "Суммарное расчетное число приложений нагрузки должно быть больше нуля";
    const char* const kNoLoad = "Статическая нагрузка на колесо должна быть больше нуля";
    const char* const kNoPressure = "Давление от колеса на покрытие должно быть больше нуля";

    // Inputs of the loads and the traffic, on the construction of the fixture.
    struct InputCase {
        const char* what;
        void (*prepare)(TDesign&);
        const char* message;
    };
    const InputCase inputs[] = {
        {"no traffic", [](TDesign& d) { d.SetText(param::Snp, "0"); }, kNoTraffic},
        {"negative traffic", [](TDesign& d) { d.SetText(param::Snp, "-100"); }, kNoTraffic},
        {"no wheel load", [](TDesign& d) { d.SetText(param::Qrst, "0"); }, kNoLoad},
        {"no pressure", [](TDesign& d) { d.SetText(param::P, "0"); }, kNoPressure},
        {"negative pressure", [](TDesign& d) { d.SetText(param::P, "-0.6"); }, kNoPressure},
        {"negative wheel load of the second standard",
         [](TDesign& d) {
             d.SetItemIndex(param::LoadingGroupSelector, 1);
             d.SetItemIndex(param::LoadingGroup, 3);
             d.SetText(param::Qrst, "-50");
         },
         kNoLoad},
    };
    for (const InputCase& c : inputs) {
        const TDesign saved = design_;
        GiveApplications("1000000");
        design_.SetItemIndex(param::LoadingGroup, 4);  // "Другая"
        design_.SetText(param::Qrst, "50");
        design_.SetText(param::P, "0.6");
        c.prepare(design_);
        expectError(thicknesses_, c.message, c.what);
        design_ = saved;
    }

    // Constructions the formulas cannot take.
    struct ConstructionCase {
        std::vector<const char*> codes;
        std::vector<double> thicknesses;
        const char* message;
    };
    const ConstructionCase constructions[] = {
        {{"1905", "3400", "3610", "2034"}, {0, 20, 30, 0}, "Толщина плиты должна быть больше нуля"},
        // A slab straight on a film: nothing under it to fold.
        {{"1905", "5050"},
         {22, 0},
         "Модуль упругости на поверхности основания плиты должен быть больше нуля"},
        {{"5050", "3400", "2034"},
         {22, 20, 0},
         "Модуль упругости бетона плиты должен быть больше нуля"},
    };
    for (const ConstructionCase& c : constructions) {
        SetLayers(c.codes);
        expectError(c.thicknesses, c.message, c.codes.front());
    }

    for (const std::string& line : Messages()) {
        EXPECT_EQ(line.find("nan"), std::string::npos) << line;
        EXPECT_EQ(line.find("inf"), std::string::npos) << line;
    }
}

// A thin slab whose moment coefficient is still positive computes: l = 20.403,
// m = 0.061454, Kt = 0.95 (the 16-cm column), σ = 8.377.
TEST_F(SlabCheckTest, ThinSlabStillComputes) {
    EXPECT_FALSE(calc_.SlabCheck({6, 20, 30, 0}, true));
    EXPECT_EQ(Messages()[Messages().size() - 5], "Напряжение растяжения при изгибе - 8.377 Мпа");
}

// Thinner still the moment coefficient turns negative, and so do the stress
// and the strength coefficient: the slab fails, it is not an error. By hand:
// l = 2.5 · (0.91 · 26000 / (6 · 0.96 · 104.457))^(1/3) = 8.50142, against
// r = 19.9138: m = 0.0592 − 0.2137 · lg(2.34241) = −0.0197969; Kt = 0.95;
// σ = 1.05 · 74.75 · 59.4 · m / (2.5² · 0.95) = −15.5446; K = 1.19172 / σ.
TEST_F(SlabCheckTest, TooThinSlabFails) {
    const TCheckResult result = calc_.SlabCheck({2.5, 20, 30, 0}, true);
    EXPECT_FALSE(result.Passed);
    const std::vector<std::string> tail(Messages().end() - 7, Messages().end());
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "Упругая характеристика плиты - 8.501 см",
                        "Температурный коээфициент Кt - 0.950",
                        "Напряжение растяжения при изгибе - -15.545 Мпа",
                        "Расчетная прочность бетона на растяжение при изгибе - 1.192 Мпа",
                        "Коэффициент прочности - -0.077",
                        "Требуемый коэффициент прочности - 1.000",
                        "Прочность не обеспечена",
                    }));
}

// With asphalt concrete on top there is no concrete slab to check.
TEST_F(SlabCheckTest, AsphaltOnTopHasNoConcreteStrength) {
    SetLayers({"1002", "3400", "3610", "2034"});
    EXPECT_EQ(ErrorText([&] {
                  calc_.SlabCheck({6, 20, 30, 0}, true);
              }),
              "Для материала с кодом 1002 нет данных в табл. Таблица параметров бетона");
}

// ---------------------------------------------------------------------------
// The minimum required modulus and the number of load applications

TEST(ModulusAndApplications, GroupConstants) {
    constexpr int kOdn = 0;
    constexpr int kGost = 1;
    struct Case {
        int selector;
        int group;
        long double wheelLoad;
        double c;
    };
    for (const Case& c : {
             Case{kOdn, 0, 0, 3.2},  // A11.5 at its 57.5 kN, whatever the wheel load says
             Case{kOdn, 0, 40, 3.2},
             Case{kOdn, 1, 70, 3.55},
             Case{kOdn, 2, 0, 3.25},
             Case{kOdn, 3, 0, 3.05},
             Case{kOdn, 4, 60, 3.15},  // "Другая" at the given load
             Case{kOdn, 4, 40, 3.55},
             Case{kOdn, 4, 50, 3.55},
             Case{kOdn, 4, 55, 3.25},
             Case{kOdn, 4, 65, 3.05},
             Case{kOdn, 4, 100, 3.05},
             Case{kGost, 0, 0, 3.2},    // АК11.5, 57.5 kN
             Case{kGost, 1, 0, 3.55},   // АК10, 50 kN
             Case{kGost, 2, 60, 3.55},  // АК6, 30 kN: below the curve
             Case{kGost, 3, 60, 3.15},  // "Другая" at the given load
             Case{kGost, 3, 0, 3.55},
         }) {
        EXPECT_NEAR(static_cast<double>(LoadGroupConstant(c.group, c.wheelLoad, c.selector)), c.c,
                    1e-12)
            << c.selector << " / " << c.group << " / " << static_cast<double>(c.wheelLoad);
    }
}

TEST(ModulusAndApplications, BothDirections) {
    // A1(АК10): 10^(250 / 98.65 + 3.55) = 1 213 980.917.
    EXPECT_EQ(Fixed(ApplicationsFromModulus(1, 250, 0, 0), 3), "1213980.917");
    // The total modulus on the surface is reduced by the required strength
    // factor first: the same at 0.95, E / 1.1 at 0.98.
    EXPECT_EQ(Fixed(ApplicationsFromModulus(1, 250 / RequiredStrengthFactor(0.95L), 0, 0), 3),
              "1213980.917");
    EXPECT_EQ(Fixed(ApplicationsFromModulus(1, 250 / RequiredStrengthFactor(0.98L), 0, 0), 3),
              "714214.995");
    // "Другая" of the second standard at 60 kN: 10^(150 / 98.65 + 3.15).
    EXPECT_EQ(Fixed(ApplicationsFromModulus(3, 150, 60, 1), 3), "46830.319");

    // 98.65 · (6 − 3.55) = 241.6925, shown as 242.
    const long double e = ModulusFromApplications(1, 1e6L, 0, 0);
    EXPECT_NEAR(static_cast<double>(e), 241.6925, 1e-10);
    EXPECT_EQ(Fixed(e, 0), "242");
    for (int group : {0, 1, 2, 3, 4}) {
        const long double snp = 2.5e6L;
        EXPECT_NEAR(
            static_cast<double>(
                ApplicationsFromModulus(group, ModulusFromApplications(group, snp, 60, 0), 60, 0) /
                snp),
            1, 1e-15)
            << group;
    }
}

TEST(ModulusAndApplications, RefusesWhatItCannotCompute) {
    for (long double snp : {0.0L, -1.0L}) {
        EXPECT_EQ(ErrorText([snp] { ModulusFromApplications(1, snp, 0, 0); }),
                  "Суммарное расчетное число приложений нагрузки должно быть больше нуля");
    }
    EXPECT_EQ(ErrorText([] { ApplicationsFromModulus(1, 1e6L, 0, 0); }),
              "Слишком большое значение модуля: число приложений нагрузки не может быть "
              "вычислено");
    EXPECT_EQ(ErrorText([] { ApplicationsFromModulus(1, -1e6L, 0, 0); }),
              "Слишком малое значение модуля: число приложений нагрузки не может быть вычислено");
    // The largest modulus that still gives a number: 10^4900.
    EXPECT_TRUE(std::isfinite(ApplicationsFromModulus(1, 98.65L * (4900 - 3.55L), 0, 0)));
}

}  // namespace
}  // namespace durovia
