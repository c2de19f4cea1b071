/*
 * Runs durovia-cli's commands and compares their exit codes, standard output, standard error and
 * written files with the expected text. Some runs are in process through cli_test::RunTool and
 * some run the built binary through a shell. The fixtures set LC_ALL to C.UTF-8 so the locale's
 * separator is a known point, and they put the process-wide separator back after each test,
 * because a run sets it. Project variants are made by reading the sample local road, changing it
 * through a callback and saving it in a temporary folder; catalogue tests first build a small
 * codifier there. Usage mistakes are expected to exit with 2, design and file errors with 1, and
 * failing checks with 3.
 */
#include "CliApp.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CadGlb.h"
#include "CliTestUtil.h"
#include "Drawings.h"
#include "Materials.h"
#include "ProjectFile.h"
#include "TestUtil.h"

namespace durovia {
namespace {

using test_util::Cp1251Lines;
using test_util::SeparatorGuard;
using test_util::TempDir;

using cli_test::kExamples;
using cli_test::kHighway;
using cli_test::Result;

// Builds the expected stdout of a report: each line ends with one "\n", the last one included, so
// {"a", "b"} gives "a\nb\n" and an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// Fixture of the in-process runs: every test starts with C.UTF-8 as its locale and ends with the
// point as the separator.
class CliAppTest : public ::testing::Test {
  protected:
    // The locale's separator is the default: make it known.
    void SetUp() override { ::setenv("LC_ALL", "C.UTF-8", 1); }
    // A run sets the separator for the whole process, a comma in most tests here, so it is put
    // back to the point; otherwise the next test would inherit the comma.
    void TearDown() override { kadrix::SetDecimalSeparator('.'); }

    // Delegates to the shared helper, which gives the exit code and both captured streams as
    // strings.
    static Result Run(const std::vector<std::string>& args) { return cli_test::RunTool(args); }
};

// The loads report of kHighway under the C.UTF-8 locale, whose separator is a point; the comma run
// of the same file below differs only in the separator, e.g. 39,000 for 39.000.
const std::vector<std::string> kHighwayReport = {
    "Группа расчетной нагрузки - A2",
    "Диаметр штампа расчетного колеса - 39.000 см",
    "Приведенная интенсивность на год службы T=1 - 1495.095 авт/сут",
    "Приведенная интенсивность на срок службы дорожной одежды T= 25 - 3832.383 авт/сут",
    "Расчетное количество дней в году - 145",
    "Суммарное расчетное число приложений расчетной нагрузки - 9416585.155",
};

TEST_F(CliAppTest, LoadsPrintsExactlyTheReportAndTheCaptionApart) {
    // stdout must hold the report lines alone and stderr the caption alone, so a script that
    // redirects stdout gets exactly the report.
    const Result r = Run({"loads", kHighway});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, Joined(kHighwayReport));
    EXPECT_EQ(r.err, "Сбор нагрузки\n");
}

TEST_F(CliAppTest, DecimalSeparatorOptionOverridesTheLocale) {
    struct Case {
        const char* file;
        std::vector<std::string> report;
    };
    const Case cases[] = {
        {"highway-cat2.rrc",
         {"Группа расчетной нагрузки - A2", "Диаметр штампа расчетного колеса - 39,000 см",
          "Приведенная интенсивность на год службы T=1 - 1495,095 авт/сут",
          "Приведенная интенсивность на срок службы дорожной одежды T= 25 - 3832,383 авт/сут",
          "Расчетное количество дней в году - 145",
          "Суммарное расчетное число приложений расчетной нагрузки - 9416585,155"}},
        {"local-road-cat4.rrc",
         {"Группа расчетной нагрузки - АК10", "Диаметр штампа расчетного колеса - 39,000 см",
          "Приведенная интенсивность на год службы T=1 - 49,060 авт/сут",
          "Приведенная интенсивность на срок службы дорожной одежды T= 20 - 71,471 авт/сут",
          "Расчетное количество дней в году - 135",
          "Суммарное расчетное число приложений расчетной нагрузки - 147567,225"}},
        {"access-road-cat3-other-load.rrc",
         {"Группа расчетной нагрузки - Другая", "Диаметр штампа расчетного колеса - 35,000 см",
          "Приведенная интенсивность на год службы T=2 - 1850,000 авт/сут",
          "Приведенная интенсивность на срок службы дорожной одежды T= 30 - 4232,666 авт/сут",
          "Расчетное количество дней в году - 125",
          "Суммарное расчетное число приложений расчетной нагрузки - 10318206,967"}},
    };
    // Each sample is run with a comma although the locale says point, so the option must win over
    // the locale for every number of the report.
    for (const Case& c : cases) {
        const Result r = Run({"--decimal-separator", ",", "loads", kExamples + c.file});
        EXPECT_EQ(r.code, 0) << c.file;
        EXPECT_EQ(r.out, Joined(c.report)) << c.file;
    }
}

TEST_F(CliAppTest, OutputFileIsTheSavedReport) {
    TempDir dir;
    // A Cyrillic file name checks that a non-ASCII output path is written as given.
    const std::string path = dir.File("отчет.txt");
    const Result r = Run({"loads", kHighway, "--output", path});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, Joined(kHighwayReport));
    // The saved file holds the same lines encoded by Cp1251Lines, while stdout still gets the
    // UTF-8 text: saving does not silence the screen.
    EXPECT_EQ(kadrix::ReadWholeFile(path), Cp1251Lines(kHighwayReport));
}

TEST_F(CliAppTest, DesignOrFileErrorsExitWithOne) {
    TempDir dir;
    // A default TDesign has no load group, so loads refuses it with the design's own message;
    // text.rrc is readable text but no project, and нет.rrc does not exist.
    WriteProjectFile(TDesign(), dir.File("new.rrc"));
    kadrix::WriteFileAtomically(dir.File("text.rrc"), "просто текст\r\n");
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{"loads", dir.File("new.rrc")}, "Не задана группа расчетной нагрузки\n"},
        {{"loads", dir.File("text.rrc")}, "Неверный формат файла данных\n"},
        {{"loads", dir.File("нет.rrc")}, "Файл \"" + dir.File("нет.rrc") + "\" не найден\n"},
    };
    // Each refusal exits with 1, leaves stdout empty and puts the message alone on stderr.
    for (const Case& c : cases) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.code, 1) << c.args.back();
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
    // An output file that cannot be written: no report on stdout either.
    const Result r = Run({"loads", kHighway, "-o", dir.File("нет/отчет.txt")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    // Only the presence of the path is required of this message.
    EXPECT_NE(r.err.find(dir.File("нет/отчет.txt")), std::string::npos) << r.err;
}

TEST_F(CliAppTest, UsageErrorsExitWithTwo) {
    // Every case is wrong before any project is read: no command, an unknown command, a missing
    // project, an unknown option, a separator of two characters, a digit, a minus, and an option
    // without its value.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"loads"},
        {"loads", kHighway, "--bogus"},
        {"--decimal-separator", "ab", "loads", kHighway},
        {"--decimal-separator", "7", "loads", kHighway},
        {"--decimal-separator", "-", "loads", kHighway},
        {"loads", kHighway, "--output"},
    };
    for (const auto& args : cases) {
        const Result r = Run(args);
        EXPECT_EQ(r.code, 2) << testing::PrintToString(args);
        EXPECT_EQ(r.out, "");
        // rfind at position 0 checks that the fixed Russian prefix begins stderr.
        EXPECT_EQ(r.err.rfind("Ошибка в командной строке: ", 0), 0U) << r.err;
    }
}

TEST_F(CliAppTest, HelpForTheToolAndTheCommand) {
    // Help goes to stdout with exit 0: the tool's help names the commands and the global options,
    // while a command's help names only its own options, so --decimal-separator is absent from
    // loads --help.
    const Result tool = Run({"--help"});
    EXPECT_EQ(tool.code, 0);
    EXPECT_NE(tool.out.find("loads"), std::string::npos);
    EXPECT_NE(tool.out.find("--decimal-separator"), std::string::npos);
    const Result loads = Run({"loads", "--help"});
    EXPECT_EQ(loads.code, 0);
    EXPECT_NE(loads.out.find("--output"), std::string::npos);
    EXPECT_EQ(loads.out.find("--decimal-separator"), std::string::npos);
}

