#include "Selection.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

#include "Calculator.h"
#include "DbTables.h"
#include "Progress.h"
#include "SelectionInternal.h"

namespace durovia {

using namespace selection_detail;

// ---------------------------------------------------------------------------
// Ranges

std::string HmaxBelowHminMessage(const std::string& layer) {
    return kadrix::Format("Hmax < Hmin \"%s\"", layer);
}

bool ValidateLayers(const TDesign& design, TReport& report, const TPoll& poll) {
    bool valid = true;
    for (int i = 0; i + 1 < design.LayerCount(); ++i) {
        Poll(poll, i);
        const TLayer layer = design.ReadLayerRow(i);
        if (!(layer.Hmax >= layer.Hmin)) {
            report.AddMessage(HmaxBelowHminMessage(layer.Name));
            valid = false;
        }
        if (layer.Hmax != layer.Hmin && !(layer.Step > 0)) {
            report.AddMessageFmt("Неверно задан шаг перебора \"%s\"", layer.Name);
            valid = false;
        }
    }
    return valid;
}

bool CheckSelectionLayers(const TDesign& design, TReport& report, const TPoll& poll) {
    kadrix::Check(design.LayerCount() > 0, "Не заданы слои дорожной одежды");
    return ValidateLayers(design, report, poll);
}

namespace selection_detail {

std::int64_t CountCombinations(const TDesign& design, TLayerRanges& ranges, const TPoll& poll) {
    const int n = design.LayerCount();
    ranges.Hmin.assign(std::size_t(n), 0.0);
    ranges.Hmax.assign(std::size_t(n), 0.0);
    ranges.Step.assign(std::size_t(n), 0.0);
    std::int64_t count = 1;
    for (int i = 0; i < n; ++i) {
        Poll(poll, i);
        const TLayer layer = design.ReadLayerRow(i);
        // Counted from the values as the range vectors store them, which are
        // the values the walk steps through.
        const double hmin = ranges.Hmin[std::size_t(i)] = static_cast<double>(layer.Hmin);
        const double hmax = ranges.Hmax[std::size_t(i)] = static_cast<double>(layer.Hmax);
        const double step = ranges.Step[std::size_t(i)] = static_cast<double>(layer.Step);
        // A layer takes one thickness unless its range goes up (LayerValues):
        // the subgrade's range is not validated, and counting its reversed
        // range as 0 or fewer combinations would let any selection past the
        // limit.
        if (Walked(ranges, std::size_t(i))) {
            // The steps as the walk counts them, in doubles; a
            // range of more steps than can be counted (or an infinite one)
            // makes the product uncounted.
            const double steps = std::trunc((hmax - hmin) / step);
            count = steps < static_cast<double>(kMaxCountedCombinations)
                        ? MultiplyCounts(count, static_cast<std::int64_t>(steps) + 1)
                        : kUncountedCombinations;
        }
    }
    if (design.Flag(TFlag::CheckMinimumHeight) && n >= 2) {
        const int roadbedType = design.GetIntParam(param::RoadbedType);
        const int category = design.GetIntParam(param::Category);
        const double minimum = MinSlabThickness(category, roadbedType, design.ReadLayerRow(1).Code);
        ranges.Hmin[0] = std::max(ranges.Hmin[0], minimum);
        ranges.Hmax[0] = std::max(ranges.Hmax[0], minimum);
    }
    return count;
}

std::int64_t MultiplyCounts(std::int64_t a, std::int64_t b) {
    KADRIX_ASSERT(a >= 0 && b >= 0);
    // Both are at most 10^18 + 1: their product fits in 128 bits, a type of
    // the compilers' own.
    __extension__ using TWide = unsigned __int128;
    const TWide product = static_cast<TWide>(a) * static_cast<TWide>(b);
    return product > static_cast<TWide>(kMaxCountedCombinations)
               ? kUncountedCombinations
               : static_cast<std::int64_t>(product);
}

bool OpenSelection(const TDesign& design, bool checkLayers, TLayerRanges& ranges,
                   TSelectionResult& result, const TPoll& poll) {
    if (checkLayers && !CheckSelectionLayers(design, result.Report, poll)) {
        result.Outcome = TSelectionOutcome::InvalidRanges;
        return false;
    }
    result.Combinations = CountCombinations(design, ranges, poll);
    CheckSteps(design, ranges, poll);
    return true;
}

}  // namespace selection_detail

std::int64_t PrepareRanges(const TDesign& design, TLayerRanges& ranges) {
    return CountCombinations(design, ranges);
}

std::string CombinationCountText(std::int64_t count) {
    return count > kMaxCountedCombinations
               ? "больше " + kadrix::GroupDigits(kMaxCountedCombinations)
               : kadrix::GroupDigits(count);
}

std::string TooManyVariantsMessage(std::int64_t count, std::int64_t limit,
                                   const std::string& limitPlace) {
    // The refusal users know, word for word, its count grouped by threes (a
    // count too large to be counted says so, with the verb agreeing); then
    // the limit in force and where to raise it.
    std::string message = kadrix::Format(
        "При заданных параметрах %s %s вариантов конструкции. Уменьшите диапазон толщин, "
        "либо увеличьте шаг перебора.",
        count > kMaxCountedCombinations ? "возможно" : "возможны", CombinationCountText(count));
    message += kadrix::Format(" Допускается не более %s.", kadrix::GroupDigits(limit));
    if (!limitPlace.empty()) {
        message += kadrix::Format(" Увеличьте %s или шаги перебора.", limitPlace);
    }
    return message;
}

std::string StepTooSmallMessage(const std::string& layer) {
    return kadrix::Format(
        "Шаг перебора слоя \"%s\" слишком мал для его толщины: толщины с таким шагом "
        "неразличимы. Увеличьте шаг перебора.",
        layer);
}

std::string CostTooLargeMessage(const std::string& layer) {
    return kadrix::Format(
        "Стоимость конструкции слишком велика для подбора: уменьшите цену или толщину слоя "
        "\"%s\"",
        layer);
}

std::string VariantsOutOfMemoryMessage(std::int64_t found) {
    return kadrix::Format(kadrix::PluralForm(found, "Найден %s вариант, удовлетворяющий условиям; ",
                                             "Найдено %s варианта, удовлетворяющих условиям; ",
                                             "Найдено %s вариантов, удовлетворяющих условиям; "),
                          kadrix::GroupDigits(found)) +
           "их список не помещается в памяти. Уменьшите диапазон толщин либо увеличьте шаг "
           "перебора.";
}

namespace selection_detail {

// A step below the spacing of the doubles at the largest thickness of the
// range: from there on adding it changes nothing, so the thicknesses the
// count promises cannot all be made.
void CheckSteps(const TDesign& design, const TLayerRanges& ranges, const TPoll& poll) {
    for (std::size_t i = 0; i < ranges.Step.size(); ++i) {
        Poll(poll, std::int64_t(i));
        if (!Walked(ranges, i)) {
            continue;
        }
        const double top = std::max(std::fabs(ranges.Hmin[i]), std::fabs(ranges.Hmax[i]));
        // An infinite range is refused by its count.
        if (std::isfinite(top) && ranges.Step[i] < std::nextafter(top, HUGE_VAL) - top) {
            throw kadrix::ECadError(StepTooSmallMessage(design.LayerRow(int(i)).Name));
        }
    }
}

// The largest cost any combination can have, from each priced layer's
// thickness farthest from zero, must stay within kLargestVariantCost (summed
// in extended precision, so that parts past the largest double still
// compare); a cost that is not finite has no key at all. The layer named is
// the first whose part is not finite, or else the one that weighs most.
void CheckCosts(const TDesign& design, const TLayerRanges& ranges,
                const std::vector<double>& prices, const TPoll& poll) {
    long double largest = 0;
    int named = -1;
    long double namedPart = 0;
    bool namedInfinite = false;
    for (std::size_t i = 0; i < prices.size(); ++i) {
        Poll(poll, std::int64_t(i));
        if (!(prices[i] > 0)) {
            continue;  // as VariantCost counts it
        }
        const double farthest = Walked(ranges, i)
                                    ? std::max(std::fabs(ranges.Hmin[i]), std::fabs(ranges.Hmax[i]))
                                    : std::fabs(ranges.Hmin[i]);
        const long double part = static_cast<long double>(farthest) * prices[i];
        largest += part;
        const bool infinite = !std::isfinite(part);
        if (named < 0 || (!namedInfinite && (infinite || part > namedPart))) {
            named = int(i);
            namedPart = part;
            namedInfinite = infinite;
        }
    }
    if (!(largest <= kLargestVariantCost)) {
        throw kadrix::ECadError(CostTooLargeMessage(design.LayerRow(named).Name));
    }
}

}  // namespace selection_detail

// ---------------------------------------------------------------------------
// The variants

std::vector<double> LayerPrices(const TDesign& design, const TPoll& poll) {
    std::vector<double> prices(static_cast<std::size_t>(design.LayerCount()));
    for (int i = 0; i < design.LayerCount(); ++i) {
        Poll(poll, i);
        prices[std::size_t(i)] = static_cast<double>(design.ReadLayerRow(i).Price);
    }
    return prices;
}

long double VariantCost(const std::vector<double>& thicknesses, const std::vector<double>& prices) {
    long double cost = 0;
    for (std::size_t i = 0; i < thicknesses.size(); ++i) {
        if (prices[i] > 0) {
            cost += static_cast<long double>(thicknesses[i]) * prices[i];
        }
    }
    return cost;
}

namespace {

constexpr long double kKeyTolerance = kadrix::TArray::kKeyTolerance;

// The next key of a walk. The bound on costs (kLargestVariantCost) keeps it
// above `key`; were it not, the walk would stand still for ever.
double StepUp(double key) {
    const double next = key + 0.001;
    KADRIX_ASSERT(next > key);
    return next;
}

// The walk of a key by 0.001 at a time, key += 0.001 in doubles as storing a
// variant walks it, from `key` to its first value more than 0.001 above
// `last`. Inside one binade every step adds the same amount (0.001 rounded to
// the binade's spacing), so the walk jumps there to the step it would reach;
// near a binade's end, at a tie, or for keys that are not positive it steps.
double WalkPast(double key, double last) {
    while (kadrix::TArray::CompareKeys(key, last) != 1) {
        int exponent = 0;
        const double mantissa = std::frexp(key, &exponent);  // key = mantissa · 2^exponent
        if (!(key > 0) || !std::isfinite(key) || mantissa == 0) {
            key = StepUp(key);
            continue;
        }
        const long double spacing = std::ldexp(1.0L, exponent - 53);
        const long double ratio = static_cast<long double>(0.001) / spacing;
        const long double whole = std::floor(ratio);
        const long double fraction = ratio - whole;
        const long double top = std::ldexp(1.0L, exponent);
        if (fraction == 0.5L || whole < 1) {
            key = StepUp(key);
            continue;
        }
        const long double step = (fraction < 0.5L ? whole : whole + 1) * spacing;
        // The steps that stay well inside the binade: from each of them the
        // next addition rounds to the same spacing.
        const long double room = top - spacing - 0.001L - key;
        if (room < step) {
            key = StepUp(key);
            continue;
        }
        const auto inside = static_cast<long long>(std::floor(room / step));
        const auto at = [&](long long m) { return static_cast<double>(key + m * step); };
        const auto past = [&](long long m) {
            return kadrix::TArray::CompareKeys(at(m), last) == 1;
        };
        long long m = static_cast<long long>(
            std::ceil((static_cast<long double>(last) + kKeyTolerance - key) / step));
        m = std::clamp<long long>(m, 1, inside);
        // The estimate is within a step or two: settle on the first step past.
        while (m > 1 && past(m - 1)) {
            --m;
        }
        while (m < inside && !past(m)) {
            ++m;
        }
        key = at(m);
    }
    return key;
}

}  // namespace

// The keys of the variants collected so far, as runs: in a run each key lies
// within 0.002 of the next, so a value is within 0.001 of one of its keys
// exactly when it lies from 0.001 below its first key to 0.001 above its last;
// runs lie further apart.
struct TVariantList::TCollected {
    std::map<double, double> Runs;  // first key → last key
    std::vector<kadrix::TSortRec> Rows;

