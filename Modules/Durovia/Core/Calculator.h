// The calculation layer over one design: every quantity of the method, read
// anew from the inputs on each call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DataDefs.h"
#include "Design.h"
#include "Materials.h"
#include "Messages.h"

namespace durovia {

// Whether the design's load is the user's own, the load group "Другая" (the
// last item of its standard's list): the calculation then reads its static
// wheel load Qrst and, under ОДН 218.046-01, its tyre pressure P as well
// (UsesOwnPressure); every other group has its row in the standard's table.
// False while no group is chosen. The window enables the two inputs by them.
bool UsesOwnLoad(const TDesign& design);
bool UsesOwnPressure(const TDesign& design);

// The set of moduli, friction and cohesion a shear check reads: under the
// moving design load, or under the static load.
enum class TShearVariant { Moving, Static };

// The fold of the lower moduli that one shear check carries from each layer
// it examines to the next one up: the layer above starts where the one below
// stopped, so a check is linear in the layers, and so is its report. The
// lines already written are written again when they are few (every real
// construction); a longer run of them is one line that names the layer under
// which they stand.
struct TLowerChain {
    int Top = -1;       // the row folded onto; -1: nothing folded yet
    long double E = 0;  // the modulus on top of row Top
    int Layer = -1;     // the examined layer whose report holds the lines
    std::string Name;   // its name
    // The lines of the fold so far, while there are at most kRepeatedLines.
    std::vector<std::string> Lines;
    std::size_t LineCount = 0;
    static constexpr std::size_t kRepeatedLines = 10;
};

// The figures of one strength criterion at one layer: the resistance and the
// acting stress the check compares, their ratio, the required ratio and the
// verdict.
struct TCheckFigures {
    int Layer = 0;         // the layer row, from 0
    long double R = 0;     // resistance: the limit stress or the strength, MPa
    long double F = 0;     // the acting stress, MPa
    long double K = 0;     // strength coefficient R / F
    long double Kreq = 0;  // the required strength coefficient
    bool Passed = true;
};

// The thicknesses a frost or drainage check compares, cm.
struct TThicknessFigures {
    int Layer = -1;  // the drainage layer; -1: the whole pavement above the subgrade
    long double Required = 0;
    long double Actual = 0;
};

// What a check finds: its verdict and the figures behind it. The report
// lines, the verdict of the selection and the results sheet all take the
// figures from here, so they cannot disagree.
struct TCheckResult {
    bool Passed = true;
    // The strength checks: one entry per layer examined, in the order the
    // check examines them. Empty when there is nothing to examine (no asphalt
    // concrete on top, no layer with friction and cohesion).
    std::vector<TCheckFigures> Figures;
    // The frost and drainage checks, when they calculate at all.
    std::optional<TThicknessFigures> Thickness;

    explicit operator bool() const { return Passed; }
};

// One check of the whole calculation report of a variant: the heading it
// runs under, where its own lines are in the report and what it found.
struct TCheckPart {
    int Option = 0;  // the check's bit of CalcOptions
    std::string Heading;
    std::size_t FirstLine = 0;  // the first line after the heading's block
    std::size_t EndLine = 0;    // one past the check's last line
    TCheckResult Result;
};

// How a calculator reads what does not change from one thickness vector to
// the next. The full path reads every input anew on every call; the fast
// path, for the pass/fail walk of the selection, resolves each layer's
// material once (a cohesive subgrade once per depth) and keeps the table of
// the last thickness vector for the next check of the same vector. Both give
// the same verdicts, figures and errors.
enum class TCalcPath { Full, Fast };

// TCalculator computes the quantities of one design. Apart from its own layer
// parameter table, rebuilt by every check, and its report, it keeps nothing
// between calls. A call asked to report explains itself line by line in the
// calculator's report; a call that does not report writes nothing. Each
// thread of a run has its own calculator; calculators over the same design
// share nothing mutable but the run's warnings collector, which is guarded. A
// missing input raises its accessor's message.
class TCalculator {
  public:
    // `design`, `extraMaterials` and `warnings` (nullptr: warnings are
    // dropped) must outlive the calculator; it only reads the first two.
    explicit TCalculator(const TDesign& design, const TMatArray& extraMaterials = ExtraMaterials(),
                         TWarnings* warnings = nullptr, TCalcPath path = TCalcPath::Full);
    ~TCalculator();
    TCalculator(const TCalculator&) = delete;
    TCalculator& operator=(const TCalculator&) = delete;

