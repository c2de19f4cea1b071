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
#include "RunContext.h"

namespace durovia {

// The template's file name in the program's data folder (ProgramDataDir).
inline constexpr const char* kResultSheetTemplateFile = "ShRigidConstruction.dotx";
// The caption of the progress indicator while the sheet is filled.
inline constexpr const char* kResultSheetProgressTitle = "Создание ведомости Word";
// Raised when a placeholder of the two tables is not where the sheet needs it.
inline constexpr const char* kMalformedTemplate = "Неправильный формат шаблона";

// The tables of the template, numbered from 1 in document order.
inline constexpr int kMaterialTable = 2;
inline constexpr int kResultsTable = 3;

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

// The figures of the results table: of the slab, of every layer with
// friction and cohesion, and of the asphalt-concrete package on top (at the
// row of its last asphalt layer), each present when its check is among the
// design's CalcOptions and has something to examine. The frost and drainage
// checks give none.
struct TSheetFigures {
    std::optional<TCheckFigures> Slab;
    std::vector<std::optional<TCheckFigures>> Shear;  // one per layer row
    std::optional<TCheckFigures> Bending;
};

// Runs the slab, shear and bending checks of the design's CalcOptions over
// `thicknesses`, without a report, and takes their figures. A quantity the
// checks refuse raises the check's own message, so no figure is ever
// infinite or undefined.
TSheetFigures SheetFigures(const TDesign& design, TCalculator& calc,
                           const std::vector<double>& thicknesses);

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

// ProgramDataFile("ShRigidConstruction.dotx").
std::string ResultSheetTemplatePath();

// Makes the results sheet of the construction variant `thicknesses` (cm, one
// per layer row, slab first) from the template `templatePath` and saves it as
// a .docx to `outputPath` (replacing the file atomically), then hands it to
// the document viewer, if one is installed (SetDocumentViewer). Works on its
// own copy of the design; shows the progress indicator "Создание ведомости
// Word" over N + 4 steps on context.Progress.
//
// Nothing is written when the filling fails: the document is discarded and
// the error is raised again — a missing input or a quantity the method
// refuses with its message, kMalformedTemplate for a template whose table
// placeholders are missing or not in the last row of their table, a template
// that cannot be read or a file that cannot be written (kadrix::EInOutError),
// and kadrix::EAbort when the user stops the filling. The number of
// thicknesses must equal the number of layer rows.
void FillResultSheet(TDesign design, const std::vector<double>& thicknesses,
                     const std::string& outputPath,
                     const std::string& templatePath = ResultSheetTemplatePath(),
                     const TRunContext& context = {});

}  // namespace durovia
