/*
 * Lists the design inputs a sensitivity sweep can vary, proposes a range for one of them, turns a
 * range into point texts, and runs the sweep, one cheapest-construction search per point. Each
 * input is addressed by an int target: kReliability, a negative number for a layer's price
 * (PriceTarget), or otherwise a parameter id. InputText, InputValue and DesignAt all branch on
 * that target. InputDefs is rebuilt on every lookup, so the names offered always follow the
 * design's current flags and layer count. Run reports each point as a fixed share of one indicator
 * and hands the points' warnings to one collector.
 */
#include "Sensitivity.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "CadGlb.h"
#include "Calculator.h"
#include "Progress.h"

namespace durovia {

namespace {

// Where an input lives: a parameter id, kReliability, or a layer's price.
constexpr int kReliability = 0;
// Layer 0 maps to −1 and layer 2 to −3, so a price never meets kReliability (0). The inverse, −1 −
// target, recovers the layer in InputText, InputValue and DesignAt.
int PriceTarget(int layer) {
    return -1 - layer;
}

// How the window proposes a range of an input (ProposedSensitivityRange).
struct TRangeRule {
    // Half the range: a share of the value, or, when Absolute is set, that.
    long double Relative = 0.2L;
    // When above zero, this replaces Relative: ProposedSensitivityRange then spans ±Absolute
    // whatever the value.
    long double Absolute = 0;
    // The value spanned around when the design's is zero or not given.
    long double Typical = 1;
    // Where the input makes sense.
    long double Min = 0;
    // Only reliability sets a finite Max here; the other inputs are bounded below alone.
    long double Max = std::numeric_limits<long double>::infinity();
    // The finest step: the input's grid.
    long double Grid = 0.01L;
};

// The public description of an input, together with where it lives and how its range is proposed.
struct TInputDef {
    TSensitivityInput Input;
    int Target;
    TRangeRule Rule;
};

// The caption comes from ParamInfo. `whole` makes PointText refuse fractional points.
TInputDef Param(const char* name, int id, TRangeRule rule, bool whole = false,
                const char* unit = "") {
    return {{name, ParamInfo(id).Caption, whole, unit}, id, rule};
}

// With EnterSNp set, only snp precedes reliability. Otherwise come either np or six traffic
// groups, then growth and life. Reliability, frost, groundwater and one price per layer always
// follow, and pressure and load are added only when the design uses its own. FindInput takes the
// first matching name.
std::vector<TInputDef> InputDefs(const TDesign& design) {
    // Grid 1 with the other defaults: Relative 0.2, Typical 1, Min 0.
    const TRangeRule whole = {.Grid = 1};
    std::vector<TInputDef> defs;
    if (design.Flag(TFlag::EnterSNp)) {
        defs.push_back(Param("snp", param::Snp, {.Typical = 1e6L, .Grid = 1}));
    } else {
        if (design.Flag(TFlag::EnterNp)) {
            defs.push_back(Param("np", param::Np, {.Typical = 1000}, false, "ед./сут"));
        } else {
            for (int group = 0; group < 6; ++group) {
                const std::string name = "traffic" + std::to_string(group + 1);
                // With zero traffic, half becomes 0.2 × |0| = 0, and then 0.2 × 100 = 20.
                TRangeRule traffic = whole;
                traffic.Typical = 100;
                defs.push_back(Param(name.c_str(), param::Num1 + group, traffic, true, "авт./сут"));
            }
        }
        // Growth at 1.04 with 5 points: half 0.04, raw step 0.02, which RoundStep keeps. The range
        // is then 1.00 to 1.08.
        defs.push_back(
            Param("growth", param::Q, {.Absolute = 0.04L, .Typical = 1.04L, .Min = 0.01L}));
        TRangeRule life = whole;
        life.Typical = 20;
        life.Min = 1;
        defs.push_back(Param("life", param::Tsl, life, true));
    }
    // The main window's label of the reliability, which has no parameter id.
    defs.push_back({{"reliability", "Заданная надежность", false, ""},
                    kReliability,
                    {.Absolute = 0.1L, .Typical = 0.9L, .Min = 0.5L, .Max = 0.99L}});
    defs.push_back(Param("frost", param::Zpr, {.Typical = 1.5L}));
    defs.push_back(Param("groundwater", param::Zugv, {.Typical = 2}));
    // Prices take the default rule: ±20% of the price, or spanning 1 when the price is zero.
    for (int i = 0; i < design.LayerCount(); ++i) {
        defs.push_back(
            {{"price" + std::to_string(i + 1),
              kadrix::Format("Стоимость (условная): слой %d - %s", i + 1, design.LayerRow(i).Name),
              false, ""},
             PriceTarget(i),
             {}});
    }
    if (UsesOwnPressure(design)) {
        defs.push_back(Param("pressure", param::P, {.Typical = 0.6L, .Min = 0.01L}));
    }
    if (UsesOwnLoad(design)) {
        defs.push_back(Param("load", param::Qrst, {.Typical = 50, .Min = 0.1L, .Grid = 0.1L}));
    }
    return defs;
}

// The input `name` of the design; nothing when the design does not offer it.
std::optional<TInputDef> FindInput(const TDesign& design, const std::string& name) {
    // Moving out of the element is allowed because the vector is a temporary built for this call.
    for (TInputDef& def : InputDefs(design)) {
        if (def.Input.Name == name) {
            return std::move(def);
        }
    }
    return std::nullopt;
}

// The text as the designer typed it, unparsed, unlike InputValue.
std::string InputText(const TDesign& design, int target) {
    if (target == kReliability) {
        return design.Kn();
    }
    if (target < 0) {
        return design.LayerRow(-1 - target).Values[layer_value::Price];
    }
    return design.Text(target);
}

// The value the calculation reads; raises the accessor's error.
long double InputValue(const TDesign& design, int target) {
    // Traffic groups are read by index 0..5 and life as an integer. Errors are left to the caller;
    // SensitivityInputValue turns them into nothing.
    if (target == kReliability) {
        return design.GetReliability();
    }
    if (target < 0) {
        return design.LayerNumber(-1 - target, layer_value::Price);
    }
    if (target >= param::Num1 && target <= param::Num6) {
        return design.GetTrafficCount(target - param::Num1);
    }
    if (target == param::Tsl) {
        return design.GetIntParam(target);
    }
    return design.GetFloatParam(target);
}

// The round step nearest to `raw` (1, 2, 2,5 or 5 times a power of ten)
// that is a whole number of `grid`s, and at least one.
long double RoundStep(long double raw, long double grid) {
    // The negated test also sends a NaN `raw` to `grid`.
    if (!(raw > grid)) {
        return grid;
    }
    // The power of ten at or below `raw`: 0.02 gives 0.01, 7 gives 1.
    const long double power = std::pow(10.0L, std::floor(std::log10(raw)));
    long double best = grid;
    // Factor 10 covers a raw just below the next power: 0.09 gives 0.1 rather than 0.05.
    for (long double factor : {1.0L, 2.0L, 2.5L, 5.0L, 10.0L}) {
        const long double step = factor * power;
        const long double grids = step / grid;
        // Drops candidates that are not whole grids, such as 2.5 on grid 1. The tolerance scales
        // with the count of grids.
        if (std::fabs(grids - std::round(grids)) > 1e-9L * grids) {
            continue;
        }
        // Strictly nearer wins, so a tie keeps the smaller candidate. For raw 7 on grid 1, the
        // distances are 6, 5, 2 and 3, so the result is 5.
        if (std::fabs(step - raw) < std::fabs(best - raw)) {
            best = step;
        }
    }
    return best;
}

// The text of a point as a designer types it: a whole number, or the value to
// the digits of the thickness grid, which drops the noise of the spacing's
// arithmetic ("0,86", never "0,8599999999999999").
std::string PointText(const TSensitivityInput& input, int index, long double value) {
    if (!input.Whole) {
        return kadrix::GridToStr(value);
    }
    const long double whole = std::round(value);
    // The tolerance is relative to max(1, |value|). Whole input from 10 to 20 with 4 points gives
    // 13.33… as the second point, which raises with point 2.
    if (std::fabs(value - whole) > 1e-9L * std::max<long double>(1, std::fabs(value))) {
        throw kadrix::ECadError(kadrix::Format(
            "\"%s\" - целое число, а точка %d приходится на %s. Задайте границы и число точек "
            "так, чтобы все точки были целыми.",
            input.Caption, index + 1, kadrix::GridToStr(value)));
    }
    // Rounding −0.3 gives −0, and the comparison turns it into 0, so "-0" is never written.
    return kadrix::FloatToStrGeneral(whole == 0 ? 0 : whole, 19);
}

// The progress of one point's search, shown as a share of the point on the
// sweep's indicator; its stop is the sweep's.
class TPointProgress final : public TProgressSink {
  public:
    // Each point is this many units of the sweep's indicator; Run opens the scope with count ×
    // kPointSteps.
    static constexpr std::int64_t kPointSteps = 1000;

