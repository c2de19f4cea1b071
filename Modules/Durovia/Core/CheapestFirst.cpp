// The cheapest-first search of the selection (SelectCheapestConstructions).
//
// The order. The thicknesses of a layer, as the walk takes them, go up, so
// their costs (thickness × price, or nothing) never go down; the cost of a
// construction, summed in extended precision layer by layer and rounded to a
// double, never goes down either when one layer takes its next thickness
// (each rounding is monotone). A combination is a tuple of value indices of
// the layers that take more than one thickness, and the walk's order is the
// tuples' lexicographic order. Every tuple but (0, …, 0) has one parent: the
// tuple with its last index that is not 0 lowered by one. The parent costs
// no more and comes first in the walk, so the combinations come in the order
// (cost, walk order) from a heap that starts with (0, …, 0) and, for each
// tuple it gives, takes in its children: the tuple with one index raised, at
// its last position that is not 0 or at any later one. Each tuple is taken
// in once, with no record of the tuples seen; the heap holds the frontier
// only, which grows with the combinations checked, never with those possible.
//
// The keys. The whole selection keys its passing variants in the walk's
// order: a variant's key is the first of cost, cost + 0.001, … (in doubles)
// that no key given before lies within 0.001 of (TArray::CompareKeys), so a
// key may depend on variants found before it that cost a little more, and on
// what moved their keys in turn. Once every combination cheaper than D0 (the
// cost at the top of the heap) is checked, the passing variants not met cost
// D0 or more, and so are keyed at D0 or above, wherever the walk meets them.
// The search replays the keying over the variants it found, in the walk's
// order, and carries a bound D with this invariant: at every point of the
// walk, the keys given so far that lie below D are the same in the replay as
// in the whole selection.
//   - At the start D = D0: nothing is keyed yet, and the variants not met
//     never add a key below D0.
//   - Whether a candidate c is taken depends on the keys within 0.001 of it
//     only. A variant keyed at k with k + 0.001 < D (with a margin against
//     rounding) walked through candidates c ≤ k whose neighbourhoods lie
//     below D, taken alike in both: the whole selection keys it at k too,
//     and D stays.
//   - Any other variant walks alike in both up to its first candidate c with
//     c + 0.001 ≥ D, and both key it at c or above, where c ≥ its cost and
//     c ≥ D − 0.001: it adds no key below the smaller of those bounds, and D
//     falls to the smaller of itself and that bound.
// When the replay ends, the variants it keyed below D are exactly those the
// whole selection keys below D, under the same keys, and the whole list
// holds no other row below D; so the first `count` of them, if there are that
// many, are the first `count` rows of the whole list. Costs spread wider
// than 0.001 leave D near D0: the search stops once it has checked past the
// `count`-th key by a little more than 0.001. A crowd of equal and
// near-equal costs, whose keys chain up 0.001 apart (the bump chain), carries
// D down as far as the chain reaches, and the search goes on until D0 lies
// past the chain; once every combination is checked, D0 is infinite and
// every key is settled.
//
// The batches. Combinations are taken from the heap in batches of a size that
// does not depend on the workers (256, doubling up to kBlock), checked by the
// selection's CheckBlock, and taken in order; so the result, the errors and
// the count of checks are those of one worker.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "CadGlb.h"
#include "Calculator.h"
#include "Materials.h"
#include "Progress.h"
#include "Selection.h"
#include "SelectionInternal.h"

