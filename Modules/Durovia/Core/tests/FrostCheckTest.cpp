// Frost resistance of a heaving subgrade.
#include "FrostCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Calculator.h"
#include "Messages.h"
#include "TestUtil.h"

namespace durovia {
namespace {

using test_util::AddCodeLayer;
using test_util::CalculatorFixture;
using test_util::ErrorText;
using test_util::GiveApplications;
using test_util::SeparatorGuard;
using test_util::SetPlainSite;

constexpr const char* kSoilName = "Суглинок легкий пылеватый";

// Zone II-4 with humidity scheme 1, plain relief, embankment, reliability
// 0.95 (t = 1.71), a given ΣNp, frost 1.2 m deep from the surface, the ground
// water 1.8 m below the pavement and the compaction class "1.01-0.98".
class FrostCheckTest : public CalculatorFixture {
  protected:
    FrostCheckTest() {
        SetPlainSite(design_, 6, 0);
        GiveApplications(design_, "200000");
        design_.SetText(param::Zpr, "1.2");
        design_.SetText(param::Zugv, "1.8");
        design_.SetItemIndex(param::Kupl, 1);
    }

    // A slab 22 cm, a treated base 18 cm and a sand over the subgrade `soil`.
    void SetSlabConstruction(std::int32_t soil) {
        design_.ClearLayerRows();
        for (std::int32_t code : {1905, 3042, 3610}) {
            AddCodeLayer(design_, code);
        }
        AddCodeLayer(design_, soil, kSoilName);
    }
    // A subgrade material of the user's of the given type.
    void AddExtraSoil(std::int32_t code, std::int32_t type) {
        TMatRec rec;
        rec.Code = code;
        rec.E1 = rec.E2 = rec.E3 = rec.E2st = 50;
        rec.Type = type;
        extra_.AddRec(rec);
    }
    // The report line of the `index`-th quantity (0 = the subgrade's name).
    std::string Line(std::size_t index) const { return Messages().at(index); }
};

TEST_F(FrostCheckTest, WholeReport) {
    SeparatorGuard comma(',');
    SetSlabConstruction(2034);
    // 2034 is heave group 3. W = 0.65 · 1.171 = 0.76115; z = 1.2 · 1.38 =
    // 1.656 m; Kugv = 0.7 − 0.3/0.5 · 0.08 = 0.652; Kpl = 1.0; Kgr = 1.3;
    // Knagr = 1.0 − 0.156/0.5 · 0.07 = 0.97816; Kvl = 1.16115;
    // l = 3 / (0.652 · 1.3 · 0.97816 · 1.16115) = 3.1162 cm; the thickness
    // for it is 93.68 cm at 1.5 m and 110.52 cm at 2.0 m, 98.93 cm at 1.656 m.
    EXPECT_TRUE(calc_.FrostCheck({22, 18, 60, 0}, true));
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              kSoilName,
                              "Номер грунта по пучинистости - 3",
                              "Допустимая величина морозного пучения - 3,0 см",
                              "Коэф. учит. влияние глубины залегания УГВ - 0,65",
                              "Коэф. завис. от степени уплотнения грунта - 1,00",
                              "Коэф. учит. влияние гранулометрич. состава - 1,30",
                              "Коэф. учит. влияние нагрузки от собств. веса - 0,98",
                              "Коэф. завис. от расчетной влажности грунта - 1,16",
                              "Средняя величина морозного пучения - 3,1 см",
                              "Требуемая толщина дорожной одежды - 98,9 см",
                              "Фактическая толщина дорожной одежды - 100,0 см",
                              "Морозоустойчивость обеспечена",
                          }));
    const TCheckResult result = calc_.FrostCheck({22, 18, 60, 0}, false);
    ASSERT_TRUE(result.Thickness.has_value());
    EXPECT_EQ(kadrix::FloatToStrFixed(result.Thickness->Required, 1), "98,9");
    EXPECT_EQ(result.Thickness->Actual, 100);
    EXPECT_TRUE(result.Figures.empty());
}

