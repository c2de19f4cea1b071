// Formula helpers of the calculations.
#pragma once

namespace durovia {

// Stamp diameter (cm) of a wheel with the load `q` (kN) at the tyre pressure
// `p` (MPa): √(40·q / (π·p)).
long double StampDiameterFromLoad(long double q, long double p);

// Pressure (MPa) of the load `q` (kN) spread over a stamp of diameter `d`
// (cm): 40·q / (π·d²).
long double PressureFromLoad(long double q, long double d);

// `base` to an integer power by repeated products (squaring), so that growth
// factors raised to service lives stay exact where the products are; a
// negative exponent gives the reciprocal.
long double IntPower(long double base, int exponent);

// Summation factor of a traffic that grows `q`-fold a year, over `years`
// years: (q^years − 1) / (q − 1), or `years` when q lies within 10⁻⁶ of 1.
long double TrafficSummationFactor(long double q, int years);

}  // namespace durovia