    static bool Near(double a, double b) {
        return static_cast<long double>(b) - a <= 2 * kKeyTolerance;
    }

    // Whether `key` is within 0.001 of a key collected; if so, `last` is the
    // last key of its run.
    bool Holds(double key, double& last) const {
        const auto after = Runs.upper_bound(key);
        if (after != Runs.end() && kadrix::TArray::CompareKeys(key, after->first) == 0) {
            last = after->second;
            return true;
        }
        if (after != Runs.begin()) {
            const auto run = std::prev(after);
            if (kadrix::TArray::CompareKeys(key, run->second) != 1) {
                last = run->second;
                return true;
            }
        }
        return false;
    }

    void Add(double key) {
        auto after = Runs.upper_bound(key);
        double first = key;
        double last = key;
        if (after != Runs.begin()) {
            const auto before = std::prev(after);
            if (Near(before->second, key)) {
                first = before->first;
                Runs.erase(before);
            }
        }
        if (after != Runs.end() && Near(key, after->first)) {
            last = after->second;
            Runs.erase(after);
        }
        Runs[first] = last;
    }
};

TVariantList::TVariantList(int layerCount) : layerCount_(layerCount) {
    Index.SetSorted(true);
}

std::int32_t TVariantList::AppendThicknesses(const std::vector<double>& thicknesses) {
    KADRIX_ASSERT(thicknesses.size() == std::size_t(layerCount_));
    const std::int32_t k = Store.RowCount() / std::max(layerCount_, 1);
    for (double h : thicknesses) {
        Store.Add(h);
    }
    return k;
}

template <typename Next>
double TVariantList::FreeKey(double cost, Next&& next) {
    // Every key this cost's walk passed before is still taken: keys are never
    // removed, so the walk goes on where it stopped.
    const auto bits = std::bit_cast<std::uint64_t>(cost);
    const auto resumed = resume_.find(bits);
    double key = resumed != resume_.end() ? resumed->second : cost;
    while (const std::optional<double> further = next(key)) {
        key = *further;
    }
    double resumeAt = key;
    resumeAt += 0.001;
    resume_[bits] = resumeAt;
    return key;
}

void TVariantList::StoreVariant(const std::vector<double>& thicknesses,
                                const std::vector<double>& prices) {
    KADRIX_ASSERT(!collected_);
    const std::int32_t k = AppendThicknesses(thicknesses);
    const double key = FreeKey(static_cast<double>(VariantCost(thicknesses, prices)),
                               [this](double candidate) -> std::optional<double> {
                                   std::int32_t at = 0;
                                   if (!Index.Find(candidate, at)) {
                                       return std::nullopt;
                                   }
                                   return StepUp(candidate);
                               });
    Index.Add({key, k});
}

double TVariantList::CollectVariant(const std::vector<double>& thicknesses,
                                    const std::vector<double>& prices) {
    if (!collected_) {
        KADRIX_ASSERT(Index.RowCount() == 0);
        collected_ = std::make_shared<TCollected>();
    }
    TCollected& collected = *collected_;
    const std::int32_t k = AppendThicknesses(thicknesses);
    // A walk through the keys of a run skips to the end of the run at once.
    const double key = FreeKey(static_cast<double>(VariantCost(thicknesses, prices)),
                               [&](double candidate) -> std::optional<double> {
                                   double last = 0;
                                   if (!collected.Holds(candidate, last)) {
                                       return std::nullopt;
                                   }
                                   return WalkPast(candidate, last);
                               });
    collected.Add(key);
    collected.Rows.push_back({key, k});
    return key;
}

void TVariantList::AddListed(const std::vector<double>& thicknesses, double key) {
    KADRIX_ASSERT(!collected_);
    KADRIX_ASSERT(Index.RowCount() == 0 ||
                  kadrix::TArray::CompareKeys(key, Index.GetRec(Index.RowCount() - 1).Key) == 1);
    const std::int32_t k = AppendThicknesses(thicknesses);
    Index.Add({key, k});
}

void TVariantList::FinishCollecting(const std::function<void()>& poll) {
    if (!collected_) {
        return;
    }
    std::vector<kadrix::TSortRec>& rows = collected_->Rows;
    // The keys differ by more than 0.001: in cost order each row goes to the
    // end of the index, where StoreVariant would have put it among the others.
    // The rows are sorted in runs and the runs merged into the index, so that
    // `poll` is asked every few thousand rows however many there are.
    constexpr std::size_t kRun = 1 << 16;
    struct TRun {
        std::size_t At;
        std::size_t End;
    };
    std::vector<TRun> runs;
    for (std::size_t at = 0; at < rows.size(); at += kRun) {
        Poll(poll, 0);
        const std::size_t end = std::min(at + kRun, rows.size());
        std::sort(
            rows.begin() + std::ptrdiff_t(at), rows.begin() + std::ptrdiff_t(end),
            [](const kadrix::TSortRec& a, const kadrix::TSortRec& b) { return a.Key < b.Key; });
        runs.push_back({at, end});
    }
    // A heap of the runs by their next row, the cheapest on top.
    const auto later = [&rows](const TRun& a, const TRun& b) {
        return rows[b.At].Key < rows[a.At].Key;
    };
    std::make_heap(runs.begin(), runs.end(), later);
    Index.BeginUpdate();
    try {
        for (std::int64_t written = 0; !runs.empty(); ++written) {
            Poll(poll, written);
            std::pop_heap(runs.begin(), runs.end(), later);
            TRun& run = runs.back();
            Index.Add(rows[run.At]);
            if (++run.At == run.End) {
                runs.pop_back();
            } else {
                std::push_heap(runs.begin(), runs.end(), later);
            }
        }
    } catch (...) {
        Index.EndUpdate();
        throw;
    }
    Index.EndUpdate();
    collected_.reset();
    // Where the walks stopped only saves time while variants come in; a
    // variant stored later walks from its cost again to the same key.
    std::unordered_map<std::uint64_t, double>().swap(resume_);
}

std::vector<double> TVariantList::GetVariantThicknesses(std::int32_t row) const {
    const std::int32_t k = Index.GetRec(row).Value;
    std::vector<double> thicknesses(static_cast<std::size_t>(layerCount_));
    for (int i = 0; i < layerCount_; ++i) {
        thicknesses[std::size_t(i)] = Store.Items(k * layerCount_ + i);
    }
    return thicknesses;
}

// ---------------------------------------------------------------------------
// The enumeration

namespace selection_detail {

std::vector<std::vector<double>> LayerValues(const TLayerRanges& ranges, const TPoll& poll) {
    std::vector<std::vector<double>> values(ranges.Hmin.size());
    std::int64_t made = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double hmin = ranges.Hmin[i];
        const double hmax = ranges.Hmax[i];
        const double step = ranges.Step[i];
        if (!Walked(ranges, i)) {
            Poll(poll, made++);
            values[i].push_back(hmin);
            continue;
        }
        for (double h = hmin; h <= hmax; h = h + step) {
            Poll(poll, made++);
            values[i].push_back(h);
            // A step below the spacing of the doubles at h would never get
            // past it (CheckSteps refuses such a step before).
            if (!(h + step > h)) {
                break;
            }
        }
    }
    return values;
}

TCombinations::TCombinations(std::vector<std::vector<double>> values) : values_(std::move(values)) {
    count_ = 1;
    for (const auto& v : values_) {
        count_ *= static_cast<std::int64_t>(v.size());
    }
}

void TCombinations::Get(std::int64_t j, std::vector<double>& thicknesses) const {
    for (std::size_t i = values_.size(); i-- > 0;) {
        const auto n = static_cast<std::int64_t>(values_[i].size());
        thicknesses[i] = values_[i][std::size_t(j % n)];
        j /= n;
    }
}

TWorker::TWorker(const TDesign& inputs, const TDesign& design, const TMatArray& extra,
                 TWarnings& warnings, const TPoll& poll)
    : Design(inputs), Calc(Design, extra, &warnings, TCalcPath::Fast) {
    std::vector<TLayerRow> rows;
    rows.reserve(std::size_t(design.LayerCount()));
    for (int i = 0; i < design.LayerCount(); ++i) {
        Poll(poll, i);
        rows.push_back(design.LayerRow(i));
    }
    Design.SetLayerRows(std::move(rows));
    Design.RememberConversions();
}

TWorker& TCheckRun::WorkerAt(int slot, const TPoll& poll) const {
    std::unique_ptr<TWorker>& worker = Workers[std::size_t(slot)];
    if (!worker) {
        worker = std::make_unique<TWorker>(Inputs, Design, Extra, Warnings, poll);
    }
    return *worker;
}

void CheckBlock(const TCheckRun& run, const TCombinationSource& combinations, std::int64_t first,
                std::int64_t last, std::vector<std::uint8_t>& passed, std::int64_t* failed) {
    const int jobs = run.Jobs;
    const auto layers = static_cast<std::size_t>(run.Design.LayerCount());
    const std::int64_t size = last - first;
    passed.assign(std::size_t(size), 0);
    std::atomic<std::int64_t> next{0};
    std::atomic<std::int64_t> done{0};
    // -1: a worker could not be made, which stops the block before any
    // combination.
    std::atomic<std::int64_t> firstError{size};
    std::mutex errorMutex;
    std::exception_ptr error;
    const auto fail = [&](std::int64_t j) {
        const std::lock_guard lock(errorMutex);
        if (j < firstError.load()) {
            firstError.store(j);
            error = std::current_exception();
        }
    };
    const auto stopping = [&run] { return run.Stopping.load(std::memory_order_relaxed); };
    // A worker's calculator and copy of the design stop on the run's flag.
    const TPoll workerPoll = [stopping] {
        if (stopping()) {
            throw kadrix::EAbort();
        }
    };

    const auto work = [&](int slot) {
        TCalculator* calc = nullptr;
        try {
            calc = &run.WorkerAt(slot, workerPoll).Calc;
        } catch (...) {
            fail(-1);
            return;
        }
        calc->SetStopCheck(workerPoll);
        std::vector<double> thicknesses(layers);
        // A chunk fills whole cache lines of `passed`, so two workers never
        // write into one line.
        constexpr std::int64_t kChunk = 64;
        while (!stopping()) {
            const std::int64_t begin = next.fetch_add(kChunk);
            if (begin >= size) {
                return;
            }
            const std::int64_t end = std::min(begin + kChunk, size);
            for (std::int64_t j = begin; j < end; ++j) {
                // One combination of a large design may take long.
                if (j > firstError.load(std::memory_order_relaxed) || stopping()) {
                    break;
                }
                combinations.Get(first + j, thicknesses);
                try {
                    passed[std::size_t(j)] = calc->VariantCheck(thicknesses, false) ? 1 : 0;
                } catch (...) {
                    fail(j);
                }
            }
            done.fetch_add(end - begin, std::memory_order_relaxed);
        }
    };
    // The last worker to finish wakes the calling thread.
    std::mutex finishMutex;
    std::condition_variable finished;
    int running = 0;
    const auto worker = [&](int slot) {
        work(slot);
        const std::lock_guard lock(finishMutex);
        if (--running == 0) {
            finished.notify_one();
        }
    };

    // A machine may refuse threads (a process limit): the block is checked
    // by the workers it gave, or by the calling thread alone.
    std::vector<std::thread> workers;
    if (jobs > 1) {
        workers.reserve(std::size_t(jobs));
        for (int w = 0; w < jobs; ++w) {
            {
                const std::lock_guard lock(finishMutex);
                ++running;
            }
            try {
                const auto start = [&worker, w] { worker(w); };
                workers.push_back(run.StartThread ? run.StartThread(start) : std::thread(start));
            } catch (const std::system_error&) {
                const std::lock_guard lock(finishMutex);
                --running;
                break;
            }
        }
    }
    if (workers.empty()) {
        // One thread: check in turn; the calculator and the copy of the
        // design ask the face itself.
        const TPoll callerPoll = [&run] { run.Progress.CheckStop(); };
        TCalculator& calc = run.WorkerAt(0, callerPoll).Calc;
        calc.SetStopCheck(callerPoll);
        std::vector<double> thicknesses(layers);
        for (std::int64_t j = 0; j < size; ++j) {
            combinations.Get(first + j, thicknesses);
            try {
                passed[std::size_t(j)] = calc.VariantCheck(thicknesses, false) ? 1 : 0;
            } catch (const kadrix::EAbort&) {
                throw;
            } catch (...) {
                if (failed != nullptr) {
                    *failed = j;
                }
                throw;
            }
            if (run.Counted) {
                run.Progress.StepProgress(1);
            } else {
                run.Progress.CheckStop();
            }
        }
        return;
    }

    std::int64_t reported = 0;
    try {
        std::unique_lock lock(finishMutex);
        while (running > 0) {
            // Wake at least as often as the indicator may be refreshed.
            finished.wait_for(lock, std::chrono::milliseconds(10));
            lock.unlock();
            // Counted or not, the stop is asked: a run of few combinations
            // shows only the wait cursor, and one of them may take long.
            run.Progress.CheckStop();
            const std::int64_t now = done.load(std::memory_order_relaxed);
            if (run.Counted && now > reported) {
                run.Progress.StepProgress(now - reported);
                reported = now;
            }
            lock.lock();
        }
    } catch (...) {
        run.Stopping = true;
        for (std::thread& t : workers) {
            t.join();
        }
        throw;
    }
    for (std::thread& t : workers) {
        t.join();
    }
    if (error) {
        if (failed != nullptr) {
            *failed = firstError.load();
        }
        std::rethrow_exception(error);
    }
    if (run.Counted && size > reported) {
        run.Progress.StepProgress(size - reported);
    }
}

int JobCount(int requested) {
    if (requested > 0) {
        return requested;
    }
    return static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
}

void ReportNoneFound(const TDesign& design, const TMatArray& extra, TWarnings& warnings,
                     const TPoll& poll, TSelectionResult& result) {
    result.Outcome = TSelectionOutcome::NoneFound;
    TCalculator calc(design, extra, &warnings);
    calc.SetStopCheck(poll);
    // The report explains the "none"; when it stops with an error, that error
    // is the explanation, and the outcome still says that nothing passed. A
    // stop ends the selection.
    try {
        calc.VariantCheck(calc.MaxThicknessVector(), true);
        result.Report = std::move(calc.Report());
    } catch (const kadrix::EAbort&) {
        throw;
    } catch (const std::bad_alloc&) {
        result.ReportError = std::make_exception_ptr(
            kadrix::ECadError("Отчет о расчете при максимальных толщинах не помещается в памяти"));
    } catch (...) {
        result.ReportError = std::current_exception();
    }
}

}  // namespace selection_detail

