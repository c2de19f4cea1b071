// The cheapest-first search on the sample highway with fine steps
// (examples/highway-cat2-fine.rrc: slab 18–40 cm, cement-treated base and
// crushed stone 10–60 cm, sand 20–120 cm), by 1 cm (6 042 123 combinations)
// and by 0,5 cm (92 268 045): the combinations it checks up to the first and
// the hundredth variant of the list, and its time on one worker, against the
// whole selection, which checks every combination. The whole selection by
// 0,5 cm is left out: at the rate of the 1 cm run it would take many
// minutes and keep tens of millions of passing variants (durovia-cli took
// 10 min 35 s and 7.5 GB on one worker, against 6 s and 8 MB for the
// hundred cheapest).
#include <benchmark/benchmark.h>

#include <string>

#include "Design.h"
#include "ProjectFile.h"
#include "Selection.h"

namespace {

using namespace durovia;

// The sample with every step set to `step` ("1" or "0,5", either separator).
TDesign FineHighway(const std::string& step) {
    TDesign design;
    ReadProjectFile(design, SOURCE_ROOT "/examples/highway-cat2-fine.rrc");
    std::vector<TLayerRow> rows = design.TakeLayerRows();
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        rows[i].Values[2] = step;
    }
    design.SetLayerRows(std::move(rows));
    return design;
}

// state.range(0): the step in tenths of a centimetre; state.range(1): the
// variants asked for.
void BM_CheapestFirst(benchmark::State& state) {
    const TDesign design = FineHighway(state.range(0) == 10 ? "1" : "0.5");
    TSelectionSettings settings;
    settings.Jobs = 1;
    settings.MaxCombinations = kHighestVariantLimit;
    for (auto _ : state) {
        const TSelectionResult result =
            SelectCheapestConstructions(design, state.range(1), settings);
        if (result.Outcome != TSelectionOutcome::Found) {
            state.SkipWithError("no variant listed");
            break;
        }
        state.counters["combinations"] = static_cast<double>(result.Combinations);
        state.counters["checked"] = static_cast<double>(result.Checked);
        state.counters["up_to_first"] = static_cast<double>(result.CheckedUpTo.front());
        state.counters["up_to_last"] = static_cast<double>(result.CheckedUpTo.back());
    }
}
BENCHMARK(BM_CheapestFirst)
    ->Args({10, 1})
    ->Args({10, 100})
    ->Args({5, 1})
    ->Args({5, 100})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// The whole selection by 1 cm on one worker.
void BM_WholeSelection(benchmark::State& state) {
    const TDesign design = FineHighway("1");
    TSelectionSettings settings;
    settings.Jobs = 1;
    settings.MaxCombinations = kHighestVariantLimit;
    for (auto _ : state) {
        const TSelectionResult result = SelectConstructions(design, settings);
        if (result.Outcome != TSelectionOutcome::Found) {
            state.SkipWithError("no variant listed");
            break;
        }
        state.counters["combinations"] = static_cast<double>(result.Combinations);
        state.counters["passing"] = static_cast<double>(result.Variants->Count());
    }
}
BENCHMARK(BM_WholeSelection)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
