// The cheapest-first search against the whole selection: on a few hundred
// random small designs (layers of the catalogue's materials with random
// ranges, steps and prices, crowds of equal and near-equal costs, prices of
// 0, designs whose checks raise errors part-way through the walk) its first K
// variants, their order, keys and reports are those of the whole list, its
// errors the whole selection's, its result the same on one worker and on
// two; and the limit, the progress and the stop.
//
// DUROVIA_CHEAPEST_DESIGNS (300) and DUROVIA_CHEAPEST_SEED change the run; a
// failure names the seed and the design to replay it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "Calculator.h"
#include "ProjectFile.h"
#include "Selection.h"
#include "TestUtil.h"
#include "VariantCheck.h"

namespace durovia {
namespace {

using test_util::ErrorText;
using test_util::RecordingProgress;
using test_util::SeparatorGuard;

unsigned long EnvNumber(const char* name, unsigned long fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::strtoul(text, nullptr, 10) : fallback;
}

// What a selection came to, row by row, as comparable values.
struct TOutcome {
    std::string Error;  // empty: no error
    TSelectionOutcome Outcome = TSelectionOutcome::Found;
    std::vector<std::vector<double>> Listed;
    std::vector<double> Keys;
    std::vector<std::string> Report;  // NoneFound: the report at the maximum thicknesses
    std::int64_t Checked = 0;
    std::vector<std::int64_t> CheckedUpTo;
};

template <typename Select>
TOutcome Outcome(Select&& select) {
    TOutcome o;
    try {
        const TSelectionResult r = select();
        o.Outcome = r.Outcome;
        o.Report = r.Report.Lines();
        o.Checked = r.Checked;
        o.CheckedUpTo = r.CheckedUpTo;
        if (r.Variants) {
            for (std::int32_t j = 0; j < r.Variants->Count(); ++j) {
                o.Listed.push_back(r.Variants->GetVariantThicknesses(j));
                o.Keys.push_back(r.Variants->Key(j));
            }
        }
    } catch (const std::exception& e) {
        o.Error = e.what();
    }
    return o;
}

class CheapestFirstTest : public ::testing::Test {
  protected:
    CheapestFirstTest() {
        for (const char* sample :
             {"highway-cat2.rrc", "local-road-cat4.rrc", "access-road-cat3-other-load.rrc"}) {
            TDesign design;
            ReadProjectFile(design, std::string(TEST_SOURCE_ROOT "/examples/") + sample);
            samples_.push_back(design);
        }
    }

