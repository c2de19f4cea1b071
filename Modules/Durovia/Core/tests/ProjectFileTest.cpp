/*
 * Tests the project file. TProjectWriter renders a TDesign as Windows-1251 lines ending in CR LF,
 * TProjectReader parses such an image back into a design, and ReadProjectFile and WriteProjectFile
 * wrap them with size limits, all-or-nothing reading and file stamps. The helpers decode an image
 * into lines, replace one line or keep only the first lines, so each damaged file is derived from
 * a correct image. FullDesign gives every input its own value, so a value read into the wrong
 * place shows up in a round trip.
 */
#include "ProjectFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <initializer_list>
#include <utility>

#include "CadGlb.h"
#include "CodePages.h"
#include "TestUtil.h"

namespace durovia {
namespace {

using test_util::Cp1251Lines;
using test_util::ErrorText;
using test_util::TempDir;

// The lines of a file image, decoded, without their CR LF.
std::vector<std::string> Lines(const std::string& bytes) {
    // Splits on CR LF and decodes each piece from Windows-1251. A last piece without CR LF runs to
    // the end, and start then passes the size and ends the loop. A trailing CR LF adds no empty
    // line, and an empty image gives no lines.
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            end = bytes.size();
        }
        lines.push_back(kadrix::DecodeText(kadrix::CodePage::Windows1251,
                                           std::string_view(bytes).substr(start, end - start)));
        start = end + 2;
    }
    return lines;
}

// number is 1-based, and at() throws if the image has fewer lines. The whole image is re-encoded,
// each line ending in CR LF.
std::string WithLine(const std::string& bytes, std::size_t number, const std::string& text) {
    std::vector<std::string> lines = Lines(bytes);
    lines.at(number - 1) = text;
    return Cp1251Lines(lines);
}

// If count exceeds the lines present, resize pads with empty lines, which are then written as
// blank lines.
std::string FirstLines(const std::string& bytes, std::size_t count) {
    std::vector<std::string> lines = Lines(bytes);
    lines.resize(count);
    return Cp1251Lines(lines);
}

// Each helper applies a list of (id, value) pairs to the design in the order given.
void SetChoices(TDesign& d, std::initializer_list<std::pair<int, int>> choices) {
    for (const auto& [id, index] : choices) {
        d.SetItemIndex(id, index);
    }
}

void SetTexts(TDesign& d, std::initializer_list<std::pair<int, const char*>> texts) {
    for (const auto& [id, text] : texts) {
        d.SetText(id, text);
    }
}

void SetFlags(TDesign& d, std::initializer_list<std::pair<TFlag, bool>> flags) {
    for (const auto& [flag, on] : flags) {
        d.SetFlag(flag, on);
    }
}

// A design in which every input holds a value of its own, both decimal
// separators among the number texts.
TDesign FullDesign() {
    // The selector is set before the loop because the load group's choice list depends on it, and
    // the loop sizes each index by ChoiceItems. The loop covers only the ids below the selector.
    TDesign d;
    d.SetItemIndex(param::LoadingGroupSelector, 0);
    for (int id = 1; id < param::LoadingGroupSelector; ++id) {
        const TParamInfo& info = ParamInfo(id);
        switch (info.Kind) {
            case TParamKind::Choice:
                // id * 7 modulo the item count spreads the indices. For example, id 3 with 5 items
                // gets 21 % 5 = 1.
                d.SetItemIndex(id, id * 7 % static_cast<int>(d.ChoiceItems(id).size()));
                break;
            case TParamKind::IntegerText:
                d.SetText(id, std::to_string(100 + id));
                break;
            case TParamKind::RealText:
                // Even ids get a comma and odd ids a point: id 4 gives "4,5" and id 5 gives
                // "5.25".
                d.SetText(id, kadrix::Format(id % 2 == 0 ? "%d,5" : "%d.25", id));
                break;
            case TParamKind::FreeText:
                d.SetText(id, kadrix::Format("Текст «%d»", id));
                break;
            default:
                break;
        }
    }
    for (int i = 0; i < kFlagCount; ++i) {
        // Every third flag, starting with flag 1, is off, so both states are written.
        d.SetFlag(static_cast<TFlag>(i), i % 3 != 1);
    }
    d.SetKn("0,97");
    // Two layers, each a name and five texts, make six lines per layer and twelve in all beyond
    // the base 59.
    d.AddLayerRow(
        TLayerRow{"Бетон цементный дорожный класса Btb 4,0", {"22", "28", "1", "3,2", "1901"}});
    d.AddLayerRow(TLayerRow{"Суглинок легкий", {"0", "0", "0", "0", "2034"}});
    return d;
}

