#include "Messages.h"

#include <gtest/gtest.h>

#include "CadGlb.h"
#include "TestUtil.h"

namespace durovia {
namespace {

using testing::Cp1251Lines;
using testing::ErrorText;
using testing::SeparatorGuard;
using testing::TempDir;

class MessagesTest : public ::testing::Test {
  protected:
    void SetUp() override { ClearMessages(); }
    void TearDown() override { ClearMessages(); }
};

TEST_F(MessagesTest, LinesAreKeptUntilCleared) {
    AddMessage("");
    AddMessage("");
    AddMessage("Расчет");
    EXPECT_EQ(Messages(), (std::vector<std::string>{"", "", "Расчет"}));
    ClearMessages();
    EXPECT_TRUE(Messages().empty());
}

TEST_F(MessagesTest, FormatFollowsTheReportRules) {
    SeparatorGuard guard(',');
    AddMessageFmt("h=%f см", 12.3456);
    AddMessageFmt("%0.3f МПа", 0.55066L);
    AddMessageFmt("%.*f", 1, 12.3456);
    AddMessageFmt("T=%d - %s", 20, "текст");
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"h=12,35 см", "0,551 МПа", "12,3", "T=20 - текст"}));
}

TEST_F(MessagesTest, SavedAsWindows1251WithCrLfReplacingAnExistingFile) {
    TempDir dir;
    const std::string path = dir.File("отчет.txt");
    kadrix::WriteFileAtomically(path, "старое содержимое, которое длиннее нового отчета");
    AddMessage("Сбор нагрузки");
    AddMessage("");
    AddMessage("Группа расчетной нагрузки - A1(АК10)");
    SaveMessages(path);
    EXPECT_EQ(kadrix::ReadWholeFile(path),
              "\xD1\xE1\xEE\xF0 \xED\xE0\xE3\xF0\xF3\xE7\xEA\xE8\r\n\r\n" +
                  Cp1251Lines({"Группа расчетной нагрузки - A1(АК10)"}));
}

TEST_F(MessagesTest, LineWindows1251CannotHoldIsRefusedAndNothingWritten) {
    TempDir dir;
    const std::string path = dir.File("отчет.txt");
    kadrix::WriteFileAtomically(path, "прежний");
    AddMessage("первая");
    AddMessage("σ = 1,5 МПа");
    EXPECT_EQ(ErrorText([&] { SaveMessages(path); }),
              "Строка 2 отчета содержит символы, которых нет в кодировке Windows-1251; файл не "
              "записан");
    EXPECT_EQ(kadrix::ReadWholeFile(path), "прежний");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"отчет.txt"});
}

TEST_F(MessagesTest, EmptyListSavesAnEmptyFile) {
    TempDir dir;
    SaveMessages(dir.File("a.txt"));
    EXPECT_EQ(kadrix::ReadWholeFile(dir.File("a.txt")), "");
}

}  // namespace
}  // namespace durovia
