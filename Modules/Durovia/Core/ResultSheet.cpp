#include "ResultSheet.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <string>

#include "BendingCheck.h"
#include "CadGlb.h"
#include "DbTables.h"
#include "Materials.h"
#include "Selection.h"
#include "ShearCheck.h"
#include "SlabCheck.h"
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

// The guards of the checks, with the checks' own messages: the sheet shows
// the same figures and must refuse what they refuse.
// Past the guards above a coefficient can only overflow; the sheet shows no
// infinite figure.
constexpr const char* kShearFactorUndefined =
    "Невозможно вычислить коэффициент прочности слоя \"%s\"";
constexpr const char* kBendingFactorUndefined =
    "Невозможно выполнить расчет на растяжение при изгибе: коэффициент прочности не определен";
constexpr const char* kCostUndefined = "Невозможно вычислить стоимость слоя \"%s\"";
constexpr const char* kTotalThicknessUndefined = "Невозможно вычислить общую толщину конструкции";
constexpr const char* kTotalCostUndefined = "Невозможно вычислить общую стоимость конструкции";

void Require(bool condition, const char* message) {
    if (!condition) {
        throw kadrix::ECadError(message);
    }
}

std::string General(long double value) {
    return kadrix::FloatToStrGeneral(value, kSheetPrecision);
}

std::string Fixed(long double value, int decimals) {
    return kadrix::FloatToStrFixed(value, decimals, kSheetPrecision);
}

