// The whole calculation report of one construction (the tool's `report`, the
// variants window's report) as the construction grows: the sample highway
// (examples/highway-cat2.rrc) with its slab at 22 cm, N - 2 layers of its
// medium sand at 30 cm each and its subgrade. Every sand layer is examined
// by the shear check, whose fold of the lower moduli each layer carries on
// from the one below: the report's time, lines and bytes grow with N, not
// with N², up to the 100 layers a construction may hold.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

#include "Design.h"
#include "ProjectFile.h"
#include "VariantCheck.h"

namespace {

using namespace durovia;

TDesign HighwayOfLayers(int count) {
    TDesign design;
    ReadProjectFile(design, SOURCE_ROOT "/examples/highway-cat2.rrc");
    std::vector<TLayerRow> rows = design.TakeLayerRows();
    TLayerRow slab = rows[0];
    slab.Values = {"22", "22", "0", slab.Values[3], slab.Values[4]};
    TLayerRow sand = rows[2];
    sand.Values = {"30", "30", "0", sand.Values[3], sand.Values[4]};
    std::vector<TLayerRow> layers(std::size_t(count), sand);
    layers.front() = slab;
    layers.back() = rows.back();
    design.SetLayerRows(std::move(layers));
    return design;
}

// state.range(0): the layers.
void BM_WholeReport(benchmark::State& state) {
    const TDesign design = HighwayOfLayers(static_cast<int>(state.range(0)));
    std::size_t lines = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const TCheckReport result = RunVariantReport(design);
        lines = result.Report.Lines().size();
        bytes = 0;
        for (const std::string& line : result.Report.Lines()) {
            bytes += line.size() + 1;
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["bytes_per_layer"] = static_cast<double>(bytes) / double(state.range(0));
}
BENCHMARK(BM_WholeReport)->Arg(5)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
