// The normative tables build a small sorted curve on every lookup and read it
// once; the thickness search does this many thousand times per variant.
#include <benchmark/benchmark.h>

#include "CadGlb.h"
#include "DbTables.h"

namespace {

void BM_SixPointCurveLookup(benchmark::State& state) {
    static constexpr kadrix::TPos kNodes[] = {{0.98, 1.1}, {0.95, 1.0}, {0.9, 0.94},
                                              {0.85, 0.9}, {0.8, 0.87}, {0.7, 0.8}};
    double x = 0.71;
    for (auto _ : state) {
        kadrix::TPosArray curve;
        curve.SetSorted(true);
        for (const kadrix::TPos& p : kNodes) {
            curve.AddPoint(p);
        }
        benchmark::DoNotOptimize(curve.GetY(x));
        x = x > 0.97 ? 0.71 : x + 0.013;
    }
}
BENCHMARK(BM_SixPointCurveLookup);

void BM_RequiredStrengthFactor(benchmark::State& state) {
    long double x = 0.6L;
    for (auto _ : state) {
        benchmark::DoNotOptimize(durovia::RequiredStrengthFactor(x));
        x = x > 0.99L ? 0.6L : x + 0.017L;
    }
}
BENCHMARK(BM_RequiredStrengthFactor);

}  // namespace
