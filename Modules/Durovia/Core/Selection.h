// The construction selection: every combination of the layer thicknesses is
// checked, and the passing ones are kept in the order of their cost; with the
// shared progress indicator and its stop.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CadGlb.h"
#include "Design.h"

namespace durovia {

// ---------------------------------------------------------------------------
// Progress

// TProgressSink shows the progress of a long command: a window with a bar and
// a "Стоп" button in the program, a line on the terminal in the command-line
// tool. The core decides when to show, refresh and close it; every call comes
// from the thread that runs the command.
class TProgressSink {
  public:
    virtual ~TProgressSink() = default;
    virtual void Open(const std::string& title, std::int64_t total) = 0;
    // `percent` is "%d%%", `elapsed` the elapsed time as the window shows it.
    virtual void Update(std::int64_t position, std::int64_t total, const std::string& percent,
                        const std::string& elapsed) = 0;
    // Whether the user asked to stop (or the program is closing). Called at
    // each refresh, after the pending events have been handled.
    virtual bool StopRequested() = 0;
    virtual void Close() = 0;
    virtual void SetWaitCursor(bool on) { (void)on; }
};

// Installs the sink of the program (nullptr: no progress is shown; the
// counting and the stop still work). The sink must outlive its use.
void SetProgressSink(TProgressSink* sink);

// The caption of the next progress window; "Процесс" when none is set.
void SetProgressTitle(std::string title);
std::string ProgressTitle();

// Calls nest: only the outermost BeginProgress opens the indicator (when the
// total is at least 1) and only the outermost EndProgress closes it and clears
// the title. Steps count at the outermost level only. A refresh happens at
// most every 25 ms; at a refresh a stop request ends the running command
// silently (kadrix::EAbort).
void BeginProgress(std::int64_t total);
void StepProgress(std::int64_t n = 1);
void EndProgress();
void BeginWait();
void EndWait();

// The elapsed time as the progress window shows it: "%d час. %d мин. %d
// сек.", "%d мин. %d сек." or "%d сек.".
std::string ElapsedText(std::chrono::seconds elapsed);

// Begins on construction and ends on destruction, also when the command
// stops with an error.
class TProgressScope {
  public:
    explicit TProgressScope(std::int64_t total) { BeginProgress(total); }
    ~TProgressScope() { EndProgress(); }
    TProgressScope(const TProgressScope&) = delete;
    TProgressScope& operator=(const TProgressScope&) = delete;
};

class TWaitScope {
  public:
    TWaitScope() { BeginWait(); }
    ~TWaitScope() { EndWait(); }
    TWaitScope(const TWaitScope&) = delete;
    TWaitScope& operator=(const TWaitScope&) = delete;
};

// ---------------------------------------------------------------------------
// The selection

// The largest number of combinations the selection accepts by default.
inline constexpr std::int64_t MaxVariantCount = 10000;
// Above this many combinations the progress window is shown; up to it only
// the wait cursor.
inline constexpr std::int64_t kProgressWindowThreshold = 50;

inline constexpr const char* kNoVariantMessage =
    "Ни одна из конструкций не удовлетворяет заданным условиям";
inline constexpr const char* kMaxThicknessCaption = "Расчеты при максимальных толщинах";
inline constexpr const char* kRangeMessagesCaption = "Сообщения";

// The thickness ranges of the layers, one element per layer row.
struct TLayerRanges {
    std::vector<double> Hmin;
    std::vector<double> Hmax;
    std::vector<double> Step;
};

// Checks the ranges of every layer but the last: clears the message list and
// adds "Hmax < Hmin "%s"" and "Неверно задан шаг перебора "%s"" lines.
// Returns true when none was added.
bool ValidateLayers(const TDesign& design);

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
    // The thicknesses of the variant listed at `row` (cheapest first).
    std::vector<double> GetVariantThicknesses(std::int32_t row) const;

    kadrix::TDoubleArray Store;
    kadrix::TSortArray Index;

  private:
    int layerCount_;
};

enum class TSelectionOutcome {
    InvalidRanges,  // the message list holds the range problems
    TooMany,        // Message holds the refusal
    NoneFound,      // the message list holds the report at the maximum thicknesses
    Found,
};

struct TSelectionResult {
    TSelectionOutcome Outcome = TSelectionOutcome::Found;
    std::int64_t Combinations = 0;  // the count the limit was checked against
    std::string Message;
    std::unique_ptr<TVariantList> Variants;
};

struct TSelectionSettings {
    // Worker threads; 0 takes the machine's cores.
    int Jobs = 0;
    // The most combinations accepted.
    std::int64_t MaxCombinations = MaxVariantCount;
};

// Runs the selection over the design's CalcOptions: validates the ranges,
// counts and refuses too many combinations, checks every combination (on
// several threads, with the result and its order exactly those of one thread
// checking them in turn) and keeps the passing ones. When none passes, the
// message list is refilled with the report at the maximum thicknesses. The
// first error in the order of the combinations stops the selection and is
// raised; so is kadrix::EAbort when the user stops it.
TSelectionResult SelectConstructions(const TDesign& design,
                                     const TSelectionSettings& settings = {});

// The refusal for too many combinations.
std::string TooManyVariantsMessage(std::int64_t count);

}  // namespace durovia
