/*
 * Checks the normative lookup functions one at a time: traffic and load tables, material moduli
 * and strengths, frost tables and drainage tables. The tests pin four behaviours. Curves are
 * interpolated between keys and then either held at their end rows or extended straight. A key
 * within a small tolerance counts as equal. A gap in the data raises an error whose text ErrorText
 * returns and the tests compare word for word. An index outside a table raises
 * kadrix::EAssertionFailed. The tests share nothing but the zone constants declared before the
 * material tables.
 */
#include "DbTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "CadGlb.h"
#include "TestUtil.h"

namespace durovia {
namespace {

using test_util::ErrorText;

// Between keys the factor is interpolated: 0.92 lies 0.4 of the way from 0.9 (0.94) to 0.95 (1.0),
// so it expects 0.94 + 0.4·0.06 = 0.964. Below 0.6 the 0.6–0.7 slope of 0.07 per 0.1 carries on,
// so 0.3 expects 0.73 − 3·0.07 = 0.52.
TEST(RequiredStrengthFactor, CurveInterpolationAndExtrapolation) {
    struct Case {
        long double reliability;
        long double factor;
    };
    // 0.9805 and 0.6995 lie 0.0005 from the keys 0.98 and 0.7 and expect those keys' values
    // exactly, so a reliability that close is read as the key itself.
    for (const Case& c :
         {Case{0.95, 1.0}, Case{0.9, 0.94}, Case{0.92, 0.964}, Case{0.98, 1.1}, Case{0.7, 0.8},
          Case{0.99, 1.1L + 0.1L / 3}, Case{0.6, 0.73}, Case{0.985, 1.1L + 0.05L / 3},
          Case{0.9805, 1.1}, Case{0.6995, 0.8}, Case{0.3, 0.52}}) {
        // The function works in long double; both sides are narrowed to double before comparing to
        // 1e-12, and the failure message prints the reliability that failed.
        EXPECT_NEAR(double(RequiredStrengthFactor(c.reliability)), double(c.factor), 1e-12)
            << double(c.reliability);
    }
    // 1.1 + 0.1/3 = 1.13333… prints as 1.1333, and 1.1 + 0.05/3 = 1.11666… rounds up to 1.1167, so
    // these two checks also pin the rounding of FloatToStrFixed at four decimals.
    EXPECT_EQ(kadrix::FloatToStrFixed(RequiredStrengthFactor(0.99), 4), "1.1333");
    EXPECT_EQ(kadrix::FloatToStrFixed(RequiredStrengthFactor(0.985), 4), "1.1167");
}

// On the same slope, −0.5 would give 0.73 − 11·0.07 = −0.04 and −3.0 would give −1.79. Any result
// at or below zero must raise kadrix::ECadError with this exact text and must not be returned.
TEST(RequiredStrengthFactor, NonPositiveResultIsRefused) {
    for (long double reliability : {-0.5L, -3.0L}) {
        try {
            RequiredStrengthFactor(reliability);
            // This line runs only when the lookup returns normally. An exception of any other type
            // than ECadError escapes the try and fails the test through gtest.
            ADD_FAILURE() << double(reliability);
        } catch (const kadrix::ECadError& e) {
            EXPECT_STREQ(e.what(), "Коэффициент надежности меньше или равен нулю!");
        }
    }
}

// Both messages are compared as whole strings, so any change to their wording in the tables breaks
// the tests that use them.
constexpr const char* kNoLaneFactor = "Невозможно вычислить коэффициент полосности";
constexpr const char* kBadRoadbedType =
    "Для заданной категории дороги неправильно задан тип дорожной одежды!";

// An index past the shoulder item (lane 7) still gives the shoulder's 0.01. A lane that a lane
// count lacks (the second lane of one lane) or a negative lane gives the "no lane factor" message,
// not an assertion.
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
    // Each pair lies inside the index ranges but has no cell in the table, so each must fail with
    // the message rather than with EAssertionFailed.
    for (const Missing& c : {Missing{1, 1}, Missing{0, 1}, Missing{3, 2}, Missing{2, -1}}) {
        EXPECT_EQ(ErrorText([&] { LaneFactor(c.lanes, c.lane); }), kNoLaneFactor)
            << c.lanes << ", " << c.lane;
    }
}

// The first argument is the road category and the second the roadbed type. The four checks above
// are valid cells. The loop below lists in-range pairs that have no cell and must give
// kBadRoadbedType. Category 5 or type 3 asserts instead, as checked further down.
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

// VehicleFactor takes indices 0–5 and DesignDays 0–7. One step past either end asserts, as
// IndexOutsideATableIsAProgrammingError checks.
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

// The selector picks which of two load standards is read: 0 or 1. The last case shows that −1
// reads like 1. Group 3 exists only under selector 0; LoadGroupPressure(3, 1) asserts.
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
        // The wheel load, pressure and both diameters of a case all come from the same group row,
        // so one table row feeds four lookups.
        EXPECT_EQ(LoadGroupStampDiameter(c.group, c.selector), c.d) << c.group;
        EXPECT_EQ(LoadGroupDynamicDiameter(c.group, c.selector), c.dd) << c.group;
    }
}

// Latin "A" is \x41; Cyrillic "А" is \xD0\x90 and "К" \xD0\x9A in UTF-8.
TEST(TrafficTablesTest, GroupNamesMixLatinAndCyrillicLetters) {
    // The strings are written with escapes so that letters looking alike in both alphabets stay
    // distinct in the source. Each escaped run is closed and a new literal is opened before a
    // following digit. Without that split, "\x9A10" would be read as a single hex escape.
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
    // The item list of selector −1 must equal that of selector 1, as for the load values above.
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
    // Selector 0 has five report names and selector 1 has four. The last name of each is the free
    // load, with no numeric row behind it, and LoadGroupReportName(4, 1) asserts.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(LoadGroupReportName(i, 0), odn[static_cast<std::size_t>(i)]) << i;
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(LoadGroupReportName(i, 1), gost[static_cast<std::size_t>(i)]) << i;
    }
}

// Each call passes an index one past either end of its table, or the index of the free "Другая"
// item that has no data row. These are programming errors and must raise EAssertionFailed, not a
// user-facing message.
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

// ---------------------------------------------------------------------------
// Material and concrete tables

