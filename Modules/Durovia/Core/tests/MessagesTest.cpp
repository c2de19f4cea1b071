// The report of a command, how it is saved, and the warnings of a run.
#include "Messages.h"

#include <gtest/gtest.h>

#include <thread>

#include "CadGlb.h"
#include "TestUtil.h"

namespace durovia {
namespace {

using test_util::Cp1251Lines;
using test_util::ErrorText;
using test_util::RecordingWarnings;
using test_util::SeparatorGuard;
using test_util::TempDir;

// Empty messages are kept as lines. TakeLines returns the lines and leaves the report empty, while
// ClearMessages empties it without returning anything.
TEST(ReportTest, LinesAreKeptUntilClearedOrTaken) {
    TReport report;
    report.AddMessage("");
    report.AddMessage("");
    report.AddMessage("Расчет");
    EXPECT_EQ(report.Lines(), (std::vector<std::string>{"", "", "Расчет"}));
    EXPECT_EQ(report.TakeLines(), (std::vector<std::string>{"", "", "Расчет"}));
    EXPECT_TRUE(report.Lines().empty());
    report.AddMessage("снова");
    report.ClearMessages();
    EXPECT_TRUE(report.Lines().empty());
}

// A plain %f prints two decimals (12.3456 gives "12,35"). %0.3f takes a long double, %.* takes its
// precision from the argument, and the guard supplies the comma.
TEST(ReportTest, FormatFollowsTheReportRules) {
    SeparatorGuard guard(',');
    TReport report;
    report.AddMessageFmt("h=%f см", 12.3456);
    report.AddMessageFmt("%0.3f МПа", 0.55066L);
    report.AddMessageFmt("%.*f", 1, 12.3456);
    report.AddMessageFmt("T=%d - %s", 20, "текст");
    EXPECT_EQ(report.Lines(),
              (std::vector<std::string>{"h=12,35 см", "0,551 МПа", "12,3", "T=20 - текст"}));
}

// The old file is longer than the report, and no tail of it survives, so the file is replaced
// whole. Lines are Windows-1251 bytes ending in CR LF, the empty line included.
TEST(SaveMessagesTest, SavedAsWindows1251WithCrLfReplacingAnExistingFile) {
    TempDir dir;
    const std::string path = dir.File("отчет.txt");
    kadrix::WriteFileAtomically(path, "старое содержимое, которое длиннее нового отчета");
    SaveMessages(path, {"Сбор нагрузки", "", "Группа расчетной нагрузки - A1(АК10)"});
    EXPECT_EQ(kadrix::ReadWholeFile(path),
              "\xD1\xE1\xEE\xF0 \xED\xE0\xE3\xF0\xF3\xE7\xEA\xE8\r\n\r\n" +
                  Cp1251Lines({"Группа расчетной нагрузки - A1(АК10)"}));
}

// The 1-based number of the first line that cannot be encoded is named, the old file keeps its
// bytes and no temporary is left.
TEST(SaveMessagesTest, LineWindows1251CannotHoldIsRefusedAndNothingWritten) {
    TempDir dir;
    const std::string path = dir.File("отчет.txt");
    kadrix::WriteFileAtomically(path, "прежний");
    EXPECT_EQ(ErrorText([&] {
                  SaveMessages(path, {"первая", "σ = 1,5 МПа"});
              }),
              "Строка 2 отчета содержит символы, которых нет в кодировке Windows-1251; файл не "
              "записан");
    EXPECT_EQ(kadrix::ReadWholeFile(path), "прежний");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"отчет.txt"});
}

// No lines give a zero-byte file, with no CR LF at all.
TEST(SaveMessagesTest, EmptyReportSavesAnEmptyFile) {
    TempDir dir;
    SaveMessages(dir.File("a.txt"), {});
    EXPECT_EQ(kadrix::ReadWholeFile(dir.File("a.txt")), "");
}

// Warnings raised on several threads reach the sink when the collector ends,
// each distinct text once in the order first raised, on the thread that made
// the collector.
TEST(WarningsTest, CollectedFromWorkersAndDeliveredOnceOnTheOwnThread) {
    RecordingWarnings sink;
    {
        TWarnings warnings(&sink);
        std::vector<std::thread> workers;
        for (int w = 0; w < 4; ++w) {
            // Four threads raise the same text 400 times in all; it is delivered once.
            workers.emplace_back([&] {
                for (int i = 0; i < 100; ++i) {
                    warnings.ShowWarning("первое");
                }
            });
        }
        for (std::thread& t : workers) {
            t.join();
        }
        warnings.ShowWarning("второе");
        warnings.ShowWarning("первое");
        EXPECT_TRUE(sink.texts.empty());  // nothing until the run ends
    }
    EXPECT_EQ(sink.texts, (std::vector<std::string>{"первое", "второе"}));
    // Both deliveries run on the thread that built the collector.
    EXPECT_EQ(sink.threads, std::vector<std::thread::id>(2, std::this_thread::get_id()));
}

// A sink that fails does not end the program while an error unwinds.
TEST(WarningsTest, FailingSinkIsPassedOver) {
    // The sink throws while the calculation error is unwinding out of the collector's scope. The
    // calculation error arriving intact shows the sink's exception is swallowed, since a second
    // exception escaping a destructor during unwinding would call std::terminate.
    class Throwing : public TWarningSink {
      public:
        void ShowWarning(const std::string&) override { throw kadrix::ECadError("окно"); }
    } sink;
    EXPECT_EQ(ErrorText([&] {
                  TWarnings warnings(&sink);
                  warnings.ShowWarning("внимание");
                  throw kadrix::ECadError("ошибка расчета");
              }),
              "ошибка расчета");
}

}  // namespace
}  // namespace durovia
