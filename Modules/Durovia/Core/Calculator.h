// The calculation layer over one design: every quantity of the method, read
// anew from the inputs on each call.
#pragma once

#include <cstdint>
#include <vector>

#include "DataDefs.h"
#include "Design.h"
#include "Materials.h"

namespace durovia {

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
    // Whether the chosen group has a row in the standard's table (every item
    // but the last, "Другая").
    bool IsTableGroup(int group, int selector) const;
    // Stamp diameter of the user's load and pressure (group "Другая" under
    // ОДН 218.046-01), before rounding.
    long double UserStampDiameter() const;

    const TDesign& design_;
    const TMatArray& extra_;
    TMatArray layers_;
};

inline constexpr const char* kTwoConcreteLayersWarning =
    "Нельзя задать больше одного слоя бетона в конструкции дорожной одежды!";

inline constexpr const char* kLoadCollectionCaption = "Сбор нагрузки";

// The command "Сбор нагрузки": empties the message list and fills it with the
// report of the design load and traffic. The caller shows the list with the
// caption kLoadCollectionCaption.
void CalcLoadings(const TDesign& design);

}  // namespace durovia
