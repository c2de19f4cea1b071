// One input of a design swept over a range: the cheapest passing
// construction at each point.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Design.h"
#include "Messages.h"
#include "RunContext.h"
#include "Selection.h"

namespace durovia {

// An input a designer varies: its stable name (ASCII, for the command line
// and the settings) and its caption as the window labels it.
struct TSensitivityInput {
    std::string Name;
    std::string Caption;
    bool Whole = false;  // takes whole numbers only
};

// The inputs `design` lets a sweep vary, in the order of the window's tabs:
// the traffic ("snp" ΣNp where it is given, else "np" the reduced intensity
// where it is given, else "traffic1" … "traffic6", the vehicles a day of each
// group), the growth "growth" and the service life "life" (unless ΣNp is
// given), the required reliability "reliability", the depth of frost "frost",
// the distance to the ground water "groundwater", each layer's price "price1"
// … "priceN", and for the load group "Другая" its tyre pressure "pressure"
// (under ОДН 218.046-01, where the calculation reads it) and its wheel load
// "load".
std::vector<TSensitivityInput> SensitivityInputs(const TDesign& design);

// The outcome of one point of a sweep.
struct TSensitivityPoint {
    // The value as it was typed into the design (the user's decimal
    // separator, no rounding noise), and as a number.
    std::string Text;
    long double Value = 0;
    // Whether a construction passes; then the cheapest one (the first of the
    // list the selection gives at that point): each layer's thickness, slab
    // first, its cost and its cost key.
    bool Found = false;
    std::vector<double> Thicknesses;
    double Cost = 0;
    double Key = 0;
    // Why none passes: the error that stopped the search, kNoVariantMessage,
    // or the limit's message (CheapestLimitMessage).
    std::string Message;
};

// Called with each point as soon as it is done, in order, on the thread
// that runs the sweep.
using TSensitivityPointSink = std::function<void(int index, const TSensitivityPoint& point)>;

struct TSensitivityResult {
    // False when the layers' ranges are wrong: Report holds the problems
    // (shown under kRangeMessagesCaption) and no point was run.
    bool RangesValid = true;
    TReport Report;
    std::vector<TSensitivityPoint> Points;
};

// TSensitivity is one sweep: a design, one of its inputs and the points of a
// range, evenly spaced from the first value to the last, both included. Each
// point runs the cheapest-first search for one variant
// (SelectCheckedCheapestConstructions) on a copy of the design with the
// input set to the point's value, typed as a designer types it.
class TSensitivity {
  public:
    static constexpr int kMaxPoints = 100;

    // Raises kadrix::ECadError, naming the mistake: an input `design` does not
    // offer (SensitivityInputs), a number of points outside 1 … kMaxPoints, a
    // bound that is not a finite number, or a point of a whole-number input
    // that is not whole. One point takes `from`.
    TSensitivity(TDesign design, const std::string& input, long double from, long double to,
                 int points);

    const TSensitivityInput& Input() const { return input_; }
    // The points' values as they are typed into the design.
    const std::vector<std::string>& PointTexts() const { return texts_; }
    // The design of point `index`.
    TDesign DesignAt(int index) const;

    // Runs every point in order, on settings.Jobs workers each (its limit
    // bounds each point's checks), and gives each point to `onPoint` as it is
    // done. The layers are checked once, first. The progress shows on
    // context.Progress, counted by the points and within each by its
    // search; a stop request ends the sweep (kadrix::EAbort) in every phase;
    // the warnings of all points reach context.Warnings when it ends, each
    // once. May run off the window's thread: the sinks and `onPoint` are
    // called on the thread that runs it.
    TSensitivityResult Run(const TSelectionSettings& settings = {}, const TRunContext& context = {},
                           const TSensitivityPointSink& onPoint = {}) const;

  private:
    TDesign design_;
    TSensitivityInput input_;
    // Where the input is: a parameter id, the reliability (0) or a layer's
    // price (−1 − the layer's index).
    int target_ = 0;
    std::vector<std::string> texts_;
};

}  // namespace durovia