    TPointProgress(TProgress& sweep, TProgressSink* sink) : sweep_(sweep), sink_(sink) {}

    void Open(const std::string&, std::int64_t) override { shown_ = 0; }
    void Update(std::int64_t position, std::int64_t total, const std::string&,
                const std::string&) override {
        // Scales the search's position to 0..1000: position 3 of 12 gives 250. Only increases
        // reach the sweep. Open resets shown_ for a new search.
        const std::int64_t now = total > 0 ? position * kPointSteps / total : 0;
        if (now > shown_) {
            sweep_.StepProgress(now - shown_);
            shown_ = now;
        }
    }
    // A null sink never asks to stop.
    bool StopRequested() override { return sink_ != nullptr && sink_->StopRequested(); }
    void Close() override {}

  private:
    TProgress& sweep_;
    TProgressSink* sink_;
    std::int64_t shown_ = 0;
};

// Hands the points' warnings to the sweep's collector, which shows each once.
class TSweepWarnings final : public TWarningSink {
  public:
    explicit TSweepWarnings(TWarnings& warnings) : warnings_(warnings) {}
    void ShowWarning(const std::string& text) override { warnings_.ShowWarning(text); }

  private:
    TWarnings& warnings_;
};

}  // namespace

// Names, captions and units in InputDefs order, without targets or rules.
std::vector<TSensitivityInput> SensitivityInputs(const TDesign& design) {
    std::vector<TSensitivityInput> inputs;
    for (TInputDef& def : InputDefs(design)) {
        inputs.push_back(std::move(def.Input));
    }
    return inputs;
}

std::string SensitivityAxisTitle(const TSensitivityInput& input) {
    return input.Unit.empty() ? input.Caption : input.Caption + ", " + input.Unit;
}

std::string SensitivityInputText(const TDesign& design, const std::string& name) {
    const std::optional<TInputDef> def = FindInput(design, name);
    // An empty text for a name the design does not offer.
    return def ? InputText(design, def->Target) : std::string();
}

std::optional<long double> SensitivityInputValue(const TDesign& design, const std::string& name) {
    const std::optional<TInputDef> def = FindInput(design, name);
    if (!def) {
        return std::nullopt;
    }
    try {
        const long double value = InputValue(design, def->Target);
        // Infinite or NaN values, like accessor errors, read as no value.
        return std::isfinite(value) ? std::optional(value) : std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

TSensitivityRange ProposedSensitivityRange(const TDesign& design, const std::string& name,
                                           int points) {
    const std::optional<TInputDef> def = FindInput(design, name);
    kadrix::Check(def.has_value(),
                  kadrix::Format("Нет исходного данного \"%s\", которое можно менять",
                                 kadrix::VisibleText(name)));
    const TRangeRule& rule = def->Rule;
    const std::optional<long double> own = SensitivityInputValue(design, name);
    // The design's value counts only when it parses and lies in [Min, Max]; otherwise the range
    // centers on Typical.
    const bool given = own && *own >= rule.Min && *own <= rule.Max;
    // The design's value on the grid, so that it is one of the points.
    const long double center = given ? std::round(*own / rule.Grid) * rule.Grid : rule.Typical;
    long double half = rule.Absolute > 0 ? rule.Absolute : rule.Relative * std::fabs(center);
    // Half is zero when a Relative rule meets a zero center, so Typical gives the span.
    if (half == 0) {
        half = rule.Relative * rule.Typical;
    }
    // One point still gets one interval, so the step stays positive.
    const int intervals = std::max(1, points - 1);
    const long double step = RoundStep(2 * half / intervals, rule.Grid);
    // Integer division: with 3 intervals, the range runs from center − step to center + 2·step.
    long double from = center - step * (intervals / 2);
    long double to = from + step * intervals;
    // A range past where the input makes sense moves back by whole steps,
    // so that the design's value stays a point.
    const auto steps = [step](long double beyond) {
        // Rounds the excess up to whole steps. The 1e-9 keeps an exact multiple from taking one
        // step more.
        return std::ceil(beyond / step - 1e-9L) * step;
    };
    // Life with Min 1 and 5 points: raw 0.1 is not above the grid, so the step is 1 and the range
    // is −1..3, which shifts by 2 to 1..5.
    if (from < rule.Min) {
        const long double shift = steps(rule.Min - from);
        from += shift;
        to += shift;
    }
    if (to > rule.Max) {
        const long double shift = steps(to - rule.Max);
        // Moving down never goes below Min, so here the range can narrow instead of shifting
        // whole.
        from = std::max(rule.Min, from - shift);
        to -= shift;
    }
    TSensitivityRange range;
    range.FromText = kadrix::GridToStr(from);
    range.ToText = kadrix::GridToStr(to);
    // The bounds are parsed back from their texts, so From and To equal what the window shows.
    range.From = kadrix::StrToFloat(range.FromText);
    range.To = kadrix::StrToFloat(range.ToText);
    return range;
}

// Same column order as SensitivityTableRow: point, cost, one column per layer, message.
std::vector<std::string> SensitivityTableHeader(const TDesign& design, const std::string& caption) {
    std::vector<std::string> header = {caption, "Стоимость"};
    for (int i = 0; i < design.LayerCount(); ++i) {
        header.push_back(kadrix::Format("Слой %d - %s", i + 1, design.LayerRow(i).Name));
    }
    header.push_back("Сообщение");
    return header;
}

std::vector<std::string> SensitivityTableRow(const TDesign& design,
                                             const TSensitivityPoint& point) {
    std::vector<std::string> row = {point.Text};
    // A point without a variant leaves cost and thickness cells empty, as does a thickness past
    // the variant's count.
    row.push_back(point.Found ? kadrix::GridToStr(point.Cost) : std::string());
    for (int i = 0; i < design.LayerCount(); ++i) {
        const auto layer = std::size_t(i);
        row.push_back(point.Found && layer < point.Thicknesses.size()
                          ? kadrix::GridToStr(point.Thicknesses[layer])
                          : std::string());
    }
    row.push_back(point.Message);
    return row;
}

std::string SensitivityCsv(const TDesign& design, const std::string& caption,
                           const std::vector<TSensitivityPoint>& points) {
    // A decimal comma takes the semicolon as the separator of the fields, as
    // a spreadsheet of that locale reads it.
    const char separator = kadrix::DecimalSeparator() == ',' ? ';' : ',';
    // A cell containing the separator, a quote, CR or LF is quoted, with inner quotes doubled.
    const std::string special = std::string(1, separator) + "\"\r\n";
    std::string text;
    const auto line = [&](const std::vector<std::string>& cells) {
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (c > 0) {
                text += separator;
            }
            if (cells[c].find_first_of(special) == std::string::npos) {
                text += cells[c];
                continue;
            }
            text += '"';
            for (char ch : cells[c]) {
                text += ch == '"' ? std::string("\"\"") : std::string(1, ch);
            }
            text += '"';
        }
        // Lines end with LF alone.
        text += '\n';
    };
    line(SensitivityTableHeader(design, caption));
    for (const TSensitivityPoint& point : points) {
        line(SensitivityTableRow(design, point));
    }
    return text;
}

// Checks the input name, a point count of 1..kMaxPoints and finite bounds, then fixes every
// point's text once. Runs and DesignAt reuse these texts.
TSensitivity::TSensitivity(TDesign design, const std::string& input, long double from,
                           long double to, int points)
    : design_(std::move(design)) {
    std::optional<TInputDef> def = FindInput(design_, input);
    kadrix::Check(def.has_value(),
                  kadrix::Format("Нет исходного данного \"%s\", которое можно менять",
                                 kadrix::VisibleText(input)));
    input_ = std::move(def->Input);
    target_ = def->Target;
    kadrix::Check(points >= 1 && points <= kMaxPoints,
                  kadrix::Format("Число точек должно быть от 1 до %d", kMaxPoints));
    kadrix::Check(std::isfinite(from) && std::isfinite(to),
                  "Границы диапазона должны быть конечными числами");
    for (int i = 0; i < points; ++i) {
        // Even spacing: 0.8 to 0.9 with 3 points gives 0.8, 0.85, 0.9. The last point takes `to`
        // itself, so the spacing's arithmetic cannot move the end.
        const long double value = points == 1 ? from : from + (to - from) * i / (points - 1);
        texts_.push_back(PointText(input_, i, i == points - 1 && points > 1 ? to : value));
    }
}

// at() raises for an index outside the points.
TDesign TSensitivity::DesignAt(int index) const {
    TDesign design = design_;
    const std::string& text = texts_.at(std::size_t(index));
    if (target_ == kReliability) {
        design.SetKn(text);
    } else if (target_ > 0) {
        design.SetText(target_, text);
    } else {
        // The rows are taken out, edited and set back whole, because only the row set can be
        // replaced.
        std::vector<TLayerRow> rows = design.TakeLayerRows();
        rows.at(std::size_t(-1 - target_)).Values[3] = text;
        design.SetLayerRows(std::move(rows));
    }
    return design;
}

// The layers are checked once for the whole sweep; a refusal returns RangesValid false with the
// report. Each point then gets its own design and a search for the single cheapest variant.
TSensitivityResult TSensitivity::Run(const TSelectionSettings& settings, const TRunContext& context,
                                     const TSensitivityPointSink& onPoint) const {
    TSensitivityResult result;
    TProgress progress(context.Progress);
    const std::function<void()> poll = [&progress] { progress.CheckStop(); };
    if (!CheckSelectionLayers(design_, result.Report, poll)) {
        result.RangesValid = false;
        return result;
    }
    // One collector for all points, so a warning repeated across points shows once.
    TWarnings warnings(context.Warnings);
    TSweepWarnings pointWarnings(warnings);
    const auto count = static_cast<std::int64_t>(texts_.size());
    progress.SetProgressTitle("Расчет...");
    const TProgressScope scope(progress, count * TPointProgress::kPointSteps);
    for (std::int64_t i = 0; i < count; ++i) {
        TSensitivityPoint point;
        point.Text = texts_[std::size_t(i)];
        point.Value = kadrix::StrToFloat(point.Text);
        // A fresh sink per point, so its scaling starts from zero.
        TPointProgress pointProgress(progress, context.Progress);
        try {
            const TDesign design = DesignAt(int(i));
            const TSelectionResult found = SelectCheckedCheapestConstructions(
                design, 1, settings, {&pointProgress, &pointWarnings});
            switch (found.Outcome) {
                case TSelectionOutcome::Found:
                    point.Found = true;
                    point.Thicknesses = found.Variants->GetVariantThicknesses(0);
                    // The cost is recomputed with this point's prices, so a price sweep shows the
                    // changed cost.
                    point.Cost = static_cast<double>(
                        VariantCost(point.Thicknesses, LayerPrices(design, poll)));
                    point.Key = found.Variants->Key(0);
                    break;
                case TSelectionOutcome::NoneFound:
                    point.Message = kNoVariantMessage;
                    break;
                case TSelectionOutcome::TooMany:
                case TSelectionOutcome::InvalidRanges:
                    point.Message = found.Message;
                    break;
            }
        } catch (const kadrix::EAbort&) {
            // A stop ends the whole sweep. Any other error becomes the point's message, and the
            // sweep goes on.
            throw;
        } catch (const std::exception& e) {
            point.Message = e.what();
        }
        // The point is reported before it is stored.
        if (onPoint) {
            onPoint(int(i), point);
        }
        result.Points.push_back(std::move(point));
        // Brings the indicator to the end of this point's share whatever the search reported: a
        // point left at 400 of its 1000 units gets 600 more.
        progress.StepProgress((i + 1) * TPointProgress::kPointSteps - progress.Position());
    }
    return result;
}

}  // namespace durovia