namespace durovia {

using namespace selection_detail;

std::string CheapestLimitMessage(std::int64_t checked, std::int64_t passed) {
    if (passed == 0) {
        return kadrix::Format(
            "Предел перебора исчерпан: проверено самых дешевых сочетаний толщин - %d, и ни одна "
            "из этих конструкций не удовлетворяет заданным условиям. Увеличьте допустимое число "
            "сочетаний либо измените диапазон толщин.",
            checked);
    }
    return kadrix::Format(
        "Предел перебора исчерпан: проверено самых дешевых сочетаний толщин - %d. Среди них есть "
        "конструкции, удовлетворяющие заданным условиям, но их место в списке зависит от еще не "
        "проверенных сочетаний близкой стоимости. Увеличьте допустимое число сочетаний.",
        checked);
}

std::string CheapestLimitNote(std::int64_t checked, std::int64_t found, std::int64_t asked) {
    return kadrix::Format(
        "Предел перебора исчерпан: проверено сочетаний толщин - %d; найдено вариантов - %d из %d "
        "запрошенных.",
        checked, found, asked);
}

namespace {

// How far a key reaches: a candidate lies within 0.001 of a key at most this
// far away, the margin covering the rounding of the bound's own arithmetic.
constexpr long double kKeyReach = kadrix::TArray::kKeyTolerance + 1e-6L;
// The first batch of combinations; each next one is twice as large, up to
// kBlock.
constexpr std::int64_t kFirstBatch = 256;

// The combinations of a design as tuples: the thicknesses of every layer,
// and the layers that take more than one (the "positions" of a tuple, in
// layer order). A layer's thicknesses are made as the search first asks for
// them, as LayerValues makes them, so a layer of 10^12 thicknesses holds
// those the search reached. Made on the calling thread only, while no worker
// reads them.
class TLattice {
  public:
    TLattice(const TLayerRanges& ranges, std::vector<double> prices) : prices_(std::move(prices)) {
        for (std::size_t i = 0; i < ranges.Hmin.size(); ++i) {
            layers_.push_back({{}, ranges.Hmin[i], ranges.Hmax[i], ranges.Step[i], false});
            TLayer& layer = layers_.back();
            if (!Walked(ranges, i)) {
                layer.Values.push_back(layer.Next);
                layer.Ended = true;
                continue;
            }
            Make(layer);
            if (Make(layer)) {
                walked_.push_back(i);
            }
        }
    }

    int Width() const { return static_cast<int>(walked_.size()); }
    std::size_t LayerCount() const { return layers_.size(); }
    const std::vector<double>& Prices() const { return prices_; }
    // Whether position q has a thickness after its `index`-th.
    bool HasNext(int q, std::uint32_t index) {
        TLayer& layer = layers_[walked_[std::size_t(q)]];
        while (layer.Values.size() <= std::size_t(index) + 1) {
            if (!Make(layer)) {
                return false;
            }
        }
        return true;
    }
    // The thicknesses of a tuple whose every index HasNext has reached.
    void Fill(const std::uint32_t* tuple, std::vector<double>& thicknesses) const {
        for (std::size_t i = 0; i < layers_.size(); ++i) {
            thicknesses[i] = layers_[i].Values.front();
        }
        for (std::size_t q = 0; q < walked_.size(); ++q) {
            thicknesses[walked_[q]] = layers_[walked_[q]].Values[tuple[q]];
        }
    }
    // The cost as the key walk starts from it.
    double Cost(const std::uint32_t* tuple, std::vector<double>& scratch) const {
        Fill(tuple, scratch);
        return static_cast<double>(VariantCost(scratch, prices_));
    }

  private:
    struct TLayer {
        std::vector<double> Values;
        double Next;  // the thickness to make next
        double Hmax;
        double Step;
        bool Ended;
    };

    // Makes the layer's next thickness: the walk's h = h + step while not
    // above Hmax, ending where a step no longer moves h (CheckSteps refuses
    // such a step before). The indices of a tuple are 32-bit: the limit
    // keeps the search far below.
    static bool Make(TLayer& layer) {
        const double h = layer.Next;
        if (layer.Ended || !(h <= layer.Hmax) ||
            layer.Values.size() >= std::numeric_limits<std::uint32_t>::max()) {
            layer.Ended = true;
            return false;
        }
        layer.Values.push_back(h);
        layer.Next = h + layer.Step;
        layer.Ended = !(layer.Next > h);
        return true;
    }

