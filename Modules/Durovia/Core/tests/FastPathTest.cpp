// The selection's fast path against the full path: on designs made from the
// sample projects with random changes (inputs missing, wrong or odd, other
// materials of every family the tables serve, unknown codes, other checks and
// drainage schemes) and random thickness vectors, both paths give the same
// verdict or the same error; and a whole selection lists what the full path,
// checking every combination in turn, would list.
//
// DUROVIA_FASTPATH_DESIGNS (300) and DUROVIA_FASTPATH_SEED change the run;
// a failure names the seed and the design to replay it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <random>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "Calculator.h"
#include "Dbf.h"
#include "ProjectFile.h"
#include "Selection.h"
#include "TestUtil.h"
#include "VariantCheck.h"

namespace durovia {
namespace {

using test_util::SeparatorGuard;

unsigned long EnvNumber(const char* name, unsigned long fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::strtoul(text, nullptr, 10) : fallback;
}

// What a check of one vector came to: "pass", "fail" or the error, then the
// figures of every check on its own and the layer table they worked on, so
// that a difference the verdict hides shows too.
std::string Outcome(TCalculator& calc, const std::vector<double>& thicknesses) {
    std::ostringstream out;
    out.precision(17);
    const auto attempt = [&](const char* name, auto&& run) {
        out << name << ' ';
        try {
            run();
        } catch (const std::exception& e) {
            out << "error " << typeid(e).name() << ": " << e.what();
        }
        out << '\n';
    };
    attempt("variant", [&] { out << (calc.VariantCheck(thicknesses, false) ? "pass" : "fail"); });
    using TCheck = TCheckResult (TCalculator::*)(const std::vector<double>&, bool);
    static const TCheck kChecks[] = {&TCalculator::SlabCheck,
                                     &TCalculator::ShearCheck,
                                     &TCalculator::StaticShearCheck,
                                     &TCalculator::BendingCheck,
                                     &TCalculator::FrostCheck,
                                     &TCalculator::DrainageDryingCheck,
                                     &TCalculator::DrainageTrenchCheck,
                                     &TCalculator::DrainageDelayCheck,
                                     &TCalculator::DrainageAbsorptionCheck};
    for (const TCheck check : kChecks) {
        attempt("check", [&] {
            const TCheckResult r = (calc.*check)(thicknesses, false);
            out << r.Passed;
            for (const TCheckFigures& f : r.Figures) {
                out << " [" << f.Layer << ' ' << f.R << ' ' << f.F << ' ' << f.K << ' ' << f.Kreq
                    << ' ' << f.Passed << ']';
            }
            if (r.Thickness) {
                out << " {" << r.Thickness->Layer << ' ' << r.Thickness->Required << ' '
                    << r.Thickness->Actual << '}';
            }
            const TMatArray& table = calc.LayerParameters();
            for (std::int32_t i = 0; i < table.RowCount(); ++i) {
                const TMatRec rec = table.Rec(i);
                out << " <" << rec.Code << ' ' << rec.E1 << ' ' << rec.E2 << ' ' << rec.E3 << ' '
                    << rec.E2st << ' ' << rec.Phi << ' ' << rec.PhiSt << ' ' << rec.Cn << ' '
                    << rec.CnSt << ' ' << rec.Gamma << ' ' << rec.M << ' ' << rec.Alpha << ' '
                    << rec.R0 << ' ' << rec.H << ' ' << rec.Par1 << '>';
            }
        });
    }
    return out.str();
}

class FastPathTest : public ::testing::Test {
  protected:
    FastPathTest() {
        TTreeArray tree;
        kadrix::LoadFromDbf(tree, SHIPPED_CODIFIER);
        for (std::int32_t i = 0; i < tree.RowCount(); ++i) {
            if (const std::int32_t code = tree.Rec(i).Code; code > 0) {
                codes_.push_back(std::to_string(code));
            }
        }
        // Two extra materials of the user, a code nobody knows and a code
        // that is not a number.
        TMatRec granular{10000, 300, 300, 300, 300, 35, 37, 0.01, 0.012, 2000, 0, 0, 0, 0};
        granular.Type = 3;
        TMatRec concrete{10001, 28000, 1500, 28000, 1500, 0, 0, 0, 0, 2400, 4, 0, 4, 0};
        concrete.Type = 1;
        extra_.AddRec(granular);
        extra_.AddRec(concrete);
        codes_.insert(codes_.end(), {"10000", "10001", "99999", "12a"});
        for (const char* sample :
             {"highway-cat2.rrc", "local-road-cat4.rrc", "access-road-cat3-other-load.rrc"}) {
            TDesign design;
            ReadProjectFile(design, std::string(TEST_SOURCE_ROOT "/examples/") + sample);
            samples_.push_back(design);
        }
    }

