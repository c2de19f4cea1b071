// Frost resistance of a heaving subgrade.
#include "FrostCheck.h"

#include <cstddef>

#include "Calculator.h"
#include "CalculatorInternal.h"
#include "DbTables.h"

namespace durovia {

long double DeepFrostDivisor(long double z) {
    if (z > 2.5L) {
        return (z - 2.5L) * 0.08L + 1.08L;
    }
    if (z > 2.0L) {
        return (z - 2.0L) * 0.16L + 1.0L;
    }
    return 1;
}

TCheckResult TCalculator::FrostCheck(const std::vector<double>& thicknesses, bool report) {
    BuildLayerParameters(thicknesses);
    const std::int32_t n = layers_.RowCount();
    const std::int32_t soil = CodeClass(layers_.Rec(n - 1));
    if (report) {
        report_.AddMessage(design_.LayerRow(n - 1).Name);
    }
    const int group = FrostHeaveGroup(soil);
    if (group == 0) {
        // Only the cohesive soils heave; no frost input is read for the others.
        if (report) {
            report_.AddMessage("Расчет на морозоустойчивость не требуется");
        }
        return {};
    }

    // Every layer above the subgrade keeps the frost off it, interlayers too.
    long double hact = 0;
    for (std::int32_t i = 0; i + 1 < n; ++i) {
        hact += thicknesses[static_cast<std::size_t>(i)];
    }

    // Past the table, the check depends on the thickness above the subgrade
    // alone (the subgrade's code is the design's): the fast path works it
    // out once for each such thickness.
    const auto compute = [&]() -> TCheckResult {
        const long double w = SoilHumidity(soil, hact);

        const long double z = design_.GetFloatParam(param::Zpr) * kDesignFrostDepthFactor;
        const double lp = kPermittedFrostHeave;
        const double zugv = static_cast<double>(design_.GetFloatParam(param::Zugv));
        const double kugv = GroundWaterFactor(soil, zugv);
        const double kpl = CompactionFactor(soil, design_.GetIntParam(param::Kupl));
        const double kgr = GrainSizeFactor(soil);
        const double knagr = OwnWeightFactor(soil, static_cast<double>(z));
        const double kvl = HumidityFactor(static_cast<double>(w));

        // Every coefficient comes from a table of positive values, so the
        // product never vanishes.
        long double l = lp / (static_cast<long double>(kugv) * kpl * kgr * knagr * kvl);
        // The nomograms end at 2 m of frost; a deeper frost is allowed less heave.
        l /= DeepFrostDivisor(z);
        const double hreq =
            RequiredFrostThickness(group, static_cast<double>(z), static_cast<double>(l));
        const bool passed = hact >= hreq;

        if (report) {
            report_.AddMessageFmt("Номер грунта по пучинистости - %d", group);
            report_.AddMessageFmt("Допустимая величина морозного пучения - %.1f см", lp);
            report_.AddMessageFmt("Коэф. учит. влияние глубины залегания УГВ - %.2f", kugv);
            report_.AddMessageFmt("Коэф. завис. от степени уплотнения грунта - %.2f", kpl);
            report_.AddMessageFmt("Коэф. учит. влияние гранулометрич. состава - %.2f", kgr);
            report_.AddMessageFmt("Коэф. учит. влияние нагрузки от собств. веса - %.2f", knagr);
            report_.AddMessageFmt("Коэф. завис. от расчетной влажности грунта - %.2f", kvl);
            report_.AddMessageFmt("Средняя величина морозного пучения - %.1f см", l);
            report_.AddMessageFmt("Требуемая толщина дорожной одежды - %.1f см", hreq);
            report_.AddMessageFmt("Фактическая толщина дорожной одежды - %.1f см", hact);
            report_.AddMessage(passed ? "Морозоустойчивость обеспечена"
                                      : "Морозоустойчивость не обеспечена");
        }
        return {passed, {}, TThicknessFigures{-1, hreq, hact}};
    };
    if (report || !fast_) {
        return compute();
    }
    return KeptValue(fast_->Frost[hact], compute);
}

}  // namespace durovia