TEST_F(FrostCheckTest, WithoutReportNothingIsWritten) {
    SetSlabConstruction(2034);
    AddMessage("до расчета");
    EXPECT_TRUE(calc_.FrostCheck({22, 18, 60, 0}, false));
    EXPECT_FALSE(calc_.FrostCheck({22, 18, 50, 0}, false));
    EXPECT_EQ(Messages(), std::vector<std::string>{"до расчета"});
}

TEST_F(FrostCheckTest, SoilsThatDoNotHeaveNeedNoCheck) {
    // None of the frost inputs is read for them.
    design_.SetText(param::Zpr, "");
    design_.SetText(param::Zugv, "");
    design_.SetItemIndex(param::Kupl, -1);
    AddExtraSoil(10001, 4);  // a sand: CodeClass 3600
    AddExtraSoil(10002, 0);  // no type: CodeClass is its own code
    for (std::int32_t soil : {3600, 2000, 10001, 10002}) {
        SetSlabConstruction(soil);
        ClearMessages();
        EXPECT_TRUE(calc_.FrostCheck({22, 18, 10, 0}, false)) << soil;
        EXPECT_TRUE(Messages().empty()) << soil;
        EXPECT_TRUE(calc_.FrostCheck({22, 18, 10, 0}, true)) << soil;
        EXPECT_EQ(Messages(), (std::vector<std::string>{
                                  kSoilName, "Расчет на морозоустойчивость не требуется"}))
            << soil;
    }
}

TEST_F(FrostCheckTest, ExtraCohesiveSoilHeavesAsGroup4) {
    // Type 8 stands for 2030: group 4, column B of Kugv (0.58 − 0.3/0.5 · 0.06
    // = 0.544), Kgr 1.0.
    AddExtraSoil(10003, 8);
    SetSlabConstruction(10003);
    calc_.FrostCheck({22, 18, 60, 0}, true);
    ASSERT_EQ(Messages().size(), 12u);
    EXPECT_EQ(Line(1), "Номер грунта по пучинистости - 4");
    EXPECT_EQ(Line(3), "Коэф. учит. влияние глубины залегания УГВ - 0.54");
    EXPECT_EQ(Line(5), "Коэф. учит. влияние гранулометрич. состава - 1.00");
}

TEST_F(FrostCheckTest, ActualThicknessAgainstTheRequiredOne) {
    // 2038 with frost 0.4 · 1.38 = 0.552 m, the ground water 0.4 m below and
    // the loosest soil: l = 3 / (1.0 · 1.5 · 1.5 · 1.4 · 1.16115) = 0.82 cm,
    // below every heave of the nomogram at 1 m, so 80 cm are required.
    design_.SetText(param::Zpr, "0.4");
    design_.SetText(param::Zugv, "0.4");
    design_.SetItemIndex(param::Kupl, 4);
    struct Case {
        std::vector<std::int32_t> codes;
        std::vector<double> thicknesses;
        bool passed;
        const char* actual;
    };
    const Case cases[] = {
        {{1905, 3610, 2038}, {20, 60, 0}, true, "Фактическая толщина дорожной одежды - 80.0 см"},
        {{1905, 3610, 2038}, {20, 59.9, 0}, false, "Фактическая толщина дорожной одежды - 79.9 см"},
        // A film counts in the thickness although no strength check sees it.
        {{1905, 5050, 3610, 2038},
         {20, 1, 59, 0},
         true,
         "Фактическая толщина дорожной одежды - 80.0 см"},
    };
    for (const Case& c : cases) {
        design_.ClearLayerRows();
        for (std::int32_t code : c.codes) {
            AddCodeLayer(design_, code);
        }
        ClearMessages();
        EXPECT_EQ(calc_.FrostCheck(c.thicknesses, true).Passed, c.passed) << c.actual;
        ASSERT_EQ(Messages().size(), 12u);
        EXPECT_EQ(Line(8), "Средняя величина морозного пучения - 0.8 см");
        EXPECT_EQ(Line(9), "Требуемая толщина дорожной одежды - 80.0 см");
        EXPECT_EQ(Line(10), c.actual);
        EXPECT_EQ(Line(11),
                  c.passed ? "Морозоустойчивость обеспечена" : "Морозоустойчивость не обеспечена");
    }
}