std::string Image(const TDesign& design) {
    return TProjectWriter(design).Write();
}

TEST(ProjectFileTest, NewDesignIsWrittenAsFiftyNineLines) {
    // clang-format off
    const std::vector<std::string> expected = {
        "RBBF", "3",
        "#Расчет жесткой дорожной одежды по МР 21.03-99 (с учетом ОДН 218.046-01)",
        "-1", "-1", "-1", "-1", "-1", "-1", "-1", "-1", "-1",  // zone … subgrade type
        "0", "", "",                                           // Delta2, Zpr, Zugv
        "-1",                                                  // Kupl
        "-1", "", "", "0",                                     // load group, Qrst, P, Kb
        "0", "0", "0", "0", "0", "0",                          // Num1…Num6
        "0", "", "", "", "", "0", "1",                         // EnterNp … Snp
        "0",                                                   // no layers
        "", "", "", "", "0", "0",                              // Hrn, Idr, I1, I2, measures
        "", "", "", "", "-1", "",                              // Kf, Tz, Kpor, Bpav, cross, Lput
        "1", "0", "0", "0",                                    // Drenage1…4
        "", "", "", "", "",                                    // trench, district, object
        "0", "0",                                              // Ksht, CheckMinimumHeight
        "-1",                                                  // load standard
        "",                                                    // Kn
    };
    // clang-format on
    ASSERT_EQ(expected.size(), 59U);
    // A new design makes no choices, and each unchosen choice is written as -1.
    EXPECT_EQ(Image(TDesign()), Cp1251Lines(expected));

    TDesign chosen;
    chosen.SetItemIndex(param::LoadingGroupSelector, 0);
    // New() keeps the selector chosen just before it, so the load-standard line (the 58th) reads
    // "0" rather than "-1".
    chosen.New();
    EXPECT_EQ(Lines(Image(chosen)).at(57), "0");
}

TEST(ProjectFileTest, ReadingBackReproducesEveryInput) {
    const TDesign design = FullDesign();
    const std::string bytes = Image(design);
    // The 59 lines of a design without layers plus six per layer.
    EXPECT_EQ(Lines(bytes).size(), 59U + 6 * 2);

    // The target starts with another selector and a layer row of its own, so matching inputs and
    // an identical rewritten image show the read replaced both.
    TDesign other;
    other.SetItemIndex(param::LoadingGroupSelector, 1);
    other.AddLayerRow();
    TProjectReader(other).Read(bytes);
    EXPECT_TRUE(other.SameInputs(design));
    EXPECT_EQ(Image(other), bytes);
}

// The file's group index 4 ("Другая") is kept even though the design showed the list of selector 1
// before the read.
TEST(ProjectFileTest, OtherLoadOfTheFileStandardIsKept) {
    TDesign saved;
    SetChoices(saved, {{param::LoadingGroupSelector, 0}, {param::LoadingGroup, 4}});
    TDesign shown;
    shown.SetItemIndex(param::LoadingGroupSelector, 1);  // four groups on show
    TProjectReader(shown).Read(Image(saved));
    EXPECT_EQ(shown.GetIntParam(param::LoadingGroup), 4);
    EXPECT_EQ(shown.ChoiceItems(param::LoadingGroup)[4], "Другая");
}

