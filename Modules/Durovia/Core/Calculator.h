// The calculation layer over one design: every quantity of the method, read
// anew from the inputs on each call.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "DataDefs.h"
#include "Design.h"
#include "Materials.h"

namespace durovia {

// The set of moduli, friction and cohesion a shear check reads: under the
// moving design load, or under the static load.
enum class TShearVariant { Moving, Static };

// TCalculator computes the quantities of one design. Apart from its own layer
// parameter table, rebuilt by every check, it keeps nothing between calls and
// changes nothing but the message list, and that only when a call is asked to
// report; calculators over the same design may run at once as long as none of
// them reports. A missing input raises its accessor's message.
class TCalculator {
  public:
    // `design` and `extraMaterials` must outlive the calculator; the
    // calculator only reads them.
    explicit TCalculator(const TDesign& design,
                         const TMatArray& extraMaterials = ExtraMaterials())
        : design_(design), extra_(extraMaterials) {}

    // Fills the layer parameter table from the layer list, one row per layer
    // with the given thickness (cm). Raises "Не заданы слои дорожной одежды"
    // when there are no layers; warns when the two top layers are both
    // concrete and goes on. On an error the table keeps the rows made before
    // the failing layer.
    void BuildLayerParameters(const std::vector<double>& thicknesses);
    // Appends the row of one layer of thickness `h` (cm); `hsum` is the depth
    // of the top of the last layer (cm), which decides the humidity of a
    // cohesive soil.
    void ResolveLayerParameters(std::int32_t code, double h, double hsum);
    // The table of the last BuildLayerParameters.
    const TMatArray& LayerParameters() const { return layers_; }

    // --- Equivalent moduli of the layer parameter table (Calculator.cpp).
    // Each folds the table from the subgrade up with EquivalentModulus and,
    // with `report`, writes its start, step and end lines.

    // E1 onto the surface, D = the design stamp diameter.
    long double SurfaceModulus(bool report) const;
    // E1 onto the base of the slab, D = 50 cm, stopping at the first concrete
    // row met from below.
    long double BaseModulus(bool report) const;
    // E3 onto the top of row `top`, D = the design stamp diameter.
    long double LowerBendingModulus(int top, bool report) const;
    // E2 onto the top of row `top`, D = 50 cm.
    long double LowerShearModulus(int top, bool report) const;
    // E2ST onto the top of row `top`, D = the dynamic stamp diameter.
    long double LowerStaticModulus(int top, bool report) const;

    // --- The checks. Each rebuilds the layer parameter table from the
    // thickness vector (one thickness in cm per layer, slab first), returns
    // whether the construction passes and, with `report`, explains itself in
    // the message list.

    // The concrete slab in tensile bending (SlabCheck.cpp).
    bool SlabCheck(const std::vector<double>& thicknesses, bool report);
    // Bending stress in the slab of the current table, MPa.
    long double SlabBendingStress(bool report) const;

    // Shear of the granular layers and the subgrade under the moving and the
    // static load (ShearCheck.cpp).
    bool ShearCheck(const std::vector<double>& thicknesses, bool report);
    bool StaticShearCheck(const std::vector<double>& thicknesses, bool report);
    long double LowerLayersModulus(int i, TShearVariant variant, bool report) const;
    long double UnitShearStress(int i, TShearVariant variant, bool report) const;
    long double ShearLimit(int i, TShearVariant variant, bool report) const;
    long double ShearConditionFactor(int i, bool report) const;

    // Tensile bending of the asphalt-concrete layers on top (BendingCheck.cpp).
    bool BendingCheck(const std::vector<double>& thicknesses, bool report);
    long double BendingLowerModulus(int i, bool report) const;
    long double FatigueBendingStrength(int row, bool report) const;

    // Frost resistance of a heaving subgrade (FrostCheck.cpp).
    bool FrostCheck(const std::vector<double>& thicknesses, bool report);

    // The drainage layer by each of its four schemes (DrainageCheck.cpp).
    bool DrainageDryingCheck(const std::vector<double>& thicknesses, bool report);
    bool DrainageTrenchCheck(const std::vector<double>& thicknesses, bool report);
    bool DrainageDelayCheck(const std::vector<double>& thicknesses, bool report);
    bool DrainageAbsorptionCheck(const std::vector<double>& thicknesses, bool report);

    // --- One variant (VariantCheck.cpp)

    // Every check chosen in CalcOptions; with `report`, the whole calculation
    // report: header, construction, then each check under its heading.
    bool VariantCheck(const std::vector<double>& thicknesses, bool report);
    // The loads, construction and material sections of the report.
    void ConstructionReport(const std::vector<double>& thicknesses);
    // The maximum thickness of every layer, the slab raised to the
    // recommended minimum when the design asks for it.
    std::vector<double> MaxThicknessVector() const;

    // Stamp diameter of the design wheel for static load D, cm. Reports the
    // load group and D.
    long double DesignStampDiameter(bool report) const;
    // Stamp diameter of the design wheel for dynamic load Dd, cm.
    long double DynamicStampDiameter() const;
    // Pressure of the wheel on the pavement p, MPa.
    long double DesignPressure(bool report) const;
    // Static load on the design wheel Q, kN.
    long double DesignWheelLoad() const;
    // Reduced intensity per design lane in the year T, vehicles/day; 0 when
    // the total number of applications is given.
    long double ReducedIntensity(bool report) const;
    // Total number of design load applications over the service life.
    long double TotalApplications(bool report) const;
    // Reduced intensity per design lane in the last year of service.
    long double EndOfLifeIntensity() const;

  private:
    // Folds the layer table from the subgrade up to row `top`; see the
    // public members above.
    struct TFold;
    long double Fold(const TFold& fold, int top, bool report) const;
    // The design conditions at the head of the variant report.
    void WriteReportHeader() const;

    // Whether the chosen group has a row in the standard's table (every item
    // but the last, "Другая").
    bool IsTableGroup(int group, int selector) const;
    // Stamp diameter of the user's load and pressure (group "Другая" under
    // ОДН 218.046-01), before rounding.
    long double UserStampDiameter() const;

    // ΣNp for the soil layers of a table: computed once while
    // BuildLayerParameters runs (every layer of one table reads the same
    // inputs), on every call otherwise.
    long double LayerApplications();

    const TDesign& design_;
    const TMatArray& extra_;
    TMatArray layers_;
    std::optional<long double>* buildApplications_ = nullptr;  // while building only
};

inline constexpr const char* kTwoConcreteLayersWarning =
    "Нельзя задать больше одного слоя бетона в конструкции дорожной одежды!";

inline constexpr const char* kLoadCollectionCaption = "Сбор нагрузки";

// The command "Сбор нагрузки": empties the message list and fills it with the
// report of the design load and traffic. The caller shows the list with the
// caption kLoadCollectionCaption.
void CalcLoadings(const TDesign& design);

}  // namespace durovia
