// The shear checks: for every layer with cohesion and friction, the limit
// active shear stress the material carries against the required strength
// coefficient times the active shear stress the design wheel makes in it.
#include "ShearCheck.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "CadGlb.h"
#include "Calcs.h"
#include "Calculator.h"
#include "DataDefs.h"
#include "DbTables.h"

namespace durovia {

namespace {

// ---------------------------------------------------------------------------
// The shear nomogram, as its two fitted forms.

// Under thick upper layers (hd ≥ 1): A · r^RExp · hd^HdExp · e^(PhiExp·φ).
struct TDeepFit {
    double A, RExp, HdExp, PhiExp;
};
constexpr TDeepFit kDeepFit = {0.34, -0.643, -1.53, -0.036};

// Near the surface (hd < 1): (A + B·r) · e^(−(Cr·r + Chd·hd + Cphi·φ)).
struct TShallowFit {
    double A, B, Cr, Chd, Cphi;
};
constexpr TShallowFit kShallowFit = {0.448, -0.0055, 0.029, 1.4, 0.036};

// base^exponent the way the nomogram fit was made: exponent 0 gives 1, base 0
// a positive power gives 0, an integral exponent is a repeated product, any
// other power is e^(exponent·ln base) and needs a positive base.
long double Power(long double base, long double exponent) {
    if (exponent == 0) {
        return 1;
    }
    if (base == 0 && exponent > 0) {
        return 0;
    }
    if (exponent == std::trunc(exponent) && std::fabs(exponent) <= 1024) {
        KADRIX_ASSERT(base != 0);
        return IntPower(base, static_cast<int>(exponent));
    }
    KADRIX_ASSERT(base > 0);
    return std::exp(exponent * std::log(base));
}

// ---------------------------------------------------------------------------
// The coefficient of the working conditions Kd.

struct TCodeRange {
    std::int32_t First, Last;
};

struct TCodeFactor {
    std::int32_t First, Last;
    double Kd;
};

// Kd of a sand by its code class; a class not listed has none.
constexpr TCodeFactor kSandFactors[] = {
    {3600, 3601, 4.5},
    {3610, 3611, 4.0},
    {3620, 3630, 3.0},
};

// Kd of a subgrade under a non-structural interlayer, by the subgrade's own
// code. Codes of 2000–2021 not listed take 1.0; every other code 1.5.
constexpr TCodeFactor kSubgradeFactors[] = {
    {2000, 2001, 4.5},
    {2010, 2011, 4.0},
    {2020, 2021, 3.0},
};
constexpr std::int32_t kFirstSubgradeTableCode = 2000;
constexpr std::int32_t kLastSubgradeTableCode = 2021;
constexpr double kOtherSubgradeTableKd = 1.0;
constexpr double kOtherSubgradeKd = 1.5;

// Code classes of the layer above under which a sand takes its own factor.
constexpr TCodeRange kSandFactorBases[] = {
    {2100, 2101}, {2110, 2111}, {3000, 3001}, {3010, 3011}, {3020, 3021}, {3030, 3031},
    {3040, 3044}, {3050, 3054}, {3060, 3064}, {3070, 3074}, {3080, 3084}, {3090, 3094},
    {3100, 3104}, {3110, 3114}, {3404, 3407}, {3504, 3507},
};

// Code classes of the layer above that give the layer below Kd = 2.0.
constexpr TCodeFactor kGranularBases[] = {
    {3120, 3403, 2.0},
    {3500, 3503, 2.0},
};

// The row of `table` whose code range holds `code`, or nullptr.
template <typename Row, std::size_t N>
const Row* FindRow(const Row (&table)[N], std::int32_t code) {
    for (const Row& row : table) {
        if (code >= row.First && code <= row.Last) {
            return &row;
        }
    }
    return nullptr;
}

// The sand factor of a code class, or 0 when it has none.
double SandFactor(std::int32_t codeClass) {
    const TCodeFactor* row = FindRow(kSandFactors, codeClass);
    return row != nullptr ? row->Kd : 0;
}

double SubgradeInterlayerFactor(std::int32_t code) {
    if (const TCodeFactor* row = FindRow(kSubgradeFactors, code)) {
        return row->Kd;
    }
    return code >= kFirstSubgradeTableCode && code <= kLastSubgradeTableCode ? kOtherSubgradeTableKd
                                                                             : kOtherSubgradeKd;
}

// ---------------------------------------------------------------------------
// The check itself.

// The refusals of a layer without active shear stress or without a strength
// coefficient (%s: its name).
constexpr const char* kZeroShearStress =
    "Невозможно вычислить коэффициент прочности слоя \"%s\": действующее активное "
    "напряжение сдвига равно нулю";

constexpr const char* kShearFactorUndefined =
    "Невозможно вычислить коэффициент прочности слоя \"%s\"";

// Limit shear stresses in kgf/cm² turn into MPa by this factor.
constexpr long double kKgfPerSqCmInMPa = 0.1L;
// Unit weight in kg/m³ into kg/cm³.
constexpr long double kCubicMetreInCubicCm = 1e-6L;

[[noreturn]] void RaiseBadLayerIndex() {
    throw kadrix::ECadError("Неверно задан номер слоя");
}

void CheckLayerIndex(int i, std::int32_t rowCount) {
    if (i < 0 || i >= rowCount) {
        RaiseBadLayerIndex();
    }
}

// Whether the check of `variant` examines the row: it needs both cohesion and
// friction of its load. Non-structural rows carry zeros and never qualify.
bool IsExamined(const TMatRec& rec, TShearVariant variant) {
    if (IsNonStructuralCode(rec.Code)) {
        return false;
    }
    return variant == TShearVariant::Moving ? HasShearParameters(rec)
                                            : rec.PhiSt > 0 && rec.CnSt > 0;
}

// Both checks: every examined layer from the subgrade up is evaluated (and
// reported) even after one has failed; the verdict is the conjunction.
TCheckResult RunShearCheck(TCalculator& calc, const TDesign& design,
                           const std::vector<double>& thicknesses, TShearVariant variant,
                           bool report) {
    calc.BuildLayerParameters(thicknesses);
    TReport& out = calc.Report();
    const long double p = calc.DesignPressure(report);
    const long double kreq = calc.StrengthFactor();
    const TLayerRows& layers = calc.LayerRows();
    TCheckResult result;
    // Each examined layer folds the moduli below it on from the one before.
    TLowerChain chain;
    for (std::int32_t i = layers.RowCount() - 1; i >= 0; --i) {
        if (!IsExamined(layers.Rec(i), variant)) {
            continue;
        }
        // The moduli and weights above the layer add up its i rows.
        calc.PollStop(std::size_t(i) + 1);
        const std::string& name = design.LayerRow(i).Name;
        if (report) {
            out.AddMessageFmt("Расчет для слоя \"%s\"", name);
        }
        TCheckFigures f;
        f.Layer = i;
        f.Kreq = kreq;
        f.F = p * calc.UnitShearStress(i, variant, report, &chain);
        chain.Layer = i;
        chain.Name = name;
        // A stress beyond any number (a layer of -1e308 cm) leaves the
        // coefficient without a value too; the report shows no infinite
        // figure.
        if (!std::isfinite(f.F)) {
            throw kadrix::ECadError(kadrix::Format(kShearFactorUndefined, name));
        }
        if (report) {
            out.AddMessageFmt("Действующее активное напряжение сдвига - %0.5f МПа", f.F);
        }
        // No stress (a zero wheel pressure) leaves the strength coefficient
        // without a value.
        if (f.F == 0) {
            throw kadrix::ECadError(kadrix::Format(kZeroShearStress, name));
        }
        f.R = calc.ShearLimit(i, variant, report);
        f.K = f.R / f.F;
        // Past the guard above the coefficient can only overflow; a report
        // shows no infinite figure.
        if (!std::isfinite(f.K)) {
            throw kadrix::ECadError(kadrix::Format(kShearFactorUndefined, name));
        }
        if (report) {
            out.AddMessageFmt("Требуемый коэффициент прочности - %0.3f", f.Kreq);
            out.AddMessageFmt("Коэффициент прочности - %0.3f", f.K);
        }
        f.Passed = f.K >= f.Kreq;
        result.Passed = result.Passed && f.Passed;
        result.Figures.push_back(f);
        if (report) {
            out.AddMessage("");
        }
    }
    if (report) {
        out.AddMessage(result.Passed ? "Прочность обеспечена" : "Прочность не обеспечена");
    }
    return result;
}

}  // namespace

long double NomogramShearStress(long double r, long double hd, long double phi) {
    if (hd >= 1) {
        // r^(−0.643) is e^(−0.643·ln r): the layers above must have some
        // stiffness.
        if (!(r > 0)) {
            throw kadrix::ECadError(
                "Невозможно вычислить напряжение сдвига: отношение среднего модуля упругости "
                "верхних слоев к общему модулю нижних слоев должно быть больше нуля");
        }
        return kDeepFit.A * Power(r, kDeepFit.RExp) * Power(hd, kDeepFit.HdExp) *
               std::exp(kDeepFit.PhiExp * phi);
    }
    return (kShallowFit.A + kShallowFit.B * r) *
           std::exp(-(kShallowFit.Cr * r + kShallowFit.Chd * hd + kShallowFit.Cphi * phi));
}

TCheckResult TCalculator::ShearCheck(const std::vector<double>& thicknesses, bool report) {
    return RunShearCheck(*this, design_, thicknesses, TShearVariant::Moving, report);
}

TCheckResult TCalculator::StaticShearCheck(const std::vector<double>& thicknesses, bool report) {
    return RunShearCheck(*this, design_, thicknesses, TShearVariant::Static, report);
}

long double TCalculator::LowerLayersModulus(int i, TShearVariant variant, bool report,
                                            TLowerChain* chain) const {
    CheckLayerIndex(i, layers_.RowCount());
    return variant == TShearVariant::Moving ? LowerShearModulus(i, report, chain)
                                            : LowerStaticModulus(i, report, chain);
}

long double TCalculator::UnitShearStress(int i, TShearVariant variant, bool report,
                                         TLowerChain* chain) const {
    CheckLayerIndex(i, layers_.RowCount());
    const bool moving = variant == TShearVariant::Moving;
    const long double eup = moving ? layers_.MeanShearModulus(i) : layers_.MeanStaticModulus(i);
    const long double elow = LowerLayersModulus(i, variant, report, chain);
    const long double d = moving ? DesignStampDiameter(false) : DynamicStampDiameter();
    const long double h = layers_.TotalThickness(i);
    const TMatRec& rec = layers_.Rec(i);
    const long double phi = moving ? rec.Phi : rec.PhiSt;
    // The modulus ratio and the relative depth divide by these.
    if (!(elow > 0)) {
        throw kadrix::ECadError(kadrix::Format(
            "Невозможно вычислить напряжение сдвига в слое %d: общий модуль упругости нижних "
            "слоев должен быть больше нуля",
            i + 1));
    }
    if (!(d > 0)) {
        throw kadrix::ECadError(kadrix::Format(
            "Невозможно вычислить напряжение сдвига в слое %d: диаметр штампа расчетного колеса "
            "должен быть больше нуля",
            i + 1));
    }
    const long double unit = NomogramShearStress(eup / elow, h / d, phi);
    if (report) {
        report_.AddMessageFmt("Толщина слоев - %0.1f см", h);
        if (moving) {
            report_.AddMessageFmt("Средний модуль упругости верхних слоев - %0.2f МПа", eup);
            report_.AddMessageFmt("Общий модуль упругости нижних слоев - %0.2f МПа", elow);
            report_.AddMessageFmt("Угол внутреннего трения, градусы - %0.2f", phi);
        } else {
            report_.AddMessageFmt("Средний модуль упругости верхних слоев - %0.3f МПа", eup);
            report_.AddMessageFmt("Общий модуль упругости нижних слоев - %0.3f МПа", elow);
            report_.AddMessageFmt("Угол внутреннего трения, градусы - %0.3f", phi);
        }
    }
    return unit;
}

long double TCalculator::ShearLimit(int i, TShearVariant variant, bool report) const {
    CheckLayerIndex(i, layers_.RowCount());
    const TMatRec& rec = layers_.Rec(i);
    const long double coh = variant == TShearVariant::Moving ? rec.Cn : rec.CnSt;
    const long double kd = ShearConditionFactor(i, report);
    const long double meanWeight = layers_.MeanUnitWeight(i);
    const long double gamma = meanWeight * kCubicMetreInCubicCm;
    const long double z = layers_.TotalThickness(i);
    // The weight of the layers above acts through the static friction angle
    // under either load.
    const long double phiSt = rec.PhiSt;
    const long double tlim =
        kd * (coh + kKgfPerSqCmInMPa * gamma * z *
                        std::tan(phiSt * std::numbers::pi_v<long double> / 180));
    if (report) {
        report_.AddMessageFmt("Средняя плотность - %0.2f кг/куб.м", meanWeight);
        report_.AddMessageFmt("Предельное активное напряжение сдвига - %0.5f МПа", tlim);
    }
    return tlim;
}

long double TCalculator::ShearConditionFactor(int i, bool report) const {
    const std::int32_t n = layers_.RowCount();
    CheckLayerIndex(i, n);
    const TMatRec& rec = layers_.Rec(i);
    long double kd = 1.0;
    if (i < n - 1) {
        if (i > 0) {
            const double sand = SandFactor(CodeClass(rec));
            const TMatRec& above = layers_.Rec(i - 1);
            const std::int32_t u = CodeClass(above);
            if (IsAsphaltConcrete(above) || FindRow(kSandFactorBases, u) != nullptr) {
                kd = sand > 0 ? sand : 1.0;
            } else if (const TCodeFactor* row = FindRow(kGranularBases, u)) {
                kd = row->Kd;
            }
            if (IsNonStructuralCode(above.Code) && sand > 0) {
                kd = sand;
            }
        }
    } else if (i > 0 && IsNonStructuralCode(layers_.Rec(i - 1).Code)) {
        kd = SubgradeInterlayerFactor(rec.Code);
    }
    if (report) {
        report_.AddMessageFmt("Kd = %0.1f", kd);
    }
    return kd;
}

}  // namespace durovia