// Zone item indices.
constexpr int kZoneI1 = 0;
// These are indices into the list of 14 climatic zones that ZoneGroup and the zone-taking lookups
// read. Each name gives the zone its index stands for in these tests.
constexpr int kZoneI2 = 1;
constexpr int kZoneII1 = 3;
constexpr int kZoneII3 = 5;
constexpr int kZoneII4 = 6;
constexpr int kZoneII6 = 8;
constexpr int kZoneIII1 = 9;
constexpr int kZoneIII2 = 10;
constexpr int kZoneIV = 12;
constexpr int kZoneV = 13;

TEST(MaterialTablesTest, ZoneGroups) {
    // Zones 0–8 form group 1, 9–11 group 2, 12 group 3 and 13 group 4. ZoneGroup(14) and
    // ZoneGroup(−1) assert.
    const int groups[14] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 4};
    for (int zone = 0; zone < 14; ++zone) {
        EXPECT_EQ(ZoneGroup(zone), groups[zone]) << zone;
    }
}

// AsphaltModuli's column is 0 for E1 and the zone group, 1–4, for E2, as the last two checks show.
// Some E2 cells carry a factor: 1070 in column 4 expects 330·1.1 = 363 and 1076 in column 3
// expects 330·1.2 = 396. Code 1100 in column 2 returns 0 rather than an error. Column 5 asserts.
TEST(MaterialTablesTest, StrengthenedAsphaltE2FactorsOutsideZoneGroup1) {
    struct Case {
        int code;
        int column;
        double e;
    };
    for (const Case& c :
         {Case{1046, 0, 2800}, Case{1046, 1, 1700}, Case{1046, 2, 990}, Case{1070, 4, 330 * 1.1},
          Case{1052, 1, 1700}, Case{1052, 2, 1080}, Case{1076, 3, 330 * 1.2}, Case{1072, 0, 2800},
          Case{1040, 2, 900}, Case{1060, 4, 390}, Case{1201, 1, 300}, Case{1103, 0, 750},
          Case{1100, 2, 0}}) {
        EXPECT_DOUBLE_EQ(AsphaltModuli(c.code, c.column), c.e) << c.code << "/" << c.column;
    }
    // E2 of "III-1" with the factor, of "II-3" without; E1 in every zone.
    EXPECT_DOUBLE_EQ(AsphaltModuli(1046, ZoneGroup(kZoneIII1)), 990);
    // II-3 is index 5 in group 1, so column 1 gives 1700. III-1 is in group 2, so column 2 gives
    // 990.
    EXPECT_DOUBLE_EQ(AsphaltModuli(1046, ZoneGroup(kZoneII3)), 1700);
}

// Zone IV is index 12 and group 3. The moduli and the static modulus take the group, while
// AsphaltBendingParameters takes the zone index itself.
TEST(MaterialTablesTest, AsphaltOfZoneIV) {
    EXPECT_EQ(AsphaltModuli(1002, 0), 2400);
    EXPECT_EQ(AsphaltModuli(1002, ZoneGroup(kZoneIV)), 550);
    const TBendingParameters p = AsphaltBendingParameters(1002, kZoneIV);
    EXPECT_EQ(p.E3, 4600);
    EXPECT_EQ(p.M, 5);
    EXPECT_EQ(p.Alpha, 6.3);
    EXPECT_EQ(p.R0, 9.5);
    EXPECT_EQ(AsphaltStaticModulus(1002, ZoneGroup(kZoneIV)), 360);
    EXPECT_EQ(UnitWeight(1002), 2400);
}

// II-6 (index 8, group 1) and III-1 (index 9, group 2) expect different Alpha for the same
// material, so Alpha comes from a column chosen by the zone. 1833 in zone V shows the zone-V
// column.
TEST(MaterialTablesTest, BendingAlphaColumnByZone) {
    EXPECT_EQ(AsphaltBendingParameters(1101, kZoneII6).Alpha, 9.8);
    EXPECT_EQ(AsphaltBendingParameters(1101, kZoneIII1).Alpha, 13.4);
    const TBendingParameters p = AsphaltBendingParameters(1833, kZoneV);
    EXPECT_EQ(p.E3, 1400);
    EXPECT_EQ(p.Alpha, 8.2);
    EXPECT_EQ(p.R0, 7.1);
}

// The static modulus takes the zone group 1–4; group 0 asserts. Code 1103 has a value only in
// group 1, and each other group gives the "no data" message naming the code and table П.3.3. The
// same holds for 1100 in group 2, checked in NoDataMessages.
TEST(MaterialTablesTest, StaticModulusOfTarConcreteOnlyInZoneGroup1) {
    EXPECT_EQ(AsphaltStaticModulus(1100, 1), 180);
    EXPECT_EQ(AsphaltStaticModulus(1076, 4), 250);
    EXPECT_EQ(AsphaltStaticModulus(1033, 2), 420);
    for (int group : {2, 3, 4}) {
        EXPECT_EQ(ErrorText([&] { AsphaltStaticModulus(1103, group); }),
                  "Для материала с кодом 1103 нет данных в табл. П.3.3")
            << group;
    }
}

// ConcreteParameters and ConcreteShearModulus read separate tables with separate messages, checked
// below. Codes of both the 1900 and the 1950 series have rows, and the two series differ in E and
// in shear modulus at the same R0.
TEST(MaterialTablesTest, ConcreteOfBothSeries) {
    const TConcreteParameters c1905 = ConcreteParameters(1905);
    EXPECT_EQ(c1905.R0, 2.4);
    EXPECT_EQ(c1905.E, 26000);
    EXPECT_EQ(ConcreteShearModulus(1905), 1310);
    EXPECT_EQ(UnitWeight(1905), 2400);
    const TConcreteParameters c1955 = ConcreteParameters(1955);
    EXPECT_EQ(c1955.R0, 2.4);
    EXPECT_EQ(c1955.E, 20500);
    EXPECT_EQ(ConcreteShearModulus(1955), 1000);
    EXPECT_EQ(ConcreteParameters(1959).E, 10000);
    EXPECT_EQ(ConcreteShearModulus(1900), 1770);
}