    // The lines written by the calls asked to report, in order.
    TReport& Report() { return report_; }
    const TReport& Report() const { return report_; }

    // Asked now and then between the layers of a calculation, so that a stop
    // is heard inside the check of a construction of very many layers: it
    // raises kadrix::EAbort to end the calculation. Empty (the default):
    // nothing is asked. Called on the thread that runs the calculation.
    void SetStopCheck(std::function<void()> check) { stopCheck_ = std::move(check); }
    // Counts `layers` layers of work done and asks the stop check once every
    // kStopCheckLayers of them; the checks call it in their layer loops.
    void PollStop(std::size_t layers = 1) const {
        if (untilStopCheck_ > layers) {
            untilStopCheck_ -= layers;
        } else {
            AskStop();
        }
    }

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
    const TMatArray& LayerParameters() const;
    // The same rows as plain records.
    const TLayerRows& LayerRows() const { return layers_; }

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
    long double LowerShearModulus(int top, bool report, TLowerChain* chain = nullptr) const;
    // E2ST onto the top of row `top`, D = the dynamic stamp diameter.
    long double LowerStaticModulus(int top, bool report, TLowerChain* chain = nullptr) const;

    // --- The checks. Each rebuilds the layer parameter table from the
    // thickness vector (one thickness in cm per layer, slab first), returns
    // its verdict and figures and, with `report`, explains itself in the
    // report.

    // The concrete slab in tensile bending (SlabCheck.cpp): the figures of
    // the slab.
    TCheckResult SlabCheck(const std::vector<double>& thicknesses, bool report);
    // Bending stress in the slab of the current table, MPa.
    long double SlabBendingStress(bool report) const;

    // Shear of the granular layers and the subgrade under the moving and the
    // static load (ShearCheck.cpp): the figures of every layer with friction
    // and cohesion, from the subgrade up.
    TCheckResult ShearCheck(const std::vector<double>& thicknesses, bool report);
    TCheckResult StaticShearCheck(const std::vector<double>& thicknesses, bool report);
    // `chain`, when given, carries the fold from the layer examined before
    // (below `i`) and takes it on to `i` (TLowerChain).
    long double LowerLayersModulus(int i, TShearVariant variant, bool report,
                                   TLowerChain* chain = nullptr) const;
    long double UnitShearStress(int i, TShearVariant variant, bool report,
                                TLowerChain* chain = nullptr) const;
    long double ShearLimit(int i, TShearVariant variant, bool report) const;
    long double ShearConditionFactor(int i, bool report) const;

    // Tensile bending of the asphalt-concrete layers on top (BendingCheck.cpp):
    // the figures of the package, at the row of its last asphalt layer.
    TCheckResult BendingCheck(const std::vector<double>& thicknesses, bool report);
    long double BendingLowerModulus(int i, bool report) const;
    long double FatigueBendingStrength(int row, bool report) const;

    // Frost resistance of a heaving subgrade (FrostCheck.cpp).
    TCheckResult FrostCheck(const std::vector<double>& thicknesses, bool report);

    // The drainage layer by each of its four schemes (DrainageCheck.cpp).
    TCheckResult DrainageDryingCheck(const std::vector<double>& thicknesses, bool report);
    TCheckResult DrainageTrenchCheck(const std::vector<double>& thicknesses, bool report);
    TCheckResult DrainageDelayCheck(const std::vector<double>& thicknesses, bool report);
    TCheckResult DrainageAbsorptionCheck(const std::vector<double>& thicknesses, bool report);

    // --- One variant (VariantCheck.cpp)