// Blanks around the magic word are ignored, but case and extra characters are not; an empty image
// fails the same way.
TEST(ProjectFileTest, MagicLine) {
    const std::string image = Image(TDesign());
    struct Case {
        const char* line;
        const char* error;
    };
    for (const Case& c :
         {Case{"  RBBF  ", "<no error>"}, Case{"rbbf", "Неверный формат файла данных"},
          Case{"RBBF3", "Неверный формат файла данных"},
          Case{"", "Неверный формат файла данных"}}) {
        TDesign design;
        EXPECT_EQ(ErrorText([&] { TProjectReader(design).Read(WithLine(image, 1, c.line)); }),
                  c.error)
            << c.line;
    }
    TDesign design;
    EXPECT_EQ(ErrorText([&] { TProjectReader(design).Read(""); }), "Неверный формат файла данных");
}

// Only the leading integer of the version line counts, after optional blanks, and text after it is
// ignored. 0, -1 and 4 are refused as unsupported. Non-numbers, empty lines and values beyond int
// are reported with the line number and the text as written.
TEST(ProjectFileTest, VersionLine) {
    const std::string image = Image(TDesign());
    struct Case {
        const char* line;
        const char* error;
    };
    for (const Case& c :
         {Case{"3 (текущая)", "<no error>"}, Case{"  3", "<no error>"},
          Case{"4", "Неподдерживаемая версия файла"}, Case{"0", "Неподдерживаемая версия файла"},
          Case{"-1", "Неподдерживаемая версия файла"},
          Case{"три", "Invalid numeric input: строка 2, записано \"три\""},
          Case{"", "Invalid numeric input: строка 2, записано \"\""},
          Case{"99999999999", "Invalid numeric input: строка 2, записано \"99999999999\""}}) {
        TDesign design;
        EXPECT_EQ(ErrorText([&] { TProjectReader(design).Read(WithLine(image, 2, c.line)); }),
                  c.error)
            << c.line;
    }
}

// The expected design is built input by input, and both the image and SameInputs must match what
// the version 2 file reads into.
TEST(ProjectFileTest, VersionTwoFileKeepsTheReliabilityAsAnItemIndex) {
    TDesign design;
    TProjectReader(design).ReadFile(TEST_DATA_DIR "/version2.rrc");

    TDesign expected;
    // clang-format off
    SetChoices(expected, {{21, 13}, {22, 2}, {23, 1}, {param::Category, 3}, {1, 4}, {2, 3}, {13, 2},
                          {14, 7}, {25, 1}, {29, 3}, {param::LoadingGroupSelector, 1}, {param::LoadingGroup, 2}, {38, 0}});
    SetTexts(expected, {{26, "0,05"}, {27, "1,7"}, {28, "2.2"}, {17, "62,5"}, {16, "0,75"},
                        {3, "11"}, {4, "22"}, {5, "33"}, {6, "44"}, {7, "55"}, {8, "66"},
                        {18, "1200"}, {9, "1.03"}, {11, "25"}, {10, "3"}, {19, "2500000"},
                        {30, "2,1"}, {31, "40"}, {32, "25"}, {33, "12"}, {35, "6,5"}, {36, "3"},
                        {37, "0,22"}, {39, "7"}, {40, "3,75"}, {41, "0,5"}, {42, "1,2"},
                        {43, "0,1"}, {44, "Псковская область"}, {45, "Участок км 3 - км 7"}});
    SetFlags(expected, {{TFlag::Kb, true}, {TFlag::EnterSNp, true}, {TFlag::Measure2, true},
                        {TFlag::Drenage1, false}, {TFlag::Drenage2, true}, {TFlag::Drenage3, true},
                        {TFlag::Ksht, true}});
    // clang-format on
    expected.SetKn("0,95");
    expected.AddLayerRow(
        TLayerRow{"Бетон цементный дорожный класса Btb 4,4", {"20", "24", "2", "4,5", "1900"}});

    EXPECT_EQ(Image(design), Image(expected));
    EXPECT_TRUE(design.SameInputs(expected));
    // After the read the group list is the one for selector 1, where item 2 is the one shown.
    EXPECT_EQ(design.ChoiceItems(param::LoadingGroup)[2], "AК6");
}

