// The cheapest-first selection and the sweep of one input from the command
// line: `select --cheapest K` lists the whole selection's first K variants,
// on a design of a million combinations too; `sweep` finds at each point what
// `select --cheapest 1` finds on the design saved with that value; and the
// mistakes of its command line are refused in Russian with exit 2.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "CadGlb.h"
#include "CliApp.h"
#include "CliTestUtil.h"
#include "ProjectFile.h"
#include "TestUtil.h"

namespace durovia {
namespace {

using test_util::SeparatorGuard;
using test_util::TempDir;

using cli_test::kExamples;
using cli_test::kHighway;
using cli_test::Result;

class CliCheapestTest : public ::testing::Test {
  protected:
    void SetUp() override { ::setenv("LC_ALL", "C.UTF-8", 1); }
    void TearDown() override { kadrix::SetDecimalSeparator('.'); }

    // The tool with "," as the decimal separator, as the samples were typed.
    static Result Run(const std::vector<std::string>& args) {
        return cli_test::RunTool(args, {"--decimal-separator", ","});
    }
    // `source` changed by `edit`, saved as `name` in the test's folder.
    std::string Project(const std::string& source, const std::string& name,
                        const std::function<void(TDesign&)>& edit) const {
        const SeparatorGuard comma(',');
        TDesign design;
        ReadProjectFile(design, source);
        edit(design);
        WriteProjectFile(design, dir_.File(name));
        return dir_.File(name);
    }

