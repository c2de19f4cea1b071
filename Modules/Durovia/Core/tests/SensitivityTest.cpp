// The sweep of one input: the inputs each design offers, the points as a
// designer types them, each point's cheapest construction or the reason
// there is none, and the sweep's progress, stop and warnings.
#include "Sensitivity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <thread>

#include "Calculator.h"
#include "ProjectFile.h"
#include "TestUtil.h"

namespace durovia {
namespace {

using test_util::ErrorText;
using test_util::RecordingProgress;
using test_util::RecordingWarnings;
using test_util::SeparatorGuard;

class SensitivityTest : public ::testing::Test {
  protected:
    SensitivityTest() {
        ReadProjectFile(highway_, TEST_SOURCE_ROOT "/examples/highway-cat2.rrc");
        ReadProjectFile(access_, TEST_SOURCE_ROOT "/examples/access-road-cat3-other-load.rrc");
    }
    static std::vector<std::string> Names(const TDesign& design) {
        std::vector<std::string> names;
        for (const TSensitivityInput& input : SensitivityInputs(design)) {
            names.push_back(input.Name);
        }
        return names;
    }

    SeparatorGuard separator_{','};
    TDesign highway_;
    TDesign access_;  // the reduced intensity given, the load "Другая" of ОДН 218.046-01
};

TEST_F(SensitivityTest, InputsFollowTheDesign) {
    const std::vector<std::string> site = {"reliability", "frost", "groundwater"};
    const auto names = [&](std::vector<std::string> traffic, int layers,
                           std::vector<std::string> load) {
        traffic.insert(traffic.end(), site.begin(), site.end());
        for (int i = 1; i <= layers; ++i) {
            traffic.push_back("price" + std::to_string(i));
        }
        traffic.insert(traffic.end(), load.begin(), load.end());
        return traffic;
    };
    EXPECT_EQ(Names(highway_), names({"traffic1", "traffic2", "traffic3", "traffic4", "traffic5",
                                      "traffic6", "growth", "life"},
                                     4, {}));
    EXPECT_EQ(Names(access_), names({"np", "growth", "life"}, 4, {"pressure", "load"}));
    TDesign given = access_;
    given.SetFlag(TFlag::EnterSNp, true);
    // Under ГОСТ Р 52748-2007 the load "Другая" has no pressure of its own.
    given.SetItemIndex(param::LoadingGroupSelector, 1);
    given.SetItemIndex(param::LoadingGroup, 3);
    EXPECT_EQ(Names(given), names({"snp"}, 4, {"load"}));

    const std::vector<TSensitivityInput> inputs = SensitivityInputs(highway_);
    EXPECT_EQ(inputs[3].Caption, "Очень тяжелые грузовые автомобили грузоподъемностью более 8 т");
    EXPECT_TRUE(inputs[3].Whole);
    EXPECT_EQ(inputs[8].Caption, "Заданная надежность");
    EXPECT_FALSE(inputs[8].Whole);
    EXPECT_EQ(inputs[12].Caption,
              "Стоимость (условная): слой 2 - Щебеночно-песчаная смесь, обработанная цементом, "
              "М 60");
}

// The design's own text and value of each input, and the range proposed
// around it: round steps on the input's grid, the design's value one of the
// points, the range where the input makes sense.
TEST_F(SensitivityTest, OwnValueAndProposedRange) {
    struct Case {
        const char* input;
        std::function<void(TDesign&)> change;  // none: the sample as it is
        int points;
        std::string text;  // the design's own
        std::optional<double> value;
        std::string from;
        std::string to;
    };
    const auto kn = [](const char* text) { return [text](TDesign& d) { d.SetKn(text); }; };
    const auto set = [](int id, const char* text) {
        return [id, text](TDesign& d) { d.SetText(id, text); };
    };
    const Case cases[] = {
        {"reliability", {}, 11, "0,95", 0.95, "0,79", "0,99"},     // kept under 0,99
        {"reliability", kn("0,5"), 11, "0,5", 0.5, "0,5", "0,7"},  // and over 0,5
        {"reliability", kn("0,9"), 11, "0,9", 0.9, "0,78", "0,98"},
        {"reliability", kn("0,9"), 2, "0,9", 0.9, "0,7", "0,9"},
        {"reliability", kn(""), 11, "", std::nullopt, "0,78", "0,98"},  // around 0,9
        {"life", {}, 11, "25", 25, "20", "30"},
        {"life", {}, 3, "25", 25, "20", "30"},
        {"growth", {}, 11, "1,04", 1.04, "0,99", "1,09"},
        {"growth", set(param::Q, "0,02"), 11, "0,02", 0.02, "0,01", "0,11"},
        {"frost", {}, 11, "1,4", 1.4, "1,15", "1,65"},
        {"frost", set(param::Zpr, "1,4м"), 11, "1,4м", std::nullopt, "1,25", "1,75"},
        {"traffic4", {}, 11, "1500", 1500, "1250", "1750"},
        {"traffic1", set(param::Num1, ""), 11, "", 0, "0", "50"},  // empty reads 0
        {"price1", {}, 11, "3,2", 3.2, "2,7", "3,7"},
        {"price4", {}, 11, "0", 0, "0", "0,5"},
        {"snp", {}, 11, "", std::nullopt, "", ""},  // not offered: no range
    };
    for (const Case& c : cases) {
        TDesign design = highway_;
        if (c.change) {
            c.change(design);
        }
        EXPECT_EQ(SensitivityInputText(design, c.input), c.text) << c.input << " " << c.text;
        const std::optional<long double> value = SensitivityInputValue(design, c.input);
        ASSERT_EQ(value.has_value(), c.value.has_value()) << c.input << " " << c.text;
        if (value) {
            EXPECT_NEAR(double(*value), *c.value, 1e-12) << c.input;
        }
        if (c.from.empty()) {
            EXPECT_EQ(
                ErrorText([&] { ProposedSensitivityRange(design, c.input, c.points); }),
                "Нет исходного данного \"" + std::string(c.input) + "\", которое можно менять");
            continue;
        }
        const TSensitivityRange range = ProposedSensitivityRange(design, c.input, c.points);
        EXPECT_EQ(range.FromText, c.from) << c.input << " " << c.text;
        EXPECT_EQ(range.ToText, c.to) << c.input << " " << c.text;
        EXPECT_EQ(range.From, kadrix::StrToFloat(c.from));
        EXPECT_EQ(range.To, kadrix::StrToFloat(c.to));
        // Whole inputs fall on whole points; the design's value is a point.
        const TSensitivity sweep(design, c.input, range.From, range.To, c.points);
        if (value && *value >= range.From && *value <= range.To) {
            EXPECT_NE(std::find(sweep.PointTexts().begin(), sweep.PointTexts().end(),
                                kadrix::GridToStr(*value)),
                      sweep.PointTexts().end())
                << c.input << " " << c.text;
        }
    }
    // The traffic counts vehicles a day; the caption of the years says its
    // unit already.
    const std::vector<TSensitivityInput> inputs = SensitivityInputs(highway_);
    EXPECT_EQ(SensitivityAxisTitle(inputs[0]),
              "Легкие грузовые автомобили грузоподъемностью от 1 до 2 т, авт./сут");
    EXPECT_EQ(SensitivityAxisTitle(inputs[7]), "Срок службы, лет");
    EXPECT_EQ(SensitivityAxisTitle(SensitivityInputs(access_)[0]),
              "Приведенная интенсивность на одну полосу, ед./сут");
}

// The table of a sweep as CSV: the separator of the fields follows the
// decimal separator, fields holding it (or a quote) are quoted, a point
// without a construction has empty cells and its message.
TEST_F(SensitivityTest, CsvOfThePoints) {
    TDesign design;
    design.AddLayerRow({"Бетон \"B\"; класс 4,0", {"20", "24", "2", "1", "1901"}});
    design.AddLayerRow({"Песок", {"30", "30", "0", "0,4", "3610"}});
    TSensitivityPoint found;
    found.Text = "0,9";
    found.Found = true;
    found.Thicknesses = {22.000000000000004, 30};
    found.Cost = 34.00000000000001;
    TSensitivityPoint none;
    none.Text = "0,99";
    none.Message = kNoVariantMessage;
    EXPECT_EQ(SensitivityCsv(design, "Заданная надежность", {found, none}),
              "Заданная надежность;Стоимость;\"Слой 1 - Бетон \"\"B\"\"; класс 4,0\";Слой 2 - "
              "Песок;Сообщение\n"
              "0,9;34;22;30;\n"
              "0,99;;;;Ни одна из конструкций не удовлетворяет заданным условиям\n");
    const SeparatorGuard point('.');
    found.Text = "0.9";
    none.Text = "0.99";
    EXPECT_EQ(SensitivityCsv(design, "Заданная надежность", {found, none}),
              "Заданная надежность,Стоимость,\"Слой 1 - Бетон \"\"B\"\"; класс 4,0\",Слой 2 - "
              "Песок,Сообщение\n"
              "0.9,34,22,30,\n"
              "0.99,,,,Ни одна из конструкций не удовлетворяет заданным условиям\n");
    EXPECT_EQ(SensitivityTableRow(design, found),
              (std::vector<std::string>{"0.9", "34", "22", "30", ""}));
}

// Evenly spaced from the first value to the last, typed without the noise of
// the spacing's arithmetic and with the user's separator; whole-number inputs
// take whole numbers only; the point's design has the input so typed.
TEST_F(SensitivityTest, PointsAreTypedAsADesignerTypesThem) {
    struct Case {
        const char* input;
        long double from;
        long double to;
        int points;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"reliability",
         0.8L,
         0.98L,
         10,
         {"0,8", "0,82", "0,84", "0,86", "0,88", "0,9", "0,92", "0,94", "0,96", "0,98"}},
        {"growth", 1.1L, 1.0L, 3, {"1,1", "1,05", "1"}},
        {"life", 20, 30, 3, {"20", "25", "30"}},
        {"price2", 0, 1, 4, {"0", "0,3333333333", "0,6666666667", "1"}},
        {"frost", 1.4L, 2.0L, 1, {"1,4"}},
    };
    for (const Case& c : cases) {
        const TSensitivity sweep(highway_, c.input, c.from, c.to, c.points);
        EXPECT_EQ(sweep.PointTexts(), c.texts) << c.input;
    }
    const TSensitivity reliability(highway_, "reliability", 0.8L, 0.98L, 10);
    EXPECT_EQ(reliability.DesignAt(1).Kn(), "0,82");
    const TSensitivity price(highway_, "price2", 0, 1, 4);
    EXPECT_EQ(price.DesignAt(2).LayerRow(1).Values[3], "0,6666666667");
    EXPECT_EQ(price.DesignAt(2).LayerRow(0), highway_.LayerRow(0));
    const TSensitivity frost(highway_, "frost", 1.4L, 2.0L, 3);
    EXPECT_EQ(frost.DesignAt(1).Text(param::Zpr), "1,7");
    {
        const SeparatorGuard point('.');
        EXPECT_EQ(TSensitivity(highway_, "growth", 1.1L, 1.0L, 3).PointTexts(),
                  (std::vector<std::string>{"1.1", "1.05", "1"}));
    }