// The design starts with selector 1 and a reliability of "0,98". The expected design sets neither,
// so the version 1 read resets the selector to 0 and empties the reliability rather than keeping
// them.
TEST(ProjectFileTest, VersionOneFileHasTheLoadsOfOdn) {
    TDesign design;
    design.SetItemIndex(param::LoadingGroupSelector, 1);
    design.SetKn("0,98");
    TProjectReader(design).ReadFile(TEST_DATA_DIR "/version1.rrc");

    TDesign expected;
    // clang-format off
    SetChoices(expected, {{21, 3}, {22, 0}, {23, 0}, {param::Category, 1}, {1, 1}, {2, 0}, {13, 0},
                          {14, 2}, {25, 0}, {29, 1}, {param::LoadingGroupSelector, 0}, {param::LoadingGroup, 4}, {38, 1}});
    SetTexts(expected, {{26, "0"}, {27, "1,5"}, {28, "0,9"}, {17, "60"}, {16, "0,8"}, {3, "0"},
                        {4, "150"}, {5, "300"}, {6, "200"}, {7, "10"}, {8, "40"}, {18, ""},
                        {9, "1,05"}, {11, "30"}, {10, "1"}, {19, "1"}, {30, ""}, {31, "30"},
                        {32, "20"}, {33, "10"}, {35, "5"}, {36, "4"}, {37, "0,3"}, {39, "7,5"},
                        {40, "8,25"}, {44, "Новгородская область"}, {45, "Подъезд к карьеру"}});
    SetFlags(expected, {{TFlag::Measure1, true}, {TFlag::Drenage4, true},
                        {TFlag::CheckMinimumHeight, true}});
    // clang-format on
    expected.AddLayerRow(
        TLayerRow{"Бетон цементный дорожный класса Btb 3,6", {"22", "26", "2", "3", "1902"}});

    EXPECT_EQ(Image(design), Image(expected));
    EXPECT_TRUE(design.SameInputs(expected));
    EXPECT_EQ(design.ChoiceItems(param::LoadingGroup)[4], "Другая");
}

// Everything past the last line of an early-ending file reads as 0, an empty text or item 0. The
// load group read earlier keeps the file's index.
TEST(ProjectFileTest, FileEndingEarlyReadsZerosAndEmptyTexts) {
    const TDesign full = FullDesign();
    const std::string image = Image(full);

    // Everything up to the total number of applications.
    TDesign design = FullDesign();
    TProjectReader(design).Read(FirstLines(image, 33));
    EXPECT_EQ(design.GetIntParam(param::Category), full.GetIntParam(param::Category));
    EXPECT_EQ(design.Text(19), full.Text(19));
    EXPECT_EQ(design.LayerCount(), 0);
    EXPECT_EQ(design.Text(30), "");
    EXPECT_EQ(design.ItemIndex(38), 0);  // a missing choice line reads as item 0
    EXPECT_FALSE(design.Flag(TFlag::Drenage1));
    EXPECT_FALSE(design.Flag(TFlag::Measure1));
    EXPECT_EQ(design.GetIntParam(param::LoadingGroupSelector), 0);
    EXPECT_EQ(design.ItemIndex(param::LoadingGroup), full.ItemIndex(param::LoadingGroup));
    EXPECT_EQ(design.Kn(), "");

    // Inside the second layer's block: its missing values are empty, and a
    // block wholly past the end adds no row.
    TDesign cut;
    // With the count raised to 3 and the image cut after 43 lines, layer 2 gets its name and two
    // values and its other three are empty. Layer 3 lies wholly past the end and adds no row.
    TProjectReader(cut).Read(WithLine(FirstLines(image, 43), 34, "3"));
    ASSERT_EQ(cut.LayerCount(), 2);
    EXPECT_EQ(cut.LayerRow(1), (TLayerRow{"Суглинок легкий", {"0", "0", "", "", ""}}));

    TDesign most;
    // A count of kMaxLayers with nothing after it adds no rows at all.
    TProjectReader(most).Read(WithLine(FirstLines(image, 34), 34, std::to_string(kMaxLayers)));
    EXPECT_EQ(most.LayerCount(), 0);

    // The last line without its CR LF.
    TDesign last;
    // A last line without its CR LF still reads back every input.
    TProjectReader(last).Read(image.substr(0, image.size() - 2));
    EXPECT_TRUE(last.SameInputs(full));
}

