#include "DbTables.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

#include "CadGlb.h"
#include "DbTablesInternal.h"

// Frost tables

namespace durovia {

using namespace detail;
using kadrix::TPos;

namespace {

// One line per row of the printed tables.
// clang-format off
// Reliability → normal deviation t.
constexpr std::array<TPos, 6> kReliabilityDeviationCurve = {{
    {0.98, 2.19},
    {0.95, 1.71},
    {0.9, 1.32},
    {0.85, 1.06},
    {0.8, 0.84},
    {0.7, 0.52},
}};

// The column of table П.2.1 of each cohesive soil.
struct TSoilHumidityColumn {
    TCodes Codes;
    std::size_t Column;  // 1..4
};
constexpr TSoilHumidityColumn kSoilHumidityColumns[] = {
    {{2031}, 1},
    {{2030}, 2},
    {{2034, 2035, 2037, 2038}, 3},
    {{2032, 2033, 2036}, 4},
};

// Table П.2.1: relative humidity, a fraction of the liquid limit; a row per
// zone and humidity scheme, a column per soil group.
constexpr double kTableSoilHumidity[14 * 3][4] = {
    {0.53, 0.57, 0.62, 0.65},  // I-1, scheme 1
    {0.55, 0.59, 0.65, 0.67},  // I-1, scheme 2
    {0.57, 0.62, 0.67, 0.7},   // I-1, scheme 3
    {0.57, 0.57, 0.62, 0.65},  // I-2, scheme 1
    {0.59, 0.62, 0.67, 0.7},   // I-2, scheme 2
    {0.62, 0.65, 0.7, 0.75},   // I-2, scheme 3
    {0.6, 0.62, 0.65, 0.7},    // I-3, scheme 1
    {0.62, 0.65, 0.7, 0.75},   // I-3, scheme 2
    {0.65, 0.7, 0.75, 0.8},    // I-3, scheme 3
    {0.6, 0.62, 0.65, 0.7},    // II-1, scheme 1
    {0.63, 0.65, 0.68, 0.73},  // II-1, scheme 2
    {0.65, 0.67, 0.7, 0.75},   // II-1, scheme 3
    {0.57, 0.59, 0.62, 0.67},  // II-2, scheme 1
    {0.6, 0.62, 0.65, 0.7},    // II-2, scheme 2
    {0.62, 0.64, 0.67, 0.72},  // II-2, scheme 3
    {0.63, 0.65, 0.68, 0.73},  // II-3, scheme 1
    {0.66, 0.68, 0.71, 0.76},  // II-3, scheme 2
    {0.68, 0.7, 0.73, 0.78},   // II-3, scheme 3
    {0.6, 0.62, 0.65, 0.7},    // II-4, scheme 1
    {0.63, 0.65, 0.68, 0.73},  // II-4, scheme 2
    {0.65, 0.67, 0.7, 0.75},   // II-4, scheme 3
    {0.65, 0.67, 0.7, 0.75},   // II-5, scheme 1
    {0.68, 0.7, 0.73, 0.78},   // II-5, scheme 2
    {0.7, 0.72, 0.75, 0.8},    // II-5, scheme 3
    {0.62, 0.64, 0.67, 0.72},  // II-6, scheme 1
    {0.65, 0.67, 0.7, 0.75},   // II-6, scheme 2
    {0.67, 0.69, 0.72, 0.77},  // II-6, scheme 3
    {0.55, 0.57, 0.6, 0.63},   // III-1, scheme 1
    {0.59, 0.61, 0.63, 0.67},  // III-1, scheme 2
    {0.59, 0.61, 0.63, 0.67},  // III-1, scheme 3
    {0.58, 0.6, 0.63, 0.66},   // III-2, scheme 1
    {0.62, 0.64, 0.66, 0.7},   // III-2, scheme 2
    {0.62, 0.64, 0.66, 0.7},   // III-2, scheme 3
    {0.55, 0.57, 0.6, 0.63},   // III-3, scheme 1
    {0.59, 0.61, 0.63, 0.67},  // III-3, scheme 2
    {0.59, 0.61, 0.63, 0.67},  // III-3, scheme 3
    {0.53, 0.55, 0.57, 0.6},   // IV, scheme 1
    {0.57, 0.58, 0.6, 0.64},   // IV, scheme 2
    {0.57, 0.58, 0.6, 0.64},   // IV, scheme 3
    {0.52, 0.53, 0.54, 0.57},  // V, scheme 1
    {0.55, 0.56, 0.57, 0.6},   // V, scheme 2
    {0.55, 0.56, 0.57, 0.6},   // V, scheme 3
};

// Humidity decrease under a thick pavement by the thickness h, m (rows), for
// the table humidities kThickPavementW (columns).
constexpr double kThickPavementW[4] = {0.75, 0.8, 0.85, 0.9};
constexpr TCurveRow<4> kThickPavementDecrease[] = {
    {0.75, {0, 0, 0, 0}},
    {0.8, {0, 0.005, 0.006, 0.018}},
    {1.0, {0.002, 0.015, 0.025, 0.034}},
    {1.2, {0.004, 0.021, 0.039, 0.056}},
    {1.4, {0.006, 0.028, 0.054, 0.073}},
    {1.6, {0.008, 0.034, 0.065, 0.09}},
};

// Frost-heave groups of the heaving soils.
struct THeaveGroupRow {
    TCodes Codes;
    int Group;
};
constexpr THeaveGroupRow kHeaveGroups[] = {
    {{2031, 2034, 2035, 2038}, 3},
    {{2030, 2032, 2037}, 4},
    {{2033, 2036}, 5},
};

// The soils of the columns A and B of the ground-water and own-weight tables.
constexpr TCodes kColumnASoils = {Range(2032, 2038)};
constexpr TCodes kColumnBSoils = {2030, 2031};

// Kugv by Zugv, m: columns A, B.
constexpr TCurveRow<2> kGroundWaterFactors[] = {
    {0.4, {1.0, 1.0}},
    {0.5, {0.98, 0.96}},
    {1.0, {0.76, 0.65}},
    {1.5, {0.7, 0.58}},
    {2.0, {0.62, 0.52}},
    {2.5, {0.58, 0.48}},
    {3.0, {0.55, 0.45}},
    {3.1, {0.53, 0.43}},
};

// Knagr by the design frost depth z, m: columns A, B.
constexpr TCurveRow<2> kOwnWeightFactors[] = {
    {0.6, {1.4, 2.0}},
    {0.8, {1.25, 1.4}},
    {1.0, {1.19, 1.3}},
    {1.5, {1.0, 1.0}},
    {2.0, {0.93, 0.85}},
    {2.5, {0.85, 0.72}},
    {3.0, {0.8, 0.62}},
};

// Kpl by the compaction class "1.01-1.00" … "менее 0.90".
constexpr double kCompactionFactors[5] = {0.8, 1.0, 1.2, 1.3, 1.5};

// Table 4.5: Kgr.
struct TGrainSizeRow {
    TCodes Codes;
    double Kgr;
};
constexpr TGrainSizeRow kGrainSizeFactors[] = {
    {{2030}, 1.0},
    {{2031, 2032, 2033}, 1.1},
    {{2034, 2035, 2036, 2037}, 1.3},
    {{2038}, 1.5},
};

// Design relative humidity W → Kvl.
constexpr std::array<TPos, 4> kHumidityFactorCurve = {{
    {0.6, 1.0},
    {0.7, 1.1},
    {0.8, 1.2},
    {0.9, 1.3},
}};

// Nomograms of the mean frost heave, cm, of the heave groups 3, 4, 5 by the
// pavement thickness, cm; one per design frost depth.
constexpr TCurveRow<3> kFrostHeaveAt1_0[] = {
    {0, {8.5, 11.5, 18.0}},
    {10, {6.0, 8.0, 12.0}},
    {40, {3.6, 5.8, 8.0}},
    {60, {2.1, 3.9, 5.5}},
    {80, {1.2, 2.1, 2.8}},
};
constexpr TCurveRow<3> kFrostHeaveAt1_5[] = {
    {10, {11.0, 15.5, 23.5}},
    {20, {8.6, 12.7, 18.0}},
    {40, {6.6, 10.0, 14.5}},
    {60, {5.0, 7.8, 11.2}},
    {80, {3.8, 6.0, 8.2}},
    {100, {2.8, 4.2, 6.0}},
    {120, {1.8, 3.0, 4.0}},
    {140, {1.0, 1.8, 2.0}},
};
constexpr TCurveRow<3> kFrostHeaveAt2_0[] = {
    {0, {12.0, 17.8, 26.0}},
    {20, {9.8, 14.0, 21.0}},
    {40, {7.9, 11.0, 16.0}},
    {60, {6.0, 8.2, 12.5}},
    {80, {4.8, 6.5, 10.0}},
    {100, {3.8, 5.0, 7.8}},
    {120, {2.5, 3.9, 6.0}},
    {140, {2.0, 2.8, 4.5}},
    {160, {1.5, 1.8, 3.0}},
    {180, {1.0, 1.2, 1.5}},
};

// The thickness at which a heave nomogram gives `heave` for the group column.
template <std::size_t Rows>
double ThicknessForHeave(const TCurveRow<3> (&rows)[Rows], std::size_t column, double heave) {
    std::array<TPos, Rows> nodes;
    for (std::size_t i = 0; i < Rows; ++i) {
        nodes[i] = {rows[i].Y[column], rows[i].X};
    }
    return CurveY(nodes, heave);
}

// Column 0 (A) or 1 (B) of the ground-water and own-weight tables; -1 for a
// soil in neither.
int SoilColumnAB(int code) {
    if (kColumnASoils.Contains(code)) {
        return 0;
    }
    return kColumnBSoils.Contains(code) ? 1 : -1;
}

// clang-format on
}  // namespace

long double ReliabilityDeviation(long double reliability) {
    return ExtendedCurveY(kReliabilityDeviationCurve, reliability);
}

double TableSoilHumidity(int code, int zone, int scheme) {
    KADRIX_ASSERT(zone >= 0 && zone < kZoneCount && "Неверно задана зона");
    KADRIX_ASSERT(scheme >= 0 && scheme < 3 && "Неверно задан тип местности по увлажнению");
    const std::size_t column = TableRow(kSoilHumidityColumns, code, "П.2.1").Column;
    return kTableSoilHumidity[zone * 3 + scheme][column - 1];
}

double ReliefHumidityCorrection(int relief) {
    constexpr double kCorrections[3] = {0, 0.03, 0.05};
    kadrix::Check(relief >= 0 && relief < 3, "Неверно задан тип местности по рельефу");
    return kCorrections[relief];
}

double ThickPavementHumidityDecrease(double w, double h) {
    std::array<TPos, std::size(kThickPavementW)> nodes;
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        nodes[k] = {kThickPavementW[k], ColumnY(kThickPavementDecrease, k, h)};
    }
    return CurveY(nodes, w);
}

