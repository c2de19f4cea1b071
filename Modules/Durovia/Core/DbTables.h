// The normative tables of the design method, compiled into the program, and
// their lookups.
#pragma once

namespace durovia {

// Required strength coefficient for a required reliability (0.7 … 0.98 on
// the curve, a straight line through the two end nodes beyond it). Raises
// ECadError when the result is 0 or below.
long double RequiredStrengthFactor(long double reliability);

}  // namespace durovia