// A layer count whose rows would run into the drainage and tail blocks that
// the file holds is a damaged file, named by its line; a count that fits, a
// file without its last lines and every sample and version read as before.
TEST(ProjectFileTest, LayerCountTheFileCannotHoldIsRefused) {
    // Two layers leave room for exactly two six-line blocks between the count and the tail. A
    // larger count is refused with Russian plural agreement: 3 слоя, 21 слой, 100 слоев.
    const std::string image = Image(FullDesign());  // two layers, count on line 34
    // The count is said with its noun agreeing and its digits grouped.
    const std::pair<const char*, std::string> counts[] = {
        {"3", "задано 3 слоя"},
        {"21", "задан 21 слой"},
        {"100", "задано 100 слоев"},
    };
    for (const auto& [count, said] : counts) {
        TDesign design;
        EXPECT_EQ(
            ErrorText([&] { TProjectReader(design).Read(WithLine(image, 34, count)); }),
            "Неверный формат файла данных: в строке 34 " + said + ", а файл вмещает не больше 2")
            << count;
    }
    TDesign fewer;
    // A smaller count than the file has room for is accepted.
    TProjectReader(fewer).Read(WithLine(image, 34, "1"));
    EXPECT_EQ(fewer.LayerCount(), 1);
    // Without the reliability and the load standard lines at the end.
    TDesign shorter;
    // An image missing its final two lines, the load standard and the reliability, still holds its
    // two layers.
    TProjectReader(shorter).Read(FirstLines(image, 34 + 12 + 19 + 4));
    EXPECT_EQ(shorter.LayerCount(), 2);
    // The shipped samples and both older versions must read without error under the same check.
    for (const char* file : {TEST_SOURCE_ROOT "/examples/highway-cat2.rrc",
                             TEST_SOURCE_ROOT "/examples/local-road-cat4.rrc",
                             TEST_DATA_DIR "/version1.rrc", TEST_DATA_DIR "/version2.rrc"}) {
        TDesign design;
        EXPECT_EQ(ErrorText([&] { TProjectReader(design).ReadFile(file); }), "<no error>") << file;
    }
}

// A layer count beyond kMaxLayers is refused as it is read, with the count
// and the limit, whatever the file holds after it: 101 layers written whole,
// or a count of thousands and nothing after it.
TEST(ProjectFileTest, MoreLayersThanTheLimitAreRefused) {
    // kMaxLayers rows are accepted, and one more is refused with the limit even though the file
    // has room for all of them.
    TDesign full;
    std::vector<TLayerRow> rows(kMaxLayers, TLayerRow{"Песок", {"30", "30", "0", "0", "3610"}});
    full.SetLayerRows(rows);
    const std::string most = Image(full);
    rows.push_back(rows.back());
    full.SetLayerRows(rows);
    const std::string beyond = Image(full);
    // A count read with nothing after it, or at INT_MAX, is refused by the limit before any row is
    // read. Its digits are grouped with no-break spaces.
    const std::pair<std::string, std::string> cases[] = {
        {most, "<no error>"},
        {beyond, "задан 101 слой"},
        {WithLine(FirstLines(most, 34), 34, "20000"), "задано 20\u00A0000 слоев"},
        {WithLine(most, 34, "2147483647"), "задано 2\u00A0147\u00A0483\u00A0647 слоев"},
    };
    for (const auto& [image, said] : cases) {
        TDesign design;
        EXPECT_EQ(ErrorText([&] { TProjectReader(design).Read(image); }),
                  said == "<no error>" ? said
                                       : "Неверный формат файла данных: в строке 34 " + said +
                                             ", а в конструкции может быть не больше 100 слоев")
            << said;
    }
    TDesign design;
    TProjectReader(design).Read(most);
    EXPECT_EQ(design.LayerCount(), kMaxLayers);
}