    // A sample with new layers: a slab, up to three layers of the catalogue's
    // bases, interlayers and sands, and a subgrade; prices that make many
    // costs equal or within 0.001 of each other, prices of 0 and below; now
    // and then a layer whose far thickness no formula can take (a price of 0
    // keeps its combinations among the cheap ones), or one of 0 cm.
    TDesign RandomDesign(std::mt19937& rng) {
        const auto chance = [&](double p) { return std::bernoulli_distribution(p)(rng); };
        const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
        // The local road's zone lacks table rows for some of these materials.
        TDesign design = samples_[chance(0.85) ? 0 : std::size_t(1 + pick(2))];
        static const int kOptions[] = {0, 1, 3, 8, 9, 25, 27, 27, 27, 31};
        design.SetCalcOptions(chance(0.15) ? 0 : kOptions[pick(int(std::size(kOptions)))]);
        static const char* const kPrices[] = {"0",   "1",      "1",      "2",       "3,2",
                                              "0,4", "1,0003", "0,0004", "0,00025", "-1",
                                              "10",  "1,1",    "0,5"};
        static const char* const kSteps[] = {"0,5", "1", "1", "2", "0,25", "5", "1,5"};
        // A crowd: costs a few ten-thousandths apart, whose keys chain up
        // 0.001 apart across hundreds of variants.
        static const char* const kCrowd[] = {"0,0003",  "0,0002", "0,00017", "0,0004",
                                             "0,00025", "0,001",  "0"};
        const bool crowd = chance(0.3);
        const auto price = [&] {
            return crowd ? kCrowd[pick(int(std::size(kCrowd)))]
                         : kPrices[pick(int(std::size(kPrices)))];
        };
        const auto step = [&] { return kSteps[pick(int(std::size(kSteps)))]; };
        const auto number = [](double v) { return kadrix::GridToStr(v); };
        design.ClearLayerRows();
        const double slab = 22 + pick(8);
        design.AddLayerRow({"Плита",
                            {number(slab), number(slab + 2 + pick(4) * 2), step(), price(),
                             chance(0.5) ? "1901" : "1905"}});
        static const char* const kCodes[] = {"3060", "3042", "3400", "3610", "5001", "3400"};
        const int middle = pick(3);
        for (int i = 0; i < middle + 1; ++i) {
            // Mostly a treated base under the slab, which the sand needs to
            // pass the shear check.
            const char* code = i == 0 ? (chance(0.85) ? (chance(0.5) ? "3060" : "3042") : nullptr)
                                      : kCodes[pick(int(std::size(kCodes)))];
            if (code == nullptr) {
                continue;
            }
            if (std::string(code) == "5001") {
                design.AddLayerRow({"Пленка", {"0", "0", "0", price(), code}});
                continue;
            }
            const double hmin = 8 + pick(20);
            design.AddLayerRow(
                {"Слой", {number(hmin), number(hmin + pick(5) * 3), step(), price(), code}});
        }
        // Enough sand under it that frost and drainage often pass.
        const double sand = 50 + pick(30);
        design.AddLayerRow(
            {"Песок", {number(sand), number(sand + pick(4) * 10), step(), price(), "3610"}});
        if (chance(0.08)) {
            // Every combination with this layer's far thickness raises an error.
            design.AddLayerRow({"Песок без предела", {"10", "1e300", "1e299", "0", "3610"}});
        }
        if (chance(0.04)) {
            design.AddLayerRow({"Песок от нуля", {"0", "10", "5", price(), "3610"}});
        }
        static const char* const kSoils[] = {"2034", "2000", "2010", "2036"};
        design.AddLayerRow({"Грунт", {"0", "0", "0", "0", kSoils[pick(int(std::size(kSoils)))]}});
        return design;
    }

