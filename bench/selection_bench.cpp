// The construction selection on two realistic designs, a coarse one and one
// with 1 cm steps: how many variants the whole method checks per second, on
// one worker and on two.
#include <benchmark/benchmark.h>

#include "Calculator.h"
#include "Design.h"
#include "Selection.h"

namespace {

using namespace durovia;

// A category II road, zone II-4, humidity scheme 2: slab, film, treated base,
// drainage sand and a light loam subgrade; the checks of a new design (27)
// with drying drainage. 29 × 9 × 8 = 2088 combinations.
TDesign SampleDesign() {
    TDesign d;
    d.SetItemIndex(param::LoadingGroupSelector, 0);
    d.SetItemIndex(param::LoadingGroup, 0);
    d.SetItemIndex(param::NumStrips, 3);
    d.SetItemIndex(param::NStrip, 0);
    d.SetText(param::Num3, "600");
    d.SetText(param::Num4, "300");
    d.SetText(param::Q, "1.04");
    d.SetText(param::Tsl, "25");
    d.SetText(param::T, "1");
    d.SetItemIndex(param::Category, 1);
    d.SetItemIndex(param::RoadbedType, 0);
    d.SetItemIndex(param::NDistrict, 1);
    d.SetItemIndex(param::Zone, 6);
    d.SetItemIndex(param::TerraType, 1);
    d.SetItemIndex(param::ReliefType, 0);
    d.SetItemIndex(param::GruntType, 0);
    d.SetText(param::Delta2, "0");
    d.SetText(param::Zpr, "1.4");
    d.SetText(param::Zugv, "1.8");
    d.SetItemIndex(param::Kupl, 1);
    d.SetText(param::Hrn, "1.2");
    d.SetText(param::Idr, "30");
    d.SetText(param::I1, "0");
    d.SetText(param::I2, "0");
    d.SetText(param::Kf, "5");
    d.SetText(param::Tz, "4");
    d.SetText(param::Kpor, "0.3");
    d.SetItemIndex(param::CrossType, 0);
    d.SetText(param::Bpav, "7.5");
    d.SetText(param::Lput, "9.25");
    d.SetKn("0.95");
    d.SetFlag(TFlag::Drenage1, true);
    d.AddLayerRow({"Бетон Btb 4,0", {"18", "32", "0.5", "12", "1901"}});
    d.AddLayerRow({"Пленка", {"0", "0", "0", "0", "5001"}});
    d.AddLayerRow({"Щебень, укрепленный цементом", {"12", "28", "2", "4", "3042"}});
    d.AddLayerRow({"Песок средний", {"20", "55", "5", "1", "3610"}});
    d.AddLayerRow({"Суглинок легкий", {"0", "0", "0", "0", "2034"}});
    d.SetCalcOptions(kNewCalcOptions);
    return d;
}

// The same road searched for its thinnest slab with 1 cm steps, over a crushed
// stone base under the treated one: slab 11–20 cm, film, cement-treated
// crushed stone 12–31 cm, crushed stone 10–59 cm, drainage sand 20–119 cm,
// light loam subgrade. 10 × 1 × 20 × 50 × 100 × 1 = 1 000 000 combinations,
// far above the default limit. The slab starts to pass at 20 cm, so about
// 32 000 variants pass and the run measures the checks: keeping hundreds of
// thousands of variants of few distinct costs is slower than checking them.
constexpr std::int64_t kFineStepCombinations = 1'000'000;

TDesign FineStepDesign() {
    TDesign d = SampleDesign();
    d.ClearLayerRows();
    d.AddLayerRow({"Бетон Btb 4,0", {"11", "20", "1", "12", "1901"}});
    d.AddLayerRow({"Пленка", {"0", "0", "0", "0", "5001"}});
    d.AddLayerRow({"Щебень, укрепленный цементом", {"12", "31", "1", "4", "3042"}});
    d.AddLayerRow({"Щебень неукрепленный", {"10", "59", "1", "2", "3400"}});
    d.AddLayerRow({"Песок средний", {"20", "119", "1", "1", "3610"}});
    d.AddLayerRow({"Суглинок легкий", {"0", "0", "0", "0", "2034"}});
    return d;
}

// Runs the selection of `design` on state.range(0) workers and counts the
// combinations checked a second; "passing" is the number of variants kept.
void RunSelections(benchmark::State& state, const TDesign& design, std::int64_t maxCombinations) {
    TSelectionSettings settings;
    settings.Jobs = static_cast<int>(state.range(0));
    settings.MaxCombinations = maxCombinations;
    std::int64_t checked = 0;
    std::int64_t passing = 0;
    for (auto _ : state) {
        const TSelectionResult result = SelectConstructions(design, settings);
        if (result.Outcome != TSelectionOutcome::Found &&
            result.Outcome != TSelectionOutcome::NoneFound) {
            state.SkipWithError("the selection did not run");
            break;
        }
        benchmark::DoNotOptimize(result.Variants.get());
        checked += result.Combinations;
        passing = result.Variants ? result.Variants->Count() : 0;
    }
    state.counters["variants/s"] =
        benchmark::Counter(static_cast<double>(checked), benchmark::Counter::kIsRate);
    state.counters["passing"] = static_cast<double>(passing);
}

void BM_Selection(benchmark::State& state) {
    RunSelections(state, SampleDesign(), MaxVariantCount);
}
BENCHMARK(BM_Selection)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Seconds a run: one iteration each keeps the whole program within minutes.
void BM_SelectionFineSteps(benchmark::State& state) {
    RunSelections(state, FineStepDesign(), kFineStepCombinations);
}
BENCHMARK(BM_SelectionFineSteps)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_VariantCheck(benchmark::State& state) {
    const TDesign design = SampleDesign();
    TCalculator calc(design);
    const std::vector<double> thicknesses = {24, 0, 18, 35, 0};
    for (auto _ : state) {
        benchmark::DoNotOptimize(calc.VariantCheck(thicknesses, false));
    }
}
BENCHMARK(BM_VariantCheck)->Unit(benchmark::kMicrosecond);

}  // namespace
