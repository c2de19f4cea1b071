// Tensile bending of the asphalt-concrete layers on top of a construction.
#include "BendingCheck.h"

#include <gtest/gtest.h>

#include <cmath>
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

// Whether a report line shows a number that is none.
bool ShowsNoNumber(const std::string& line) {
    // A plain substring search, so a number printed as NaN or infinity is caught only if it comes
    // out in lower case; the report lines themselves are Cyrillic and so cannot match by accident.
    return line.find("nan") != std::string::npos || line.find("inf") != std::string::npos;
}

// Zone II-4 with humidity scheme 2, plain relief, embankment, reliability
// 0.95 (Kreq = 1, t = 1.71), the load A2 of ОДН 218.046-01 (p = 0.6 MPa,
// D = 39 cm) on a twin tyre and a given ΣNp of 200 000.
class BendingCheckTest : public CalculatorFixture {
  protected:
    // Each test of this fixture starts from this load: ΣNp is given as the text "200000", selector
    // 0 picks the first standard and group index 2 is A2.
    // ImpossibleConstructionsAndLoadsStopTheCheck puts the same three values back before each
    // case, because its set-ups change them.
    BendingCheckTest() {
        SetPlainSite(design_, 6, 1);
        GiveApplications(design_, "200000");
        design_.SetItemIndex(param::LoadingGroupSelector, 0);
        design_.SetItemIndex(param::LoadingGroup, 2);
    }

    void AddLayer(std::int32_t code, const std::string& name = "слой") {
        AddCodeLayer(design_, code, name);
    }
    // Layers by code, top first.
    void SetLayers(const std::vector<std::int32_t>& codes) {
        // Clearing first makes SetLayers replace the construction instead of appending to it, so a
        // test may call it once per case.
        design_.ClearLayerRows();
        for (std::int32_t code : codes) {
            AddLayer(code);
        }
    }
    // An asphalt concrete of the user's with the given bending parameters.
    void AddExtraAsphalt(std::int32_t code, double e3, double m, double alpha, double r0) {
        // E3 is the modulus averaged over the asphalt package into Eav. M, Alpha and R0 enter the
        // fatigue strength RN = R0 · α / ΣNp^(1/m) · …, as the traces below show.
        TMatRec rec;
        rec.Code = code;
        rec.E1 = rec.E2 = rec.E2st = 2000;
        rec.E3 = e3;
        rec.M = m;
        rec.Alpha = alpha;
        rec.R0 = r0;
        // extra_ holds the user's materials; tests that add code 10001 more than once call
        // extra_.Clear() first, so only one record carries that code.
        extra_.AddRec(rec);
    }
};

// Two asphalt-concrete layers on a treated base, a sand and a loam:
// 1001 5 cm (E3 6000) and 1041 8 cm (E3 2800, m 4.3, α 5.9, R0 8.0) over
// 3042 20 cm (800), 3610 30 cm (120) and 2034 at W = 0.68 · 1.171 = 0.79628
// (E = 34 − 5 · 0.04628 / 0.05 = 29.372).
const std::vector<std::int32_t> kAsphaltOnBase = {1001, 1041, 3042, 3610, 2034};
// Index for index with kAsphaltOnBase; the bottom row, the subgrade 2034, gets thickness 0.
const std::vector<double> kAsphaltOnBaseThicknesses = {5, 8, 20, 30, 0};

// The second case is the package of kAsphaltOnBase: hd = 13 / 39 and r = Eav / Elow = 4030.77 /
// 137.43 ≈ 29.33. The other cases probe a thick, soft package and a thin, stiff one.
TEST(NomogramBendingStressTest, FitOfTheNomogram) {
    struct Case {
        long double hd, r, expected;
    };
    // (4/π)·hd·r·(1 − (2/π)·arctan y)·(arctan(1/y))², y = 1.1·hd·r^(1/3).
    const Case cases[] = {
        {0.5L, 8, 1.3022452441542736L},  // y = 1.1
        {1.0L / 3, 29.33L, 3.0087037799212974L},
        {2.0L, 0.5L, 0.11403671594723706L},
        {0.05L, 1000, 49.364734716475795L},
    };
    for (const Case& c : cases) {
        // Computed and expected values are long double, so the tolerance can be 1e-12 even for a
        // result near 49.
        EXPECT_NEAR(NomogramBendingStress(c.hd, c.r), c.expected, 1e-12) << c.hd << " " << c.r;
    }
}

