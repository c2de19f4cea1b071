#include "DbTables.h"

#include <array>
#include <cstddef>

#include "CadGlb.h"
#include "DbTablesInternal.h"

// Material and concrete tables

namespace durovia {

using namespace detail;
using kadrix::TArray;
using kadrix::TPos;

namespace {

// One line per row of the printed tables.
// clang-format off
// Table П.3.2: E1, then E2 of the zone groups I–II, III, IV, V; MPa.
struct TAsphaltModuliRow {
    TCodes Codes;
    double E[5];
};
constexpr TAsphaltModuliRow kAsphaltModuli[] = {
    {{1000, 1020, 1520, 1620, 1720, 1820}, {4400, 2600, 1550, 850, 520}},
    {{1001, 1021, 1521, 1621, 1721, 1821}, {3200, 1800, 1100, 650, 460}},
    {{1002, 1022, 1522, 1622, 1722, 1822}, {2400, 1200, 550, 550, 420}},
    {{1003, 1023, 1523, 1623, 1723, 1823}, {1500, 800, 670, 460, 380}},
    {{1004, 1024, 1524, 1624, 1724, 1824}, {1200, 600, 500, 420, 360}},
    {{1010, 1030, 1530, 1630, 1730, 1830}, {1000, 420, 400, 350, 350}},
    {{1011, 1031, 1531, 1631, 1731, 1831}, {1000, 420, 400, 350, 350}},
    {{1012, 1032, 1532, 1632, 1732, 1832}, {800, 360, 350, 350, 350}},
    {{1013, 1033, 1533, 1633, 1733, 1833}, {800, 360, 350, 350, 350}},
    {{1040, 1046, 1052, 1060, 1066, 1072}, {2800, 1700, 900, 540, 390}},
    {{1041, 1047, 1053, 1061, 1067, 1073}, {2000, 1200, 700, 460, 360}},
    {{1042, 1048, 1054, 1062, 1068, 1074}, {1400, 800, 510, 380, 350}},
    {{1043, 1049, 1055, 1063, 1069, 1075}, {1100, 600, 400, 340, 340}},
    {{1044, 1050, 1056, 1064, 1070, 1076}, {950, 450, 350, 330, 330}},
    {{1200}, {3800, 1500, 800, 500, 350}},
    {{1201}, {2000, 300, 400, 350, 300}},
    {{1100}, {1300, 0, 0, 0, 0}},
    {{1101}, {1100, 0, 0, 0, 0}},
    {{1102}, {900, 0, 0, 0, 0}},
    {{1103}, {750, 0, 0, 0, 0}},
};
// Factors on E2 of the zone groups 2..4 for the strengthened materials.
constexpr TCodes kE2Factor11Codes = {Range(1046, 1050), Range(1066, 1070)};
constexpr TCodes kE2Factor12Codes = {Range(1052, 1056), Range(1072, 1076)};

// Table П.3.3: E2ST of the zone groups I–II, III, IV, V; MPa. 0: no value.
struct TAsphaltStaticRow {
    TCodes Codes;
    double E[4];
};
constexpr TAsphaltStaticRow kAsphaltStatic[] = {
    {{Range(1000, 1004), Range(1010, 1013)}, {480, 420, 360, 300}},
    {{Range(1020, 1024), Range(1030, 1033)}, {480, 420, 360, 300}},
    {{Range(1520, 1524), Range(1530, 1533)}, {400, 350, 300, 250}},
    {{Range(1620, 1624), Range(1630, 1633)}, {320, 280, 240, 200}},
    {{Range(1720, 1724), Range(1730, 1733)}, {300, 270, 220, 200}},
    {{Range(1820, 1824), Range(1830, 1833)}, {200, 180, 160, 150}},
    {{Range(1040, 1044), Range(1060, 1064)}, {250, 225, 200, 190}},
    {{Range(1046, 1050), Range(1066, 1070)}, {290, 250, 220, 200}},
    {{Range(1052, 1056), Range(1072, 1076)}, {360, 320, 280, 250}},
    {{1100}, {180, 0, 0, 0}},
    {{1101}, {170, 0, 0, 0}},
    {{1102}, {160, 0, 0, 0}},
    {{1103}, {150, 0, 0, 0}},
};

// Table П.3.1: E3, M, α of zones I–II, α of zones III–V, R0.
struct TAsphaltBendingRow {
    TCodes Codes;
    double E3;
    double M;
    double Alpha[2];
    double R0;
};
constexpr TAsphaltBendingRow kAsphaltBending[] = {
    {{1000}, 8600, 6, {5, 5.6}, 10},
    {{1001}, 6000, 5.5, {5.2, 5.9}, 9.8},
    {{1002}, 4600, 5, {5.4, 6.3}, 9.5},
    {{1003}, 3500, 4.5, {5.8, 6.8}, 9.3},
    {{1004}, 2500, 4.3, {5.9, 7.1}, 9},
    {{1020, 1520, 1620, 1720, 1820}, 6000, 6, {5, 5.6}, 10},
    {{1021, 1521, 1621, 1721, 1821}, 4500, 5.5, {5.2, 5.9}, 9.8},
    {{1022, 1522, 1622, 1722, 1822}, 3600, 5, {5.4, 6.3}, 9.5},
    {{1023, 1523, 1623, 1723, 1823}, 2600, 4.5, {5.8, 6.8}, 9.3},
    {{1024, 1524, 1624, 1724, 1824}, 2000, 4.3, {5.9, 7.1}, 9},
    {{1040, 1046, 1052}, 3600, 4.5, {5.8, 6.8}, 8.3},
    {{1041, 1047, 1053}, 2800, 4.3, {5.9, 7.1}, 8},
    {{1042, 1048, 1054}, 2200, 4, {6.3, 7.6}, 7.8},
    {{1043, 1049, 1055}, 1800, 3.75, {6.6, 8.2}, 7.6},
    {{Range(1011, 1013), Range(1030, 1033), 1044, 1050, 1056, Range(1530, 1533),
      Range(1630, 1633), Range(1730, 1733), Range(1830, 1833)},
     1400, 3.7, {6.7, 8.2}, 7.1},
    {{1060, 1066, 1072}, 3000, 4.3, {5.9, 7.1}, 5.5},
    {{1061, 1067, 1073}, 2100, 4, {6.3, 7.6}, 5.65},
    {{1062, 1068, 1074}, 1700, 3.8, {6.5, 7.9}, 5.5},
    {{1100}, 2600, 3, {8, 10.3}, 4.9},
    {{1101}, 2200, 2.5, {9.8, 13.4}, 4.6},
    {{1102}, 1800, 2, {13.2, 19.5}, 4.2},
    {{1103}, 1500, 2, {13.2, 19.5}, 3.9},
};

// The columns of the shear tables of the soils: ΣNp = 1, 10³, 10⁴, 10⁵, 10⁶.
constexpr double kApplications[5] = {1, 1e3, 1e4, 1e5, 1e6};

// Reads a row of values at the columns kApplications at snp.
double ApplicationsY(const double (&values)[5], double snp) {
    std::array<TPos, 5> nodes;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        nodes[i] = {kApplications[i], values[i]};
    }
    return CurveY(nodes, snp);
}

// Table П.2.4: c (MPa) and φ (degrees) of the cohesive soils by the design
// relative humidity W (rows of a code's block) and ΣNp (columns).
struct TCohesiveShearRow {
    TCodes Codes;
    double W;
    double C[5];
    double Phi[5];
};
constexpr TCohesiveShearRow kCohesiveShear[] = {
    {{Range(2034, 2038)}, 0.6, {0.03, 0.03, 0.016, 0.014, 0.012}, {24, 20, 14.5, 11, 9}},
    {{Range(2034, 2038)}, 0.65, {0.024, 0.019, 0.013, 0.011, 0.009}, {21, 15, 11, 8, 7}},
    {{Range(2034, 2038)}, 0.7, {0.019, 0.013, 0.009, 0.007, 0.006}, {18, 11.5, 8.5, 6.5, 5.5}},
    {{Range(2034, 2038)}, 0.75, {0.015, 0.009, 0.006, 0.005, 0.004}, {15, 10, 7.5, 5, 4}},
    {{Range(2034, 2038)}, 0.8, {0.011, 0.007, 0.005, 0.003, 0.002}, {13, 8, 5, 3, 2.5}},
    {{Range(2034, 2038)}, 0.9, {0.008, 0.004, 0.004, 0.002, 0.001}, {11.5, 6.5, 3.5, 2.2, 2}},
    {{Range(2030, 2033)}, 0.6, {0.014, 0.012, 0.008, 0.006, 0.005}, {36, 24, 18, 14, 12}},
    {{Range(2030, 2033)}, 0.65, {0.013, 0.01, 0.008, 0.006, 0.004}, {36, 23.5, 17, 14, 12}},
    {{Range(2030, 2033)}, 0.7, {0.012, 0.009, 0.006, 0.005, 0.004}, {35, 23.5, 17, 14, 12}},
    {{Range(2030, 2033)}, 0.75, {0.011, 0.008, 0.005, 0.004, 0.003}, {35, 23, 17, 14, 12}},
    {{Range(2030, 2033)}, 0.8, {0.01, 0.007, 0.005, 0.004, 0.003}, {34, 23, 17, 14, 12}},
    {{Range(2030, 2033)}, 0.85, {0.009, 0.007, 0.004, 0.003, 0.003}, {34, 22, 15, 12, 10}},
    {{Range(2030, 2033)}, 0.9, {0.008, 0.004, 0.003, 0.003, 0.003}, {33, 21, 12.5, 10, 8}},
};

// Table П.2.5: modulus of the soils, MPa, at the humidities kSoilModulusW.
constexpr double kSoilModulusW[10] = {0.5, 0.55, 0.6, 0.65, 0.7, 0.75, 0.8, 0.85, 0.9, 0.95};
struct TSoilModulusRow {
    TCodes Codes;
    double E[10];
};
constexpr TSoilModulusRow kSoilModulus[] = {
    {{2000, 2001}, {130, 130, 130, 130, 130, 130, 130, 130, 130, 130}},
    {{2010, 2011}, {120, 120, 120, 120, 120, 120, 120, 120, 120, 120}},
    {{2020, 2021, 2022}, {100, 100, 100, 100, 100, 100, 100, 100, 100, 100}},
    {{2025}, {65, 65, 65, 65, 65, 65, 65, 65, 65, 65}},
    {{2030}, {96, 90, 84, 78, 72, 66, 60, 54, 48, 43}},
    {{2031}, {70, 60, 56, 53, 49, 45, 43, 42, 41, 40}},
    {{2032, 2033}, {108, 90, 72, 54, 46, 38, 32, 27, 26, 25}},
    {{2034, 2035}, {108, 90, 72, 50, 41, 34, 29, 25, 24, 23}},
    {{2036, 2037}, {108, 90, 72, 54, 46, 38, 32, 27, 26, 25}},
    {{2038}, {108, 90, 72, 50, 41, 34, 29, 25, 24, 23}},
};

// Table П.2.6: φ (degrees) and c (MPa) of the non-cohesive soils and sands by
// ΣNp.
struct TGranularShearRow {
    TCodes Codes;
    double Phi[5];
    double C[5];
};
constexpr TGranularShearRow kGranularShear[] = {
    {{2000, 3600}, {35, 33, 32, 31, 29}, {0.004, 0.003, 0.003, 0.003, 0.003}},
    {{2001, 3601}, {34, 31, 36, 29, 28}, {0.005, 0.004, 0.004, 0.003, 0.003}},
    {{2010, 3610}, {32, 30, 30, 28, 27}, {0.004, 0.004, 0.003, 0.003, 0.002}},
    {{2011, 3611}, {33, 30, 29, 28, 26}, {0.005, 0.004, 0.003, 0.003, 0.002}},
    {{2020, 3620}, {31, 28, 27, 26, 25}, {0.003, 0.003, 0.002, 0.002, 0.002}},
    {{2021, 3621}, {31, 27, 26, 25, 24}, {0.005, 0.004, 0.004, 0.004, 0.003}},
    {{2022, 2025, 3622, 3630}, {31, 27, 26, 25, 23}, {0.006, 0.005, 0.004, 0.003, 0.003}},
};

// The single-modulus tables: E, MPa, by code.
struct TModulusRow {
    TCodes Codes;
    double E;
};
constexpr TModulusRow kModulusP3_5[] = {
    {{2100}, 900},
    {{2101, 2110}, 600},
    {{2111}, 400},
};
constexpr TModulusRow kModulusP3_8[] = {
    {{2200}, 300},
    {{2201}, 290},
    {{2210, 3200}, 280},
    {{2211}, 265},
    {{3201, 3300}, 275},
    {{3202, 3301}, 260},
    {{3203, 3302}, 250},
    {{3204, 3210}, 240},
    {{3211}, 230},
    {{3212}, 220},
    {{3213}, 200},
    {{3214}, 180},
    {{3303}, 210},
};
constexpr TModulusRow kModulusP3_4[] = {
    {{3000}, 450},
    {{3001}, 950},
    {{3010}, 350},
    {{3011, 3021}, 700},
    {{3020}, 430},
    {{3030}, 280},
    {{3031}, 600},
};
constexpr TModulusRow kModulusP3_6[] = {
    {{3040, 3071}, 500},
    {{3041, 3102, 3113}, 600},
    {{3042}, 800},
    {{3043, 3063, 3083, 3094, 3104}, 870},
    {{3044}, 1000},
    {{3050, 3080, 3091}, 400},
    {{3051, 3061, 3081, 3092}, 550},
    {{3052, 3082}, 700},
    {{3053}, 830},
    {{3054, 3064, 3084}, 950},
    {{3060, 3101, 3112}, 450},
    {{3062, 3093, 3114}, 750},
    {{3070}, 350},
    {{3072}, 650},
    {{3073}, 780},
    {{3074}, 910},
    {{3090}, 250},
    {{3100, 3111}, 300},
    {{3103}, 730},
    {{3110}, 200},
};
constexpr TModulusRow kModulusP3_7[] = {
    {{3120, 3141}, 650},
    {{3121}, 870},
    {{3130, 3151}, 480},
    {{3131}, 700},
    {{3140}, 450},
    {{3150}, 370},
};
constexpr TModulusRow kModulusP3_9[] = {
    {{3400, 3402, 3404, 3503, 3506}, 450},
    {{3401, 3502}, 400},
    {{3403, 3507}, 500},
    {{3405}, 700},
    {{3406}, 550},
    {{3407, 3505}, 600},
    {{3500, 3504}, 350},
    {{3501}, 300},
};
// The sands of the base in table П.2.5.
constexpr TModulusRow kModulusSands[] = {
    {{3600, 3601}, 130},
    {{3610, 3611}, 120},
    {{3620, 3621, 3622}, 100},
    {{3630}, 75},
};

// Table П.5.1: unit weight, kg/m³.
struct TUnitWeightRow {
    TCodes Codes;
    double Gamma;
};
constexpr TUnitWeightRow kUnitWeights[] = {
    {{Range(1000, 1039), 1200, Range(1500, 1833), Range(1900, 1999)}, 2400},
    {{Range(1040, 1056), 1201}, 2300},
    {{Range(1060, 1176), 3600, 3601}, 2000},
    {{Range(2000, 2038)}, 0},
    {{Range(2100, 2111), 3000, 3010, 3020, 3030, Range(3620, 3622)}, 1850},
    {{Range(2200, 2211), Range(3090, 3094), Range(3200, 3214)}, 1900},
    {{3001, 3011, 3021, 3031, Range(3040, 3054), Range(3080, 3084)}, 2100},
    {{Range(3060, 3074), Range(3100, 3114), Range(3300, 3303), Range(3400, 3407)}, 1600},
    {{Range(3120, 3151)}, 800},
    {{Range(3500, 3507), 3603}, 1800},
    {{3610, 3611}, 1950},
    {{3630}, 1700},
};

// The concrete tables: class strength, the modulus of each code series and
// the modulus for the shear calculation of each series, MPa.
struct TConcreteRow {
    TCodes Codes;
    double R0;
    double E[2];       // codes 1900–1909, 1950–1959
    double EShear[2];  // codes 1900–1909, 1950–1959
};
constexpr TConcreteRow kConcrete[] = {
    {{1900, 1950}, 4.4, {36000, 28000}, {1770, 1400}},
    {{1901, 1951}, 4, {33000, 26500}, {1650, 1300}},
    {{1902, 1952}, 3.6, {32000, 25500}, {1600, 1250}},
    {{1903, 1953}, 3.2, {30000, 24000}, {1520, 1150}},
    {{1904, 1954}, 2.8, {28000, 22500}, {1420, 1100}},
    {{1905, 1955}, 2.4, {26000, 20500}, {1310, 1000}},
    {{1906, 1956}, 2, {23000, 17000}, {1150, 850}},
    {{1907, 1957}, 1.6, {19000, 14000}, {930, 700}},
    {{1908, 1958}, 1.2, {16000, 12000}, {780, 600}},
    {{1909, 1959}, 0.8, {13000, 10000}, {650, 500}},
};
constexpr const char* kConcreteTable = "Таблица параметров бетона";
constexpr const char* kConcreteShearTable = "Таблица параметров бетона для расчета на сдвиг";

// The column of a concrete code's series.
std::size_t ConcreteSeries(int code) {
    return code < 1950 ? 0 : 1;
}

// Recommended minimum slab thickness, cm, by the category I…V; −1: none.
struct TMinSlabRow {
    TCodes Codes;
    double H[5];
};
constexpr double kMinSlabOnOtherBases[5] = {22, 20, 18, 18, 15};
constexpr TMinSlabRow kMinSlab[] = {
    {{Range(3120, 3151), Range(3200, 3214), Range(3300, 3303), Range(3400, 3505)},
     {-1, 22, 20, 18, 16}},
    {{Range(3600, 3630)}, {-1, -1, 20, 18, 16}},
};

// Temperature coefficient Kt of the slab by zone group (rows) and slab
// thickness 16, 17, … 26 cm (columns).
constexpr double kTemperatureGridStart = 16;
constexpr double kTemperatureCoefficients[4][11] = {
    {0.95, 0.93, 0.9, 0.87, 0.85, 0.83, 0.8, 0.77, 0.73, 0.7, 0.67},    // I-1 … II-6
    // The method's table prints 0.92 at 21 cm for the zones III, out of the
    // decreasing run of the row (0.84 at 20 cm, 0.79 at 22 cm) and above the
    // 0.83, 0.82, 0.81 of the other zone groups: a misprint of 0.82.
    {0.95, 0.93, 0.9, 0.87, 0.84, 0.82, 0.79, 0.76, 0.72, 0.69, 0.66},  // III-1 … III-3
    {0.94, 0.92, 0.89, 0.86, 0.84, 0.82, 0.78, 0.75, 0.71, 0.68, 0.65},  // IV
    {0.94, 0.92, 0.89, 0.85, 0.83, 0.81, 0.77, 0.74, 0.7, 0.66, 0.63},   // V
};

// clang-format on
}  // namespace

