// The drainage layer by its four schemes: drying, drying with a trench drain,
// drying over the delay of water removal, and absorption.
#include "DrainageCheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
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

using TLines = std::vector<std::string>;
using TScheme = TCheckResult (TCalculator::*)(const std::vector<double>&, bool);

constexpr TScheme kSchemes[] = {
    &TCalculator::DrainageDryingCheck,
    &TCalculator::DrainageTrenchCheck,
    &TCalculator::DrainageDelayCheck,
    &TCalculator::DrainageAbsorptionCheck,
};

// A two-lane road in zone II-4, humidity scheme 2, on a cohesive soil 2034
// under a slab 1905, a crushed-stone base 3400 and the drainage sand 3610.
// The conditions the layer table needs are set; the drainage inputs are not.
class DrainageCheckTest : public CalculatorFixture {
  protected:
    DrainageCheckTest() {
        SetPlainSite(design_, 6, 1);
        GiveApplications(design_, "550000");
    }

    void SetLayers(const std::vector<std::int32_t>& codes) {
        design_.ClearLayerRows();
        for (std::int32_t code : codes) {
            AddCodeLayer(design_, code);
        }
    }
    void UseConstruction() { SetLayers({1905, 3400, 3610, 2034}); }

    // The drainage inputs of a category III road: a concave profile falling
    // 20 ‰ then rising 10 ‰, strengthened shoulders, a gable carriageway
    // 7.5 m wide, Kf = 2 m/day and a trench drain.
    void UseSiteInputs() {
        design_.SetItemIndex(param::Category, 2);
        design_.SetText(param::Hrn, "1,2");
        design_.SetText(param::Idr, "30");
        design_.SetText(param::I1, "20");
        design_.SetText(param::I2, "-10");
        design_.SetFlag(TFlag::Measure1, true);
        design_.SetText(param::Kf, "2");
        design_.SetText(param::Tz, "2");
        design_.SetText(param::Kpor, "0.35");
        design_.SetItemIndex(param::CrossType, 1);
        design_.SetText(param::Bpav, "7.5");
        design_.SetText(param::Lput, "6");
        design_.SetText(param::RovB, "0.6");
        design_.SetText(param::RovH, "0.8");
        design_.SetText(param::RovD, "0.15");
    }

    // The same site with a flat profile and no measures: qp = 3 · 1.5 / 1000
    // = 0.0045 exactly, so that the thicknesses below come out round.
    void UsePlainInflow() {
        UseSiteInputs();
        design_.SetFlag(TFlag::Measure1, false);
        design_.SetText(param::I1, "0");
        design_.SetText(param::I2, "0");
    }

    // Runs a scheme with the report on; the lines it wrote.
    TLines Report(TScheme scheme, const std::vector<double>& thicknesses) {
        ClearMessages();
        (calc_.*scheme)(thicknesses, true);
        return Messages();
    }
};

// --- Whole reports of one construction

// q = 3.0 (table 5.3, row 2, S2), Kpik = 1.5 (P1), Kg = 1 (soil 2034),
// Kp = 0.9 (shoulders, schemes 2 and 3), Kvp = 2 · 3 · 0.03 / 0.7 + 1 =
// 1.257142857, qp = 3 · 1.5 · 0.9 · Kvp / 1000 = 0.0050914286.
const TLines kInflowLines = {
    "Средний удельный приток воды - 3,00 л/кв.м",
    "Коэффициент \"пик\" - 1,50",
    "Коэффициент гидрологического запаса - 1,00",
    "Коэффициент снижения притока воды - 0,900",
    "Коэффициент накопл. воды на участ. вогн. проф. - 1,26",
};