// Humidity between rows is interpolated: 2032 at 0.72 expects 42.8. Outside the rows the end value
// is held: both 0.45 and 0.5 give 108, and 0.97 gives 25. 0.8005 falls within the key tolerance of
// 0.8 and gives its 43.
TEST(MaterialTablesTest, SoilModulusOverHumidity) {
    struct Case {
        int code;
        double w;
        double e;
    };
    for (const Case& c : {Case{2032, 0.72, 42.8}, Case{2032, 0.45, 108}, Case{2032, 0.97, 25},
                          Case{2032, 0.5, 108}, Case{2031, 0.8, 43}, Case{2031, 0.8005, 43},
                          Case{2038, 0.95, 23}, Case{2000, 0, 130}, Case{2025, 0.7, 65}}) {
        EXPECT_NEAR(SoilModulus(c.code, c.w), c.e, 1e-12) << c.code << " at " << c.w;
    }
}

// Phi is interpolated linearly in the number of applications between columns, not in its
// logarithm. For code 2000, 0 applications give 35, 550000 give 30 and 5e6 give 29. PhiSt and CSt
// are exact table values.
TEST(MaterialTablesTest, GranularShearLinearInApplications) {
    TShearParameters p = GranularShear(2000, 550000);
    EXPECT_NEAR(p.Phi, 30, 1e-12);
    EXPECT_NEAR(p.C, 0.003, 1e-15);
    EXPECT_EQ(p.PhiSt, 35);
    EXPECT_EQ(p.CSt, 0.004);
    EXPECT_EQ(GranularShear(2000, 5e6).Phi, 29);
    EXPECT_EQ(GranularShear(2000, 0).Phi, 35);
    // 5500 lies halfway between 10³ and 10⁴ on a linear scale.
    p = GranularShear(3621, 5500);
    // 5500 sits at (5500 − 1000)/(10000 − 1000) = 0.5 of the way between the columns, so Phi is
    // the mean of its two neighbours.
    EXPECT_NEAR(p.Phi, 26.5, 1e-12);
    EXPECT_NEAR(p.C, 0.004, 1e-15);
    EXPECT_EQ(GranularShear(3630, 1).C, 0.006);
}

// CohesiveSoilShear interpolates first over the humidity W, then over the applications ΣNp. At one
// application the static values equal C and Phi. At 10⁶ they differ, as 2033 shows.
TEST(MaterialTablesTest, CohesiveShearOverHumidityThenApplications) {
    struct Case {
        int code;
        double w, snp;
        double c, phi, cSt, phiSt;
    };
    // Each case gives code, W and ΣNp, then the expected C, Phi, CSt and PhiSt. The failure
    // messages print the inputs that feed each pair.
    for (const Case& c : {
             Case{2034, 0.6, 1, 0.03, 24, 0.03, 24},
             Case{2030, 0.6, 1, 0.014, 36, 0.014, 36},
             // Both steps interpolated: W halfway between 0.6 and 0.65, ΣNp
             // halfway between 10³ and 10⁴.
             Case{2031, 0.625, 5500, 0.0095, 20.625, 0.0135, 36},
             // Each block keeps its own rows: 2034 has no row at W = 0.85.
             Case{2034, 0.85, 1, 0.0095, 12.25, 0.0095, 12.25},
             Case{2033, 0.85, 1e6, 0.003, 10, 0.009, 34},
             // Held at the end rows and columns.
             Case{2038, 0.5, 1e7, 0.012, 9, 0.03, 24},
             Case{2032, 0.95, 0, 0.008, 33, 0.008, 33},
         }) {
        // All four values come from one lookup, so a wrong row shows up in more than one check.
        const TShearParameters p = CohesiveSoilShear(c.code, c.w, c.snp);
        EXPECT_NEAR(p.C, c.c, 1e-12) << c.code << " at " << c.w << ", " << c.snp;
        EXPECT_NEAR(p.Phi, c.phi, 1e-12) << c.code << " at " << c.w << ", " << c.snp;
        EXPECT_NEAR(p.CSt, c.cSt, 1e-12) << c.code << " at " << c.w;
        EXPECT_NEAR(p.PhiSt, c.phiSt, 1e-12) << c.code << " at " << c.w;
    }
}

// SingleModulus takes the table by enum, and each table has its own code list and its own message.
// Sands is reported as table П.2.5, like SoilModulus.
TEST(MaterialTablesTest, SingleModulusTables) {
    struct Case {
        TModulusTable table;
        int code;
        double e;
    };
    for (const Case& c :
         {Case{TModulusTable::P3_5, 2110, 600}, Case{TModulusTable::P3_8, 3303, 210},
          Case{TModulusTable::P3_8, 2210, 280}, Case{TModulusTable::P3_4, 3031, 600},
          Case{TModulusTable::P3_6, 3114, 750}, Case{TModulusTable::P3_6, 3094, 870},
          Case{TModulusTable::P3_7, 3150, 370}, Case{TModulusTable::P3_9, 3507, 500},
          Case{TModulusTable::Sands, 3630, 75}}) {
        EXPECT_EQ(SingleModulus(c.table, c.code), c.e) << c.code;
    }
}

// UnitWeight is keyed by code ranges, so codes such as 1999 and 3601 share their range's value.
// 1057 has no range and gives a message, and the soil 2038 gives 0 rather than an error.
TEST(MaterialTablesTest, UnitWeightRanges) {
    struct Case {
        int code;
        double gamma;
    };
    for (const Case& c : {Case{1039, 2400}, Case{1833, 2400}, Case{1999, 2400}, Case{1056, 2300},
                          Case{1201, 2300}, Case{1176, 2000}, Case{3601, 2000}, Case{2038, 0},
                          Case{3622, 1850}, Case{3094, 1900}, Case{3054, 2100}, Case{3407, 1600},
                          Case{3151, 800}, Case{3603, 1800}, Case{3611, 1950}, Case{3630, 1700}}) {
        EXPECT_EQ(UnitWeight(c.code), c.gamma) << c.code;
    }
}

// The arguments are the category, the type (0, 1 or 2) and the base material code. Category 0 on
// base 3600 returns −1 for every type. Type 3 and category 5 assert.
TEST(MaterialTablesTest, MinSlabThickness) {
    constexpr int kCapital = 0;
    constexpr int kLight = 1;
    struct Case {
        int category;
        int type;
        int base;
        double h;
    };
    for (const Case& c :
         {Case{1, kLight, 3400, 22}, Case{2, kLight, 3400, 18}, Case{0, kCapital, 3600, -1},
          Case{0, kLight, 3600, -1}, Case{0, 2, 3600, -1}, Case{3, kLight, 3630, 16},
          Case{4, kLight, 3505, 16}, Case{2, 2, 3505, 20}, Case{0, kCapital, 1905, 22},
          Case{4, kCapital, 3506, 15}, Case{3, kLight, 2030, 16}}) {
        EXPECT_EQ(MinSlabThickness(c.category, c.type, c.base), c.h)
            << c.category << "/" << c.type << "/" << c.base;
    }
}

