// The construction selection: ranges, counts, the cost order, one thread
// against several, what the key walk and the memory cannot take, and its
// progress, stop in every phase and warnings.
#include "Selection.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <system_error>
#include <thread>

#include "Calculator.h"
#include "TestUtil.h"
#include "VariantCheck.h"

namespace durovia {
namespace {

using test_util::ErrorText;
using test_util::RecordingProgress;
using test_util::RecordingWarnings;
using test_util::SeparatorGuard;
using test_util::SetPlainSite;
using test_util::SetSampleTraffic;

// A sink that asks to stop once the run reaches a point: "wait" (the wait
// cursor shown), "open" (the progress window opened) or a stage's text.
class StopAt : public RecordingProgress {
  public:
    explicit StopAt(std::string point) : point_(std::move(point)) {}

    void Open(const std::string& title, std::int64_t total) override {
        RecordingProgress::Open(title, total);
        Reached("open");
    }
    void SetWaitCursor(bool on) override {
        RecordingProgress::SetWaitCursor(on);
        if (on) {
            Reached("wait");
        }
    }
    void ShowStage(const std::string& text) override {
        log.push_back("stage " + text);
        Reached(text);
    }

  private:
    void Reached(const std::string& point) {
        if (point == point_) {
            stop = true;
        }
    }
    std::string point_;
};

// A category IV road (ΣNp ≈ 302 267), zone II-4, Btb 2,4 slab on crushed
// stone, medium sand and a sandy subgrade; no checks unless a test sets some.
class SelectionTest : public ::testing::Test {
  protected:
    SelectionTest() {
        SetSampleTraffic(design_);
        SetPlainSite(design_, 6, 0);
        design_.SetText(param::Zugv, "2.5");
        design_.SetText(param::Zpr, "1.5");
        design_.SetCalcOptions(0);
    }

    void Layer(const char* name, const char* hmin, const char* hmax, const char* step,
               const char* price, const char* code) {
        design_.AddLayerRow({name, {hmin, hmax, step, price, code}});
    }
    static std::vector<std::vector<double>> Listed(const TVariantList& variants) {
        std::vector<std::vector<double>> rows;
        for (std::int32_t j = 0; j < variants.Count(); ++j) {
            rows.push_back(variants.GetVariantThicknesses(j));
        }
        return rows;
    }
    static std::vector<double> Keys(const TVariantList& variants) {
        std::vector<double> keys;
        for (std::int32_t j = 0; j < variants.Count(); ++j) {
            keys.push_back(variants.Index.GetRec(j).Key);
        }
        return keys;
    }

