#include "Calcs.h"

#include <cmath>
#include <numbers>

#include "CadGlb.h"
#include "DbTables.h"

namespace durovia {

long double StampDiameterFromLoad(long double q, long double p) {
    return std::sqrt(40 * q / (std::numbers::pi_v<long double> * p));
}

long double PressureFromLoad(long double q, long double d) {
    return 40 * q / (std::numbers::pi_v<long double> * d * d);
}

long double IntPower(long double base, int exponent) {
    // The exponent's magnitude as unsigned, so that INT_MIN is no overflow.
    unsigned long long n = exponent < 0 ? 0ULL - static_cast<unsigned long long>(exponent)
                                        : static_cast<unsigned long long>(exponent);
    long double result = 1;
    long double square = base;
    while (n != 0) {
        if (n & 1U) {
            result *= square;
        }
        n >>= 1U;
        if (n != 0) {
            square *= square;
        }
    }
    return exponent < 0 ? 1 / result : result;
}

long double TrafficSummationFactor(long double q, int years) {
    if (std::fabs(q - 1) > 1e-6L) {
        return (IntPower(q, years) - 1) / (q - 1);
    }
    return years;
}

}  // namespace durovia

namespace durovia {

long double EquivalentModulus(long double eu, long double el, long double h, long double d) {
    // Every quantity divides or is raised to a fractional power below: a zero
    // or negative one has no two-layer system behind it.
    kadrix::Check(h > 0,
                  "Невозможно вычислить эквивалентный модуль: толщина слоя должна быть "
                  "больше нуля");
    kadrix::Check(eu > 0 && el > 0,
                  "Невозможно вычислить эквивалентный модуль: модуль "
                  "упругости слоя должен быть больше нуля");
    kadrix::Check(d > 0,
                  "Невозможно вычислить эквивалентный модуль: диаметр штампа должен "
                  "быть больше нуля");
    // The cube roots: std::cbrt agrees with a power of 1/3 to the last bit of
    // extended precision or one unit in it, at a fraction of the cost.
    const long double n = std::cbrt(el / eu);
    const long double he = 2 * h * std::cbrt(eu / (6 * el));
    const long double numerator = eu * (1.05L - 0.1L * (h / d) * (1 - n));
    const long double denominator =
        0.71L * n * std::atan(1.35L * he / d) +
        (2 / std::numbers::pi_v<long double>)*(eu / el) * std::atan(d / he);
    return numerator / denominator;
}

}  // namespace durovia

// ---------------------------------------------------------------------------
// Minimum required modulus and the number of load applications

namespace durovia {

namespace {

// Modulus, MPa, that one decade of applications adds to the required one.
constexpr long double kModulusPerDecade = 98.65L;

// C over the wheel load of the design group (kN → C).
constexpr kadrix::TPos kGroupConstantCurve[] = {{50, 3.55}, {55, 3.25}, {65, 3.05}};

// C of the table groups A1(АК10), A2 and A3 of ОДН 218.046-01 (items 1..3);
// item 0, A11.5, is read from the curve at its wheel load.
constexpr long double kOdnGroupConstants[] = {0, 3.55L, 3.25L, 3.05L};

long double GroupConstantAt(long double wheelLoad) {
    kadrix::TPosArray curve;
    curve.SetSorted(true);
    for (const kadrix::TPos& node : kGroupConstantCurve) {
        curve.AddPoint(node);
    }
    return curve.GetYEx(static_cast<double>(wheelLoad));
}

}  // namespace

long double LoadGroupConstant(int group, long double wheelLoad, int selector) {
    KADRIX_ASSERT(group >= 0);
    if (IsOwnLoadGroup(group, selector)) {
        return GroupConstantAt(wheelLoad);
    }
    if (selector == 0 && group > 0) {
        return kOdnGroupConstants[group];
    }
    return GroupConstantAt(LoadGroupWheelLoad(group, selector));
}

long double ModulusFromApplications(int group, long double snp, long double wheelLoad,
                                    int selector) {
    kadrix::Check(snp > 0, kApplicationsNotPositive);
    return kModulusPerDecade * (std::log10(snp) - LoadGroupConstant(group, wheelLoad, selector));
}

long double ApplicationsFromModulus(int group, long double modulus, long double wheelLoad,
                                    int selector) {
    const long double exponent =
        modulus / kModulusPerDecade + LoadGroupConstant(group, wheelLoad, selector);
    const long double snp = std::pow(10.0L, exponent);
    kadrix::Check(std::isfinite(snp),
                  "Слишком большое значение модуля: число приложений "
                  "нагрузки не может быть вычислено");
    kadrix::Check(snp > 0,
                  "Слишком малое значение модуля: число приложений нагрузки не может "
                  "быть вычислено");
    return snp;
}

}  // namespace durovia