int ZoneGroup(int zone) {
    KADRIX_ASSERT(zone >= 0 && zone < kZoneCount);
    if (zone <= 8) {
        return 1;  // I-1 … II-6
    }
    if (zone <= 11) {
        return 2;  // III-1 … III-3
    }
    return zone == 12 ? 3 : 4;  // IV, V
}

double AsphaltModuli(int code, int column) {
    KADRIX_ASSERT(column >= 0 && column < 5);
    const double value = TableRow(kAsphaltModuli, code, "П.3.2").E[column];
    if (column >= 2 && kE2Factor11Codes.Contains(code)) {
        return value * 1.1;
    }
    if (column >= 2 && kE2Factor12Codes.Contains(code)) {
        return value * 1.2;
    }
    return value;
}

double AsphaltStaticModulus(int code, int zoneGroup) {
    KADRIX_ASSERT(zoneGroup >= 1 && zoneGroup <= 4);
    const double value = TableRow(kAsphaltStatic, code, "П.3.3").E[zoneGroup - 1];
    if (value == 0) {
        NoMaterialData(code, "П.3.3");
    }
    return value;
}

TBendingParameters AsphaltBendingParameters(int code, int zone) {
    KADRIX_ASSERT(zone >= 0 && zone < kZoneCount);
    const TAsphaltBendingRow& row = TableRow(kAsphaltBending, code, "П.3.1");
    return {row.E3, row.M, row.Alpha[zone <= 8 ? 0 : 1], row.R0};
}