TEST(NomogramBendingStressTest, PackageWithoutThicknessOrStiffnessBearsNothing) {
    // Any thickness or stiffness ratio of zero or below gives exactly 0 instead of being passed to
    // the formula, where a negative hd would flip the sign.
    EXPECT_EQ(NomogramBendingStress(0, 8), 0);
    EXPECT_EQ(NomogramBendingStress(0.5L, 0), 0);
    EXPECT_EQ(NomogramBendingStress(-0.5L, 8), 0);
    EXPECT_EQ(NomogramBendingStress(0.5L, -8), 0);
    // A very thick, stiff package keeps a small positive stress.
    EXPECT_GT(NomogramBendingStress(1e12L, 1e6L), 0);
}

TEST(BendingStrengthReductionTest, TableAndItsBounds) {
    // Six entries, indices 0 to 5; the 0.8 used in the RN traces of this file is one of the last
    // three values.
    const double expected[] = {1.0, 0.95, 0.9, 0.8, 0.8, 0.8};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(BendingStrengthReduction(i), expected[i]) << i;
    }
    // An index outside 0..5 raises an assertion failure rather than reading past the table.
    EXPECT_THROW(BendingStrengthReduction(-1), kadrix::EAssertionFailed);
    EXPECT_THROW(BendingStrengthReduction(6), kadrix::EAssertionFailed);
}

TEST(BendingStrengthSufficientTest, EqualityFails) {
    // The comparison is strict: a coefficient exactly equal to the required one fails, and one
    // long double step above it passes.
    EXPECT_FALSE(BendingStrengthSufficient(1.0L, 1.0L));
    EXPECT_TRUE(BendingStrengthSufficient(std::nextafter(1.0L, 2.0L), 1.0L));
    EXPECT_FALSE(BendingStrengthSufficient(std::nextafter(1.0L, 0.0L), 1.0L));
}

TEST_F(BendingCheckTest, WholeReport) {
    // The guard makes the report print a decimal comma; tests without it expect a point.
    SeparatorGuard comma(',');
    SetLayers(kAsphaltOnBase);
    // Eav = (6000 · 5 + 2800 · 8) / 13 = 52400 / 13 = 4030.77 over a fold below the asphalt of
    // 137.43. The check passes because K = RN / σ = 1.831 / 1.534 ≈ 1.194 is above Kreq 1.000.
    EXPECT_TRUE(calc_.BendingCheck(kAsphaltOnBaseThicknesses, true));
    // Eav = (6000·5 + 2800·8) / 13; the stress 0.6 · 0.85 · nomogram(13/39,
    // 4030.77/137.43); RN = 8.0 · 5.9 / 200000^(1/4.3) · 0.8 · (1 − 0.171).
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "Давление от колеса на покрытие - 0,600 МПа",
                              "Группа расчетной нагрузки - A2",
                              "Диаметр штампа расчетного колеса - 39,000 см",
                              "Средний модуль упругости верхних слоев - 4030,77 МПа",
                              "E5 = 29,37",
                              "E4-5 = 57,53",
                              "E3-5 = 137,43",
                              "Общий модуль упругости нижних слоев - 137,43 МПа",
                              "Толщина слоев асфальтобетона - 13,0 см",
                              "Растягивающее напряжение в верхнем монолитном слое - 1,534 МПа",
                              "Прочность материала при многокр растяж при изгибе - 1,831 МПа",
                              "Требуемый коэффициент прочности - 1,000",
                              "Коэффициент прочности - 1,194",
                              "Прочность обеспечена",
                          }));
    // The figures of the check are the ones printed, at the row of the last
    // asphalt layer.
    const TCheckResult result = calc_.BendingCheck(kAsphaltOnBaseThicknesses, false);
    // One figure per check. Layer is the zero-based row of the last asphalt layer: 1041 is row 1.
    ASSERT_EQ(result.Figures.size(), 1U);
    const TCheckFigures& f = result.Figures.front();
    EXPECT_EQ(f.Layer, 1);
    EXPECT_EQ(kadrix::FloatToStrFixed(f.F, 3), "1,534");
    EXPECT_EQ(kadrix::FloatToStrFixed(f.R, 3), "1,831");
    EXPECT_EQ(kadrix::FloatToStrFixed(f.K, 3), "1,194");
    EXPECT_TRUE(f.Passed && result.Passed);
}

