// One construction checked by the chosen checks, and its report.
#include "VariantCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "Calculator.h"
#include "StrengthMargins.h"
#include "TestUtil.h"

namespace durovia {
namespace {

using test_util::ErrorText;
using test_util::GiveApplications;
using test_util::RecordingWarnings;
using test_util::SeparatorGuard;
using test_util::SetPlainSite;
using test_util::SetSampleTraffic;

// A category IV road with 100 very heavy trucks a day on two lanes under the
// load A2 (ΣNp = 302 267.253), zone II-4, and a slab of Btb 2,4 on crushed
// stone, medium sand and a sandy subgrade.
class VariantCheckTest : public ::testing::Test {
  protected:
    VariantCheckTest() {
        SetSampleTraffic(design_);
        SetPlainSite(design_, 6, 0);
        design_.SetText(param::Zugv, "2,5");
        design_.SetText(param::Zpr, "1,5");
        design_.SetText(param::District, "Тверская область");
        design_.SetText(param::ObjName, "Подъезд к д. Горки");
        design_.AddLayerRow({"Бетон Btb 2,4", {"16", "16", "1", "10", "1905"}});
        design_.AddLayerRow({"Щебень", {"15", "20", "5", "3", "3400"}});
        design_.AddLayerRow({"Песок средний", {"20", "30", "10", "1", "3610"}});
        design_.AddLayerRow({"Песок крупный", {"0", "0", "0", "0", "2000"}});
    }