    std::vector<TLayer> layers_;
    std::vector<double> prices_;
    std::vector<std::size_t> walked_;
};

// Whether tuple a comes before tuple b in the walk.
bool WalkBefore(const std::uint32_t* a, const std::uint32_t* b, int width) {
    return std::lexicographical_compare(a, a + width, b, b + width);
}

// The tuples taken in and not yet given, in a heap by (cost, walk order);
// their indices are kept in slots of one array, which are reused.
class TFrontier {
  public:
    explicit TFrontier(int width) : width_(width) {}

    bool Empty() const { return heap_.empty(); }
    double TopCost() const { return heap_.front().Cost; }

    void Push(double cost, const std::uint32_t* tuple) {
        std::uint64_t slot = 0;
        if (!free_.empty()) {
            slot = free_.back();
            free_.pop_back();
        } else {
            slot = slots_.size() / std::size_t(std::max(width_, 1));
            slots_.resize(slots_.size() + std::size_t(std::max(width_, 1)));
        }
        std::copy(tuple, tuple + width_, At(slot));
        heap_.push_back({cost, slot});
        std::push_heap(heap_.begin(), heap_.end(), Later());
    }
    // Gives the first tuple into `tuple` and answers its cost.
    double Pop(std::uint32_t* tuple) {
        std::pop_heap(heap_.begin(), heap_.end(), Later());
        const TEntry top = heap_.back();
        heap_.pop_back();
        std::copy(At(top.Slot), At(top.Slot) + width_, tuple);
        free_.push_back(top.Slot);
        return top.Cost;
    }

  private:
    struct TEntry {
        double Cost;
        std::uint64_t Slot;
    };
    std::uint32_t* At(std::uint64_t slot) {
        return slots_.data() + slot * std::uint64_t(std::max(width_, 1));
    }
    const std::uint32_t* At(std::uint64_t slot) const {
        return slots_.data() + slot * std::uint64_t(std::max(width_, 1));
    }
    // The heap's order: whether a comes after b.
    struct TLater {
        const TFrontier* Frontier;
        bool operator()(const TEntry& a, const TEntry& b) const {
            if (a.Cost != b.Cost) {
                return a.Cost > b.Cost;
            }
            return WalkBefore(Frontier->At(b.Slot), Frontier->At(a.Slot), Frontier->width_);
        }
    };
    TLater Later() const { return {this}; }

    int width_;
    std::vector<std::uint32_t> slots_;
    std::vector<std::uint64_t> free_;
    std::vector<TEntry> heap_;
};

// The combinations of a batch, for CheckBlock.
class TBatchSource final : public TCombinationSource {
  public:
    TBatchSource(const TLattice& lattice, const std::vector<std::uint32_t>& tuples)
        : lattice_(lattice), tuples_(tuples) {}
    void Get(std::int64_t j, std::vector<double>& thicknesses) const override {
        lattice_.Fill(tuples_.data() + std::size_t(j) * std::size_t(lattice_.Width()), thicknesses);
    }

  private:
    const TLattice& lattice_;
    const std::vector<std::uint32_t>& tuples_;
};

// A variant settled: its key and its place among the variants found.
struct TSettled {
    double Key;
    std::size_t Found;
};

// One run of the search.
class TCheapestSearch {
  public:
    TCheapestSearch(TLattice& lattice, std::int64_t count, std::int64_t limit, std::int64_t keep,
                    const TCheckRun& run, const TPoll& poll)
        : lattice_(lattice),
          width_(lattice.Width()),
          count_(count),
          limit_(limit),
          keep_(keep),
          run_(run),
          poll_(poll),
          frontier_(lattice.Width()),
          scratch_(lattice.LayerCount()) {}

