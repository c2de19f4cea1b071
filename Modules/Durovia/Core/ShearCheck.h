// The shear checks of the granular layers and the subgrade: the members of
// TCalculator they use are declared in Calculator.h; this unit adds the fit of
// the shear nomogram they read.
#pragma once

namespace durovia {

// Active shear stress per unit of wheel pressure in a layer, by the analytic
// fit of the shear nomogram. `r` is the mean modulus of the layers above the
// layer over the modulus of the layer and everything below it, `hd` the
// thickness of the layers above over the stamp diameter, `phi` the layer's
// angle of internal friction in degrees.
//   hd ≥ 1: 0.34 · r^(−0.643) · hd^(−1.53) · e^(−0.036·φ)
//   hd < 1: (0.448 − 0.0055·r) · e^(−(0.029·r + 1.4·hd + 0.036·φ))
// The first form has no value for r ≤ 0 and raises ECadError then. The second
// turns negative beyond r ≈ 81.45, where the nomogram ends; it is returned as
// it is.
long double NomogramShearStress(long double r, long double hd, long double phi);

}  // namespace durovia