// A line that should hold an integer and does not is quoted visibly and cut
// short when long.
TEST(ProjectFileTest, LineWithoutANumberIsQuoted) {
    // The fourth line, a choice index, is replaced. Plain text is quoted as is, the escape
    // character as \x1B, and a 51-character line is cut to 40 characters plus an ellipsis.
    const std::string image = Image(TDesign());
    const std::pair<std::string, std::string> cases[] = {
        {"l", "l"},
        {"\x1b[31m", "\\x1B[31m"},
        {std::string(50, '7') + "x", std::string(40, '7') + "…"},
    };
    for (const auto& [line, quoted] : cases) {
        TDesign design;
        const std::string error =
            ErrorText([&] { TProjectReader(design).Read(WithLine(image, 4, line)); });
        EXPECT_EQ(error, "Invalid numeric input: строка 4, записано \"" + quoted + "\"") << line;
    }
}

// A project is a few kilobytes: a folder, a file beyond 16 MB (refused by its
// size, a sparse one here), an endless device (refused after 16 MB) and a
// line longer than 64 KB are refused with what they are.
TEST(ProjectFileTest, FoldersHugeFilesAndLongLinesAreRefused) {
    TempDir dir;
    // resize_file makes a sparse file one byte over the limit, refused by its size. /dev/zero has
    // no size to check and is refused once more than 16 MB has been read. A line of exactly
    // kMaxProjectLine is accepted and one character more is refused.
    const std::string image = Image(FullDesign());  // the object's name on line 67
    const std::string sparse = dir.File("sparse.rrc");
    kadrix::WriteFileAtomically(sparse, image);
    std::filesystem::resize_file(sparse, kMaxProjectBytes + 1);
    const std::string longest = dir.File("longest.rrc");
    kadrix::WriteFileAtomically(longest, WithLine(image, 67, std::string(kMaxProjectLine, 'x')));
    const std::string tooLong = dir.File("long.rrc");
    kadrix::WriteFileAtomically(tooLong,
                                WithLine(image, 67, std::string(kMaxProjectLine + 1, 'x')));
    const std::string folder = dir.File("папка.rrc");
    std::filesystem::create_directory(folder);
    struct Case {
        std::string path;
        std::string error;
    };
    const Case cases[] = {
        {folder, "\"" + folder + "\" является папкой, а не файлом проекта"},
        {sparse, "Файл \"" + sparse + "\" слишком велик (больше 16 МБ)"},
        {"/dev/zero", "Файл \"/dev/zero\" слишком велик (больше 16 МБ)"},
        {tooLong, "Неверный формат файла данных: строка 67 длиннее 65536 знаков"},
        {longest, "<no error>"},
    };
    for (const Case& c : cases) {
        TDesign design;
        EXPECT_EQ(ErrorText([&] { ReadProjectFile(design, c.path); }), c.error) << c.path;
    }
}

