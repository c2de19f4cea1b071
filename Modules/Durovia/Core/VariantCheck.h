// One construction checked by every chosen check, the calculation report,
// and the single-check commands of the "Расчет" menu.
#pragma once

#include <vector>

#include "Calculator.h"
#include "Design.h"
#include "Messages.h"
#include "RunContext.h"

namespace durovia {

// The bits of CalcOptions, in the order the checks run.
namespace calc_option {
inline constexpr int Slab = 1;
inline constexpr int Shear = 2;
inline constexpr int Bending = 4;
inline constexpr int Frost = 8;
inline constexpr int Drainage = 16;
inline constexpr int Static = 32;
}  // namespace calc_option

// The caption of the whole calculation report of a variant.
inline constexpr const char* kVariantReportCaption = "Результаты расчетов";

// The single-check commands of the "Расчет" menu.
enum class TCheckCommand { Deflect, Shear, Bending, Static, Frost, Drainage };

// The caption of the report window of a command.
const char* CheckCommandCaption(TCheckCommand command);
// What a command does, as a refusal names it after "Недостаточно памяти для":
// "расчета по упругому прогибу".
const char* CheckCommandDoing(TCheckCommand command);

// What a report command gives back: its report and whether the construction
// passes.
struct TCheckReport {
    bool Passed = true;
    TReport Report;
};

// Each command below runs on its own copy of the design, so the window may
// go on editing its own while one runs elsewhere. Its warnings reach
// context.Warnings when it ends, also when it fails; an error is raised and
// gives no report.

// A single-check command over the maximum thicknesses: the construction
// report, then the check's report. The caller shows the report under
// CheckCommandCaption.
TCheckReport RunCheckCommand(TDesign design, TCheckCommand command,
                             const TRunContext& context = {});

// The whole report of VariantCheck over the maximum thicknesses with the
// design's CalcOptions.
TCheckReport RunVariantReport(TDesign design, const TRunContext& context = {});

// The whole report of VariantCheck over `thicknesses` (one per layer row, slab
// first): the report of a listed variant.
TCheckReport RunVariantCheck(TDesign design, const std::vector<double>& thicknesses,
                             const TRunContext& context = {});

// The whole report of a variant told apart check by check: the report
// RunVariantCheck gives, the number of its opening lines (the design
// conditions, the loads, the construction and its materials, before the
// first check's heading) and each check with its lines and its figures.
struct TVariantChecks {
    bool Passed = true;
    TReport Report;
    std::size_t OpeningLines = 0;
    std::vector<TCheckPart> Checks;
};
TVariantChecks RunVariantChecks(TDesign design, const std::vector<double>& thicknesses,
                                const TRunContext& context = {});

}  // namespace durovia
