// The results sheet of one construction variant: a document made from the
// template "ShRigidConstruction.dotx" whose heading gets the design conditions,
// whose material table (the 2nd table) and results table (the 3rd) get one row
// per layer, and which shows the total thickness and cost of the construction.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Calculator.h"
#include "Design.h"

namespace durovia {

// The template's file name in ProgramDir.
inline constexpr const char* kResultSheetTemplateFile = "ShRigidConstruction.dotx";
// The caption of the progress indicator while the sheet is filled.
inline constexpr const char* kResultSheetProgressTitle = "Создание ведомости Word";
// Raised when a placeholder of the two tables is not where the sheet needs it.
inline constexpr const char* kMalformedTemplate = "Неправильный формат шаблона";

// The tables of the template, numbered from 1 in document order.
inline constexpr int kMaterialTable = 2;
inline constexpr int kResultsTable = 3;

// The strength criteria of the results table; the frost check is named only
// to say that it never gives figures.
enum class TCheckCriterion { Slab, Shear, Bending, Frost };

// The figures of one criterion for one layer.
struct TCheckFigures {
    long double R = 0;     // resistance: the limit stress or the strength, MPa
    long double F = 0;     // the acting stress, MPa
    long double K = 0;     // strength coefficient R / F
    long double Kreq = 0;  // the required strength coefficient
};

// Where a placeholder of a table was found: its column and row as the word
// processor counts them (from 1); 0 and 0 until it is found.
struct TPlaceholderPos {
    int Col = 0;
    int Row = 0;
    std::string Text;
};

// The 14 placeholders of the material table and the 9 of the results table,
// in the order they are located. The two cohesion placeholders of the
// material table, "#C#" and "#C_S#", have no angle brackets.
std::vector<TPlaceholderPos> MaterialTablePlaceholders();
std::vector<TPlaceholderPos> ResultsTablePlaceholders();

// The figures of a criterion for the construction in the calculator's layer
// parameter table, or nothing when the criterion does not apply: it must be
// among the design's CalcOptions (slab, shear, bending), a shear layer must
// have friction and cohesion (PHI > 0 and CN > 0) and the bending criterion
// asphalt concrete on top. `layer` (from 0) matters for shear only. Writes no
// report line. A quantity the checks refuse (a zero stress, no applications)
// raises the check's own message, so no figure is ever infinite or undefined.
std::optional<TCheckFigures> CheckFigures(const TDesign& design, const TCalculator& calc,
                                          TCheckCriterion criterion, int layer = 0);

// The heading placeholders with their texts, in the order they are filled:
// "<#DIST#>", "<#OBJNAME#>", "<#CAT#>", "<#ROADBED#>", "<#ZONE#>", "<#TYPE#>",
// "<#TIME#>", "<#Q#>", "<#STRIPS#>", "<#LGROUP#>", "<#LEVEL#>", "<#HGR#>",
// "<#INTENS#>", "<#UGV#>", "<#SNP#>". A text whose input is missing (or whose
// value is undefined) is "-".
std::vector<std::pair<std::string, std::string>> HeaderFieldTexts(const TDesign& design,
                                                                  const TCalculator& calc);

// Replaces every occurrence of each heading placeholder in the active
// document by its text.
void FillHeaderFields(const TDesign& design, const TCalculator& calc);

// Finds the cell of each placeholder of `list` in table `table` of the active
// document, stores its position and empties the cell. A placeholder that the
// table does not hold keeps the position 0, 0.
void LocateTablePlaceholders(int table, std::vector<TPlaceholderPos>& list);

// ProgramDir() + "/ShRigidConstruction.dotx".
std::string ResultSheetTemplatePath();

// Makes the results sheet of the construction variant `thicknesses` (cm, one
// per layer row, slab first) from the template `templatePath` and saves it as
// a .docx to `outputPath` (replacing the file atomically), then hands it to
// the document viewer, if one is installed (SetDocumentViewer). Shows the
// progress indicator "Создание ведомости Word" over N + 4 steps.
//
// Nothing is written when the filling fails: the document is discarded and
// the error is raised again — a missing input or a quantity the method
// refuses with its message, kMalformedTemplate for a template whose table
// placeholders are missing or not in the last row of their table, a template
// that cannot be read or a file that cannot be written (kadrix::EInOutError),
// and kadrix::EAbort when the user stops the filling. The number of
// thicknesses must equal the number of layer rows.
void FillResultSheet(const TDesign& design, const std::vector<double>& thicknesses,
                     const std::string& outputPath,
                     const std::string& templatePath = ResultSheetTemplatePath());

}  // namespace durovia
