// The shear checks of the granular layers and the subgrade under the moving
// and the static load, and the quantities they are made of.
#include "ShearCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Calcs.h"
#include "Calculator.h"
#include "Messages.h"
#include "TestUtil.h"

namespace durovia {
namespace {

using test_util::AddCodeLayer;
using test_util::CalculatorFixture;
using test_util::ErrorText;
using test_util::GiveApplications;
using test_util::SetPlainSite;

using Lines = std::vector<std::string>;

// Zone II-4 with humidity scheme 2, plain relief, an embankment, reliability
// 0.95 (Kreq = 1.0), 550 000 applications given, load A11.5 of ОДН 218.046-01
// (p = 0.6 MPa, D = 40 cm, Dd = 35 cm).
class ShearCheckTest : public CalculatorFixture {
  protected:
    ShearCheckTest() {
        SetPlainSite(design_, 6, 1);
        GiveApplications(design_, "550000");
        design_.SetItemIndex(param::LoadingGroupSelector, 0);
        design_.SetItemIndex(param::LoadingGroup, 0);
    }

    void AddLayer(const std::string& name, std::int32_t code) { AddCodeLayer(design_, code, name); }
    // Slab 22 cm, crushed stone 20 cm, medium sand 30 cm on a loam whose
    // design humidity is W = 0.68 · 1.171 = 0.79628 (E = 29.372 MPa).
    void AddRealConstruction() {
        AddLayer("Цементобетон", 1905);
        AddLayer("Щебень", 3400);
        AddLayer("Песок средней крупности", 3610);
        AddLayer("Суглинок", 2034);
    }
    void UseOtherLoad(int selector, const char* qrst, const char* p) {
        design_.SetItemIndex(param::LoadingGroupSelector, selector);
        design_.SetItemIndex(param::LoadingGroup, selector == 0 ? 4 : 3);
        design_.SetText(param::Qrst, qrst);
        design_.SetText(param::P, p);
    }
    TCheckResult Check(TShearVariant variant, const std::vector<double>& thicknesses, bool report) {
        return variant == TShearVariant::Moving ? calc_.ShearCheck(thicknesses, report)
                                                : calc_.StaticShearCheck(thicknesses, report);
    }
};

constexpr TShearVariant kBothVariants[] = {TShearVariant::Moving, TShearVariant::Static};

const char* VariantName(TShearVariant variant) {
    return variant == TShearVariant::Moving ? "moving" : "static";
}

// An extra material with the given shear parameters and one modulus.
TMatRec ExtraMaterial(std::int32_t code, double e, double phi, double cn, double phiSt, double cnSt,
                      std::int32_t type = 0) {
    TMatRec rec;
    rec.Code = code;
    rec.E1 = rec.E2 = rec.E3 = rec.E2st = e;
    rec.Phi = phi;
    rec.Cn = cn;
    rec.PhiSt = phiSt;
    rec.CnSt = cnSt;
    rec.Type = type;
    return rec;
}

// ---------------------------------------------------------------------------
// Whole reports of one construction

// The loam fails under the moving load, the sand under it holds (its Kd is 2
// under crushed stone). Values worked out from the formulas by hand.
TEST_F(ShearCheckTest, MovingLoadReportOfARealConstruction) {
    AddRealConstruction();
    EXPECT_FALSE(calc_.ShearCheck({22, 20, 30, 0}, true));
    EXPECT_EQ(Messages(), (Lines{
                              "Давление от колеса на покрытие - 0.600 МПа",
                              "Расчет для слоя \"Суглинок\"",
                              "E4 = 29.37",
                              "Толщина слоев - 72.0 см",
                              "Средний модуль упругости верхних слоев - 575.28 МПа",
                              "Общий модуль упругости нижних слоев - 29.37 МПа",
                              "Угол внутреннего трения, градусы - 2.88",
                              "Действующее активное напряжение сдвига - 0.01105 МПа",
                              "Kd = 1.0",
                              "Средняя плотность - 1990.28 кг/куб.м",
                              "Предельное активное напряжение сдвига - 0.00600 МПа",
                              "Требуемый коэффициент прочности - 1.000",
                              "Коэффициент прочности - 0.543",
                              "",
                              "Расчет для слоя \"Песок средней крупности\"",
                              "E4 = 29.37",
                              "E3-4 = 51.42",
                              "Толщина слоев - 42.0 см",
                              "Средний модуль упругости верхних слоев - 900.48 МПа",
                              "Общий модуль упругости нижних слоев - 51.42 МПа",
                              "Угол внутреннего трения, градусы - 27.50",
                              "Действующее активное напряжение сдвига - 0.01116 МПа",
                              "Kd = 2.0",
                              "Средняя плотность - 2019.05 кг/куб.м",
                              "Предельное активное напряжение сдвига - 0.01560 МПа",
                              "Требуемый коэффициент прочности - 1.000",
                              "Коэффициент прочности - 1.397",
                              "",
                              "Прочность не обеспечена",
                          }));
    // The figures of the check are the ones printed, layer by layer.
    const TCheckResult result = calc_.ShearCheck({22, 20, 30, 0}, false);
    ASSERT_EQ(result.Figures.size(), 2U);
    const auto figures = [](const TCheckFigures& f) {
        return Lines{std::to_string(f.Layer),
                     kadrix::FloatToStrFixed(f.F, 5),
                     kadrix::FloatToStrFixed(f.R, 5),
                     kadrix::FloatToStrFixed(f.K, 3),
                     kadrix::FloatToStrFixed(f.Kreq, 3),
                     f.Passed ? "+" : "-"};
    };
    EXPECT_EQ(figures(result.Figures[0]),
              (Lines{"3", "0.01105", "0.00600", "0.543", "1.000", "-"}));
    EXPECT_EQ(figures(result.Figures[1]),
              (Lines{"2", "0.01116", "0.01560", "1.397", "1.000", "+"}));
}

// The same construction under the static load: the cohesion and friction at
// one application, the dynamic stamp of 35 cm, three decimals.
TEST_F(ShearCheckTest, StaticLoadReportOfTheSameConstruction) {
    AddRealConstruction();
    EXPECT_TRUE(calc_.StaticShearCheck({22, 20, 30, 0}, true));
    EXPECT_EQ(Messages(), (Lines{
                              "Давление от колеса на покрытие - 0.600 МПа",
                              "Расчет для слоя \"Суглинок\"",
                              "E4 = 29.37",
                              "Толщина слоев - 72.0 см",
                              "Средний модуль упругости верхних слоев - 575.278 МПа",
                              "Общий модуль упругости нижних слоев - 29.372 МПа",
                              "Угол внутреннего трения, градусы - 13.149",
                              "Действующее активное напряжение сдвига - 0.00622 МПа",
                              "Kd = 1.0",
                              "Средняя плотность - 1990.28 кг/куб.м",
                              "Предельное активное напряжение сдвига - 0.01465 МПа",
                              "Требуемый коэффициент прочности - 1.000",
                              "Коэффициент прочности - 2.353",
                              "",
                              "Расчет для слоя \"Песок средней крупности\"",
                              "E4 = 29.37",
                              "E3-4 = 60.54",
                              "Толщина слоев - 42.0 см",
                              "Средний модуль упругости верхних слоев - 900.476 МПа",
                              "Общий модуль упругости нижних слоев - 60.538 МПа",
                              "Угол внутреннего трения, градусы - 32.000",
                              "Действующее активное напряжение сдвига - 0.00860 МПа",
                              "Kd = 2.0",
                              "Средняя плотность - 2019.05 кг/куб.м",
                              "Предельное активное напряжение сдвига - 0.01860 МПа",
                              "Требуемый коэффициент прочности - 1.000",
                              "Коэффициент прочности - 2.164",
                              "",
                              "Прочность обеспечена",
                          }));
}

// A film between the crushed stone and the sand is neither examined nor
// folded nor counted in the thickness above; it raises the sand's Kd to 4.
TEST_F(ShearCheckTest, NonStructuralInterlayerIsSkipped) {
    AddLayer("Цементобетон", 1905);
    AddLayer("Щебень", 3400);
    AddLayer("Пленка", 5050);
    AddLayer("Песок средней крупности", 3610);
    AddLayer("Суглинок", 2034);
    EXPECT_FALSE(calc_.ShearCheck({22, 20, 1, 30, 0}, true));
    const Lines& lines = Messages();
    const auto sand =
        std::find(lines.begin(), lines.end(), "Расчет для слоя \"Песок средней крупности\"");
    ASSERT_NE(sand, lines.end());
    EXPECT_EQ(Lines(sand, lines.end()), (Lines{
                                            "Расчет для слоя \"Песок средней крупности\"",
                                            "E5 = 29.37",
                                            "E4-5 = 51.42",
                                            "Толщина слоев - 42.0 см",
                                            "Средний модуль упругости верхних слоев - 900.48 МПа",
                                            "Общий модуль упругости нижних слоев - 51.42 МПа",
                                            "Угол внутреннего трения, градусы - 27.50",
                                            "Действующее активное напряжение сдвига - 0.01116 МПа",
                                            "Kd = 4.0",
                                            "Средняя плотность - 2019.05 кг/куб.м",
                                            "Предельное активное напряжение сдвига - 0.03120 МПа",
                                            "Требуемый коэффициент прочности - 1.000",
                                            "Коэффициент прочности - 2.795",
                                            "",
                                            "Прочность не обеспечена",
                                        }));
    EXPECT_EQ(std::count_if(
                  lines.begin(), lines.end(),
                  [](const std::string& line) { return line.rfind("Расчет для слоя", 0) == 0; }),
              2);
}

TEST_F(ShearCheckTest, WithoutReportNothingIsWritten) {
    AddRealConstruction();
    AddMessage("до расчета");
    EXPECT_FALSE(calc_.ShearCheck({22, 20, 30, 0}, false));
    EXPECT_TRUE(calc_.StaticShearCheck({22, 20, 30, 0}, false));
    EXPECT_EQ(Messages(), Lines{"до расчета"});
}

// Each examined layer folds the lower moduli on from the layer examined
// before: the figures are exactly those of a fold from the subgrade, and the
// report grows with the layers, not with their square. The lines of the fold
// below are said again while they are at most ten (a construction of up to
// 13 layers here reads as it always did); beyond, one line points to them.
TEST_F(ShearCheckTest, LowerModuliFoldOnFromLayerToLayer) {
    struct Case {
        int layers;
        bool pointed;  // whether a line points to the fold of a layer below
    };
    for (const TShearVariant variant : kBothVariants) {
        for (const Case c : {Case{4, false}, Case{13, false}, Case{14, true}, Case{100, true}}) {
            design_.ClearLayerRows();
            AddLayer("Цементобетон", 1905);
            AddLayer("Щебень", 3400);
            for (int i = 0; i + 3 < c.layers; ++i) {
                AddLayer("Песок", 3610);
            }
            AddLayer("Суглинок", 2034);
            std::vector<double> thicknesses(std::size_t(c.layers), 30);
            thicknesses.back() = 0;
            ClearMessages();
            const TCheckResult result = Check(variant, thicknesses, true);
            const Lines report = Messages();
            const std::string name =
                std::string(VariantName(variant)) + " " + std::to_string(c.layers);

            ASSERT_EQ(result.Figures.size(), std::size_t(c.layers - 2)) << name;
            const long double p = calc_.DesignPressure(false);
            Lines folds;  // the lines of a fold from the subgrade for each layer
            for (const TCheckFigures& f : result.Figures) {
                ClearMessages();
                EXPECT_EQ(f.F, p * calc_.UnitShearStress(f.Layer, variant, false)) << name;
                calc_.LowerLayersModulus(f.Layer, variant, true);
                folds.insert(folds.end(), Messages().begin(), Messages().end());
            }
            Lines written;
            for (const std::string& line : report) {
                if (line.starts_with("E")) {
                    written.push_back(line);
                }
            }
            const auto pointers = std::count_if(written.begin(), written.end(), [](auto& line) {
                return line.find("см. выше, расчет для слоя") != std::string::npos;
            });
            EXPECT_EQ(pointers > 0, c.pointed) << name;
            if (c.layers == 14) {
                // The top sand: the eleven lines of the fold onto the sand
                // under it pointed to, then its own.
                EXPECT_EQ(pointers, 1) << name;
                EXPECT_NE(std::find(report.begin(), report.end(),
                                    "E14 … E4-14 - см. выше, расчет для слоя 4 \"Песок\""),
                          report.end())
                    << name;
            }
            if (!c.pointed) {
                EXPECT_EQ(written, folds) << name;
            }
            // 23 lines a layer at most: its own 12 and at most 11 of the fold.
            EXPECT_LE(report.size(), std::size_t(23 * c.layers)) << name;
        }
    }
}

// ---------------------------------------------------------------------------
// Which layers are examined, and the verdict

TEST_F(ShearCheckTest, LayersWithoutCohesionOrFrictionPassUnexamined) {
    struct Case {
        double phi, cn, phiSt, cnSt;
    };
    // Each lacks cohesion or friction under both loads.
    const Case cases[] = {
        {0, 0, 0, 0},
        {30, 0, 0, 0.01},
        {0, 0.01, 35, 0},
    };
    AddLayer("Цементобетон", 1905);
    AddLayer("Щебень", 3400);
    AddLayer("Грунт", 10001);
    for (const Case& c : cases) {
        extra_.Clear();
        extra_.AddRec(ExtraMaterial(10001, 60, c.phi, c.cn, c.phiSt, c.cnSt));
        for (TShearVariant variant : kBothVariants) {
            ClearMessages();
            EXPECT_TRUE(Check(variant, {22, 20, 0}, true)) << VariantName(variant);
            EXPECT_EQ(Messages(),
                      (Lines{"Давление от колеса на покрытие - 0.600 МПа", "Прочность обеспечена"}))
                << VariantName(variant) << " φ=" << c.phi << " c=" << c.cn;
        }
    }
}

// One layer on its own: nothing above it, so Kd = 1, the limit is its
// cohesion and, with a friction angle too small to move the exponential, the
// active stress is exactly 0.5 · 0.448 = 0.224 MPa. A cohesion of 0.224 gives
// K = Kreq = 1 and passes; the next smaller double fails.
TEST_F(ShearCheckTest, StrengthEqualToTheRequiredPasses) {
    UseOtherLoad(0, "50", "0.5");
    AddLayer("Грунт", 10001);
    const double tiny = 1e-30;
    const struct {
        double cohesion;
        bool passes;
    } cases[] = {
        {0.224, true},
        {std::nextafter(0.224, 0.0), false},
    };
    for (const auto& c : cases) {
        extra_.Clear();
        extra_.AddRec(ExtraMaterial(10001, 100, tiny, c.cohesion, tiny, c.cohesion));
        for (TShearVariant variant : kBothVariants) {
            EXPECT_EQ(Check(variant, {0}, false).Passed, c.passes) << VariantName(variant);
            // The premise: stress and limit are the same number.
            EXPECT_EQ(0.5L * calc_.UnitShearStress(0, variant, false),
                      static_cast<long double>(0.224));
        }
    }
}

// ---------------------------------------------------------------------------
// The quantities of one layer

// The top layer has nothing above it: no modulus, no thickness, no weight,
// so the near-surface form of the nomogram at r = hd = 0 applies.
TEST_F(ShearCheckTest, TopLayerHasNothingAbove) {
    AddLayer("Песок средней крупности", 3610);
    AddLayer("Песок", 2000);
    calc_.BuildLayerParameters({20, 0});
    EXPECT_NEAR(static_cast<double>(calc_.UnitShearStress(0, TShearVariant::Moving, true)),
                0.16646635757787647, 1e-15);
    EXPECT_NEAR(static_cast<double>(calc_.ShearLimit(0, TShearVariant::Moving, true)), 0.0025,
                1e-15);
    EXPECT_EQ(Messages(), (Lines{
                              "E2 = 130.00",
                              "E1-2 = 118.14",
                              "Толщина слоев - 0.0 см",
                              "Средний модуль упругости верхних слоев - 0.00 МПа",
                              "Общий модуль упругости нижних слоев - 118.14 МПа",
                              "Угол внутреннего трения, градусы - 27.50",
                              "Kd = 1.0",
                              "Средняя плотность - 0.00 кг/куб.м",
                              "Предельное активное напряжение сдвига - 0.00250 МПа",
                          }));
}

TEST_F(ShearCheckTest, LowerModulusFoldsOverFiftyCentimetresOrTheDynamicStamp) {
    AddRealConstruction();
    calc_.BuildLayerParameters({22, 20, 30, 0});
    const double soil = calc_.LayerParameters().Rec(3).E2;
    EXPECT_EQ(calc_.LowerLayersModulus(2, TShearVariant::Moving, false),
              EquivalentModulus(120, soil, 30, 50));
    EXPECT_EQ(calc_.LowerLayersModulus(2, TShearVariant::Static, false),
              EquivalentModulus(120, soil, 30, 35));
    // The subgrade on its own is its own modulus.
    EXPECT_EQ(calc_.LowerLayersModulus(3, TShearVariant::Static, false), soil);
}

TEST_F(ShearCheckTest, NomogramFitHasTwoForms) {
    const struct {
        long double r, hd, phi;
        double expected;
    } cases[] = {
        {10, 1, 30, 0.026268838868480724},  // hd = 1 already takes the power law
        {10, 0.999L, 30, 0.024660668643586138},
        {20, 2, 5, 0.014327411341912330},
        {0, 0, 0, 0.448},
        {5, 0.5L, 20, 0.087921509539365473},
        {100, 0.5L, 10, -0.0019444376577443868},  // beyond the nomogram: kept as it is
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(static_cast<double>(NomogramShearStress(c.r, c.hd, c.phi)), c.expected, 1e-15)
            << "r=" << static_cast<double>(c.r) << " hd=" << static_cast<double>(c.hd);
    }
    for (long double r : {0.0L, -1.0L}) {
        EXPECT_EQ(ErrorText([&] { NomogramShearStress(r, 1, 30); }),
                  "Невозможно вычислить напряжение сдвига: отношение среднего модуля упругости "
                  "верхних слоев к общему модулю нижних слоев должно быть больше нуля");
    }
}

// Kd of a layer inside the pavement by the layer directly above it.
TEST_F(ShearCheckTest, ConditionFactorOfALayerByTheLayerAbove) {
    extra_.AddRec(ExtraMaterial(10005, 120, 28, 0.003, 32, 0.004, 5));  // as medium sand
    extra_.AddRec(ExtraMaterial(10000, 120, 28, 0.003, 32, 0.004, 0));  // of no type
    const struct {
        std::int32_t above, layer;
        double kd;
    } cases[] = {
        {5050, 3600, 4.5},  {5050, 3601, 4.5}, {5050, 3610, 4.0},  {5050, 3611, 4.0},
        {5050, 3620, 3.0},  {5050, 3630, 3.0}, {5050, 10005, 4.0}, {5050, 10000, 1.0},
        {5050, 2000, 1.0},  {3404, 3610, 4.0}, {3504, 3630, 3.0},  {3044, 3600, 4.5},
        {2100, 3620, 3.0},  {3404, 2000, 1.0}, {1002, 3610, 4.0},  {3400, 3610, 2.0},
        {3120, 3600, 2.0},  {3503, 3600, 2.0}, {3500, 2000, 2.0},  {3600, 3610, 1.0},
        {1905, 3610, 1.0},  {2200, 3610, 1.0}, {3507, 3610, 4.0},  {3403, 3610, 2.0},
        {3200, 10005, 2.0},
    };
    for (const auto& c : cases) {
        TCalculator calc(design_, extra_);
        calc.ResolveLayerParameters(c.above, 10, 40);
        calc.ResolveLayerParameters(c.layer, 20, 40);
        calc.ResolveLayerParameters(2000, 0, 40);
        EXPECT_EQ(calc.ShearConditionFactor(1, false), c.kd) << c.above << " over " << c.layer;
    }
    TCalculator top(design_, extra_);
    top.ResolveLayerParameters(3610, 20, 20);
    top.ResolveLayerParameters(2000, 0, 20);
    EXPECT_EQ(top.ShearConditionFactor(0, true), 1.0);
    EXPECT_EQ(top.Report().Lines(), Lines{"Kd = 1.0"});
}

// Kd of the subgrade: 1 unless a non-structural interlayer lies on it; then
// by the subgrade's own code, 1.5 for cohesive soils and extra materials.
TEST_F(ShearCheckTest, ConditionFactorOfTheSubgrade) {
    extra_.AddRec(ExtraMaterial(10007, 100, 30, 0.003, 35, 0.004, 7));  // as sandy soil 2000
    const struct {
        std::int32_t above, subgrade;
        double kd;
    } cases[] = {
        {5050, 2000, 4.5}, {5099, 2001, 4.5},  {5000, 2010, 4.0}, {5050, 2011, 4.0},
        {5050, 2020, 3.0}, {5050, 2021, 3.0},  {5050, 2022, 1.5}, {5050, 2025, 1.5},
        {5050, 2034, 1.5}, {5050, 10007, 1.5}, {3400, 2000, 1.0}, {1905, 2010, 1.0},
        {3600, 2034, 1.0},
    };
    for (const auto& c : cases) {
        TCalculator calc(design_, extra_);
        calc.ResolveLayerParameters(c.above, 10, 10);
        calc.ResolveLayerParameters(c.subgrade, 0, 10);
        EXPECT_EQ(calc.ShearConditionFactor(1, false), c.kd) << c.above << " over " << c.subgrade;
    }
    TCalculator alone(design_, extra_);
    alone.ResolveLayerParameters(2000, 0, 0);
    EXPECT_EQ(alone.ShearConditionFactor(0, false), 1.0);
}

TEST_F(ShearCheckTest, LayerNumberOutsideTheTable) {
    AddLayer("Песок средней крупности", 3610);
    AddLayer("Песок", 2000);
    calc_.BuildLayerParameters({20, 0});
    for (int i : {2, -1}) {
        for (TShearVariant variant : kBothVariants) {
            EXPECT_EQ(ErrorText([&] { calc_.LowerLayersModulus(i, variant, true); }),
                      "Неверно задан номер слоя");
            EXPECT_EQ(ErrorText([&] { calc_.UnitShearStress(i, variant, true); }),
                      "Неверно задан номер слоя");
            EXPECT_EQ(ErrorText([&] { calc_.ShearLimit(i, variant, true); }),
                      "Неверно задан номер слоя");
        }
        EXPECT_EQ(ErrorText([&] { calc_.ShearConditionFactor(i, true); }),
                  "Неверно задан номер слоя");
    }
    EXPECT_TRUE(Messages().empty());
}

// ---------------------------------------------------------------------------
// Quantities without a value stop the check with their cause

TEST_F(ShearCheckTest, ZeroWheelPressureStopsTheCheck) {
    UseOtherLoad(1, "0", "0.6");  // p = 40 · 0 / (π · 34²)
    AddRealConstruction();
    for (TShearVariant variant : kBothVariants) {
        ClearMessages();
        EXPECT_EQ(ErrorText([&] {
                      Check(variant, {22, 20, 30, 0}, true);
                  }),
                  "Невозможно вычислить коэффициент прочности слоя \"Суглинок\": действующее "
                  "активное напряжение сдвига равно нулю")
            << VariantName(variant);
        ASSERT_FALSE(Messages().empty());
        EXPECT_EQ(Messages().back(), "Действующее активное напряжение сдвига - 0.00000 МПа");
    }
}

TEST_F(ShearCheckTest, ZeroLowerModulusStopsTheCheck) {
    AddLayer("Щебень", 3400);
    AddLayer("Грунт", 10001);
    extra_.AddRec(ExtraMaterial(10001, 0, 30, 0.01, 35, 0.01));
    for (TShearVariant variant : kBothVariants) {
        EXPECT_EQ(ErrorText([&] {
                      Check(variant, {20, 0}, true);
                  }),
                  "Невозможно вычислить напряжение сдвига в слое 2: общий модуль упругости "
                  "нижних слоев должен быть больше нуля")
            << VariantName(variant);
    }
}

// A thick top layer without stiffness leaves no modulus ratio for the sand
// below it.
TEST_F(ShearCheckTest, ZeroUpperModulusUnderThickLayersStopsTheCheck) {
    AddLayer("Без жесткости", 10001);
    AddLayer("Песок средней крупности", 3610);
    AddLayer("Песок", 2000);
    extra_.AddRec(ExtraMaterial(10001, 0, 0, 0, 0, 0));
    for (TShearVariant variant : kBothVariants) {
        EXPECT_EQ(ErrorText([&] {
                      Check(variant, {50, 20, 0}, false);
                  }),
                  "Невозможно вычислить напряжение сдвига: отношение среднего модуля упругости "
                  "верхних слоев к общему модулю нижних слоев должно быть больше нуля")
            << VariantName(variant);
    }
}

// A wheel of 1 N at 0.6 MPa rounds both stamps to 0 cm.
// A thickness of -1e308 cm (a maximum typed with a wrong sign and exponent)
// gives a stress beyond any number: the check stops before the report shows
// it as "INF".
TEST_F(ShearCheckTest, StressBeyondAnyNumberStopsTheCheck) {
    AddRealConstruction();
    for (TShearVariant variant : kBothVariants) {
        ClearMessages();
        EXPECT_EQ(ErrorText([&] {
                      Check(variant, {22, -1.7e308, 30, 0}, true);
                  }),
                  "Невозможно вычислить коэффициент прочности слоя \"Суглинок\"")
            << VariantName(variant);
        for (const std::string& line : Messages()) {
            EXPECT_EQ(line.find("INF"), std::string::npos) << line;
            EXPECT_EQ(line.find("NAN"), std::string::npos) << line;
        }
    }
}

TEST_F(ShearCheckTest, ZeroStampDiameterStopsTheCheck) {
    UseOtherLoad(0, "0.001", "0.6");
    AddLayer("Песок", 2000);
    for (TShearVariant variant : kBothVariants) {
        EXPECT_EQ(ErrorText([&] { Check(variant, {0}, false); }),
                  "Невозможно вычислить напряжение сдвига в слое 1: диаметр штампа расчетного "
                  "колеса должен быть больше нуля")
            << VariantName(variant);
    }
}

}  // namespace
}  // namespace durovia