TShearParameters CohesiveSoilShear(int code, double w, double snp) {
    constexpr std::size_t kRows = std::size(kCohesiveShear);
    std::array<const TCohesiveShearRow*, kRows> block;  // the rows of the code
    std::size_t count = 0;
    for (const TCohesiveShearRow& row : kCohesiveShear) {
        if (row.Codes.Contains(code)) {
            block[count++] = &row;
        }
    }
    if (count == 0) {
        NoMaterialData(code, "П.2.4");
    }
    // First each column over W among the rows of the block, then the row of
    // the interpolated columns over ΣNp. The columns share their nodes' W, so
    // the place of W among them is found once for all ten.
    std::array<double, kRows> ws;
    for (std::size_t r = 0; r < count; ++r) {
        ws[r] = block[r]->W;
    }
    const kadrix::TCurveReader atW(ws.data(), count, w);
    double c[5];
    double phi[5];
    std::array<double, kRows> column;
    for (std::size_t i = 0; i < 5; ++i) {
        for (std::size_t r = 0; r < count; ++r) {
            column[r] = block[r]->C[i];
        }
        c[i] = atW.Y(column.data());
        for (std::size_t r = 0; r < count; ++r) {
            column[r] = block[r]->Phi[i];
        }
        phi[i] = atW.Y(column.data());
    }
    return {ApplicationsY(phi, snp), phi[0], ApplicationsY(c, snp), c[0]};
}

