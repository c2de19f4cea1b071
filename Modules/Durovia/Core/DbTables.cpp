#include "DbTables.h"

#include <array>
#include <span>

#include "CadGlb.h"
#include "DbTablesInternal.h"

// The curves and material codes the table families share, and the required
// strength coefficient.

namespace durovia {

namespace detail {

// ---------------------------------------------------------------------------
// Curves

double CurveY(std::span<const kadrix::TPos> nodes, double x) {
    return kadrix::SortedCurveY(nodes.data(), nodes.size(), x);
}

long double LineThrough(const kadrix::TPos& a, const kadrix::TPos& b, long double x) {
    return a.Y + (x - a.X) * (static_cast<long double>(b.Y) - a.Y) /
                     (static_cast<long double>(b.X) - a.X);
}

// ---------------------------------------------------------------------------
// Material codes of a table row

void NoMaterialData(int code, const char* table) {
    throw kadrix::ECadError(
        kadrix::Format("Для материала с кодом %d нет данных в табл. %s", code, table));
}

}  // namespace detail

using namespace detail;
using kadrix::TPos;

namespace {

// Reliability → required strength coefficient.
constexpr std::array<TPos, 6> kStrengthFactorCurve = {{
    {0.98, 1.1},
    {0.95, 1.0},
    {0.9, 0.94},
    {0.85, 0.9},
    {0.8, 0.87},
    {0.7, 0.8},
}};

}  // namespace

long double RequiredStrengthFactor(long double reliability) {
    const long double y = ExtendedCurveY(kStrengthFactorCurve, reliability);
    kadrix::Check(y > 0, "Коэффициент надежности меньше или равен нулю!");
    return y;
}

}  // namespace durovia
