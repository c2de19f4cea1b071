#include "Sensitivity.h"

#include <cmath>
#include <utility>

#include "CadGlb.h"
#include "Calculator.h"
#include "Progress.h"

namespace durovia {

namespace {

// Where an input lives: a parameter id, kReliability, or a layer's price.
constexpr int kReliability = 0;
int PriceTarget(int layer) {
    return -1 - layer;
}

struct TInputDef {
    TSensitivityInput Input;
    int Target;
};

TInputDef Param(const char* name, int id, bool whole = false) {
    return {{name, ParamInfo(id).Caption, whole}, id};
}

std::vector<TInputDef> InputDefs(const TDesign& design) {
    std::vector<TInputDef> defs;
    if (design.Flag(TFlag::EnterSNp)) {
        defs.push_back(Param("snp", param::Snp));
    } else {
        if (design.Flag(TFlag::EnterNp)) {
            defs.push_back(Param("np", param::Np));
        } else {
            for (int group = 0; group < 6; ++group) {
                const std::string name = "traffic" + std::to_string(group + 1);
                defs.push_back(Param(name.c_str(), param::Num1 + group, true));
            }
        }
        defs.push_back(Param("growth", param::Q));
        defs.push_back(Param("life", param::Tsl, true));
    }
    // The main window's label of the reliability, which has no parameter id.
    defs.push_back({{"reliability", "Заданная надежность", false}, kReliability});
    defs.push_back(Param("frost", param::Zpr));
    defs.push_back(Param("groundwater", param::Zugv));
    for (int i = 0; i < design.LayerCount(); ++i) {
        defs.push_back(
            {{"price" + std::to_string(i + 1),
              kadrix::Format("Стоимость (условная): слой %d - %s", i + 1, design.LayerRow(i).Name),
              false},
             PriceTarget(i)});
    }
    if (UsesOwnPressure(design)) {
        defs.push_back(Param("pressure", param::P));
    }
    if (UsesOwnLoad(design)) {
        defs.push_back(Param("load", param::Qrst));
    }
    return defs;
}

// The text of a point as a designer types it: a whole number, or the value to
// the digits of the thickness grid, which drops the noise of the spacing's
// arithmetic ("0,86", never "0,8599999999999999").
std::string PointText(const TSensitivityInput& input, int index, long double value) {
    if (!input.Whole) {
        return kadrix::GridToStr(value);
    }
    const long double whole = std::round(value);
    if (std::fabs(value - whole) > 1e-9L * std::max<long double>(1, std::fabs(value))) {
        throw kadrix::ECadError(kadrix::Format(
            "\"%s\" - целое число, а точка %d приходится на %s. Задайте границы и число точек "
            "так, чтобы все точки были целыми.",
            input.Caption, index + 1, kadrix::GridToStr(value)));
    }
    return kadrix::FloatToStrGeneral(whole == 0 ? 0 : whole, 19);
}

// The progress of one point's search, shown as a share of the point on the
// sweep's indicator; its stop is the sweep's.
class TPointProgress final : public TProgressSink {
  public:
    static constexpr std::int64_t kPointSteps = 1000;

    TPointProgress(TProgress& sweep, TProgressSink* sink) : sweep_(sweep), sink_(sink) {}

    void Open(const std::string&, std::int64_t) override { shown_ = 0; }
    void Update(std::int64_t position, std::int64_t total, const std::string&,
                const std::string&) override {
        const std::int64_t now = total > 0 ? position * kPointSteps / total : 0;
        if (now > shown_) {
            sweep_.StepProgress(now - shown_);
            shown_ = now;
        }
    }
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

std::vector<TSensitivityInput> SensitivityInputs(const TDesign& design) {
    std::vector<TSensitivityInput> inputs;
    for (TInputDef& def : InputDefs(design)) {
        inputs.push_back(std::move(def.Input));
    }
    return inputs;
}

TSensitivity::TSensitivity(TDesign design, const std::string& input, long double from,
                           long double to, int points)
    : design_(std::move(design)) {
    bool known = false;
    for (TInputDef& def : InputDefs(design_)) {
        if (def.Input.Name == input) {
            input_ = std::move(def.Input);
            target_ = def.Target;
            known = true;
        }
    }
    kadrix::Check(known, kadrix::Format("Нет исходного данного \"%s\", которое можно менять",
                                        kadrix::VisibleText(input)));
    kadrix::Check(points >= 1 && points <= kMaxPoints,
                  kadrix::Format("Число точек должно быть от 1 до %d", kMaxPoints));
    kadrix::Check(std::isfinite(from) && std::isfinite(to),
                  "Границы диапазона должны быть конечными числами");
    for (int i = 0; i < points; ++i) {
        const long double value = points == 1 ? from : from + (to - from) * i / (points - 1);
        texts_.push_back(PointText(input_, i, i == points - 1 && points > 1 ? to : value));
    }
}

TDesign TSensitivity::DesignAt(int index) const {
    TDesign design = design_;
    const std::string& text = texts_.at(std::size_t(index));
    if (target_ == kReliability) {
        design.SetKn(text);
    } else if (target_ > 0) {
        design.SetText(target_, text);
    } else {
        std::vector<TLayerRow> rows = design.TakeLayerRows();
        rows.at(std::size_t(-1 - target_)).Values[3] = text;
        design.SetLayerRows(std::move(rows));
    }
    return design;
}

TSensitivityResult TSensitivity::Run(const TSelectionSettings& settings, const TRunContext& context,
                                     const TSensitivityPointSink& onPoint) const {
    TSensitivityResult result;
    TProgress progress(context.Progress);
    const std::function<void()> poll = [&progress] { progress.CheckStop(); };
    if (!CheckSelectionLayers(design_, result.Report, poll)) {
        result.RangesValid = false;
        return result;
    }
    TWarnings warnings(context.Warnings);
    TSweepWarnings pointWarnings(warnings);
    const auto count = static_cast<std::int64_t>(texts_.size());
    progress.SetProgressTitle("Расчет...");
    const TProgressScope scope(progress, count * TPointProgress::kPointSteps);
    for (std::int64_t i = 0; i < count; ++i) {
        TSensitivityPoint point;
        point.Text = texts_[std::size_t(i)];
        point.Value = kadrix::StrToFloat(point.Text);
        TPointProgress pointProgress(progress, context.Progress);
        try {
            const TDesign design = DesignAt(int(i));
            const TSelectionResult found = SelectCheckedCheapestConstructions(
                design, 1, settings, {&pointProgress, &pointWarnings});
            switch (found.Outcome) {
                case TSelectionOutcome::Found:
                    point.Found = true;
                    point.Thicknesses = found.Variants->GetVariantThicknesses(0);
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
            throw;
        } catch (const std::exception& e) {
            point.Message = e.what();
        }
        if (onPoint) {
            onPoint(int(i), point);
        }
        result.Points.push_back(std::move(point));
        progress.StepProgress((i + 1) * TPointProgress::kPointSteps - progress.Position());
    }
    return result;
}

}  // namespace durovia