double SoilModulus(int code, double w) {
    const TSoilModulusRow& row = TableRow(kSoilModulus, code, "П.2.5");
    std::array<TPos, std::size(kSoilModulusW)> nodes;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        nodes[i] = {kSoilModulusW[i], row.E[i]};
    }
    return CurveY(nodes, w);
}

TShearParameters GranularShear(int code, double snp) {
    const TGranularShearRow& row = TableRow(kGranularShear, code, "П.2.6");
    return {ApplicationsY(row.Phi, snp), row.Phi[0], ApplicationsY(row.C, snp), row.C[0]};
}

double SingleModulus(TModulusTable table, int code) {
    const char* name = ModulusTableName(table);
    switch (table) {
        case TModulusTable::P3_5:
            return TableRow(kModulusP3_5, code, name).E;
        case TModulusTable::P3_8:
            return TableRow(kModulusP3_8, code, name).E;
        case TModulusTable::P3_4:
            return TableRow(kModulusP3_4, code, name).E;
        case TModulusTable::P3_6:
            return TableRow(kModulusP3_6, code, name).E;
        case TModulusTable::P3_7:
            return TableRow(kModulusP3_7, code, name).E;
        case TModulusTable::P3_9:
            return TableRow(kModulusP3_9, code, name).E;
        case TModulusTable::Sands:
            return TableRow(kModulusSands, code, name).E;
    }
    KADRIX_ASSERT(false && "unknown modulus table");
    return 0;
}

