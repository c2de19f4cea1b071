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

// Modulus (MPa) on top of a layer of modulus `eu` and thickness `h` (cm) lying
// on a half-space of modulus `el`, under a loaded circle of diameter `d` (cm).
// Raises ECadError unless all four are greater than 0.
long double EquivalentModulus(long double eu, long double el, long double h, long double d);

// --- The minimum required modulus and the total number of design load
// applications, E = 98.65 · (lg ΣNp − C), with the constant C of the design
// load group. `group` is the item index of the load-group choice and
// `selector` the load standard (0 "ОДН 218.046-01", any other value
// "ГОСТ Р 52748-2007"). `wheelLoad` (kN) is read only for the last item,
// "Другая": the caller passes the input Qrst for it and may pass anything (0)
// for the other groups.

// The text raised when a total number of applications is 0 or below.
inline constexpr const char* kApplicationsNotPositive =
    "Суммарное расчетное число приложений нагрузки должно быть больше нуля";

// C of a load group, read from the curve over the wheel load 50 → 3.55,
// 55 → 3.25, 65 → 3.05 (end values held beyond). Under ОДН 218.046-01 the
// groups A1, A2 and A3 have 3.55, 3.25 and 3.05 and A11.5 the curve at its
// 57.5 kN; under ГОСТ Р 52748-2007 every group takes the curve at its own
// wheel load (АК11.5 57.5 kN, АК10 50 kN, АК6 30 kN). "Другая" takes the
// curve at `wheelLoad` under either standard.
long double LoadGroupConstant(int group, long double wheelLoad, int selector);

// Minimum required modulus (MPa) for `snp` applications: 98.65 · (lg snp − C).
// `snp` of 0 or below raises ECadError kApplicationsNotPositive.
long double ModulusFromApplications(int group, long double snp, long double wheelLoad,
                                    int selector);

// Total number of applications for the minimum required modulus `modulus`
// (MPa): 10^(modulus / 98.65 + C), the inverse of ModulusFromApplications.
// A modulus whose number of applications is too large (or too small) to be
// held raises ECadError.
long double ApplicationsFromModulus(int group, long double modulus, long double wheelLoad,
                                    int selector);

}  // namespace durovia
