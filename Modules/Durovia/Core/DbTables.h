// The normative tables of the design method, compiled into the program, and
// their lookups.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace durovia {

// Required strength coefficient for a required reliability (0.7 … 0.98 on
// the curve, a straight line through the two end nodes beyond it). Raises
// ECadError when the result is 0 or below.
long double RequiredStrengthFactor(long double reliability);

// ---------------------------------------------------------------------------
// Traffic and load tables. Every index is the item index of the design choice
// it comes from (TDesign): lanes "1", "2", "3", "4", "6" → 0..4; design lane
// "1", "2", "3", "Обочина" → 0..3; category "I"…"V" → 0..4; pavement type
// → 0..2; district → 0..7; load standard 0 is "ОДН 218.046-01", any other
// value (unset included) "ГОСТ Р 52748-2007".

// Lane coefficient for the number of lanes (0..4) and the design lane counted
// from the shoulder; a lane index above 2 is the shoulder (0.01). A lane the
// road does not have raises ECadError "Невозможно вычислить коэффициент
// полосности".
double LaneFactor(int lanes, int lane);

// Coefficient reducing one vehicle of a traffic group (0..5, the inputs
// Num1…Num6) to the design load.
double VehicleFactor(int group);

// Design days per year of a district (0..7).
std::int32_t DesignDays(int district);

// Coefficient of the deviation of the total traffic from its mean. A pavement
// type not allowed for the category raises ECadError.
double TrafficDeviationFactor(int category, int roadbedType);

// The load groups of a standard as the load-group choice lists them; the last
// item, "Другая", stands for a load the user gives.
const std::vector<std::string>& LoadGroupItems(int selector);
// The name of a group in the report header ("Другая нагрузка" for the last).
const std::string& LoadGroupReportName(int group, int selector);

// The standard design loads. `group` is a table row, never "Другая".
double LoadGroupWheelLoad(int group, int selector);        // Q, kN
double LoadGroupPressure(int group, int selector);         // p, MPa
double LoadGroupStampDiameter(int group, int selector);    // D, cm
double LoadGroupDynamicDiameter(int group, int selector);  // Dd, cm

}  // namespace durovia