// A small catalogue: two groups, a hidden row and one extra material.
class CliMaterialsTest : public CliAppTest {
  protected:
    // Points the catalogue at the fixture's empty folder and clears both in-process tables, so the
    // listing holds exactly the rows added here.
    void SetUp() override {
        CliAppTest::SetUp();
        SetCatalogueDir(dir_.File(""));
        MaterialTree().Clear();
        ExtraMaterials().Clear();
        // The first field sets the depth of the row, which the listing indents by two spaces per
        // level; the "&" of the subgroup does not appear in the listing, and the 1909 row, marked
        // kTreeHidden, is listed with "[скрыт]".
        MaterialTree().AddRec({1, 0, "Цементобетон", 0, 0});
        MaterialTree().AddRec({2, 0, "&тяжелый", 0, 0});
        MaterialTree().AddRec({3, 1905, "Btb 2,4", 0, 0});
        MaterialTree().AddRec({3, 1909, "Btb 0,8", kTreeHidden, 0});
        // Saves the tree into the fixture folder, where the tool run with --catalogue reads it;
        // later tests find and patch MatTreeRigidConstruction.dbf in that folder.
        SaveModifiedCatalogue();
        // An extra material with code 10000 and type 3, which the listing names as unbound crushed
        // stone computed by the tables of code 3400; each field left unset prints as zero.
        TMatRec rec;
        rec.Code = 10000;
        rec.E1 = 300;
        rec.Gamma = 2000;
        rec.Type = 3;
        AddExtraMaterial("Щебень местный", rec);
    }
    // Empties both tables before the base restores the separator, so the next test starts without
    // these rows.
    void TearDown() override {
        MaterialTree().Clear();
        ExtraMaterials().Clear();
        CliAppTest::TearDown();
    }
    // Prepends --catalogue so the tool reads the fixture folder instead of the catalogue shipped
    // beside it; args is taken by value, so the caller's vector is left as it was.
    Result RunIn(std::vector<std::string> args) {
        args.insert(args.begin(), {"--catalogue", dir_.File("")});
        return Run(args);
    }

    TempDir dir_;
};

