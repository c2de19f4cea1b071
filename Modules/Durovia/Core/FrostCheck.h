// Frost resistance of a heaving subgrade: the constants and the deep-frost
// correction of the mean frost heave. The check itself is
// TCalculator::FrostCheck (Calculator.h, implemented in FrostCheck.cpp).
#pragma once

namespace durovia {

// The design frost depth is the depth given from the pavement surface times
// this factor, m.
inline constexpr long double kDesignFrostDepthFactor = 1.38L;

// The permitted frost heave, cm: the same for every road category and
// pavement type.
inline constexpr double kPermittedFrostHeave = 3.0;

// The divisor of the mean frost heave for a design frost depth `z` (m) beyond
// the nomograms: 1 up to 2 m, (z − 2)·0.16 + 1 up to 2.5 m and
// (z − 2.5)·0.08 + 1.08 beyond; the two lines meet at 1.08.
long double DeepFrostDivisor(long double z);

}  // namespace durovia