TLines Joined(TLines head, const TLines& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

TEST_F(DrainageCheckTest, DryingReport) {
    // Q = 7.5 · qp / 2 = 0.0190929, x = Q / Kf = 0.0095464; the slow-flow
    // curves give 0.150929 (i = 0.02) and 0.110929 (i = 0.04), so hw =
    // 0.130929 at i = 0.03; hs = 6 · hw / 3.5 = 0.224449 m, and
    // (0.224449 + 0.15) · 100 + 1 = 38.44 → 38 cm.
    SeparatorGuard comma(',');
    UseConstruction();
    UseSiteInputs();
    EXPECT_EQ(Report(&TCalculator::DrainageDryingCheck, {22, 18, 35, 0}),
              Joined(kInflowLines, {
                                       "Удельный расчетный приток воды - 0,00509 л/кв.м",
                                       "Толщина дренирующего слоя, насыщенного водой - 22,4 см",
                                       "Требуемая толщина дренирующего слоя - 38,0 см",
                                       "Толщина дренирующнго слоя недостаточна",
                                   }));
    // The sand (row 3) against its required 38 cm.
    const TCheckResult result = calc_.DrainageDryingCheck({22, 18, 35, 0}, false);
    EXPECT_FALSE(result.Passed);
    ASSERT_TRUE(result.Thickness.has_value());
    EXPECT_EQ(result.Thickness->Layer, 2);
    EXPECT_EQ(result.Thickness->Required, 38);
    EXPECT_EQ(result.Thickness->Actual, 35);
}

TEST_F(DrainageCheckTest, TrenchReport) {
    // kc = 0.4; A = (0.8 − 0.075) + (6 − 0.3) · 0.03 = 0.896, Bc = 0.06,
    // Cq = qp · 36 / 2 = 0.0916457; h = √(0.418² + Cq) − 0.478 = 0.038110 m;
    // hreq = (h + 0.15) · 100 = 18.81 cm, not rounded up.
    SeparatorGuard comma(',');
    UseConstruction();
    UseSiteInputs();
    EXPECT_EQ(Report(&TCalculator::DrainageTrenchCheck, {22, 18, 35, 0}),
              Joined(kInflowLines, {
                                       "Удельный расчетный приток воды - 0,00509 л/кв.м",
                                       "Толщина дренирующего слоя, насыщенного водой - 3,8 см",
                                       "Требуемая толщина дренирующего слоя - 18,8 см",
                                       "Толщина дренирующнго слоя достаточна",
                                   }));
}

TEST_F(DrainageCheckTest, DelayReport) {
    // (Tz · qp / Kpor + 0.3 · 0.15) / (1 − 0.5) · 100 = 14.82 cm in the thin
    // band (Kpor 0.35: column 2) → 15 cm.
    SeparatorGuard comma(',');
    UseConstruction();
    UseSiteInputs();
    EXPECT_EQ(Report(&TCalculator::DrainageDelayCheck, {22, 18, 35, 0}),
              Joined(kInflowLines, {
                                       "Удельный расчетный приток воды 0,00509 л/кв.м",
                                       "Коэффициент заполнения пор - 0,50000",
                                       "Требуемая толщина дренирующего слоя - 15,0 см",
                                       "Толщина дренирующнго слоя достаточна",
                                   }));
}

TEST_F(DrainageCheckTest, AbsorptionReport) {
    // Q = 50 (row 2, S2): (50 / 350 + 0.045) / 0.5 · 100 = 37.57 leaves the
    // thin band; (…) / 0.6 · 100 = 31.31 stays in 20–40 cm → 32 cm.
    SeparatorGuard comma(',');
    UseConstruction();
    UseSiteInputs();
    EXPECT_EQ(Report(&TCalculator::DrainageAbsorptionCheck, {22, 18, 35, 0}),
              (TLines{
                  "Общий приток воды - 50,00000 л/кв.м",
                  "Коэффициент заполнения пор - 0,40000",
                  "Требуемая толщина дренирующего слоя - 32,0 см",
                  "Толщина дренирующнго слоя достаточна",
              }));
}

// --- Bounds

// Each scheme passes when the drainage layer is exactly as thick as required
// and fails just below.
TEST_F(DrainageCheckTest, RequiredThicknessIsEnough) {
    UseConstruction();
    struct Case {
        TScheme scheme;
        double required;
    };
    const Case cases[] = {
        {&TCalculator::DrainageDryingCheck, 38},
        {&TCalculator::DrainageDelayCheck, 15},
        {&TCalculator::DrainageAbsorptionCheck, 32},
    };
    UseSiteInputs();
    for (const Case& c : cases) {
        EXPECT_TRUE((calc_.*c.scheme)({22, 18, c.required, 0}, false)) << c.required;
        EXPECT_FALSE((calc_.*c.scheme)({22, 18, c.required - 0.01, 0}, false)) << c.required;
    }
    // Scheme 2 with Cq = 0.0045 · 10² / 4.5 = 0.1 and A = 0.45 + 9.5 · 0.03 =
    // 0.735: (h + A)(h + 0.06) = Cq gives h = 0.065 m, so 21.5 cm is required
    // and nothing is rounded.
    UsePlainInflow();
    design_.SetText(param::Kf, "4.5");
    design_.SetText(param::Lput, "10");
    design_.SetText(param::RovB, "1");
    design_.SetText(param::RovH, "0.5");
    design_.SetText(param::RovD, "0.1");
    EXPECT_EQ(Report(&TCalculator::DrainageTrenchCheck, {22, 18, 21.5, 0}).back(),
              "Толщина дренирующнго слоя достаточна");
    EXPECT_EQ(Messages().at(6), "Толщина дренирующего слоя, насыщенного водой - 6.5 см");
    EXPECT_EQ(Messages().at(7), "Требуемая толщина дренирующего слоя - 21.5 см");
    EXPECT_FALSE(calc_.DrainageTrenchCheck({22, 18, 21.49, 0}, false));
}

// Scheme 1 adds a whole centimetre to the integer part: 25.0 and 25.3 cm both
// require 26, also where the allowance 0.15 m is not exact in binary.
TEST_F(DrainageCheckTest, DryingRoundsUpToTheNextCentimetre) {
    // x = 7 · 0.0045 / 10 = 0.00315 lies below the first node: hw = 0.04 at
    // i = 0.02, and hs = Lput · 0.04 / 3.5.
    UseConstruction();
    UsePlainInflow();
    design_.SetText(param::Idr, "20");
    design_.SetText(param::Kf, "10");
    design_.SetText(param::Bpav, "7");
    design_.SetItemIndex(param::CrossType, 0);
    struct Case {
        const char* lput;
        const char* saturated;
    };
    const Case cases[] = {
        {"8.75", "Толщина дренирующего слоя, насыщенного водой - 10.0 см"},
        {"9.0125", "Толщина дренирующего слоя, насыщенного водой - 10.3 см"},
    };
    for (const Case& c : cases) {
        design_.SetText(param::Lput, c.lput);
        const TLines lines = Report(&TCalculator::DrainageDryingCheck, {22, 18, 26, 0});
        ASSERT_EQ(lines.size(), 9u) << c.lput;
        EXPECT_EQ(lines[6], c.saturated);
        EXPECT_EQ(lines[7], "Требуемая толщина дренирующего слоя - 26.0 см") << c.lput;
        EXPECT_EQ(lines[8], "Толщина дренирующнго слоя достаточна") << c.lput;
        EXPECT_FALSE(calc_.DrainageDryingCheck({22, 18, 25.99, 0}, false)) << c.lput;
    }
}

// Kf = 10 still reads the slow-flow nomogram through the carriageway width and
// the cross-section; above 10 the fast-flow nomogram needs neither.
TEST_F(DrainageCheckTest, DryingNomogramFollowsTheFiltrationCoefficient) {
    UseConstruction();
    UsePlainInflow();
    design_.SetText(param::Lput, "3.5");  // hs = hw
    design_.SetItemIndex(param::CrossType, 0);
    struct Case {
        const char* kf;
        const char* bpav;  // nullptr: not given
        int cross;         // −1: not given
        const char* saturated;
        const char* required;
    };
    const Case cases[] = {
        // x = 7 · 0.0045 / 10 = 0.00315: 0.04 (i = 0.02) and 0 (i = 0.04),
        // 0.02 m at i = 0.03 → 17 + 1 = 18 cm.
        {"10", "7", 0, "2.0", "18.0"},
        // x = 0.0063: 0.086 and 0.046 → 0.066 m; 6.6 + 15 + 1 → 22 cm.
        {"10", "14", 0, "6.6", "22.0"},
        // A gable section halves the water of each side: as 7 m.
        {"10", "14", 1, "2.0", "18.0"},
        // x = 0.0045 / 10.01 below the first node: 0 at i = 0.03, so only
        // the allowance is required: 15 + 1 = 16 cm.
        {"10.01", nullptr, -1, "0.0", "16.0"},
    };
    for (const Case& c : cases) {
        design_.SetText(param::Kf, c.kf);
        design_.SetText(param::Bpav, c.bpav != nullptr ? c.bpav : "");
        design_.SetItemIndex(param::CrossType, c.cross);
        const TLines lines = Report(&TCalculator::DrainageDryingCheck, {22, 18, 30, 0});
        ASSERT_EQ(lines.size(), 9u) << c.kf << " " << c.bpav;
        EXPECT_EQ(lines[6], std::string("Толщина дренирующего слоя, насыщенного водой - ") +
                                c.saturated + " см");
        EXPECT_EQ(lines[7],
                  std::string("Требуемая толщина дренирующего слоя - ") + c.required + " см");
    }
    design_.SetText(param::Kf, "10");
    EXPECT_EQ(ErrorText([&] {
                  calc_.DrainageDryingCheck({22, 18, 30, 0}, false);
              }),
              "Не задана ширина проезжей части");
}

// Schemes 3 and 4 try the thin band below 19.99 cm, then 20–40 cm, then the
// thick band; the last three lines show φ and the result.
TEST_F(DrainageCheckTest, PoreFillingBands) {
    // qp = 0.0045, Kpor = 0.36 (φ 0.5, 0.4, 0.35), hz = 0.15:
    // h = (Tz · 0.0125 + 0.045) / (1 − φ) · 100.
    UseConstruction();
    UsePlainInflow();
    design_.SetText(param::Kpor, "0.36");
    struct Case {
        const char* tz;
        TLines tail;
    };
    const Case cases[] = {
        // 19.99 cm stays in the thin band.
        {"4.396",
         {"Коэффициент заполнения пор - 0.50000", "Требуемая толщина дренирующего слоя - 20.0 см"}},
        // 19.995 cm moves on: 16.6625 cm in 20–40 cm.
        {"4.398",
         {"Коэффициент заполнения пор - 0.40000", "Требуемая толщина дренирующего слоя - 17.0 см"}},
        // Exactly 40 cm keeps the band 20–40 cm.
        {"15.6",
         {"Коэффициент заполнения пор - 0.40000", "Требуемая толщина дренирующего слоя - 41.0 см"}},
        // 40.008 cm goes to the thick band: 36.93 cm.
        {"15.604",
         {"Коэффициент заполнения пор - 0.35000", "Требуемая толщина дренирующего слоя - 37.0 см"}},
    };
    for (const Case& c : cases) {
        design_.SetText(param::Tz, c.tz);
        const TLines lines = Report(&TCalculator::DrainageDelayCheck, {22, 18, 30, 0});
        ASSERT_EQ(lines.size(), 9u) << c.tz;
        EXPECT_EQ(TLines(lines.begin() + 6, lines.begin() + 8), c.tail) << c.tz;
    }

    // Absorption on soil 2030 (Q = 25) under the sand 3620 (hz = 0.2) with
    // Kpor = 0.25 (φ 0.7, 0.6): 53.3 cm, then (0.1 + 0.06) / 0.4 · 100 = 40
    // exactly, which keeps the band.
    SetLayers({1905, 3400, 3620, 2030});
    design_.SetText(param::Kpor, "0.25");
    EXPECT_EQ(Report(&TCalculator::DrainageAbsorptionCheck, {22, 18, 41, 0}),
              (TLines{
                  "Общий приток воды - 25.00000 л/кв.м",
                  "Коэффициент заполнения пор - 0.60000",
                  "Требуемая толщина дренирующего слоя - 41.0 см",
                  "Толщина дренирующнго слоя достаточна",
              }));
}

// --- When no calculation is made

TEST_F(DrainageCheckTest, NonCohesiveSubgradeNeedsNoCalculation) {
    // No drainage input is given: none is read.
    for (std::int32_t soil : {2000, 3610}) {
        SetLayers({1905, 3400, soil});
        for (TScheme scheme : kSchemes) {
            ClearMessages();
            EXPECT_TRUE((calc_.*scheme)({22, 18, 0}, true)) << soil;
            EXPECT_EQ(Messages(), TLines{"Расчет не требуется"}) << soil;
            ClearMessages();
            EXPECT_TRUE((calc_.*scheme)({22, 18, 0}, false)) << soil;
            EXPECT_TRUE(Messages().empty()) << soil;
        }
    }
}

TEST_F(DrainageCheckTest, DryZonesFourAndFiveNeedNoCalculation) {
    UseConstruction();
    struct Case {
        int zone;
        int terraType;
    };
    for (const Case c : {Case{12, 0}, Case{12, 1}, Case{13, 0}, Case{13, 1}}) {
        design_.SetItemIndex(param::Zone, c.zone);
        design_.SetItemIndex(param::TerraType, c.terraType);
        for (TScheme scheme : kSchemes) {
            ClearMessages();
            EXPECT_TRUE((calc_.*scheme)({22, 18, 5, 0}, true)) << c.zone << " " << c.terraType;
            EXPECT_TRUE(Messages().empty()) << c.zone << " " << c.terraType;
        }
    }
    // Humidity scheme 3 of zone IV is calculated: row 7, Q = 20, φ = 0.5 / 1.2;
    // (20 / 350 + 0.045) / (1 − 0.41667) · 100 = 17.51 → 18 cm.
    design_.SetItemIndex(param::Zone, 12);
    design_.SetItemIndex(param::TerraType, 2);
    UseSiteInputs();
    EXPECT_EQ(Report(&TCalculator::DrainageAbsorptionCheck, {22, 18, 17, 0}),
              (TLines{
                  "Общий приток воды - 20.00000 л/кв.м",
                  "Коэффициент заполнения пор - 0.41667",
                  "Требуемая толщина дренирующего слоя - 18.0 см",
                  "Толщина дренирующнго слоя недостаточна",
              }));
}

// --- The drainage layer

TEST_F(DrainageCheckTest, InterlayerOnTheSubgradeMovesTheDrainageLayerUp) {
    // The sand above a separating interlayer 5050 is the drainage layer; the
    // interlayer's thickness plays no part. Absorption requires 32 cm.
    SetLayers({1905, 3400, 3610, 5050, 2034});
    UseSiteInputs();
    EXPECT_TRUE(calc_.DrainageAbsorptionCheck({22, 18, 32, 0.5, 0}, false));
    EXPECT_FALSE(calc_.DrainageAbsorptionCheck({22, 18, 31, 40, 0}, false));
    EXPECT_EQ(Report(&TCalculator::DrainageAbsorptionCheck, {22, 18, 32, 0.5, 0}).at(2),
              "Требуемая толщина дренирующего слоя - 32.0 см");
}

TEST_F(DrainageCheckTest, DrainageLayerMustBeASandOfTheTable) {
    UseSiteInputs();
    struct Case {
        std::vector<std::int32_t> codes;
        TScheme scheme;
        const char* message;
    };
    const Case cases[] = {
        {{1905, 3610, 3400, 2034},
         &TCalculator::DrainageDryingCheck,
         "Для материала с кодом 3400 нет данных в табл. 5.5"},
        {{1905, 3610, 3400, 2034},
         &TCalculator::DrainageTrenchCheck,
         "Неверно задан тип дренирующего материала"},
        {{1905, 3610, 3400, 2034},
         &TCalculator::DrainageDelayCheck,
         "Для материала с кодом 3400 нет данных в табл. 5.5"},
        {{1905, 3610, 3400, 2034},
         &TCalculator::DrainageAbsorptionCheck,
         "Для материала с кодом 3400 нет данных в табл. 5.5"},
        // Nothing above the subgrade but an interlayer, or nothing at all.
        {{5050, 2034},
         &TCalculator::DrainageDryingCheck,
         "Не задан дренирующий слой над грунтом земляного полотна"},
        {{2034},
         &TCalculator::DrainageAbsorptionCheck,
         "Не задан дренирующий слой над грунтом земляного полотна"},
    };
    for (const Case& c : cases) {
        SetLayers(c.codes);
        const std::vector<double> thicknesses(c.codes.size(), 20);
        ClearMessages();
        EXPECT_EQ(ErrorText([&] { (calc_.*c.scheme)(thicknesses, true); }), c.message);
        EXPECT_TRUE(Messages().empty()) << c.message;
    }
}

// --- Inputs

// Each scheme reads its inputs in a fixed order; a scheme that raises writes
// nothing.
TEST_F(DrainageCheckTest, MissingInputsInReadingOrder) {
    UseConstruction();
    struct Step {
        int id;
        const char* text;  // nullptr: a choice, set to index 0
        const char* message;
    };
    const Step inflowSteps[] = {
        {param::Hrn, "1.2", "Не задана рабочая отметка насыпи"},
        {param::Category, nullptr, "Не задана категоря"},
        {param::I1, "0", "Не задан продольный уклон выше перелома"},
        {param::I2, "0", "Не задан продольный уклон ниже перелома"},
        {param::Kpor, "0.35", "Не задан коэффициент пористости"},
        {param::Tz, "2", "Не задано время запаздывания"},
        {param::Kf, "2", "Не задан коэффициент фильтрации"},
    };
    struct Scheme {
        TScheme scheme;
        std::vector<Step> steps;  // after the inflow
    };
    const Scheme schemes[] = {
        {&TCalculator::DrainageDryingCheck,
         {{param::Idr, "30", "Не задан поперечный уклон дренажа"},
          {param::Bpav, "7.5", "Не задана ширина проезжей части"},
          {param::CrossType, nullptr, "Не задан тип поперечника"},
          {param::Lput, "6", "Не задана длина пути фильтрации"}}},
        {&TCalculator::DrainageTrenchCheck,
         {{param::Lput, "6", "Не задана длина пути фильтрации"},
          {param::Idr, "30", "Не задан поперечный уклон дренажа"},
          {param::RovB, "0.6", "Не задана ширина ровика"},
          {param::RovH, "0.8", "Не задана глубина ровика"},
          {param::RovD, "0.15", "Не задан диаметр трубы"}}},
        {&TCalculator::DrainageDelayCheck, {}},
    };
    const auto apply = [&](const Step& step) {
        if (step.text != nullptr) {
            design_.SetText(step.id, step.text);
        } else {
            design_.SetItemIndex(step.id, 0);
        }
    };
    const auto unset = [&](const Step& step) {
        if (step.text != nullptr) {
            design_.SetText(step.id, "");
        } else {
            design_.SetItemIndex(step.id, -1);
        }
    };
    const auto expectSteps = [&](TScheme scheme, const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            unset(step);
        }
        for (const Step& step : steps) {
            ClearMessages();
            EXPECT_EQ(ErrorText([&] { (calc_.*scheme)({22, 18, 30, 0}, true); }), step.message);
            EXPECT_TRUE(Messages().empty()) << step.message;
            apply(step);
        }
        EXPECT_EQ(ErrorText([&] { (calc_.*scheme)({22, 18, 30, 0}, false); }), "<no error>");
    };
    for (const Scheme& s : schemes) {
        std::vector<Step> steps(std::begin(inflowSteps), std::end(inflowSteps));
        steps.insert(steps.end(), s.steps.begin(), s.steps.end());
        expectSteps(s.scheme, steps);
    }
    // Absorption reads the working mark and the porosity only.
    for (const Step& step : inflowSteps) {
        unset(step);
    }
    expectSteps(&TCalculator::DrainageAbsorptionCheck,
                {{param::Hrn, "1.2", "Не задана рабочая отметка насыпи"},
                 {param::Kpor, "0.35", "Не задан коэффициент пористости"}});
}

