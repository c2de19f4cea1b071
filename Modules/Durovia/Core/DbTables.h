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
// Whether item `group` of the list of standard `selector` is "Другая", the
// last one (an index beyond the list counts as it too).
bool IsOwnLoadGroup(int group, int selector);
// The name of a group in the report header ("Другая нагрузка" for the last).
const std::string& LoadGroupReportName(int group, int selector);

// The standard design loads. `group` is a table row, never "Другая".
double LoadGroupWheelLoad(int group, int selector);        // Q, kN
double LoadGroupPressure(int group, int selector);         // p, MPa
double LoadGroupStampDiameter(int group, int selector);    // D, cm
double LoadGroupDynamicDiameter(int group, int selector);  // Dd, cm

// ---------------------------------------------------------------------------
// Material and concrete tables. A code a table does not cover raises ECadError
// "Для материала с кодом %d нет данных в табл. %s" with the table's name.
// `zone` is the item index of the road-climatic zone, "I-1" … "V" → 0..13.

// Zone group of the moduli tables: 1 for I-1 … II-6, 2 for III-1 … III-3,
// 3 for IV, 4 for V.
int ZoneGroup(int zone);

// Table П.3.2 of the asphalt materials 1000–1899: column 0 is E1 (elastic
// deflection), columns 1..4 are E2 (shear) of zone groups 1..4, with the factor
// 1.1 or 1.2 of the strengthened materials applied to the columns 2..4. MPa.
double AsphaltModuli(int code, int column);

// Table П.3.3: modulus under static load of zone group 1..4, MPa. A material
// without a value in that zone group raises the no-data error.
double AsphaltStaticModulus(int code, int zoneGroup);

// Parameters of the tensile bending calculation of one material.
struct TBendingParameters {
    double E3 = 0;     // modulus, MPa
    double M = 0;      // fatigue parameter m
    double Alpha = 0;  // fatigue parameter α of the zone
    double R0 = 0;     // strength, MPa
};

// Table П.3.1; α of zones I and II (0..8) or of zones III to V (9..13).
TBendingParameters AsphaltBendingParameters(int code, int zone);

// Shear strength of a soil: the values under the design traffic and under a
// single (static) load.
struct TShearParameters {
    double Phi = 0;    // angle of internal friction, degrees
    double PhiSt = 0;  // the same at ΣNp = 1
    double C = 0;      // cohesion, MPa
    double CSt = 0;    // the same at ΣNp = 1
};

// Table П.2.4: cohesive soils 2030–2038 at the design relative humidity w and
// the total number of design load applications snp.
TShearParameters CohesiveSoilShear(int code, double w, double snp);

// Table П.2.5: modulus of the subgrade soils 2000–2038 at the design relative
// humidity w, MPa.
double SoilModulus(int code, double w);

// Table П.2.6: non-cohesive soils and sands at the total number of design load
// applications snp.
TShearParameters GranularShear(int code, double snp);

// The tables that give one modulus per material code.
enum class TModulusTable {
    P3_5,   // П.3.5
    P3_8,   // П.3.8
    P3_4,   // П.3.4
    P3_6,   // П.3.6
    P3_7,   // П.3.7
    P3_9,   // П.3.9
    Sands,  // П.2.5, the sands of the base
};

// The modulus of `code` in `table`, MPa.
double SingleModulus(TModulusTable table, int code);
// The table's name in the no-data message ("П.3.5", …, "П.2.5" for the sands).
const char* ModulusTableName(TModulusTable table);

// Table П.5.1: unit weight, kg/m³ (0 for the subgrade soils 2000–2038).
double UnitWeight(int code);

// Class strength and modulus of a concrete 1900–1909 or 1950–1959.
struct TConcreteParameters {
    double R0 = 0;  // tensile strength in bending of the class, MPa
    double E = 0;   // modulus of the code's series, MPa
};

// "Таблица параметров бетона".
TConcreteParameters ConcreteParameters(int code);
// "Таблица параметров бетона для расчета на сдвиг": modulus for the shear
// calculation, MPa.
double ConcreteShearModulus(int code);

// Recommended minimum slab thickness, cm, for a road category 0..4 (I…V), a
// pavement type 0..2 and the code of the layer under the slab; −1 when no
// minimum applies.
double MinSlabThickness(int category, int roadbedType, int baseCode);

