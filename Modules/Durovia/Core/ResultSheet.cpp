#include "ResultSheet.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <string>

#include "CadGlb.h"
#include "DbTables.h"
#include "Materials.h"
#include "ProgramFiles.h"
#include "Progress.h"
#include "VariantCheck.h"
#include "WordAppWork.h"

namespace durovia {

namespace {

using kadrix::Format;

// Number formats of the sheet: the general format and the fixed format carry
// at most 15 significant digits, the fixed format of the heading 12.
constexpr int kSheetPrecision = 15;
constexpr int kHeaderPrecision = 12;

// The texts the heading shows for an input: as typed, by the index of a
// choice, or "-" when it is missing.
constexpr const char* kMissingText = "-";
const std::array<const char*, 3> kRoadbedTypeTexts = {"капитальный", "облегченный",
                                                      "переходный (низший)"};
// The load groups as the sheet names them (not the captions of the input): of
// ОДН 218.046-01, then of the other standard. Every letter is Cyrillic but the
// Latin A of "A3", the sheet's own spelling.
const std::array<const char*, 5> kOdnLoadGroupTexts = {"А11.5", "А1(АК10)", "А2", "A3",
                                                       "Другая нагрузка"};
const std::array<const char*, 4> kGostLoadGroupTexts = {"АК11.5", "АК10", "АК6", "Другая нагрузка"};

// The texts of the criteria in the "<#KR#>" cells.
constexpr const char* kShearCriterion = "Сдвиг";
constexpr const char* kBendingCriterion = "Растяжение при изгибе";
constexpr const char* kSlabCriterion = "Бетонной плиты на изгиб";

// A cost or a total beyond any number is refused: the sheet shows no infinite
// figure.
constexpr const char* kCostUndefined = "Невозможно вычислить стоимость слоя \"%s\"";
constexpr const char* kTotalThicknessUndefined = "Невозможно вычислить общую толщину конструкции";
constexpr const char* kTotalCostUndefined = "Невозможно вычислить общую стоимость конструкции";

std::string Fixed(long double value, int decimals) {
    return kadrix::FloatToStrFixed(value, decimals, kSheetPrecision);
}

// A number of the heading; an undefined one is refused, so that the heading
// shows "-" instead.
constexpr const char* kUndefinedValue = "Значение не определено";
std::string HeaderFixed(long double value) {
    kadrix::Check(std::isfinite(value), kUndefinedValue);
    return kadrix::FloatToStrFixed(value, 2, kHeaderPrecision);
}

// The text of a heading placeholder, or "-" when an input it needs is not set
// (or its value is undefined).
template <typename F>
std::string TextOrDash(const F& text) {
    try {
        return text();
    } catch (const kadrix::EAssertionFailed&) {
        throw;
    } catch (const kadrix::Exception&) {
        return kMissingText;
    }
}

std::string LoadGroupText(int selector, int group) {
    if (selector == 0) {
        return group >= 0 && group < int(kOdnLoadGroupTexts.size())
                   ? kOdnLoadGroupTexts[std::size_t(group)]
                   : "";
    }
    return group >= 0 && group < int(kGostLoadGroupTexts.size())
               ? kGostLoadGroupTexts[std::size_t(group)]
               : "";
}

// A write into the row of layer `offset` of a table placeholder. Like every
// call of the word processor it may fail; the filling goes on.
void Put(int table, const TPlaceholderPos& p, int offset, const std::string& text) {
    WordAppendToCell(table, p.Row + offset, p.Col, text);
}

// A template is malformed when a placeholder of a table is not in that
// table, or not in its last row: the rows of the further layers are added at
// the end of the table and addressed from the placeholder's row.
void RequireTablePlaceholders(int table, const std::vector<TPlaceholderPos>& list) {
    int rows = 0;
    const bool known = WordTableRows(table, rows);
    for (const TPlaceholderPos& p : list) {
        kadrix::Check(known && p.Row > 0 && p.Row == rows, kMalformedTemplate);
    }
}

// The figures of a criterion into the "<#KR#>", "<#D#>", "<#F#>" and "<#K#>"
// cells of one row of the results table.
void PutFigures(const std::vector<TPlaceholderPos>& results, int offset, const char* criterion,
                const TCheckFigures& f, int stressDecimals) {
    Put(kResultsTable, results[3], offset, criterion);
    Put(kResultsTable, results[4], offset, Fixed(f.R, stressDecimals));
    Put(kResultsTable, results[5], offset, Fixed(f.F, stressDecimals));
    Put(kResultsTable, results[6], offset, Fixed(f.K, 3));
}

// The two tables and the totals, once the placeholders are found: a row per
// layer in each table, the figures of the checks beside their layers, then
// the total thickness and cost.
void FillTables(const TDesign& design, TCalculator& calc, const std::vector<double>& thicknesses,
                const std::vector<TPlaceholderPos>& material,
                const std::vector<TPlaceholderPos>& results, TProgress& progress) {
    const int n = design.LayerCount();
    const TSheetFigures figures = SheetFigures(design, calc, thicknesses);
    const TMatArray& layers = calc.LayerParameters();
    long double totalThickness = 0;
    long double totalCost = 0;
    for (int i = 0; i < n; ++i) {
        const TLayerRow& row = design.LayerRow(i);
        const std::string number = std::to_string(i + 1);

        Put(kMaterialTable, material[0], i, number);
        Put(kMaterialTable, material[1], i, row.Name);
        const std::array<std::string, 12> cells = MaterialCells(layers.Rec(i));
        for (std::size_t k = 0; k < cells.size(); ++k) {
            Put(kMaterialTable, material[k + 2], i, cells[k]);
        }
        if (i < n - 1) {
            WordAddRow(kMaterialTable);
        }

        const long double thickness = thicknesses[std::size_t(i)];
        // The price as typed, read up to its first blank.
        const long double cost = design.LayerNumber(i, layer_value::Price) * thickness;
        if (!std::isfinite(cost)) {
            throw kadrix::ECadError(Format(kCostUndefined, row.Name));
        }
        Put(kResultsTable, results[0], i, number);
        Put(kResultsTable, results[1], i, row.Name);
        Put(kResultsTable, results[2], i, kadrix::GridToStr(thickness));
        Put(kResultsTable, results[7], i, Fixed(cost, 2));
        if (const auto& f = figures.Shear[std::size_t(i)]) {
            PutFigures(results, i, kShearCriterion, *f, 5);
        }
        if (i < n - 1) {
            WordAddRow(kResultsTable);
        }

        totalThickness += thickness;
        totalCost += cost;
        progress.StepProgress(1);
    }
    kadrix::Check(std::isfinite(totalThickness), kTotalThicknessUndefined);
    kadrix::Check(std::isfinite(totalCost), kTotalCostUndefined);

    if (const auto& f = figures.Bending) {
        // The row of the last asphalt-concrete layer on top.
        PutFigures(results, f->Layer, kBendingCriterion, *f, 3);
    }
    progress.StepProgress(1);
    // Written last, after any shear figures of the slab's own row.
    if (const auto& f = figures.Slab) {
        PutFigures(results, 0, kSlabCriterion, *f, 3);
    }
    progress.StepProgress(1);

    // Only the first occurrence of each total is replaced.
    WordGoToStart();
    WordReplaceNext("<#HALL#>", kadrix::GridToStr(totalThickness));
    progress.StepProgress(1);
    WordGoToStart();
    WordReplaceNext("<#SALL#>", Fixed(totalCost, 2));
    progress.StepProgress(1);
}

}  // namespace

std::vector<TPlaceholderPos> MaterialTablePlaceholders() {
    std::vector<TPlaceholderPos> list;
    for (const char* text :
         {"<#N#>", "<#NAME#>", "<#E1#>", "<#E2#>", "<#E3#>", "<#R#>", "<#PHI#>", "<#PHI_S#>", "#C#",
          "#C_S#", "<#GAMMA#>", "<#M#>", "<#ALPHA#>", "<#W#>"}) {
        list.push_back({0, 0, text});
    }
    return list;
}

std::vector<TPlaceholderPos> ResultsTablePlaceholders() {
    std::vector<TPlaceholderPos> list;
    for (const char* text :
         {"<#N#>", "<#NAME#>", "<#H#>", "<#KR#>", "<#D#>", "<#F#>", "<#K#>", "<#S#>", "<#EXT#>"}) {
        list.push_back({0, 0, text});
    }
    return list;
}

TSheetFigures SheetFigures(const TDesign& design, TCalculator& calc,
                           const std::vector<double>& thicknesses) {
    const int options = design.CalcOptions();
    TSheetFigures figures;
    figures.Shear.resize(std::size_t(design.LayerCount()));
    // In the order the variant check runs them, so that the first refusal is
    // the one its report would end on.
    if (options & calc_option::Slab) {
        figures.Slab = calc.SlabCheck(thicknesses, false).Figures.front();
    }
    if (options & calc_option::Shear) {
        for (const TCheckFigures& f : calc.ShearCheck(thicknesses, false).Figures) {
            figures.Shear[std::size_t(f.Layer)] = f;
        }
    }
    if (options & calc_option::Bending) {
        const TCheckResult bending = calc.BendingCheck(thicknesses, false);
        if (!bending.Figures.empty()) {
            figures.Bending = bending.Figures.front();
        }
    }
    return figures;
}

std::vector<std::pair<std::string, std::string>> HeaderFieldTexts(const TDesign& design,
                                                                  const TCalculator& calc) {
    std::vector<std::pair<std::string, std::string>> texts;
    texts.reserve(15);
    const auto add = [&](const char* placeholder, const auto& text) {
        texts.emplace_back(placeholder, TextOrDash(text));
    };
    const auto fixed = [&](int id) { return HeaderFixed(design.GetFloatParam(id)); };
    const auto item = [&](int id) { return design.GetIntParam(id); };
    add("<#DIST#>", [&] { return design.GetTextParam(param::District); });
    add("<#OBJNAME#>", [&] { return design.GetTextParam(param::ObjName); });
    add("<#CAT#>", [&] { return std::to_string(item(param::Category) + 1); });
    add("<#ROADBED#>",
        [&] { return std::string(kRoadbedTypeTexts.at(std::size_t(item(param::RoadbedType)))); });
    add("<#ZONE#>",
        [&] { return ParamInfo(param::Zone).Items.at(std::size_t(item(param::Zone))); });
    add("<#TYPE#>", [&] { return std::to_string(item(param::TerraType) + 1); });
    add("<#TIME#>", [&] { return std::to_string(item(param::Tsl)); });
    add("<#Q#>", [&] { return fixed(param::Q); });
    // The number of lanes itself (1, 2, 3, 4 or 6): the index of the choice
    // plus one would read 5 for six lanes.
    add("<#STRIPS#>", [&] {
        return design.ChoiceItems(param::NumStrips).at(std::size_t(item(param::NumStrips)));
    });
    add("<#LGROUP#>", [&] {
        const int selector = item(param::LoadingGroupSelector);
        return LoadGroupText(selector, item(param::LoadingGroup));
    });
    add("<#LEVEL#>", [&] {
        const long double kn = design.GetReliability();
        kadrix::Check(std::isfinite(kn), kUndefinedValue);
        return Format("%0.2f", kn);
    });
    add("<#HGR#>", [&] { return fixed(param::Zpr); });
    add("<#INTENS#>", [&] { return HeaderFixed(calc.EndOfLifeIntensity()); });
    add("<#UGV#>", [&] { return fixed(param::Zugv); });
    add("<#SNP#>", [&] { return HeaderFixed(calc.TotalApplications(false)); });
    return texts;
}

void FillHeaderFields(const TDesign& design, const TCalculator& calc) {
    for (const auto& [placeholder, text] : HeaderFieldTexts(design, calc)) {
        WordReplaceAll(placeholder, text);
    }
}

void LocateTablePlaceholders(int table, std::vector<TPlaceholderPos>& list) {
    for (TPlaceholderPos& p : list) {
        WordGoToStart();
        // An occurrence outside the table (a heading value that happens to
        // contain the placeholder, say) is passed over.
        while (WordFind(p.Text)) {
            int found = 0;
            int col = 0;
            int row = 0;
            if (WordSelectionInTable() && WordSelectionTable(found) && found == table &&
                WordSelectionCell(col, row)) {
                p.Col = col;
                p.Row = row;
                WordSetCell(table, row, col, "");
                break;
            }
        }
    }
}

std::string ResultSheetTemplatePath() {
    return ProgramDataFile(kResultSheetTemplateFile);
}

void FillResultSheet(TDesign design, const std::vector<double>& thicknesses,
                     const std::string& outputPath, const std::string& templatePath,
                     const TRunContext& context) {
    const int n = design.LayerCount();
    KADRIX_ASSERT(thicknesses.size() == std::size_t(n));
    if (!WordConnect()) {
        return;
    }
    TWarnings warnings(context.Warnings);
    TProgress progress(context.Progress);
    progress.SetProgressTitle(kResultSheetProgressTitle);
    WordSetDocumentFile(outputPath);
    if (!WordNewDocument(templatePath)) {
        // Without a document there is nothing to fill or to show; the reason
        // (the file is missing or not a document) is told.
        const std::string reason = WordLastError();
        WordQuit();
        throw kadrix::EInOutError(reason);
    }
    WordSetGrammarChecked(true);
    try {
        const TProgressScope counted(progress, n + 4);
        TCalculator calc(design, ExtraMaterials(), &warnings);
        FillHeaderFields(design, calc);
        calc.BuildLayerParameters(thicknesses);
        std::vector<TPlaceholderPos> material = MaterialTablePlaceholders();
        std::vector<TPlaceholderPos> results = ResultsTablePlaceholders();
        LocateTablePlaceholders(kMaterialTable, material);
        LocateTablePlaceholders(kResultsTable, results);
        RequireTablePlaceholders(kMaterialTable, material);
        RequireTablePlaceholders(kResultsTable, results);
        FillTables(design, calc, thicknesses, material, results, progress);
    } catch (...) {
        // A filling that fails (or is stopped) leaves nothing behind; the
        // error goes on to the caller, which decides what to show.
        WordQuit();
        throw;
    }
    if (!WordSetVisible(true)) {
        const std::string reason = WordLastError();
        WordQuit();
        throw kadrix::EInOutError(reason);
    }
    // The saved document now belongs to the viewer.
    WordQuit();
}

}  // namespace durovia