// The columns are slab thicknesses. A thickness on a grid value or just above it takes the next
// lower column: 22 cm and 21.5 cm give the 21-cm cell. Up to 17 cm the 16-cm column is used, and
// past 26 cm the thickest one. A thickness within 0.001 of a key counts as that key: 22.0005 and
// 21.9995 both read as 22, while 22.002 moves on.
TEST(MaterialTablesTest, TemperatureCoefficient) {
    constexpr int kI1 = 0, kII2 = 4, kIII1 = 9, kIII3 = 11, kIV = 12, kV = 13;
    struct Case {
        int zone;
        double h;
        double kt;
    };
    for (const Case& c : {
             Case{kII2, 22, 0.83},  // on a grid value: the next lower column
             Case{kIV, 22.5, 0.78},
             Case{kV, 15, 0.94},   // thinner than the table: 16 cm
             Case{kI1, 30, 0.67},  // thicker than the table: 26 cm
             Case{kI1, 17, 0.95},  // up to 17 cm: the 16-cm column
             Case{kI1, 17.01, 0.93},
             Case{kI1, 26, 0.7},
             Case{kI1, 26.01, 0.67},
             Case{kII2, 22.0005, 0.83},  // within the key tolerance of 22
             Case{kII2, 21.9995, 0.83},
             Case{kII2, 22.002, 0.8},
             Case{kIII1, 21.5, 0.82},  // the 21-cm cell: 0.82, not the misprinted 0.92
             Case{kIII3, 22, 0.82},
             Case{kIII1, 21, 0.84},
             Case{kIII1, 23, 0.79},
             Case{kIV, 21.5, 0.82},
             Case{kV, 21.5, 0.81},
         }) {
        EXPECT_EQ(TemperatureCoefficient(c.zone, c.h), c.kt) << c.zone << " / " << c.h;
    }
    // Every row falls as the slab thickens.
    for (int zone : {kI1, kIII1, kIV, kV}) {
        // h takes 17.5, 18.5, …, 26.5, and each step compares h with h − 1, so every pair of
        // neighbouring columns in these zones is checked. Adding 1 to 17.5 is exact in binary, so
        // the loop runs ten times.
        for (double h = 17.5; h <= 26.5; h += 1) {
            EXPECT_LT(TemperatureCoefficient(zone, h), TemperatureCoefficient(zone, h - 1))
                << zone << " / " << h;
        }
    }
}

// ---------------------------------------------------------------------------
// Frost tables

TEST(FrostTablesTest, ReliabilityDeviationWithStraightExtension) {
    // ReliabilityDeviation is the t the humidity tests use: 0.95 gives 1.71, which becomes the
    // factor 1 + 0.1·1.71 = 1.171 below.
    struct Case {
        long double reliability;
        double t;
    };
    // 0.9805 lies within the key tolerance of 0.98 and expects its 2.19. 0.6 and 0.7 bound the
    // straight extension that carries t below zero at 0.4.
    for (const Case& c : {Case{0.95, 1.71}, Case{0.92, 1.476}, Case{0.99, 2.35}, Case{0.6, 0.2},
                          Case{0.98, 2.19}, Case{0.7, 0.52}, Case{0.9805, 2.19}}) {
        EXPECT_NEAR(double(ReliabilityDeviation(c.reliability)), c.t, 1e-12)
            << double(c.reliability);
    }
    // No sign check, unlike the required strength factor.
    EXPECT_LT(ReliabilityDeviation(0.4), 0);
}

// TableSoilHumidity takes the code, a zone index 0–13 and a scheme 0–2. Zone 14 or scheme 3
// asserts, and code 2039 gives a message.
TEST(FrostTablesTest, TableSoilHumidityColumns) {
    struct Case {
        int code, zone, scheme;
        double w;
    };
    for (const Case& c :
         {Case{2031, kZoneI1, 0, 0.53}, Case{2030, kZoneII4, 0, 0.62}, Case{2037, 2, 2, 0.75},
          Case{2036, 2, 2, 0.8}, Case{2033, kZoneIII2, 1, 0.7}, Case{2038, kZoneV, 2, 0.57},
          Case{2032, kZoneIV, 1, 0.64}}) {
        EXPECT_EQ(TableSoilHumidity(c.code, c.zone, c.scheme), c.w)
            << c.code << " " << c.zone << "/" << c.scheme;
    }
}

// Each case gives the table humidity Wt, the thickness and the expected decrease. There is none at
// 0.75 and 0.7 thickness, and both 0.9 at 2.0 and 0.95 at 1.6 reach the same 0.09.
TEST(FrostTablesTest, ThickPavementHumidityDecrease) {
    struct Case {
        double w, h, decrease;
    };
    for (const Case& c :
         {Case{0.8, 1.0, 0.015}, Case{0.77, 1.0, 0.0072}, Case{0.75, 0.75, 0}, Case{0.9, 2.0, 0.09},
          Case{0.95, 1.6, 0.09}, Case{0.85, 0.7, 0}, Case{0.875, 1.1, 0.0385}}) {
        EXPECT_NEAR(ThickPavementHumidityDecrease(c.w, c.h), c.decrease, 1e-12)
            << c.w << ", " << c.h;
    }
}