TEST_F(CliMaterialsTest, TreeAndExtraMaterials) {
    // With a comma, 2000 prints as 2000,00. Code 10000 appears twice: once after the tree rows,
    // unindented, and again with its details under the extra materials heading, and each heading
    // names the file it was read from.
    const Result r = RunIn({"--decimal-separator", ",", "materials"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "Кодификатор материалов (" + dir_.File("MatTreeRigidConstruction.dbf") +
                         ")\n"
                         "Цементобетон\n"
                         "  тяжелый\n"
                         "    1905  Btb 2,4\n"
                         "    1909  Btb 0,8  [скрыт]\n"
                         "10000  Щебень местный\n"
                         "\n"
                         "Дополнительные материалы (" +
                         dir_.File("ExtraMatRigidConstruction.dbf") +
                         ")\n"
                         "  10000  Щебень местный\n"
                         "    тип: щебень неукрепленный; расчет по таблицам кода 3400\n"
                         "    Gamma=2000,00, E1=300,00, E2=0,00, E3=0,00, M=0,00, Alpha=0,00, "
                         "R0=0,00, C=0,00000, C_стат=0,00000, Phi=0,00, Phi_стат=0,00\n");
}

TEST_F(CliMaterialsTest, OneCode) {
    struct Case {
        std::string code;
        int exit;
        std::string out;
        std::string err;
    };
    // 1905 is a tree row, shown with its group and full name; 10000 is the extra material, printed
    // with points because the separator here is "."; 10001 has no record, so it exits 1 but still
    // prints its kind and a placeholder name; "12x" is no number and is a usage error.
    const Case cases[] = {
        {"1905", 0, "Код 1905: цементобетон\nНаименование: Цементобетон Btb 2,4\n", ""},
        {"10000", 0,
         "Код 10000: дополнительный материал\nНаименование: Щебень местный\n"
         "  10000  Щебень местный\n"
         "    тип: щебень неукрепленный; расчет по таблицам кода 3400\n"
         "    Gamma=2000.00, E1=300.00, E2=0.00, E3=0.00, M=0.00, Alpha=0.00, R0=0.00, "
         "C=0.00000, C_стат=0.00000, Phi=0.00, Phi_стат=0.00\n",
         ""},
        {"10001", 1, "Код 10001: дополнительный материал\nНаименование: (нет в кодификаторе)\n",
         "Нет данных для материала с кодом 10001\n"},
        // Not a number at all: a mistake of the command line.
        {"12x", 2, "",
         "Ошибка в командной строке: --code: код материала \"12x\" должен быть целым числом\n"
         "Справка: durovia-cli --help\n"},
    };
    for (const Case& c : cases) {
        const Result r = RunIn({"--decimal-separator", ".", "materials", "--code", c.code});
        EXPECT_EQ(r.code, c.exit) << c.code;
        EXPECT_EQ(r.out, c.out) << c.code;
        EXPECT_EQ(r.err, c.err) << c.code;
    }
}

TEST_F(CliMaterialsTest, UnreadableCatalogueIsAnError) {
    // The tree file is overwritten with bytes that are no dBASE III+ table; the error must quote
    // the path twice, once in the tool's line and once in the reader's.
    const std::string tree = dir_.File("MatTreeRigidConstruction.dbf");
    kadrix::WriteFileAtomically(tree, "garbage");
    const Result r = RunIn({"materials"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "Ошибка загрузки кодификатора материалов из файла \"" + tree + "\":\n" + tree +
                         " не является файлом dBASE III+\n");
}

// ---------------------------------------------------------------------------
// Checks, the variant report and the selection

const std::string kLocal = kExamples + "local-road-cat4.rrc";

// A copy of the category IV local road changed by `change`, saved as `name`
// in `dir`; answers its path.
std::string LocalRoadCopy(const TempDir& dir, const std::string& name,
                          const std::function<void(TDesign&)>& change) {
    // Reads the sample, lets `change` edit the design and writes it under `name`, so the sample
    // file itself is never written.
    TDesign design;
    ReadProjectFile(design, kLocal);
    change(design);
    WriteProjectFile(design, dir.File(name));
    return dir.File(name);
}

// Layer row `row` changed by `change`, its texts kept as typed.
void ChangeLayerRow(TDesign& design, int row, const std::function<void(TLayerRow&)>& change) {
    // All rows are copied out, one is changed, and all are re-added in their order, so the changed
    // row keeps its place and its texts are stored as typed rather than parsed; `row` must be
    // below LayerCount.
    std::vector<TLayerRow> rows;
    for (int i = 0; i < design.LayerCount(); ++i) {
        rows.push_back(design.LayerRow(i));
    }
    change(rows[std::size_t(row)]);
    design.ClearLayerRows();
    for (TLayerRow& r : rows) {
        design.AddLayerRow(std::move(r));
    }
}

// A copy of the category IV local road whose slab can be at most 12 cm: it
// fails the slab check at every thickness.
std::string ThinSlabProject(const TempDir& dir) {
    // Values[0] and Values[1] are the minimum and maximum thickness, set to 10 and 12, so even the
    // thickest slab tried is 12 cm.
    return LocalRoadCopy(dir, "thin.rrc", [](TDesign& design) {
        ChangeLayerRow(design, 0, [](TLayerRow& slab) {
            slab.Values[0] = "10";
            slab.Values[1] = "12";
        });
    });
}

TEST_F(CliAppTest, CheckRunsOneCommandOfTheMenu) {
    // deflect opens with the loads heading and ends with the verdict; the layer line checks the
    // comma format h=22,00 of the 22 cm slab.
    const Result deflect = Run({"--decimal-separator", ",", "check", kLocal, "deflect"});
    EXPECT_EQ(deflect.code, 0) << deflect.err;
    EXPECT_EQ(deflect.err, "Расчет по упругому прогибу\n");
    EXPECT_EQ(deflect.out.rfind("Расчетные нагрузки\n\n", 0), 0U) << deflect.out;
    EXPECT_NE(deflect.out.find("\n1: h=22,00 см - \"Бетон цементный дорожный класса Btb 3,2\"\n"),
              std::string::npos);
    EXPECT_TRUE(deflect.out.ends_with("\nПрочность обеспечена\n")) << deflect.out;

    const struct {
        const char* check;
        const char* caption;
    } captions[] = {{"shear", "Расчет по сдвигу"},
                    {"static", "Расчет по сдвигу"},
                    {"bending", "Расчет по растяжению при изгибе"},
                    {"frost", "Проверка морозоустойчивости"},
                    {"drainage", "Расчет дренажа"}};
    // shear and static print the same caption, and all five checks exit 0 on the sample.
    for (const auto& c : captions) {
        const Result r = Run({"--decimal-separator", ",", "check", kLocal, c.check});
        EXPECT_EQ(r.code, 0) << c.check << ": " << r.err;
        EXPECT_EQ(r.err, std::string(c.caption) + "\n") << c.check;
    }
    // A check name that is not one of the six listed is a usage error.
    EXPECT_EQ(Run({"check", kLocal, "deflection"}).code, 2);
}

TEST_F(CliAppTest, FailingDesignExitsWithThreeAndKeepsItsReport) {
    TempDir dir;
    const std::string thin = ThinSlabProject(dir);
    // Exit 3 means the check ran and failed; the report is printed all the same, so the verdict is
    // read from the code and not from a missing report.
    const Result r = Run({"--decimal-separator", ",", "check", thin, "deflect"});
    EXPECT_EQ(r.code, 3);
    EXPECT_TRUE(r.out.ends_with("\nПрочность не обеспечена\n")) << r.out;

    // --options 1 limits the report to the slab's bending: the shear section is absent.
    const Result report = Run({"--decimal-separator", ",", "report", thin, "--options", "1", "-o",
                               dir.File("report.txt")});
    EXPECT_EQ(report.code, 3);
    EXPECT_EQ(report.err, "Результаты расчетов\n");
    EXPECT_EQ(report.out.rfind("            Результаты расчета \n", 0), 0U);
    EXPECT_NE(report.out.find("\n\nРасчет бетонной плиты на изгиб\n\n"), std::string::npos);
    EXPECT_EQ(report.out.find("Расчет по сдвигу"), std::string::npos);
    // The saved copy is Windows-1251 with CRLF line ends, unlike the UTF-8 text with LF on stdout.
    EXPECT_TRUE(kadrix::DecodeText(kadrix::CodePage::Windows1251,
                                   kadrix::ReadWholeFile(dir.File("report.txt")))
                    .ends_with("\r\nПрочность не обеспечена\r\n"));

    // When no variant passes, select says so on stderr, reports the design at its maximum
    // thicknesses on stdout, and exits 3 like a failed check.
    const Result none = Run({"--decimal-separator", ",", "select", thin});
    EXPECT_EQ(none.code, 3);
    EXPECT_EQ(none.err,
              "Ни одна из конструкций не удовлетворяет заданным условиям\n"
              "Расчеты при максимальных толщинах\n");
    EXPECT_EQ(none.out.rfind("            Результаты расчета \n", 0), 0U);
}

// The record command: each mistake of its command line said in Russian
// before anything is computed or written.
TEST_F(CliAppTest, RecordRefusesItsMistakesInRussian) {
    TempDir dir;
    const std::string pdf = dir.File("расчет.pdf");
    // The cases cover the number checks: 0 and 1,5 for --variant, 64 for --options, whose range is
    // 0 to 63, and 0 for --max-combinations; an output naming the project itself is refused too,
    // and the empty command line lists the commands the tool knows.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"record"}, "не задан файл проекта"},
        {{"record", kHighway}, "не задан обязательный параметр --output"},
        {{"record", kHighway, "-o"}, "после --output не задано значение FILE.pdf"},
        {{"record", kHighway, "-o", ""}, "--output: не задано имя файла"},
        {{"record", kHighway, "-o", pdf, "--variant"}, "после --variant не задано значение K"},
        {{"record", kHighway, "-o", pdf, "--variant", "0"},
         "--variant: номер варианта \"0\" должен быть целым числом больше нуля"},
        {{"record", kHighway, "-o", pdf, "--variant", "1,5"},
         "--variant: номер варианта \"1,5\" должен быть целым числом больше нуля"},
        {{"record", kHighway, "-o", pdf, "--variant", "1", "--variant", "2"},
         "--variant задан больше одного раза"},
        {{"record", kHighway, "-o", pdf, "--options", "64"},
         "--options: значение \"64\" должно быть целым числом от 0 до 63"},
        {{"record", kHighway, "-o", pdf, "--max-combinations", "0"},
         "--max-combinations: значение \"0\" должно быть целым числом от 1 до 1000000000"},
        {{"record", kHighway, "-o", pdf, "--json"}, "лишний аргумент: --json"},
        {{"record", kHighway, "-o", pdf, "один", "два"}, "лишние аргументы: один два"},
        {{"record", kHighway, "-o", kHighway},
         "файл \"" + kHighway +
             "\" - это файл проекта; результат в него не записывается, проект остается как был"},
        {{}, "не задана команда (loads, check, report, select, record или materials)"},
    };
    for (const auto& c : cases) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.code, 2) << testing::PrintToString(c.args);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err,
                  "Ошибка в командной строке: " + c.message + "\nСправка: durovia-cli --help\n");
        // pdf is never created in this test, so a file here could only come from a refused
        // command.
        EXPECT_FALSE(std::filesystem::exists(pdf));
    }
}

// The record of the design at its maximum thicknesses or of a listed
// variant; a design that fails is recorded and exits as report does.
TEST_F(CliAppTest, RecordWritesTheDocument) {
    TempDir dir;
    const std::string pdf = dir.File("расчет.pdf");
    const std::string thin = ThinSlabProject(dir);
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string err;
    };
    // Made twice in one process: the tool's Qt application comes and goes
    // with the command.
    const Case cases[] = {
        {{"record", kHighway, "-o", pdf}, 0, "Расчет записан в файл " + pdf + "\n"},
        {{"record", kHighway, "--variant", "13", "-o", pdf},
         0,
         "Расчет записан в файл " + pdf + "\n"},
        {{"record", thin, "--options", "1", "-o", pdf}, 3, "Расчет записан в файл " + pdf + "\n"},
        {{"record", kHighway, "--variant", "14", "-o", dir.File("нет.pdf")},
         1,
         "Нет варианта с номером 14: всего 13 вариантов\n"},
        {{"record", thin, "--variant", "1", "-o", dir.File("нет.pdf")},
         3,
         "Ни одна из конструкций не удовлетворяет заданным условиям\n"
         "Расчеты при максимальных толщинах\n"},
    };
    // The PDF is removed before each case, so the check below reads only this run's file.
    for (const Case& c : cases) {
        std::filesystem::remove(pdf);
        std::vector<std::string> args = {"--decimal-separator", ","};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = Run(args);
        EXPECT_EQ(r.code, c.code) << testing::PrintToString(c.args);
        EXPECT_EQ(r.err, c.err);
        // A file is expected whenever stderr says it was written, the failing design's exit 3
        // included; it must start with the PDF signature, and stdout stays empty.
        if (c.code == 0 || r.err.starts_with("Расчет записан")) {
            EXPECT_EQ(kadrix::ReadWholeFile(pdf).substr(0, 5), "%PDF-");
            EXPECT_EQ(r.out, "");
        }
    }
    // Variant 14 of 13 and the failing selection both stop before writing, so нет.pdf never
    // appears.
    EXPECT_FALSE(std::filesystem::exists(dir.File("нет.pdf")));
}

