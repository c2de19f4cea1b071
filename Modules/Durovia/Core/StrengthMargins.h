// The margins of one checked construction: how far each criterion of each
// check stands above (or below) what it requires, for the margins chart.
#pragma once

#include <string>
#include <vector>

#include "Calculator.h"

namespace durovia {

// The caption of the margins chart.
inline constexpr const char* kStrengthMarginsCaption = "Запасы прочности";

// One bar of the margins chart: one criterion of one check at one layer.
struct TStrengthMargin {
    int Option = 0;     // the check's bit of CalcOptions
    std::string Check;  // the check's short name: "Сдвиг", "Морозоустойчивость"
    int Layer = -1;     // the layer row, from 0; -1: the whole pavement
    // The bar's label: the check and the layer's number, "Сдвиг, слой 3".
    std::string Label;
    // The margin: the strength coefficient over the required one, K / Kтреб,
    // or the actual thickness over the required one; 1 is just enough.
    long double Ratio = 0;
    // The check's own verdict on this criterion. A ratio that prints as 1,00
    // may still fail: the verdict, not the rounded ratio, colours the bar.
    bool Passed = true;
};

// The margins of the checks of a variant (TVariantChecks::Checks), in the
// order the checks ran and, within a check, the order it examined the
// layers. A criterion with nothing required (a required coefficient or
// thickness of zero) has no margin and no bar.
std::vector<TStrengthMargin> StrengthMargins(const std::vector<TCheckPart>& checks);

}  // namespace durovia