TEST_F(BendingCheckTest, WithoutReportNothingIsWrittenAndTheResultIsTheSame) {
    SetLayers(kAsphaltOnBase);
    AddMessage("до расчета");
    EXPECT_TRUE(calc_.BendingCheck(kAsphaltOnBaseThicknesses, false));
    EXPECT_EQ(Messages(), std::vector<std::string>{"до расчета"});
    // A million applications weaken the layer below the requirement:
    // RN = 8.0 · 5.9 / 10⁶^(1/4.3) · 0.8 · 0.829 = 1.2596, K = 0.821.
    design_.SetText(param::Snp, "1000000");
    // ΣNp is read anew at each call, so changing its text is enough to make the check fail.
    EXPECT_FALSE(calc_.BendingCheck(kAsphaltOnBaseThicknesses, false));
    EXPECT_EQ(Messages(), std::vector<std::string>{"до расчета"});
    EXPECT_FALSE(calc_.BendingCheck(kAsphaltOnBaseThicknesses, true));
    // "до расчета" still sits at index 0, so each report line is one place further on than in
    // WholeReport. That puts the strength at 11 and the coefficient at 13, printed with a point
    // because no separator guard is set.
    EXPECT_EQ(Messages().at(11), "Прочность материала при многокр растяж при изгибе - 1.260 МПа");
    EXPECT_EQ(Messages().at(13), "Коэффициент прочности - 0.821");
    EXPECT_EQ(Messages().back(), "Прочность не обеспечена");
}

TEST_F(BendingCheckTest, SingleTyreBearsTheWholeStress) {
    struct Case {
        bool single;
        const char* stress;
        const char* k;
    };
    // 1.805215 · 0.85 = 1.534433.
    const Case cases[] = {
        {false, "Растягивающее напряжение в верхнем монолитном слое - 1.534 МПа",
         "Коэффициент прочности - 1.194"},
        {true, "Растягивающее напряжение в верхнем монолитном слое - 1.805 МПа",
         "Коэффициент прочности - 1.015"},
    };
    SetLayers(kAsphaltOnBase);
    // The messages are cleared per case, so indices 9 and 12 point at the stress and the
    // coefficient of that case's 14-line report.
    for (const Case& c : cases) {
        ClearMessages();
        // With Kb set the 0.85 factor of the twin tyre is left out. σ rises to 1.805, and K =
        // 1.831 / 1.805 ≈ 1.015 still passes.
        design_.SetFlag(TFlag::Kb, c.single);
        EXPECT_TRUE(calc_.BendingCheck(kAsphaltOnBaseThicknesses, true));
        ASSERT_EQ(Messages().size(), 14u);
        EXPECT_EQ(Messages()[9], c.stress);
        EXPECT_EQ(Messages()[12], c.k);
    }
}

TEST_F(BendingCheckTest, ConstructionWithoutAsphaltOnTopNeedsNoCheck) {
    // Nothing of the load is read: the load group may be unset.
    design_.SetItemIndex(param::LoadingGroup, -1);
    // The top layer 1905 is a concrete slab, not asphalt, so the check returns true at once. With
    // the report on it writes only the two explanatory lines.
    SetLayers({1905, 3042, 3610, 2034});
    EXPECT_TRUE(calc_.BendingCheck({22, 20, 30, 0}, false));
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(calc_.BendingCheck({22, 20, 30, 0}, true));
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "Так как не заданы слои асфальтобетона,",
                              "то расчет на растяжение при изгибе не требуется",
                          }));
}

TEST_F(BendingCheckTest, CoefficientOnEitherSideOfTheRequiredOne) {
    // One asphalt layer of the user's, 10 cm with E3 3000, m 4, α 6, over the
    // base of kAsphaltOnBase: σ = 1.7051334 MPa, and R0 = 9.0619174 MPa makes
    // K = 1 = Kreq; a ten-millionth more passes, less fails.
    struct Case {
        double r0;
        bool passed;
    };
    // The two R0 values lie just above and just below 9.0619174, where RN / σ = Kreq = 1. Passed
    // flips between them.
    const Case cases[] = {{9.061918265023955, true}, {9.061916452640483, false}};
    SetLayers({10001, 3042, 3610, 2034});
    for (const Case& c : cases) {
        extra_.Clear();
        AddExtraAsphalt(10001, 3000, 4, 6, c.r0);
        EXPECT_EQ(calc_.BendingCheck({10, 20, 30, 0}, false).Passed, c.passed) << c.r0;
    }
}