    SeparatorGuard separator_{','};
    std::vector<TDesign> samples_;
};

// The randomized equivalence: every K of a few (one, a handful, more than
// pass) lists the whole list's first K rows, or raises the whole selection's
// error; one worker and two agree in everything, the checks counted too.
TEST_F(CheapestFirstTest, FirstRowsAreThoseOfTheWholeList) {
    const unsigned long seed = EnvNumber("DUROVIA_CHEAPEST_SEED", 20260611);
    const unsigned long designs = EnvNumber("DUROVIA_CHEAPEST_DESIGNS", 300);
    std::mt19937 rng(static_cast<std::mt19937::result_type>(seed));
    int compared = 0;
    int crowded = 0;
    int errorsMet = 0;
    int noneFound = 0;
    int moreThanPass = 0;
    for (unsigned long d = 0; compared < int(designs) && d < designs * 4; ++d) {
        const TDesign design = RandomDesign(rng);
        TLayerRanges ranges;
        TReport problems;
        if (!ValidateLayers(design, problems) || PrepareRanges(design, ranges) > 1500) {
            continue;
        }
        ++compared;
        TSelectionSettings whole;
        whole.Jobs = 1;
        const TOutcome all = Outcome([&] { return SelectConstructions(design, whole); });
        for (std::size_t j = 1; j < all.Keys.size(); ++j) {
            if (all.Keys[j] - all.Keys[j - 1] < 0.0021) {
                ++crowded;
                break;
            }
        }
        const auto passing = std::int64_t(all.Listed.size());
        for (const std::int64_t k :
             {std::int64_t{1}, std::int64_t{4}, std::int64_t{37}, std::int64_t{300}, passing + 3}) {
            const std::string where = "seed " + std::to_string(seed) + ", design " +
                                      std::to_string(d) + ", K " + std::to_string(k);
            TSelectionSettings one;
            one.Jobs = 1;
            one.MaxCombinations = 1'000'000;
            const TOutcome first =
                Outcome([&] { return SelectCheapestConstructions(design, k, one); });
            if (!all.Error.empty()) {
                // Met, the error is the whole selection's; unmet, the search
                // settled its variants before any raising combination.
                if (!first.Error.empty()) {
                    ASSERT_EQ(first.Error, all.Error) << where;
                    ++errorsMet;
                } else {
                    ASSERT_EQ(std::int64_t(first.Listed.size()), k) << where;
                }
                continue;
            }
            ASSERT_EQ(first.Error, "") << where;
            ASSERT_EQ(first.Outcome, all.Outcome) << where;
            if (all.Outcome == TSelectionOutcome::NoneFound) {
                ASSERT_EQ(first.Report, all.Report) << where;
                ++noneFound;
                continue;
            }
            const auto n = std::size_t(std::min(k, passing));
            moreThanPass += k > passing ? 1 : 0;
            ASSERT_EQ(first.Listed, std::vector(all.Listed.begin(), all.Listed.begin() + n))
                << where;
            ASSERT_EQ(first.Keys, std::vector(all.Keys.begin(), all.Keys.begin() + n)) << where;
            ASSERT_EQ(first.CheckedUpTo.size(), n) << where;
            ASSERT_LE(first.Checked, PrepareRanges(design, ranges)) << where;
            // A report of the list is the same report.
            ASSERT_EQ(RunVariantCheck(design, first.Listed.back()).Report.Lines(),
                      RunVariantCheck(design, all.Listed[n - 1]).Report.Lines())
                << where;
            if (d % 5 == 0) {
                TSelectionSettings two = one;
                two.Jobs = 2;
                const TOutcome second =
                    Outcome([&] { return SelectCheapestConstructions(design, k, two); });
                ASSERT_EQ(second.Listed, first.Listed) << where;
                ASSERT_EQ(second.Keys, first.Keys) << where;
                ASSERT_EQ(second.Checked, first.Checked) << where;
                ASSERT_EQ(second.CheckedUpTo, first.CheckedUpTo) << where;
            }
        }
    }
    // The run reaches every case, or it proves little.
    EXPECT_EQ(compared, int(designs));
    EXPECT_GT(crowded, int(designs) / 10);
    EXPECT_GT(errorsMet, 10);
    EXPECT_GT(noneFound, 10);
    EXPECT_GT(moreThanPass, int(designs) / 4);
}

// The sample highway over the given layers (a subgrade of light loam added)
// with the given checks.
class CheapestFirstCases : public CheapestFirstTest {
  protected:
    TDesign Highway(std::vector<TLayerRow> rows, int options) const {
        TDesign design = samples_[0];
        rows.push_back({"Грунт", {"0", "0", "0", "0", "2034"}});
        design.SetLayerRows(std::move(rows));
        design.SetCalcOptions(options);
        // The slab takes the thicknesses given.
        design.SetFlag(TFlag::CheckMinimumHeight, false);
        return design;
    }
    static TSelectionSettings Limit(std::int64_t limit) {
        TSelectionSettings settings;
        settings.MaxCombinations = limit;
        return settings;
    }
};

// Four constructions that all pass: (20, 10) costs 30.005, (20, 11) 31.0055,
// (21, 10) 31.005 and (21, 11) 32.0055. (21, 10) is cheaper than (20, 11), but
// the walk meets (20, 11) first, and its key moves (21, 10) up to 31.007: the
// list is (20, 10), (20, 11), (21, 10), (21, 11). Stopped by the limit after
// (21, 10), the search cannot know the key of (21, 10) and lists only what it
// has settled; one combination further it lists the whole list's first two.
TEST_F(CheapestFirstCases, KeysWaitForTheVariantsThatMayMoveThem) {
    const TDesign design = Highway({{"Плита", {"20", "21", "1", "1", "1901"}},
                                    {"Основание", {"10", "11", "1", "1,0005", "3060"}}},
                                   0);
    const TOutcome all = Outcome([&] { return SelectConstructions(design); });
    ASSERT_EQ(all.Listed, (std::vector<std::vector<double>>{
                              {20, 10, 0}, {20, 11, 0}, {21, 10, 0}, {21, 11, 0}}));
    EXPECT_NEAR(all.Keys[2], 31.007, 1e-9);
    struct Case {
        std::int64_t count;
        std::int64_t limit;
        std::size_t listed;  // the whole list's first rows
        bool limitReached;
        std::int64_t checked;
        std::vector<std::int64_t> checkedUpTo;
    };
    const Case cases[] = {
        {2, 2, 1, true, 2, {1}},
        {2, 3, 2, false, 3, {1, 3}},
        {1, 2, 1, false, 2, {1}},
        {4, 100, 4, false, 4, {1, 3, 2, 4}},
        {9, 100, 4, false, 4, {1, 3, 2, 4}},
    };
    for (const Case& c : cases) {
        TSelectionResult result;
        const TOutcome first = Outcome([&] {
            result = SelectCheapestConstructions(design, c.count, Limit(c.limit));
            return std::move(result);
        });
        const std::string where = std::to_string(c.count) + " of " + std::to_string(c.limit);
        ASSERT_EQ(first.Error, "") << where;
        EXPECT_EQ(first.Listed, std::vector(all.Listed.begin(), all.Listed.begin() + c.listed))
            << where;
        EXPECT_EQ(first.Keys, std::vector(all.Keys.begin(), all.Keys.begin() + c.listed)) << where;
        EXPECT_EQ(first.Checked, c.checked) << where;
        EXPECT_EQ(first.CheckedUpTo, c.checkedUpTo) << where;
    }
    const TSelectionResult cut = SelectCheapestConstructions(design, 2, Limit(2));
    EXPECT_TRUE(cut.LimitReached);
    EXPECT_EQ(cut.Combinations, 4);
    EXPECT_FALSE(SelectCheapestConstructions(design, 2, Limit(3)).LimitReached);
}

// Stopped by the limit before it settled any: the refusal says whether any
// of the combinations checked passed.
TEST_F(CheapestFirstCases, LimitBeforeAnySettledRefuses) {
    struct Case {
        const char* basePrice;
        int options;
        std::string message;
    };
    const Case cases[] = {
        // (20, 10) passes, but (20, 11) may move its key: it costs 0.0005 more.
        {"0,0005", 0,
         "Предел перебора исчерпан: проверено самых дешевых сочетаний толщин - 1. Среди них "
         "есть конструкции, удовлетворяющие заданным условиям, но их место в списке зависит от "
         "еще не проверенных сочетаний близкой стоимости. Увеличьте допустимое число "
         "сочетаний."},
        // A slab of 20 cm fails the slab check.
        {"1", 1,
         "Предел перебора исчерпан: проверено самых дешевых сочетаний толщин - 1, и ни одна из "
         "этих конструкций не удовлетворяет заданным условиям. Увеличьте допустимое число "
         "сочетаний либо измените диапазон толщин."},
    };
    for (const Case& c : cases) {
        const TDesign design = Highway({{"Плита", {"20", "21", "1", "1", "1901"}},
                                        {"Основание", {"10", "11", "1", c.basePrice, "3060"}}},
                                       c.options);
        const TSelectionResult result = SelectCheapestConstructions(design, 1, Limit(1));
        EXPECT_EQ(result.Outcome, TSelectionOutcome::TooMany) << c.basePrice;
        EXPECT_TRUE(result.LimitReached) << c.basePrice;
        EXPECT_EQ(result.Checked, 1) << c.basePrice;
        EXPECT_EQ(result.Message, c.message) << c.basePrice;
        EXPECT_EQ(result.Variants, nullptr) << c.basePrice;
    }
}

// The base of 10^299 cm and more raises one error, the sand of 10^6 cm
// another. The cheapest combination after the first has that base (it costs
// nothing), but the walk meets the sand first: the search checks the
// combinations before the one it met in the walk's order and raises the
// sand's error, as the whole selection does; a limit that leaves no room for
// that raises the error met. With the sand's far thickness the only source of
// errors, the first variant is settled before the search meets it.
TEST_F(CheapestFirstCases, ErrorIsTheWholeWalksFirst) {
    const TLayerRow slab = {"Плита", {"28", "28", "0", "3,2", "1901"}};
    const TLayerRow hugeBase = {"Основание", {"14", "1e300", "1e299", "0", "3060"}};
    const TLayerRow base = {"Основание", {"14", "20", "2", "1,1", "3060"}};
    const TLayerRow deepSand = {"Песок", {"65", "1000000", "999935", "0,4", "3610"}};
    const TDesign both = Highway({slab, hugeBase, deepSand}, kNewCalcOptions);
    const std::string walksFirst = ErrorText([&] { SelectConstructions(both); });
    const std::string met = ErrorText([&] { SelectCheapestConstructions(both, 1, Limit(2)); });
    EXPECT_EQ(walksFirst,
              "Невозможно вычислить эквивалентный модуль: модуль упругости под слоем 2 должен "
              "быть больше нуля");
    EXPECT_NE(met, walksFirst);
    EXPECT_NE(met, "<no error>");
    for (int jobs : {1, 2}) {
        TSelectionSettings settings;
        settings.Jobs = jobs;
        EXPECT_EQ(ErrorText([&] { SelectCheapestConstructions(both, 1, settings); }), walksFirst)
            << jobs;
    }

    const TDesign sandOnly = Highway({slab, base, deepSand}, kNewCalcOptions);
    EXPECT_EQ(ErrorText([&] { SelectConstructions(sandOnly); }), walksFirst);
    const TSelectionResult result = SelectCheapestConstructions(sandOnly, 1);
    ASSERT_EQ(result.Outcome, TSelectionOutcome::Found);
    const TSelectionResult shallow = SelectConstructions(
        Highway({slab, base, {"Песок", {"65", "65", "0", "0,4", "3610"}}}, kNewCalcOptions));
    ASSERT_EQ(shallow.Outcome, TSelectionOutcome::Found);
    EXPECT_EQ(result.Variants->GetVariantThicknesses(0),
              shallow.Variants->GetVariantThicknesses(0));
    EXPECT_EQ(result.Variants->Key(0), shallow.Variants->Key(0));
}

// A layer of 10^12 thicknesses, and three layers of a thousand each: the
// search checks a few hundred of them.
TEST_F(CheapestFirstCases, CombinationsPossibleDoNotCount) {
    const TDesign wide = Highway({{"Плита", {"1", "1e12", "1", "0,1", "1901"}}}, 0);
    const TDesign deep = Highway({{"Плита", {"1", "1000", "1", "3", "1901"}},
                                  {"Основание", {"1", "1000", "1", "2", "3060"}},
                                  {"Песок", {"1", "1000", "1", "1", "3610"}}},
                                 0);
    for (const TDesign* design : {&wide, &deep}) {
        const TSelectionResult result =
            SelectCheapestConstructions(*design, 3, Limit(kHighestVariantLimit));
        ASSERT_EQ(result.Outcome, TSelectionOutcome::Found);
        EXPECT_EQ(result.Variants->Count(), 3);
        EXPECT_GE(result.Combinations, 1'000'000'000);
        EXPECT_LE(result.Checked, 256);
        EXPECT_EQ(result.Variants->GetVariantThicknesses(0).front(), 1);
    }
}

// The progress counts the checks against the smaller of the limit and the
// combinations; the stop ends the search in the checks, on one worker and on
// several, and a few checks show only the wait cursor.
TEST_F(CheapestFirstCases, ProgressAndStop) {
    const TDesign design = Highway({{"Плита", {"20", "40", "0,5", "3,2", "1901"}},
                                    {"Основание", {"10", "40", "0,5", "1,1", "3060"}},
                                    {"Песок", {"30", "90", "0,5", "0,4", "3610"}}},
                                   kNewCalcOptions);
    // Asks to stop as soon as the progress window opens.
    struct StopWhenOpened : RecordingProgress {
        StopWhenOpened() : RecordingProgress(false) {}
        void Open(const std::string& title, std::int64_t total) override {
            RecordingProgress::Open(title, total);
            stop = true;
        }
    };
    for (int jobs : {1, 3}) {
        StopWhenOpened progress;
        TSelectionSettings settings = Limit(50000);
        settings.Jobs = jobs;
        EXPECT_THROW(SelectCheapestConstructions(design, 100, settings, {&progress, nullptr}),
                     kadrix::EAbort);
        EXPECT_EQ(progress.log, (std::vector<std::string>{"open Расчет... 50000", "close"}))
            << jobs;
    }
    RecordingProgress few;
    const TDesign small = Highway({{"Плита", {"26", "28", "1", "3,2", "1901"}}}, 0);
    EXPECT_EQ(SelectCheapestConstructions(small, 1, {}, {&few, nullptr}).Variants->Count(), 1);
    EXPECT_EQ(few.log, (std::vector<std::string>{"wait", "nowait"}));
}

}  // namespace
}  // namespace durovia
