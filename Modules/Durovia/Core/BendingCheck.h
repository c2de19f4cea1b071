// Tensile bending of the asphalt-concrete layers on top of a construction:
// the nomogram of the bending stress, the strength reduction table of the
// fatigue strength and the strength condition. The check itself is
// TCalculator::BendingCheck (Calculator.h, implemented in BendingCheck.cpp).
#pragma once

namespace durovia {

// Tensile stress in bending at the bottom of a monolithic layer per unit
// pressure, by the analytic fit of the nomogram; hd = H / D (package thickness
// over stamp diameter), r = Eav / Elow (mean modulus of the package over the
// modulus below it). A package without thickness or stiffness (hd or r 0 or
// below) bears no stress: the result is 0.
long double NomogramBendingStress(long double hd, long double r);

// The strength reduction coefficient of the fatigue strength in bending at
// row `index` (0..5) of its table; asphalt concrete reads row 3. Any other
// index fails an internal assertion.
double BendingStrengthReduction(int index);

// Whether the strength coefficient `k` satisfies the required `kreq` of the
// bending check: only a strictly greater coefficient does.
bool BendingStrengthSufficient(long double k, long double kreq);

}  // namespace durovia