// W = Wt·(1 + 0.1·t) with t = 1.71 at reliability 0.95, hence the 1.171 in every case. The
// thick-pavement decrease is subtracted after the multiplication. The grunt and relief arguments
// change only the table Wt that is multiplied.
TEST(FrostTablesTest, DesignSoilHumidity) {
    constexpr int kEmbankment = 0;
    constexpr int kCut = 2;
    struct Case {
        int code, zone, scheme;
        long double h, delta2;
        int grunt, relief;
        double w;
    };
    for (const Case& c : {
             Case{2030, kZoneII4, 0, 60, 0, kEmbankment, 0, 0.62 * 1.171},
             Case{2030, kZoneII4, 0, 60, 0, kCut, 0, 0.65 * 1.171},
             Case{2030, kZoneII4, 0, 60, 0, 1, 2, 0.70 * 1.171},
             Case{2030, kZoneII4, 0, 60, 0.02, kEmbankment, 1, 0.63 * 1.171},
             // Wt = 0.8: no decrease at 75 cm, 0.015 at 100 cm.
             Case{2032, 2, 2, 75, 0, kEmbankment, 0, 0.8 * 1.171},
             Case{2032, 2, 2, 100, 0, kEmbankment, 0, 0.8 * 1.171 - 0.015},
             // Wt = 0.75 is decreased; Wt = 0.73 is not.
             Case{2032, kZoneI2, 2, 100, 0, kEmbankment, 0, 0.75 * 1.171 - 0.002},
             Case{2032, kZoneII1, 1, 100, 0, kEmbankment, 0, 0.73 * 1.171},
         }) {
        EXPECT_NEAR(double(DesignSoilHumidity(c.code, c.zone, c.scheme, c.h, c.delta2, 0.95L,
                                              c.grunt, c.relief)),
                    c.w, 1e-12)
            << c.code << " " << c.zone << "/" << c.scheme << " h=" << double(c.h);
    }
    // 0.62·1.171 = 0.72602 on an embankment, and 0.65·1.171 = 0.76115 in a cut, the humidity the
    // drawing test's worked example starts from.
    EXPECT_NEAR(double(DesignSoilHumidity(2030, kZoneII4, 0, 60, 0, 0.95L, kEmbankment, 0)),
                0.72602, 1e-12);
    EXPECT_NEAR(double(DesignSoilHumidity(2030, kZoneII4, 0, 60, 0, 0.95L, kCut, 0)), 0.76115,
                1e-12);
    // A correction that takes the humidity beyond a double's range.
    for (const long double delta2 : {1.7e308L, -1.7e308L}) {
        // A delta2 of ±1.7e308 drives the humidity beyond the double range. It must end in the
        // message, not in an infinite result.
        EXPECT_EQ(ErrorText([&] {
                      DesignSoilHumidity(2030, kZoneII4, 0, 60, delta2, 0.95L, kEmbankment, 0);
                  }),
                  "Невозможно вычислить расчетную влажность грунта: исходные данные слишком "
                  "велики или слишком малы")
            << double(delta2);
    }
}

// Codes 2030–2038 each have a heave group, and any other code gives 0 instead of an error.
// GrainSizeFactor covers the same nine codes, but for 2000 it raises a message.
TEST(FrostTablesTest, HeaveGroupsAndFactorsOfTheSoils) {
    const int groups[9] = {4, 3, 4, 5, 3, 3, 5, 4, 3};  // 2030 … 2038
    for (int code = 2030; code <= 2038; ++code) {
        EXPECT_EQ(FrostHeaveGroup(code), groups[code - 2030]) << code;
    }
    for (int code : {2000, 3600, 2039, 1905}) {
        EXPECT_EQ(FrostHeaveGroup(code), 0) << code;
    }
    const double kgr[9] = {1.0, 1.1, 1.1, 1.1, 1.3, 1.3, 1.3, 1.3, 1.5};
    for (int code = 2030; code <= 2038; ++code) {
        EXPECT_EQ(GrainSizeFactor(code), kgr[code - 2030]) << code;
    }
    // CompactionFactor takes an index 0–4 and asserts at 5. ReliefHumidityCorrection accepts 0–2,
    // and 3 or −1 give a message rather than an assertion.
    const double kpl[5] = {0.8, 1.0, 1.2, 1.3, 1.5};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(CompactionFactor(2031, k), kpl[k]) << k;
    }
    EXPECT_EQ(ReliefHumidityCorrection(0), 0);
    EXPECT_EQ(ReliefHumidityCorrection(1), 0.03);
    EXPECT_EQ(ReliefHumidityCorrection(2), 0.05);
}

// x between curve points is interpolated: 2035 at 0.7 expects 0.892 and 1.325. For code 2000
// GroundWaterFactor gives the message "Невозможно определить Kugv", while OwnWeightFactor asserts.
TEST(FrostTablesTest, GroundWaterAndOwnWeightCurves) {
    struct Case {
        int code;
        double x, kugv, knagr;
    };
    for (const Case& c :
         {Case{2030, 1.0, 0.65, 1.3}, Case{2031, 0.3, 1.0, 2.0}, Case{2032, 1.0, 0.76, 1.19},
          Case{2038, 1.25, 0.73, 1.095}, Case{2036, 3.5, 0.53, 0.8}, Case{2031, 3.5, 0.43, 0.62},
          Case{2035, 0.7, 0.892, 1.325}}) {
        EXPECT_NEAR(GroundWaterFactor(c.code, c.x), c.kugv, 1e-12) << c.code << " at " << c.x;
        EXPECT_NEAR(OwnWeightFactor(c.code, c.x), c.knagr, 1e-12) << c.code << " at " << c.x;
    }
}

// At W = 0.72602, the design humidity above, the factor is exactly 0.4 higher. At 0.5 and 0.95 it
// expects 1.0 and 1.3.
TEST(FrostTablesTest, HumidityFactor) {
    EXPECT_NEAR(HumidityFactor(0.72602), 1.12602, 1e-12);
    EXPECT_EQ(HumidityFactor(0.5), 1.0);
    EXPECT_EQ(HumidityFactor(0.95), 1.3);
}

