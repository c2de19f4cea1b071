#include "Selection.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "Calculator.h"
#include "DbTables.h"
#include "Progress.h"

namespace durovia {

// ---------------------------------------------------------------------------
// Ranges

bool ValidateLayers(const TDesign& design, TReport& report) {
    bool valid = true;
    for (int i = 0; i + 1 < design.LayerCount(); ++i) {
        const TLayer layer = design.ReadLayerRow(i);
        if (!(layer.Hmax >= layer.Hmin)) {
            report.AddMessageFmt("Hmax < Hmin \"%s\"", layer.Name);
            valid = false;
        }
        if (layer.Hmax != layer.Hmin && !(layer.Step > 0)) {
            report.AddMessageFmt("Неверно задан шаг перебора \"%s\"", layer.Name);
            valid = false;
        }
    }
    return valid;
}

namespace {

// The count of PrepareRanges, held as a real number so that absurd ranges
// cannot overflow it; compared against the limit before it is used.
long double CountCombinations(const TDesign& design, TLayerRanges& ranges) {
    const int n = design.LayerCount();
    ranges.Hmin.assign(std::size_t(n), 0.0);
    ranges.Hmax.assign(std::size_t(n), 0.0);
    ranges.Step.assign(std::size_t(n), 0.0);
    long double count = 1;
    for (int i = 0; i < n; ++i) {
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
        if (step > 0 && hmax > hmin) {
            count *= std::trunc((hmax - hmin) / step) + 1;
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

std::int64_t ClampCount(long double count) {
    constexpr long double kLargest = 9.0e18L;
    return count >= kLargest ? static_cast<std::int64_t>(kLargest)
                             : static_cast<std::int64_t>(count);
}

}  // namespace

std::int64_t PrepareRanges(const TDesign& design, TLayerRanges& ranges) {
    return ClampCount(CountCombinations(design, ranges));
}

std::string TooManyVariantsMessage(std::int64_t count) {
    return kadrix::Format(
        "При заданных параметрах возможны %d вариантов конструкции. Уменьшите диапазон толщин, "
        "либо увеличьте шаг перебора.",
        count);
}

// ---------------------------------------------------------------------------
// The variants

std::vector<double> LayerPrices(const TDesign& design) {
    std::vector<double> prices(static_cast<std::size_t>(design.LayerCount()));
    for (int i = 0; i < design.LayerCount(); ++i) {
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
            key += 0.001;
            continue;
        }
        const long double spacing = std::ldexp(1.0L, exponent - 53);
        const long double ratio = static_cast<long double>(0.001) / spacing;
        const long double whole = std::floor(ratio);
        const long double fraction = ratio - whole;
        const long double top = std::ldexp(1.0L, exponent);
        if (fraction == 0.5L || whole < 1) {
            key += 0.001;
            continue;
        }
        const long double step = (fraction < 0.5L ? whole : whole + 1) * spacing;
        // The steps that stay well inside the binade: from each of them the
        // next addition rounds to the same spacing.
        const long double room = top - spacing - 0.001L - key;
        if (room < step) {
            key += 0.001;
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
                                   return candidate + 0.001;
                               });
    Index.Add({key, k});
}

void TVariantList::CollectVariant(const std::vector<double>& thicknesses,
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
}

void TVariantList::FinishCollecting() {
    if (!collected_) {
        return;
    }
    std::vector<kadrix::TSortRec>& rows = collected_->Rows;
    // The keys differ by more than 0.001: in cost order each row goes to the
    // end of the index, where StoreVariant would have put it among the others.
    std::sort(rows.begin(), rows.end(),
              [](const kadrix::TSortRec& a, const kadrix::TSortRec& b) { return a.Key < b.Key; });
    Index.BeginUpdate();
    for (const kadrix::TSortRec& row : rows) {
        Index.Add(row);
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

namespace {

// The thicknesses each layer takes, in the order they are tried: from Hmin
// up by the step while not above Hmax, in double precision as they add up.
std::vector<std::vector<double>> LayerValues(const TLayerRanges& ranges) {
    std::vector<std::vector<double>> values(ranges.Hmin.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double hmin = ranges.Hmin[i];
        const double hmax = ranges.Hmax[i];
        const double step = ranges.Step[i];
        if (hmin >= hmax || !(step > 0)) {
            values[i].push_back(hmin);
            continue;
        }
        for (double h = hmin; h <= hmax; h = h + step) {
            values[i].push_back(h);
            // A step below the spacing of the doubles at h would never get
            // past it.
            if (!(h + step > h)) {
                break;
            }
        }
    }
    return values;
}

// The combinations in the order of the walk: the slab changes slowest, the
// last layer fastest. Combination j is decoded in place.
class TCombinations {
  public:
    explicit TCombinations(std::vector<std::vector<double>> values) : values_(std::move(values)) {
        count_ = 1;
        for (const auto& v : values_) {
            count_ *= static_cast<std::int64_t>(v.size());
        }
    }
    std::int64_t Count() const { return count_; }
    void Get(std::int64_t j, std::vector<double>& thicknesses) const {
        for (std::size_t i = values_.size(); i-- > 0;) {
            const auto n = static_cast<std::int64_t>(values_[i].size());
            thicknesses[i] = values_[i][std::size_t(j % n)];
            j /= n;
        }
    }

  private:
    std::vector<std::vector<double>> values_;
    std::int64_t count_ = 0;
};

// Combinations are checked in blocks; the passing ones of a block are stored
// in order before the next block starts, so memory stays bounded and the
// variants are numbered as one thread checking them in turn would number them.
constexpr std::int64_t kBlock = 1 << 14;

// A worker's own copy of the design, which converts each input once, and its
// calculator on the fast path; they live for the whole selection, so what
// they remember serves every block.
struct TWorker {
    TWorker(const TDesign& design, const TMatArray& extra, TWarnings& warnings)
        : Design(design), Calc(Design, extra, &warnings, TCalcPath::Fast) {
        Design.RememberConversions();
    }
    TDesign Design;
    TCalculator Calc;
};

// What the workers of a selection share: all of it is read only, but for the
// warnings collector, which is guarded, the indicator, which only the
// calling thread touches, and the workers' slots, one for each thread.
struct TCheckRun {
    const TDesign& Design;
    const TMatArray& Extra;
    TWarnings& Warnings;
    TProgress* Progress;  // nullptr: the steps are not counted
    int Jobs;
    const std::function<std::thread(std::function<void()>)>& StartThread;
    std::vector<std::unique_ptr<TWorker>>& Workers;  // Jobs slots, filled on first use

    TWorker& WorkerAt(int slot) const {
        std::unique_ptr<TWorker>& worker = Workers[std::size_t(slot)];
        if (!worker) {
            worker = std::make_unique<TWorker>(Design, Extra, Warnings);
        }
        return *worker;
    }
};

// Checks combinations [first, last) on run.Jobs threads into `passed`. The
// calling thread steps the indicator and takes a stop request. Raises the
// error of the first failing combination in order.
void CheckBlock(const TCheckRun& run, const TCombinations& combinations, std::int64_t first,
                std::int64_t last, std::vector<std::uint8_t>& passed) {
    const TDesign& design = run.Design;
    const int jobs = run.Jobs;
    const auto step = [&](std::int64_t n) {
        if (run.Progress != nullptr) {
            run.Progress->StepProgress(n);
        }
    };
    const std::int64_t size = last - first;
    passed.assign(std::size_t(size), 0);
    std::atomic<std::int64_t> next{0};
    std::atomic<std::int64_t> done{0};
    std::atomic<std::int64_t> firstError{size};
    std::atomic<bool> stop{false};
    std::mutex errorMutex;
    std::exception_ptr error;

    const auto work = [&](int slot) {
        TCalculator& calc = run.WorkerAt(slot).Calc;
        std::vector<double> thicknesses(std::size_t(design.LayerCount()));
        // A chunk fills whole cache lines of `passed`, so two workers never
        // write into one line.
        constexpr std::int64_t kChunk = 64;
        while (!stop.load(std::memory_order_relaxed)) {
            const std::int64_t begin = next.fetch_add(kChunk);
            if (begin >= size) {
                return;
            }
            const std::int64_t end = std::min(begin + kChunk, size);
            for (std::int64_t j = begin; j < end; ++j) {
                if (j > firstError.load(std::memory_order_relaxed)) {
                    break;
                }
                combinations.Get(first + j, thicknesses);
                try {
                    passed[std::size_t(j)] = calc.VariantCheck(thicknesses, false) ? 1 : 0;
                } catch (...) {
                    const std::lock_guard lock(errorMutex);
                    if (j < firstError.load()) {
                        firstError.store(j);
                        error = std::current_exception();
                    }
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
        // One thread: check in turn and step the indicator after each.
        TCalculator& calc = run.WorkerAt(0).Calc;
        std::vector<double> thicknesses(std::size_t(design.LayerCount()));
        for (std::int64_t j = 0; j < size; ++j) {
            combinations.Get(first + j, thicknesses);
            passed[std::size_t(j)] = calc.VariantCheck(thicknesses, false) ? 1 : 0;
            step(1);
        }
        return;
    }

    std::int64_t reported = 0;
    try {
        std::unique_lock lock(finishMutex);
        while (running > 0) {
            // Wake at least as often as the indicator may be refreshed.
            finished.wait_for(lock, std::chrono::milliseconds(10));
            const std::int64_t now = done.load(std::memory_order_relaxed);
            if (now > reported) {
                lock.unlock();
                step(now - reported);
                reported = now;
                lock.lock();
            }
        }
    } catch (...) {
        stop = true;
        for (std::thread& t : workers) {
            t.join();
        }
        throw;
    }
    for (std::thread& t : workers) {
        t.join();
    }
    if (error) {
        std::rethrow_exception(error);
    }
    if (size > reported) {
        step(size - reported);
    }
}

int JobCount(int requested) {
    if (requested > 0) {
        return requested;
    }
    return static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
}

}  // namespace

TSelectionResult SelectConstructions(TDesign design, const TSelectionSettings& settings,
                                     const TRunContext& context) {
    TSelectionResult result;
    kadrix::Check(design.LayerCount() > 0, "Не заданы слои дорожной одежды");
    if (!ValidateLayers(design, result.Report)) {
        result.Outcome = TSelectionOutcome::InvalidRanges;
        return result;
    }
    TLayerRanges ranges;
    const long double count = CountCombinations(design, ranges);
    result.Combinations = ClampCount(count);
    if (count > static_cast<long double>(settings.MaxCombinations)) {
        result.Outcome = TSelectionOutcome::TooMany;
        result.Message = TooManyVariantsMessage(result.Combinations);
        return result;
    }

    const int n = design.LayerCount();
    const std::vector<double> prices = LayerPrices(design);
    const TCombinations combinations(LayerValues(ranges));
    auto variants = std::make_unique<TVariantList>(n);
    // Every thread of the run warns into one collector, which hands each
    // warning to the face once, here, when the selection ends.
    TWarnings warnings(context.Warnings);
    const TMatArray& extra = ExtraMaterials();
    {
        TProgress progress(context.Progress);
        progress.SetProgressTitle("Расчет...");
        const bool window = result.Combinations > kProgressWindowThreshold;
        std::optional<TProgressScope> counted;
        std::optional<TWaitScope> wait;
        if (window) {
            counted.emplace(progress, result.Combinations);
        } else {
            wait.emplace(progress);
        }
        const int jobs = JobCount(settings.Jobs);
        std::vector<std::unique_ptr<TWorker>> workers(std::size_t(std::max(jobs, 1)));
        const TCheckRun run{
            design, extra, warnings, window ? &progress : nullptr, jobs, settings.StartThread,
            workers};
        std::vector<std::uint8_t> passed;
        std::vector<double> thicknesses(static_cast<std::size_t>(n));
        for (std::int64_t first = 0; first < combinations.Count(); first += kBlock) {
            const std::int64_t last = std::min(first + kBlock, combinations.Count());
            CheckBlock(run, combinations, first, last, passed);
            for (std::int64_t j = first; j < last; ++j) {
                if (passed[std::size_t(j - first)] != 0) {
                    combinations.Get(j, thicknesses);
                    variants->CollectVariant(thicknesses, prices);
                }
            }
        }
        // The progress stays up while the variants are put in order.
        progress.SetStage(kSortingStage);
        variants->FinishCollecting();
    }
    if (variants->Count() > 0) {
        result.Outcome = TSelectionOutcome::Found;
        result.Variants = std::move(variants);
        return result;
    }
    result.Outcome = TSelectionOutcome::NoneFound;
    TCalculator calc(design, extra, &warnings);
    // The report explains the "none"; when it stops with an error, that error
    // is the explanation, and the outcome still says that nothing passed.
    try {
        calc.VariantCheck(calc.MaxThicknessVector(), true);
        result.Report = std::move(calc.Report());
    } catch (...) {
        result.ReportError = std::current_exception();
    }
    return result;
}

}  // namespace durovia