// Reading is all or nothing: a file that fails part way, or at its first
// lines, leaves every input, the layer rows and the selection options as they
// were.
TEST(ProjectFileTest, FailedReadLeavesTheDesignAsItWas) {
    // Before each read the design holds a selector, a group, an object name, one layer and calc
    // options 5. The copy made before the read must still match after it fails, whether early
    // (magic, version) or late (a flag, the load standard).
    TempDir dir;
    const std::string image = Image(FullDesign());
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;
    };
    const Case cases[] = {
        {"version 7", WithLine(image, 2, "7"), "Неподдерживаемая версия файла"},
        {"wrong magic", WithLine(image, 1, "RBBX"), "Неверный формат файла данных"},
        // The Kb flag, after the site block and the load group were read.
        {"flag without a number", WithLine(image, 20, "x"), "строка 20, записано \"x\""},
        // The load standard, after the layers.
        {"last integer without a number", WithLine(image, 70, "ГОСТ"),
         "строка 70, записано \"ГОСТ\""},
    };
    for (const Case& c : cases) {
        const std::string path = dir.File("broken.rrc");
        kadrix::WriteFileAtomically(path, c.bytes);
        TDesign design;
        design.SetItemIndex(param::LoadingGroupSelector, 1);
        design.SetItemIndex(param::LoadingGroup, 2);
        design.SetText(param::ObjName, "Открытый проект");
        design.AddLayerRow(TLayerRow{"Песок", {"30", "70", "5", "0,4", "3610"}});
        design.SetCalcOptions(5);
        const TDesign before = design;

        const std::string error = c.error;
        // A line without a number is said where it is: the file and the line.
        EXPECT_EQ(ErrorText([&] { ReadProjectFile(design, path); }),
                  error.starts_with("строка")
                      ? "Invalid numeric input: файл \"" + path + "\", " + error
                      : error)
            << c.what;
        EXPECT_TRUE(design.SameInputs(before)) << c.what;
        EXPECT_EQ(design.CalcOptions(), 5) << c.what;
    }

    // A missing file is reported by name and changes nothing either.
    TDesign missing;
    missing.SetText(param::ObjName, "Открытый проект");
    const TDesign before = missing;
    const std::string absent = dir.File("нет.rrc");
    EXPECT_EQ(ErrorText([&] { ReadProjectFile(missing, absent); }),
              "Файл \"" + absent + "\" не найден");
    EXPECT_TRUE(missing.SameInputs(before));
}

// A file read whole replaces every input it holds; what it does not hold
// (the selection options) stays.
TEST(ProjectFileTest, ReadTakesTheWholeFile) {
    // A full read replaces the inputs and layers with the file's. Calc options are not in the
    // file, so the value 5 stays.
    TempDir dir;
    const TDesign full = FullDesign();
    TDesign good;
    good.AddLayerRow(TLayerRow{"Песок", {"30", "70", "5", "0,4", "3610"}});
    good.SetCalcOptions(5);
    const std::string saved = dir.File("good.rrc");
    kadrix::WriteFileAtomically(saved, Image(full));
    ReadProjectFile(good, saved);
    EXPECT_TRUE(good.SameInputs(full));
    EXPECT_EQ(good.CalcOptions(), 5);
}

// The file holds exactly the writer's image, no temporary is left beside it, and the stamp
// returned equals a fresh FileStamp of the file.
TEST(ProjectFileTest, WriteWritesTheImageAndReturnsItsStamp) {
    TempDir dir;
    const TDesign design = FullDesign();
    const kadrix::TFileStamp stamp = WriteProjectFile(design, dir.File("a.rrc"));
    EXPECT_EQ(kadrix::ReadWholeFile(dir.File("a.rrc")), Image(design));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"a.rrc"});
    EXPECT_TRUE(stamp.Exists);
    EXPECT_EQ(stamp, kadrix::FileStamp(dir.File("a.rrc")));
}

