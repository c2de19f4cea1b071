#include "DbTables.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "CadGlb.h"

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

bool IsOwnLoadGroup(int group, int selector) {
    return group >= static_cast<int>(LoadGroupItems(selector).size()) - 1;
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