// The heave group (3–5) picks the table. z is interpolated between its rows, and the heave between
// the curves of each row. Groups 2 and 6 assert.
TEST(FrostTablesTest, RequiredFrostThickness) {
    struct Case {
        int group;
        double z, heave, thickness;
    };
    // At z = 1.5 in group 4, a heave of 5.0 lies between the curve of 6.0 (80 cm) and that of 4.2
    // (100 cm), so 80 + (6 − 5)/(6 − 4.2)·20 = 91.11. At z = 1.0 it is 40 + 0.8/1.9·20 = 48.42.
    const double at1_5 = 80 + (6.0 - 5.0) / (6.0 - 4.2) * 20;
    const double at1_0 = 40 + (5.8 - 5.0) / (5.8 - 3.9) * 20;
    // z = 1.25 lies halfway between the rows, so it expects the mean 69.77. z below 1.0 or above
    // 2.0 holds the end row.
    for (const Case& c : {
             Case{4, 1.5, 5.0, at1_5},
             Case{4, 1.0, 5.0, at1_0},
             Case{4, 1.25, 5.0, (at1_0 + at1_5) / 2},
             Case{4, 0.8, 5.0, at1_0},  // held at z = 1.0
             Case{3, 2.5, 4.8, 80},     // held at z = 2.0
             // A heave above the largest gives the smallest thickness, below
             // the smallest the largest.
             Case{3, 1.0, 20, 0},
             Case{5, 1.5, 30, 10},
             Case{5, 1.5, 0.5, 140},
             Case{5, 2.0, 1.0, 180},
         }) {
        EXPECT_NEAR(RequiredFrostThickness(c.group, c.z, c.heave), c.thickness, 1e-9)
            << c.group << " z=" << c.z << " l=" << c.heave;
    }
    // These are the same three thicknesses to two decimals, as a report would show them.
    EXPECT_NEAR(RequiredFrostThickness(4, 1.5, 5.0), 91.11, 0.005);
    EXPECT_NEAR(RequiredFrostThickness(4, 1.0, 5.0), 48.42, 0.005);
    EXPECT_NEAR(RequiredFrostThickness(4, 1.25, 5.0), 69.77, 0.005);
}

// ---------------------------------------------------------------------------
// Drainage tables

TEST(DrainageTablesTest, TableRowsByZoneAndScheme) {
    // DrainageTableRow maps a zone and a scheme to rows 1–7, and to 0 where the table has no row
    // (zone IV scheme 0, zone V scheme 1). Zone 14 or scheme 3 asserts.
    struct Case {
        int zone, scheme, row;
    };
    for (const Case& c :
         {Case{kZoneI1, 0, 1}, Case{kZoneII6, 1, 2}, Case{kZoneII6, 2, 3}, Case{kZoneIII1, 0, 4},
          Case{11, 1, 5}, Case{11, 2, 6}, Case{kZoneIV, 2, 7}, Case{kZoneV, 2, 7},
          Case{kZoneIV, 0, 0}, Case{kZoneV, 1, 0}}) {
        EXPECT_EQ(DrainageTableRow(c.zone, c.scheme), c.row) << c.zone << "/" << c.scheme;
    }
}

// In zones II the inflow drops to 1.5 once the embankment height Hrn reaches a soil's threshold:
// 0.9 for 2031 under schemes 0–1, 1.1 under scheme 2, 1.6 for 2034 and 2038, and 2.2 for 2035.
// Just below it the table value stays.
TEST(DrainageTablesTest, AverageInflowAndItsHighEmbankmentRule) {
    struct Case {
        int soil, zone, scheme;
        double hrn, q;
    };
    for (const Case& c : {
             Case{2031, kZoneII4, 0, 0.9, 1.5},
             Case{2031, kZoneII4, 0, 0.89, 2.5},
             Case{2031, kZoneI2, 0, 5, 2.5},     // not in zones II
             Case{2031, kZoneIII2, 1, 5, 2.0},   // nor III
             Case{2031, kZoneII1, 2, 1.0, 3.5},  // scheme 3 needs 1.1
             Case{2031, kZoneII6, 2, 1.1, 1.5},
             Case{2034, kZoneII1, 1, 1.6, 1.5},
             Case{2038, kZoneII1, 1, 1.59, 3.0},
             Case{2035, kZoneII3, 2, 2.19, 4.0},
             Case{2035, kZoneII3, 2, 2.2, 1.5},
             Case{2030, kZoneII4, 0, 5, 2.5},  // the rule is not for 2030
             Case{2036, kZoneIII1, 2, 0, 3.5},
             Case{2032, kZoneV, 2, 0, 3.0},
         }) {
        EXPECT_EQ(AverageInflow(c.soil, c.zone, c.scheme, c.hrn), c.q)
            << c.soil << " " << c.zone << "/" << c.scheme << " Hrn=" << c.hrn;
    }
}

// TotalInflow has no embankment rule: 2031 in II-4 at 0.9 still reads its table's 15.
TEST(DrainageTablesTest, TotalInflowAlwaysFromItsTable) {
    EXPECT_EQ(TotalInflow(2031, kZoneII4, 0, 0.9), 15);
    EXPECT_EQ(TotalInflow(2034, kZoneII1, 2, 3.0), 90);
    EXPECT_EQ(TotalInflow(2037, kZoneIII1, 1, 0), 30);
    EXPECT_EQ(TotalInflow(2033, kZoneIV, 2, 0), 40);
}

// The peak factor depends on the soil (P1 for 2031, P2 for 2030). The reserve factor's last
// argument picks R1, R2 and so on.
TEST(DrainageTablesTest, PeakAndReserveFactors) {
    EXPECT_EQ(PeakFactor(2031, kZoneII1, 2), 1.6);  // P1
    EXPECT_EQ(PeakFactor(2030, kZoneII1, 2), 1.7);  // P2
    EXPECT_EQ(PeakFactor(2037, kZoneV, 2), 1.3);
    EXPECT_EQ(ReserveFactor(2030, kZoneII1, 2, 1), 1.3);  // R1
    EXPECT_EQ(ReserveFactor(2030, kZoneII1, 2, 2), 1.2);  // R2
    EXPECT_EQ(ReserveFactor(2036, kZoneIII1, 2, 4), 1.1);
    // These soils need no table, not even a row.
    EXPECT_EQ(ReserveFactor(2038, kZoneIV, 0, 0), 1.0);
}

// Measures are bit flags. 2030 is never reduced, even with both flags set, while 2031 under scheme
// 0 with both flags falls to 0.5.
TEST(DrainageTablesTest, InflowReductionMeasuresAdd) {
    constexpr int kShoulders = 1;
    constexpr int kMonolithic = 2;
    struct Case {
        int soil, scheme, measures;
        double kp;
    };
    for (const Case& c : {Case{2031, 0, kShoulders | kMonolithic, 0.5},
                          Case{2030, 0, kShoulders | kMonolithic, 1.0}, Case{2031, 0, 0, 1.0},
                          Case{2031, 1, kShoulders, 0.895}, Case{2034, 2, kShoulders, 0.9},
                          Case{2038, 0, kShoulders, 0.8}, Case{2038, 2, kMonolithic, 0.9},
                          Case{2035, 1, kShoulders | kMonolithic, 0.85}}) {
        EXPECT_NEAR(InflowReductionFactor(c.soil, c.scheme, c.measures), c.kp, 1e-12)
            << c.soil << "/" << c.scheme << "/" << c.measures;
    }
}

