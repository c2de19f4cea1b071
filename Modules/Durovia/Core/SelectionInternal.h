// What the two walks of the selection share, the walk through every
// combination (Selection.cpp) and the cheapest-first search
// (CheapestFirst.cpp): the preparation of the ranges, the thicknesses each
// layer takes, the workers and the check of a block of combinations.
// Private to the selection's sources.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "Calculator.h"
#include "Design.h"
#include "Messages.h"
#include "Progress.h"
#include "Selection.h"

namespace durovia::selection_detail {

// What a long loop asks now and then; it may raise kadrix::EAbort.
using TPoll = std::function<void()>;

// Loops over the layers, values or variants ask every this many items: a
// few milliseconds of work at most.
inline constexpr std::int64_t kPollItems = 4096;

inline void Poll(const TPoll& poll, std::int64_t item) {
    if (poll && item % kPollItems == 0) {
        poll();
    }
}

// Whether the walk steps through the layer's range; otherwise the layer
// takes its Hmin alone (LayerValues).
inline bool Walked(const TLayerRanges& ranges, std::size_t i) {
    return ranges.Step[i] > 0 && ranges.Hmax[i] > ranges.Hmin[i];
}

// The count of PrepareRanges: exact up to kMaxCountedCombinations, and
// kUncountedCombinations for any larger product, which absurd ranges give
// (they cannot overflow it). Fills `ranges` and raises the slab to the
// recommended minimum as PrepareRanges.
std::int64_t CountCombinations(const TDesign& design, TLayerRanges& ranges, const TPoll& poll = {});
// The product of two counts, kUncountedCombinations when it is larger than
// kMaxCountedCombinations (or either count is).
std::int64_t MultiplyCounts(std::int64_t a, std::int64_t b);

// The refusals before a walk: a step the thicknesses cannot follow
// (StepTooSmallMessage), costs the key walk cannot tell apart
// (CostTooLargeMessage).
void CheckSteps(const TDesign& design, const TLayerRanges& ranges, const TPoll& poll);
void CheckCosts(const TDesign& design, const TLayerRanges& ranges,
                const std::vector<double>& prices, const TPoll& poll);

// The progress of a walk over `total` combinations: counted, with the
// progress window, above kProgressWindowThreshold; the hourglass alone up to
// it. Window says which.
class TWalkProgress {
  public:
    TWalkProgress(TProgress& progress, std::int64_t total)
        : Window(total > kProgressWindowThreshold) {
        if (Window) {
            counted_.emplace(progress, total);
        } else {
            wait_.emplace(progress);
        }
    }
    const bool Window;

  private:
    std::optional<TProgressScope> counted_;
    std::optional<TWaitScope> wait_;
};

// The opening both selections share: the layers checked when `checkLayers`
// (a refusal answers false, result.Outcome and result.Report saying why), the
// combinations counted into `ranges` and result.Combinations, and their steps
// checked.
bool OpenSelection(const TDesign& design, bool checkLayers, TLayerRanges& ranges,
                   TSelectionResult& result, const TPoll& poll);

// The thicknesses each layer takes, in the order they are tried: from Hmin
// up by the step while not above Hmax, in double precision as they add up.
std::vector<std::vector<double>> LayerValues(const TLayerRanges& ranges, const TPoll& poll);

// Combinations a block of checks goes through, each by its number in the
// block's order.
class TCombinationSource {
  public:
    virtual ~TCombinationSource() = default;
    // Fills `thicknesses` (one per layer) with combination `j`.
    virtual void Get(std::int64_t j, std::vector<double>& thicknesses) const = 0;
};

// The combinations in the order of the walk: the slab changes slowest, the
// last layer fastest. Combination j is decoded in place.
class TCombinations final : public TCombinationSource {
  public:
    explicit TCombinations(std::vector<std::vector<double>> values);
    std::int64_t Count() const { return count_; }
    void Get(std::int64_t j, std::vector<double>& thicknesses) const override;

  private:
    std::vector<std::vector<double>> values_;
    std::int64_t count_ = 0;
};

// Combinations are checked in blocks; the passing ones of a block are stored
// in order before the next block starts, so memory stays bounded and the
// variants are numbered as one thread checking them in turn would number them.
inline constexpr std::int64_t kBlock = 1 << 14;

// The most variants the store can hold: it numbers the thicknesses it keeps
// in 32 bits, and grows by a quarter at a time, so 2^30 of them leave room
// for its last growth.
inline std::int64_t StoreCapacity(int layers) {
    return (std::int64_t{1} << 30) / std::max(layers, 1);
}

// A worker's own copy of the design, which converts each input once, and its
// calculator on the fast path; they live for the whole selection, so what
// they remember serves every block. The copy takes the design's inputs and
// then its rows one by one, asking `poll` between them: a design of a
// million layers takes seconds to copy.
struct TWorker {
    TWorker(const TDesign& inputs, const TDesign& design, const TMatArray& extra,
            TWarnings& warnings, const TPoll& poll);
    TDesign Design;
    TCalculator Calc;
};

// What the workers of a selection share: all of it is read only, but for the
// warnings collector, which is guarded, the indicator, which only the
// calling thread touches, the stop flag, which only the calling thread sets,
// and the workers' slots, one for each thread.
struct TCheckRun {
    const TDesign& Inputs;  // the design without its rows
    const TDesign& Design;  // the whole design, its rows read only
    const TMatArray& Extra;
    TWarnings& Warnings;
    TProgress& Progress;
    bool Counted;  // the steps are counted (the progress window); else only the stop is asked
    int Jobs;
    const std::function<std::thread(std::function<void()>)>& StartThread;
    std::vector<std::unique_ptr<TWorker>>& Workers;  // Jobs slots, filled on first use
    // Set when the calling thread stops the run: every worker and its
    // calculator then end what they do.
    std::atomic<bool>& Stopping;

    TWorker& WorkerAt(int slot, const TPoll& poll) const;
};

// Checks combinations [first, last) on run.Jobs threads into `passed`. The
// calling thread steps the indicator and takes a stop request, at least every
// 10 ms while workers check, and between combinations when it checks alone;
// a calculator asks between layers too. Raises the error of the first
// failing combination in order; `failed`, when given, then receives that
// combination's number less `first`, or −1 for an error of no combination
// (a stop, a worker that could not be made).
void CheckBlock(const TCheckRun& run, const TCombinationSource& combinations, std::int64_t first,
                std::int64_t last, std::vector<std::uint8_t>& passed,
                std::int64_t* failed = nullptr);

// The worker threads of a selection: `requested`, or the machine's cores.
int JobCount(int requested);

// The outcome of a selection that found nothing: NoneFound and the report at
// the maximum thicknesses, or the error that stopped that report. A stop
// (kadrix::EAbort) is raised.
void ReportNoneFound(const TDesign& design, const TMatArray& extra, TWarnings& warnings,
                     const TPoll& poll, TSelectionResult& result);

}  // namespace durovia::selection_detail