TEST_F(CliAppTest, SelectListsTheVariantsCheapestFirst) {
    const Result r = Run({"--decimal-separator", ",", "select", kLocal});
    EXPECT_EQ(r.code, 0) << r.err;
    // The listing is a fixed-width table: the cost, then each layer's thickness under its heading,
    // cheapest first, and a total line. Costs print rounded to whole units: position 2 has the
    // cost 109.8 in the JSON below and prints as 110.
    EXPECT_EQ(r.out,
              "Стоимость  Слой 1 - Бетон цементный дорожный класса Btb 3,2  "
              "Слой 2 - Щебень фракционированный  Слой 3 - Песок крупный  "
              "Слой 4 - Суглинок легкий пылеватый\n"
              "      107                                                20  "
              "                               30                      80  "
              "                                 0\n"
              "      110                                                21  "
              "                               30                      80  "
              "                                 0\n"
              "      113                                                22  "
              "                               30                      80  "
              "                                 0\n"
              "Всего 3 варианта\n");
    // Two workers list exactly what one does.
    EXPECT_EQ(Run({"--decimal-separator", ",", "select", kLocal, "--jobs", "1"}).out, r.out);
    EXPECT_EQ(Run({"--decimal-separator", ",", "select", kLocal, "--jobs", "2"}).out, r.out);

    // --report K reports the K-th listed variant: K = 2 is the 21 cm slab of the table above.
    const Result report = Run({"--decimal-separator", ",", "select", kLocal, "--report", "2"});
    EXPECT_EQ(report.code, 0);
    EXPECT_EQ(report.err, "Результаты расчетов\n");
    EXPECT_NE(report.out.find("\n1: h=21,00 см - "), std::string::npos);

    // 4 is past the three listed variants, so the run exits 1 and names the count.
    const Result missing = Run({"--decimal-separator", ",", "select", kLocal, "--report", "4"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.err, "Нет варианта с номером 4: всего 3 варианта\n");

    // The sample allows 120 combinations, so a limit of 119 refuses the run before any variant is
    // listed, and stdout stays empty.
    const Result many =
        Run({"--decimal-separator", ",", "select", kLocal, "--max-combinations", "119"});
    EXPECT_EQ(many.code, 1);
    EXPECT_EQ(many.err,
              "При заданных параметрах возможны 120 вариантов конструкции. Уменьшите диапазон "
              "толщин, либо увеличьте шаг перебора. Допускается не более 119. Увеличьте "
              "--max-combinations или шаги перебора.\n");
    EXPECT_EQ(many.out, "");
}

TEST_F(CliAppTest, SelectDrawsAVariant) {
    TempDir dir;
    const std::string file = dir.File("вариант 2.dxf");
    // --drawing K FILE writes only the file: stdout stays empty and stderr confirms.
    const Result r = Run({"--decimal-separator", ",", "select", kLocal, "--drawing", "2", file});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Чертеж варианта 2 записан в файл " + file + "\n");
    kadrix::TDrawing drawing;
    drawing.LoadFromDxf(file);
    std::vector<std::string> texts;
    // The DXF is read back: its last text entity is the caption, and one text holds 21,00, the
    // slab of variant 2.
    for (const kadrix::TEntity& e : drawing.ModelSpace().Entities()) {
        if (const auto* t = std::get_if<kadrix::TText>(&e.Data)) {
            texts.push_back(t->Text);
        }
    }
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "Вариант 2");
    EXPECT_NE(std::find(texts.begin(), texts.end(), "21,00"), texts.end());
    // An independent reader opens it without errors and reads the Russian texts.
    if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") == 0) {
        const std::string command = "/usr/bin/python3 '" TEST_SOURCE_ROOT
                                    "/Libs/Kadrix/tests/data/ezdxf_dump.py' '" +
                                    file + "' >'" + dir.File("dump") + "' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const std::string dump = kadrix::ReadWholeFile(dir.File("dump"));
        EXPECT_EQ(dump.find("ERROR"), std::string::npos) << dump;
        EXPECT_NE(dump.find("TEXT 0 Вариант 2"), std::string::npos) << dump;
    }
    const Result missing =
        Run({"--decimal-separator", ",", "select", kLocal, "--drawing", "7", file});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.err, "Нет варианта с номером 7: всего 3 варианта\n");
}

// The built tool with `args` (shell words), its streams caught in `dir`: the
// tool finds what it ships (the template) beside itself.
Result RunTool(const TempDir& dir, const std::string& args) {
    // Paths are wrapped in single quotes, so none of them may hold a single quote; a status that
    // is no normal exit gives the code -1.
    const std::string command = "LC_ALL=C.UTF-8 '" DUROVIA_CLI_PATH "' " + args + " >'" +
                                dir.File("out") + "' 2>'" + dir.File("err") + "'";
    const int status = std::system(command.c_str());
    Result result;
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = kadrix::ReadWholeFile(dir.File("out"));
    result.err = kadrix::ReadWholeFile(dir.File("err"));
    return result;
}

TEST_F(CliAppTest, SelectFillsTheResultsSheetOfAVariant) {
    TempDir dir;
    const std::string file = dir.File("ведомость.docx");
    // --table 3 fills the sheet of the third variant, the 22 cm slab, which the docx dump must
    // show in its table.
    const Result r =
        RunTool(dir, "--decimal-separator , select '" + kLocal + "' --table 3 '" + file + "'");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Ведомость варианта 3 записана в файл " + file + "\n");
    // An independent reader finds the third variant's slab in the results table.
    if (std::system("/usr/bin/python3 -c 'import docx' >/dev/null 2>&1") == 0) {
        const std::string command = "/usr/bin/python3 '" TEST_SOURCE_ROOT
                                    "/Modules/Durovia/Core/tests/data/docx_dump.py' '" +
                                    file + "' >'" + dir.File("dump") + "' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const std::string dump = kadrix::ReadWholeFile(dir.File("dump"));
        EXPECT_NE(dump.find("T3: 1 | Бетон цементный дорожный класса Btb 3,2 | 22 | "),
                  std::string::npos)
            << dump;
        EXPECT_NE(dump.find("P: Объект: Подъезд к д. Горки от автодороги Тверь - Ржев"),
                  std::string::npos)
            << dump;
    }
    // A template the sheet cannot be made from writes nothing.
    const Result none = Run({"--decimal-separator", ",", "select", kLocal, "--table", "4", file});
    EXPECT_EQ(none.code, 1);
    EXPECT_EQ(none.err, "Нет варианта с номером 4: всего 3 варианта\n");
    // --table and --drawing together in one select are a usage error, exit 2.
    EXPECT_EQ(Run({"select", kLocal, "--table", "1", file, "--drawing", "1", file}).code, 2);
}

TEST_F(CliAppTest, SelectForScripts) {
    const Result r = Run({"--decimal-separator", ",", "select", kLocal, "--json"});
    EXPECT_EQ(r.code, 0) << r.err;
    // The JSON begins with the combination count, 120, and the variant count, 3; position 2
    // carries the unrounded 109.8 as both cost and key.
    EXPECT_EQ(r.out.rfind("{\n  \"combinations\": 120,\n  \"count\": 3,\n", 0), 0U) << r.out;
    EXPECT_NE(r.out.find("\"position\": 2,\n      \"cost\": 109.8,\n      \"key\": 109.8,"),
              std::string::npos)
        << r.out;
    // Written as a stream, it is the document's own text.
    EXPECT_EQ(nlohmann::ordered_json::parse(r.out).dump(2) + "\n", r.out);
    // --json together with --report is refused as a usage error.
    EXPECT_EQ(Run({"select", kLocal, "--json", "--report", "1"}).code, 2);
}