    // A sample with random changes.
    TDesign RandomDesign(std::mt19937& rng) {
        const auto chance = [&](double p) { return std::bernoulli_distribution(p)(rng); };
        const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
        TDesign design = samples_[std::size_t(pick(int(samples_.size())))];
        if (chance(0.7)) {
            design.SetCalcOptions(pick(64));
        }
        for (int f = 0; f < kFlagCount; ++f) {
            if (chance(0.15)) {
                design.SetFlag(static_cast<TFlag>(f), chance(0.5));
            }
        }
        static const char* const kTexts[] = {"",  "abc",  "0",  "-1", "0,5", "1,5",  "2,5",
                                             "3", "1,04", "10", "30", "0.8", " 20 ", "1e9"};
        const int changes = pick(4);
        for (int k = 0; k < changes; ++k) {
            const int id = 1 + pick(param::kParamCount);
            const TParamInfo& info = ParamInfo(id);
            if (info.Kind == TParamKind::Choice) {
                const int count = static_cast<int>(design.ChoiceItems(id).size());
                design.SetItemIndex(id, pick(count + 1) - 1);
            } else if (info.Kind == TParamKind::IntegerText || info.Kind == TParamKind::RealText) {
                design.SetText(id, kTexts[pick(int(std::size(kTexts)))]);
            }
        }
        if (chance(0.1)) {
            design.SetKn(chance(0.5) ? "" : kTexts[pick(int(std::size(kTexts)))]);
        }
        // Other materials: a layer of any family, an unknown or a bad code.
        for (int i = 0; i < design.LayerCount(); ++i) {
            if (chance(0.25)) {
                TLayerRow row = design.LayerRow(i);
                row.Values[4] = codes_[std::size_t(pick(int(codes_.size())))];
                design.DeleteLayerRow(i);
                design.AddLayerRow(row);
                design.SwapLayerRows(i, design.LayerCount() - 1);
            }
        }
        return design;
    }

    // A thickness vector: from the layer's range, 0, or anything up to 60 cm
    // in half centimetres.
    static std::vector<double> RandomThicknesses(std::mt19937& rng, const TDesign& design) {
        std::vector<double> t(std::size_t(design.LayerCount()));
        for (int i = 0; i < design.LayerCount(); ++i) {
            const int kind = std::uniform_int_distribution<int>(0, 9)(rng);
            if (kind == 0) {
                t[std::size_t(i)] = 0;
            } else if (kind < 4) {
                t[std::size_t(i)] = std::uniform_int_distribution<int>(1, 120)(rng) * 0.5;
            } else {
                const TLayerRow& row = design.LayerRow(i);
                double lo = 0;
                double hi = 0;
                try {
                    lo = kadrix::StrToFloat(row.Values[0]);
                    hi = kadrix::StrToFloat(row.Values[1]);
                } catch (const kadrix::Exception&) {
                }
                const int steps = std::max(0, static_cast<int>((hi - lo) / 0.5));
                t[std::size_t(i)] = lo + std::uniform_int_distribution<int>(0, steps)(rng) * 0.5;
            }
        }
        return t;
    }

