#include "DbTables.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>

#include "CadGlb.h"
#include "DbTablesInternal.h"

// Drainage tables

namespace durovia {

using namespace detail;
using kadrix::TPos;

namespace {

// One line per row of the printed tables.
// clang-format off
// Table 5.3, average specific inflow q, l/m², rows 1..7; columns S1..S4.
constexpr double kAverageInflow[7][4] = {
    {2.5, 2.0, 3.0, 3.5},
    {3.0, 3.0, 4.0, 4.5},
    {3.5, 4.0, 4.5, 5.0},
    {1.5, 1.5, 2.0, 3.0},
    {2.0, 2.0, 2.5, 3.0},
    {2.5, 2.5, 3.5, 4.0},
    {2.0, 2.0, 2.5, 3.0},
};

// Table 5.3, total inflow Q of the absorption scheme, l/m²; the same rows and
// columns.
constexpr double kTotalInflow[7][4] = {
    {15, 20, 35, 80},
    {25, 50, 80, 130},
    {60, 90, 130, 180},
    {10, 10, 15, 30},
    {15, 25, 30, 40},
    {25, 40, 50, 60},
    {20, 20, 30, 40},
};

// The soil columns S1..S4 of table 5.3.
struct TInflowColumn {
    TCodes Codes;
    std::size_t Column;  // 0..3 for S1..S4
};
constexpr TInflowColumn kInflowColumns[] = {
    {{2030, 2031}, 0},
    {{2034, 2035, 2038}, 1},
    {{2036, 2037}, 2},
    {{2032, 2033}, 3},
};

// Table 5.4: peak coefficients P1, P2 and hydrological-reserve coefficients
// R1, R2; rows 1..7.
struct TDrainageFactorRow {
    double P[2];
    double R[2];
};
constexpr TDrainageFactorRow kDrainageFactors[7] = {
    {{1.5, 1.5}, {1.0, 1.0}},
    {{1.5, 1.6}, {1.2, 1.2}},
    {{1.6, 1.7}, {1.3, 1.2}},
    {{1.4, 1.5}, {1.0, 1.0}},
    {{1.4, 1.5}, {1.1, 1.0}},
    {{1.5, 1.6}, {1.2, 1.1}},
    {{1.5, 1.3}, {1.1, 1.0}},
};

// The soils that read P1 of table 5.4 and need no hydrological reserve; the
// monolithic base reduces the inflow only from them.
constexpr TCodes kPeakP1Soils = {2031, 2034, 2035, 2038};

// K1 of strengthened shoulders: scheme 1, schemes 2 and 3.
struct TShoulderFactorRow {
    TCodes Codes;
    double K[2];
};
constexpr TShoulderFactorRow kShoulderFactors[] = {
    {{2031}, {0.7, 0.895}},
    {{2034}, {0.75, 0.9}},
    {{2035, 2038}, {0.8, 0.95}},
};
// K2 of monolithic base layers for kPeakP1Soils: scheme 1, schemes 2 and 3.
constexpr double kMonolithicBaseFactors[2] = {0.8, 0.9};

// Nomogram of the accumulation factor Kvp by s, one curve per r.
constexpr double kConcaveProfileR[5] = {0.2, 0.25, 0.3, 0.5, 1.0};
constexpr TCurveRow<5> kConcaveProfileNomogram[] = {
    {0.1, {1.2, 1.24, 1.32, 1.58, 2.1}},
    {0.2, {1.18, 1.2, 1.24, 1.44, 1.86}},
    {0.4, {1.14, 1.18, 1.2, 1.32, 1.66}},
    {0.6, {1.08, 1.15, 1.18, 1.24, 1.5}},
    {0.8, {1.06, 1.1, 1.15, 1.19, 1.38}},
    {1.0, {1.05, 1.07, 1.09, 1.14, 1.38}},
};

// Depth of water in a drainage layer of slowly filtering material, m, by x;
// one curve per bottom slope kSlowFlowI.
constexpr double kSlowFlowI[2] = {0.02, 0.04};
constexpr TCurveRow<2> kSlowFlowNomogram[] = {
    {0.004, {0.04, 0.0}},
    {0.006, {0.08, 0.04}},
    {0.008, {0.12, 0.08}},
    {0.01, {0.16, 0.12}},
    {0.012, {0.2, 0.16}},
    {0.014, {0.24, 0.18}},
    {0.016, {0.28, 0.22}},
    {0.018, {0.32, 0.26}},
    {0.02, {0.36, 0.29}},
    {0.022, {0.4, 0.33}},
    {0.024, {0.44, 0.36}},
};

// The same for fast filtering material; slopes kFastFlowI.
constexpr double kFastFlowI[4] = {0.05, 0.04, 0.03, 0.02};
constexpr TCurveRow<4> kFastFlowNomogram[] = {
    {0.0009, {0.0, 0.0, 0.0, 0.04}},
    {0.0013, {0.0, 0.0, 0.04, 0.07}},
    {0.0017, {0.0, 0.04, 0.07, 0.1}},
    // The curve i = 0.02 rises from 0.1 to 0.16 around this row, as its sister
    // curves do; its cell here is read as 0.13 (a printed 0.03 would break it).
    {0.0021, {0.04, 0.08, 0.11, 0.13}},
    {0.004, {0.09, 0.12, 0.14, 0.16}},
    {0.008, {0.19, 0.21, 0.23, 0.25}},
    {0.012, {0.23, 0.26, 0.29, 0.32}},
    {0.016, {0.25, 0.28, 0.31, 0.34}},
};

// Table 5.5: thickness allowance of a drainage sand, m.
struct TMaterialAllowanceRow {
    TCodes Codes;
    double Hz;
};
constexpr TMaterialAllowanceRow kMaterialAllowances[] = {
    {{3600, 3601}, 0.12},
    {{3610, 3611}, 0.15},
    {{3620, 3621, 3622, 3630}, 0.2},
};

// Pore-filling coefficient by the thickness band (rows) and the porosity
// (columns: above 0.38, 0.34–0.38, 0.30–0.34, up to 0.30).
constexpr double kPoreFilling[3][4] = {
    {0.4, 0.5, 0.6, 0.7},     // t < 20 cm
    {0.35, 0.4, 0.5, 0.6},    // 20 … 40 cm
    {0.3, 0.35, 0.45, 0.55},  // over 40 cm
};

// The value of `soil` in one of the tables 5.3 for a zone and scheme.
double InflowTableValue(const double (&table)[7][4], int soil, int zone, int scheme) {
    const int row = DrainageTableRow(zone, scheme);
    kadrix::Check(row != 0, "Нет данных в табл. 5.3");
    return table[row - 1][TableRow(kInflowColumns, soil, "5.3").Column];
}

// The row of table 5.4 for a zone and scheme.
const TDrainageFactorRow& DrainageFactorRow(int zone, int scheme) {
    const int row = DrainageTableRow(zone, scheme);
    kadrix::Check(row != 0, "Нет данных в табл. 5.4");
    return kDrainageFactors[row - 1];
}

constexpr TCodes kCohesiveSoils = {Range(2030, 2038)};

// Reads a nomogram whose columns are curves over x, one per value of a second
// argument listed in `params`, at (param, x).
template <std::size_t Columns, std::size_t Rows>
double NomogramY(const TCurveRow<Columns> (&rows)[Rows], const double (&params)[Columns],
                 double param, double x, double xScale = 1) {
    std::array<TPos, Columns> nodes;
    for (std::size_t k = 0; k < Columns; ++k) {
        nodes[k] = {params[k], ColumnY(rows, k, x, xScale)};
    }
    return CurveY(nodes, param);
}

// clang-format on
}  // namespace

int DrainageTableRow(int zone, int scheme) {
    KADRIX_ASSERT(zone >= 0 && zone < kZoneCount);
    KADRIX_ASSERT(scheme >= 0 && scheme < 3);
    if (zone <= 8) {
        return 1 + scheme;  // I-1 … II-6
    }
    if (zone <= 11) {
        return 4 + scheme;  // III-1 … III-3
    }
    return scheme == 2 ? 7 : 0;  // IV, V: only scheme 3
}

double AverageInflow(int soil, int zone, int scheme, double hrn) {
    // In the zones II-1 … II-6 a high embankment on these soils keeps the
    // inflow at 1.5 l/m².
    if (zone >= 3 && zone <= 8) {
        const bool scheme3 = scheme == 2;
        if (soil == 2031 && hrn >= (scheme3 ? 1.1 : 0.9)) {
            return 1.5;
        }
        if ((soil == 2034 || soil == 2035 || soil == 2038) && hrn >= (scheme3 ? 2.2 : 1.6)) {
            return 1.5;
        }
    }
    return InflowTableValue(kAverageInflow, soil, zone, scheme);
}

double TotalInflow(int soil, int zone, int scheme, double /*hrn*/) {
    // Always the table value: the 1.5 l/m² of a high embankment is a rule of
    // the average inflow only (every total inflow of the table is 10 or more).
    return InflowTableValue(kTotalInflow, soil, zone, scheme);
}

double PeakFactor(int soil, int zone, int scheme) {
    if (!kCohesiveSoils.Contains(soil)) {
        NoMaterialData(soil, "5.4");
    }
    return DrainageFactorRow(zone, scheme).P[kPeakP1Soils.Contains(soil) ? 0 : 1];
}

double ReserveFactor(int soil, int zone, int scheme, int category) {
    KADRIX_ASSERT(category >= 0 && category < 5);
    if (kPeakP1Soils.Contains(soil)) {
        return 1.0;
    }
    return DrainageFactorRow(zone, scheme).R[category <= 1 ? 0 : 1];
}

double InflowReductionFactor(int soil, int scheme, int measures) {
    KADRIX_ASSERT(scheme >= 0 && scheme < 3);
    const std::size_t column = scheme == 0 ? 0 : 1;
    double k1 = 1.0;
    if ((measures & 1) != 0) {
        if (const TShoulderFactorRow* row = FindRow(kShoulderFactors, soil)) {
            k1 = row->K[column];
        }
    }
    double k2 = 1.0;
    if ((measures & 2) != 0 && kPeakP1Soils.Contains(soil)) {
        k2 = kMonolithicBaseFactors[column];
    }
    // The two reductions add.
    return 1 - ((1 - k1) + (1 - k2));
}

long double ConcaveProfileFactor(int i1, int i2, long double kpor, long double tz, long double kf) {
    // No water gathers at the break for these pairs of grades.
    if ((i1 == 0 && i2 == 0) || (i1 <= 0 && i2 >= 0) || (i1 >= 0 && i2 >= 0 && i2 >= i1) ||
        (i1 <= 0 && i2 <= 0 && std::abs(i1) >= std::abs(i2))) {
        return 1.0L;
    }
    const long double g1 = std::abs(i1) * 0.001L;
    const long double g2 = std::abs(i2) * 0.001L;
    if (i1 >= 0 && i2 <= 0) {
        return kf * (tz + 1) * (g1 + g2) / (2 * kpor) + 1;
    }
    // i1 > i2 ≥ 0, or both falling with the lower grade the steeper: g2 > 0.
    const long double r = std::abs(g1 - g2) / g2;
    const long double s = kf * g2 / kpor;
    return NomogramY(kConcaveProfileNomogram, kConcaveProfileR, static_cast<double>(r),
                     static_cast<double>(s));
}

// The x of both flow nomograms is read in thousandths: their rows lie 0.0004
// to 0.002 apart, within the key tolerance 0.001 of each other, so in the
// printed unit the rows would replace one another and every x would snap to
// a node.
constexpr double kFlowXScale = 1000;

double SlowFlowNomogram(double i, double x) {
    return NomogramY(kSlowFlowNomogram, kSlowFlowI, i, x, kFlowXScale);
}

double FastFlowNomogram(double i, double x) {
    return NomogramY(kFastFlowNomogram, kFastFlowI, i, x, kFlowXScale);
}

double MaterialAllowance(int code) {
    return TableRow(kMaterialAllowances, code, "5.5").Hz;
}

double PoreFillingFactor(int zone, double t, double kpor) {
    KADRIX_ASSERT(zone >= 0 && zone < kZoneCount);
    std::size_t column = 3;
    if (kpor > 0.38) {
        column = 0;
    } else if (kpor > 0.34) {
        column = 1;
    } else if (kpor > 0.30) {
        column = 2;
    }
    std::size_t row = 2;
    if (t < 20) {
        row = 0;
    } else if (t < 40.001) {
        row = 1;
    }
    const double phi = kPoreFilling[row][column];
    // Zones III-1 … V.
    return zone >= 9 ? phi / 1.2 : phi;
}

}  // namespace durovia
