#include "DbTables.h"

#include <gtest/gtest.h>

#include <cmath>

#include "CadGlb.h"

namespace durovia {
namespace {

TEST(RequiredStrengthFactor, CurveInterpolationAndExtrapolation) {
    struct Case {
        long double reliability;
        long double factor;
    };
    for (const Case& c : {Case{0.95, 1.0}, Case{0.9, 0.94}, Case{0.92, 0.964}, Case{0.98, 1.1},
                          Case{0.7, 0.8}, Case{0.99, 1.1L + 0.1L / 3}, Case{0.6, 0.73},
                          Case{0.985, 1.1L + 0.05L / 3}, Case{0.9805, 1.1}, Case{0.6995, 0.8},
                          Case{0.3, 0.52}}) {
        EXPECT_NEAR(double(RequiredStrengthFactor(c.reliability)), double(c.factor), 1e-12)
            << double(c.reliability);
    }
    EXPECT_EQ(kadrix::FloatToStrFixed(RequiredStrengthFactor(0.99), 4), "1.1333");
    EXPECT_EQ(kadrix::FloatToStrFixed(RequiredStrengthFactor(0.985), 4), "1.1167");
}

TEST(RequiredStrengthFactor, NonPositiveResultIsRefused) {
    for (long double reliability : {-0.5L, -3.0L}) {
        try {
            RequiredStrengthFactor(reliability);
            ADD_FAILURE() << double(reliability);
        } catch (const kadrix::ECadError& e) {
            EXPECT_STREQ(e.what(), "Коэффициент надежности меньше или равен нулю!");
        }
    }
}

}  // namespace
}  // namespace durovia
