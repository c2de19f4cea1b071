#include "DbTables.h"

#include <array>

#include "CadGlb.h"

namespace durovia {

using kadrix::TArray;
using kadrix::TPos;
using kadrix::TPosArray;

namespace {

// Reliability → required strength coefficient, highest reliability first.
constexpr std::array<TPos, 6> kStrengthFactorCurve = {{
    {0.98, 1.1},
    {0.95, 1.0},
    {0.9, 0.94},
    {0.85, 0.9},
    {0.8, 0.87},
    {0.7, 0.8},
}};

long double LineThrough(const TPos& a, const TPos& b, long double x) {
    return a.Y + (x - a.X) * (static_cast<long double>(b.Y) - a.Y) /
                     (static_cast<long double>(b.X) - a.X);
}

}  // namespace

long double RequiredStrengthFactor(long double reliability) {
    TPosArray curve;
    curve.SetSorted(true);
    for (const TPos& p : kStrengthFactorCurve) {
        curve.AddPoint(p);
    }
    const std::int32_t last = curve.RowCount() - 1;
    long double y = 0;
    if (TArray::CompareKeys(reliability, curve.GetPoint(0).X) < 0) {
        y = LineThrough(curve.GetPoint(0), curve.GetPoint(1), reliability);
    } else if (TArray::CompareKeys(reliability, curve.GetPoint(last).X) > 0) {
        y = LineThrough(curve.GetPoint(last - 1), curve.GetPoint(last), reliability);
    } else {
        y = curve.GetY(static_cast<double>(reliability));
    }
    kadrix::Check(y > 0, "Коэффициент надежности меньше или равен нулю!");
    return y;
}

}  // namespace durovia
