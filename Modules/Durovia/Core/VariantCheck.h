// One construction checked by every chosen check, the calculation report,
// and the single-check commands of the "Расчет" menu.
#pragma once

#include <string>

#include "Design.h"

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

// Runs a single-check command over the maximum thicknesses: empties the
// message list, writes the construction report and the check's report, and
// returns whether the construction passes. The caller shows the list under
// CheckCommandCaption. An error leaves the lines written so far.
bool RunCheckCommand(const TDesign& design, TCheckCommand command);

// The whole report of VariantCheck over the maximum thicknesses with the
// design's CalcOptions (the report of a design with no passing construction):
// empties the message list first. Returns whether the construction passes.
bool RunVariantReport(const TDesign& design);

}  // namespace durovia
