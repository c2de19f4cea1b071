/*
 * Computes the design load of a road construction: stamp diameters, pressure, wheel load, reduced
 * intensity and total applications. It also builds the table of layer parameters from the layer
 * codes and thicknesses, then folds the layers from the bottom up into equivalent moduli. On the
 * fast path a TFastState keeps each computed value and layer record through KeptValue, so repeated
 * checks of one design reuse them. Calls that write a report always recompute, so their lines
 * reach report_. BuildLayerParameters must run before any fold, since the folds read layers_. Bad
 * inputs raise ECadError with the message shown to the user.
 */
#include "Calculator.h"

#include <cmath>
#include <exception>
#include <limits>
#include <map>
#include <optional>

#include "CadGlb.h"
#include "Calcs.h"
#include "CalculatorInternal.h"
#include "DbTables.h"

namespace durovia {

namespace {

// The wheel of "Другая" under ГОСТ Р 52748-2007 has the stamps of the
// standard's groups.
constexpr long double kGostStampDiameter = 39;
constexpr long double kGostDynamicDiameter = 34;
// Under ОДН 218.046-01 the static stamp of "Другая" is this much wider than
// the one of its load and pressure.
constexpr long double kStaticStampFactor = 1.14L;
// Share of the traffic of the design lane that counts in the total.
constexpr long double kTrafficShare = 0.7L;

// The year must lie in 1..tsl. For example, with a service life of 20, a year of 21 or 0 is
// refused.
void CheckServiceYear(int t, int tsl) {
    if (t < 1 || t > tsl) {
        throw kadrix::ECadError(kadrix::Format(
            "Год, на который задана интенсивность должен быть в пределах от 1 до %d", tsl));
    }
}

// A growth factor of 0 or below has no meaning and would divide by zero.
void CheckGrowthFactor(long double q) {
    // Check raises its message when the condition is false.
    kadrix::Check(q > 0, "Показатель изменения интенсивности должен быть больше нуля");
}

// The traffic figures go on as doubles (the layers' numbers of applications):
// one beyond a double's range, which a growth factor of 1e300 raised to the
// service life gives, is refused rather than printed as "INF".
void CheckTrafficFigure(long double value) {
    // NaN fails this comparison too, so a NaN figure is refused as well as an infinite one.
    kadrix::Check(std::fabs(value) <= std::numeric_limits<double>::max(),
                  "Невозможно вычислить число приложений расчетной нагрузки: исходные данные "
                  "слишком велики или слишком малы");
}

}  // namespace

// No chosen group (index -1) means no own load. Otherwise IsOwnLoadGroup decides from the group
// and the selector.
bool UsesOwnLoad(const TDesign& design) {
    const int group = design.ItemIndex(param::LoadingGroup);
    return group >= 0 && IsOwnLoadGroup(group, design.ItemIndex(param::LoadingGroupSelector));
}

// Own pressure needs own load and selector 0. With own load under another selector, the fixed GOST
// stamps are used instead, as in the branches below.
bool UsesOwnPressure(const TDesign& design) {
    return UsesOwnLoad(design) && design.ItemIndex(param::LoadingGroupSelector) == 0;
}

// Both inputs are checked before StampDiameterFromLoad, so a zero or negative input gives a named
// error rather than a bad root.
long double TCalculator::UserStampDiameter() const {
    // The diameter of the user's load is a square root of load over pressure:
    // both must be positive to give a stamp at all.
    const long double q = design_.GetFloatParam(param::Qrst);
    const long double p = design_.GetFloatParam(param::P);
    kadrix::Check(q > 0, "Статическая нагрузка на колесо должна быть больше нуля");
    kadrix::Check(p > 0, "Давление в шине должно быть больше нуля");
    return StampDiameterFromLoad(q, p);
}

// There are three cases: the group's tabulated diameter, the user's stamp widened by 1.14 and
// rounded, or the fixed 39 cm. For example, a user stamp of 30.2 cm gives 1.14 × 30.2 = 34.428,
// which rounds to 34.
long double TCalculator::DesignStampDiameter(bool report) const {
    const auto compute = [&]() -> long double {
        const int group = design_.GetIntParam(param::LoadingGroup);
        const int selector = design_.GetIntParam(param::LoadingGroupSelector);
        long double d = 0;
        if (!UsesOwnLoad(design_)) {
            d = LoadGroupStampDiameter(group, selector);
        } else if (UsesOwnPressure(design_)) {
            d = std::nearbyint(kStaticStampFactor * UserStampDiameter());
        } else {
            d = kGostStampDiameter;
        }
        if (report) {
            report_.AddMessageFmt(
                "Группа расчетной нагрузки - %s",
                design_.ChoiceItems(param::LoadingGroup)[static_cast<std::size_t>(group)]);
            report_.AddMessageFmt("Диаметр штампа расчетного колеса - %0.3f см", d);
        }
        return d;
    };
    // A reporting call bypasses the kept value. Returning the cached value would skip the report
    // lines.
    if (report || !fast_) {
        return compute();
    }
    return KeptValue(fast_->StampDiameter, compute);
}

long double TCalculator::DynamicStampDiameter() const {
    const auto compute = [&]() -> long double {
        const int group = design_.GetIntParam(param::LoadingGroup);
        const int selector = design_.GetIntParam(param::LoadingGroupSelector);
        if (!UsesOwnLoad(design_)) {
            return LoadGroupDynamicDiameter(group, selector);
        }
        if (UsesOwnPressure(design_)) {
            // The dynamic stamp is the user's stamp rounded without the 1.14 factor: 30.2 cm gives
            // 30.
            return std::nearbyint(UserStampDiameter());
        }
        return kGostDynamicDiameter;
    };
    return fast_ ? KeptValue(fast_->DynamicDiameter, compute) : compute();
}

long double TCalculator::DesignPressure(bool report) const {
    const auto compute = [&]() -> long double {
        const int group = design_.GetIntParam(param::LoadingGroup);
        const int selector = design_.GetIntParam(param::LoadingGroupSelector);
        long double p = 0;
        if (!UsesOwnLoad(design_)) {
            p = LoadGroupPressure(group, selector);
        } else if (UsesOwnPressure(design_)) {
            p = design_.GetFloatParam(param::P);
        } else {
            // With own load but no own pressure, the pressure is derived from the typed load
            // spread over the fixed 34 cm dynamic stamp.
            p = PressureFromLoad(design_.GetFloatParam(param::Qrst), kGostDynamicDiameter);
        }
        if (report) {
            report_.AddMessageFmt("Давление от колеса на покрытие - %0.3f МПа", p);
        }
        return p;
    };
    if (report || !fast_) {
        return compute();
    }
    return KeptValue(fast_->Pressure, compute);
}

long double TCalculator::DesignWheelLoad() const {
    const auto compute = [&]() -> long double {
        const int group = design_.GetIntParam(param::LoadingGroup);
        const int selector = design_.GetIntParam(param::LoadingGroupSelector);
        if (!UsesOwnLoad(design_)) {
            return LoadGroupWheelLoad(group, selector);
        }
        return design_.GetFloatParam(param::Qrst);
    };
    return fast_ ? KeptValue(fast_->WheelLoad, compute) : compute();
}

// Returns 0 when the total is typed in. Otherwise it uses the typed intensity, or LaneFactor × Σ
// VehicleFactor(i) × count_i over the six vehicle classes.
long double TCalculator::ReducedIntensity(bool report) const {
    const auto compute = [&]() -> long double {
        if (design_.Flag(TFlag::EnterSNp)) {
            return 0;
        }
        long double np = 0;
        if (design_.Flag(TFlag::EnterNp)) {
            np = design_.GetFloatParam(param::Np);
        } else {
            // The inputs are read in this order, so their errors come in it.
            int counts[6];
            for (int i = 0; i < 6; ++i) {
                counts[i] = design_.GetTrafficCount(i);
            }
            (void)DesignWheelLoad();
            (void)design_.GetIntParam(param::LoadingGroup);
            const int lane = design_.GetIntParam(param::NStrip);
            const int lanes = design_.GetIntParam(param::NumStrips);
            const long double laneFactor = LaneFactor(lanes, lane);
            long double vehicles = 0;
            for (int i = 0; i < 6; ++i) {
                vehicles += VehicleFactor(i) * static_cast<long double>(counts[i]);
            }
            np = laneFactor * vehicles;
        }
        if (report) {
            report_.AddMessageFmt("Приведенная интенсивность на год службы T=%d - %0.3f авт/сут",
                                  design_.GetIntParam(param::T), np);
        }
        return np;
    };
    if (report || !fast_) {
        return compute();
    }
    return KeptValue(fast_->Intensity, compute);
}

// The computed total is deviation factor × (Kc / q^(t−1)) × 0.7 × np × days in the year. All
// inputs are read before the year and growth factor are range-checked. A read error therefore
// comes before a range error, and a bad year before a bad growth factor.
long double TCalculator::TotalApplications(bool report) const {
    const auto compute = [&]() -> long double {
        const bool given = design_.Flag(TFlag::EnterSNp);
        long double total = 0;
        if (given) {
            total = design_.GetFloatParam(param::Snp);
        } else {
            const long double np = ReducedIntensity(false);
            const long double q = design_.GetFloatParam(param::Q);
            const int category = design_.GetIntParam(param::Category);
            const int roadbedType = design_.GetIntParam(param::RoadbedType);
            const int district = design_.GetIntParam(param::NDistrict);
            const int tsl = design_.GetIntParam(param::Tsl);
            const int t = design_.GetIntParam(param::T);
            CheckServiceYear(t, tsl);
            CheckGrowthFactor(q);
            const long double kc = TrafficSummationFactor(q, tsl);
            total = TrafficDeviationFactor(category, roadbedType) *
                    ((kc / IntPower(q, t - 1)) * (kTrafficShare * np) * DesignDays(district));
            CheckTrafficFigure(total);
        }
        if (report) {
            // The end-of-life intensity line appears only when the total is computed. The days and
            // total lines appear in both cases.
            if (!given) {
                const int tsl = design_.GetIntParam(param::Tsl);
                report_.AddMessageFmt(
                    "Приведенная интенсивность на срок службы дорожной одежды T= %d - %0.3f "
                    "авт/сут",
                    tsl, EndOfLifeIntensity());
            }
            report_.AddMessageFmt("Расчетное количество дней в году - %d",
                                  DesignDays(design_.GetIntParam(param::NDistrict)));
            report_.AddMessageFmt("Суммарное расчетное число приложений расчетной нагрузки - %0.3f",
                                  total);
        }
        return total;
    };
    if (report || !fast_) {
        return compute();
    }
    return KeptValue(fast_->Applications, compute);
}

long double TCalculator::StrengthFactor() const {
    const auto compute = [&] { return RequiredStrengthFactor(design_.GetReliability()); };
    return fast_ ? KeptValue(fast_->StrengthFactor, compute) : compute();
}

long double TCalculator::EndOfLifeIntensity() const {
    const long double np = ReducedIntensity(false);
    const long double q = design_.GetFloatParam(param::Q);
    const int tsl = design_.GetIntParam(param::Tsl);
    const int t = design_.GetIntParam(param::T);
    CheckServiceYear(t, tsl);
    CheckGrowthFactor(q);
    const long double intensity = np * IntPower(q, tsl - 1) / IntPower(q, t - 1);
    CheckTrafficFigure(intensity);
    return intensity;
}

// A fresh calculator writes the stamp, intensity and total lines in this order into one report.
// The inner non-reporting calls inside TotalApplications add no lines. The report is then moved
// out.
TReport CalcLoadings(const TDesign& design) {
    TCalculator calc(design);
    calc.DesignStampDiameter(true);
    calc.ReducedIntensity(true);
    calc.TotalApplications(true);
    return std::move(calc.Report());
}

namespace {

// The design load as the relation between the modulus and the number of
// applications reads it.
struct TApplicationsLoad {
    int Group = 0;
    // Stays 0 unless the group takes the user's own load.
    long double WheelLoad = 0;  // kN; read for "Другая" only
    int Selector = 0;
};

TApplicationsLoad ReadApplicationsLoad(const TDesign& design) {
    TApplicationsLoad load;
    load.Group = design.GetIntParam(param::LoadingGroup);
    load.Selector = design.GetIntParam(param::LoadingGroupSelector);
    if (UsesOwnLoad(design)) {
        load.WheelLoad = design.GetFloatParam(param::Qrst);
    }
    return load;
}

}  // namespace

long double DesignModulusFromApplications(const TDesign& design, long double snp) {
    const TApplicationsLoad load = ReadApplicationsLoad(design);
    return ModulusFromApplications(load.Group, snp, load.WheelLoad, load.Selector);
}

// The modulus text is parsed through ReadField under kModulusCaption, so a parse error names that
// field. A SurfaceTotal value is divided by the strength factor first; for example, 300 with a
// factor of 1.2 gives 250.
long double DesignApplicationsFromModulus(const TDesign& design, std::string_view modulus,
                                          TModulusKind kind) {
    const TApplicationsLoad load = ReadApplicationsLoad(design);
    long double minimum =
        kadrix::ReadField(kModulusCaption, [&] { return kadrix::StrToFloatAny(modulus); });
    if (kind == TModulusKind::SurfaceTotal) {
        minimum /= RequiredStrengthFactor(design.GetReliability());
    }
    return ApplicationsFromModulus(load.Group, minimum, load.WheelLoad, load.Selector);
}

}  // namespace durovia