// A copy of the category IV local road with fine steps: the slab from 18 to
// 22 cm by 0,1 cm and the sand from 79 to 80 cm by 0,2 cm, so that the walk's
// sums carry floating-point noise ("22,7000000000001").
std::string FineStepProject(const TempDir& dir) {
    // Values[2] is the step of a row; row 2 is the sand, whose minimum is raised to 79.
    return LocalRoadCopy(dir, "fine.rrc", [](TDesign& design) {
        ChangeLayerRow(design, 0, [](TLayerRow& slab) { slab.Values[2] = "0,1"; });
        ChangeLayerRow(design, 2, [](TLayerRow& sand) {
            sand.Values[0] = "79";
            sand.Values[2] = "0,2";
        });
    });
}

// Whether `text` is a thickness of the grid as the designer typed it: whole
// centimetres with at most one decimal.
bool OnTheGrid(const std::string& text) {
    // Digits, then at most a comma and exactly one digit: "20,7" and "80" pass, while "22,70",
    // "22,7000000000001" and an empty text fail, the last because its whole part is empty.
    const std::size_t comma = text.find(',');
    const std::string whole = text.substr(0, comma);
    return !whole.empty() && std::all_of(whole.begin(), whole.end(), ::isdigit) &&
           (comma == std::string::npos ||
            (text.size() == comma + 2 && std::isdigit(static_cast<unsigned char>(text.back()))));
}

TEST_F(CliAppTest, FineStepsPrintAsTheGridGivesThem) {
    TempDir dir;
    const std::string fine = FineStepProject(dir);
    const Result r = Run({"--decimal-separator", ",", "select", fine});
    ASSERT_EQ(r.code, 0) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    // Each row is split on whitespace: the first cell is the cost and the rest are thicknesses,
    // the first of them the slab; reading stops at the "Всего" line.
    std::getline(lines, line);  // the header
    std::set<std::string> slabs;
    int rows = 0;
    while (std::getline(lines, line) && !line.starts_with("Всего")) {
        std::istringstream cells(line);
        std::string cost;
        std::string cell;
        cells >> cost;
        for (int layer = 0; cells >> cell; ++layer) {
            EXPECT_TRUE(OnTheGrid(cell)) << line;
            if (layer == 0) {
                slabs.insert(cell);
            }
        }
        ++rows;
    }
    // More than ten rows show that the fine steps were walked, and 20,7 among the slabs shows a
    // fractional thickness printed as typed.
    ASSERT_GT(rows, 10);
    EXPECT_TRUE(slabs.contains("20,7")) << r.out;

    // The JSON carries the same figures as numbers.
    const Result json = Run({"--decimal-separator", ",", "select", fine, "--json"});
    ASSERT_EQ(json.code, 0) << json.err;
    const nlohmann::json doc = nlohmann::json::parse(json.out);
    ASSERT_EQ(doc["variants"].size(), std::size_t(rows));
    for (const auto& variant : doc["variants"]) {
        for (const double h : variant["thicknesses"]) {
            // Each thickness must equal itself rounded to one decimal, so 20.7 passes while a
            // noisy sum such as 22.7000000000001 would not.
            EXPECT_EQ(h, std::round(h * 10) / 10) << variant.dump();
        }
    }

    // The results sheet of a variant with a fractional slab: its row and the
    // total.
    int position = 0;
    // Finds the listed position of a variant with the 20,7 slab; positions are 1-based, as --table
    // expects.
    for (const auto& variant : doc["variants"]) {
        if (variant["thicknesses"][0] == 20.7) {
            position = variant["position"];
            break;
        }
    }
    ASSERT_GT(position, 0);
    if (std::system("/usr/bin/python3 -c 'import docx' >/dev/null 2>&1") == 0) {
        const std::string file = dir.File("fine.docx");
        const Result sheet = RunTool(dir, "--decimal-separator , select '" + fine + "' --table " +
                                              std::to_string(position) + " '" + file + "'");
        ASSERT_EQ(sheet.code, 0) << sheet.err;
        const std::string command = "/usr/bin/python3 '" TEST_SOURCE_ROOT
                                    "/Modules/Durovia/Core/tests/data/docx_dump.py' '" +
                                    file + "' >'" + dir.File("dump") + "' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const std::string dump = kadrix::ReadWholeFile(dir.File("dump"));
        EXPECT_NE(dump.find("| Бетон цементный дорожный класса Btb 3,2 | 20,7 | "),
                  std::string::npos)
            << dump;
        const std::string total = "P: Общая толщина дорожной одежды: ";
        const std::size_t at = dump.find(total);
        ASSERT_NE(at, std::string::npos) << dump;
        // The figure between the label and " см" is the total thickness, which must be on the grid
        // too.
        const std::string figure =
            dump.substr(at + total.size(), dump.find(" см", at) - at - total.size());
        EXPECT_TRUE(OnTheGrid(figure)) << figure;
    }
}

TEST_F(CliAppTest, NoneFoundIsSaidBeforeTheErrorOfTheReport) {
    // The frost check fails everywhere and, with the applications given,
    // needs no category; the report at the maximum thicknesses does, and
    // stops at it.
    TempDir dir;
    // The category is unset (-1), and the number of applications, 150000, is entered directly with
    // a frost depth of 3,5.
    const std::string frost = LocalRoadCopy(dir, "frost.rrc", [](TDesign& design) {
        design.SetItemIndex(param::Category, -1);
        design.SetFlag(TFlag::EnterSNp, true);
        design.SetText(param::Snp, "150000");
        design.SetText(param::Zpr, "3,5");
    });
    const Result r = Run({"--decimal-separator", ",", "select", frost, "--options", "8"});
    // The none-found line comes first, then the report's own error; the run exits 1 instead of 3
    // because the report could not be made, and nothing reaches stdout.
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err,
              "Ни одна из конструкций не удовлетворяет заданным условиям\n"
              "Не задана категоря\n");
    EXPECT_EQ(r.out, "");
}

// The sample was typed with commas; with the point chosen the selection
// finds the same variants, and its listing and report differ only in the
// separator they print.
TEST_F(CliAppTest, SelectGivesTheSameVariantsWithEitherSeparator) {
    // Turns the point run's output into the comma form, so the two outputs must match once every
    // point is swapped.
    const auto withComma = [](std::string text) {
        std::replace(text.begin(), text.end(), '.', ',');
        return text;
    };
    // The output with "," after checking that "." gives the same.
    const auto same = [&](const std::vector<std::string>& args) {
        std::vector<std::string> comma = {"--decimal-separator", ","};
        std::vector<std::string> point = {"--decimal-separator", "."};
        comma.insert(comma.end(), args.begin(), args.end());
        point.insert(point.end(), args.begin(), args.end());
        const Result c = Run(comma);
        const Result p = Run(point);
        EXPECT_EQ(c.code, 0) << c.err;
        EXPECT_EQ(p.code, 0) << p.err;
        // Only stdout is converted; stderr must match as it is.
        EXPECT_EQ(p.err, c.err);
        EXPECT_EQ(withComma(p.out), withComma(c.out));
        return c.out;
    };
    // The listing has a total line and the report of variant 1 shows thicknesses in cm with either
    // separator.
    EXPECT_NE(same({"select", kHighway}).find("\nВсего "), std::string::npos);
    EXPECT_NE(same({"select", kHighway, "--report", "1"}).find(" см"), std::string::npos);
}

