// The concrete slab in tensile bending: the stress the design wheel makes in
// the slab, against the design strength of its concrete.
#include "SlabCheck.h"

#include <cmath>
#include <numbers>

#include "CadGlb.h"
#include "Calcs.h"
#include "Calculator.h"
#include "CalculatorInternal.h"
#include "DbTables.h"

namespace durovia {

namespace {

// Dynamic factor on the static wheel load.
constexpr long double kDynamicFactor = 1.3L;
// Factors of the concrete modulus and of the base modulus in the elastic
// characteristic of the slab.
constexpr long double kSlabModulusFactor = 0.91L;
constexpr long double kBaseModulusFactor = 0.96L;
// The moment coefficient m = 0.0592 − 0.2137 · lg(r / l).
constexpr long double kMomentConstant = 0.0592L;
constexpr long double kMomentSlope = 0.2137L;
// The product 1.5 · 0.66 · 60 of the stress formula.
constexpr long double kStressFactor = 1.5L * 0.66L * 60;
// Dowel coefficient: with and without dowels in the transverse joints.
constexpr long double kDowelFactor = 1.0L;
constexpr long double kNoDowelFactor = 1.05L;
// Zone coefficient of the concrete strength: the zones I-1 … III-3 (zone
// groups 1 and 2), and IV and V.
constexpr long double kNorthernStrengthFactor = 1.2L;
constexpr long double kSouthernStrengthFactor = 1.0L;
// The fatigue coefficient ky = 1.08 · ΣNp^(−0.063).
constexpr long double kFatigueFactor = 1.08L;
constexpr long double kFatigueExponent = -0.063L;
// Factor of the design strength on the product above.
constexpr long double kStrengthReduction = 0.95L;

}  // namespace

long double ConcreteDesignStrength(int code, int zone, long double snp) {
    const long double btb = ConcreteParameters(code).R0;
    const long double kz = ZoneGroup(zone) <= 2 ? kNorthernStrengthFactor : kSouthernStrengthFactor;
    // The fatigue coefficient is a negative power of ΣNp: it needs at least
    // some traffic.
    kadrix::Check(snp > 0, kApplicationsNotPositive);
    const long double ky = kFatigueFactor * std::pow(snp, kFatigueExponent);
    return kz * btb * ky * kStrengthReduction;
}

long double TCalculator::SlabBendingStress(bool report) const {
    const long double eb = BaseModulus(report);
    // Every quantity below is a root, a divisor or the argument of the
    // logarithm in m: a zero or negative one has no slab behind it.
    kadrix::Check(eb > 0,
                  "Модуль упругости на поверхности основания плиты должен быть больше нуля");
    const TMatRec& slab = layers_.Rec(0);
    const long double h = slab.H;
    const long double e = slab.E1;
    kadrix::Check(h > 0, "Толщина плиты должна быть больше нуля");
    kadrix::Check(e > 0, "Модуль упругости бетона плиты должен быть больше нуля");
    const long double l =
        h * std::pow(kSlabModulusFactor * e / (6 * kBaseModulusFactor * eb), 1.0L / 3);
    const long double kt = TemperatureCoefficient(design_.GetIntParam(param::Zone), slab.H);
    const long double q = DesignWheelLoad();
    kadrix::Check(q > 0, "Статическая нагрузка на колесо должна быть больше нуля");
    const long double qd = kDynamicFactor * q;
    const long double p = DesignPressure(false);
    kadrix::Check(p > 0, "Давление от колеса на покрытие должно быть больше нуля");
    const long double r = std::sqrt(qd / (0.1L * std::numbers::pi_v<long double> * p));
    // Past r ≈ 1.9 · l the moment coefficient turns negative, and so do the
    // stress and the strength coefficient: a slab that thin simply fails.
    const long double m = kMomentConstant - kMomentSlope * std::log10(r / l);
    const long double dowels = design_.Flag(TFlag::Ksht) ? kDowelFactor : kNoDowelFactor;
    const long double sigma = dowels * (qd * kStressFactor) * m / (h * h * kt);
    kadrix::Check(std::isfinite(sigma),
                  "Невозможно вычислить напряжение растяжения при изгибе плиты");
    if (report) {
        report_.AddMessageFmt("Упругая характеристика плиты - %0.3f см", l);
        report_.AddMessageFmt("Температурный коээфициент Кt - %0.3f", kt);
        report_.AddMessageFmt("Напряжение растяжения при изгибе - %0.3f Мпа", sigma);
    }
    return sigma;
}

TCheckResult TCalculator::SlabCheck(const std::vector<double>& thicknesses, bool report) {
    BuildLayerParameters(thicknesses);
    TCheckFigures f;
    f.Layer = 0;
    f.F = SlabBendingStress(report);
    // The strength of the slab's concrete depends on the inputs and its code
    // alone.
    const auto strength = [&]() -> long double {
        const long double snp = TotalApplications(false);
        return ConcreteDesignStrength(layers_.Rec(0).Code, design_.GetIntParam(param::Zone), snp);
    };
    f.R = fast_ ? KeptValue(fast_->SlabStrength, strength) : strength();
    if (report) {
        report_.AddMessageFmt("Расчетная прочность бетона на растяжение при изгибе - %0.3f Мпа",
                              f.R);
    }
    kadrix::Check(f.F != 0, kZeroSlabStress);
    f.K = f.R / f.F;
    kadrix::Check(std::isfinite(f.K), kSlabFactorUndefined);
    if (report) {
        report_.AddMessageFmt("Коэффициент прочности - %0.3f", f.K);
    }
    f.Kreq = StrengthFactor();
    if (report) {
        report_.AddMessageFmt("Требуемый коэффициент прочности - %0.3f", f.Kreq);
    }
    f.Passed = f.K >= f.Kreq;
    if (report) {
        report_.AddMessage(f.Passed ? "Прочность обеспечена" : "Прочность не обеспечена");
    }
    return {f.Passed, {f}, std::nullopt};
}

}  // namespace durovia