    SeparatorGuard separator_{'.'};
    TDesign design_;
};

TEST_F(SelectionTest, EveryCombinationIsTriedAndListedByCost) {
    Layer("Плита", "18", "24", "2", "10", "1905");
    Layer("Щебень", "20", "20", "0", "3", "3400");
    Layer("Грунт", "0", "0", "0", "0", "2000");
    const TSelectionResult result = SelectConstructions(design_);
    ASSERT_EQ(result.Outcome, TSelectionOutcome::Found);
    EXPECT_EQ(result.Combinations, 4);
    EXPECT_EQ(Listed(*result.Variants), (std::vector<std::vector<double>>{
                                            {18, 20, 0}, {20, 20, 0}, {22, 20, 0}, {24, 20, 0}}));
    EXPECT_EQ(Keys(*result.Variants), (std::vector<double>{240, 260, 280, 300}));
}

TEST_F(SelectionTest, EqualCostsKeepTheOrderFoundAndZeroPricesCountNothing) {
    Layer("Плита", "20", "22", "2", "1", "1905");
    Layer("Щебень", "10", "12", "2", "1", "3400");
    Layer("Песок", "30", "40", "10", "-5", "3610");
    Layer("Грунт", "0", "0", "0", "0", "2000");
    const TSelectionResult result = SelectConstructions(design_);
    ASSERT_EQ(result.Outcome, TSelectionOutcome::Found);
    const std::vector<std::vector<double>> listed = Listed(*result.Variants);
    ASSERT_EQ(listed.size(), 8U);
    // (20, 10) costs 30 with either sand; (20, 12) and (22, 10) cost 32.
    EXPECT_EQ(listed[0], (std::vector<double>{20, 10, 30, 0}));
    EXPECT_EQ(listed[1], (std::vector<double>{20, 10, 40, 0}));
    EXPECT_EQ(listed[2], (std::vector<double>{20, 12, 30, 0}));
    EXPECT_EQ(listed[3], (std::vector<double>{20, 12, 40, 0}));
    EXPECT_EQ(listed[4], (std::vector<double>{22, 10, 30, 0}));
    // An equal cost moves up by 0.001 until no key lies within 0.001 of it:
    // keys stay in the order found, apart by more than the tolerance, and
    // within a few thousandths of the cost.
    const std::vector<double> keys = Keys(*result.Variants);
    const double costs[] = {30, 30, 32, 32, 32, 32, 34, 34};
    for (std::size_t j = 0; j < keys.size(); ++j) {
        EXPECT_GE(keys[j], costs[j]) << j;
        EXPECT_LE(keys[j], costs[j] + 0.0061) << j;
        if (j > 0) {
            EXPECT_GT(keys[j] - keys[j - 1], 0.001) << j;
        }
    }
}

TEST_F(SelectionTest, LimitOfCombinations) {
    Layer("Плита", "1", "10000", "1", "1", "1905");
    TSelectionResult result = SelectConstructions(design_);
    EXPECT_EQ(result.Outcome, TSelectionOutcome::Found);
    EXPECT_EQ(result.Variants->Count(), 10000);

    design_.ClearLayerRows();
    Layer("Плита", "0", "10000", "1", "1", "1905");
    result = SelectConstructions(design_);
    EXPECT_EQ(result.Outcome, TSelectionOutcome::TooMany);
    EXPECT_EQ(result.Message,
              "При заданных параметрах возможны 10\u00A0001 вариантов конструкции. Уменьшите "
              "диапазон толщин, либо увеличьте шаг перебора. Допускается не более 10\u00A0000.");
    EXPECT_EQ(result.Variants, nullptr);

    // A designer may allow more; the refusal says where the face lets the
    // limit be raised.
    TSelectionSettings more;
    more.MaxCombinations = 20000;
    EXPECT_EQ(SelectConstructions(design_, more).Variants->Count(), 10001);
    TSelectionSettings fewer;
    fewer.MaxCombinations = 21;
    fewer.LimitPlace = "--max-combinations";
    EXPECT_EQ(SelectConstructions(design_, fewer).Message,
              "При заданных параметрах возможны 10\u00A0001 вариантов конструкции. Уменьшите "
              "диапазон толщин, либо увеличьте шаг перебора. Допускается не более 21. "
              "Увеличьте --max-combinations или шаги перебора.");
}

// The count is the true product of the layers' counts up to 10^18, and
// said to be more than 10^18 beyond, never a rounded or clamped number:
// products around 10^18, 2^63 and 2^64, far beyond, and an infinite range.
TEST_F(SelectionTest, CountsBeyondSixtyFourBitsAreExactOrSaidToBeMore) {
    struct Case {
        std::vector<const char*> hmax;  // each layer from 1 by 1 cm
        std::int64_t count;
        std::string said;
    };
    const std::string beyond = "больше 1\u00A0000\u00A0000\u00A0000\u00A0000\u00A0000\u00A0000";
    const Case cases[] = {
        {{"1000000", "1000000", "1000000"},
         1'000'000'000'000'000'000,
         "1\u00A0000\u00A0000\u00A0000\u00A0000\u00A0000\u00A0000"},
        {{"999999", "1000001", "1000000"},
         999'999'999'999'000'000,
         "999\u00A0999\u00A0999\u00A0999\u00A0000\u00A0000"},
        {{"1000000", "1000000", "1000001"}, kUncountedCombinations, beyond},
        // 3,6·10^18, once shown as 3599999999999999424.
        {{"3600000", "1000000", "1000000"}, kUncountedCombinations, beyond},
        // Around 2^63 (9,22·10^18), once held at 9·10^18, and 2^64.
        {{"3037000499", "3037000499"}, kUncountedCombinations, beyond},
        {{"3037000500", "3037000500"}, kUncountedCombinations, beyond},
        {{"4294967296", "4294967296"}, kUncountedCombinations, beyond},
        {{"1000000000000000", "1000000000000000", "1000000000000000"},
         kUncountedCombinations,
         beyond},
        {{"1e308"}, kUncountedCombinations, beyond},
    };
    for (const Case& c : cases) {
        design_.ClearLayerRows();
        for (const char* hmax : c.hmax) {
            Layer("Песок", "1", hmax, "1", "1", "3610");
        }
        Layer("Грунт", "0", "0", "0", "0", "2000");
        TLayerRanges ranges;
        EXPECT_EQ(PrepareRanges(design_, ranges), c.count) << c.said;
        EXPECT_EQ(CombinationCountText(c.count), c.said);
        EXPECT_EQ(
            TooManyVariantsMessage(c.count, 10000),
            std::string(c.count > kMaxCountedCombinations ? "При заданных параметрах возможно "
                                                          : "При заданных параметрах возможны ") +
                c.said +
                " вариантов конструкции. Уменьшите диапазон толщин, либо увеличьте шаг "
                "перебора. Допускается не более 10\u00A0000.");
    }
    // The selection refuses with the same words.
    design_.ClearLayerRows();
    for (const char* hmax : {"3600000", "1000000", "1000000"}) {
        Layer("Песок", "1", hmax, "1", "1", "3610");
    }
    Layer("Грунт", "0", "0", "0", "0", "2000");
    const TSelectionResult result = SelectConstructions(design_);
    EXPECT_EQ(result.Outcome, TSelectionOutcome::TooMany);
    EXPECT_EQ(result.Combinations, kUncountedCombinations);
    EXPECT_EQ(result.Message.substr(0, result.Message.find(" вариантов")),
              "При заданных параметрах возможно " + beyond);
}

// The refusal keeps its words whatever the count, its numbers grouped by
// threes from five digits on.
TEST(SelectionMessagesTest, TooManyVariantsGroupsItsNumbers) {
    const std::string head = "При заданных параметрах возможны ";
    const std::string advice =
        " вариантов конструкции. Уменьшите диапазон толщин, либо увеличьте шаг "
        "перебора. Допускается не более ";
    struct Case {
        std::int64_t count, limit;
        std::string text;
    };
    const Case cases[] = {
        {1331721, 10000, head + "1\u00A0331\u00A0721" + advice + "10\u00A0000."},
        {10003, 10000, head + "10\u00A0003" + advice + "10\u00A0000."},
        {5001, 5000, head + "5001" + advice + "5000."},
        {120, 100, head + "120" + advice + "100."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TooManyVariantsMessage(c.count, c.limit), c.text) << c.count;
    }
    EXPECT_EQ(TooManyVariantsMessage(1331721, 10000,
                                     "\"Наибольшее число вариантов\" (Файл → Параметры...)"),
              head + "1\u00A0331\u00A0721" + advice +
                  "10\u00A0000. Увеличьте \"Наибольшее число вариантов\" (Файл → Параметры...) "
                  "или шаги перебора.");
    const std::string tail =
        "их список не помещается в памяти. Уменьшите диапазон толщин либо "
        "увеличьте шаг перебора.";
    EXPECT_EQ(VariantsOutOfMemoryMessage(1), "Найден 1 вариант, удовлетворяющий условиям; " + tail);
    EXPECT_EQ(VariantsOutOfMemoryMessage(22),
              "Найдено 22 варианта, удовлетворяющих условиям; " + tail);
    EXPECT_EQ(VariantsOutOfMemoryMessage(12345),
              "Найдено 12\u00A0345 вариантов, удовлетворяющих условиям; " + tail);
}

TEST_F(SelectionTest, RangesAreCheckedBeforeAnything) {
    Layer("Плита", "20", "18", "1", "1", "1905");
    Layer("Щебень", "18", "20", "0", "1", "3400");
    Layer("Основание", "10", "10", "0", "1", "3400");
    Layer("Грунт", "5", "1", "-1", "0", "2000");  // the subgrade is never checked
    const TSelectionResult result = SelectConstructions(design_);
    EXPECT_EQ(result.Outcome, TSelectionOutcome::InvalidRanges);
    EXPECT_EQ(result.Report.Lines(),
              (std::vector<std::string>{"Hmax < Hmin \"Плита\"",
                                        "Неверно задан шаг перебора \"Щебень\""}));
    EXPECT_EQ(ErrorText([] { SelectConstructions(TDesign()); }), "Не заданы слои дорожной одежды");
}

// The check of the layers before a selection, which the window makes before
// its options dialog: every row but the subgrade's, each problem a line.
TEST(SelectionLayersTest, EveryRangeButTheSubgradesIsChecked) {
    struct Case {
        const char* name;
        std::vector<std::array<const char*, 3>> rows;  // Hmin, Hmax, step
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"one thickness needs no step", {{"20", "20", "0"}, {"0", "0", "0"}}, {}},
        {"a range and its step", {{"18", "24", "2"}, {"0", "0", "0"}}, {}},
        {"the subgrade alone", {{"5", "1", "-1"}}, {}},
        {"reversed", {{"20", "18", "1"}, {"0", "0", "0"}}, {"Hmax < Hmin \"Слой 1\""}},
        {"a range without a step",
         {{"20", "20", "0"}, {"18", "20", "0"}, {"0", "0", "0"}},
         {"Неверно задан шаг перебора \"Слой 2\""}},
        {"both, in turn",
         {{"20", "18", "-1"}, {"18", "20", "0"}, {"5", "1", "-1"}},
         {"Hmax < Hmin \"Слой 1\"", "Неверно задан шаг перебора \"Слой 1\"",
          "Неверно задан шаг перебора \"Слой 2\""}},
    };
    for (const Case& c : cases) {
        TDesign design;
        for (const auto& [hmin, hmax, step] : c.rows) {
            const std::string name = "Слой " + std::to_string(design.LayerCount() + 1);
            design.AddLayerRow({name, {hmin, hmax, step, "1", "3400"}});
        }
        TReport report;
        EXPECT_EQ(CheckSelectionLayers(design, report), c.lines.empty()) << c.name;
        EXPECT_EQ(report.Lines(), c.lines) << c.name;
    }
    TReport report;
    EXPECT_EQ(ErrorText([&] { CheckSelectionLayers(TDesign(), report); }),
              "Не заданы слои дорожной одежды");
}

// A selection over layers its face has checked reads no range problem of its
// own: it finds what the whole selection finds.
TEST_F(SelectionTest, CheckedLayersAreNotCheckedAgain) {
    Layer("Плита", "18", "24", "2", "10", "1905");
    Layer("Грунт", "0", "0", "0", "0", "2000");
    const TSelectionResult whole = SelectConstructions(design_);
    const TSelectionResult checked = SelectCheckedConstructions(design_);
    ASSERT_EQ(checked.Outcome, TSelectionOutcome::Found);
    EXPECT_EQ(Listed(*checked.Variants), Listed(*whole.Variants));

    design_.ClearLayerRows();
    Layer("Плита", "24", "18", "2", "10", "1905");
    Layer("Грунт", "0", "0", "0", "0", "2000");
    EXPECT_EQ(SelectConstructions(design_).Outcome, TSelectionOutcome::InvalidRanges);
    EXPECT_NE(SelectCheckedConstructions(design_).Outcome, TSelectionOutcome::InvalidRanges);
}

// The subgrade's range is not validated; reversed, it takes its Hmin as its
// one thickness and counts one, so it cannot bring the count under the limit.
TEST_F(SelectionTest, ReversedSubgradeRangeCountsOneThickness) {
    Layer("Плита", "18", "24", "2", "10", "1905");
    Layer("Грунт", "40", "5", "10", "0", "2000");
    TSelectionResult result = SelectConstructions(design_);
    ASSERT_EQ(result.Outcome, TSelectionOutcome::Found);
    EXPECT_EQ(result.Combinations, 4);
    EXPECT_EQ(Listed(*result.Variants),
              (std::vector<std::vector<double>>{{18, 40}, {20, 40}, {22, 40}, {24, 40}}));

    design_.ClearLayerRows();
    Layer("Плита", "1", "20000", "1", "1", "1905");
    Layer("Грунт", "40", "5", "10", "0", "2000");
    result = SelectConstructions(design_);
    EXPECT_EQ(result.Outcome, TSelectionOutcome::TooMany);
    EXPECT_EQ(result.Combinations, 20000);
    EXPECT_EQ(result.Variants, nullptr);
}

// The count divides the values as the range vectors store them (double), as
// the walk reads them: 25 to 25.3 by 0.1 gives (25.3 − 25) / 0.1 =
// 3.0000000000000071 in double, so 4, where the typed values give 3. The
// walk itself stops at 25.300000000000004 > 25.3 after three values.
TEST_F(SelectionTest, CountUsesTheStoredValues) {
    Layer("Плита", "25", "25.3", "0.1", "10", "1905");
    Layer("Грунт", "0", "0", "0", "0", "2000");
    const TSelectionResult result = SelectConstructions(design_);
    EXPECT_EQ(result.Combinations, 4);
    EXPECT_EQ(result.Variants->Count(), 3);
}

// What the walk could not go through is refused before it starts, naming the
// layer: a step the thicknesses cannot follow (from a spacing of the doubles
// above it on, adding it changes nothing; refused before the count, which
// such a step makes absurd), and costs whose keys adding 0.001 would no
// longer move (the largest cost above 2^39). A price of 0 counts nothing,
// whatever the thickness.
TEST_F(SelectionTest, WalksThatCouldNotEndAreRefusedFirst) {
    using Row = std::array<const char*, 6>;
    const std::string step =
        "Шаг перебора слоя \"%s\" слишком мал для его толщины: толщины с "
        "таким шагом неразличимы. Увеличьте шаг перебора.";
    const std::string cost =
        "Стоимость конструкции слишком велика для подбора: уменьшите цену "
        "или толщину слоя \"%s\"";
    const Row slab = {"Плита", "18", "24", "2", "10", "1905"};
    const Row soil = {"Грунт", "0", "0", "0", "0", "2000"};
    struct Case {
        std::vector<Row> layers;
        std::string format;  // empty: the selection runs
        std::string layer;
    };
    const Case cases[] = {
        {{{"Плита", "18", "24", "2", "1e12", "1905"}, soil}, cost, "Плита"},
        {{slab, {"Щебень", "1e17", "1e17", "0", "3", "3400"}, soil}, cost, "Щебень"},
        {{slab, {"Щебень", "1e17", "1e17", "0", "0", "3400"}, soil}, "", ""},
        // 24 cm at 10^308 is past the largest double: no key at all.
        {{{"Плита", "18", "24", "2", "1e308", "1905"}, soil}, cost, "Плита"},
        // The layer that weighs most is named.
        {{{"Плита", "18", "24", "2", "1e10", "1905"},
          {"Песок", "30", "30", "0", "1e11", "3610"},
          soil},
         cost,
         "Песок"},
        // The subgrade's range is not validated: far below zero it costs as
        // much as far above.
        {{slab, {"Грунт", "-1e17", "0", "0", "1", "2000"}}, cost, "Грунт"},
        {{slab, {"Грунт", "1e17", "1.00000000000001e17", "1", "0", "2000"}}, step, "Грунт"},
        {{{"Плита", "22", "28", "0.000000000000001", "10", "1905"}, soil}, step, "Плита"},
        // One spacing of the doubles at 28 cm is a step the walk can follow.
        {{{"Плита", "28", "28.00000000000001", "0.000000000000003552713678800501", "10", "1905"},
          soil},
         "",
         ""},
    };
    for (const Case& c : cases) {
        design_.ClearLayerRows();
        for (const Row& row : c.layers) {
            Layer(row[0], row[1], row[2], row[3], row[4], row[5]);
        }
        RecordingProgress progress;
        const std::string error = ErrorText([&] {
            SelectConstructions(design_, {}, {&progress, nullptr});
        });
        EXPECT_EQ(error, c.format.empty() ? "<no error>" : kadrix::Format(c.format, c.layer))
            << c.layers.front()[4];
        // Refused before the walk: nothing was shown.
        EXPECT_EQ(progress.log.empty(), !c.format.empty()) << c.layers.front()[4];
    }
}

// Up to the bound the keys are those of walking each variant up by 0.001
// through all the keys before it, here across 2^39, where the spacing of the
// doubles doubles; the next price up is refused.
TEST_F(SelectionTest, CostsUpToTheBoundKeepTheKeysOfTheWalk) {
    for (const char* price : {"34359738367", "34359738368"}) {  // 2^39 − 16 and 2^39 for 16 cm
        design_.ClearLayerRows();
        Layer("Плита", "16", "16", "0", price, "1905");
        Layer("Щебень", "10", "40", "1", "0", "3400");
        Layer("Грунт", "0", "0", "0", "0", "2000");
        const TSelectionResult result = SelectConstructions(design_);
        ASSERT_EQ(result.Outcome, TSelectionOutcome::Found) << price;
        kadrix::TSortArray index;
        index.SetSorted(true);
        for (std::int32_t v = 0; v < 31; ++v) {
            double key = 16 * std::stod(price);
            std::int32_t at = 0;
            while (index.Find(key, at)) {
                key += 0.001;
            }
            index.Add({key, v});
        }
        std::vector<double> expected;
        for (std::int32_t j = 0; j < index.RowCount(); ++j) {
            expected.push_back(index.GetRec(j).Key);
        }
        EXPECT_EQ(Keys(*result.Variants), expected) << price;
        EXPECT_GT(expected.back() - expected.front(), 0.03) << price;
    }
    design_.ClearLayerRows();
    Layer("Плита", "16", "16", "0", "34359738368.00001", "1905");
    Layer("Грунт", "0", "0", "0", "0", "2000");
    EXPECT_EQ(ErrorText([&] { SelectConstructions(design_); }),
              "Стоимость конструкции слишком велика для подбора: уменьшите цену или толщину слоя "
              "\"Плита\"");
}

// Passing variants that do not fit are not kept half: the selection says how
// many it found. MaxStoredVariants stands in for the memory that runs out.
TEST_F(SelectionTest, VariantsBeyondTheStoreEndTheSelectionWithTheirCount) {
    Layer("Плита", "20", "22", "2", "1", "1905");
    Layer("Щебень", "10", "16", "2", "1", "3400");
    Layer("Грунт", "0", "0", "0", "0", "2000");
    for (int jobs : {1, 2}) {
        TSelectionSettings settings;
        settings.Jobs = jobs;
        settings.MaxStoredVariants = 5;
        EXPECT_EQ(ErrorText([&] { SelectConstructions(design_, settings); }),
                  "Найдено 6 вариантов, удовлетворяющих условиям; их список не помещается в "
                  "памяти. Уменьшите диапазон толщин либо увеличьте шаг перебора.")
            << jobs;
        settings.MaxStoredVariants = 8;
        EXPECT_EQ(SelectConstructions(design_, settings).Variants->Count(), 8) << jobs;
    }
}

TEST_F(SelectionTest, RaisedSlabKeepsTheCount) {
    design_.SetFlag(TFlag::CheckMinimumHeight, true);
    design_.SetItemIndex(param::Category, 1);  // II over crushed stone: 22 cm
    Layer("Плита", "18", "24", "2", "10", "1905");
    Layer("Щебень", "20", "20", "0", "3", "3400");
    Layer("Грунт", "0", "0", "0", "0", "2000");
    const TSelectionResult result = SelectConstructions(design_);
    EXPECT_EQ(result.Combinations, 4);
    EXPECT_EQ(Listed(*result.Variants),
              (std::vector<std::vector<double>>{{22, 20, 0}, {24, 20, 0}}));
}

TEST_F(SelectionTest, NoPassingVariantLeavesTheReportAtMaximumThicknesses) {
    design_.SetCalcOptions(1);
    Layer("Плита", "10", "12", "1", "10", "1905");
    Layer("Щебень", "20", "20", "0", "3", "3400");
    Layer("Грунт", "0", "0", "0", "0", "2000");
    const TSelectionResult result = SelectConstructions(design_);
    EXPECT_EQ(result.Outcome, TSelectionOutcome::NoneFound);
    EXPECT_EQ(result.Report.Lines(), RunVariantReport(design_).Report.Lines());
    ASSERT_FALSE(result.Report.Lines().empty());
    EXPECT_EQ(result.Report.Lines().front(), "            Результаты расчета ");
    EXPECT_EQ(result.Report.Lines().back(), "Прочность не обеспечена");
}

TEST_F(SelectionTest, SeveralThreadsGiveExactlyTheResultOfOne) {
    design_.SetCalcOptions(27);
    Layer("Плита", "16", "30", "0.5", "10", "1901");
    Layer("Щебень", "10", "30", "2.5", "3", "3400");
    Layer("Песок", "20", "60", "10", "1", "3610");
    Layer("Грунт", "0", "0", "0", "0", "2000");
    TSelectionSettings one;
    one.Jobs = 1;
    TSelectionSettings four;
    four.Jobs = 4;
    const TSelectionResult a = SelectConstructions(design_, one);
    const TSelectionResult b = SelectConstructions(design_, four);
    ASSERT_EQ(a.Outcome, TSelectionOutcome::Found);
    ASSERT_EQ(b.Outcome, TSelectionOutcome::Found);
    EXPECT_GT(a.Variants->Count(), 10);
    EXPECT_LT(a.Variants->Count(), a.Combinations);
    EXPECT_EQ(Listed(*a.Variants), Listed(*b.Variants));
    EXPECT_EQ(Keys(*a.Variants), Keys(*b.Variants));
    for (std::int32_t j = 0; j < a.Variants->Count(); ++j) {
        EXPECT_EQ(a.Variants->Index.GetRec(j).Value, b.Variants->Index.GetRec(j).Value);
    }
}

// A machine that refuses threads: the selection checks with the workers it
// was given, or on the calling thread alone, and finds the same variants.
TEST_F(SelectionTest, RefusedThreadsLeaveTheWorkToThoseStarted) {
    design_.SetCalcOptions(27);
    Layer("Плита", "16", "30", "0.5", "10", "1901");
    Layer("Щебень", "10", "30", "2.5", "3", "3400");
    Layer("Грунт", "0", "0", "0", "0", "2000");
    TSelectionSettings one;
    one.Jobs = 1;
    const TSelectionResult expected = SelectConstructions(design_, one);
    ASSERT_EQ(expected.Outcome, TSelectionOutcome::Found);
    for (int allowed : {0, 1, 2}) {
        int started = 0;
        TSelectionSettings settings;
        settings.Jobs = 4;
        settings.StartThread = [&](std::function<void()> work) {
            if (started == allowed) {
                throw std::system_error(
                    std::make_error_code(std::errc::resource_unavailable_try_again));
            }
            ++started;
            return std::thread(std::move(work));
        };
        const TSelectionResult result = SelectConstructions(design_, settings);
        EXPECT_EQ(started, allowed);
        ASSERT_EQ(result.Outcome, TSelectionOutcome::Found) << allowed;
        EXPECT_EQ(Listed(*result.Variants), Listed(*expected.Variants)) << allowed;
        EXPECT_EQ(Keys(*result.Variants), Keys(*expected.Variants)) << allowed;
    }
}

TEST_F(SelectionTest, FirstErrorInOrderStopsTheSelection) {
    design_.SetCalcOptions(1);
    // Layers of 0 cm cannot be folded: the first combination has both the
    // base and the sand at 0, and the fold meets the sand first.
    Layer("Плита", "16", "30", "1", "10", "1905");
    Layer("Щебень", "0", "20", "20", "3", "3400");
    Layer("Песок", "0", "30", "30", "1", "3610");
    Layer("Грунт", "0", "0", "0", "0", "2000");
    for (int jobs : {1, 3}) {
        TSelectionSettings settings;
        settings.Jobs = jobs;
        EXPECT_EQ(ErrorText([&] { SelectConstructions(design_, settings); }),
                  "Невозможно вычислить эквивалентный модуль: толщина слоя 3 должна быть больше "
                  "нуля")
            << jobs;
    }
}

// Thousands of constructions with two concrete layers on top, checked by
// four workers: the face hears the warning once, on its own thread, after
// the selection.
TEST_F(SelectionTest, WarningOfSeveralWorkersReachesTheFaceOnce) {
    design_.SetCalcOptions(27);
    Layer("Плита", "16", "30", "0.5", "10", "1905");
    Layer("Тощий бетон", "10", "30", "2.5", "3", "1955");
    Layer("Песок", "20", "60", "10", "1", "3610");
    Layer("Грунт", "0", "0", "0", "0", "2000");
    RecordingWarnings warnings;
    TSelectionSettings four;
    four.Jobs = 4;
    const TSelectionResult result = SelectConstructions(design_, four, {nullptr, &warnings});
    EXPECT_GT(result.Combinations, 1000);
    EXPECT_EQ(warnings.texts, std::vector<std::string>{kTwoConcreteLayersWarning});
    EXPECT_EQ(warnings.threads, std::vector{std::this_thread::get_id()});
}

// "Стоп" while several workers check: the workers are stopped and joined,
// the indicator closes and the stop reaches the caller; nothing is listed.
TEST_F(SelectionTest, StopEndsASelectionOnSeveralWorkers) {
    design_.SetCalcOptions(27);
    Layer("Плита", "16", "30", "0.5", "10", "1901");
    Layer("Щебень", "10", "30", "0.5", "3", "3400");
    Layer("Песок", "20", "60", "1", "1", "3610");
    Layer("Грунт", "0", "0", "0", "0", "2000");
    StopAt progress("open");
    TSelectionSettings settings;
    settings.Jobs = 3;
    settings.MaxCombinations = 100000;
    EXPECT_THROW(SelectConstructions(design_, settings, {&progress, nullptr}), kadrix::EAbort);
    EXPECT_EQ(progress.log, (std::vector<std::string>{"open Расчет... 48749", "close"}));
}

// Up to 50 combinations only the wait cursor is shown.
TEST_F(SelectionTest, FewCombinationsShowOnlyTheWaitCursor) {
    Layer("Плита", "18", "24", "2", "10", "1905");
    Layer("Грунт", "0", "0", "0", "0", "2000");
    RecordingProgress progress;
    SelectConstructions(design_, {}, {&progress, nullptr});
    EXPECT_EQ(progress.log, (std::vector<std::string>{"wait", "nowait"}));
}

// Nothing counts the steps of so few combinations, yet the stop is asked, on
// one thread and on several.
TEST_F(SelectionTest, StopEndsARunOfFewCombinations) {
    Layer("Плита", "18", "24", "2", "10", "1905");
    Layer("Грунт", "0", "0", "0", "0", "2000");
    for (int jobs : {1, 3}) {
        StopAt progress("wait");
        TSelectionSettings settings;
        settings.Jobs = jobs;
        EXPECT_THROW(SelectConstructions(design_, settings, {&progress, nullptr}), kadrix::EAbort)
            << jobs;
        EXPECT_EQ(progress.log, (std::vector<std::string>{"wait", "nowait"})) << jobs;
    }
}

// Once every combination is checked the variants are put in order, which a
// stop ends too.
TEST_F(SelectionTest, StopEndsTheOrdering) {
    Layer("Плита", "18", "40", "0.25", "10", "1905");
    Layer("Грунт", "0", "0", "0", "0", "2000");
    StopAt progress(kSortingStage);
    EXPECT_THROW(SelectConstructions(design_, {}, {&progress, nullptr}), kadrix::EAbort);
    EXPECT_EQ(progress.log,
              (std::vector<std::string>{"open Расчет... 89", std::string("stage ") + kSortingStage,
                                        "close"}));
}

// One construction of thousands of layers takes long to check: its
// calculator asks for the stop between the layers, on the selection's fast
// path and on the full path of the reports. (A project or the layer list
// holds at most kMaxLayers; the calculator itself has no limit.)
TEST_F(SelectionTest, StopIsHeardInsideTheCheckOfALargeConstruction) {
    design_.SetCalcOptions(1 | 2);
    std::vector<TLayerRow> rows = {{"Плита", {"22", "22", "0", "10", "1905"}}};
    rows.resize(3001, {"Песок", {"30", "30", "0", "1", "3610"}});
    rows.push_back({"Грунт", {"0", "0", "0", "0", "2000"}});
    design_.SetLayerRows(std::move(rows));
    for (const TCalcPath path : {TCalcPath::Fast, TCalcPath::Full}) {
        TCalculator calc(design_, ExtraMaterials(), nullptr, path);
        int asked = 0;
        calc.SetStopCheck([&asked] {
            if (++asked == 3) {
                throw kadrix::EAbort();
            }
        });
        EXPECT_THROW(calc.VariantCheck(calc.MaxThicknessVector(), path == TCalcPath::Full),
                     kadrix::EAbort);
        EXPECT_EQ(asked, 3);
    }
}

}  // namespace
}  // namespace durovia