    struct Refused {
        const char* input;
        int points;
        std::string message;
    };
    const Refused refused[] = {
        {"life", 4,
         "\"Срок службы, лет\" - целое число, а точка 2 приходится на 23,33333333. Задайте "
         "границы и число точек так, чтобы все точки были целыми."},
        {"pressure", 3, "Нет исходного данного \"pressure\", которое можно менять"},
        {"reliability", 0, "Число точек должно быть от 1 до 100"},
        {"reliability", 101, "Число точек должно быть от 1 до 100"},
    };
    for (const Refused& r : refused) {
        EXPECT_EQ(ErrorText([&] { TSensitivity(highway_, r.input, 20, 30, r.points); }), r.message)
            << r.input;
    }
}

// Each point is the cheapest-first search on the point's design: its first
// variant, or why there is none (the error of the search, or that none
// passes), handed over as soon as it is done, on the calling thread.
TEST_F(SensitivityTest, EachPointIsTheCheapestOfItsDesign) {
    const TSensitivity sweep(highway_, "growth", 0, 1.08L, 4);
    std::vector<int> handed;
    std::vector<std::thread::id> threads;
    const TSensitivityResult result =
        sweep.Run({}, {}, [&](int index, const TSensitivityPoint& point) {
            handed.push_back(index);
            threads.push_back(std::this_thread::get_id());
            EXPECT_EQ(point.Text, sweep.PointTexts()[std::size_t(index)]);
        });
    ASSERT_TRUE(result.RangesValid);
    EXPECT_EQ(handed, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(threads, std::vector<std::thread::id>(4, std::this_thread::get_id()));
    ASSERT_EQ(result.Points.size(), 4U);
    // A growth of 0 means nothing to the method.
    EXPECT_FALSE(result.Points[0].Found);
    EXPECT_EQ(result.Points[0].Message,
              "Показатель изменения интенсивности должен быть больше нуля");
    EXPECT_EQ(result.Points[0].Value, 0);
    int found = 0;
    for (int i = 1; i < 4; ++i) {
        const TSensitivityPoint& point = result.Points[std::size_t(i)];
        const TDesign design = sweep.DesignAt(i);
        const TSelectionResult expected = SelectCheapestConstructions(design, 1);
        ASSERT_EQ(point.Found, expected.Outcome == TSelectionOutcome::Found) << point.Text;
        if (!point.Found) {
            EXPECT_EQ(point.Message, kNoVariantMessage) << point.Text;
            continue;
        }
        ++found;
        EXPECT_EQ(point.Thicknesses, expected.Variants->GetVariantThicknesses(0)) << point.Text;
        EXPECT_EQ(point.Key, expected.Variants->Key(0)) << point.Text;
        EXPECT_EQ(point.Cost,
                  static_cast<double>(VariantCost(point.Thicknesses, LayerPrices(design))))
            << point.Text;
        EXPECT_EQ(point.Message, "") << point.Text;
    }
    EXPECT_GE(found, 2);
}

// The progress counts the points, each a thousand steps; the stop ends the
// sweep; the warnings of every point reach the face once; wrong ranges stop
// it before any point.
TEST_F(SensitivityTest, ProgressStopWarningsAndRanges) {
    struct StopWhenOpened : RecordingProgress {
        StopWhenOpened() : RecordingProgress(false) {}
        void Open(const std::string& title, std::int64_t total) override {
            RecordingProgress::Open(title, total);
            stop = true;
        }
    };
    const TSensitivity sweep(highway_, "price3", 0.4L, 0.5L, 3);
    StopWhenOpened stopping;
    EXPECT_THROW(sweep.Run({}, {&stopping, nullptr}), kadrix::EAbort);
    EXPECT_EQ(stopping.log, (std::vector<std::string>{"open Расчет... 3000", "close"}));

    RecordingProgress progress(false);
    RecordingWarnings warnings;
    TDesign concrete = highway_;
    std::vector<TLayerRow> rows = concrete.TakeLayerRows();
    rows[1].Values[4] = "1955";  // lean concrete under the slab
    concrete.SetLayerRows(std::move(rows));
    const TSensitivityResult result =
        TSensitivity(concrete, "price3", 0.4L, 0.5L, 3).Run({}, {&progress, &warnings});
    EXPECT_EQ(result.Points.size(), 3U);
    EXPECT_EQ(progress.log, (std::vector<std::string>{"open Расчет... 3000", "close"}));
    EXPECT_EQ(warnings.texts, std::vector<std::string>{kTwoConcreteLayersWarning});

    TDesign reversed = highway_;
    rows = reversed.TakeLayerRows();
    rows[2].Values[0] = "80";
    reversed.SetLayerRows(std::move(rows));
    const TSensitivityResult wrong = TSensitivity(reversed, "price3", 0.4L, 0.5L, 3).Run();
    EXPECT_FALSE(wrong.RangesValid);
    EXPECT_EQ(wrong.Report.Lines(),
              std::vector<std::string>{"Hmax < Hmin \"Песок средней крупности\""});
    EXPECT_TRUE(wrong.Points.empty());
}

}  // namespace
}  // namespace durovia