// The built tool itself: its exit codes and streams as a shell sees them.
TEST(CliBinaryTest, ExitCodesAndStreams) {
    TempDir dir;
    struct Case {
        std::string args;
        int code;
        std::string out;
        std::string err;
    };
    // The binary runs through the shell; for the usage error only the start of stderr is compared,
    // and the materials case reads the catalogue shipped beside the tool.
    const Case cases[] = {
        {"loads '" + kHighway + "'", 0, Joined(kHighwayReport), "Сбор нагрузки\n"},
        {"--decimal-separator , loads '" + dir.File("нет.rrc") + "'", 1, "",
         "Файл \"" + dir.File("нет.rrc") + "\" не найден\n"},
        // Only the start of a usage error is ours; the rest is the parser's.
        {"bogus", 2, "", "Ошибка в командной строке: "},
        // The codifier shipped beside the tool.
        {"materials --code 1905", 0, "", ""},
    };
    for (const Case& c : cases) {
        const std::string command = "LC_ALL=C.UTF-8 '" DUROVIA_CLI_PATH "' " + c.args + " >'" +
                                    dir.File("out") + "' 2>'" + dir.File("err") + "'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << command;
        EXPECT_EQ(WEXITSTATUS(status), c.code) << command;
        const std::string out = kadrix::ReadWholeFile(dir.File("out"));
        // An empty expected stdout with exit 0 marks the materials case, whose text comes from the
        // shipped catalogue and is only required to contain Цементобетон.
        if (c.out.empty() && c.code == 0) {
            EXPECT_NE(out.find("Цементобетон"), std::string::npos) << command;
        } else {
            EXPECT_EQ(out, c.out) << command;
        }
        const std::string err = kadrix::ReadWholeFile(dir.File("err"));
        // For code 2, stderr is cut to the length of the expected prefix before comparing.
        EXPECT_EQ(c.code == 2 ? err.substr(0, c.err.size()) : err, c.err) << command;
    }
}

}  // namespace
}  // namespace durovia

namespace durovia {
namespace {

// The tool as a careless user meets it: each mistake is refused with a
// Russian message before anything is computed or written, and each file it
// was given is left as it was.
class CliCarelessUseTest : public ::testing::Test {
  protected:
    // The code stays -1 unless Tool fills it.
    struct Outcome {
        int code = -1;
        std::string out;
        std::string err;
    };
    Outcome Tool(const std::string& args) const {
        // Changes into the fixture folder so that relative names such as P.rrc resolve there, and
        // always passes a comma as the separator.
        const std::string command =
            "cd '" + dir_.File("") +
            "' && LC_ALL=C.UTF-8 '" DUROVIA_CLI_PATH "' --decimal-separator , " + args + " >'" +
            dir_.File("out") + "' 2>'" + dir_.File("err") + "'";
        const int status = std::system(command.c_str());
        // Records a test failure when the tool did not exit normally.
        EXPECT_TRUE(WIFEXITED(status)) << command;
        return {WEXITSTATUS(status), kadrix::ReadWholeFile(dir_.File("out")),
                kadrix::ReadWholeFile(dir_.File("err"))};
    }
    // The local road with its layers changed by `edit`, saved as `name`.
    std::string Project(const std::string& name, const std::function<void(TDesign&)>& edit) const {
        // The separator is held at a comma while the sample is read and written, so its
        // comma-typed numbers convert; the bare name is returned, which Tool's cd makes reachable.
        const SeparatorGuard comma(',');
        TDesign design;
        ReadProjectFile(design, kLocal);
        edit(design);
        WriteProjectFile(design, dir_.File(name));
        return name;
    }

