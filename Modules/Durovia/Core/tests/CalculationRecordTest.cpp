// The content of the calculation record: its sections, the report lines it
// takes from the reports, the figures of the checks and the selection.
#include "CalculationRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "Calculator.h"
#include "ConstructionDrawing.h"
#include "ProjectFile.h"
#include "Selection.h"
#include "TestUtil.h"
#include "VariantCheck.h"

namespace durovia {
namespace {

using test_util::SeparatorGuard;

const char* const kSamples[] = {"highway-cat2.rrc", "local-road-cat4.rrc",
                                "access-road-cat3-other-load.rrc"};

TDesign Sample(const std::string& name) {
    TDesign design;
    // TEST_SOURCE_ROOT expands to a string literal, which the compiler joins with "/examples/".
    ReadProjectFile(design, std::string(TEST_SOURCE_ROOT "/examples/") + name);
    return design;
}

std::vector<std::string> Titles(const TCalculationRecord& record) {
    std::vector<std::string> titles;
    for (const TRecordSection& section : record.Sections) {
        titles.push_back(section.Title);
    }
    return titles;
}

// The items of one kind in a section, in order.
template <typename T>
std::vector<T> ItemsOf(const TRecordSection& section) {
    std::vector<T> items;
    for (const TRecordItem& item : section.Items) {
        // get_if yields null for any other alternative of the variant, so items of other kinds are
        // skipped.
        if (const T* found = std::get_if<T>(&item)) {
            items.push_back(*found);
        }
    }
    return items;
}

// Section 4 put back together as the report window shows the report: the
// opening lines, then each check's heading block and lines.
std::vector<std::string> ReportOfChecksSection(const TRecordSection& section) {
    std::vector<std::string> lines;
    bool opening = true;
    for (const TRecordItem& item : section.Items) {
        if (const auto* heading = std::get_if<TRecordHeading>(&item)) {
            // "4.3 Расчет по сдвигу": the check's heading after its number.
            const std::string text = heading->Text.substr(heading->Text.find(' ') + 1);
            // Headings numbered 4.1 and 4.2 add nothing to the rebuilt lines. Any later heading
            // ends the opening part and is framed by blank lines, as the report window frames a
            // check's heading.
            if (heading->Text.starts_with("4.1 ") || heading->Text.starts_with("4.2 ")) {
                continue;
            }
            opening = false;
            lines.insert(lines.end(), {"", text, ""});
        } else if (const auto* text = std::get_if<TRecordText>(&item); text && text->Report) {
            EXPECT_TRUE(opening || !lines.empty());
            lines.insert(lines.end(), text->Lines.begin(), text->Lines.end());
        }
    }
    return lines;
}

TEST(CalculationRecordTest, SamplesAtTheMaximumThicknessesHoldTheReportsWhole) {
    const SeparatorGuard separator(',');
    for (const char* name : kSamples) {
        SCOPED_TRACE(name);
        const TDesign design = Sample(name);
        // With a null selection the record has the four sections checked here and no selection
        // section; compare the five sections expected when a selection is given.
        const TCalculationRecord record = BuildCalculationRecord(design, nullptr);
        EXPECT_EQ(Titles(record), (std::vector<std::string>{
                                      "1 Условия проектирования", "2 Сбор нагрузки",
                                      "3 Конструкция дорожной одежды", "4 Проверка конструкции"}));
        EXPECT_EQ(record.Title, "Расчет жесткой дорожной одежды");
        EXPECT_EQ(record.Object, design.GetTextParam(param::ObjName));
        EXPECT_EQ(record.Construction, "Конструкция при максимальных толщинах слоев");

        const TCheckReport report = RunVariantReport(design);
        EXPECT_EQ(record.Passed, report.Passed);
        // Section 4, rebuilt, must equal line for line the report RunVariantReport gives for the
        // same design.
        EXPECT_EQ(ReportOfChecksSection(record.Sections[3]), report.Report.Lines());
        const auto loads = ItemsOf<TRecordText>(record.Sections[1]);
        ASSERT_EQ(loads.size(), 1U);
        EXPECT_EQ(loads[0].Lines, CalcLoadings(design).Lines());

        const auto drawings = ItemsOf<TRecordDrawing>(record.Sections[2]);
        ASSERT_EQ(drawings.size(), 1U);
        bool titled = false;
        // The drawing passes if any text entity of its model space reads kMaxThicknessTitle.
        for (const kadrix::TEntity& e : drawings[0].Drawing->ModelSpace().Entities()) {
            const auto* text = std::get_if<kadrix::TText>(&e.Data);
            titled = titled || (text && text->Text == kMaxThicknessTitle);
        }
        EXPECT_TRUE(titled);
    }
}

TEST(CalculationRecordTest, FiguresOfTheChecksAreTabledAsTheReportPrintsThem) {
    const SeparatorGuard separator(',');
    TDesign design = Sample("highway-cat2.rrc");
    const TCalculationRecord record = BuildCalculationRecord(design, nullptr);
    const TRecordSection& checks = record.Sections[3];
    const auto tables = ItemsOf<TRecordTable>(checks);
    // The summary, the slab, the shear of two layers, the frost check, the
    // drying drainage: the figures of the sample's report.
    ASSERT_EQ(tables.size(), 5U);
    EXPECT_EQ(tables[0].Rows,
              (std::vector<std::vector<std::string>>{
                  {"1", "Расчет бетонной плиты на изгиб", "требования выполнены"},
                  {"2", "Расчет по сдвигу", "требования выполнены"},
                  {"3", "Проверка морозоустойчивости", "требования выполнены"},
                  {"4", "Расчет дренирующего слоя по принципу осушения", "требования выполнены"}}));
    // The columns are stress, strength, coefficient, required coefficient and verdict: 1.791 /
    // 1.667 ≈ 1.074 ≥ 1.000.
    EXPECT_EQ(tables[1].Rows, (std::vector<std::vector<std::string>>{
                                  {"1. Бетон цементный дорожный класса Btb 4,0", "1,667", "1,791",
                                   "1,074", "1,000", "прочность обеспечена"}}));
    ASSERT_EQ(tables[2].Rows.size(), 2U);
    EXPECT_EQ(tables[2].Rows[0],
              (std::vector<std::string>{"4. Суглинок легкий", "0,00569", "0,01191", "2,095",
                                        "1,000", "прочность обеспечена"}));
    // 118.0 / 108.2 ≈ 1.09, the value of the frost bar in the chart below.
    EXPECT_EQ(tables[3].Rows[0],
              (std::vector<std::string>{"Дорожная одежда над грунтом земляного полотна", "108,2",
                                        "118,0", "морозоустойчивость обеспечена"}));
    EXPECT_EQ(tables[4].Rows[0][0], "3. Песок средней крупности");
    EXPECT_EQ(tables[4].Rows[0].back(), "толщина достаточна");
    EXPECT_EQ(record.Verdict, "Конструкция удовлетворяет всем выполненным проверкам");

    // The margins chart under the summary: a bar for each row of the figures
    // tables, in their order.
    const auto charts = ItemsOf<TRecordChart>(checks);
    ASSERT_EQ(charts.size(), 1U);
    EXPECT_EQ(charts[0].Title, "Запасы прочности");
    std::vector<std::string> bars;
    for (const TRecordBar& bar : charts[0].Bars) {
        // A failed bar is marked with " !", so a passing chart shows no mark at all.
        bars.push_back(bar.Label + " " + bar.Value + (bar.Passed ? "" : " !"));
    }
    // Bar values take two decimals of the tabled coefficients: the slab's 1,074 appears as 1,07,
    // the first shear row's 2,095 as 2,10.
    EXPECT_EQ(bars, (std::vector<std::string>{"Изгиб плиты, слой 1 1,07", "Сдвиг, слой 4 2,10",
                                              "Сдвиг, слой 3 3,16", "Морозоустойчивость 1,09",
                                              "Дренаж, осушение, слой 3 3,33"}));

    // A slab too thin fails, and the title page names the check.
    std::vector<TLayerRow> rows = design.TakeLayerRows();
    rows[0].Values[1] = "18";
    design.SetLayerRows(std::move(rows));
    const TCalculationRecord thin = BuildCalculationRecord(design, nullptr);
    EXPECT_FALSE(thin.Passed);
    EXPECT_TRUE(thin.Verdict.starts_with(
        "Конструкция не удовлетворяет требованиям: Расчет бетонной плиты на изгиб"))
        << thin.Verdict;
    EXPECT_EQ(ItemsOf<TRecordTable>(thin.Sections[3])[1].Rows[0].back(), "прочность не обеспечена");
    const TRecordBar slab = ItemsOf<TRecordChart>(thin.Sections[3]).at(0).Bars.at(0);
    EXPECT_FALSE(slab.Passed);
    // Ratio is the bar's coefficient over its requirement, so a failed check stays below 1.
    EXPECT_LT(slab.Ratio, 1.0);
}

TEST(CalculationRecordTest, SelectionSectionListsTheCheapestAndMarksTheVariant) {
    const SeparatorGuard separator(',');
    // The sample with the sand by 1 cm: more variants than the record lists.
    TDesign design = Sample("highway-cat2.rrc");
    std::vector<TLayerRow> rows = design.TakeLayerRows();
    rows[2].Values[2] = "1";
    design.SetLayerRows(std::move(rows));
    const TSelectionResult result = SelectConstructions(design);
    ASSERT_EQ(result.Outcome, TSelectionOutcome::Found);
    const TVariantList& variants = *result.Variants;
    // The cases need more variants than the record's table shows, plus room for a position beyond
    // it.
    ASSERT_GT(variants.Count(), kRecordVariantRows + 2);

    struct Case {
        int position;
        int markedRow;
        std::size_t rows;
    };
    // Positions inside the table mark their own row of a 20-row table, position 1 at row 0 and 20
    // at row 19. Position 23 lies outside it, and the table grows to 22 rows with the marked row
    // last.
    for (const Case c : {Case{1, 0, 20}, Case{20, 19, 20}, Case{23, 21, 22}}) {
        SCOPED_TRACE(c.position);
        // The selection's position counts from 1; GetVariantThicknesses takes it from 0, hence
        // c.position − 1.
        const TRecordSelection selection{&variants, c.position};
        const TCalculationRecord record = BuildCalculationRecord(design, &selection);
        ASSERT_EQ(record.Sections.size(), 5U);
        EXPECT_EQ(record.Sections[4].Title, "5 Подбор конструкции");
        EXPECT_EQ(record.Construction,
                  kadrix::Format("Вариант %d из %d, найденных подбором конструкции", c.position,
                                 variants.Count()));
        const auto texts = ItemsOf<TRecordText>(record.Sections[4]);
        ASSERT_EQ(texts.size(), 1U);
        EXPECT_EQ(texts[0].Lines[0],
                  "Выполняемые расчеты: по упругому прогибу; по сдвигу; "
                  "проверка морозоустойчивости; расчет дренирующего слоя.");
        EXPECT_EQ(texts[0].Lines[1],
                  kadrix::Format("Число сочетаний толщин слоев: %d.", result.Combinations));
        const TRecordTable table = ItemsOf<TRecordTable>(record.Sections[4]).front();
        ASSERT_EQ(table.Rows.size(), c.rows);
        EXPECT_EQ(table.MarkedRow, c.markedRow);
        EXPECT_EQ(table.Rows[std::size_t(c.markedRow)][0], std::to_string(c.position));
        EXPECT_EQ(
            ReportOfChecksSection(record.Sections[3]),
            RunVariantCheck(design, variants.GetVariantThicknesses(c.position - 1)).Report.Lines());
    }
    // One past the last variant is refused with both the number asked for and the count.
    const TRecordSelection beyond{&variants, variants.Count() + 1};
    EXPECT_EQ(test_util::ErrorText([&] { BuildCalculationRecord(design, &beyond); }),
              kadrix::Format("Нет варианта с номером %d: всего %d вариантов", variants.Count() + 1,
                             variants.Count()));
}

TEST(CalculationRecordTest, ConditionsFollowTheWindowsEnablingRules) {
    TDesign design = Sample("highway-cat2.rrc");
    // Each condition row is caption, value and unit. The lambda joins value and unit with "|" and
    // gives "(нет строки)" when no row has the caption.
    const auto value = [&](int tab, const std::string& caption) {
        for (const auto& row : DesignConditionRows(design, tab)) {
            if (row[0] == caption) {
                return row[1] + "|" + row[2];
            }
        }
        return std::string("(нет строки)");
    };
    EXPECT_EQ(value(0, "Категория дороги"), "II|");
    EXPECT_EQ(value(0, "Глубина промерзания грунта от поверхности покрытия"), "1,4|м");
    // Inputs the window disables show "не используется" with their unit kept, rather than the
    // stored text.
    EXPECT_EQ(value(1, "Давление в шине"), "не используется|МПа");
    EXPECT_EQ(value(1, "Автобусы"), "250|авт/сут");
    EXPECT_EQ(value(1, "Суммарное число приложений расчетной нагрузки"), "не используется|");
    EXPECT_EQ(value(3, "Способ расчета"), "осушения|");
    EXPECT_EQ(value(3, "Диаметр трубы"), "не используется|м");

    // Giving ΣNp directly disables the traffic inputs such as buses and service life, and shows
    // the total as typed.
    design.SetFlag(TFlag::EnterSNp, true);
    design.SetFlag(TFlag::Drenage2, true);
    design.SetText(param::RovD, "0,1");
    design.SetItemIndex(param::Zone, -1);
    // A blank text counts as unset, like the cleared zone, and shows as "не задано".
    design.SetText(param::Kf, " ");
    EXPECT_EQ(value(1, "Суммарное число приложений расчетной нагрузки"),
              design.Text(param::Snp) + "|");
    EXPECT_EQ(value(1, "Автобусы"), "не используется|авт/сут");
    EXPECT_EQ(value(1, "Срок службы"), "не используется|лет");
    EXPECT_EQ(value(3, "Способ расчета"), "осушения; осушения с дренажом в ровике|");
    EXPECT_EQ(value(3, "Диаметр трубы"), design.Text(param::RovD) + "|м");
    EXPECT_EQ(value(0, "Дорожно-климатическая зона"), "не задано|");
    EXPECT_EQ(value(3, "Коэффициент фильтрации"), "не задано|м/сут");

    // The user's own load and, under ОДН 218.046-01, its pressure.
    design.SetItemIndex(param::LoadingGroup,
                        int(design.ChoiceItems(param::LoadingGroup).size()) - 1);
    design.SetText(param::Qrst, "55");
    design.SetText(param::P, "0,7");
    EXPECT_EQ(value(1, "Статическая нагрузка на колесо"), "55|кН");
    EXPECT_EQ(value(1, "Давление в шине"), "0,7|МПа");
}

}  // namespace
}  // namespace durovia