namespace {

// The selection; `checkLayers` off: the caller has checked them.
TSelectionResult Select(TDesign design, const TSelectionSettings& settings,
                        const TRunContext& context, bool checkLayers) {
    TSelectionResult result;
    // A stop is heard from the first phase on: a design of a million layers
    // takes seconds to read.
    TProgress progress(context.Progress);
    const TPoll poll = [&progress] { progress.CheckStop(); };
    TLayerRanges ranges;
    if (!OpenSelection(design, checkLayers, ranges, result, poll)) {
        return result;
    }
    if (result.Combinations > settings.MaxCombinations) {
        result.Outcome = TSelectionOutcome::TooMany;
        result.Message = TooManyVariantsMessage(result.Combinations, settings.MaxCombinations,
                                                settings.LimitPlace);
        return result;
    }

    const int n = design.LayerCount();
    const std::vector<double> prices = LayerPrices(design, poll);
    CheckCosts(design, ranges, prices, poll);
    const TCombinations combinations(LayerValues(ranges, poll));
    auto variants = std::make_unique<TVariantList>(n);
    // Every thread of the run warns into one collector, which hands each
    // warning to the face once, here, when the selection ends.
    TWarnings warnings(context.Warnings);
    const TMatArray& extra = ExtraMaterials();
    // The workers copy the design's inputs and its rows apart, asking for a
    // stop between the rows.
    std::vector<TLayerRow> rows = design.TakeLayerRows();
    const TDesign inputs = design;
    design.SetLayerRows(std::move(rows));
    {
        progress.SetProgressTitle("Расчет...");
        const TWalkProgress walk(progress, result.Combinations);
        const bool window = walk.Window;
        const int jobs = JobCount(settings.Jobs);
        std::vector<std::unique_ptr<TWorker>> workers(std::size_t(std::max(jobs, 1)));
        std::atomic<bool> stopping{false};
        const TCheckRun run{inputs,   design,  extra, warnings,
                            progress, window,  jobs,  settings.StartThread,
                            workers,  stopping};
        const std::int64_t keep =
            settings.MaxStoredVariants > 0 ? settings.MaxStoredVariants : StoreCapacity(n);
        std::int64_t found = 0;
        try {
            std::vector<std::uint8_t> passed;
            std::vector<double> thicknesses(static_cast<std::size_t>(n));
            for (std::int64_t first = 0; first < combinations.Count(); first += kBlock) {
                const std::int64_t last = std::min(first + kBlock, combinations.Count());
                CheckBlock(run, combinations, first, last, passed);
                for (std::int64_t j = first; j < last; ++j) {
                    if (passed[std::size_t(j - first)] != 0) {
                        // Storing a variant of very many layers takes a while.
                        progress.CheckStop();
                        // A full store ends the selection as memory running
                        // out does.
                        if (++found > keep) {
                            throw std::bad_alloc();
                        }
                        combinations.Get(j, thicknesses);
                        variants->CollectVariant(thicknesses, prices);
                    }
                }
            }
            // The progress stays up while the variants are put in order.
            progress.SetStage(kSortingStage);
            variants->FinishCollecting(poll);
        } catch (const std::bad_alloc&) {
            // What was found is let go before the message is made. The list
            // is what fills memory once variants pass; before any has, the
            // checks alone did not fit.
            variants.reset();
            workers.clear();
            throw kadrix::ECadError(found > 0 ? VariantsOutOfMemoryMessage(found)
                                              : std::string(kSelectionOutOfMemoryMessage));
        }
    }
    if (variants->Count() > 0) {
        result.Outcome = TSelectionOutcome::Found;
        result.Variants = std::move(variants);
        return result;
    }
    ReportNoneFound(design, extra, warnings, poll, result);
    return result;
}

}  // namespace

TSelectionResult SelectConstructions(TDesign design, const TSelectionSettings& settings,
                                     const TRunContext& context) {
    return Select(std::move(design), settings, context, true);
}

TSelectionResult SelectCheckedConstructions(TDesign design, const TSelectionSettings& settings,
                                            const TRunContext& context) {
    return Select(std::move(design), settings, context, false);
}

}  // namespace durovia