    TempDir dir_;
};

// The variants of a JSON listing, each as its position, cost, key and
// thicknesses.
nlohmann::json Variants(const Result& r) {
    return nlohmann::json::parse(r.out).at("variants");
}

// The sample highway with fine steps, narrowed to 1 020 625 combinations:
// slab 18–40 cm by 1 cm, treated base and crushed stone 10–58 cm by 2 cm,
// sand 20–90 cm by 1 cm. The hundred cheapest are the whole list's first
// hundred, found after about a tenth of the combinations.
TEST_F(CliCheapestTest, CheapestHundredOfAMillionCombinationsAreTheWholeListsFirst) {
    const std::string project =
        Project(kExamples + "highway-cat2-fine.rrc", "million.rrc", [](TDesign& design) {
            std::vector<TLayerRow> rows = design.TakeLayerRows();
            rows[0].Values[2] = "1";
            rows[1].Values[1] = rows[2].Values[1] = "58";
            rows[1].Values[2] = rows[2].Values[2] = "2";
            rows[3].Values[1] = "90";
            rows[3].Values[2] = "1";
            design.SetLayerRows(std::move(rows));
        });
    // The whole list's first hundred as `select --json` writes them, from the
    // whole selection itself: the listing of its 800 000 variants would only
    // make the test slow.
    TDesign design;
    ReadProjectFile(design, project);
    TSelectionSettings settings;
    settings.MaxCombinations = 2'000'000;
    const TSelectionResult whole = SelectConstructions(design, settings);
    ASSERT_EQ(whole.Outcome, TSelectionOutcome::Found);
    ASSERT_GT(whole.Variants->Count(), 100);
    nlohmann::json expected = nlohmann::json::array();
    for (std::int32_t j = 0; j < 100; ++j) {
        const std::vector<double> thicknesses = whole.Variants->GetVariantThicknesses(j);
        nlohmann::json rounded = nlohmann::json::array();
        for (double h : thicknesses) {
            rounded.push_back(kadrix::RoundToGrid(h));
        }
        expected.push_back(
            {{"position", j + 1},
             {"cost", static_cast<double>(VariantCost(thicknesses, LayerPrices(design)))},
             {"key", whole.Variants->Key(j)},
             {"thicknesses", rounded}});
    }
    const Result first =
        Run({"select", project, "--cheapest", "100", "--max-combinations", "2000000", "--json"});
    ASSERT_EQ(first.code, 0) << first.err;
    const nlohmann::json listed = nlohmann::json::parse(first.out);
    EXPECT_EQ(listed.at("combinations"), 1'020'625);
    EXPECT_EQ(listed.at("count"), 100);
    EXPECT_LT(listed.at("checked").get<std::int64_t>(), 500'000);
    EXPECT_EQ(listed.at("variants"), expected);
    EXPECT_EQ(nlohmann::json::parse(Run({"select", kHighway, "--json"}).out).count("checked"), 0U);
}

// More than 10^18 combinations (each of the three layers over a million
// thicknesses): the listing's count is null with the bound it passes, never
// a rounded number; the cheapest is found all the same.
TEST_F(CliCheapestTest, CountBeyondTenToTheEighteenIsNotANumber) {
    const std::string project = Project(kHighway, "beyond.rrc", [](TDesign& design) {
        std::vector<TLayerRow> rows = design.TakeLayerRows();
        for (std::size_t i = 0; i < 3; ++i) {
            rows[i].Values[1] = std::to_string(std::stoi(rows[i].Values[0]) + 1'000'000);
            rows[i].Values[2] = "1";
        }
        design.SetLayerRows(std::move(rows));
    });
    const Result first = Run({"select", project, "--cheapest", "1", "--json"});
    ASSERT_EQ(first.code, 0) << first.err;
    const nlohmann::json listed = nlohmann::json::parse(first.out);
    EXPECT_TRUE(listed.at("combinations").is_null());
    EXPECT_EQ(listed.at("combinations_above"), 1'000'000'000'000'000'000);
    EXPECT_EQ(listed.at("count"), 1);
}

// On the sample highway the first variants, their reports and drawings are
// those of the whole list; a limit that stops the search early says so.
TEST_F(CliCheapestTest, CheapestOnTheSample) {
    const Result whole = Run({"select", kHighway, "--json"});
    const Result first = Run({"select", kHighway, "--cheapest", "3", "--json"});
    ASSERT_EQ(first.code, 0) << first.err;
    const nlohmann::json all = Variants(whole);
    EXPECT_EQ(Variants(first), nlohmann::json(std::vector(all.begin(), all.begin() + 3)));
    EXPECT_EQ(Run({"select", kHighway, "--cheapest", "3", "--report", "3"}).out,
              Run({"select", kHighway, "--report", "3"}).out);
    EXPECT_EQ(Run({"select", kHighway, "--cheapest", "3", "--report", "4"}).code, 1);
    const std::string drawing = dir_.File("3.dxf");
    ASSERT_EQ(Run({"select", kHighway, "--cheapest", "3", "--drawing", "3", drawing}).code, 0);
    const std::string wholeDrawing = dir_.File("whole 3.dxf");
    ASSERT_EQ(Run({"select", kHighway, "--drawing", "3", wholeDrawing}).code, 0);
    // The same drawing, but for the names of its blocks, made anew each time.
    const auto drawn = [](const std::string& file) {
        static const std::regex kBlockName("\\*[0-9A-F]{16,40}\r\n");
        return std::regex_replace(kadrix::ReadWholeFile(file), kBlockName, "*\r\n");
    };
    const std::string expected = drawn(wholeDrawing);
    EXPECT_GT(expected.size(), 10000U);
    EXPECT_TRUE(drawn(drawing) == expected);

    // The passing constructions are the dearest: 240 of the 252 combinations
    // hold three of them, 200 none.
    const Result cut = Run({"select", kHighway, "--cheapest", "5", "--max-combinations", "240"});
    EXPECT_EQ(cut.code, 0);
    EXPECT_EQ(cut.err,
              "Предел перебора исчерпан: проверено сочетаний толщин - 240; найдено вариантов - 3 "
              "из 5 запрошенных.\n");
    EXPECT_EQ(test_util::SplitLines(cut.out).size(), 5U);  // the header, 3 rows, the count
    const Result none = Run({"select", kHighway, "--cheapest", "5", "--max-combinations", "200"});
    EXPECT_EQ(none.code, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err,
              "Предел перебора исчерпан: проверено самых дешевых сочетаний толщин - 200, и ни "
              "одна из этих конструкций не удовлетворяет заданным условиям. Увеличьте "
              "допустимое число сочетаний либо измените диапазон толщин.\n");
}

// Every point of a sweep of the required reliability is what the cheapest
// search finds on the design saved with that value.
TEST_F(CliCheapestTest, SweepPointsAreTheCheapestOfTheDesignsWithTheirValues) {
    const Result sweep = Run({"sweep", kHighway, "--input", "reliability", "--from", "0,80", "--to",
                              "0,98", "--points", "10", "--json"});
    ASSERT_EQ(sweep.code, 0) << sweep.err;
    const nlohmann::json document = nlohmann::json::parse(sweep.out);
    EXPECT_EQ(document.at("input"), "reliability");
    EXPECT_EQ(document.at("caption"), "Заданная надежность");
    const nlohmann::json& points = document.at("points");
    ASSERT_EQ(points.size(), 10U);
    int found = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const nlohmann::json& point = points[i];
        const double value = point.at("value");
        EXPECT_NEAR(value, 0.8 + 0.02 * double(i), 1e-12);
        const std::string text = [&] {
            const SeparatorGuard comma(',');
            return kadrix::FloatToStrGeneral(value);
        }();
        const std::string project =
            Project(kHighway, "kn.rrc", [&text](TDesign& design) { design.SetKn(text); });
        const Result one = Run({"select", project, "--cheapest", "1", "--json"});
        if (one.code == 3) {
            EXPECT_EQ(one.err.substr(0, one.err.find('\n')), kNoVariantMessage) << text;
            EXPECT_EQ(point.at("message"), kNoVariantMessage) << text;
            EXPECT_TRUE(point.at("cost").is_null()) << text;
            EXPECT_TRUE(point.at("thicknesses").is_null()) << text;
            continue;
        }
        ASSERT_EQ(one.code, 0) << one.err;
        const nlohmann::json variant = Variants(one).at(0);
        EXPECT_EQ(point.at("cost"), variant.at("cost")) << text;
        EXPECT_EQ(point.at("thicknesses"), variant.at("thicknesses")) << text;
        EXPECT_TRUE(point.at("message").is_null()) << text;
        ++found;
    }
    // The reliability makes a difference: a few values pass, not all.
    EXPECT_GT(found, 3);
    EXPECT_LT(found, 10);

    // The listing gives each value as typed; the table, the fields.
    const Result listing = Run({"sweep", kHighway, "--input", "reliability", "--from", "0,94",
                                "--to", "0,98", "--points", "3"});
    EXPECT_EQ(listing.code, 0);
    const std::vector<std::string> lines = test_util::SplitLines(listing.out);
    ASSERT_EQ(lines.size(), 4U);
    EXPECT_EQ(lines[0].rfind("Заданная надежность  Стоимость  Слой 1 - Бетон", 0), 0U);
    EXPECT_EQ(lines[1].substr(0, 21), "               0,94  ");
    EXPECT_EQ(lines[3],
              "               0,98  Ни одна из конструкций не удовлетворяет заданным "
              "условиям");
    const Result csv = Run({"sweep", kHighway, "--input", "price1", "--from", "3", "--to", "3,5",
                            "--points", "2", "--csv"});
    EXPECT_EQ(csv.code, 0);
    EXPECT_EQ(test_util::SplitLines(csv.out),
              (std::vector<std::string>{
                  "Стоимость (условная): слой 1 - Бетон цементный дорожный класса Btb 4,0;"
                  "Стоимость;Слой 1 - Бетон цементный дорожный класса Btb 4,0;"
                  "Слой 2 - Щебеночно-песчаная смесь, обработанная цементом, М 60;"
                  "Слой 3 - Песок средней крупности;Слой 4 - Суглинок легкий;Сообщение",
                  "3;126,6;27;16;70;0;", "3,5;140,1;27;16;70;0;"}));
}

// The inputs a sweep offers, one a line: the name, a tab, the caption.
TEST_F(CliCheapestTest, SweepListsTheInputsOfTheProject) {
    const Result list =
        Run({"sweep", kExamples + "access-road-cat3-other-load.rrc", "--input", "list"});
    EXPECT_EQ(list.code, 0);
    const std::vector<std::string> lines = test_util::SplitLines(list.out);
    ASSERT_EQ(lines.size(), 12U);
    EXPECT_EQ(lines.front(), "np\tПриведенная интенсивность на одну полосу");
    EXPECT_EQ(lines[3], "reliability\tЗаданная надежность");
    EXPECT_EQ(lines[10], "pressure\tДавление в шине, МПа");
    EXPECT_EQ(lines[11], "load\tСтатическая нагрузка на колесо, кН");
}

TEST_F(CliCheapestTest, SweepMistakesAreRefusedWithTwo) {
    const std::string usage = "Ошибка в командной строке: ";
    const std::string help = "\nСправка: durovia-cli --help\n";
    struct Case {
        std::vector<std::string> args;
        std::string err;  // empty: only the start is ours
    };
    const Case cases[] = {
        {{"--input", "reliability"},
         usage + "для расчета чувствительности нужны --from, --to и --points" + help},
        {{"--input", "reliability", "--from", "0,8", "--to", "0,9"},
         usage + "для расчета чувствительности нужны --from, --to и --points" + help},
        {{"--input", "reliability", "--from", "0.8", "--to", "0,9", "--points", "3"},
         usage + "--from: \"0.8\" - не число (разделитель дробной части - \",\")" + help},
        {{"--input", "reliability", "--from", "0,8", "--to", "много", "--points", "3"},
         usage + "--to: \"много\" - не число (разделитель дробной части - \",\")" + help},
        {{"--input", "reliability", "--from", "0,8", "--to", "0,9", "--points", "101"},
         usage + "--points: значение \"101\" должно быть целым числом от 1 до 100" + help},
        {{"--input", "reliability", "--from", "0,8", "--to", "0,9", "--points", "0"},
         usage + "--points: значение \"0\" должно быть целым числом от 1 до 100" + help},
        {{"--input", "snp", "--from", "1", "--to", "2", "--points", "2"},
         usage +
             "в этом проекте нет исходного данного \"snp\", которое можно менять; их список: "
             "durovia-cli sweep " +
             kHighway + " --input list" + help},
        {{"--input", "pressure", "--from", "0,5", "--to", "0,8", "--points", "2"},
         usage +
             "в этом проекте нет исходного данного \"pressure\", которое можно менять; их "
             "список: durovia-cli sweep " +
             kHighway + " --input list" + help},
        {{"--input", "life", "--from", "20", "--to", "25", "--points", "3"},
         usage +
             "\"Срок службы, лет\" - целое число, а точка 2 приходится на 22,5. Задайте границы "
             "и число точек так, чтобы все точки были целыми." +
             help},
        {{"--input", "reliability", "--from", "0,8", "--to", "0,9", "--points", "3", "--json",
          "--csv"},
         ""},
        {{"--from", "0,8", "--to", "0,9", "--points", "3"}, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"sweep", kHighway};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = Run(args);
        EXPECT_EQ(r.code, 2) << testing::PrintToString(c.args);
        EXPECT_EQ(r.out, "") << testing::PrintToString(c.args);
        if (c.err.empty()) {
            EXPECT_EQ(r.err.rfind(usage, 0), 0U) << r.err;
        } else {
            EXPECT_EQ(r.err, c.err);
        }
    }
    // Whole numbers of years where the points fall on them.
    EXPECT_EQ(
        Run({"sweep", kHighway, "--input", "life", "--from", "20", "--to", "30", "--points", "3"})
            .code,
        0);
}

}  // namespace
}  // namespace durovia