// Temperature coefficient Kt of a concrete slab `h` cm thick in the zone
// `zone`. The columns are the thicknesses 16 … 26 cm: a slab takes the column
// of the largest grid thickness it exceeds by more than 0.001 cm, so a slab
// on a grid value above 16 cm takes the next lower column, a slab up to 17 cm
// the 16-cm column and one above 26 cm the 26-cm column.
double TemperatureCoefficient(int zone, double h);

// ---------------------------------------------------------------------------
// Frost tables. Indices are the item indices of the design inputs: zone 0..13,
// humidity scheme 0..2 (schemes 1..3), relief 0..2, subgrade type 0..2
// ("Насыпь", "Нулевые места", "Выемка"), compaction class 0..4.

// Normal deviation t of a required reliability (a straight line through the
// two end nodes beyond 0.7 … 0.98).
long double ReliabilityDeviation(long double reliability);

// Table П.2.1: relative humidity of a cohesive soil 2030–2038, a fraction of
// the liquid limit.
double TableSoilHumidity(int code, int zone, int scheme);

// Humidity correction for the relief; an unknown relief raises ECadError.
double ReliefHumidityCorrection(int relief);

// Decrease of the humidity under a thick pavement for the table humidity w and
// the pavement thickness h in m.
double ThickPavementHumidityDecrease(double w, double h);

// Design relative humidity W of a cohesive soil under a pavement h cm thick.
long double DesignSoilHumidity(int code, int zone, int scheme, long double h, long double delta2,
                               long double reliability, int gruntType, int reliefType);

// Frost-heave group 3, 4 or 5 of a soil; 0 for a soil that does not heave.
int FrostHeaveGroup(int code);

// Kugv for the distance zugv (m) from the pavement bottom to the ground water;
// a soil outside 2030–2038 raises ECadError.
double GroundWaterFactor(int code, double zugv);

// Knagr for the design frost depth z, m.
double OwnWeightFactor(int code, double z);

// Kpl of the compaction class 0..4 (the same for every soil).
double CompactionFactor(int code, int compactionClass);

// Kgr of a cohesive soil (table 4.5).
double GrainSizeFactor(int code);

// Kvl for the design relative humidity w.
double HumidityFactor(double w);

// Pavement thickness, cm, that keeps the mean frost heave of a soil of heave
// group 3..5 within `heave` cm at the design frost depth z, m.
double RequiredFrostThickness(int group, double z, double heave);

// ---------------------------------------------------------------------------
// Drainage tables. Soils are the cohesive soils 2030–2038, drainage materials
// the sands 3600–3630; zone 0..13, humidity scheme 0..2, category 0..4.

// Row 1..7 of the tables 5.3 and 5.4 for a zone and a humidity scheme; 0 where
// the tables have no row.
int DrainageTableRow(int zone, int scheme);

// Average specific water inflow q, l/m² (table 5.3); hrn is the working mark
// of the embankment, m.
double AverageInflow(int soil, int zone, int scheme, double hrn);

// Total water inflow Q of the absorption scheme, l/m² (table 5.3).
double TotalInflow(int soil, int zone, int scheme, double hrn);

// Peak coefficient Kpik (table 5.4).
double PeakFactor(int soil, int zone, int scheme);

// Hydrological-reserve coefficient Kg (table 5.4).
double ReserveFactor(int soil, int zone, int scheme, int category);

// Reduction Kp of the inflow by the measures of the water-thermal regime:
// bit 0 strengthened shoulders, bit 1 monolithic base layers.
double InflowReductionFactor(int soil, int scheme, int measures);

// Accumulation factor Kvp of a concave longitudinal profile with the grades
// i1 above and i2 below the break, ‰.
long double ConcaveProfileFactor(int i1, int i2, long double kpor, long double tz, long double kf);

// Depth of water in the drainage layer, m, for the bottom slope i and the
// inflow per filtration coefficient x: Kf ≤ 10 m/day.
double SlowFlowNomogram(double i, double x);
// The same for Kf > 10 m/day.
double FastFlowNomogram(double i, double x);

// Thickness allowance of a drainage sand, m (table 5.5).
double MaterialAllowance(int code);

// Pore-filling coefficient φ for the thickness t, cm, and the porosity kpor.
double PoreFillingFactor(int zone, double t, double kpor);

}  // namespace durovia