// ---------------------------------------------------------------------------
// Layer parameters

namespace durovia {

// Only the Fast path creates fast_. Without it every method computes afresh and nothing is kept
// between calls.
TCalculator::TCalculator(const TDesign& design, const TMatArray& extraMaterials,
                         TWarnings* warnings, TCalcPath path)
    : design_(design), extra_(extraMaterials), warnings_(warnings) {
    if (path == TCalcPath::Fast) {
        fast_ = std::make_unique<TFastState>();
    }
}

TCalculator::~TCalculator() = default;

// Resets the countdown to kStopCheckLayers before calling the stop callback, if one is set.
void TCalculator::AskStop() const {
    untilStopCheck_ = kStopCheckLayers;
    if (stopCheck_) {
        stopCheck_();
    }
}

std::vector<std::int32_t> TCalculator::LayerCodes() const {
    const int count = design_.LayerCount();
    std::vector<std::int32_t> codes(std::size_t(count), 0);
    for (int i = 0; i < count; ++i) {
        codes[std::size_t(i)] = design_.LayerCode(i);
    }
    return codes;
}

// The fast path returns at once when the same thicknesses were already built. HasBuilt is cleared
// before building, so a build that throws part-way is never taken as done on the next call.
void TCalculator::BuildLayerParameters(const std::vector<double>& thicknesses) {
    // Every check of one variant asks for the same table: the fast path
    // builds it once.
    if (fast_ && fast_->HasBuilt && fast_->Built == thicknesses) {
        return;
    }
    if (fast_) {
        fast_->HasBuilt = false;
    }
    const int count = design_.LayerCount();
    kadrix::Check(count > 0, "Не заданы слои дорожной одежды");
    KADRIX_ASSERT(thicknesses.size() == std::size_t(count));
    std::vector<std::int32_t> parsed;
    // parsed is declared before the reference so it outlives it when the slow path binds codes to
    // it.
    const std::vector<std::int32_t>& codes =
        fast_ ? KeptValue(fast_->Codes, [&] { return LayerCodes(); }) : (parsed = LayerCodes());
    // The two-concrete-layers warning goes out only when a warnings sink was given, and it does
    // not stop the build.
    if (count >= 2 && IsConcreteCode(codes[0]) && IsConcreteCode(codes[1])) {
        if (warnings_ != nullptr) {
            warnings_->ShowWarning(kTwoConcreteLayersWarning);
        }
    }
    // hsum is the sum of every thickness but the bottom one's, passed to every layer. For example,
    // {20, 15, 0} gives 35. Only a cohesive soil's record uses it, for its humidity.
    double hsum = 0;
    for (int i = 0; i + 1 < count; ++i) {
        hsum += thicknesses[std::size_t(i)];
    }
    // The kept rows are indexed by layer position, so they are reset whenever the layer count
    // changes.
    if (fast_ && fast_->Rows.size() != std::size_t(count)) {
        fast_->Rows.assign(std::size_t(count), {});
        fast_->DepthRows.assign(std::size_t(count), {});
    }
    layers_.Clear();
    tableStale_ = true;
    // The total number of applications is computed at most once per build and shared by every soil
    // layer. The pointer is cleared on both normal exit and exception, so it never points at the
    // dead local.
    std::optional<long double> applications;
    buildApplications_ = &applications;
    try {
        for (int i = 0; i < count; ++i) {
            PollStop();
            const std::int32_t code = codes[std::size_t(i)];
            if (!fast_) {
                ResolveLayerParameters(code, thicknesses[std::size_t(i)], hsum);
                continue;
            }
            // The fast path resolves a layer's material once; a cohesive
            // soil's once for each depth of its top.
            auto& slot = CodeFamily(code) == TCodeFamily::CohesiveSoil
                             ? fast_->DepthRows[std::size_t(i)][hsum]
                             : fast_->Rows[std::size_t(i)];
            AppendLayer(KeptValue(slot, [&] { return LayerRecord(code, hsum); }), code,
                        thicknesses[std::size_t(i)]);
        }
    } catch (...) {
        buildApplications_ = nullptr;
        throw;
    }
    buildApplications_ = nullptr;
    if (fast_) {
        fast_->Built = thicknesses;
        fast_->HasBuilt = true;
    }
}

// Outside a build this computes the total each time. Inside a build the first call stores it and
// later calls reuse it.
long double TCalculator::LayerApplications() {
    if (buildApplications_ == nullptr) {
        return TotalApplications(false);
    }
    if (!buildApplications_->has_value()) {
        *buildApplications_ = TotalApplications(false);
    }
    return **buildApplications_;
}

namespace {

// Sets the four moduli of a material described by one modulus.
void SetAllModuli(TMatRec& rec, double e) {
    rec.E1 = rec.E2 = rec.E3 = rec.E2st = e;
}

void SetShear(TMatRec& rec, const TShearParameters& shear) {
    rec.Phi = shear.Phi;
    rec.PhiSt = shear.PhiSt;
    rec.Cn = shear.C;
    rec.CnSt = shear.CSt;
}

// The single-modulus table of a code of 2100–3599, if it has one.
std::optional<TModulusTable> ModulusTableOf(std::int32_t code) {
    struct Range {
        std::int32_t first, last;
        TModulusTable table;
    };
    static constexpr Range kRanges[] = {
        {2100, 2199, TModulusTable::P3_5}, {2200, 2299, TModulusTable::P3_8},
        {3000, 3039, TModulusTable::P3_4}, {3040, 3119, TModulusTable::P3_6},
        {3120, 3199, TModulusTable::P3_7}, {3200, 3399, TModulusTable::P3_8},
        {3400, 3599, TModulusTable::P3_9},
    };
    for (const Range& r : kRanges) {
        if (code >= r.first && code <= r.last) {
            return r.table;
        }
    }
    return std::nullopt;
}

}  // namespace

void TCalculator::ResolveLayerParameters(std::int32_t code, double h, double hsum) {
    AppendLayer(LayerRecord(code, hsum), code, h);
}

// H and Code overwrite whatever the record carried, including a record copied from the extra
// materials.
void TCalculator::AppendLayer(TMatRec rec, std::int32_t code, double h) {
    rec.H = h;
    rec.Code = code;
    layers_.AddRec(rec);
    tableStale_ = true;
}

// Rebuilds table_ from layers_ only after a change, through members a const method can update. The
// returned reference reflects the table until the next build.
const TMatArray& TCalculator::LayerParameters() const {
    if (tableStale_) {
        table_.Clear();
        for (std::int32_t i = 0; i < layers_.RowCount(); ++i) {
            table_.AddRec(layers_.Rec(i));
        }
        tableStale_ = false;
    }
    return table_;
}

long double TCalculator::SoilHumidity(std::int32_t code, long double h) const {
    const int relief = design_.GetIntParam(param::ReliefType);
    const int grunt = design_.GetIntParam(param::GruntType);
    const long double reliability = design_.GetReliability();
    const long double delta2 = design_.GetFloatParam(param::Delta2);
    const int scheme = design_.GetIntParam(param::TerraType);
    const int zone = design_.GetIntParam(param::Zone);
    return DesignSoilHumidity(code, zone, scheme, h, delta2, reliability, grunt, relief);
}

// The families are tried in order, with the single-modulus table ranges before the sand family. A
// non-structural code returns an all-default record. Any other code must be found among the extra
// materials or the build fails with a named error.
TMatRec TCalculator::LayerRecord(std::int32_t code, double hsum) {
    TMatRec rec;
    const TCodeFamily family = CodeFamily(code);
    const std::optional<TModulusTable> modulusTable = ModulusTableOf(code);
    if (family == TCodeFamily::Asphalt) {
        const int zone = design_.GetIntParam(param::Zone);
        const int group = ZoneGroup(zone);
        rec.E1 = AsphaltModuli(code, 0);
        rec.E2 = AsphaltModuli(code, group);
        const TBendingParameters bending = AsphaltBendingParameters(code, zone);
        rec.E3 = bending.E3;
        rec.M = bending.M;
        rec.Alpha = bending.Alpha;
        rec.R0 = bending.R0;
        rec.E2st = AsphaltStaticModulus(code, group);
        rec.Gamma = UnitWeight(code);
    } else if (family == TCodeFamily::Concrete) {
        const TConcreteParameters concrete = ConcreteParameters(code);
        rec.R0 = concrete.R0;
        rec.E1 = concrete.E;
        rec.Gamma = UnitWeight(code);
        rec.E2 = ConcreteShearModulus(code);
        rec.E2st = rec.E2;
        rec.E3 = rec.E1;
        rec.M = rec.R0;
    } else if (family == TCodeFamily::GranularSoil) {
        SetAllModuli(rec, SoilModulus(code, 0));
        // During a build this is the shared total, so every soil layer's shear uses the same
        // number of applications.
        const long double snp = LayerApplications();
        SetShear(rec, GranularShear(code, static_cast<double>(snp)));
        rec.Gamma = UnitWeight(code);
    } else if (family == TCodeFamily::CohesiveSoil) {
        const long double w = SoilHumidity(code, hsum);
        rec.Par1 = static_cast<double>(w);
        SetAllModuli(rec, SoilModulus(code, rec.Par1));
        const long double snp = LayerApplications();
        SetShear(rec, CohesiveSoilShear(code, rec.Par1, static_cast<double>(snp)));
        rec.Gamma = UnitWeight(code);
    } else if (modulusTable) {
        SetAllModuli(rec, SingleModulus(*modulusTable, code));
        rec.Gamma = UnitWeight(code);
    } else if (family == TCodeFamily::Sand) {
        SetAllModuli(rec, SingleModulus(TModulusTable::Sands, code));
        const long double snp = LayerApplications();
        SetShear(rec, GranularShear(code, static_cast<double>(snp)));
        rec.Gamma = UnitWeight(code);
    } else if (family != TCodeFamily::NonStructural) {
        const std::int32_t row = extra_.FindByCode(code);
        if (row < 0) {
            throw kadrix::ECadError(kadrix::Format("Нет данных для материала с кодом %d", code));
        }
        rec = extra_.Rec(row);
    }
    return rec;
}

}  // namespace durovia

