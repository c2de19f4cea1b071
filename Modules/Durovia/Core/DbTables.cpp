#include "DbTables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <initializer_list>
#include <span>

#include "CadGlb.h"

namespace durovia {

using kadrix::TArray;
using kadrix::TPos;

namespace {

// ---------------------------------------------------------------------------
// Curves

// The one way the tables read a curve: the nodes, in any order, as a sorted
// point list read by GetY, which interpolates between them and holds the end
// values beyond the first and the last node. Every lookup of a curve,
// nomogram or table column passes here.
double CurveY(std::span<const TPos> nodes, double x) {
    return kadrix::SortedCurveY(nodes.data(), nodes.size(), x);
}

// A table whose first column is the argument and whose other columns are
// curves over it.
template <std::size_t Columns>
struct TCurveRow {
    double X;
    double Y[Columns];
};

// Column `column` of such a table read at x. The X axis is multiplied by
// `xScale` first: a table whose nodes lie closer together than the key
// tolerance is read in smaller units, which changes nothing in the
// interpolation but keeps its nodes apart.
template <std::size_t Columns, std::size_t Rows>
double ColumnY(const TCurveRow<Columns> (&rows)[Rows], std::size_t column, double x,
               double xScale = 1) {
    KADRIX_ASSERT(column < Columns);
    std::array<TPos, Rows> nodes;
    for (std::size_t i = 0; i < Rows; ++i) {
        nodes[i] = {rows[i].X * xScale, rows[i].Y[column]};
    }
    return CurveY(nodes, x * xScale);
}

long double LineThrough(const TPos& a, const TPos& b, long double x) {
    return a.Y + (x - a.X) * (static_cast<long double>(b.Y) - a.Y) /
                     (static_cast<long double>(b.X) - a.X);
}

// A curve that is extended beyond its end nodes along the straight line
// through the two outermost nodes on that side; inside, an ordinary curve.
template <std::size_t N>
long double ExtendedCurveY(std::array<TPos, N> nodes, long double x) {
    static_assert(N >= 2);
    std::ranges::sort(nodes, {}, &TPos::X);
    if (TArray::CompareKeys(x, nodes.front().X) < 0) {
        return LineThrough(nodes[0], nodes[1], x);
    }
    if (TArray::CompareKeys(x, nodes.back().X) > 0) {
        return LineThrough(nodes[N - 2], nodes[N - 1], x);
    }
    return CurveY(nodes, static_cast<double>(x));
}

// ---------------------------------------------------------------------------
// Material codes of a table row

// One code, or a range of codes made with Range.
struct TCodeRange {
    constexpr TCodeRange() = default;
    constexpr TCodeRange(int code) : First(code), Last(code) {}  // NOLINT: a code is a range
    int First = 0;
    int Last = -1;
};

constexpr TCodeRange Range(int first, int last) {
    TCodeRange range(first);
    range.Last = last;
    return range;
}

// The codes of one table row as the printed table lists them, e.g.
// {Range(1000, 1004), 1044, 1050}.
class TCodes {
  public:
    constexpr TCodes(std::initializer_list<TCodeRange> ranges) {
        for (const TCodeRange& range : ranges) {
            ranges_[count_++] = range;  // more than kMaxRanges fails to compile
        }
    }
    constexpr bool Contains(int code) const {
        for (std::size_t i = 0; i < count_; ++i) {
            if (code >= ranges_[i].First && code <= ranges_[i].Last) {
                return true;
            }
        }
        return false;
    }

  private:
    static constexpr std::size_t kMaxRanges = 10;
    TCodeRange ranges_[kMaxRanges] = {};
    std::size_t count_ = 0;
};

// The first row of `rows` that lists `code`, or nullptr.
template <typename Row, std::size_t N>
const Row* FindRow(const Row (&rows)[N], int code) {
    for (const Row& row : rows) {
        if (row.Codes.Contains(code)) {
            return &row;
        }
    }
    return nullptr;
}

[[noreturn]] void NoMaterialData(int code, const char* table) {
    throw kadrix::ECadError(
        kadrix::Format("Для материала с кодом %d нет данных в табл. %s", code, table));
}

// The row of `code` in the table named `table`.
template <typename Row, std::size_t N>
const Row& TableRow(const Row (&rows)[N], int code, const char* table) {
    const Row* row = FindRow(rows, code);
    if (row == nullptr) {
        NoMaterialData(code, table);
    }
    return *row;
}

// Reliability → required strength coefficient.
constexpr std::array<TPos, 6> kStrengthFactorCurve = {{
    {0.98, 1.1},
    {0.95, 1.0},
    {0.9, 0.94},
    {0.85, 0.9},
    {0.8, 0.87},
    {0.7, 0.8},
}};

}  // namespace

long double RequiredStrengthFactor(long double reliability) {
    const long double y = ExtendedCurveY(kStrengthFactorCurve, reliability);
    kadrix::Check(y > 0, "Коэффициент надежности меньше или равен нулю!");
    return y;
}

}  // namespace durovia

// ---------------------------------------------------------------------------
// Traffic and load tables

