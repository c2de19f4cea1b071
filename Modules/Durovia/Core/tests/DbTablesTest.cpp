#include "DbTables.h"

#include <gtest/gtest.h>

#include <cmath>

#include "CadGlb.h"
#include "TestUtil.h"

namespace durovia {
namespace {

using testing::ErrorText;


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

constexpr const char* kNoLaneFactor = "Невозможно вычислить коэффициент полосности";
constexpr const char* kBadRoadbedType =
    "Для заданной категории дороги неправильно задан тип дорожной одежды!";

TEST(TrafficTablesTest, LaneFactor) {
    struct Case {
        int lanes;  // item index: "1", "2", "3", "4", "6"
        int lane;   // item index: "1", "2", "3", "Обочина"
        double factor;
    };
    for (const Case& c : {Case{0, 0, 1.0}, Case{1, 0, 0.55}, Case{2, 1, 0.5}, Case{3, 1, 0.2},
                          Case{4, 2, 0.05}, Case{0, 3, 0.01}, Case{4, 3, 0.01}, Case{1, 7, 0.01}}) {
        EXPECT_EQ(LaneFactor(c.lanes, c.lane), c.factor) << c.lanes << ", " << c.lane;
    }
    struct Missing {
        int lanes;
        int lane;
    };
    for (const Missing& c : {Missing{1, 1}, Missing{0, 1}, Missing{3, 2}, Missing{2, -1}}) {
        EXPECT_EQ(ErrorText([&] { LaneFactor(c.lanes, c.lane); }), kNoLaneFactor)
            << c.lanes << ", " << c.lane;
    }
}

TEST(TrafficTablesTest, TrafficDeviationFactor) {
    EXPECT_EQ(TrafficDeviationFactor(0, 0), 1.49);
    EXPECT_EQ(TrafficDeviationFactor(3, 0), 1.31);
    EXPECT_EQ(TrafficDeviationFactor(1, 1), 1.47);
    EXPECT_EQ(TrafficDeviationFactor(4, 2), 1.04);
    struct Case {
        int category;
        int roadbedType;
    };
    for (const Case& c : {Case{0, 1}, Case{4, 0}, Case{0, 2}, Case{1, 2}}) {
        EXPECT_EQ(ErrorText([&] { TrafficDeviationFactor(c.category, c.roadbedType); }),
                  kBadRoadbedType)
            << c.category << ", " << c.roadbedType;
    }
}

TEST(TrafficTablesTest, VehicleFactorsAndDesignDays) {
    const double factors[] = {0.005, 0.2, 0.7, 1.25, 0.7, 1.5};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(VehicleFactor(i), factors[i]) << i;
    }
    const int days[] = {70, 145, 125, 135, 145, 205, 150, 140};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(DesignDays(i), days[i]) << i;
    }
}

TEST(TrafficTablesTest, LoadGroupsOfBothStandards) {
    struct Case {
        int group;
        int selector;
        double q, p, d, dd;
    };
    for (const Case& c : {Case{0, 0, 57.5, 0.6, 40, 35}, Case{1, 0, 50, 0.6, 37, 33},
                          Case{2, 0, 55, 0.6, 39, 34}, Case{3, 0, 65, 0.6, 42, 37},
                          Case{0, 1, 57.5, 0.625, 39, 34}, Case{1, 1, 50, 0.544, 39, 34},
                          Case{2, 1, 30, 0.326, 39, 34}, Case{2, -1, 30, 0.326, 39, 34}}) {
        EXPECT_EQ(LoadGroupWheelLoad(c.group, c.selector), c.q) << c.group << "/" << c.selector;
        EXPECT_EQ(LoadGroupPressure(c.group, c.selector), c.p) << c.group << "/" << c.selector;
        EXPECT_EQ(LoadGroupStampDiameter(c.group, c.selector), c.d) << c.group;
        EXPECT_EQ(LoadGroupDynamicDiameter(c.group, c.selector), c.dd) << c.group;
    }
}

// Latin "A" is \x41; Cyrillic "А" is \xD0\x90 and "К" \xD0\x9A in UTF-8.
TEST(TrafficTablesTest, GroupNamesMixLatinAndCyrillicLetters) {
    EXPECT_EQ(LoadGroupItems(0), (std::vector<std::string>{"A11.5",
                                                           "A1(\xD0\x90\xD0\x9A"
                                                           "10)",
                                                           "A2", "A3", "Другая"}));
    EXPECT_EQ(LoadGroupItems(1), (std::vector<std::string>{"A11.5",
                                                           "\xD0\x90\xD0\x9A"
                                                           "10",
                                                           "A\xD0\x9A"
                                                           "6",
                                                           "Другая"}));
    EXPECT_EQ(LoadGroupItems(-1), LoadGroupItems(1));
    const std::vector<std::string> odn = {
        "\xD0\x90"
        "11.5",
        "\xD0\x90"
        "1(\xD0\x90\xD0\x9A"
        "10)",
        "\xD0\x90"
        "2",
        "A3", "Другая нагрузка"};
    const std::vector<std::string> gost = {
        "\xD0\x90\xD0\x9A"
        "11.5",
        "\xD0\x90\xD0\x9A"
        "10",
        "\xD0\x90\xD0\x9A"
        "6",
        "Другая нагрузка"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(LoadGroupReportName(i, 0), odn[static_cast<std::size_t>(i)]) << i;
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(LoadGroupReportName(i, 1), gost[static_cast<std::size_t>(i)]) << i;
    }
}

TEST(TrafficTablesTest, IndexOutsideATableIsAProgrammingError) {
    EXPECT_THROW(LaneFactor(5, 0), kadrix::EAssertionFailed);
    EXPECT_THROW(LaneFactor(-1, 0), kadrix::EAssertionFailed);
    EXPECT_THROW(VehicleFactor(6), kadrix::EAssertionFailed);
    EXPECT_THROW(DesignDays(8), kadrix::EAssertionFailed);
    EXPECT_THROW(DesignDays(-1), kadrix::EAssertionFailed);
    EXPECT_THROW(TrafficDeviationFactor(5, 0), kadrix::EAssertionFailed);
    EXPECT_THROW(TrafficDeviationFactor(0, 3), kadrix::EAssertionFailed);
    EXPECT_THROW(LoadGroupWheelLoad(4, 0), kadrix::EAssertionFailed);  // "Другая"
    EXPECT_THROW(LoadGroupPressure(3, 1), kadrix::EAssertionFailed);   // "Другая"
    EXPECT_THROW(LoadGroupReportName(4, 1), kadrix::EAssertionFailed);
}

}  // namespace
}  // namespace durovia
