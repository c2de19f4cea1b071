#include "CliApp.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "CadGlb.h"
#include "ProjectFile.h"
#include "TestUtil.h"

namespace durovia {
namespace {

using testing::Cp1251Lines;
using testing::TempDir;

const std::string kExamples = TEST_SOURCE_ROOT "/examples/";
const std::string kHighway = kExamples + "highway-cat2.rrc";

struct Result {
    int code = -1;
    std::string out;
    std::string err;
};

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

class CliAppTest : public ::testing::Test {
  protected:
    // The locale's separator is the default: make it known.
    void SetUp() override { ::setenv("LC_ALL", "C.UTF-8", 1); }
    void TearDown() override { kadrix::SetDecimalSeparator('.'); }

    static Result Run(const std::vector<std::string>& args) {
        std::vector<const char*> argv = {"durovia-cli"};
        for (const std::string& arg : args) {
            argv.push_back(arg.c_str());
        }
        std::ostringstream out;
        std::ostringstream err;
        Result result;
        result.code = TCliApp(out, err).Run(static_cast<int>(argv.size()), argv.data());
        result.out = out.str();
        result.err = err.str();
        return result;
    }
};

const std::vector<std::string> kHighwayReport = {
    "Группа расчетной нагрузки - A2",
    "Диаметр штампа расчетного колеса - 39.000 см",
    "Приведенная интенсивность на год службы T=1 - 1495.095 авт/сут",
    "Приведенная интенсивность на срок службы дорожной одежды T= 25 - 3832.383 авт/сут",
    "Расчетное количество дней в году - 145",
    "Суммарное расчетное число приложений расчетной нагрузки - 9416585.155",
};

TEST_F(CliAppTest, LoadsPrintsExactlyTheReportAndTheCaptionApart) {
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
    for (const Case& c : cases) {
        const Result r = Run({"--decimal-separator", ",", "loads", kExamples + c.file});
        EXPECT_EQ(r.code, 0) << c.file;
        EXPECT_EQ(r.out, Joined(c.report)) << c.file;
    }
}

TEST_F(CliAppTest, OutputFileIsTheSavedReport) {
    TempDir dir;
    const std::string path = dir.File("отчет.txt");
    const Result r = Run({"loads", kHighway, "--output", path});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, Joined(kHighwayReport));
    EXPECT_EQ(kadrix::ReadWholeFile(path), Cp1251Lines(kHighwayReport));
}

TEST_F(CliAppTest, DesignOrFileErrorsExitWithOne) {
    TempDir dir;
    TDesign fresh;
    fresh.SetProjectFileName(dir.File("new.rrc"));
    SaveProject(fresh);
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
    EXPECT_NE(r.err.find(dir.File("нет/отчет.txt")), std::string::npos) << r.err;
}

TEST_F(CliAppTest, UsageErrorsExitWithTwo) {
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
        EXPECT_EQ(r.code, 2) << ::testing::PrintToString(args);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("Ошибка в командной строке: ", 0), 0U) << r.err;
    }
}

TEST_F(CliAppTest, HelpForTheToolAndTheCommand) {
    const Result tool = Run({"--help"});
    EXPECT_EQ(tool.code, 0);
    EXPECT_NE(tool.out.find("loads"), std::string::npos);
    EXPECT_NE(tool.out.find("--decimal-separator"), std::string::npos);
    const Result loads = Run({"loads", "--help"});
    EXPECT_EQ(loads.code, 0);
    EXPECT_NE(loads.out.find("--output"), std::string::npos);
    EXPECT_EQ(loads.out.find("--decimal-separator"), std::string::npos);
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
    const Case cases[] = {
        {"loads '" + kHighway + "'", 0, Joined(kHighwayReport), "Сбор нагрузки\n"},
        {"--decimal-separator , loads '" + dir.File("нет.rrc") + "'", 1, "",
         "Файл \"" + dir.File("нет.rrc") + "\" не найден\n"},
        // Only the start of a usage error is ours; the rest is the parser's.
        {"bogus", 2, "", "Ошибка в командной строке: "},
    };
    for (const Case& c : cases) {
        const std::string command = "LC_ALL=C.UTF-8 '" DUROVIA_CLI_PATH "' " + c.args + " >'" +
                                    dir.File("out") + "' 2>'" + dir.File("err") + "'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << command;
        EXPECT_EQ(WEXITSTATUS(status), c.code) << command;
        EXPECT_EQ(kadrix::ReadWholeFile(dir.File("out")), c.out) << command;
        const std::string err = kadrix::ReadWholeFile(dir.File("err"));
        EXPECT_EQ(c.code == 2 ? err.substr(0, c.err.size()) : err, c.err) << command;
    }
}

}  // namespace
}  // namespace durovia