long double DesignSoilHumidity(int code, int zone, int scheme, long double h, long double delta2,
                               long double reliability, int gruntType, int reliefType) {
    const double wt = TableSoilHumidity(code, zone, scheme);
    // Zero places and cuts are wetter than an embankment.
    const long double a = gruntType != 0 ? 0.03L : 0.0L;
    long double w =
        (static_cast<long double>(wt) + ReliefHumidityCorrection(reliefType) + a - delta2) *
        (1 + 0.1L * ReliabilityDeviation(reliability));
    if (h > 75 && wt >= 0.75) {
        w -= ThickPavementHumidityDecrease(wt, static_cast<double>(h * 0.01L));
    }
    // The humidity goes on as a double (the soil's record, the tables): one
    // beyond its range, from a correction of 1e308, is no humidity.
    kadrix::Check(std::fabs(w) <= std::numeric_limits<double>::max(),
                  "Невозможно вычислить расчетную влажность грунта: исходные данные слишком "
                  "велики или слишком малы");
    return w;
}

int FrostHeaveGroup(int code) {
    const THeaveGroupRow* row = FindRow(kHeaveGroups, code);
    return row != nullptr ? row->Group : 0;
}

double GroundWaterFactor(int code, double zugv) {
    const int column = SoilColumnAB(code);
    kadrix::Check(column >= 0, "Невозможно определить Kugv");
    return ColumnY(kGroundWaterFactors, static_cast<std::size_t>(column), zugv);
}

double OwnWeightFactor(int code, double z) {
    const int column = SoilColumnAB(code);
    KADRIX_ASSERT(column >= 0);
    return ColumnY(kOwnWeightFactors, static_cast<std::size_t>(column), z);
}

double CompactionFactor(int /*code*/, int compactionClass) {
    KADRIX_ASSERT(compactionClass >= 0 && compactionClass < 5);
    return kCompactionFactors[compactionClass];
}

double GrainSizeFactor(int code) {
    return TableRow(kGrainSizeFactors, code, "4.5").Kgr;
}

double HumidityFactor(double w) {
    return CurveY(kHumidityFactorCurve, w);
}

double RequiredFrostThickness(int group, double z, double heave) {
    KADRIX_ASSERT(group >= 3 && group <= 5);
    const auto column = static_cast<std::size_t>(group - 3);
    const std::array<TPos, 3> byDepth = {{
        {1.0, ThicknessForHeave(kFrostHeaveAt1_0, column, heave)},
        {1.5, ThicknessForHeave(kFrostHeaveAt1_5, column, heave)},
        {2.0, ThicknessForHeave(kFrostHeaveAt2_0, column, heave)},
    }};
    return CurveY(byDepth, z);
}

}  // namespace durovia