// A number of the heading; an undefined one is refused, so that the heading
// shows "-" instead.
constexpr const char* kUndefinedValue = "Значение не определено";
std::string HeaderFixed(long double value) {
    Require(std::isfinite(value), kUndefinedValue);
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

long double RequiredFactor(const TDesign& design) {
    return RequiredStrengthFactor(design.GetReliability());
}

TCheckFigures SlabFigures(const TDesign& design, const TCalculator& calc) {
    // In the order of the slab check, so that the first refusal is the same.
    TCheckFigures f;
    f.F = calc.SlabBendingStress(false);
    const long double snp = calc.TotalApplications(false);
    f.R = ConcreteDesignStrength(calc.LayerParameters().Rec(0).Code,
                                 design.GetIntParam(param::Zone), snp);
    f.K = f.R / f.F;
    Require(std::isfinite(f.K), kSlabFactorUndefined);
    f.Kreq = RequiredFactor(design);
    return f;
}

TCheckFigures ShearFigures(const TDesign& design, const TCalculator& calc, int layer) {
    const std::string& name = design.LayerRow(layer).Name;
    TCheckFigures f;
    f.F = calc.DesignPressure(false) * calc.UnitShearStress(layer, TShearVariant::Moving, false);
    if (f.F == 0) {
        throw kadrix::ECadError(Format(kZeroShearStress, name));
    }
    f.R = calc.ShearLimit(layer, TShearVariant::Moving, false);
    f.K = f.R / f.F;
    if (!std::isfinite(f.K)) {
        throw kadrix::ECadError(Format(kShearFactorUndefined, name));
    }
    f.Kreq = RequiredFactor(design);
    return f;
}

TCheckFigures BendingFigures(const TDesign& design, const TCalculator& calc, int b) {
    // In the order of the bending check, so that the first refusal is the same.
    const TMatArray& layers = calc.LayerParameters();
    const long double p = calc.DesignPressure(false);
    const long double d = calc.DesignStampDiameter(false);
    TCheckFigures f;
    f.Kreq = RequiredFactor(design);
    Require(b < layers.RowCount(), bending::kNoBaseLayer);
    Require(p > 0, bending::kZeroPressure);
    Require(d > 0, bending::kZeroDiameter);
    const long double kb =
        design.Flag(TFlag::Kb) ? bending::kSingleTyreFactor : bending::kTwinTyreFactor;
    const long double h = layers.TotalThickness(b);
    const long double eav = layers.MeanBendingModulus(b);
    const long double elow = calc.BendingLowerModulus(b, false);
    f.F = p * NomogramBendingStress(h / d, eav / elow) * kb;
    f.R = calc.FatigueBendingStrength(b - 1, false);
    Require(h > 0, bending::kZeroThickness);
    Require(eav > 0, bending::kZeroMeanModulus);
    Require(f.F > 0, bending::kZeroStress);
    f.K = f.R / f.F;
    Require(std::isfinite(f.K), kBendingFactorUndefined);
    return f;
}

// A write into the row of layer `offset` of a table placeholder. Like every
// call of the word processor it may fail; the filling goes on.
void Put(int table, const TPlaceholderPos& p, int offset, const std::string& text) {
    WordAppendToCell(table, p.Row + offset, p.Col, text);
}

// Mended: a template is malformed when a placeholder of a table is not in
// that table, or not in its last row (the rows of the further layers are
// added at the end of the table and addressed from the placeholder's row).
void RequireTablePlaceholders(int table, const std::vector<TPlaceholderPos>& list) {
    int rows = 0;
    const bool known = WordTableRows(table, rows);
    for (const TPlaceholderPos& p : list) {
        Require(known && p.Row > 0 && p.Row == rows, kMalformedTemplate);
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

// Steps 5 to 9 of the filling, once the placeholders are found.
void FillTables(const TDesign& design, const TCalculator& calc,
                const std::vector<double>& thicknesses,
                const std::vector<TPlaceholderPos>& material,
                const std::vector<TPlaceholderPos>& results) {
    const int n = design.LayerCount();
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
        const long double cost = kadrix::StrToFloatAny(row.Values[3]) * thickness;
        if (!std::isfinite(cost)) {
            throw kadrix::ECadError(Format(kCostUndefined, row.Name));
        }
        Put(kResultsTable, results[0], i, number);
        Put(kResultsTable, results[1], i, row.Name);
        Put(kResultsTable, results[2], i, General(thickness));
        Put(kResultsTable, results[7], i, Fixed(cost, 2));
        if (const auto f = CheckFigures(design, calc, TCheckCriterion::Shear, i)) {
            PutFigures(results, i, kShearCriterion, *f, 5);
        }
        if (i < n - 1) {
            WordAddRow(kResultsTable);
        }

        totalThickness += thickness;
        totalCost += cost;
        StepProgress(1);
    }
    Require(std::isfinite(totalThickness), kTotalThicknessUndefined);
    Require(std::isfinite(totalCost), kTotalCostUndefined);

    if (const auto f = CheckFigures(design, calc, TCheckCriterion::Bending)) {
        // The row of the last asphalt-concrete layer on top.
        PutFigures(results, layers.AsphaltTopCount() - 1, kBendingCriterion, *f, 3);
    }
    StepProgress(1);
    // Written last, after any shear figures of the slab's own row.
    if (const auto f = CheckFigures(design, calc, TCheckCriterion::Slab)) {
        PutFigures(results, 0, kSlabCriterion, *f, 3);
    }
    StepProgress(1);

    // Only the first occurrence of each total is replaced.
    WordGoToStart();
    WordReplaceNext("<#HALL#>", General(totalThickness));
    StepProgress(1);
    WordGoToStart();
    WordReplaceNext("<#SALL#>", Fixed(totalCost, 2));
    StepProgress(1);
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

std::optional<TCheckFigures> CheckFigures(const TDesign& design, const TCalculator& calc,
                                          TCheckCriterion criterion, int layer) {
    const int options = design.CalcOptions();
    const TMatArray& layers = calc.LayerParameters();
    switch (criterion) {
        case TCheckCriterion::Slab:
            if ((options & calc_option::Slab) == 0) {
                return std::nullopt;
            }
            return SlabFigures(design, calc);
        case TCheckCriterion::Shear:
            KADRIX_ASSERT(layer >= 0 && layer < layers.RowCount());
            if ((options & calc_option::Shear) == 0 || !HasShearParameters(layers.Rec(layer))) {
                return std::nullopt;
            }
            return ShearFigures(design, calc, layer);
        case TCheckCriterion::Bending: {
            const int b = layers.AsphaltTopCount();
            if ((options & calc_option::Bending) == 0 || b == 0) {
                return std::nullopt;
            }
            return BendingFigures(design, calc, b);
        }
        case TCheckCriterion::Frost:
            return std::nullopt;
    }
    return std::nullopt;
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
    // Decided: the number of lanes itself (1, 2, 3, 4 or 6), not the index of
    // the choice plus one, which read 5 for six lanes.
    add("<#STRIPS#>", [&] {
        return design.ChoiceItems(param::NumStrips).at(std::size_t(item(param::NumStrips)));
    });
    add("<#LGROUP#>", [&] {
        const int selector = item(param::LoadingGroupSelector);
        return LoadGroupText(selector, item(param::LoadingGroup));
    });
    add("<#LEVEL#>", [&] {
        const long double kn = design.GetReliability();
        Require(std::isfinite(kn), kUndefinedValue);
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
        // Mended: an occurrence outside the table (a heading value that
        // happens to contain the placeholder, say) is passed over.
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
    return kadrix::ProgramDir() + "/" + kResultSheetTemplateFile;
}

void FillResultSheet(const TDesign& design, const std::vector<double>& thicknesses,
                     const std::string& outputPath, const std::string& templatePath) {
    const int n = design.LayerCount();
    KADRIX_ASSERT(thicknesses.size() == std::size_t(n));
    if (!WordConnect()) {
        return;
    }
    SetProgressTitle(kResultSheetProgressTitle);
    WordSetDocumentFile(outputPath);
    if (!WordNewDocument(templatePath)) {
        // Decided: without a document there is nothing to fill or to show,
        // and the reason is told (the file is missing or not a document).
        const std::string reason = WordLastError();
        WordQuit();
        SetProgressTitle({});
        throw kadrix::EInOutError(reason);
    }
    WordSetGrammarChecked(true);
    try {
        TProgressScope progress(n + 4);
        TCalculator calc(design);
        FillHeaderFields(design, calc);
        calc.BuildLayerParameters(thicknesses);
        std::vector<TPlaceholderPos> material = MaterialTablePlaceholders();
        std::vector<TPlaceholderPos> results = ResultsTablePlaceholders();
        LocateTablePlaceholders(kMaterialTable, material);
        LocateTablePlaceholders(kResultsTable, results);
        RequireTablePlaceholders(kMaterialTable, material);
        RequireTablePlaceholders(kResultsTable, results);
        FillTables(design, calc, thicknesses, material, results);
    } catch (...) {
        // Decided: a filling that fails (or is stopped) leaves nothing behind;
        // the error goes on to the caller, which decides what to show.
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
