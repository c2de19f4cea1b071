/*
 * Builds the calculation record of a design: header fields, a verdict and numbered sections for
 * the design conditions, the load collection, the construction, the checks and, when a variant
 * list is given, the selection. BuildCalculationRecord takes thicknesses from the chosen variant
 * or from the maximum thickness vector. It runs the variant checks once, before any section is
 * built, and passes the resulting TVariantChecks to ChecksSection. ChecksSection cuts that single
 * report into slices by the line range each check recorded. Every table goes through Table, and
 * numbers go through Fixed with a fixed count of decimals.
 */
#include "CalculationRecord.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "CadGlb.h"
#include "Calculator.h"
#include "ConstructionDrawing.h"
#include "Materials.h"
#include "StrengthMargins.h"
#include "VariantCheck.h"
#include "VariantsTable.h"

namespace durovia {

namespace {

using kadrix::Format;

// The tabs of the main window, in order.
const std::array<const char*, 4> kTabNames = {"Общие данные", "Нагрузки",
                                              "Конструкция дорожной одежды", "Осушение"};

// The checks of the selection's options, in the order they run, by the texts
// of the options dialog.
const std::array<std::pair<int, const char*>, 6> kOptionNames = {{
    {calc_option::Slab, "по упругому прогибу"},
    {calc_option::Shear, "по сдвигу"},
    {calc_option::Bending, "на растяжение при изгибе"},
    {calc_option::Static, "на статическую нагрузку"},
    {calc_option::Frost, "проверка морозоустойчивости"},
    {calc_option::Drainage, "расчет дренирующего слоя"},
}};

// What the bars of the margins chart measure.
constexpr const char* kMarginsNote =
    "Запас – отношение коэффициента прочности к требуемому, для морозоустойчивости и "
    "дренирующего слоя – фактической толщины к требуемой; при запасе не менее 1 требование "
    "выполнено, невыполненные требования выделены красным.";

// Numbers of the record's tables print as the reports print them.
std::string Fixed(long double value, int decimals) {
    // The precision comes from the `decimals` argument through the `*` of the format, so one
    // helper serves the 1-, 2-, 3- and 5-decimal columns below.
    return Format("%.*f", decimals, value);
}

// The three vectors run in parallel, one entry per column: header text, relative width and whether
// the column is numeric; every shown caller passes them with equal lengths.
TRecordTable Table(std::vector<std::string> columns, std::vector<double> widths,
                   std::vector<bool> numeric) {
    TRecordTable table;
    table.Columns = std::move(columns);
    table.Widths = std::move(widths);
    table.Numeric = std::move(numeric);
    return table;
}

// A design condition table: caption, value, unit.
TRecordTable ConditionTable(std::vector<std::vector<std::string>> rows) {
    TRecordTable table =
        Table({"Параметр", "Значение", "Ед. изм."}, {62, 26, 12}, {false, false, false});
    table.Rows = std::move(rows);
    return table;
}

// An index inside the design's layers gives "n. name" with n one-based; any other index gives only
// the bare number, so layer -1 prints as "0".
std::string LayerName(const TDesign& design, int layer) {
    return layer >= 0 && layer < design.LayerCount()
               ? Format("%d. %s", layer + 1, design.LayerRow(layer).Name)
               : std::to_string(layer + 1);
}

// The verdict of a check in words, by the kind of its figures.
std::string VerdictWords(const TCheckPart& part, bool passed) {
    // Thickness figures with a layer of 0 or above come from the drainage-layer check; a negative
    // layer marks the frost check, as FiguresTable also reads it.
    if (part.Result.Thickness) {
        if (part.Result.Thickness->Layer >= 0) {
            return passed ? "толщина достаточна" : "толщина недостаточна";
        }
        return passed ? "морозоустойчивость обеспечена" : "морозоустойчивость не обеспечена";
    }
    return passed ? "прочность обеспечена" : "прочность не обеспечена";
}

// The figures of one check as a table: the stresses and strength
// coefficients of every layer examined, or the required and actual
// thickness. Nothing when the check found nothing to examine.
std::optional<TRecordTable> FiguresTable(const TDesign& design, const TCheckPart& part) {
    const TCheckResult& result = part.Result;
    // Stress figures take precedence: a result carrying both figures and thickness shows only the
    // figures table.
    if (!result.Figures.empty()) {
        // The stresses with as many decimals as the check's report gives
        // them: the shear stresses are small.
        const int decimals =
            part.Option == calc_option::Shear || part.Option == calc_option::Static ? 5 : 3;
        TRecordTable table = Table(
            {"Слой", "Напряжение F, МПа", "Допускаемое R, МПа", "K = R / F", "Kтреб", "Вывод"},
            {27, 14, 16, 11, 9, 23}, {false, true, true, true, true, false});
        table.Notes = {
            "F – действующее напряжение, R – допускаемое напряжение, K – коэффициент "
            "прочности, Kтреб – требуемый коэффициент прочности."};
        // One row per examined layer; K and Kreq keep 3 decimals whatever the option, and each
        // row's verdict uses that row's own Passed.
        for (const TCheckFigures& f : result.Figures) {
            table.Rows.push_back({LayerName(design, f.Layer), Fixed(f.F, decimals),
                                  Fixed(f.R, decimals), Fixed(f.K, 3), Fixed(f.Kreq, 3),
                                  VerdictWords(part, f.Passed)});
        }
        return table;
    }
    if (result.Thickness) {
        const TThicknessFigures& t = *result.Thickness;
        // For frost the row names the whole pavement instead of a layer, and its verdict comes
        // from the check's overall Passed.
        const bool frost = t.Layer < 0;
        TRecordTable table = Table({frost ? "Конструкция" : "Дренирующий слой",
                                    "Требуемая толщина, см", "Фактическая толщина, см", "Вывод"},
                                   {36, 16, 16, 32}, {false, true, true, false});
        table.Rows.push_back(
            {frost ? "Дорожная одежда над грунтом земляного полотна" : LayerName(design, t.Layer),
             Fixed(t.Required, 1), Fixed(t.Actual, 1), VerdictWords(part, result.Passed)});
        return table;
    }
    // With neither kind of figures the caller adds only the heading and the report slice for this
    // check.
    return std::nullopt;
}

std::vector<std::string> Standards(const TDesign& design) {
    // Only item 1 of the selector prints the ГОСТ Р 52748-2007 line; every other index prints the
    // ОДН 218.046-01 line.
    const bool gost = design.ItemIndex(param::LoadingGroupSelector) == 1;
    return {"Расчет выполнен по МР 21.03-99",
            gost ? "Расчетная нагрузка принята по ГОСТ Р 52748-2007"
                 : "Расчетная нагрузка и интенсивность движения приняты по ОДН 218.046-01"};
}

TRecordSection ConditionsSection(const TDesign& design) {
    TRecordSection section{"1 Условия проектирования", {}};
    // Tabs give headings 1.1 to 1.4 in kTabNames order; only tab 2, the construction tab, gets the
    // layer table, placed before its conditions table.
    for (int tab = 0; tab < int(kTabNames.size()); ++tab) {
        section.Items.push_back(TRecordHeading{Format("1.%d %s", tab + 1, kTabNames[tab])});
        if (tab == 2) {
            TRecordTable layers =
                Table({"№", "Материал слоя", "Код", "Мин. толщина, см", "Макс. толщина, см",
                       "Шаг перебора, см", "Стоимость (условная)"},
                      {5, 35, 8, 13, 13, 13, 13}, {true, false, true, true, true, true, true});
            layers.Title = "Слои дорожной одежды";
            for (int i = 0; i < design.LayerCount(); ++i) {
                const TLayerRow& row = design.LayerRow(i);
                // The cells are reordered to match the headers: Values[4] fills the code column, 0
                // to 2 the minimum, maximum and step, and 3 the cost.
                layers.Rows.push_back({std::to_string(i + 1), row.Name, row.Values[4],
                                       row.Values[0], row.Values[1], row.Values[2], row.Values[3]});
            }
            section.Items.push_back(std::move(layers));
        }
        section.Items.push_back(ConditionTable(DesignConditionRows(design, tab)));
    }
    return section;
}

TRecordSection ConstructionSection(const TDesign& design, const std::vector<double>& thicknesses,
                                   int position, const TRunContext& context) {
    TRecordSection section{"3 Конструкция дорожной одежды", {}};
    // The drawing is held by a shared pointer, so the record item keeps it alive after this
    // section is returned.
    auto drawing = std::make_shared<kadrix::TDrawing>();
    BuildConstructionDrawing(design, thicknesses, position, *drawing, context);
    // Position 0 is what BuildCalculationRecord passes when no selection is given, so the caption
    // then names the maximum thicknesses.
    section.Items.push_back(TRecordDrawing{
        drawing, position > 0
                     ? Format("Рисунок 1 – Конструкция дорожной одежды, вариант %d", position)
                     : "Рисунок 1 – Конструкция дорожной одежды при максимальных "
                       "толщинах слоев"});

    TRecordTable layers = Table({"№", "Материал слоя", "Толщина h, см", "Стоимость (условная)"},
                                {6, 62, 16, 16}, {true, false, true, true});
    layers.Title = "Слои конструкции";
    long double totalThickness = 0;
    long double totalCost = 0;
    // `thicknesses` needs at least LayerCount entries. For example, a price of "2.5" and h = 10
    // give a cost of 25.00, which is added to the running totals.
    for (int i = 0; i < design.LayerCount(); ++i) {
        const long double h = thicknesses[std::size_t(i)];
        // The price as typed, read up to its first blank, as the results
        // sheet reads it.
        const long double cost = kadrix::StrToFloatAny(design.LayerRow(i).Values[3]) * h;
        totalThickness += h;
        totalCost += cost;
        layers.Rows.push_back(
            {std::to_string(i + 1), design.LayerRow(i).Name, kadrix::GridToStr(h), Fixed(cost, 2)});
    }
    layers.Rows.push_back({"", "Всего", kadrix::GridToStr(totalThickness), Fixed(totalCost, 2)});
    // Marks the "Всего" row, the last one pushed.
    layers.MarkedRow = int(layers.Rows.size()) - 1;
    section.Items.push_back(std::move(layers));

    // A fresh calculator derives the layer parameters from these same thicknesses, so the material
    // table matches the construction being shown.
    TCalculator calc(design);
    calc.BuildLayerParameters(thicknesses);
    TRecordTable materials =
        Table({"№", "E прогиб, МПа", "E сдвиг, МПа", "E изгиб, МПа", "R0, МПа", "φ, град",
               "φ стат., град", "c, МПа", "c стат., МПа", "γ, кг/м³", "m", "α", "W"},
              {4, 9, 8, 8, 7, 7, 8, 9, 9, 8, 6, 7, 6}, std::vector<bool>(13, true));
    materials.Title = "Расчетные характеристики материалов слоев";
    for (int i = 0; i < design.LayerCount(); ++i) {
        std::vector<std::string> row = {std::to_string(i + 1)};
        for (const std::string& cell : MaterialCells(calc.LayerParameters().Rec(i))) {
            row.push_back(cell);
        }
        materials.Rows.push_back(std::move(row));
    }
    materials.Notes = {
        "E – модуль упругости при расчете на упругий прогиб, на сдвиг и на растяжение при "
        "изгибе; R0 – прочность на растяжение при изгибе; φ – угол внутреннего трения и c – "
        "сцепление под подвижной и статической нагрузкой; γ – плотность; m, α – параметры "
        "усталости; W – расчетная влажность грунта. Прочерк: характеристика для материала слоя "
        "не применяется."};
    section.Items.push_back(std::move(materials));
    return section;
}

TRecordSection ChecksSection(const TDesign& design, const TVariantChecks& checks) {
    TRecordSection section{"4 Проверка конструкции", {}};
    const std::vector<std::string>& lines = checks.Report.Lines();
    // Copies the half-open range [first, end) of the report lines; each check part stores its own
    // FirstLine and EndLine into the shared report.
    const auto slice = [&](std::size_t first, std::size_t end) {
        return TRecordText{
            {lines.begin() + std::ptrdiff_t(first), lines.begin() + std::ptrdiff_t(end)}, true};
    };

    section.Items.push_back(TRecordHeading{"4.1 Результаты проверок"});
    TRecordTable summary = Table({"№", "Проверка", "Результат"}, {6, 64, 30}, {true, false, false});
    for (std::size_t i = 0; i < checks.Checks.size(); ++i) {
        const TCheckPart& part = checks.Checks[i];
        summary.Rows.push_back(
            {std::to_string(i + 1), part.Heading,
             part.Result.Passed ? "требования выполнены" : "требования не выполнены"});
    }
    // With no check selected, a sentence saying so replaces the empty summary table.
    if (summary.Rows.empty()) {
        section.Items.push_back(TRecordText{{"Проверки конструкции не выбраны."}, false});
    } else {
        section.Items.push_back(std::move(summary));
    }
    // The chart is added only when StrengthMargins yields at least one bar; each bar carries its
    // ratio both as a number and as 2-decimal text.
    if (const std::vector<TStrengthMargin> margins = StrengthMargins(checks.Checks);
        !margins.empty()) {
        TRecordChart chart{kStrengthMarginsCaption, {}, {kMarginsNote}};
        for (const TStrengthMargin& m : margins) {
            chart.Bars.push_back({m.Label, double(m.Ratio), Fixed(m.Ratio, 2), m.Passed});
        }
        section.Items.push_back(std::move(chart));
    }

    section.Items.push_back(TRecordHeading{"4.2 Исходные данные расчета"});
    // The report lines before OpeningLines are the shared input data, printed once here rather
    // than repeated under each check.
    section.Items.push_back(slice(0, checks.OpeningLines));

    // Check headings start at 4.3 because 4.1 and 4.2 are already used; the third check becomes
    // 4.5.
    int number = 3;
    for (const TCheckPart& part : checks.Checks) {
        section.Items.push_back(TRecordHeading{Format("4.%d %s", number++, part.Heading)});
        if (std::optional<TRecordTable> figures = FiguresTable(design, part)) {
            section.Items.push_back(std::move(*figures));
        }
        section.Items.push_back(slice(part.FirstLine, part.EndLine));
    }
    return section;
}

TRecordSection SelectionSection(const TDesign& design, const TRecordSelection& selection) {
    TRecordSection section{"5 Подбор конструкции", {}};
    const TVariantList& variants = *selection.Variants;
    std::string options;
    // Selected options are joined in kOptionNames order with "; "; with Slab and Bending set the
    // text reads "по упругому прогибу; на растяжение при изгибе".
    for (const auto& [bit, name] : kOptionNames) {
        if (design.CalcOptions() & bit) {
            options += (options.empty() ? "" : "; ") + std::string(name);
        }
    }
    TLayerRanges ranges;
    // PrepareRanges fills `ranges` and returns the count of combinations; a count above
    // kMaxCountedCombinations is printed through CombinationCountText instead of as digits.
    const std::int64_t combinations = PrepareRanges(design, ranges);
    // At most kRecordVariantRows variants are listed, taken from the front of the list, which is
    // in cost order.
    const int shown = std::min<int>(kRecordVariantRows, variants.Count());
    section.Items.push_back(TRecordText{
        {"Выполняемые расчеты: " + (options.empty() ? std::string("не выбраны") : options) + ".",
         Format("Число сочетаний толщин слоев: %s.", combinations > kMaxCountedCombinations
                                                         ? CombinationCountText(combinations)
                                                         : std::to_string(combinations)),
         Format("Число вариантов, удовлетворяющих заданным условиям: %d.", variants.Count()),
         shown < variants.Count()
             ? Format("Варианты в порядке возрастания стоимости (%d наиболее дешевых):", shown)
             : std::string("Варианты в порядке возрастания стоимости:")},
        false});

    const TVariantsTable cells(design, variants);
    std::vector<std::string> columns = {"№", "Стоимость"};
    std::vector<double> widths = {6, 14};
    for (int i = 0; i < variants.LayerCount(); ++i) {
        columns.push_back(Format("Слой %d, см", i + 1));
        // Each layer column gets 80 divided by at least 4: 2 layers get 20 each and 8 layers get
        // 10 each.
        widths.push_back(80.0 / std::max(variants.LayerCount(), 4));
    }
    TRecordTable table = Table(columns, widths, std::vector<bool>(columns.size(), true));
    // Each row starts with its one-based variant number, followed by the cells TVariantsTable
    // gives for that row.
    const auto addRow = [&](int row) {
        std::vector<std::string> cellsOfRow = {std::to_string(row + 1)};
        for (int c = 0; c < cells.ColumnCount(); ++c) {
            cellsOfRow.push_back(cells.Cell(row, c));
        }
        table.Rows.push_back(std::move(cellsOfRow));
    };
    for (int row = 0; row < shown; ++row) {
        addRow(row);
    }
    // Position is one-based and `chosen` zero-based. With 20 rows shown and Position 25, `chosen`
    // is 24: an ellipsis row and variant 25 follow, and MarkedRow becomes 21.
    const int chosen = selection.Position - 1;
    if (chosen >= shown) {
        // The variant of the record is listed too, after a gap.
        table.Rows.push_back(std::vector<std::string>(columns.size(), "…"));
        addRow(chosen);
        table.MarkedRow = int(table.Rows.size()) - 1;
    } else {
        table.MarkedRow = chosen;
    }
    table.Notes.push_back("Полужирным шрифтом выделен вариант, принятый в расчете.");
    std::string names = "Слои: ";
    for (int i = 0; i < design.LayerCount(); ++i) {
        names += (i > 0 ? "; " : "") + LayerName(design, i);
    }
    table.Notes.push_back(names + ".");
    section.Items.push_back(std::move(table));
    return section;
}

}  // namespace

TCalculationRecord BuildCalculationRecord(TDesign design, const TRecordSelection* selection,
                                          const TRunContext& context) {
    TCalculationRecord record;
    record.District = design.GetTextParam(param::District);
    record.Object = design.GetTextParam(param::ObjName);
    record.Standards = Standards(design);

    std::vector<double> thicknesses;
    int position = 0;
    if (selection) {
        const TVariantList& variants = *selection->Variants;
        // The one-based position is checked against the variant count before it is used as the
        // zero-based index of GetVariantThicknesses; the message names both numbers.
        kadrix::Check(selection->Position >= 1 && selection->Position <= variants.Count(),
                      Format("Нет варианта с номером %d: всего %d вариантов", selection->Position,
                             variants.Count()));
        position = selection->Position;
        thicknesses = variants.GetVariantThicknesses(position - 1);
        record.Construction =
            Format("Вариант %d из %d, найденных подбором конструкции", position, variants.Count());
    } else {
        thicknesses = TCalculator(design).MaxThicknessVector();
        record.Construction = "Конструкция при максимальных толщинах слоев";
    }

    // The whole report first: a design the method refuses stops here, as
    // its report would.
    const TVariantChecks checks = RunVariantChecks(design, thicknesses, context);
    record.Passed = checks.Passed;
    // There are three verdicts: no checks selected, all checks passed, or the headings of the
    // failed checks joined with "; ".
    if (checks.Checks.empty()) {
        record.Verdict = "Проверки конструкции не выбраны";
    } else if (checks.Passed) {
        record.Verdict = "Конструкция удовлетворяет всем выполненным проверкам";
    } else {
        std::string failed;
        for (const TCheckPart& part : checks.Checks) {
            if (!part.Result.Passed) {
                failed += (failed.empty() ? "" : "; ") + part.Heading;
            }
        }
        record.Verdict = "Конструкция не удовлетворяет требованиям: " + failed;
    }

    // Sections are pushed in the order of their numbered titles; section 5 appears only for a
    // selection, and section 2 is the line list from CalcLoadings.
    record.Sections.push_back(ConditionsSection(design));
    record.Sections.push_back(
        TRecordSection{"2 Сбор нагрузки", {TRecordText{CalcLoadings(design).TakeLines(), true}}});
    record.Sections.push_back(ConstructionSection(design, thicknesses, position, context));
    record.Sections.push_back(ChecksSection(design, checks));
    if (selection) {
        record.Sections.push_back(SelectionSection(design, *selection));
    }
    return record;
}

}  // namespace durovia