// The stamp of what was read or written tells a later change by another
// program: the same bytes at another time, or other bytes. A file deleted
// meanwhile has not changed.
TEST(ProjectFileTest, ChangeByAnotherProgramIsTold) {
    TempDir dir;
    const std::string path = dir.File("a.rrc");
    const TDesign design = FullDesign();
    // The stamp returned by writing and the one taken after reading both match the unchanged file.
    kadrix::TFileStamp written = WriteProjectFile(design, path);
    const kadrix::TFileStamp read = kadrix::FileStamp(path);
    TDesign reader;
    ReadProjectFile(reader, path);
    EXPECT_FALSE(ProjectFileChanged(path, written));
    EXPECT_FALSE(ProjectFileChanged(path, read));

    // times[0] is the access time, left alone by UTIME_OMIT, and times[1] sets the modification
    // time. The same bytes with another time count as a change.
    const timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 123}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_TRUE(ProjectFileChanged(path, written));
    EXPECT_TRUE(ProjectFileChanged(path, read));

    // A rewrite returns a new stamp. Appending CR LF changes the bytes, and a deleted file reports
    // no change.
    written = WriteProjectFile(design, path);
    EXPECT_FALSE(ProjectFileChanged(path, written));
    kadrix::WriteFileAtomically(path, kadrix::ReadWholeFile(path) + "\r\n");
    EXPECT_TRUE(ProjectFileChanged(path, written));
    std::filesystem::remove(path);
    EXPECT_FALSE(ProjectFileChanged(path, written));
}

TEST(ProjectFileTest, TextWindows1251CannotHoldIsRefusedAndNothingWritten) {
    struct Case {
        const char* what;
        void (*spoil)(TDesign&);
        const char* error;
    };
    // Each case adds text Windows-1251 cannot hold, and the message names the field by its label.
    // The layer is number 3 because FullDesign already has two.
    const Case cases[] = {
        {"object name", [](TDesign& d) { d.SetText(45, "Дорога 中"); },
         "Поле \"Название объекта\" содержит символы, которых нет в кодировке Windows-1251; "
         "проект не сохранен"},
        {"layer name",
         [](TDesign& d) {
             d.AddLayerRow(TLayerRow{"h ≈ 20", {"", "", "", "", ""}});
         },
         "Поле \"Материал слоя 3\" содержит символы, которых нет в кодировке Windows-1251; "
         "проект не сохранен"},
        {"reliability", [](TDesign& d) { d.SetKn("0,95 ≤"); },
         "Поле \"Заданная надежность\" содержит символы, которых нет в кодировке "
         "Windows-1251; проект не сохранен"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.File("a.rrc");
        kadrix::WriteFileAtomically(path, "прежний файл");
        TDesign design = FullDesign();
        c.spoil(design);
        // The write is refused before the file is touched: old bytes stay and no temporary is
        // left.
        EXPECT_EQ(ErrorText([&] { WriteProjectFile(design, path); }), c.error) << c.what;
        EXPECT_EQ(kadrix::ReadWholeFile(path), "прежний файл") << c.what;
        EXPECT_EQ(dir.Names(), std::vector<std::string>{"a.rrc"}) << c.what;
    }
}

// CR LF, LF and CR inside a name each become one blank. The name therefore stays on one line (the
// 35th), the image keeps 59 + 6 lines, and the read returns the blanked name.
TEST(ProjectFileTest, LineBreaksInALayerNameAreWrittenAsBlanks) {
    TDesign design;
    design.AddLayerRow(
        TLayerRow{"Бетон\r\nцементный\nдорожный\rBtb 4,0", {"22", "28", "1", "3", "1901"}});
    const std::string bytes = Image(design);
    ASSERT_EQ(Lines(bytes).size(), 59U + 6);
    EXPECT_EQ(Lines(bytes).at(34), "Бетон цементный дорожный Btb 4,0");
    TDesign read;
    TProjectReader(read).Read(bytes);
    EXPECT_EQ(read.LayerRow(0).Name, "Бетон цементный дорожный Btb 4,0");
}

}  // namespace
}  // namespace durovia
