// The construction selection: every combination of the layer thicknesses is
// checked, and the passing ones are kept in the order of their cost; with the
// progress indicator and its stop.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "CadGlb.h"
#include "Design.h"
#include "Messages.h"
#include "RunContext.h"

namespace durovia {

// ---------------------------------------------------------------------------
// The selection

// The largest number of combinations the selection accepts by default.
inline constexpr std::int64_t MaxVariantCount = 10000;
// The highest limit a user may set, in the window and on the command line.
inline constexpr std::int64_t kHighestVariantLimit = 1'000'000'000;
// Above this many combinations the progress window is shown; up to it only
// the wait cursor.
inline constexpr std::int64_t kProgressWindowThreshold = 50;
// The largest cost of a construction the selection takes: 2^39, about
// 5.5·10^11. A variant's cost key is its cost moved up by 0.001 until no
// other key lies within 0.001 (TVariantList); each step adds 0.001 rounded to
// the spacing of the doubles at the key. From 2^44 on that spacing exceeds
// 0.002, key + 0.001 == key and the walk would never end; from 2^43 on every
// step is a whole spacing, twice 0.001. Below 2^39 the spacing is at most
// 2^-14, so a step is 0.001 to within 3 %; and the most combinations a user
// may allow (10^9), each key at most about 0.002 above the one before, move
// keys by no more than 2·10^6, so they stay below 2^40, where the spacing is
// still 2^-13.
inline constexpr long double kLargestVariantCost = 549755813888.0L;  // 2^39

inline constexpr const char* kNoVariantMessage =
    "Ни одна из конструкций не удовлетворяет заданным условиям";
inline constexpr const char* kMaxThicknessCaption = "Расчеты при максимальных толщинах";
inline constexpr const char* kRangeMessagesCaption = "Сообщения";
// What the progress shows once every combination is checked, while the
// passing ones are put in the order of their cost.
inline constexpr const char* kSortingStage = "Упорядочение вариантов по стоимости...";

// The thickness ranges of the layers, one element per layer row.
struct TLayerRanges {
    std::vector<double> Hmin;
    std::vector<double> Hmax;
    std::vector<double> Step;
};

// The range problem of a layer whose maximum thickness is below its minimum:
// "Hmax < Hmin "%s"" with the layer's name. The layer dialog refuses such a
// layer with the same words.
std::string HmaxBelowHminMessage(const std::string& layer);

// Checks the ranges of every layer but the last, adding "Hmax < Hmin "%s""
// and "Неверно задан шаг перебора "%s"" lines to `report`. Returns true when
// none was added. `poll`, when given, is asked every few thousand rows and
// may raise to stop (kadrix::EAbort), as may that of LayerPrices.
bool ValidateLayers(const TDesign& design, TReport& report, const std::function<void()>& poll = {});

// The check of the layers a selection starts from: raises "Не заданы слои
// дорожной одежды" when there are none, then ValidateLayers. It is made once
// before every selection: by SelectConstructions itself, or by a face that
// shows the range problems before it asks anything else (the window, before
// its options dialog), which then runs SelectCheckedConstructions.
bool CheckSelectionLayers(const TDesign& design, TReport& report,
                          const std::function<void()>& poll = {});

// Fills `ranges` from the layer rows, raises the slab to the recommended
// minimum when the design asks for it, and returns the number of combinations
// counted before that raise (kUncountedCombinations when there are more than
// kMaxCountedCombinations).
std::int64_t PrepareRanges(const TDesign& design, TLayerRanges& ranges);

// The price of every layer row, as the rows give it.
std::vector<double> LayerPrices(const TDesign& design, const std::function<void()>& poll = {});
// The cost of a construction: each thickness by its layer's price, layers
// priced at 0 or below counting nothing.
long double VariantCost(const std::vector<double>& thicknesses, const std::vector<double>& prices);

// The passing variants: the result store (N thicknesses per variant, in the
// order found) and the cost index (cost → variant number, ascending, keys
// unique within 0.001).
class TVariantList {
  public:
    explicit TVariantList(int layerCount);

    int LayerCount() const { return layerCount_; }
    std::int32_t Count() const { return Index.RowCount(); }
    // Appends a passing variant and indexes it by its cost; an equal cost
    // (within 0.001) is moved up by 0.001 until it is unique.
    void StoreVariant(const std::vector<double>& thicknesses, const std::vector<double>& prices);
    // The same for a selection storing many variants: each gets the key
    // StoreVariant would give it, but the index is written once, in cost
    // order, by FinishCollecting, so storing stays quick however many pass.
    // `poll`, when given, is asked every few thousand variants while they
    // are put in order and may raise to stop (kadrix::EAbort), which leaves
    // the list unusable.
    // Answers the key the variant got.
    double CollectVariant(const std::vector<double>& thicknesses,
                          const std::vector<double>& prices);
    void FinishCollecting(const std::function<void()>& poll = {});
    // Lists a variant under a key worked out before (the cheapest-first
    // search settles its keys itself): the variants come in the order of
    // their keys, each more than 0.001 above the one before.
    void AddListed(const std::vector<double>& thicknesses, double key);
    // The thicknesses of the variant listed at `row` (cheapest first).
    std::vector<double> GetVariantThicknesses(std::int32_t row) const;
    // One cell of the list, read in place: the cost key of the variant at
    // `row` and the thickness of its layer `layer`.
    double Key(std::int32_t row) const { return Index.GetRec(row).Key; }
    double Thickness(std::int32_t row, int layer) const {
        return Store.Items(Index.GetRec(row).Value * layerCount_ + layer);
    }