    // Every check chosen in CalcOptions; with `report`, the whole calculation
    // report: header, construction, then each check under its heading.
    // `parts`, when given, gets one entry per check run, in order.
    bool VariantCheck(const std::vector<double>& thicknesses, bool report,
                      std::vector<TCheckPart>* parts = nullptr);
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
    // The required strength coefficient of the design's reliability.
    long double StrengthFactor() const;

  private:
    // A few milliseconds of work at most between two questions.
    static constexpr std::size_t kStopCheckLayers = 1024;
    void AskStop() const;

    // Folds the layer table from the subgrade up to row `top`; see the
    // public members above.
    struct TFold;
    long double Fold(const TFold& fold, int top, bool report, TLowerChain* chain = nullptr) const;
    // The design conditions at the head of the variant report.
    void WriteReportHeader() const;

    // Stamp diameter of the user's load and pressure (group "Другая" under
    // ОДН 218.046-01), before rounding.
    long double UserStampDiameter() const;

    // The material row of one layer (without its thickness) as
    // ResolveLayerParameters makes it.
    TMatRec LayerRecord(std::int32_t code, double hsum);
    // The design humidity of a cohesive soil `code` under `h` cm of pavement.
    // Its six inputs are read one by one, so that the first missing one in
    // this order is the one every build names.
    long double SoilHumidity(std::int32_t code, long double h) const;
    // Appends a layer's row with its code and thickness (cm).
    void AppendLayer(TMatRec rec, std::int32_t code, double h);
    // The codes of the layer rows, in order; raises the conversion error of
    // the first bad one.
    std::vector<std::int32_t> LayerCodes() const;
    // A drainage scheme on the fast path: what `check` requires is worked out
    // once, on the full path, and each vector compared with it.
    TCheckResult FastDrainageCheck(int scheme, const std::vector<double>& thicknesses,
                                   TCheckResult (TCalculator::*check)(const std::vector<double>&,
                                                                      bool));

    // ΣNp for the soil layers of a table: computed once while
    // BuildLayerParameters runs (every layer of one table reads the same
    // inputs), on every call otherwise.
    long double LayerApplications();

    const TDesign& design_;
    const TMatArray& extra_;
    TWarnings* warnings_;
    TLayerRows layers_;
    // layers_ as a record array, made when asked for.
    mutable TMatArray table_;
    mutable bool tableStale_ = false;
    // Written by the const quantities too: the report is what the calculator
    // says, not a state its answers depend on.
    mutable TReport report_;
    std::optional<long double>* buildApplications_ = nullptr;  // while building only
    // What the fast path keeps; null on the full path.
    struct TFastState;
    std::unique_ptr<TFastState> fast_;
    std::function<void()> stopCheck_;
    mutable std::size_t untilStopCheck_ = kStopCheckLayers;
};

inline constexpr const char* kTwoConcreteLayersWarning =
    "Нельзя задать больше одного слоя бетона в конструкции дорожной одежды!";

inline constexpr const char* kLoadCollectionCaption = "Сбор нагрузки";

// The command "Сбор нагрузки": the report of the design load and traffic,
// which the caller shows with the caption kLoadCollectionCaption.
TReport CalcLoadings(const TDesign& design);

// --- The total number of applications and the modulus it stands for, over
// the design's load group, its standard and, for "Другая", its wheel load
// Qrst (Calcs: ModulusFromApplications, ApplicationsFromModulus). The load
// group is read first, so that its inputs' messages come before any other.

// What a modulus given for the number of applications is.
enum class TModulusKind {
    MinimumRequired,  // the minimum required modulus
    SurfaceTotal,     // the total modulus on the surface, reduced first by the
                      // required strength coefficient of the design's reliability
};

// The field of the modulus in the dialog that finds the applications from it.
inline constexpr const char* kModulusCaption = "Значение модуля, МПа";

// The minimum required modulus (MPa) for `snp` applications.
long double DesignModulusFromApplications(const TDesign& design, long double snp);
// The total number of applications the modulus `modulus`, as typed (MPa,
// either decimal separator), stands for; then the reliability is read if
// `kind` needs it.
long double DesignApplicationsFromModulus(const TDesign& design, std::string_view modulus,
                                          TModulusKind kind);

}  // namespace durovia
