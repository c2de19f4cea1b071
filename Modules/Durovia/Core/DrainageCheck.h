// The drainage layer: the sand layer right above a cohesive subgrade must hold
// the water that enters the pavement. The four schemes are members of
// TCalculator (DrainageDryingCheck, DrainageTrenchCheck, DrainageDelayCheck,
// DrainageAbsorptionCheck); this unit adds the formula of the trench drain.
#pragma once

namespace durovia {

// Saturated thickness of a drainage layer drained by a pipe in a trench, m.
// `qp` is the design specific inflow, `hz` the thickness allowance of the
// drainage sand (m), `kc` its trench coefficient, `pathLength` the filtration
// path (m), `slope` the bottom slope of the layer as a fraction, `width` the
// trench width at the top, `depth` its depth to the pipe bottom and
// `diameter` the pipe diameter (m), `kf` the filtration coefficient (m/day).
// The result is negative for a small inflow (qp·L²/kf below the product of
// the depth term A of the trench and hz·kc); the schemes add it to the
// allowance as it is.
// Raises ECadError when kf is not positive, when a negative inflow leaves
// nothing under the root, or when the inputs are too large to compute with.
long double TrenchWaterDepth(long double qp, long double hz, long double pathLength,
                             long double slope, long double width, long double depth,
                             long double diameter, long double kc, long double kf);

}  // namespace durovia
