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

// Checks the ranges of every layer but the last, adding "Hmax < Hmin "%s""
// and "Неверно задан шаг перебора "%s"" lines to `report`. Returns true when
// none was added.
bool ValidateLayers(const TDesign& design, TReport& report);

// Fills `ranges` from the layer rows, raises the slab to the recommended
// minimum when the design asks for it, and returns the number of combinations
// counted before that raise.
std::int64_t PrepareRanges(const TDesign& design, TLayerRanges& ranges);

// The price of every layer row, as the rows give it.
std::vector<double> LayerPrices(const TDesign& design);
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
    void CollectVariant(const std::vector<double>& thicknesses, const std::vector<double>& prices);
    void FinishCollecting();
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
    std::int64_t Combinations = 0;  // the count the limit was checked against
    std::string Message;
    // Shown under kRangeMessagesCaption or kMaxThicknessCaption; empty when
    // variants were found.
    TReport Report;
    // NoneFound: the error that stopped the report at the maximum thicknesses,
    // to be shown after kNoVariantMessage in the report's place.
    std::exception_ptr ReportError;
    std::unique_ptr<TVariantList> Variants;
};

struct TSelectionSettings {
    // Worker threads; 0 takes the machine's cores.
    int Jobs = 0;
    // The most combinations accepted.
    std::int64_t MaxCombinations = MaxVariantCount;
    // Starts a worker thread running the function (empty: std::thread). It
    // may refuse with std::system_error, as a machine out of threads does;
    // the selection then goes on with the workers it has, or alone.
    std::function<std::thread(std::function<void()>)> StartThread;
};

// Runs the selection over the design's CalcOptions: validates the ranges,
// counts and refuses too many combinations, checks every combination (on
// several threads, with the result and its order exactly those of one thread
// checking them in turn) and keeps the passing ones. When none passes, the
// result holds the report at the maximum thicknesses. The first error in the
// order of the combinations stops the selection and is raised; so is
// kadrix::EAbort when the user stops it.
//
// The selection works on its own copy of the design and reads the catalogue,
// which must not change while it runs. Its progress shows on
// context.Progress, asked from the calling thread only; the warnings of all
// its threads reach context.Warnings on the calling thread when it ends, each
// once.
TSelectionResult SelectConstructions(TDesign design, const TSelectionSettings& settings = {},
                                     const TRunContext& context = {});

// The refusal for too many combinations.
std::string TooManyVariantsMessage(std::int64_t count);

}  // namespace durovia
