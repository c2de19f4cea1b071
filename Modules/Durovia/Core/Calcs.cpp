#include "Calcs.h"

#include <cmath>
#include <numbers>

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