// There is no accumulation when i1 ≤ i2. Opposite or zero slopes use the formula. The cases match
// 1 + Kf·3·((i1 − i2)/1000)/(Tz·Kpor), e.g. (0, −10): 1 + 5·3·0.01/0.6 = 1.25. Slopes of one sign
// use the nomogram. The r of the cases matches (i1 − i2)/|i2|: (30, 20) gives 0.5.
TEST(DrainageTablesTest, ConcaveProfileFactor) {
    struct Case {
        int i1, i2;
        long double kf;
        double kvp;
    };
    for (const Case& c : {
             // No accumulation.
             Case{0, 0, 5, 1.0},
             Case{-5, 5, 5, 1.0},
             Case{10, 20, 5, 1.0},
             Case{-20, -10, 5, 1.0},
             Case{-10, -10, 5, 1.0},
             // Formula: Kpor 0.3, Tz 2.
             Case{20, -10, 5, 1.75},
             Case{0, -10, 5, 5 * 3 * 0.01 / 0.6 + 1},
             Case{10, 0, 5, 5 * 3 * 0.01 / 0.6 + 1},
             // Nomogram: r = 0.5, s = 3 · 0.02 / 0.3 = 0.2.
             Case{30, 20, 3, 1.44},
             Case{-10, -20, 3, 1.44},
             // r = 0.35 between the curves 0.3 and 0.5; r = 2 held at 1.0.
             Case{27, 20, 3, 1.29},
             Case{60, 20, 3, 1.86},
         }) {
        // Kpor 0.3 and Tz 2 stay fixed, and only the slopes and Kf vary.
        EXPECT_NEAR(double(ConcaveProfileFactor(c.i1, c.i2, 0.3L, 2.0L, c.kf)), c.kvp, 1e-12)
            << c.i1 << ", " << c.i2;
    }
}

// Both nomograms take a slope i and an abscissa x. Out-of-grid points are held or read as 0, as
// the (0.04, 0.002) and (0.05, 0.0009) cases show.
TEST(DrainageTablesTest, FlowNomograms) {
    struct Case {
        double i, x, hw;
    };
    for (const Case& c : {Case{0.02, 0.01, 0.16}, Case{0.03, 0.01, 0.14}, Case{0.01, 0.01, 0.16},
                          Case{0.05, 0.03, 0.36}, Case{0.04, 0.002, 0.0}}) {
        EXPECT_NEAR(SlowFlowNomogram(c.i, c.x), c.hw, 1e-12) << c.i << ", " << c.x;
    }
    for (const Case& c :
         {Case{0.02, 0.0021, 0.13}, Case{0.035, 0.004, 0.13}, Case{0.06, 0.016, 0.25},
          Case{0.025, 0.006, 0.195}, Case{0.02, 0.03, 0.34}, Case{0.045, 0.0021, 0.06}}) {
        EXPECT_NEAR(FastFlowNomogram(c.i, c.x), c.hw, 1e-12) << c.i << ", " << c.x;
    }
    // Rows closer than the key tolerance 0.001 stay apart, and an x between
    // two rows is interpolated, not snapped to the nearer one.
    EXPECT_NEAR(FastFlowNomogram(0.05, 0.0009), 0.0, 1e-12);
    // 0.0005 and 0.0009 sit closer together than the 0.001 key tolerance yet read as distinct
    // rows.
    EXPECT_NEAR(FastFlowNomogram(0.02, 0.0005), 0.04, 1e-12);
    EXPECT_NEAR(FastFlowNomogram(0.03, 0.0015), 0.055, 1e-12);
    EXPECT_NEAR(FastFlowNomogram(0.02, 0.0019), 0.115, 1e-12);
    // For x = 0.003, between the rows 0.0021 and 0.004, the weight is (0.003 − 0.0021)/(0.004 −
    // 0.0021) = 0.0009/0.0019 of a 0.03 rise.
    EXPECT_NEAR(FastFlowNomogram(0.03, 0.003), 0.11 + (0.0009 / 0.0019) * 0.03, 1e-12);
    // For x = 0.0109, the weight is (0.0109 − 0.01)/0.002 = 0.45 of a 0.04 rise.
    EXPECT_NEAR(SlowFlowNomogram(0.02, 0.0109), 0.16 + 0.45 * 0.04, 1e-12);
}

// The allowance is one value per material, and any other code gives a message. PoreFillingFactor
// takes the zone, a thickness t and Kpor.
TEST(DrainageTablesTest, MaterialAllowanceAndPoreFilling) {
    EXPECT_EQ(MaterialAllowance(3601), 0.12);
    EXPECT_EQ(MaterialAllowance(3611), 0.15);
    EXPECT_EQ(MaterialAllowance(3630), 0.2);
    struct Case {
        int zone;
        double t, kpor, phi;
    };
    // The III-1 and V cases expect the table value divided by 1.2, and the I-1 and II-6 cases do
    // not. t = 40.0005 reads as the 40 key, and 40.001 moves on.
    for (const Case& c : {Case{kZoneIII1, 19, 0.36, 0.5 / 1.2}, Case{kZoneII6, 19, 0.36, 0.5},
                          Case{kZoneI1, 20, 0.39, 0.35}, Case{kZoneI1, 40.0005, 0.38, 0.4},
                          Case{kZoneI1, 40.001, 0.34, 0.45}, Case{kZoneV, 60, 0.30, 0.55 / 1.2},
                          Case{kZoneI1, 0, 0.3001, 0.6}}) {
        EXPECT_NEAR(PoreFillingFactor(c.zone, c.t, c.kpor), c.phi, 1e-12)
            << c.zone << " t=" << c.t << " Kpor=" << c.kpor;
    }
    // 0.5/1.2 = 0.41667, which is 0.4167 as printed to four places.
    EXPECT_NEAR(PoreFillingFactor(kZoneIII1, 19, 0.36), 0.4167, 5e-5);
}

// ---------------------------------------------------------------------------
// Messages and guards of all the tables