    void Run(TSelectionResult& result) {
        const std::vector<std::uint32_t> root(std::size_t(width_), 0);
        frontier_.Push(lattice_.Cost(root.data(), scratch_), root.data());
        std::int64_t batch = kFirstBatch;
        std::int64_t checkedAtReplay = 0;
        for (;;) {
            const bool exhausted = frontier_.Empty();
            const bool limited = !exhausted && checked_ >= limit_;
            if (!exhausted && !limited) {
                const std::int64_t size = std::min(batch, limit_ - checked_);
                batch = std::min(batch * 2, kBlock);
                if (CheckNext(size, result)) {
                    return;
                }
            }
            const bool last = exhausted || limited;
            const auto found = static_cast<std::int64_t>(costs_.size());
            if (last || (found >= count_ && (checked_ - checkedAtReplay) * 4 >= found)) {
                checkedAtReplay = checked_;
                const long double bound = frontier_.Empty()
                                              ? std::numeric_limits<long double>::infinity()
                                              : frontier_.TopCost();
                std::vector<TSettled> settled = Replay(bound);
                if (std::int64_t(settled.size()) >= count_ || last) {
                    Finish(std::move(settled), limited, result);
                    return;
                }
            }
        }
    }

    std::int64_t Found() const { return static_cast<std::int64_t>(costs_.size()); }

  private:
    // Takes the next `most` combinations from the heap (or as many as are
    // left) and checks them,
    // keeping the passing ones. Answers true when the result is made: the
    // variants were settled before a combination raised an error, which is
    // then no concern of the search.
    bool CheckNext(std::int64_t most, TSelectionResult& result) {
        batchTuples_.resize(std::size_t(most) * std::size_t(width_));
        batchCosts_.resize(std::size_t(most));
        std::vector<std::uint32_t> child(static_cast<std::size_t>(width_));
        std::int64_t size = 0;
        for (; size < most && !frontier_.Empty(); ++size) {
            const std::int64_t b = size;
            Poll(poll_, b);
            std::uint32_t* tuple = batchTuples_.data() + std::size_t(b) * std::size_t(width_);
            batchCosts_[std::size_t(b)] = frontier_.Pop(tuple);
            int from = width_ - 1;
            while (from > 0 && tuple[from] == 0) {
                --from;
            }
            for (int q = std::max(from, 0); q < width_; ++q) {
                if (lattice_.HasNext(q, tuple[q])) {
                    std::copy(tuple, tuple + width_, child.begin());
                    ++child[std::size_t(q)];
                    frontier_.Push(lattice_.Cost(child.data(), scratch_), child.data());
                }
            }
        }
        const TBatchSource source(lattice_, batchTuples_);
        std::int64_t failed = -1;
        try {
            CheckBlock(run_, source, 0, size, passed_, &failed);
        } catch (const kadrix::EAbort&) {
            throw;
        } catch (const std::bad_alloc&) {
            throw;
        } catch (...) {
            if (failed < 0) {
                throw;
            }
            const std::exception_ptr error = std::current_exception();
            Keep(failed);
            checked_ += failed + 1;
            // The combinations from the raising one on cost at least as much.
            if (Found() >= count_) {
                std::vector<TSettled> settled = Replay(batchCosts_[std::size_t(failed)]);
                if (std::int64_t(settled.size()) >= count_) {
                    Finish(std::move(settled), false, result);
                    return true;
                }
            }
            RaiseWalksFirstError(batchTuples_.data() + std::size_t(failed) * std::size_t(width_),
                                 error);
        }
        Keep(size);
        checked_ += size;
        return false;
    }

    // Keeps the passing combinations of the batch's first `upTo`.
    void Keep(std::int64_t upTo) {
        for (std::int64_t b = 0; b < upTo; ++b) {
            if (passed_[std::size_t(b)] == 0) {
                continue;
            }
            // A full store ends the search as memory running out does.
            if (Found() >= keep_) {
                throw std::bad_alloc();
            }
            const std::uint32_t* tuple = batchTuples_.data() + std::size_t(b) * std::size_t(width_);
            tuples_.insert(tuples_.end(), tuple, tuple + width_);
            costs_.push_back(batchCosts_[std::size_t(b)]);
            ranks_.push_back(checked_ + b + 1);
        }
    }

