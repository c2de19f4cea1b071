#include "DrainageCheck.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "CadGlb.h"
#include "Calculator.h"
#include "CalculatorInternal.h"
#include "DbTables.h"

namespace durovia {

namespace {

// The messages are plain texts so that a check that passes its conditions
// builds no string: the selection runs the schemes for every variant.
constexpr const char* kNotNeeded = "Расчет не требуется";
constexpr const char* kNoDrainageLayer = "Не задан дренирующий слой над грунтом земляного полотна";
constexpr const char* kWrongTrenchMaterial = "Неверно задан тип дренирующего материала";
constexpr const char* kKfNotPositive = "Коэффициент фильтрации должен быть больше нуля";
constexpr const char* kKporNotPositive = "Коэффициент пористости должен быть больше нуля";
constexpr const char* kNegativeInflow =
    "Невозможно вычислить толщину слоя, насыщенного водой: удельный расчетный приток воды "
    "меньше нуля";
constexpr const char* kOutOfRange =
    "Невозможно выполнить расчет дренирующего слоя: исходные данные слишком велики или "
    "слишком малы";

constexpr const char* kEnough = "Толщина дренирующнго слоя достаточна";
constexpr const char* kNotEnough = "Толщина дренирующнго слоя недостаточна";

// Thicknesses in cm computed through the tables carry the binary rounding of
// their constants (0.15 m has no exact double): a result within this of a
// whole centimetre or of a band limit counts as lying on it, so that 25.0 cm
// does not turn into 24.999… and lose its centimetre.
constexpr long double kThicknessNoise = 1e-9L;

// Zone indices IV and V, and the item index of a gable cross-section
// ("Двухскатный").
constexpr int kZoneIV = 12;
constexpr int kZoneV = 13;
constexpr int kCrossGable = 1;

// The filtration path over which the flow nomograms are drawn, m.
constexpr long double kNomogramPath = 3.5L;
// Share of the allowance that holds water in the pore-filling schemes.
constexpr long double kAllowanceWater = 0.3L;
// The nomograms switch from slow to fast flow above this Kf, m/day.
constexpr long double kFastFlowKf = 10;

[[noreturn]] void Fail(const char* message) {
    throw kadrix::ECadError(message);
}

void RequireFinite(long double value) {
    kadrix::Check(std::isfinite(value), kOutOfRange);
}

// The integer part of a thickness in cm, the rounding noise of the tables
// taken off first.
long double WholeCentimetres(long double h) {
    return std::trunc(h + std::copysign(kThicknessNoise, h));
}

bool Covers(long double hact, long double hreq) {
    return hact >= hreq - kThicknessNoise;
}

// The subgrade and the drainage layer over it, as every scheme starts.
struct TDrainageSite {
    bool Needed = false;  // false: the scheme passes without a calculation
    int Soil = 0;         // CodeClass of the subgrade
    int Zone = 0;
    int Scheme = 0;             // humidity scheme index 0..2
    int Layer = -1;             // row of the drainage layer
    std::int32_t Material = 0;  // CodeClass of the drainage layer
};

bool IsCohesiveSoil(int code) {
    return code >= 2030 && code <= 2038;
}

// Steps shared by the four schemes once the layer table is built: finds the
// subgrade and the layer above it (above a non-structural interlayer when one
// lies on the subgrade) and decides whether a calculation is needed at all.
TDrainageSite DrainageSite(const TDesign& design, const TLayerRows& layers, TReport* report) {
    TDrainageSite site;
    const std::int32_t n = layers.RowCount();
    site.Soil = CodeClass(layers.Rec(n - 1));
    site.Layer = n - 2;
    if (site.Layer >= 0 && IsNonStructuralCode(layers.Rec(site.Layer).Code)) {
        --site.Layer;
    }
    // Water does not stay in a sand or another non-cohesive subgrade.
    if (!IsCohesiveSoil(site.Soil)) {
        if (report != nullptr) {
            report->AddMessage(kNotNeeded);
        }
        return site;
    }
    site.Zone = design.GetIntParam(param::Zone);
    site.Scheme = design.GetIntParam(param::TerraType);
    // The dry humidity schemes of zones IV and V need no drainage layer.
    if ((site.Zone == kZoneIV || site.Zone == kZoneV) && site.Scheme <= 1) {
        return site;
    }
    kadrix::Check(site.Layer >= 0, kNoDrainageLayer);
    site.Material = CodeClass(layers.Rec(site.Layer));
    site.Needed = true;
    return site;
}

// Whether water gathers at the break of the longitudinal profile, the grades
// in ‰: the accumulation factor is then computed and divides by Kpor. The
// complement of the grade pairs for which ConcaveProfileFactor returns 1.
bool ProfileGathersWater(int i1, int i2) {
    const bool none = (i1 == 0 && i2 == 0) || (i1 <= 0 && i2 >= 0) ||
                      (i1 >= 0 && i2 >= 0 && i2 >= i1) ||
                      (i1 <= 0 && i2 <= 0 && std::abs(i1) >= std::abs(i2));
    return !none;
}

// The design specific water inflow of the drying schemes and its factors,
// with the inputs that the schemes read again later.
struct TDesignInflow {
    double Q = 0;          // average specific inflow q, l/m²
    double Kpik = 0;       // peak coefficient
    double Kg = 0;         // hydrological reserve coefficient
    double Kp = 0;         // reduction by the protective measures
    long double Kvp = 0;   // accumulation on a concave profile
    long double Qp = 0;    // design specific inflow
    long double Kf = 0;    // filtration coefficient, m/day
    long double Tz = 0;    // delay time
    long double Kpor = 0;  // porosity coefficient of the drainage layer
};

// Reads the inputs in the order the factors need them, so that the first
// missing input is the one reported.
TDesignInflow DesignInflow(const TDesign& design, const TDrainageSite& site) {
    TDesignInflow inflow;
    const double hrn = static_cast<double>(design.GetFloatParam(param::Hrn));
    inflow.Q = AverageInflow(site.Soil, site.Zone, site.Scheme, hrn);
    inflow.Kpik = PeakFactor(site.Soil, site.Zone, site.Scheme);
    inflow.Kg =
        ReserveFactor(site.Soil, site.Zone, site.Scheme, design.GetIntParam(param::Category));
    inflow.Kp = InflowReductionFactor(site.Soil, site.Scheme, design.GetIntParam(param::Measures));
    const int i1 = design.GetIntParam(param::I1);
    const int i2 = design.GetIntParam(param::I2);
    inflow.Kpor = design.GetFloatParam(param::Kpor);
    inflow.Tz = design.GetFloatParam(param::Tz);
    inflow.Kf = design.GetFloatParam(param::Kf);
    kadrix::Check(inflow.Kpor > 0 || !ProfileGathersWater(i1, i2), kKporNotPositive);
    inflow.Kvp = ConcaveProfileFactor(i1, i2, inflow.Kpor, inflow.Tz, inflow.Kf);
    inflow.Qp = inflow.Q * inflow.Kpik * inflow.Kg * inflow.Kp * inflow.Kvp / 1000;
    // The factors before Kvp are positive table values: a finite qp means a
    // finite Kvp too.
    RequireFinite(inflow.Qp);
    return inflow;
}

// The factor lines shared by the drying schemes, up to Kvp.
void ReportInflowFactors(TReport& out, const TDesignInflow& inflow) {
    out.AddMessageFmt("Средний удельный приток воды - %.2f л/кв.м", inflow.Q);
    out.AddMessageFmt("Коэффициент \"пик\" - %.2f", inflow.Kpik);
    out.AddMessageFmt("Коэффициент гидрологического запаса - %.2f", inflow.Kg);
    out.AddMessageFmt("Коэффициент снижения притока воды - %.3f", inflow.Kp);
    out.AddMessageFmt("Коэффициент накопл. воды на участ. вогн. проф. - %.2f", inflow.Kvp);
}

void ReportDesignInflow(TReport& out, const TDesignInflow& inflow) {
    ReportInflowFactors(out, inflow);
    out.AddMessageFmt("Удельный расчетный приток воды - %.5f л/кв.м", inflow.Qp);
}

void ReportVerdict(TReport& out, long double hreq, bool passed) {
    out.AddMessageFmt("Требуемая толщина дренирующего слоя - %.1f см", hreq);
    out.AddMessage(passed ? kEnough : kNotEnough);
}

// The verdict of a scheme and the thicknesses behind it.
TCheckResult Verdict(const TDrainageSite& site, const std::vector<double>& thicknesses,
                     long double hreq) {
    const long double actual = thicknesses[std::size_t(site.Layer)];
    return {Covers(actual, hreq), {}, TThicknessFigures{site.Layer, hreq, actual}};
}

// The thickness at which the water of `base` (m) fills the pores, cm, with the
// pore-filling coefficient of the thickness band it falls into: the band of
// thin layers first, then 20–40 cm, then the thick layers.
struct TPoreFilling {
    long double H = 0;
    double Phi = 0;
};

TPoreFilling PoreFilledThickness(int zone, double kpor, long double base) {
    const auto inBand = [&](double t) {
        TPoreFilling band;
        band.Phi = PoreFillingFactor(zone, t, kpor);
        band.H = base / (1 - band.Phi) * 100;
        return band;
    };
    const TPoreFilling thin = inBand(19);
    if (thin.H <= 19.99L + kThicknessNoise) {
        return thin;
    }
    const TPoreFilling middle = inBand(40);
    if (middle.H <= 40 + kThicknessNoise) {
        return middle;
    }
    return inBand(41);
}

}  // namespace

long double TrenchWaterDepth(long double qp, long double hz, long double pathLength,
                             long double slope, long double width, long double depth,
                             long double diameter, long double kc, long double kf) {
    kadrix::Check(kf > 0, kKfNotPositive);
    const long double a = (depth - diameter / 2) + (pathLength - width / 2) * slope;
    const long double bc = hz * kc;
    const long double cq = qp * pathLength * pathLength / kf;
    const long double half = (a + bc) / 2;
    // ((A + Bc) / 2)² − A·Bc written as ((A − Bc) / 2)², which rounding cannot
    // make negative: only a negative inflow empties the root.
    const long double gap = (a - bc) / 2;
    const long double radicand = gap * gap + cq;
    RequireFinite(radicand);
    kadrix::Check(radicand >= 0, kNegativeInflow);
    return std::sqrt(radicand) - half;
}

TCheckResult TCalculator::FastDrainageCheck(
    int scheme, const std::vector<double>& thicknesses,
    TCheckResult (TCalculator::*check)(const std::vector<double>&, bool)) {
    // The layer table comes first, with its own errors, as on the full path.
    BuildLayerParameters(thicknesses);
    TFastState& fast = *fast_;
    const TCheckResult& first = KeptValue(fast.Drainage[std::size_t(scheme)], [&] {
        fast.Filling = true;
        try {
            TCheckResult result = (this->*check)(thicknesses, false);
            fast.Filling = false;
            return result;
        } catch (...) {
            fast.Filling = false;
            throw;
        }
    });
    if (!first.Thickness) {
        return first;  // no drainage layer needed
    }
    const int layer = first.Thickness->Layer;
    const long double hreq = first.Thickness->Required;
    const long double actual = thicknesses[std::size_t(layer)];
    return {Covers(actual, hreq), {}, TThicknessFigures{layer, hreq, actual}};
}

TCheckResult TCalculator::DrainageDryingCheck(const std::vector<double>& thicknesses, bool report) {
    if (fast_ && !report && !fast_->Filling) {
        return FastDrainageCheck(0, thicknesses, &TCalculator::DrainageDryingCheck);
    }
    BuildLayerParameters(thicknesses);
    const TDrainageSite site = DrainageSite(design_, layers_, report ? &report_ : nullptr);
    if (!site.Needed) {
        return {};
    }
    const TDesignInflow inflow = DesignInflow(design_, site);
    const double slope = design_.GetIntParam(param::Idr) * 0.001;
    double hw = 0;
    if (inflow.Kf > kFastFlowKf) {
        hw = FastFlowNomogram(slope, static_cast<double>(inflow.Qp / inflow.Kf));
    } else {
        kadrix::Check(inflow.Kf > 0, kKfNotPositive);
        long double q = design_.GetFloatParam(param::Bpav) * inflow.Qp;
        // Each half of a gable cross-section drains to its own side.
        if (design_.GetIntParam(param::CrossType) == kCrossGable) {
            q /= 2;
        }
        hw = SlowFlowNomogram(slope, static_cast<double>(q / inflow.Kf));
    }
    const long double hs = design_.GetFloatParam(param::Lput) * hw / kNomogramPath;
    const long double hz = MaterialAllowance(site.Material);
    const long double hreq = WholeCentimetres((hs + hz) * 100 + 1);
    RequireFinite(hreq);
    const TCheckResult result = Verdict(site, thicknesses, hreq);
    if (report) {
        ReportDesignInflow(report_, inflow);
        report_.AddMessageFmt("Толщина дренирующего слоя, насыщенного водой - %.1f см", hs * 100);
        ReportVerdict(report_, hreq, result.Passed);
    }
    return result;
}

TCheckResult TCalculator::DrainageTrenchCheck(const std::vector<double>& thicknesses, bool report) {
    if (fast_ && !report && !fast_->Filling) {
        return FastDrainageCheck(1, thicknesses, &TCalculator::DrainageTrenchCheck);
    }
    BuildLayerParameters(thicknesses);
    const TDrainageSite site = DrainageSite(design_, layers_, report ? &report_ : nullptr);
    if (!site.Needed) {
        return {};
    }
    const TDesignInflow inflow = DesignInflow(design_, site);
    // The share of the allowance that the trench drains, by the sand.
    long double kc = 0;
    switch (site.Material) {
        case 3600:
        case 3601:
        case 3610:
        case 3611:
            kc = 0.4L;
            break;
        case 3620:
        case 3621:
        case 3622:
        case 3630:
            kc = 0.3L;
            break;
        default:
            Fail(kWrongTrenchMaterial);
    }
    const long double hz = MaterialAllowance(site.Material);
    const long double pathLength = design_.GetFloatParam(param::Lput);
    const long double slope = design_.GetIntParam(param::Idr) * 0.001L;
    const long double width = design_.GetFloatParam(param::RovB);
    const long double depth = design_.GetFloatParam(param::RovH);
    const long double diameter = design_.GetFloatParam(param::RovD);
    const long double h =
        TrenchWaterDepth(inflow.Qp, hz, pathLength, slope, width, depth, diameter, kc, inflow.Kf);
    const long double hreq = (h + hz) * 100;
    RequireFinite(hreq);
    const TCheckResult result = Verdict(site, thicknesses, hreq);
    if (report) {
        ReportDesignInflow(report_, inflow);
        report_.AddMessageFmt("Толщина дренирующего слоя, насыщенного водой - %.1f см", h * 100);
        ReportVerdict(report_, hreq, result.Passed);
    }
    return result;
}

TCheckResult TCalculator::DrainageDelayCheck(const std::vector<double>& thicknesses, bool report) {
    if (fast_ && !report && !fast_->Filling) {
        return FastDrainageCheck(2, thicknesses, &TCalculator::DrainageDelayCheck);
    }
    BuildLayerParameters(thicknesses);
    const TDrainageSite site = DrainageSite(design_, layers_, report ? &report_ : nullptr);
    if (!site.Needed) {
        return {};
    }
    const TDesignInflow inflow = DesignInflow(design_, site);
    const long double hz = MaterialAllowance(site.Material);
    kadrix::Check(inflow.Kpor > 0, kKporNotPositive);
    const long double base = inflow.Tz * inflow.Qp / inflow.Kpor + kAllowanceWater * hz;
    const TPoreFilling filling =
        PoreFilledThickness(site.Zone, static_cast<double>(inflow.Kpor), base);
    const long double hreq = WholeCentimetres(filling.H) + 1;
    RequireFinite(hreq);
    const TCheckResult result = Verdict(site, thicknesses, hreq);
    if (report) {
        ReportInflowFactors(report_, inflow);
        report_.AddMessageFmt("Удельный расчетный приток воды %.5f л/кв.м", inflow.Qp);
        report_.AddMessageFmt("Коэффициент заполнения пор - %.5f", filling.Phi);
        ReportVerdict(report_, hreq, result.Passed);
    }
    return result;
}

TCheckResult TCalculator::DrainageAbsorptionCheck(const std::vector<double>& thicknesses,
                                                  bool report) {
    if (fast_ && !report && !fast_->Filling) {
        return FastDrainageCheck(3, thicknesses, &TCalculator::DrainageAbsorptionCheck);
    }
    BuildLayerParameters(thicknesses);
    const TDrainageSite site = DrainageSite(design_, layers_, report ? &report_ : nullptr);
    if (!site.Needed) {
        return {};
    }
    const double hrn = static_cast<double>(design_.GetFloatParam(param::Hrn));
    const double q = TotalInflow(site.Soil, site.Zone, site.Scheme, hrn);
    const long double hz = MaterialAllowance(site.Material);
    const long double kpor = design_.GetFloatParam(param::Kpor);
    kadrix::Check(kpor > 0, kKporNotPositive);
    const long double base = q / (kpor * 1000) + kAllowanceWater * hz;
    const TPoreFilling filling = PoreFilledThickness(site.Zone, static_cast<double>(kpor), base);
    const long double hreq = WholeCentimetres(filling.H) + 1;
    RequireFinite(hreq);
    const TCheckResult result = Verdict(site, thicknesses, hreq);
    if (report) {
        report_.AddMessageFmt("Общий приток воды - %.5f л/кв.м", q);
        report_.AddMessageFmt("Коэффициент заполнения пор - %.5f", filling.Phi);
        ReportVerdict(report_, hreq, result.Passed);
    }
    return result;
}

}  // namespace durovia