namespace durovia {

namespace {

// Lane coefficient by the number of lanes (rows) and the design lane from the
// shoulder (columns); 0 where the road has no such lane.
constexpr double kLaneFactors[5][3] = {
    {1.0, 0, 0},       // 1 lane
    {0.55, 0, 0},      // 2 lanes
    {0.5, 0.5, 0},     // 3 lanes
    {0.35, 0.2, 0},    // 4 lanes
    {0.3, 0.2, 0.05},  // 6 lanes
};
constexpr double kShoulderLaneFactor = 0.01;

constexpr double kVehicleFactors[6] = {0.005, 0.2, 0.7, 1.25, 0.7, 1.5};

constexpr std::int32_t kDesignDays[8] = {70, 145, 125, 135, 145, 205, 150, 140};

// Pavement type (rows) by road category (columns); 0 where the type is not
// allowed for the category.
constexpr double kTrafficDeviationFactors[3][5] = {
    {1.49, 1.49, 1.38, 1.31, 0},  // Капитальный
    {0, 1.47, 1.32, 1.26, 1.06},  // Облегченный
    {0, 0, 1.19, 1.16, 1.04},     // Переходный (Низший)
};

struct TLoadGroupRow {
    double Q;   // static wheel load, kN
    double P;   // tyre pressure, MPa
    double D;   // stamp diameter for static load, cm
    double Dd;  // stamp diameter for dynamic load, cm
};

constexpr TLoadGroupRow kOdnLoadGroups[4] = {
    {57.5, 0.6, 40, 35},  // A11.5
    {50, 0.6, 37, 33},    // A1(АК10)
    {55, 0.6, 39, 34},    // A2
    {65, 0.6, 42, 37},    // A3
};

constexpr TLoadGroupRow kGostLoadGroups[3] = {
    {57.5, 0.625, 39, 34},  // АК11.5
    {50, 0.544, 39, 34},    // АК10
    {30, 0.326, 39, 34},    // АК6
};

const TLoadGroupRow& LoadGroupRow(int group, int selector) {
    if (selector == 0) {
        KADRIX_ASSERT(group >= 0 && group < 4);
        return kOdnLoadGroups[group];
    }
    KADRIX_ASSERT(group >= 0 && group < 3);
    return kGostLoadGroups[group];
}

}  // namespace

double LaneFactor(int lanes, int lane) {
    KADRIX_ASSERT(lanes >= 0 && lanes < 5);
    double factor = 0;
    if (lane > 2) {
        factor = kShoulderLaneFactor;
    } else if (lane >= 0) {
        factor = kLaneFactors[lanes][lane];
    }
    kadrix::Check(factor > 0, "Невозможно вычислить коэффициент полосности");
    return factor;
}

double VehicleFactor(int group) {
    KADRIX_ASSERT(group >= 0 && group < 6);
    return kVehicleFactors[group];
}

std::int32_t DesignDays(int district) {
    KADRIX_ASSERT(district >= 0 && district < 8);
    return kDesignDays[district];
}

double TrafficDeviationFactor(int category, int roadbedType) {
    KADRIX_ASSERT(category >= 0 && category < 5);
    KADRIX_ASSERT(roadbedType >= 0 && roadbedType < 3);
    const double factor = kTrafficDeviationFactors[roadbedType][category];
    kadrix::Check(factor != 0,
                  "Для заданной категории дороги неправильно задан тип дорожной одежды!");
    return factor;
}

// The lists are built on first use, so that a design made during static
// initialisation sees them whole.
const std::vector<std::string>& LoadGroupItems(int selector) {
    // The captions mix alphabets on purpose: "A11.5", "A2", "A3" and the first
    // letter of "A1(АК10)" and "AК6" are Latin, the other А and К Cyrillic.
    static const std::vector<std::string> odn = {"A11.5", "A1(АК10)", "A2", "A3", "Другая"};
    static const std::vector<std::string> gost = {"A11.5", "АК10", "AК6", "Другая"};
    return selector == 0 ? odn : gost;
}

const std::string& LoadGroupReportName(int group, int selector) {
    // Every А and К Cyrillic except the Latin A of "A3".
    static const std::vector<std::string> odn = {"А11.5", "А1(АК10)", "А2", "A3",
                                                 "Другая нагрузка"};
    static const std::vector<std::string> gost = {"АК11.5", "АК10", "АК6", "Другая нагрузка"};
    const auto& names = selector == 0 ? odn : gost;
    KADRIX_ASSERT(group >= 0 && static_cast<std::size_t>(group) < names.size());
    return names[static_cast<std::size_t>(group)];
}

double LoadGroupWheelLoad(int group, int selector) {
    return LoadGroupRow(group, selector).Q;
}

double LoadGroupPressure(int group, int selector) {
    return LoadGroupRow(group, selector).P;
}

double LoadGroupStampDiameter(int group, int selector) {
    return LoadGroupRow(group, selector).D;
}

double LoadGroupDynamicDiameter(int group, int selector) {
    return LoadGroupRow(group, selector).Dd;
}

}  // namespace durovia

// ---------------------------------------------------------------------------
// Material and concrete tables

namespace durovia {

namespace {

// One line per row of the printed tables.
// clang-format off
constexpr int kZoneCount = 14;  // "I-1" … "V"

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

// ---------------------------------------------------------------------------
// Frost tables

namespace durovia {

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

// ---------------------------------------------------------------------------
// Drainage tables

namespace durovia {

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