TEST(NormativeTablesTest, NoDataMessages) {
    // Each case wraps a lookup in a std::function so that ErrorText can run it and return the text
    // of the error it raises, compared here in full.
    struct Case {
        std::function<void()> lookup;
        const char* message;
    };
    const Case cases[] = {
        {[] { AsphaltModuli(1051, 0); }, "Для материала с кодом 1051 нет данных в табл. П.3.2"},
        {[] { AsphaltStaticModulus(1200, 1); },
         "Для материала с кодом 1200 нет данных в табл. П.3.3"},
        {[] { AsphaltStaticModulus(1100, 2); },
         "Для материала с кодом 1100 нет данных в табл. П.3.3"},
        {[] { AsphaltBendingParameters(1010, 0); },
         "Для материала с кодом 1010 нет данных в табл. П.3.1"},
        {[] { AsphaltBendingParameters(1201, 0); },
         "Для материала с кодом 1201 нет данных в табл. П.3.1"},
        {[] { CohesiveSoilShear(2039, 0.7, 1); },
         "Для материала с кодом 2039 нет данных в табл. П.2.4"},
        {[] { SoilModulus(2002, 0.7); }, "Для материала с кодом 2002 нет данных в табл. П.2.5"},
        {[] { GranularShear(2030, 1); }, "Для материала с кодом 2030 нет данных в табл. П.2.6"},
        {[] { SingleModulus(TModulusTable::P3_5, 2102); },
         "Для материала с кодом 2102 нет данных в табл. П.3.5"},
        {[] { SingleModulus(TModulusTable::P3_8, 3215); },
         "Для материала с кодом 3215 нет данных в табл. П.3.8"},
        {[] { SingleModulus(TModulusTable::P3_4, 3002); },
         "Для материала с кодом 3002 нет данных в табл. П.3.4"},
        {[] { SingleModulus(TModulusTable::P3_6, 3045); },
         "Для материала с кодом 3045 нет данных в табл. П.3.6"},
        {[] { SingleModulus(TModulusTable::P3_7, 3122); },
         "Для материала с кодом 3122 нет данных в табл. П.3.7"},
        {[] { SingleModulus(TModulusTable::P3_9, 3508); },
         "Для материала с кодом 3508 нет данных в табл. П.3.9"},
        {[] { SingleModulus(TModulusTable::Sands, 3603); },
         "Для материала с кодом 3603 нет данных в табл. П.2.5"},
        {[] { UnitWeight(1057); }, "Для материала с кодом 1057 нет данных в табл. П.5.1"},
        {[] { ConcreteParameters(1915); },
         "Для материала с кодом 1915 нет данных в табл. Таблица параметров бетона"},
        {[] { ConcreteShearModulus(1915); },
         "Для материала с кодом 1915 нет данных в табл. Таблица параметров бетона для "
         "расчета на сдвиг"},
        {[] { TableSoilHumidity(2039, 0, 0); },
         "Для материала с кодом 2039 нет данных в табл. П.2.1"},
        {[] { ReliefHumidityCorrection(3); }, "Неверно задан тип местности по рельефу"},
        {[] { ReliefHumidityCorrection(-1); }, "Неверно задан тип местности по рельефу"},
        {[] { GroundWaterFactor(2000, 1.0); }, "Невозможно определить Kugv"},
        {[] { GrainSizeFactor(2000); }, "Для материала с кодом 2000 нет данных в табл. 4.5"},
        {[] { AverageInflow(2030, kZoneIV, 0, 0); }, "Нет данных в табл. 5.3"},
        {[] { AverageInflow(2031, kZoneIV, 0, 5); }, "Нет данных в табл. 5.3"},
        {[] { AverageInflow(2000, kZoneI1, 0, 0); },
         "Для материала с кодом 2000 нет данных в табл. 5.3"},
        {[] { TotalInflow(2030, kZoneV, 1, 0); }, "Нет данных в табл. 5.3"},
        {[] { TotalInflow(2039, kZoneI1, 0, 0); },
         "Для материала с кодом 2039 нет данных в табл. 5.3"},
        {[] { PeakFactor(2029, kZoneI1, 0); }, "Для материала с кодом 2029 нет данных в табл. 5.4"},
        {[] { PeakFactor(2030, kZoneIV, 0); }, "Нет данных в табл. 5.4"},
        {[] { ReserveFactor(2030, kZoneIV, 1, 0); }, "Нет данных в табл. 5.4"},
        {[] { MaterialAllowance(3603); }, "Для материала с кодом 3603 нет данных в табл. 5.5"},
    };
    // A message names the code and the table when the code is missing. It gives only the table
    // when the code exists but the zone or scheme cell does not, as in the two AverageInflow
    // pairs.
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorText(c.lookup), c.message);
    }
}

// Each lookup gets an index outside its table: zone, column, group, scheme or category. Each must
// raise EAssertionFailed and not a data message. For OwnWeightFactor the unlisted code 2000
// asserts too.
TEST(NormativeTablesTest, IndexOutsideATableIsAProgrammingError) {
    const std::function<void()> lookups[] = {
        [] { ZoneGroup(14); },
        [] { ZoneGroup(-1); },
        [] { AsphaltModuli(1000, 5); },
        [] { AsphaltStaticModulus(1000, 0); },
        [] { AsphaltBendingParameters(1000, 14); },
        [] { MinSlabThickness(5, 0, 3400); },
        [] { MinSlabThickness(0, 3, 3400); },
        [] { TemperatureCoefficient(14, 20); },
        [] { TableSoilHumidity(2030, 14, 0); },
        [] { TableSoilHumidity(2030, 0, 3); },
        [] { OwnWeightFactor(2000, 1.0); },
        [] { CompactionFactor(2030, 5); },
        [] { RequiredFrostThickness(2, 1.5, 5); },
        [] { RequiredFrostThickness(6, 1.5, 5); },
        [] { DrainageTableRow(14, 0); },
        [] { DrainageTableRow(0, 3); },
        [] { PoreFillingFactor(-1, 20, 0.3); },
    };
    for (const auto& lookup : lookups) {
        EXPECT_THROW(lookup(), kadrix::EAssertionFailed);
    }
    // The zone assertion's text must name the zone, so the message tells which argument was out of
    // range.
    try {
        TableSoilHumidity(2030, 14, 0);
    } catch (const kadrix::EAssertionFailed& e) {
        EXPECT_NE(std::string(e.what()).find("Неверно задана зона"), std::string::npos);
    }
}

}  // namespace
}  // namespace durovia