    kadrix::TDoubleArray Store;
    kadrix::TSortArray Index;

  private:
    // Appends the thicknesses and answers the variant's number.
    std::int32_t AppendThicknesses(const std::vector<double>& thicknesses);
    // The first key of the walk from `cost` up by 0.001 that no stored key
    // lies within 0.001 of: `next` answers nothing for a free key, or the
    // walk's next key to try. The walk of an earlier variant of the same cost
    // is not walked again.
    template <typename Next>
    double FreeKey(double cost, Next&& next);

    struct TCollected;
    int layerCount_;
    // Where the walk of each cost stopped: the next key it would try.
    std::unordered_map<std::uint64_t, double> resume_;
    std::shared_ptr<TCollected> collected_;
};

enum class TSelectionOutcome {
    InvalidRanges,  // Report holds the range problems
    TooMany,        // Message holds the refusal
    NoneFound,      // Report holds the report at the maximum thicknesses
    Found,
};

struct TSelectionResult {
    TSelectionOutcome Outcome = TSelectionOutcome::Found;
    // The count the limit was checked against (PrepareRanges).
    std::int64_t Combinations = 0;
    std::string Message;
    // Shown under kRangeMessagesCaption or kMaxThicknessCaption; empty when
    // variants were found.
    TReport Report;
    // NoneFound: the error that stopped the report at the maximum thicknesses,
    // to be shown after kNoVariantMessage in the report's place.
    std::exception_ptr ReportError;
    std::unique_ptr<TVariantList> Variants;