TEST_F(BendingCheckTest, FatigueStrengthOfTheLowestAsphaltLayer) {
    // R0 2.8, α 5.5, m 5.5 at ΣNp 10⁶: k1 = 5.5 / 10⁶^(1/5.5) = 0.446122,
    // RN = 2.8 · k1 · 0.8 · (1 − 0.171) = 0.828431.
    design_.SetText(param::Snp, "1000000");
    AddExtraAsphalt(10001, 3000, 5.5, 5.5, 2.8);
    SetLayers({10001, 3610, 2034});
    // The layer parameters must be built before FatigueBendingStrength, which takes a zero-based
    // row index.
    calc_.BuildLayerParameters({10, 30, 0});
    EXPECT_NEAR(calc_.FatigueBendingStrength(0, false), 0.8284306291487693L, 1e-12);
    EXPECT_TRUE(Messages().empty());
    calc_.FatigueBendingStrength(0, true);
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              "Прочность материала при многокр растяж при изгибе - 0.828 МПа"});
    // Row 1 is the sand 3610, so the strength is refused by name instead of being computed from an
    // empty bending record.
    EXPECT_EQ(ErrorText([&] { calc_.FatigueBendingStrength(1, false); }),
              "Материал не является асфальтобетоном");
}

TEST_F(BendingCheckTest, LowerModulusFoldsTheBendingModuli) {
    SetLayers(kAsphaltOnBase);
    calc_.BuildLayerParameters(kAsphaltOnBaseThicknesses);
    // From row 2 down the fold over 3042, 3610 and 2034 gives the 137.43 of the report. At row 4
    // only the subgrade remains, so the result is its own E = 29.372.
    EXPECT_NEAR(calc_.BendingLowerModulus(2, false), 137.4299911054231L, 1e-9);
    EXPECT_NEAR(calc_.BendingLowerModulus(4, false), 29.372L, 1e-9);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(BendingCheckTest, ImpossibleConstructionsAndLoadsStopTheCheck) {
    struct Case {
        const char* what;
        std::function<void()> setUp;
        std::vector<std::int32_t> codes;
        std::vector<double> thicknesses;
        const char* message;
    };
    // Cases that need only their layers and thicknesses use this empty set-up.
    const auto none = [] {};
    const Case cases[] = {
        {"asphalt down to the bottom", none, {1001, 1041}, {5, 8}, "Не задан слой основания"},
        {"interlayer under the last asphalt layer",
         none,
         {1001, 5050, 3042, 3610, 2034},
         {5, 1, 20, 30, 0},
         "Материал не является асфальтобетоном"},
        {"interlayer alone over the slab",
         none,
         {5050, 1905, 3610, 2034},
         {1, 22, 30, 0},
         "Материал не является асфальтобетоном"},
        {"load group unset", [this] { design_.SetItemIndex(param::LoadingGroup, -1); },
         kAsphaltOnBase, kAsphaltOnBaseThicknesses, "Не задана группа расчетной нагрузки"},
        {"zero pressure of another load",
         [this] {
             design_.SetItemIndex(param::LoadingGroupSelector, 1);
             design_.SetItemIndex(param::LoadingGroup, 3);
             design_.SetText(param::Qrst, "0");
         },
         kAsphaltOnBase, kAsphaltOnBaseThicknesses,
         "Невозможно выполнить расчет на растяжение при изгибе: давление от колеса на "
         "покрытие должно быть больше нуля"},
        {"stamp rounded down to 0",
         [this] {
             // 1.14 · √(40 · 0.01 / π) = 0.41 cm rounds to 0.
             design_.SetItemIndex(param::LoadingGroup, 4);
             design_.SetText(param::Qrst, "0.01");
             design_.SetText(param::P, "1");
         },
         kAsphaltOnBase, kAsphaltOnBaseThicknesses,
         "Невозможно выполнить расчет на растяжение при изгибе: диаметр штампа расчетного "
         "колеса должен быть больше нуля"},
        {"zero modulus right under the asphalt",
         [this] {
             TMatRec soil;
             soil.Code = 10002;
             extra_.AddRec(soil);
         },
         {1001, 10002},
         {5, 0},
         "Невозможно выполнить расчет на растяжение при изгибе: общий модуль упругости "
         "нижних слоев должен быть больше нуля"},
        {"asphalt without thickness",
         none,
         kAsphaltOnBase,
         {0, 0, 20, 30, 0},
         "Невозможно выполнить расчет на растяжение при изгибе: толщина слоев асфальтобетона "
         "должна быть больше нуля"},
        {"asphalt without stiffness",
         [this] { AddExtraAsphalt(10001, 0, 4, 6, 9); },
         {10001, 3042, 3610, 2034},
         {10, 20, 30, 0},
         "Невозможно выполнить расчет на растяжение при изгибе: средний модуль упругости "
         "верхних слоев должен быть больше нуля"},
        {"no applications", [this] { design_.SetText(param::Snp, "0"); }, kAsphaltOnBase,
         kAsphaltOnBaseThicknesses,
         "Невозможно вычислить прочность материала при многократном растяжении при изгибе: "
         "суммарное расчетное число приложений расчетной нагрузки должно быть больше нуля"},
        {"zero m",
         [this] { AddExtraAsphalt(10001, 3000, 0, 6, 9); },
         {1001, 10001, 3042, 3610, 2034},
         {5, 8, 20, 30, 0},
         "Невозможно вычислить прочность материала слоя 2 при многократном растяжении при "
         "изгибе: параметр m материала должен быть больше нуля"},
        {"tiny m under half an application",
         [this] {
             // 0.5^(1/0.00001) underflows: k1 would be infinite.
             AddExtraAsphalt(10001, 3000, 0.00001, 6, 9);
             design_.SetText(param::Snp, "0.5");
         },
         {10001, 3042, 3610, 2034},
         {10, 20, 30, 0},
         "Невозможно вычислить прочность материала слоя 1 при многократном растяжении при "
         "изгибе: параметр m материала слишком мал"},
    };
    for (const Case& c : cases) {
        // The load, ΣNp and the user's materials are reset before each set-up, so a case sees none
        // of the changes made by the case before it.
        extra_.Clear();
        design_.SetItemIndex(param::LoadingGroupSelector, 0);
        design_.SetItemIndex(param::LoadingGroup, 2);
        design_.SetText(param::Snp, "200000");
        c.setUp();
        SetLayers(c.codes);
        EXPECT_EQ(ErrorText([&] { calc_.BendingCheck(c.thicknesses, false); }), c.message)
            << c.what;
        // With the report on the lines written before the error stay, and
        // none of them shows a number that is none.
        ClearMessages();
        // The same message must come with the report on. The check goes on to look for non-finite
        // numbers among the lines written before the failure.
        EXPECT_EQ(ErrorText([&] { calc_.BendingCheck(c.thicknesses, true); }), c.message) << c.what;
        for (const std::string& line : Messages()) {
            EXPECT_FALSE(ShowsNoNumber(line)) << c.what << ": " << line;
        }
    }
}

TEST_F(BendingCheckTest, LinesBeforeAnErrorStay) {
    // The package ends on an interlayer: the strength refuses it after the
    // stress is reported.
    SetLayers({1001, 5050, 3042, 3610, 2034});
    EXPECT_EQ(ErrorText([&] {
                  calc_.BendingCheck({5, 1, 20, 30, 0}, true);
              }),
              "Материал не является асфальтобетоном");
    // Ten lines survive, indices 0 to 9, up to and including the stress. The strength is refused
    // afterwards because the package ends on interlayer 5050.
    ASSERT_EQ(Messages().size(), 10u);
    // Eav is 6000, the E3 of 1001 alone, and the thickness is 5.0 cm: the 1 cm interlayer adds
    // neither modulus nor thickness to the package.
    EXPECT_EQ(Messages()[3], "Средний модуль упругости верхних слоев - 6000.00 МПа");
    EXPECT_EQ(Messages()[8], "Толщина слоев асфальтобетона - 5.0 см");
}

}  // namespace
}  // namespace durovia
