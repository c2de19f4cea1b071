/*
 * Tests writing a TArray as a dBASE III image with texts in code page 866, and reading it back.
 * DbfImage builds the bytes for a given date, and LoadFromDbfBytes checks the header, the field
 * descriptors against the array's structure and each record before filling the array. SaveToDbf
 * and LoadFromDbf do the same through files. The tests check byte layout, exact round trips, which
 * structure mismatches are refused, and that bad input either leaves the array untouched (header
 * errors) or empty (record errors).
 */
#include "Dbf.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "CadGlb.h"
#include "KadrixTestUtil.h"

namespace kadrix {
namespace {

using test_util::ErrorText;
using test_util::SeparatorGuard;
using test_util::TempDir;

constexpr const char* kTree = "(LEVEL,N,12),(CODE,N,12),(NAME,C,64),(FLAGS,N,12),(TAG,N,12)";
constexpr const char* kExtra =
    "(CODE,N,12),(E1,N,12,2),(E2,N,12,2),(E3,N,12,2),(E2ST,N,12,2),(PHI,N,12,3),(PHIST,N,12,3),"
    "(CN,N,12,3),(CNST,N,12,3),(GAMMA,N,12,3),(M,N,12,3),(ALPHA,N,12,3),(R0,n,12,3),(H,N,12,2),"
    "(TYPE,N,12),(PAR1,N,12,3),(PAR2,N,12,3),(PAR3,N,12,3)";

// An array of its own structure, made at the size the structure needs.
class Table : public TArray {
  public:
    // The record size is worked out from the structure text before the base is built, because
    // TArray takes it in its constructor.
    explicit Table(const char* structure) : TArray(StructureSize(structure)) {
        SetRecStructure(structure);
    }
};

// TAG is never set here, so it stays blank and is written as 0.
void AddTreeRow(TArray& tree, int level, int code, const std::string& name, int flags = 0) {
    const std::int32_t row = tree.AddEmpty();
    tree.SetFieldText(0, row, std::to_string(level));
    tree.SetFieldText(1, row, std::to_string(code));
    tree.SetFieldText(2, row, name);
    tree.SetFieldText(3, row, std::to_string(flags));
}

void FillTree(TArray& tree) {
    AddTreeRow(tree, 1, 0, "Грунты земляного полотна");
    AddTreeRow(tree, 2, 2034, "Суглинок легкий");
    AddTreeRow(tree, 2, 2038, "Глина", 1);
    AddTreeRow(tree, 1, 0, "Щебень, гравий, шлак");
    AddTreeRow(tree, 2, 3400, "Щебень неукрепленный Ё ё");
}

// A fixed date keeps the images of two runs byte-equal.
std::string Image(const TArray& array) {
    return DbfImage(array, 2026, 12, 15);
}

class DbfFiles : public ::testing::Test {
  protected:
    std::string Path(const char* name) const { return dir_.File(name); }
    static void Write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string Read(const std::string& path) { return ReadWholeFile(path); }
    // Each test gets its own temporary directory, so file names can repeat across tests.
    TempDir dir_;
};

TEST(DbfLayout, HeaderDescriptorsAndRecords) {
    Table tree(kTree);
    AddTreeRow(tree, 1, 1100, "Глина");
    const std::string bytes = Image(tree);
    // Header 32 bytes, five 32-byte field descriptors, one terminator byte, one 113-byte record
    // (deletion mark 1 + 12 + 12 + 64 + 12 + 12), and the end mark.
    ASSERT_EQ(bytes.size(), 32u + 5 * 32 + 1 + 113 + 1);
    EXPECT_EQ(bytes.substr(0, 12), std::string("\x03\x1A\x0C\x0F\x01\0\0\0\xC1\0\x71\0", 12));
    EXPECT_EQ(bytes.substr(32, 18), std::string("LEVEL\0\0\0\0\0\0N\0\0\0\0\x0C\0", 18));
    EXPECT_EQ(bytes[32 + 5 * 32], '\x0D');
    const std::string record = bytes.substr(32 + 5 * 32 + 1, 113);
    // A space for the deletion mark, then LEVEL and CODE, each right-aligned in 12 bytes.
    EXPECT_EQ(record.substr(0, 25), "            1        1100");
    // The same bytes TextToOem gives for "Глина"; the other 59 of the 64 bytes are spaces.
    EXPECT_EQ(record.substr(25, 5), "\x83\xAB\xA8\xAD\xA0");
    EXPECT_EQ(record.substr(30, 59), std::string(59, ' '));
    // Offset 89 is 1 + 12 + 12 + 64: FLAGS, then TAG, which was never set and is written as 0.
    EXPECT_EQ(record.substr(89), "           0           0");
    EXPECT_EQ(bytes.back(), '\x1A');
}

TEST(DbfLayout, NumbersRightAlignedWithPointAndSign) {
    Table t("(A,N,12,2),(B,N,12),(C,N,12,3),(D,N,12,0),(E,C,4)");
    t.SetRowCount(1);
    t.SetFieldText(0, 0, "12,5");
    t.SetFieldText(1, 0, "1100");
    t.SetFieldText(2, 0, "-0.0625");
    t.SetFieldText(3, 0, "-7");
    const std::string bytes = Image(t);
    const std::string record = bytes.substr(32 + 5 * 32 + 1, 1 + 4 * 12 + 4);
    // "12,5" is taken with a comma and written as 12.50; -0.0625 rounds to three places as -0.063;
    // the blank C field gives four spaces. The record is 1 + 4 * 12 + 4 = 53 bytes.
    EXPECT_EQ(record, "        12.50        1100      -0.063          -7    ");
}

TEST(DbfLayout, EmptyArrayGivesHeaderOnly) {
    Table extra(kExtra);
    const std::string bytes = Image(extra);
    // No records: header, 18 descriptors, terminator and end mark only, with a record count of
    // zero at offset 4.
    EXPECT_EQ(bytes.size(), 32u + 32 * 18 + 1 + 1);
    EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0'));
    Table back(kExtra);
    back.SetRowCount(3);
    LoadFromDbfBytes(back, bytes, "x.dbf");
    // Loading replaces the rows, so three prepared rows become none.
    EXPECT_EQ(back.RowCount(), 0);
}

TEST(DbfLayout, RoundTripIsByteForByte) {
    Table tree(kTree);
    FillTree(tree);
    const std::string first = Image(tree);
    Table back(kTree);
    int changes = 0;
    back.OnChange = [&](TArray&) { ++changes; };
    LoadFromDbfBytes(back, first, "tree.dbf");
    // OnChange fires once for the whole load, not once per row, and the loaded array counts as
    // unmodified.
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(back.Modified());
    EXPECT_EQ(back.RowCount(), 5);
    EXPECT_EQ(back.GetFieldText(2, 4), "Щебень неукрепленный Ё ё");
    EXPECT_EQ(back.GetFieldText(3, 2), "1");
    EXPECT_EQ(DbfImage(back, 2026, 12, 15), first);
    // The date bytes follow the day of writing.
    EXPECT_EQ(DbfImage(back, 1999, 1, 2).substr(1, 3), "\x63\x01\x02");
}

TEST(DbfLayout, ExtraMaterialsRoundTrip) {
    Table extra(kExtra);
    extra.SetRowCount(2);
    for (int col = 0; col < extra.FieldCount(); ++col) {
        extra.SetFieldText(col, 0, std::to_string(col + 1));
        // Columns 0 and 14 are CODE and TYPE, the two integer fields, so they get a whole number.
        extra.SetFieldText(col, 1, col == 0 || col == 14 ? "-5" : "-1,25");
    }
    const std::string first = Image(extra);
    Table back(kExtra);
    LoadFromDbfBytes(back, first, "extra.dbf");
    EXPECT_EQ(Image(back), first);
    // A decimal field reads back in the same text form FloatToStrFixed gives.
    EXPECT_EQ(back.GetFieldText(1, 1), FloatToStrFixed(-1.25, 2));
}

// One structure-match case: message empty means the load must succeed.
struct Refusal {
    const char* what;
    const char* fileStructure;
    const char* arrayStructure;
    std::string message;
};

// Refused: decimals into an integer field, a differing C width or a differing type. Accepted:
// other names, integers into a decimal field, another N width and extra file fields after the
// array's own.
TEST(DbfLoad, StructureMatch) {
    const std::vector<Refusal> cases = {
        {"tree into extra", kTree, kExtra, "Неподходящая структуа файла f.dbf"},
        {"extra into tree", kExtra, kTree, "Неподходящая структуа файла f.dbf"},
        {"decimals into integer", "(A,N,12,3)", "(A,N,12)", "Неподходящая структуа файла f.dbf"},
        {"other C width", "(A,C,10)", "(A,C,12)", "Неподходящая структуа файла f.dbf"},
        {"other type", "(A,C,4)", "(A,N,4)", "Неподходящая структуа файла f.dbf"},
        {"other names", "(X,N,12),(Y,N,12),(Z,C,64),(U,N,12),(V,N,12)", kTree, ""},
        {"integer into decimals", "(A,N,12,0)", "(A,N,12,3)", ""},
        {"other N width", "(A,N,8)", "(A,N,12)", ""},
        {"extra fields after", "(A,N,12),(B,C,5),(C,N,12,2)", "(A,N,12),(B,C,5)", ""},
    };
    for (const Refusal& c : cases) {
        Table file(c.fileStructure);
        file.SetRowCount(2);
        file.SetFieldText(0, 1, file.Field(0).type == 'C' ? "ab" : "42");
        Table target(c.arrayStructure);
        target.SetRowCount(7);
        const std::string message =
            ErrorText([&] { LoadFromDbfBytes(target, Image(file), "f.dbf"); });
        if (c.message.empty()) {
            EXPECT_EQ(message, "<no error>") << c.what;
            EXPECT_EQ(target.RowCount(), 2) << c.what;
            // A field with decimals shows "42" with its three places.
            EXPECT_EQ(target.GetFieldText(0, 1), target.Field(0).type == 'C' ? "ab"
                                                 : target.Field(0).decimals  ? "42.000"
                                                                             : "42")
                << c.what;
        } else {
            EXPECT_EQ(message, c.message) << c.what;
            // A refusal comes before any row is touched.
            EXPECT_EQ(target.RowCount(), 7) << c.what << ": the array stays as it was";
        }
    }
}

TEST(DbfLoad, BadHeadersLeaveTheArrayUntouched) {
    Table tree(kTree);
    FillTree(tree);
    const std::string good = Image(tree);
    // Returns the good image with bytes overwritten at the given offset.
    auto patched = [&](std::size_t at, const std::string& bytes) {
        std::string copy = good;
        copy.replace(at, bytes.size(), bytes);
        return copy;
    };
    // Offset 0 is the version byte, 8 the header length and 10 the record length in the dBASE III
    // header; offset 32 + 5 * 32 is the descriptor terminator.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {patched(0, "\x83"), "f.dbf не является файлом dBASE III+"},
        {"", "f.dbf не является файлом dBASE III+"},
        {good.substr(0, 20), "Поврежден заголовок файла f.dbf"},
        {good.substr(0, 100), "Поврежден заголовок файла f.dbf"},
        {patched(8, std::string("\x80\x20", 2)), "Недопустимое количество полей в записи"},
        {patched(32 + 5 * 32, "\x20"), "Поврежден заголовок файла f.dbf"},
        {patched(8, std::string("\x21\x00", 2)), "Неподходящая структуа файла f.dbf"},
        {patched(10, std::string("\x05\x00", 2)), "Поврежден заголовок файла f.dbf"},
    };
    for (const auto& [bytes, message] : cases) {
        Table target(kTree);
        target.SetRowCount(3);
        target.SetModified(false);
        EXPECT_EQ(ErrorText([&] { LoadFromDbfBytes(target, bytes, "f.dbf"); }), message);
        EXPECT_EQ(target.RowCount(), 3);
        EXPECT_FALSE(target.Modified());
    }
    // A TArray with no record structure cannot be matched against any file.
    TArray bare(16);
    EXPECT_EQ(ErrorText([&] { LoadFromDbfBytes(bare, good, "f.dbf"); }),
              "Отсутствует структура файла");
}

TEST(DbfLoad, BadRecordsLeaveTheArrayEmpty) {
    Table tree(kTree);
    FillTree(tree);
    const std::string good = Image(tree);
    std::string hugeCount = good;
    // A record count far beyond the data must end in a missing end mark, not a read past the
    // bytes.
    hugeCount.replace(4, 4, "\xFF\xFF\xFF\x7F");
    // The first field (LEVEL) of the first record, as the file holds it.
    const auto firstNumber = [&](const std::string& text) {
        std::string bytes = good;
        // 32 + 5 * 32 + 1 is the first record; one more skips its deletion mark, and LEVEL is
        // right-aligned in its 12 bytes.
        bytes.replace(32 + 5 * 32 + 1 + 1, 12, std::string(12 - text.size(), ' ') + text);
        return bytes;
    };
    const std::vector<std::pair<std::string, std::string>> cases = {
        {good.substr(0, good.size() - 1), "Нет признака конца файла f.dbf"},
        {good.substr(0, good.size() - 1) + "\x1B", "Нет признака конца файла f.dbf"},
        {good.substr(0, good.size() - 30), "Нет признака конца файла f.dbf"},
        {hugeCount, "Нет признака конца файла f.dbf"},
        {firstNumber("12x456"), "Неверное число \"12x456\" в поле LEVEL записи 1 файла f.dbf"},
        // Control characters are shown, not cut at or sent to a terminal.
        {firstNumber(std::string("1\0002\x1B", 4)),
         "Неверное число \"1\\x002\\x1B\" в поле LEVEL записи 1 файла f.dbf"},
    };
    for (const auto& [bytes, message] : cases) {
        Table target(kTree);
        target.SetRowCount(3);
        EXPECT_EQ(ErrorText([&] { LoadFromDbfBytes(target, bytes, "f.dbf"); }), message);
        EXPECT_EQ(target.RowCount(), 0);
        // Capacity of at most 5 shows that the huge header count was not used to reserve rows.
        EXPECT_LE(target.Capacity(), 5);
    }
}

// A real field holds a double: a number beyond its range would be "INF" in
// every list and report, so it is refused with the field and the record; a
// huge value it can hold still reads.
TEST(DbfLoad, RealsBeyondTheRangeOfADoubleAreRefused) {
    Table extra(kExtra);
    extra.SetRowCount(1);
    const std::string good = Image(extra);
    struct Case {
        const char* text;
        double value;  // when it reads
        const char* message;
    };
    const Case cases[] = {
        {"1e300", 1e300, nullptr},
        {"-1.5e308", -1.5e308, nullptr},
        {"1e400", 0, "Неверное число \"1e400\" в поле E1 записи 1 файла f.dbf"},
        {"-1e309", 0, "Неверное число \"-1e309\" в поле E1 записи 1 файла f.dbf"},
        {"99999999e301", 0, "Неверное число \"99999999e301\" в поле E1 записи 1 файла f.dbf"},
    };
    for (const Case& c : cases) {
        std::string bytes = good;
        const std::string text = c.text;
        // E1, the second field, after the deletion mark and CODE.
        bytes.replace(32 + 18 * 32 + 1 + 1 + 12, 12, std::string(12 - text.size(), ' ') + text);
        Table back(kExtra);
        if (c.message != nullptr) {
            EXPECT_EQ(ErrorText([&] { LoadFromDbfBytes(back, bytes, "f.dbf"); }), c.message);
            continue;
        }
        LoadFromDbfBytes(back, bytes, "f.dbf");
        double value = 0;
        // The raw double is read from the row, since text formatting would hide whether the value
        // came through exactly.
        std::memcpy(&value, back.RowData(0) + back.Field(1).offset, sizeof value);
        EXPECT_EQ(value, c.value) << c.text;
    }
}

// A record marked '*' is still loaded, and a blank number reads as 0.
TEST(DbfLoad, DeletedRecordsAndBlankNumbersAreLoaded) {
    Table tree(kTree);
    FillTree(tree);
    std::string bytes = Image(tree);
    const std::size_t first = 32 + 5 * 32 + 1;
    bytes[first] = '*';
    bytes.replace(first + 1, 12, std::string(12, ' '));
    Table back(kTree);
    LoadFromDbfBytes(back, bytes, "f.dbf");
    EXPECT_EQ(back.RowCount(), 5);
    EXPECT_EQ(back.GetFieldText(0, 0), "0");
    EXPECT_EQ(back.GetFieldText(2, 0), "Грунты земляного полотна");
}

TEST_F(DbfFiles, SaveAndLoadThroughFiles) {
    Table tree(kTree);
    FillTree(tree);
    tree.SetModified(true);
    const std::string path = Path("MatTree.dbf");
    SaveToDbf(tree, path);
    // SaveToDbf leaves Modified as it was.
    EXPECT_TRUE(tree.Modified()) << "the owner clears Modified after saving";
    Table back(kTree);
    LoadFromDbf(back, path);
    EXPECT_EQ(back.RowCount(), 5);
    // Bytes 1 to 3 hold the date of writing, which differs from the fixed date of Image, so the
    // comparison starts after them.
    EXPECT_EQ(Read(path).substr(4), Image(tree).substr(4));
    EXPECT_THROW(LoadFromDbf(back, Path("missing.dbf")), EInOutError);
    // A failed open keeps the rows loaded before.
    EXPECT_EQ(back.RowCount(), 5);
}

// A save that fails leaves the earlier file byte-equal and no other file behind in the directory.
TEST_F(DbfFiles, FailedSaveKeepsTheOldFile) {
    Table tree(kTree);
    FillTree(tree);
    const std::string path = Path("MatTree.dbf");
    SaveToDbf(tree, path);
    const std::string before = Read(path);

    Table wide("(A,N,4,2)");
    wide.SetRowCount(1);
    // 12345.00 needs 8 bytes, but field A is 4 wide.
    wide.SetFieldText(0, 0, "12345");
    EXPECT_EQ(ErrorText([&] { SaveToDbf(wide, path); }),
              "Значение 12345.00 не помещается в поле A шириной 4");
    EXPECT_EQ(Read(path), before);
    EXPECT_EQ(dir_.Names(), std::vector<std::string>{"MatTree.dbf"});
    EXPECT_THROW(SaveToDbf(tree, Path("no-such-dir/x.dbf")), EInOutError);
}

// An independent reader: Debian's python3-dbfread must read our file as a
// dBASE III table with the texts in code page 866.
TEST_F(DbfFiles, IndependentReaderAgrees) {
    Table extra(kExtra);
    extra.SetRowCount(1);
    extra.SetFieldText(0, 0, "10001");
    extra.SetFieldText(1, 0, "1234,5");
    extra.SetFieldText(12, 0, "-2.125");
    Table tree(kTree);
    FillTree(tree);
    SaveToDbf(extra, Path("extra.dbf"));
    SaveToDbf(tree, Path("tree.dbf"));
    const std::string script = std::string(TEST_DATA_DIR) + "/dbfread_dump.py";
    // 2>&1 puts the script's errors into the output, so a failure shows in the message.
    const std::string command =
        "/usr/bin/python3 " + script + " " + Path("tree.dbf") + " " + Path("extra.dbf") + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe) != nullptr) {
        output += buf;
    }
    // A nonzero status means the script failed or could not run.
    ASSERT_EQ(pclose(pipe), 0) << output;
    // Decimal fields print with a point, integer fields without; unset numbers read as zero.
    EXPECT_EQ(output,
              "LEVEL CODE NAME FLAGS TAG\n"
              "1|0|Грунты земляного полотна|0|0\n"
              "2|2034|Суглинок легкий|0|0\n"
              "2|2038|Глина|1|0\n"
              "1|0|Щебень, гравий, шлак|0|0\n"
              "2|3400|Щебень неукрепленный Ё ё|0|0\n"
              "CODE E1 E2 E3 E2ST PHI PHIST CN CNST GAMMA M ALPHA R0 H TYPE PAR1 PAR2 PAR3\n"
              "10001|1234.5|0.0|0.0|0.0|0.0|0.0|0.0|0.0|0.0|0.0|0.0|-2.125|0.0|0|0.0|0.0|0.0\n");
}

}  // namespace
}  // namespace kadrix