    // The error of the walk's first raising combination: the combinations
    // before `target` in the walk's order are checked, in that order and as
    // far as the limit allows; the first of them to raise raises its error,
    // else the error met is raised.
    [[noreturn]] void RaiseWalksFirstError(const std::uint32_t* target, std::exception_ptr met) {
        const std::vector<std::uint32_t> goal(target, target + width_);
        std::vector<std::uint32_t> at(std::size_t(width_), 0);
        std::vector<std::uint32_t> tuples;
        while (at != goal && checked_ < limit_) {
            const std::int64_t most = std::min(kBlock, limit_ - checked_);
            tuples.clear();
            std::int64_t size = 0;
            for (; size < most && at != goal; ++size) {
                Poll(poll_, size);
                tuples.insert(tuples.end(), at.begin(), at.end());
                // The next tuple of the walk: the last position moves first.
                int q = width_ - 1;
                for (; q >= 0 && !lattice_.HasNext(q, at[std::size_t(q)]); --q) {
                    at[std::size_t(q)] = 0;
                }
                KADRIX_ASSERT(q >= 0);  // the goal lies ahead
                ++at[std::size_t(q)];
            }
            CheckBlock(run_, TBatchSource(lattice_, tuples), 0, size, passed_);
            checked_ += size;
        }
        std::rethrow_exception(met);
    }

    // The variants found keyed in the walk's order, as the whole selection
    // keys them; those whose keys are settled (below the bound D of the
    // file's head comment, which starts from `bound`), cheapest first.
    std::vector<TSettled> Replay(long double bound) {
        // The walk's order of the variants found: those found since the last
        // replay are sorted and merged in.
        const std::size_t sorted = walkOrder_.size();
        for (std::size_t v = sorted; v < costs_.size(); ++v) {
            walkOrder_.push_back(v);
        }
        const auto before = [this](std::size_t a, std::size_t b) {
            return WalkBefore(Tuple(a), Tuple(b), width_);
        };
        const auto middle = walkOrder_.begin() + std::ptrdiff_t(sorted);
        Poll(poll_, 0);
        std::sort(middle, walkOrder_.end(), before);
        Poll(poll_, 0);
        std::inplace_merge(walkOrder_.begin(), middle, walkOrder_.end(), before);

        TVariantList replay(static_cast<int>(lattice_.LayerCount()));
        std::vector<TSettled> keyed;
        keyed.reserve(walkOrder_.size());
        long double d = bound;
        std::int64_t done = 0;
        for (const std::size_t v : walkOrder_) {
            Poll(poll_, ++done);
            lattice_.Fill(Tuple(v), scratch_);
            const double key = replay.CollectVariant(scratch_, lattice_.Prices());
            if (!(static_cast<long double>(key) + kKeyReach < d)) {
                d = std::min(d, std::max<long double>(costs_[v], d - kKeyReach));
            }
            keyed.push_back({key, v});
        }
        std::erase_if(keyed, [d](const TSettled& s) { return !(s.Key < d); });
        std::sort(keyed.begin(), keyed.end(),
                  [](const TSettled& a, const TSettled& b) { return a.Key < b.Key; });
        return keyed;
    }

    void Finish(std::vector<TSettled> settled, bool limited, TSelectionResult& result) {
        result.Checked = checked_;
        if (std::int64_t(settled.size()) > count_) {
            settled.resize(std::size_t(count_));
        }
        result.LimitReached = limited && std::int64_t(settled.size()) < count_;
        if (settled.empty()) {
            if (result.LimitReached) {
                result.Outcome = TSelectionOutcome::TooMany;
                result.Message = CheapestLimitMessage(checked_, Found());
            } else {
                result.Outcome = TSelectionOutcome::NoneFound;
            }
            return;
        }
        auto variants = std::make_unique<TVariantList>(static_cast<int>(lattice_.LayerCount()));
        std::int64_t done = 0;
        for (const TSettled& s : settled) {
            Poll(poll_, ++done);
            lattice_.Fill(Tuple(s.Found), scratch_);
            variants->AddListed(scratch_, s.Key);
            result.CheckedUpTo.push_back(ranks_[s.Found]);
        }
        result.Outcome = TSelectionOutcome::Found;
        result.Variants = std::move(variants);
    }