TEST(DeepFrostDivisorTest, TwoLinesBeyondTwoMetres) {
    EXPECT_EQ(DeepFrostDivisor(1.5L), 1);
    EXPECT_EQ(DeepFrostDivisor(2.0L), 1);
    EXPECT_NEAR(DeepFrostDivisor(1.5L * 1.38L), 1.0112L, 1e-12);
    EXPECT_NEAR(DeepFrostDivisor(2.5L), 1.08L, 1e-15);
    EXPECT_NEAR(DeepFrostDivisor(std::nextafter(2.5L, 3.0L)), 1.08L, 1e-15);
    EXPECT_NEAR(DeepFrostDivisor(2.0L * 1.38L), 1.1008L, 1e-12);
}

TEST_F(FrostCheckTest, DeepFrostAllowsLessHeave) {
    struct Case {
        const char* zpr;
        const char* ownWeight;
        const char* heave;
        const char* required;
    };
    // Zugv 1.2 m (Kugv 0.736), the compaction class "0.97-0.95" (Kpl 1.2).
    // z = 2.07: Knagr 0.9188, l = 3 / (0.736 · 1.2 · 1.3 · 0.9188 · 1.16115)
    // / 1.0112 = 2.4220; z = 2.76: Knagr 0.824, l = 2.7309 / 1.1008 = 2.4808.
    // Both read the nomogram of 2 m.
    const Case cases[] = {
        {"1.5", "Коэф. учит. влияние нагрузки от собств. веса - 0.92",
         "Средняя величина морозного пучения - 2.4 см",
         "Требуемая толщина дорожной одежды - 123.1 см"},
        {"2.0", "Коэф. учит. влияние нагрузки от собств. веса - 0.82",
         "Средняя величина морозного пучения - 2.5 см",
         "Требуемая толщина дорожной одежды - 120.8 см"},
    };
    design_.SetText(param::Zugv, "1.2");
    design_.SetItemIndex(param::Kupl, 2);
    SetSlabConstruction(2034);
    for (const Case& c : cases) {
        design_.SetText(param::Zpr, c.zpr);
        ClearMessages();
        EXPECT_FALSE(calc_.FrostCheck({22, 18, 34, 0}, true)) << c.zpr;
        ASSERT_EQ(Messages().size(), 12u);
        EXPECT_EQ(Line(6), c.ownWeight);
        EXPECT_EQ(Line(8), c.heave);
        EXPECT_EQ(Line(9), c.required);
    }
}

TEST_F(FrostCheckTest, FirstMissingInputInReadingOrder) {
    // A subgrade of the user's, so that building the layer table reads none
    // of the site inputs itself.
    AddExtraSoil(10003, 8);
    SetSlabConstruction(10003);
    test_util::UnsetHumidityInputs(design_);
    design_.SetText(param::Zpr, "");
    design_.SetText(param::Zugv, "");
    design_.SetItemIndex(param::Kupl, -1);
    std::vector<test_util::TMissingInput> inputs = test_util::HumidityInputs();
    inputs.insert(
        inputs.end(),
        {
            {"Не задана глубина промерзания", [](TDesign& d) { d.SetText(param::Zpr, "1.2"); }},
            {"Не задано расстояние до УГВ", [](TDesign& d) { d.SetText(param::Zugv, "1.8"); }},
            {"Не задан коэффициент уплотнения", [](TDesign& d) { d.SetItemIndex(param::Kupl, 1); }},
        });
    for (const test_util::TMissingInput& input : inputs) {
        ClearMessages();
        EXPECT_EQ(ErrorText([&] { calc_.FrostCheck({22, 18, 60, 0}, true); }), input.Message);
        // The subgrade's name, written first, stays in the report.
        EXPECT_EQ(Messages(), std::vector<std::string>{kSoilName}) << input.Message;
        input.Give(design_);
    }
    EXPECT_TRUE(calc_.FrostCheck({22, 18, 60, 0}, false));
}

}  // namespace
}  // namespace durovia