// A filtration or porosity coefficient that divides must be positive; where it
// does not divide it is not checked.
TEST_F(DrainageCheckTest, CoefficientsThatDivideMustBePositive) {
    UseConstruction();
    const std::string kf = "Коэффициент фильтрации должен быть больше нуля";
    const std::string kpor = "Коэффициент пористости должен быть больше нуля";
    struct Case {
        TScheme scheme;
        const char* kfText;
        const char* kporText;
        bool concave;  // the concave profile divides by Kpor; a flat one not
        std::string message;
    };
    const Case cases[] = {
        {&TCalculator::DrainageDryingCheck, "0", "0.35", true, kf},
        {&TCalculator::DrainageDryingCheck, "-1", "0.35", false, kf},
        {&TCalculator::DrainageTrenchCheck, "0", "0.35", false, kf},
        {&TCalculator::DrainageDryingCheck, "2", "0", true, kpor},
        {&TCalculator::DrainageDryingCheck, "2", "0", false, "<no error>"},
        {&TCalculator::DrainageTrenchCheck, "2", "0", false, "<no error>"},
        {&TCalculator::DrainageDelayCheck, "2", "0", false, kpor},
        {&TCalculator::DrainageDelayCheck, "0", "0.35", false, "<no error>"},
        {&TCalculator::DrainageAbsorptionCheck, "2", "0", false, kpor},
        {&TCalculator::DrainageAbsorptionCheck, "2", "-0.3", false, kpor},
    };
    UseSiteInputs();
    for (const Case& c : cases) {
        design_.SetText(param::Kf, c.kfText);
        design_.SetText(param::Kpor, c.kporText);
        design_.SetText(param::I1, c.concave ? "20" : "0");
        design_.SetText(param::I2, c.concave ? "-10" : "0");
        ClearMessages();
        EXPECT_EQ(ErrorText([&] {
                      (calc_.*c.scheme)({22, 18, 30, 0}, true);
                  }),
                  c.message)
            << c.kfText << " " << c.kporText << " " << c.concave;
        if (c.message != "<no error>") {
            EXPECT_TRUE(Messages().empty()) << c.message;
        }
    }
}