// ---------------------------------------------------------------------------
// Equivalent moduli

namespace durovia {

// The stamp of the shear and base folds: a fixed 50 cm whatever the load.
constexpr long double kFixedFoldDiameter = 50;

// Modulus picks which TMatRec modulus is folded. Diameter is the stamp for the two-layer formula.
// StopAtConcrete ends the fold at the first concrete layer met. The three lines are format strings
// for the report.
struct TCalculator::TFold {
    double TMatRec::*Modulus;
    long double Diameter;
    bool StopAtConcrete;
    const char* StartLine;
    const char* StepLine;
    const char* EndLine;  // nullptr: none
};

// Starts from the bottom layer's modulus and walks up from the layer above it to `top`, replacing
// e with the equivalent modulus of each layer on what lies below. A chain whose Top is at or below
// `top` lets the walk resume. For example, with 6 layers, a fold to 3 followed by one to 1 only
// adds layers 2 and 1. An equal Top adds none and returns the kept E.
long double TCalculator::Fold(const TFold& fold, int top, bool report, TLowerChain* chain) const {
    const std::int32_t n = layers_.RowCount();
    KADRIX_ASSERT(n > 0);
    // A line of the fold, kept in the chain while its lines are few.
    const auto write = [&](std::string line) {
        if (chain != nullptr) {
            if (++chain->LineCount <= TLowerChain::kRepeatedLines) {
                chain->Lines.push_back(line);
            } else {
                chain->Lines.clear();
            }
        }
        report_.AddMessage(line);
    };
    long double e = 0;
    std::int32_t from = n - 2;
    if (chain != nullptr && chain->Top >= top) {
        // The fold of the layer examined before goes on from where it
        // stopped, its lines said again or pointed to.
        e = chain->E;
        from = chain->Top - 1;
        if (report) {
            if (chain->LineCount <= TLowerChain::kRepeatedLines) {
                for (const std::string& line : chain->Lines) {
                    report_.AddMessage(line);
                }
            } else {
                report_.AddMessageFmt("E%d … E%d-%d - см. выше, расчет для слоя %d \"%s\"", n,
                                      chain->Top + 1, n, chain->Layer + 1, chain->Name);
            }
        }
    } else {
        // A fresh fold resets the chain so that nothing from an unrelated fold carries over.
        e = layers_.Rec(n - 1).*fold.Modulus;
        if (chain != nullptr) {
            *chain = TLowerChain{};
        }
        if (report) {
            write(kadrix::Format(fold.StartLine, n, e));
        }
    }
    for (std::int32_t i = from; i >= top; --i) {
        PollStop();
        const TMatRec& row = layers_.Rec(i);
        // Non-structural layers add nothing to the fold and are passed over.
        if (IsNonStructuralCode(row.Code)) {
            continue;
        }
        // Walking upward, the first concrete layer met is the lowest one. BaseModulus thus gives
        // the modulus of what lies under it.
        if (fold.StopAtConcrete && IsConcreteCode(row.Code)) {
            break;
        }
        // A layer without thickness or stiffness would divide by zero in the
        // two-layer formula; name the layer instead.
        if (!(row.H > 0)) {
            throw kadrix::ECadError(
                kadrix::Format("Невозможно вычислить эквивалентный модуль: "
                               "толщина слоя %d должна быть больше нуля",
                               i + 1));
        }
        if (!(row.*fold.Modulus > 0)) {
            throw kadrix::ECadError(
                kadrix::Format("Невозможно вычислить эквивалентный модуль: "
                               "модуль упругости слоя %d должен быть больше "
                               "нуля",
                               i + 1));
        }
        if (!(e > 0)) {
            throw kadrix::ECadError(
                kadrix::Format("Невозможно вычислить эквивалентный модуль: "
                               "модуль упругости под слоем %d должен быть "
                               "больше нуля",
                               i + 1));
        }
        // EquivalentModulus combines this layer's modulus and thickness with the modulus e of
        // everything below, under the fold's stamp.
        e = EquivalentModulus(row.*fold.Modulus, e, row.H, fold.Diameter);
        if (report) {
            write(kadrix::Format(fold.StepLine, i + 1, n, e));
        }
    }
    // The chain keeps where this fold ended and its result, so the next fold to a higher layer can
    // resume from here.
    if (chain != nullptr) {
        chain->Top = top;
        chain->E = e;
    }
    if (report && fold.EndLine != nullptr) {
        report_.AddMessageFmt(fold.EndLine, e);
    }
    return e;
}

namespace {
// The total lines carry units and an end line. The lower-layer lines are bare numbers.
constexpr const char* kTotalStart = "E%d = %0.2f Мпа";
constexpr const char* kTotalStep = "E%d-%d = %0.2f МПа";
constexpr const char* kTotalEnd = "Общий расчетный модуль упругости - %0.2f МПа";
constexpr const char* kLowerStart = "E%d = %0.2f";
constexpr const char* kLowerStep = "E%d-%d = %0.2f";
}  // namespace

// Folds E1 over all layers under the design stamp.
long double TCalculator::SurfaceModulus(bool report) const {
    const long double d = DesignStampDiameter(false);
    return Fold({&TMatRec::E1, d, false, kTotalStart, kTotalStep, kTotalEnd}, 0, report);
}

// Folds E1 under the fixed 50 cm stamp, stopping at concrete.
long double TCalculator::BaseModulus(bool report) const {
    return Fold({&TMatRec::E1, kFixedFoldDiameter, true, kTotalStart, kTotalStep, kTotalEnd}, 0,
                report);
}

// Folds the bending moduli up to `top` under the design stamp, with no chain, so each call starts
// from the bottom.
long double TCalculator::LowerBendingModulus(int top, bool report) const {
    const long double d = DesignStampDiameter(false);
    return Fold({&TMatRec::E3, d, false, kLowerStart, kLowerStep,
                 "Общий модуль упругости нижних слоев - %0.2f МПа"},
                top, report);
}

// Folds the shear moduli under the fixed 50 cm stamp without an end line. A chain lets successive
// layers reuse the lower part.
long double TCalculator::LowerShearModulus(int top, bool report, TLowerChain* chain) const {
    return Fold({&TMatRec::E2, kFixedFoldDiameter, false, kLowerStart, kLowerStep, nullptr}, top,
                report, chain);
}

// Folds the static moduli under the dynamic stamp. Like the shear fold, it has no end line and may
// resume from a chain.
long double TCalculator::LowerStaticModulus(int top, bool report, TLowerChain* chain) const {
    const long double d = DynamicStampDiameter();
    return Fold({&TMatRec::E2st, d, false, kLowerStart, kLowerStep, nullptr}, top, report, chain);
}

}  // namespace durovia