    SeparatorGuard separator_{','};
    std::vector<std::string> codes_;
    TMatArray extra_;
    std::vector<TDesign> samples_;
};

TEST_F(FastPathTest, SameVerdictsAndErrorsAsTheFullPath) {
    const unsigned long seed = EnvNumber("DUROVIA_FASTPATH_SEED", 20261215);
    const unsigned long designs = EnvNumber("DUROVIA_FASTPATH_DESIGNS", 300);
    std::mt19937 rng(static_cast<std::mt19937::result_type>(seed));
    int passes = 0;
    int fails = 0;
    int errors = 0;
    for (unsigned long d = 0; d < designs; ++d) {
        const TDesign design = RandomDesign(rng);
        TDesign remembering = design;
        remembering.RememberConversions();
        // One calculator of each path over all the vectors of the design, as a
        // worker checks a block; the full one is stateless between calls.
        TCalculator fast(remembering, extra_, nullptr, TCalcPath::Fast);
        TCalculator full(design, extra_, nullptr);
        std::vector<double> previous = RandomThicknesses(rng, design);
        for (int v = 0; v < 40; ++v) {
            std::vector<double> t;
            const int how = std::uniform_int_distribution<int>(0, 3)(rng);
            if (how == 0) {
                t = previous;  // the same vector again
            } else if (how == 1 && !previous.empty()) {
                // One layer changes, as in the walk of the selection.
                t = previous;
                const auto i = std::uniform_int_distribution<std::size_t>(0, t.size() - 1)(rng);
                t[i] = RandomThicknesses(rng, design)[i];
            } else {
                t = RandomThicknesses(rng, design);
            }
            const std::string expected = Outcome(full, t);
            ASSERT_EQ(Outcome(fast, t), expected)
                << "seed " << seed << ", design " << d << ", vector " << v;
            const std::string verdict = expected.substr(0, expected.find('\n'));
            (verdict == "variant pass" ? passes : verdict == "variant fail" ? fails : errors)++;
            previous = t;
        }
    }
    // The run reaches all three outcomes, or it proves little.
    EXPECT_GT(passes, 100);
    EXPECT_GT(fails, 100);
    EXPECT_GT(errors, 100);
}

// The full path's selection: every combination in turn on one full
// calculator, the passing ones stored as the selection stores them.
struct TReference {
    std::vector<std::vector<double>> Listed;
    std::vector<double> Keys;
    std::string Error;
};

TReference FullPathSelection(const TDesign& design) {
    TReference ref;
    TLayerRanges ranges;
    PrepareRanges(design, ranges);
    std::vector<std::vector<double>> values(ranges.Hmin.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (ranges.Hmin[i] >= ranges.Hmax[i] || !(ranges.Step[i] > 0)) {
            values[i].push_back(ranges.Hmin[i]);
            continue;
        }
        for (double h = ranges.Hmin[i]; h <= ranges.Hmax[i]; h = h + ranges.Step[i]) {
            values[i].push_back(h);
        }
    }
    // The store and the cost index as the first program kept them: each
    // key walked up from the cost by 0.001 until no key lies within 0.001.
    std::vector<std::vector<double>> store;
    kadrix::TSortArray index;
    index.SetSorted(true);
    const std::vector<double> prices = LayerPrices(design);
    TCalculator calc(design, ExtraMaterials());
    std::vector<std::size_t> at(values.size(), 0);
    std::vector<double> t(values.size());
    try {
        while (true) {
            for (std::size_t i = 0; i < values.size(); ++i) {
                t[i] = values[i][at[i]];
            }
            if (calc.VariantCheck(t, false)) {
                double key = static_cast<double>(VariantCost(t, prices));
                std::int32_t at = 0;
                while (index.Find(key, at)) {
                    key += 0.001;
                }
                index.Add({key, static_cast<std::int32_t>(store.size())});
                store.push_back(t);
            }
            std::size_t i = values.size();
            while (i > 0 && ++at[i - 1] == values[i - 1].size()) {
                at[--i] = 0;
            }
            if (i == 0) {
                break;
            }
        }
    } catch (const std::exception& e) {
        ref.Error = e.what();
        return ref;
    }
    for (std::int32_t j = 0; j < index.RowCount(); ++j) {
        const kadrix::TSortRec row = index.GetRec(j);
        ref.Listed.push_back(store[std::size_t(row.Value)]);
        ref.Keys.push_back(row.Key);
    }
    return ref;
}

// Every combination passes and the costs coincide by the hundred: the keys
// moved up by 0.001 are those of storing the variants one by one.
TEST_F(FastPathTest, SelectionKeysEqualCostsAsStoringOneByOne) {
    TDesign design = samples_[0];
    design.SetCalcOptions(0);
    for (int i = 0; i < design.LayerCount(); ++i) {
        TLayerRow row = design.LayerRow(i);
        row.Values[3] = "1";
        design.DeleteLayerRow(i);
        design.AddLayerRow(row);
        design.SwapLayerRows(i, design.LayerCount() - 1);
    }
    const TReference ref = FullPathSelection(design);
    ASSERT_EQ(ref.Error, "");
    ASSERT_GT(ref.Keys.size(), 100U);
    const TSelectionResult result = SelectConstructions(design);
    ASSERT_TRUE(result.Variants);
    std::vector<double> keys;
    std::vector<std::vector<double>> listed;
    for (std::int32_t j = 0; j < result.Variants->Count(); ++j) {
        keys.push_back(result.Variants->Index.GetRec(j).Key);
        listed.push_back(result.Variants->GetVariantThicknesses(j));
    }
    EXPECT_EQ(keys, ref.Keys);
    EXPECT_EQ(listed, ref.Listed);
    // Many keys were moved up, some of them many times.
    EXPECT_GT(std::count_if(keys.begin(), keys.end(), [](double k) { return k != std::floor(k); }),
              50);
}

// Thousands of variants whose costs crowd together, some across the powers
// of two where the spacing of the doubles changes: the keys collected are
// those of walking each up by 0.001 through all the keys before it.
TEST(VariantKeys, CollectedKeysAreThoseOfStoringOneByOne) {
    std::mt19937 rng(7);
    const double centres[] = {0, 0.0004, 0.999, 1, 3.3, 63.99, 64, 127.995, 128, 1023.9, 4096};
    const double spacings[] = {0, 0.0003, 0.0007, 0.001, 0.0015, 0.02, 0.1};
    TVariantList collected(1);
    kadrix::TSortArray index;
    index.SetSorted(true);
    for (int v = 0; v < 6000; ++v) {
        const double centre = centres[std::uniform_int_distribution<int>(0, 10)(rng)];
        const double spacing = spacings[std::uniform_int_distribution<int>(0, 6)(rng)];
        const double cost = centre + spacing * std::uniform_int_distribution<int>(0, 40)(rng);
        collected.CollectVariant({cost}, {1});
        double key = cost;
        std::int32_t at = 0;
        while (index.Find(key, at)) {
            key += 0.001;
        }
        index.Add({key, v});
    }
    collected.FinishCollecting();
    ASSERT_EQ(collected.Count(), index.RowCount());
    for (std::int32_t j = 0; j < index.RowCount(); ++j) {
        ASSERT_EQ(collected.Index.GetRec(j).Key, index.GetRec(j).Key) << j;
        ASSERT_EQ(collected.Index.GetRec(j).Value, index.GetRec(j).Value) << j;
    }
}

TEST_F(FastPathTest, SelectionListsWhatTheFullPathFinds) {
    std::mt19937 rng(EnvNumber("DUROVIA_FASTPATH_SEED", 20261215) + 1);
    int compared = 0;
    int found = 0;
    for (int d = 0; d < 60 && compared < 24; ++d) {
        TDesign design = d < 3 ? samples_[std::size_t(d)] : RandomDesign(rng);
        if (design.CalcOptions() == 0) {
            design.SetCalcOptions(kNewCalcOptions);
        }
        TReport ranges;
        if (!ValidateLayers(design, ranges)) {
            continue;
        }
        TLayerRanges r;
        if (PrepareRanges(design, r) > 3000) {
            continue;
        }
        const TReference ref = FullPathSelection(design);
        for (int jobs : {1, 2}) {
            TSelectionSettings settings;
            settings.Jobs = jobs;
            std::string error;
            TSelectionResult result;
            try {
                result = SelectConstructions(design, settings);
            } catch (const std::exception& e) {
                error = e.what();
            }
            ASSERT_EQ(error, ref.Error) << "design " << d << ", jobs " << jobs;
            if (!error.empty()) {
                continue;
            }
            std::vector<std::vector<double>> listed;
            std::vector<double> keys;
            if (result.Variants) {
                for (std::int32_t j = 0; j < result.Variants->Count(); ++j) {
                    listed.push_back(result.Variants->GetVariantThicknesses(j));
                    keys.push_back(result.Variants->Index.GetRec(j).Key);
                }
            }
            ASSERT_EQ(listed, ref.Listed) << "design " << d << ", jobs " << jobs;
            ASSERT_EQ(keys, ref.Keys) << "design " << d << ", jobs " << jobs;
        }
        found += ref.Listed.empty() ? 0 : 1;
        ++compared;
    }
    EXPECT_GE(compared, 10);
    EXPECT_GE(found, 3);
}

}  // namespace
}  // namespace durovia