// Inputs too large to compute with stop the scheme instead of printing "inf":
// beyond a double's range they are no numbers where they are read.
TEST_F(DrainageCheckTest, OverflowStopsTheScheme) {
    UseConstruction();
    UseSiteInputs();
    design_.SetText(param::Kf, "1e4000");
    design_.SetText(param::Tz, "1e4000");
    for (TScheme scheme : {kSchemes[0], kSchemes[1], kSchemes[2]}) {
        ClearMessages();
        EXPECT_EQ(ErrorText([&] {
                      (calc_.*scheme)({22, 18, 30, 0}, true);
                  }),
                  "'1e4000' is not a valid floating point value");
        EXPECT_TRUE(Messages().empty());
    }
}

TEST_F(DrainageCheckTest, ReportOffWritesNothing) {
    UseConstruction();
    UseSiteInputs();
    for (TScheme scheme : kSchemes) {
        (calc_.*scheme)({22, 18, 35, 0}, false);
    }
    EXPECT_TRUE(Messages().empty());
}

// --- The trench formula

TEST(TrenchWaterDepthTest, SolvesTheDepressionCurve) {
    // A = 0.45 + (10 − 0.5) · 0.03 = 0.735, Bc = 0.06, Cq = 0.1:
    // (h + 0.735)(h + 0.06) = 0.1 at h = 0.065.
    EXPECT_NEAR(TrenchWaterDepth(0.0045L, 0.15L, 10, 0.03L, 1, 0.5L, 0.1L, 0.4L, 4.5L), 0.065L,
                1e-15L);
    // Without inflow the depth is −Bc.
    EXPECT_NEAR(TrenchWaterDepth(0, 0.15L, 10, 0.03L, 1, 0.5L, 0.1L, 0.4L, 4.5L), -0.06L, 1e-15L);
}

TEST(TrenchWaterDepthTest, RefusesWhatItCannotCompute) {
    const auto depth = [](long double qp, long double kf) {
        return ErrorText([&] { TrenchWaterDepth(qp, 0.15L, 10, 0.03L, 1, 0.5L, 0.1L, 0.4L, kf); });
    };
    EXPECT_EQ(depth(0.0045L, 0), "Коэффициент фильтрации должен быть больше нуля");
    EXPECT_EQ(depth(0.0045L, -4.5L), "Коэффициент фильтрации должен быть больше нуля");
    // Cq = −0.2222 against ((A − Bc) / 2)² = 0.1139.
    EXPECT_EQ(depth(-0.01L, 4.5L),
              "Невозможно вычислить толщину слоя, насыщенного водой: удельный расчетный приток "
              "воды меньше нуля");
    EXPECT_EQ(depth(1e4931L, 4.5L),
              "Невозможно выполнить расчет дренирующего слоя: исходные данные слишком велики или "
              "слишком малы");
}

}  // namespace
}  // namespace durovia