const char* ModulusTableName(TModulusTable table) {
    switch (table) {
        case TModulusTable::P3_5:
            return "П.3.5";
        case TModulusTable::P3_8:
            return "П.3.8";
        case TModulusTable::P3_4:
            return "П.3.4";
        case TModulusTable::P3_6:
            return "П.3.6";
        case TModulusTable::P3_7:
            return "П.3.7";
        case TModulusTable::P3_9:
            return "П.3.9";
        case TModulusTable::Sands:
            return "П.2.5";
    }
    KADRIX_ASSERT(false && "unknown modulus table");
    return "";
}

double UnitWeight(int code) {
    return TableRow(kUnitWeights, code, "П.5.1").Gamma;
}

TConcreteParameters ConcreteParameters(int code) {
    const TConcreteRow& row = TableRow(kConcrete, code, kConcreteTable);
    return {row.R0, row.E[ConcreteSeries(code)]};
}

double ConcreteShearModulus(int code) {
    return TableRow(kConcrete, code, kConcreteShearTable).EShear[ConcreteSeries(code)];
}

double MinSlabThickness(int category, int roadbedType, int baseCode) {
    KADRIX_ASSERT(category >= 0 && category < 5);
    KADRIX_ASSERT(roadbedType >= 0 && roadbedType < 3);
    const TMinSlabRow* row = FindRow(kMinSlab, baseCode);
    const double h = row != nullptr ? row->H[category] : kMinSlabOnOtherBases[category];
    // A light pavement ("Облегченный") of the categories III and IV: 2 cm less.
    if (roadbedType == 1 && (category == 2 || category == 3)) {
        return h - 2;
    }
    return h;
}

double TemperatureCoefficient(int zone, double h) {
    const double(&row)[11] = kTemperatureCoefficients[ZoneGroup(zone) - 1];
    // From the thickest column down to the first one the slab exceeds; the
    // tolerance keeps a thickness made by adding steps (21.9999…, 22.0000…1)
    // on the column of the grid value it stands for.
    int i = 10;
    while (i > 0 && TArray::CompareKeys(h, kTemperatureGridStart + i) <= 0) {
        --i;
    }
    return row[i];
}

}  // namespace durovia