    const std::uint32_t* Tuple(std::size_t v) const {
        return tuples_.data() + v * std::size_t(width_);
    }

    TLattice& lattice_;
    const int width_;
    const std::int64_t count_;
    const std::int64_t limit_;
    const std::int64_t keep_;
    const TCheckRun& run_;
    const TPoll& poll_;
    TFrontier frontier_;
    std::vector<double> scratch_;
    std::int64_t checked_ = 0;
    // The batch being checked.
    std::vector<std::uint32_t> batchTuples_;
    std::vector<double> batchCosts_;
    std::vector<std::uint8_t> passed_;
    // The variants found, in the order found: their tuples, costs and the
    // checks up to each.
    std::vector<std::uint32_t> tuples_;
    std::vector<double> costs_;
    std::vector<std::int64_t> ranks_;
    // The variants found by the last replay, in the walk's order.
    std::vector<std::size_t> walkOrder_;
};

TSelectionResult SelectCheapest(TDesign design, std::int64_t count,
                                const TSelectionSettings& settings, const TRunContext& context,
                                bool checkLayers) {
    KADRIX_ASSERT(count >= 1);
    TSelectionResult result;
    TProgress progress(context.Progress);
    const TPoll poll = [&progress] { progress.CheckStop(); };
    TLayerRanges ranges;
    if (!OpenSelection(design, checkLayers, ranges, result, poll)) {
        return result;
    }
    const std::int64_t combinations = result.Combinations;
    // The tuples' indices are 32-bit.
    const std::int64_t limit =
        std::clamp<std::int64_t>(settings.MaxCombinations, 1, std::int64_t{1} << 31);

    const int n = design.LayerCount();
    std::vector<double> prices = LayerPrices(design, poll);
    CheckCosts(design, ranges, prices, poll);
    TWarnings warnings(context.Warnings);
    const TMatArray& extra = ExtraMaterials();
    std::vector<TLayerRow> rows = design.TakeLayerRows();
    const TDesign inputs = design;
    design.SetLayerRows(std::move(rows));
    std::int64_t found = 0;
    {
        progress.SetProgressTitle("Расчет...");
        const std::int64_t total = std::min(limit, std::max<std::int64_t>(combinations, 1));
        const TWalkProgress walk(progress, total);
        const bool window = walk.Window;
        const int jobs = JobCount(settings.Jobs);
        std::vector<std::unique_ptr<TWorker>> workers(std::size_t(std::max(jobs, 1)));
        std::atomic<bool> stopping{false};
        const TCheckRun run{inputs,   design,  extra, warnings,
                            progress, window,  jobs,  settings.StartThread,
                            workers,  stopping};
        const std::int64_t keep =
            settings.MaxStoredVariants > 0 ? settings.MaxStoredVariants : StoreCapacity(n);
        try {
            TLattice lattice(ranges, std::move(prices));
            TCheapestSearch search(lattice, count, limit, keep, run, poll);
            try {
                search.Run(result);
            } catch (const std::bad_alloc&) {
                found = search.Found();
                throw;
            }
        } catch (const std::bad_alloc&) {
            workers.clear();
            result.Variants.reset();
            throw kadrix::ECadError(found > 0 ? VariantsOutOfMemoryMessage(found)
                                              : std::string(kSelectionOutOfMemoryMessage));
        }
    }
    if (result.Outcome == TSelectionOutcome::NoneFound) {
        ReportNoneFound(design, extra, warnings, poll, result);
    }
    return result;
}

}  // namespace

TSelectionResult SelectCheapestConstructions(TDesign design, std::int64_t count,
                                             const TSelectionSettings& settings,
                                             const TRunContext& context) {
    return SelectCheapest(std::move(design), count, settings, context, true);
}

TSelectionResult SelectCheckedCheapestConstructions(TDesign design, std::int64_t count,
                                                    const TSelectionSettings& settings,
                                                    const TRunContext& context) {
    return SelectCheapest(std::move(design), count, settings, context, false);
}

}  // namespace durovia