    TempDir dir_;
};

// The project is named plainly, with ./, through a symlink and by its absolute path; each form
// must be seen as the same file for --output, --drawing and --table alike, and the project's bytes
// must stay unchanged.
TEST_F(CliCarelessUseTest, OutputThatIsTheProjectIsRefused) {
    const std::string original = kadrix::ReadWholeFile(kLocal);
    kadrix::WriteFileAtomically(dir_.File("P.rrc"), original);
    // L.rrc is a relative symlink to P.rrc, so only resolving the link shows that the two are one
    // file.
    ASSERT_EQ(::symlink("P.rrc", dir_.File("L.rrc").c_str()), 0);
    const std::string cases[] = {
        "loads P.rrc -o P.rrc",
        "check P.rrc frost --output ./P.rrc",
        "report L.rrc -o P.rrc",
        "select P.rrc --drawing 1 L.rrc",
        "select P.rrc --table 1 '" + dir_.File("P.rrc") + "'",
    };
    for (const std::string& args : cases) {
        const Outcome r = Tool(args);
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_EQ(r.out, "") << args;
        EXPECT_NE(r.err.find("- это файл проекта; результат в него не записывается, проект "
                             "остается как был\nСправка: durovia-cli --help\n"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(kadrix::ReadWholeFile(dir_.File("P.rrc")), original) << args;
    }
}

TEST_F(CliCarelessUseTest, ReadOnlyOutputIsRefusedAndKept) {
    kadrix::WriteFileAtomically(dir_.File("отчет.txt"), "прежний");
    ::chmod(dir_.File("отчет.txt").c_str(), 0444);
    // A read-only target exits 1, not 2: the command line is right but the save fails, and the old
    // content stays.
    const Outcome r = Tool("loads '" + kLocal + "' -o отчет.txt");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "Файл \"отчет.txt\" доступен только для чтения\n");
    EXPECT_EQ(kadrix::ReadWholeFile(dir_.File("отчет.txt")), "прежний");
}

// A layer count beyond what a construction holds is refused at once; one
// within it that the file does not back is a damaged file too.
TEST_F(CliCarelessUseTest, LayerCountTheFileCannotHoldIsADamagedFile) {
    // The layer count 4 after the CRLF before the first layer name is replaced in the raw
    // Windows-1251 image. A billion passes the 100-layer limit, while 50 passes what the file's
    // lines hold, which is 4.
    const std::pair<const char*, std::string> cases[] = {
        {"1000000000",
         "задано 1\u00A0000\u00A0000\u00A0000 слоев, а в конструкции может быть не больше 100 "
         "слоев"},
        {"50", "задано 50 слоев, а файл вмещает не больше 4"},
    };
    for (const auto& [count, said] : cases) {
        std::string image = kadrix::ReadWholeFile(kLocal);
        const std::string line = "\r\n4\r\nБетон";
        const std::size_t at = image.find(kadrix::EncodeText(kadrix::CodePage::Windows1251, line));
        ASSERT_NE(at, std::string::npos);
        // at + 2 skips the CRLF, so exactly the one digit "4" is replaced.
        image.replace(at + 2, 1, count);
        kadrix::WriteFileAtomically(dir_.File("damaged.rrc"), image);
        const Outcome r = Tool("loads damaged.rrc");
        EXPECT_EQ(r.code, 1) << count;
        EXPECT_EQ(r.out, "") << count;
        EXPECT_EQ(r.err, "Неверный формат файла данных: в строке 34 " + said + "\n") << count;
    }
}

// A variant number or a code that is not a whole number is a mistake of the
// command line, told before any selection runs.
TEST_F(CliCarelessUseTest, NumbersOfTheCommandLineAreCheckedFirst) {
    const std::string project = "'" + kLocal + "'";
    // Non-numbers, a value past int (2147483648), zero and a negative are all refused with exit 2
    // before any drawing or sheet is started.
    const std::string cases[] = {
        "select " + project + " --drawing abc x.dxf",
        "select " + project + " --table 2147483648 x.docx",
        "select " + project + " --report 0",
        "select " + project + " --report -1",
        "materials --code abc",
    };
    for (const std::string& args : cases) {
        const Outcome r = Tool(args);
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_EQ(r.out, "") << args;
        EXPECT_EQ(r.err.rfind("Ошибка в командной строке: --", 0), 0U) << r.err;
        EXPECT_NE(r.err.find("должен быть целым числом"), std::string::npos) << r.err;
    }
    EXPECT_EQ(dir_.Names().size(), 2U);  // out and err: nothing written
}

// A slab too thin for the moment formula fails the check; asphalt concrete
// on top has no concrete strength to check.
TEST_F(CliCarelessUseTest, ThinSlabFailsAndAsphaltOnTopIsNamed) {
    // A 2.5 cm slab makes the strength coefficient print as a dash and fails with exit 3; code
    // 1002 on top has no row in the concrete parameter table, which is an error of the data with
    // exit 1.
    const Outcome thin = Tool("check " +
                              Project("thin.rrc",
                                      [](TDesign& d) {
                                          // Here the row is edited as numbers through TLayer
                                          // rather than as typed texts; equal Hmin and Hmax make
                                          // 2.5 cm the only thickness.
                                          TLayer slab = d.ReadLayerRow(0);
                                          slab.Hmin = slab.Hmax = 2.5;
                                          d.WriteLayerRow(0, slab);
                                      }) +
                              " deflect");
    EXPECT_EQ(thin.code, 3) << thin.err;
    EXPECT_NE(thin.out.find("\nКоэффициент прочности - -"), std::string::npos) << thin.out;
    EXPECT_TRUE(thin.out.ends_with("\nПрочность не обеспечена\n"));

    const Outcome asphalt = Tool("check " +
                                 Project("asphalt.rrc",
                                         [](TDesign& d) {
                                             TLayer top = d.ReadLayerRow(0);
                                             top.Code = 1002;
                                             d.WriteLayerRow(0, top);
                                         }) +
                                 " deflect");
    EXPECT_EQ(asphalt.code, 1);
    EXPECT_EQ(asphalt.err,
              "Для материала с кодом 1002 нет данных в табл. Таблица параметров бетона\n");
}

// An output without a name is a mistake of the command line, not a report
// silently kept to the screen; a device with no room left is a failed save.
TEST_F(CliCarelessUseTest, EmptyOutputNamesAndAFullDeviceAreTold) {
    const std::string project = "'" + kLocal + "' ";
    const auto usage = [](const char* option) {
        return std::string("Ошибка в командной строке: ") + option +
               ": не задано имя файла\nСправка: durovia-cli --help\n";
    };
    struct Case {
        std::string args;
        int code;
        std::string err;
    };
    // An empty name after -o, --drawing or --table is a usage error naming the option; on
    // /dev/full the write fails for lack of space, which must exit 1 with the disk-full message.
    const Case cases[] = {
        {"loads " + project + "-o ''", 2, usage("--output")},
        {"check " + project + "frost --output ''", 2, usage("--output")},
        {"report " + project + "-o ''", 2, usage("--output")},
        {"select " + project + "--drawing 1 ''", 2, usage("--drawing")},
        {"select " + project + "--table 1 ''", 2, usage("--table")},
        {"loads " + project + "-o /dev/full", 1,
         "Недостаточно места на диске для записи файла \"/dev/full\"\n"},
    };
    for (const Case& c : cases) {
        const Outcome r = Tool(c.args);
        EXPECT_EQ(r.code, c.code) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
    }
    EXPECT_EQ(dir_.Names().size(), 2U);  // out and err: nothing written
}

// ---------------------------------------------------------------------------
// Hostile inputs: absurd numbers, control characters, folders and endless
// files. Each is refused where it is read, with what it holds quoted as it is,
// and nothing of it reaches the terminal as "INF", "nan" or an escape code.

// The local road with one text of its layers changed, saved in `dir`.
std::string LocalWithLayerText(const TempDir& dir, int row, int column, const std::string& text) {
    // A column of -1 changes the name instead of a value. The row is deleted, re-added at the end
    // and swapped back up one place at a time: with 4 rows and row 2, the re-added row at index 3
    // is swapped with index 2, which restores the order.
    const SeparatorGuard comma(',');
    TDesign design;
    ReadProjectFile(design, kLocal);
    TLayerRow layer = design.LayerRow(row);
    if (column < 0) {
        layer.Name = text;
    } else {
        layer.Values[std::size_t(column)] = text;
    }
    design.DeleteLayerRow(row);
    design.AddLayerRow(layer);
    for (int i = design.LayerCount() - 1; i > row; --i) {
        design.SwapLayerRows(i, i - 1);
    }
    WriteProjectFile(design, dir.File("project.rrc"));
    return dir.File("project.rrc");
}

TEST_F(CliAppTest, LayerNumbersADoubleCannotHoldOrThatHideTheirTextAreRefused) {
    struct Case {
        std::string text;  // the subgrade's maximum thickness
        std::string quoted;
    };
    // The subgrade's maximum thickness gets text that no double can hold or that hides part of
    // itself: an overflowing exponent, 4000 nines, 28 followed by a NUL, and a leading space.
    const Case cases[] = {
        {"1e4000", "1e4000"},
        {std::string(4000, '9'), std::string(4000, '9')},
        {std::string("28\0", 3), "28\\x00"},
        {" 22", " 22"},
    };
    TDesign local;
    ReadProjectFile(local, kLocal);
    const std::string subgrade = local.LayerRow(3).Name;
    for (const Case& c : cases) {
        TempDir dir;
        const std::string project = LocalWithLayerText(dir, 3, 1, c.text);
        // Every command that reads the layers must refuse the value the same way: select, select
        // --json, report and check shear.
        for (const std::vector<std::string>& args : {std::vector<std::string>{"select", project},
                                                     {"select", project, "--json"},
                                                     {"report", project},
                                                     {"check", project, "shear"}}) {
            std::vector<std::string> all = {"--decimal-separator", ","};
            all.insert(all.end(), args.begin(), args.end());
            const Result r = Run(all);
            // substr(0, 10) keeps the failure messages short for the case of 4000 digits.
            EXPECT_EQ(r.code, 1) << args[0] << " " << c.quoted.substr(0, 10);
            EXPECT_EQ(r.out, "") << args[0] << " " << c.quoted.substr(0, 10);
            // The value is quoted as it is, the NUL shown as \x00, together with the field's label
            // and the 1-based layer number and name.
            EXPECT_EQ(r.err, "Неверное числовое значение \"" + c.quoted +
                                 "\" в поле \"Макс. толщина слоя, см\" слоя 4 \"" + subgrade +
                                 "\"\n")
                << args[0] << " " << c.quoted.substr(0, 10);
        }
    }
}

// A number that does not convert is told in Russian with the label of its
// field, and for a layer value with the layer, whichever command meets it.
TEST_F(CliAppTest, TextsThatAreNoNumbersAreNamedWithTheirFields) {
    struct Case {
        std::vector<std::string> command;  // after the project
        std::function<void(TDesign&)> change;
        std::string err;
    };
    // Clears both direct-entry flags, so that loads reads the service life Tsl.
    const auto traffic = [](TDesign& d) {
        d.SetFlag(TFlag::EnterSNp, false);
        d.SetFlag(TFlag::EnterNp, false);
    };
    // Three kinds of field: a real number with a unit stuck on, a whole number followed by a word,
    // and a layer's cost, whose message also names the layer's number and name.
    const Case cases[] = {
        {{"check", "frost"},
         [](TDesign& d) { d.SetText(param::Zpr, "1,4м"); },
         "Неверное числовое значение \"1,4м\" в поле \"Глубина промерзания грунта от "
         "поверхности покрытия, м\"\n"},
        {{"loads"},
         [&](TDesign& d) {
             traffic(d);
             d.SetText(param::Tsl, "20 лет");
         },
         "Неверное целое значение \"20 лет\" в поле \"Срок службы, лет\"\n"},
        {{"select"},
         [](TDesign& d) {
             ChangeLayerRow(d, 1, [](TLayerRow& row) {
                 row.Name = "Щебень";
                 row.Values[3] = "сорок";
             });
         },
         "Неверное числовое значение \"сорок\" в поле \"Условная стоимость\" слоя 2 "
         "\"Щебень\"\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // The command word goes before the project and its remaining words after it, as the tool's
        // syntax requires.
        std::vector<std::string> args = {"--decimal-separator", ",", c.command[0],
                                         LocalRoadCopy(dir, "project.rrc", c.change)};
        args.insert(args.end(), c.command.begin() + 1, c.command.end());
        const Result r = Run(args);
        EXPECT_EQ(r.code, 1) << c.err;
        EXPECT_EQ(r.err, c.err);
    }
}

// A name with escape codes is shown on the terminal, never obeyed; the report
// saved to a file keeps the name's bytes.
TEST_F(CliAppTest, ControlCharactersOfNamesAreShownOnTheTerminal) {
    TempDir dir;
    // The name holds ESC and BEL bytes; on stdout each must appear as a \x escape in its place
    // with no raw ESC left, while the saved Windows-1251 report keeps the bytes as they are.
    const std::string name = "Песок\x1B]0;взлом\x07\x1B[2J крупный";
    const std::string shown = "Песок\\x1B]0;взлом\\x07\\x1B[2J крупный";
    const std::string project = LocalWithLayerText(dir, 2, -1, name);
    const Result listing = Run({"--decimal-separator", ",", "select", project});
    EXPECT_EQ(listing.code, 0) << listing.err;
    EXPECT_NE(listing.out.find("Слой 3 - " + shown + "  "), std::string::npos) << listing.out;
    EXPECT_EQ(listing.out.find('\x1B'), std::string::npos);
    const std::string saved = dir.File("отчет.txt");
    const Result report = Run({"--decimal-separator", ",", "report", project, "-o", saved});
    EXPECT_EQ(report.code, 0) << report.err;
    EXPECT_NE(report.out.find("3: h=80,00 см - \"" + shown + "\""), std::string::npos);
    EXPECT_EQ(report.out.find('\x1B'), std::string::npos);
    EXPECT_NE(kadrix::ReadWholeFile(saved).find(
                  kadrix::EncodeText(kadrix::CodePage::Windows1251, "\"" + name + "\"")),
              std::string::npos);
}

// The program writes no control character into a table; a file made
// elsewhere may hold one.
TEST_F(CliMaterialsTest, EscapeCodesInANameAreShownAndAHugeModulusRefused) {
    TMatRec rec;
    rec.Code = 10001;
    rec.Type = 3;
    // The name is stored with a space that the tree file then gets ESC in place of: the file is
    // patched in its OEM 866 encoding at the first space of "Щебень [31m".
    AddExtraMaterial("Щебень [31m красный", rec);
    const std::string tree = dir_.File("MatTreeRigidConstruction.dbf");
    std::string treeImage = kadrix::ReadWholeFile(tree);
    const std::string oem = kadrix::EncodeText(kadrix::CodePage::Oem866, "Щебень [31m");
    const std::size_t at = treeImage.find(oem);
    ASSERT_NE(at, std::string::npos);
    treeImage[at + oem.find(' ')] = '\x1B';
    kadrix::WriteFileAtomically(tree, treeImage);
    // Both the full listing and the lookup of 10001 must show the ESC escaped.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"materials"}, {"materials", "--code", "10001"}}) {
        const Result r = RunIn(args);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_NE(r.out.find("10001  Щебень\\x1B[31m красный"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find('\x1B'), std::string::npos);
    }
    // E1 of the first extra material, after the header, the deletion mark and
    // CODE: a modulus a double cannot hold.
    const std::string extra = dir_.File("ExtraMatRigidConstruction.dbf");
    std::string image = kadrix::ReadWholeFile(extra);
    // Exactly twelve bytes are replaced by twelve, so the record's layout stays intact; the value
    // is right-aligned with spaces.
    image.replace(32 + 18 * 32 + 1 + 1 + 12, 12, "       1e400");
    kadrix::WriteFileAtomically(extra, image);
    const Result r = RunIn({"materials"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    // The reader's line names the value, the field, the 1-based record and the file, below the
    // tool's own line.
    EXPECT_EQ(r.err, "Ошибка загрузки дополнительных материалов из файла \"" + extra +
                         "\":\nНеверное число \"1e400\" в поле E1 записи 1 файла " + extra + "\n");
}

TEST_F(CliAppTest, WholeNumbersOfTheCommandLineAreSaidInRussian) {
    const auto refused = [](const char* option, const char* value, const char* range) {
        return std::string("Ошибка в командной строке: ") + option + ": значение \"" + value +
               "\" должно быть целым числом от " + range + "\nСправка: durovia-cli --help\n";
    };
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string err;
    };
    // Each option is read as a plain decimal whole number: an exponent, hex, a fraction and a
    // trailing control byte are refused with the option's range. 0120 reads as 120, which allows
    // the road's 120 combinations; +119 reads as 119, which then refuses them with exit 1.
    const Case cases[] = {
        {{"--max-combinations", "1e9"}, 2, refused("--max-combinations", "1e9", "1 до 1000000000")},
        {{"--max-combinations", "0"}, 2, refused("--max-combinations", "0", "1 до 1000000000")},
        {{"--max-combinations", "1000000001"},
         2,
         refused("--max-combinations", "1000000001", "1 до 1000000000")},
        {{"--max-combinations", "12\x1B"},
         2,
         refused("--max-combinations", "12\\x1B", "1 до 1000000000")},
        {{"--jobs", "0x10"}, 2, refused("--jobs", "0x10", "1 до 256")},
        {{"--options", "2.5"}, 2, refused("--options", "2.5", "0 до 63")},
        // Decimal, never octal: 0120 allows the 120 combinations of the road.
        {{"--max-combinations", "0120"}, 0, ""},
        {{"--max-combinations", "+119"},
         1,
         "При заданных параметрах возможны 120 вариантов конструкции. Уменьшите диапазон "
         "толщин, либо увеличьте шаг перебора. Допускается не более 119. Увеличьте "
         "--max-combinations или шаги перебора.\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--decimal-separator", ",", "select", kLocal};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = Run(args);
        EXPECT_EQ(r.code, c.code) << c.args[1];
        EXPECT_EQ(r.err, c.err) << c.args[1];
    }
}

TEST_F(CliAppTest, FoldersAndEndlessFilesAreNoProjects) {
    TempDir dir;
    struct Case {
        std::string project;
        std::string err;
    };
    // A folder is no project, and /dev/zero, which never ends, is refused by the 16 MB limit named
    // in its message.
    const Case cases[] = {
        {dir.File(""), "\"" + dir.File("") + "\" является папкой, а не файлом проекта\n"},
        {"/dev/zero", "Файл \"/dev/zero\" слишком велик (больше 16 МБ)\n"},
    };
    for (const Case& c : cases) {
        // Every command that opens a project must give the same refusal, exit 1 and an empty
        // stdout.
        for (const char* command : {"loads", "report", "select"}) {
            const Result r = Run({command, c.project});
            EXPECT_EQ(r.code, 1) << command << " " << c.project;
            EXPECT_EQ(r.out, "") << command << " " << c.project;
            EXPECT_EQ(r.err, c.err) << command << " " << c.project;
        }
    }
}

}  // namespace
}  // namespace durovia

namespace durovia {
namespace {

// A design whose costs or steps the selection could not walk through is
// refused at once, naming the layer, as an error of the design is: the tool
// ends with 1 instead of running for ever.
TEST_F(CliCarelessUseTest, WalksThatCouldNotEndAreRefused) {
    const std::string slab = "\"Бетон цементный дорожный класса Btb 3,2\"";
    struct Case {
        const char* file;
        double step;
        double price;
        std::string err;
    };
    // A price of 1e12 on the slab makes the costs too large to walk. At 18 cm one step of a double
    // is about 3.6e-15, so 18 + 1e-15 rounds back to 18 and a step of 1e-15 would never move the
    // thickness.
    const Case cases[] = {
        {"price.rrc", 1, 1e12,
         "Стоимость конструкции слишком велика для подбора: уменьшите цену или толщину слоя " +
             slab + "\n"},
        {"step.rrc", 1e-15, 2.8,
         "Шаг перебора слоя " + slab +
             " слишком мал для его толщины: толщины с таким шагом неразличимы. Увеличьте шаг "
             "перебора.\n"},
    };
    for (const Case& c : cases) {
        // The edit captures the case by reference and sets the step and the price as numbers
        // through TLayer.
        const Outcome r = Tool("select " + Project(c.file, [&c](TDesign& d) {
                                   TLayer layer = d.ReadLayerRow(0);
                                   layer.Step = c.step;
                                   layer.Price = c.price;
                                   d.WriteLayerRow(0, layer);
                               }));
        EXPECT_EQ(r.code, 1) << c.file;
        EXPECT_EQ(r.out, "") << c.file;
        // Both refusals exit 1 with the design error alone and no listing.
        EXPECT_EQ(r.err, c.err) << c.file;
    }
}

}  // namespace
}  // namespace durovia
