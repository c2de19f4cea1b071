// Tensile bending of the asphalt-concrete layers on top of a construction.
#include "BendingCheck.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "CadGlb.h"
#include "Calculator.h"
#include "DbTables.h"

namespace durovia {

namespace {

// Strength reduction coefficient of the fatigue strength in bending, by the
// row of its table.
constexpr std::array<double, 6> kBendingStrengthReduction = {1.0, 0.95, 0.9, 0.8, 0.8, 0.8};

// The wheel coefficient of the stress: a twin tyre spreads its load, a single
// tyre bears it whole.
constexpr long double kSingleTyreFactor = 1.0L;
constexpr long double kTwinTyreFactor = 0.85L;
constexpr const char* kNoBaseLayer = "Не задан слой основания";
constexpr const char* kZeroPressure =
    "Невозможно выполнить расчет на растяжение при изгибе: давление от колеса на покрытие "
    "должно быть больше нуля";
constexpr const char* kZeroDiameter =
    "Невозможно выполнить расчет на растяжение при изгибе: диаметр штампа расчетного колеса "
    "должен быть больше нуля";
constexpr const char* kZeroThickness =
    "Невозможно выполнить расчет на растяжение при изгибе: толщина слоев асфальтобетона должна "
    "быть больше нуля";
constexpr const char* kZeroMeanModulus =
    "Невозможно выполнить расчет на растяжение при изгибе: средний модуль упругости верхних "
    "слоев должен быть больше нуля";
constexpr const char* kZeroStress =
    "Невозможно выполнить расчет на растяжение при изгибе: растягивающее напряжение в верхнем "
    "монолитном слое равно нулю";
constexpr const char* kFactorUndefined =
    "Невозможно выполнить расчет на растяжение при изгибе: коэффициент прочности не определен";
constexpr const char* kZeroLowerModulus =
    "Невозможно выполнить расчет на растяжение при изгибе: общий модуль упругости нижних слоев "
    "должен быть больше нуля";
constexpr const char* kZeroApplications =
    "Невозможно вычислить прочность материала при многократном растяжении при изгибе: "
    "суммарное расчетное число приложений расчетной нагрузки должно быть больше нуля";
constexpr const char* kBadFatigueExponent =
    "Невозможно вычислить прочность материала слоя %d при многократном растяжении при изгибе: "
    "параметр m материала должен быть больше нуля";
constexpr const char* kUndefinedFatigue =
    "Невозможно вычислить прочность материала слоя %d при многократном растяжении при изгибе: "
    "параметр m материала слишком мал";

}  // namespace

long double NomogramBendingStress(long double hd, long double r) {
    if (!(hd > 0) || !(r > 0)) {
        return 0;
    }
    constexpr long double kPi = std::numbers::pi_v<long double>;
    const long double y = 1.1L * hd * std::pow(r, 1.0L / 3);
    // The nomogram reads (4/π)·hd·r·(1 − (2/π)·arctan y)·(arctan(1/y))². For
    // y > 0, 1 − (2/π)·arctan y is (2/π)·arctan(1/y); that form keeps its
    // digits for a thick, stiff package, where the difference would cancel
    // to 0.
    const long double a = std::atan(1 / y);
    return (4 / kPi) * hd * r * ((2 / kPi) * a) * (a * a);
}

double BendingStrengthReduction(int index) {
    KADRIX_ASSERT(index >= 0 && index < static_cast<int>(kBendingStrengthReduction.size()));
    return kBendingStrengthReduction[static_cast<std::size_t>(index)];
}

bool BendingStrengthSufficient(long double k, long double kreq) {
    // Equality does not pass: the coefficient must exceed the required one.
    return k > kreq;
}

TCheckResult TCalculator::BendingCheck(const std::vector<double>& thicknesses, bool report) {
    BuildLayerParameters(thicknesses);
    const std::int32_t b = layers_.AsphaltTopCount();
    if (b == 0) {
        if (report) {
            report_.AddMessage("Так как не заданы слои асфальтобетона,");
            report_.AddMessage("то расчет на растяжение при изгибе не требуется");
        }
        return {};
    }
    const long double p = DesignPressure(report);
    const long double d = DesignStampDiameter(report);
    TCheckFigures f;
    f.Layer = b - 1;
    f.Kreq = StrengthFactor();
    kadrix::Check(b < layers_.RowCount(), kNoBaseLayer);
    // A load of "Другая" can give a zero pressure or round its stamp down
    // to 0; the stress would then be 0 or undefined.
    kadrix::Check(p > 0, kZeroPressure);
    kadrix::Check(d > 0, kZeroDiameter);
    const long double kb = design_.Flag(TFlag::Kb) ? kSingleTyreFactor : kTwinTyreFactor;

    const long double h = layers_.TotalThickness(b);
    const long double eav = layers_.MeanBendingModulus(b);
    if (report) {
        report_.AddMessageFmt("Средний модуль упругости верхних слоев - %.2f МПа", eav);
    }
    const long double elow = BendingLowerModulus(b, report);
    if (report) {
        report_.AddMessageFmt("Толщина слоев асфальтобетона - %.1f см", h);
    }
    f.F = p * NomogramBendingStress(h / d, eav / elow) * kb;
    if (report) {
        report_.AddMessageFmt("Растягивающее напряжение в верхнем монолитном слое - %.3f МПа", f.F);
    }
    // The strength comes first: a package that ends on an interlayer, or holds
    // nothing but interlayers, is refused by it with its own message.
    f.R = FatigueBendingStrength(f.Layer, report);
    // Without a stress the strength coefficient has no value; name the cause.
    kadrix::Check(h > 0, kZeroThickness);
    kadrix::Check(eav > 0, kZeroMeanModulus);
    kadrix::Check(f.F > 0, kZeroStress);

    f.K = f.R / f.F;
    // Past the guards above the coefficient can only overflow; a report shows
    // no infinite figure.
    kadrix::Check(std::isfinite(f.K), kFactorUndefined);
    if (report) {
        report_.AddMessageFmt("Требуемый коэффициент прочности - %0.3f", f.Kreq);
        report_.AddMessageFmt("Коэффициент прочности - %0.3f", f.K);
    }
    f.Passed = BendingStrengthSufficient(f.K, f.Kreq);
    if (report) {
        report_.AddMessage(f.Passed ? "Прочность обеспечена" : "Прочность не обеспечена");
    }
    return {f.Passed, {f}, std::nullopt};
}

long double TCalculator::BendingLowerModulus(int i, bool report) const {
    const long double e = LowerBendingModulus(i, report);
    // With nothing to fold the modulus is the subgrade's own, which an extra
    // material may leave at 0; every ratio to it would be undefined.
    kadrix::Check(e > 0, kZeroLowerModulus);
    return e;
}

long double TCalculator::FatigueBendingStrength(int row, bool report) const {
    const long double nsum = TotalApplications(false);
    const double kr = BendingStrengthReduction(layers_.RequireAsphaltConcrete(row));
    const TMatRec& rec = layers_.Rec(row);
    kadrix::Check(nsum > 0, kZeroApplications);
    if (!(rec.M > 0)) {
        throw kadrix::ECadError(kadrix::Format(kBadFatigueExponent, row + 1));
    }
    const long double k1 = rec.Alpha / std::pow(nsum, 1.0L / rec.M);
    // A tiny m of an extra material raises ΣNp beyond any number.
    if (!std::isfinite(k1)) {
        throw kadrix::ECadError(kadrix::Format(kUndefinedFatigue, row + 1));
    }
    const long double t = ReliabilityDeviation(design_.GetReliability());
    const long double rn = rec.R0 * k1 * kr * (1 - 0.1L * t);
    if (report) {
        report_.AddMessageFmt("Прочность материала при многокр растяж при изгибе - %0.3f МПа", rn);
    }
    return rn;
}

}  // namespace durovia
