// One input of a design swept over a range: the cheapest passing
// construction at each point.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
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
    // The unit of the value where the caption does not say it ("авт./сут"
    // for the traffic), else empty.
    std::string Unit;
};

// The caption with the unit the caption lacks: the title of a chart's axis.
std::string SensitivityAxisTitle(const TSensitivityInput& input);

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

// The input `name` of `design` as the designer typed it: the field's text,
// the reliability as chosen or typed, a layer's price as its row holds it.
// Empty when the design leaves it empty or does not offer the input.
std::string SensitivityInputText(const TDesign& design, const std::string& name);
// The value the calculation reads from that text (an empty traffic field
// reads 0); nothing when the design does not offer the input or its text
// does not read.
std::optional<long double> SensitivityInputValue(const TDesign& design, const std::string& name);

// A range of a sweep, its bounds as numbers and as a designer types them
// (the user's decimal separator).
struct TSensitivityRange {
    long double From = 0;
    long double To = 0;
    std::string FromText;
    std::string ToText;
};

// The range the window proposes for `points` points (at least 2) of the
// input `name` around the design's own value: about a fifth of the value
// either side (the growth ±0,04, the reliability ±0,1), spaced by a round
// step (1, 2, 2,5 or 5 times a power of ten, never finer than the input's
// grid: 0,01, or 1 for whole numbers), so that every point, the design's
// value among them, is a number the designer would type. A range that
// reaches past where the input makes sense (the reliability 0,5 … 0,99, the
// growth, the service life, the pressure and the load above zero, the rest
// not negative) moves back by whole steps. An input the design leaves at zero, empty or unreadable
// is spanned around a typical value instead. Raises kadrix::ECadError for an input the design does
// not offer.
TSensitivityRange ProposedSensitivityRange(const TDesign& design, const std::string& name,
                                           int points);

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

// The table of a sweep's points, as the tool's CSV, the window and its
// printed pages give it: the input's caption, "Стоимость", "Слой N - name"
// for each layer of `design` and "Сообщение"; a row holds the point's value
// as typed, then its cost and thicknesses as the grid gives them (the user's
// decimal separator) or empty cells, and the message, empty when a
// construction passes.
std::vector<std::string> SensitivityTableHeader(const TDesign& design, const std::string& caption);
std::vector<std::string> SensitivityTableRow(const TDesign& design, const TSensitivityPoint& point);
// The table as CSV text, one line ("\n") a row: fields parted by ";" when the
// decimal separator is a comma, else by ","; a field holding the separator,
// a quote or a line break is quoted. The bytes `durovia-cli sweep --csv`
// prints and the window saves.
std::string SensitivityCsv(const TDesign& design, const std::string& caption,
                           const std::vector<TSensitivityPoint>& points);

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