    // The cheapest-first search only (SelectCheapestConstructions): the
    // combinations it checked; whether the limit stopped it before it had
    // settled as many variants as asked (then Variants holds those it
    // settled, or the outcome is TooMany when there are none); and for each
    // listed variant, the combinations checked up to and including it in the
    // order of cost, so the first listed was the CheckedUpTo[0]-th checked.
    std::int64_t Checked = 0;
    bool LimitReached = false;
    std::vector<std::int64_t> CheckedUpTo;
};

struct TSelectionSettings {
    // Worker threads; 0 takes the machine's cores.
    int Jobs = 0;
    // The most combinations accepted.
    std::int64_t MaxCombinations = MaxVariantCount;
    // Where the face lets the user raise MaxCombinations, said in the refusal
    // (TooManyVariantsMessage); empty: not said.
    std::string LimitPlace;
    // Starts a worker thread running the function (empty: std::thread). It
    // may refuse with std::system_error, as a machine out of threads does;
    // the selection then goes on with the workers it has, or alone.
    std::function<std::thread(std::function<void()>)> StartThread;
    // The most passing variants kept; 0: as many as memory and the store
    // (which numbers the thicknesses it holds in 32 bits) allow. Past it the
    // selection ends as it does when memory runs out.
    std::int64_t MaxStoredVariants = 0;
};

// Runs the selection over the design's CalcOptions: checks the layers
// (CheckSelectionLayers), counts and refuses too many combinations, checks
// every combination (on several threads, with the result and its order
// exactly those of one thread checking them in turn) and keeps the passing
// ones. When none passes, the result holds the report at the maximum
// thicknesses. The first error in the order of the combinations stops the
// selection and is raised; so is kadrix::EAbort when the user stops it.
//
// Before the walk it refuses, raising kadrix::ECadError, a range whose step
// the thicknesses cannot follow (StepTooSmallMessage) and costs the key walk
// cannot tell apart (CostTooLargeMessage: above kLargestVariantCost, or not
// finite). Passing variants that do not fit in memory (or past
// settings.MaxStoredVariants) end it with VariantsOutOfMemoryMessage, memory
// running out before any passed with kSelectionOutOfMemoryMessage.
//
// The selection works on its own copy of the design and reads the catalogue,
// which must not change while it runs. Its progress shows on
// context.Progress, asked from the calling thread only, and a stop request
// is heard in every phase, the preparation of the ranges and of the workers,
// the checks (also inside the check of one construction of very many layers,
// and while only the wait cursor shows), the ordering and the report at the
// maximum thicknesses. The warnings of all its threads reach
// context.Warnings on the calling thread when it ends, each once.
TSelectionResult SelectConstructions(TDesign design, const TSelectionSettings& settings = {},
                                     const TRunContext& context = {});
// The same over a design whose layers CheckSelectionLayers has passed and
// which has not changed since: they are not checked again, and the outcome is
// never InvalidRanges.
TSelectionResult SelectCheckedConstructions(TDesign design, const TSelectionSettings& settings = {},
                                            const TRunContext& context = {});

// ---------------------------------------------------------------------------
// The cheapest-first search (CheapestFirst.cpp)

// Runs the selection cheapest first: the combinations are checked in the
// order of their cost (equal costs in the order the whole walk meets them),
// on the fast path and the workers of SelectConstructions, and the search
// stops once the first `count` variants of the list SelectConstructions would
// give are settled: the same constructions, in the same order, under the
// same cost keys, and so the same reports, drawings and sheets. Stopping
// right after the `count`-th passing combination is not enough: a key is its
// cost moved up past the keys of the variants the walk found before it,
// which may cost a little more, so the search goes on until no combination
// left can move the first `count` keys (CheapestFirst.cpp says how far).
// Fewer are listed when fewer pass. settings.MaxCombinations bounds the
// combinations checked, not those possible, so a design of 10^9 combinations
// runs as long as its cheap ones hold the answer; its memory grows with the
// combinations checked, never with those possible. The outcome is never
// TooMany for the count: it is TooMany (with CheapestLimitMessage) only when
// the limit stops the search before any variant is settled.
//
// Errors. A check that raises an error ends the search when its combination
// comes, in the order of cost, before the first `count` variants are
// settled. The error raised is then the one the whole walk raises (that of
// SelectConstructions allowed every combination): the error of the first
// raising combination in the walk's order. For that the search checks the
// combinations that come before the one it met in the walk's order, in that
// order, as far as the limit allows; past the limit it raises the error it
// met. An error every combination raises alike (an input missing or wrong,
// an unknown material, design conditions outside a table) is raised by the
// first combination either walk checks, the walk's first, which is also the
// cheapest: both raise it, whatever the limit. Only an error that some
// thicknesses raise and cheaper ones do not (a layer of 0 cm or less, a
// construction so thick that a formula overflows) can lie beyond the settled
// variants: the search then lists them where the whole walk would stop with
// the error.
//
// Everything else is as for SelectConstructions: the checks of the layers,
// the refusals before the walk, NoneFound with the report at the maximum
// thicknesses once every combination is checked and none passed, the
// progress (counted against the smaller of the limit and the combinations),
// the stop in every phase, the warnings once, and the result identical
// whatever the number of workers.
TSelectionResult SelectCheapestConstructions(TDesign design, std::int64_t count,
                                             const TSelectionSettings& settings = {},
                                             const TRunContext& context = {});
// The same over layers CheckSelectionLayers has passed (see
// SelectCheckedConstructions).
TSelectionResult SelectCheckedCheapestConstructions(TDesign design, std::int64_t count,
                                                    const TSelectionSettings& settings = {},
                                                    const TRunContext& context = {});

// The end of a cheapest-first search stopped by the limit before it settled
// any variant: `passed` of the `checked` combinations passed (their places
// in the list depend on combinations not checked yet) or none did.
std::string CheapestLimitMessage(std::int64_t checked, std::int64_t passed);
// The note beside a list the limit cut short: `found` of `asked` variants.
std::string CheapestLimitNote(std::int64_t checked, std::int64_t found, std::int64_t asked);

// Combinations are counted exactly up to 10^18; kUncountedCombinations
// stands for any larger number of them, which is only known to be larger.
inline constexpr std::int64_t kMaxCountedCombinations = 1'000'000'000'000'000'000;
inline constexpr std::int64_t kUncountedCombinations = kMaxCountedCombinations + 1;
// A count of combinations as a text says it: "10 001", or "больше 1 000 000
// 000 000 000 000" for kUncountedCombinations.
std::string CombinationCountText(std::int64_t count);

// The refusal for too many combinations: `count` of them where `limit` are
// allowed, and, when `limitPlace` is given, where the user raises the limit
// (what the face calls it: "--max-combinations"). A count beyond
// kMaxCountedCombinations is said as "возможно больше 1 000 000 000 000 000
// 000 вариантов".
std::string TooManyVariantsMessage(std::int64_t count, std::int64_t limit,
                                   const std::string& limitPlace = {});
// The refusal of a layer whose step is below the spacing of the doubles at
// its thickness.
std::string StepTooSmallMessage(const std::string& layer);
// The refusal of costs too large for the key walk, naming the layer that
// weighs most in the largest cost.
std::string CostTooLargeMessage(const std::string& layer);
// The end of a selection whose passing variants do not fit in memory.
std::string VariantsOutOfMemoryMessage(std::int64_t found);
// The end of a selection that runs out of memory before any variant passed.
inline constexpr const char* kSelectionOutOfMemoryMessage =
    "Недостаточно памяти для подбора конструкции";

}  // namespace durovia