    SeparatorGuard separator_{'.'};
    TDesign design_;
    TMatArray extra_;
};

const std::vector<std::string> kHeader = {
    "            Результаты расчета ",
    "    Район проектирования: Тверская область",
    "    Название объекта: Подъезд к д. Горки",
    "",
    "Категория дороги - 4.",
    "Дорожно-климатическая зона - II-4",
    "Схема увлажнения рабочего слоя - 1",
    "Расстояние от уровня грунтовых вод до низа дорожной одежды  - 2.50  м",
    "Тип дорожной одежды - капитальный",
    "Срок службы дорожной одежды - 20 лет",
    "Тип нагрузки: А2",
    "        давление на покрытие, P - 0.60 МПа",
    "        расчетный диаметр следа колеса, D - 39.00 см",
    "Ежегодный прирост интенсивности автотранспорта - 1.05",
    "Требуемый уровень надежности - 0.95",
    "Коэффициент прочности - 1.00",
    "Глубина промерзания грунта в районе проектирования - 1.50 м",
    "Приведенная интенсивность на год службы T=1 - 68.750 авт/сут",
};

// The construction report with the slab at 16 cm, below the recommended 18.
const std::vector<std::string> kConstruction = {
    "Расчетные нагрузки",
    "",
    "Группа расчетной нагрузки - A2",
    "Диаметр штампа расчетного колеса - 39.000 см",
    "Приведенная интенсивность на год службы T=1 - 68.750 авт/сут",
    "Приведенная интенсивность на срок службы дорожной одежды T= 20 - 173.728 авт/сут",
    "Расчетное количество дней в году - 145",
    "Суммарное расчетное число приложений расчетной нагрузки - 302267.253",
    "",
    "Конструкция дорожной одежды",
    "",
    "Внимание толщина плиты меньше рекомендуемой в методических указаниях!",
    "1: h=16.00 см - \"Бетон Btb 2,4\"",
    "2: h=20.00 см - \"Щебень\"",
    "3: h=30.00 см - \"Песок средний\"",
    "4: h=0.00 см - \"Песок крупный\"",
    "",
    "Расчетные характеристики материалов слоев",
    "",
    "Слой 1: Gamma=2400.00, E1=26000.00, E2=1310.00, R0=2.40",
    "Слой 2: Gamma=1600.00, E=450.00",
    // φ and c of the sands at ΣNp, between the columns 10⁵ and 10⁶.
    "Слой 3: Gamma=1950.00, E=120.00, C=0.00278, C_стат=0.00400, Phi=27.78, Phi_стат=32.00",
    "Слой 4: E=130.00, C=0.00300, C_стат=0.00400, Phi=30.55, Phi_стат=35.00",
};

TEST_F(VariantCheckTest, WithoutChecksTheReportIsHeaderAndConstruction) {
    design_.SetCalcOptions(0);
    TCalculator calc(design_, extra_);
    EXPECT_TRUE(calc.VariantCheck(calc.MaxThicknessVector(), true));
    std::vector<std::string> expected = kHeader;
    expected.insert(expected.end(), kConstruction.begin(), kConstruction.end());
    EXPECT_EQ(calc.Report().Lines(), expected);

    // Without the report nothing is written.
    calc.Report().ClearMessages();
    EXPECT_TRUE(calc.VariantCheck({20, 20, 30, 0}, false));
    EXPECT_TRUE(calc.Report().Lines().empty());
}

TEST_F(VariantCheckTest, GivenTotalDropsTheTrafficLinesOfTheHeader) {
    design_.SetCalcOptions(0);
    GiveApplications(design_, "302267,253");
    TCalculator calc(design_, extra_);
    calc.VariantCheck(calc.MaxThicknessVector(), true);
    const std::vector<std::string>& lines = calc.Report().Lines();
    const auto has = [&](const std::string& prefix) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    };
    EXPECT_FALSE(has("Срок службы дорожной одежды"));
    EXPECT_FALSE(has("Ежегодный прирост"));
    EXPECT_FALSE(has("Приведенная интенсивность на год службы"));
    EXPECT_TRUE(has("Глубина промерзания грунта в районе проектирования - 1.50 м"));
    // The materials read the same ΣNp as before.
    EXPECT_EQ(lines.back(), kConstruction.back());
}

TEST_F(VariantCheckTest, MinimumSlabRaisesTheVectorOrWarns) {
    TCalculator calc(design_, extra_);
    EXPECT_EQ(calc.MaxThicknessVector(), (std::vector<double>{16, 20, 30, 0}));
    design_.SetFlag(TFlag::CheckMinimumHeight, true);
    EXPECT_EQ(calc.MaxThicknessVector(), (std::vector<double>{18, 20, 30, 0}));
    // With the raise on, the report has no warning.
    calc.ConstructionReport(calc.MaxThicknessVector());
    EXPECT_EQ(
        std::count(calc.Report().Lines().begin(), calc.Report().Lines().end(), kConstruction[11]),
        0);
    EXPECT_EQ(calc.Report().Lines()[11], "1: h=18.00 см - \"Бетон Btb 2,4\"");

    // A category II road over crushed stone wants 22 cm.
    design_.SetItemIndex(param::Category, 1);
    EXPECT_EQ(calc.MaxThicknessVector()[0], 22);
    // One layer alone is never raised.
    TDesign single;
    single.SetFlag(TFlag::CheckMinimumHeight, true);
    single.AddLayerRow({"Бетон", {"16", "16,5", "1", "10", "1905"}});
    EXPECT_EQ(TCalculator(single, extra_).MaxThicknessVector(), std::vector<double>{16.5});
}

// A command returns the report a calculator over it writes, and hands each
// warning of its run to the face once, on the calling thread, however many
// times the layers were built.
TEST_F(VariantCheckTest, CommandsReturnTheirReportAndWarnOnce) {
    TCalculator calc(design_, extra_);
    calc.VariantCheck(calc.MaxThicknessVector(), true);
    EXPECT_EQ(RunVariantReport(design_).Report.Lines(), calc.Report().Lines());

    design_.ClearLayerRows();
    design_.AddLayerRow({"Бетон", {"20", "20", "0", "10", "1905"}});
    design_.AddLayerRow({"Тощий бетон", {"16", "16", "0", "5", "1955"}});
    design_.AddLayerRow({"Песок крупный", {"0", "0", "0", "0", "2000"}});
    design_.SetCalcOptions(1 | 2);
    for (const TCheckCommand command : {TCheckCommand::Deflect, TCheckCommand::Shear}) {
        RecordingWarnings warnings;
        const TCheckReport report = RunCheckCommand(design_, command, {nullptr, &warnings});
        EXPECT_FALSE(report.Report.Lines().empty());
        EXPECT_EQ(warnings.texts, std::vector<std::string>{kTwoConcreteLayersWarning});
        EXPECT_EQ(warnings.threads, std::vector{std::this_thread::get_id()});
    }
    // An error ends the command (the slab check reads the reliability after
    // the layers are built), and its warning still reaches the face.
    design_.SetKn("");
    RecordingWarnings warnings;
    EXPECT_EQ(ErrorText([&] {
                  RunCheckCommand(design_, TCheckCommand::Deflect, {nullptr, &warnings});
              }),
              "Не задана надежность");
    EXPECT_EQ(warnings.texts, std::vector<std::string>{kTwoConcreteLayersWarning});
}

// The margins chart's bars: K / Kтреб of each layer a strength check
// examined, actual over required thickness of the frost and drainage checks,
// the check's verdict kept even where the ratio rounds to 1, and nothing for
// a criterion that requires nothing.
TEST(StrengthMarginsTest, OneBarPerCriterionWithTheChecksVerdict) {
    using namespace calc_option;
    TCheckResult shear{
        false, {{1, 0.2L, 0.1L, 2.0L, 1.0L, true}, {2, 0.3L, 0.3L, 0.999L, 1.0L, false}}, {}};
    TCheckResult slab{true, {{0, 3.0L, 2.0L, 1.5L, 0.0L, true}}, {}};
    TCheckResult frost{true, {}, TThicknessFigures{-1, 50.0L, 65.0L}};
    TCheckResult drainage{false, {}, TThicknessFigures{3, 40.0L, 30.0L}};
    TCheckResult noDrainage{true, {}, TThicknessFigures{3, 0.0L, 30.0L}};
    const std::vector<TCheckPart> parts = {
        {Shear, "Расчет по сдвигу", 0, 0, shear},
        {Slab, "Расчет бетонной плиты на изгиб", 0, 0, slab},
        {Frost, "Проверка морозоустойчивости", 0, 0, frost},
        {Drainage, "Расчет дренирующего слоя с ровиком", 0, 0, drainage},
        {Drainage, "Расчет дренирующего слоя по принципу поглощения", 0, 0, noDrainage},
    };
    const std::vector<TStrengthMargin> margins = StrengthMargins(parts);
    ASSERT_EQ(margins.size(), 4u);
    const struct {
        const char* label;
        int layer;
        long double ratio;
        bool passed;
    } kExpected[] = {{"Сдвиг, слой 2", 1, 2.0L, true},
                     {"Сдвиг, слой 3", 2, 0.999L, false},
                     {"Морозоустойчивость", -1, 1.3L, true},
                     {"Дренаж с ровиком, слой 4", 3, 0.75L, false}};
    for (std::size_t i = 0; i < margins.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(margins[i].Label, kExpected[i].label);
        EXPECT_EQ(margins[i].Layer, kExpected[i].layer);
        EXPECT_NEAR(double(margins[i].Ratio), double(kExpected[i].ratio), 1e-12);
        EXPECT_EQ(margins[i].Passed, kExpected[i].passed);
    }
}

// On a real variant the bars follow the checks' figures one for one.
TEST_F(VariantCheckTest, MarginsFollowTheFiguresOfEveryCheck) {
    design_.SetCalcOptions(1 | 2 | 4 | 8 | 32);
    const TVariantChecks checks =
        RunVariantChecks(design_, TCalculator(design_).MaxThicknessVector());
    std::vector<TStrengthMargin> expected;
    for (const TCheckPart& part : checks.Checks) {
        for (const TCheckFigures& f : part.Result.Figures) {
            expected.push_back({part.Option, "", f.Layer, "", f.K / f.Kreq, f.Passed});
        }
        if (part.Result.Thickness) {
            expected.push_back({part.Option, "", part.Result.Thickness->Layer, "",
                                part.Result.Thickness->Actual / part.Result.Thickness->Required,
                                part.Result.Passed});
        }
    }
    const std::vector<TStrengthMargin> margins = StrengthMargins(checks.Checks);
    ASSERT_EQ(margins.size(), expected.size());
    EXPECT_GE(margins.size(), 5u);
    for (std::size_t i = 0; i < margins.size(); ++i) {
        EXPECT_EQ(margins[i].Option, expected[i].Option);
        EXPECT_EQ(margins[i].Layer, expected[i].Layer);
        EXPECT_EQ(margins[i].Ratio, expected[i].Ratio);
        EXPECT_EQ(margins[i].Passed, expected[i].Passed);
    }
}

}  // namespace
}  // namespace durovia
