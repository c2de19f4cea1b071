/*
 * Tests of the CadGlb library: reading numbers under a settable decimal separator and printing
 * them, the platform and Russian messages of conversion errors, TArray record structure strings
 * and field layout, row storage with its growth, update brackets and sorted mode with a key
 * tolerance, point curves and their interpolation, and atomic file writing and bounded file
 * reading. Most refusals are checked by comparing ErrorText of the call with the exact message, so
 * the wording of each message is part of what is tested. The two randomized tests use fixed seeds
 * and compare results byte for byte against a reference path.
 */
#include "CadGlb.h"
#include "KadrixTestUtil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace kadrix {
namespace {

using test_util::ErrorText;
using test_util::SeparatorGuard;

// Five fields of 4 + 4 + 64 + 4 + 4 bytes: an N field without decimals takes 4 bytes and a C field
// its width. That makes the 80 bytes the tree arrays are built with, field 2 at offset 8 and field
// 4 at offset 76.
constexpr const char* kTreeStructure =
    "(LEVEL,N,12),(CODE,N,12),(NAME,C,64),(FLAGS,N,12),(TAG,N,12)";
// Eighteen fields: CODE and TYPE have no decimals and take 4 bytes each, and the other sixteen
// take 8 each, so 16 * 8 + 4 + 4 = 136. R0 is written with a lower-case type letter on purpose;
// the tests expect it to read as 'N'.
constexpr const char* kExtraStructure =
    "(CODE,N,12),(E1,N,12,2),(E2,N,12,2),(E3,N,12,2),(E2ST,N,12,2),(PHI,N,12,3),(PHIST,N,12,3),"
    "(CN,N,12,3),(CNST,N,12,3),(GAMMA,N,12,3),(M,N,12,3),(ALPHA,N,12,3),(R0,n,12,3),(H,N,12,2),"
    "(TYPE,N,12),(PAR1,N,12,3),(PAR2,N,12,3),(PAR3,N,12,3)";

// --- reading and writing numbers --------------------------------------------

TEST(Numbers, StrToFloatAnyReadsBothSeparatorsAndStopsAtBlank) {
    // Both separators are accepted whatever the current one is. Reading stops at the first blank
    // and ignores what follows, so "12 5" gives 12, and a leading separator is allowed, so ",5"
    // gives 0.5.
    for (char sep : {',', '.'}) {
        SeparatorGuard scope(sep);
        EXPECT_DOUBLE_EQ(double(StrToFloatAny("12,5")), 12.5);
        EXPECT_DOUBLE_EQ(double(StrToFloatAny("12.5")), 12.5);
        EXPECT_DOUBLE_EQ(double(StrToFloatAny("12.5 см")), 12.5);
        EXPECT_DOUBLE_EQ(double(StrToFloatAny("12 5")), 12.0);
        EXPECT_DOUBLE_EQ(double(StrToFloatAny("-1,5e2")), -150.0);
        EXPECT_DOUBLE_EQ(double(StrToFloatAny(",5")), 0.5);
    }
}

// The message quotes what the text holds: whole, with its blanks and its
// separators as typed, control characters shown.
TEST(Numbers, StrToFloatAnyRejectsWithThePlatformText) {
    SeparatorGuard scope(',');
    // A blank may end the number but may not start it (" 12"). Letters glued to the digits
    // ("12см") are refused, because only a blank ends the number. The message quotes the whole
    // text, with control bytes escaped as \xHH: the three bytes "28\0" become '28\x00'.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "'' is not a valid floating point value"},
        {" 12", "' 12' is not a valid floating point value"},
        {"abc", "'abc' is not a valid floating point value"},
        {"abc 12", "'abc 12' is not a valid floating point value"},
        {"1.2.3", "'1.2.3' is not a valid floating point value"},
        {"12см", "'12см' is not a valid floating point value"},
        {"1e", "'1e' is not a valid floating point value"},
        {"-", "'-' is not a valid floating point value"},
        {std::string("28\0", 3), "'28\\x00' is not a valid floating point value"},
        {"2\x1B[31m8", "'2\\x1B[31m8' is not a valid floating point value"},
    };
    for (const auto& [text, message] : cases) {
        EXPECT_EQ(ErrorText([&] { StrToFloatAny(text); }), message) << text;
    }
}

// The platform's message stays the error's message; once the reader names
// the input, the user is told in Russian which field holds what.
TEST(Numbers, ConversionErrorNamesItsFieldToTheUser) {
    // read throws; field and owner name where the bad text came from; message is the platform text
    // the error keeps; user is the Russian text UserMessage builds once the field is named.
    struct Case {
        std::function<void()> read;
        std::string field, owner;
        std::string message, user;
    };
    const Case cases[] = {
        {[] { StrToFloatAny("1,4м"); }, "Глубина промерзания", "",
         "'1,4м' is not a valid floating point value",
         "Неверное числовое значение \"1,4м\" в поле \"Глубина промерзания\""},
        {[] { StrToInt("12 5"); }, "Срок службы, лет", "", "'12 5' is not a valid integer value",
         "Неверное целое значение \"12 5\" в поле \"Срок службы, лет\""},
        {[] { StrToFloatAny("сорок"); }, "Условная стоимость", "слоя 2 \"Бетон\"",
         "'сорок' is not a valid floating point value",
         "Неверное числовое значение \"сорок\" в поле \"Условная стоимость\" слоя 2 \"Бетон\""},
        {[] { StrToFloatAny("2\x1B[2J"); }, "Шаг", "",
         "'2\\x1B[2J' is not a valid floating point value",
         "Неверное числовое значение \"2\\x1B[2J\" в поле \"Шаг\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            c.read();
            ADD_FAILURE() << "no error";
        } catch (EConvertError& e) {
            // Until NameField is called, UserMessage returns the platform text unchanged.
            EXPECT_EQ(e.UserMessage(), c.message);  // no field named yet
            e.NameField(c.field, c.owner);
            // The first name given wins: outer readers that also name the field do not overwrite
            // the innermost reader's name.
            e.NameField("внешнее поле");  // the innermost reader's name stays
            EXPECT_EQ(e.Message(), c.message);
            // The owner, when it is not empty, follows the field name after a blank: "... в поле
            // \"Условная стоимость\" слоя 2 \"Бетон\"".
            EXPECT_EQ(UserMessage(e), c.user);
        }
    }
    // ReadField names the field of whatever it reads, and only then.
    EXPECT_EQ(ReadField("Поле", [] { return StrToInt("7"); }), 7);
    // A failing read inside ReadField comes out with the field already named, so the free
    // UserMessage gives the Russian text.
    try {
        ReadField("Поле", [] { return StrToInt("x"); });
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_EQ(UserMessage(e), "Неверное целое значение \"x\" в поле \"Поле\"");
    }
    // The program's errors of other kinds tell the user their message; the
    // standard library's are said in the program's words (SystemErrorsTest).
    EXPECT_EQ(UserMessage(ECadError("Не задана категоря")), "Не задана категоря");
    // A runtime_error is none of the kinds SystemErrors.h lists, so it falls to the catch-all
    // text.
    EXPECT_EQ(UserMessage(std::runtime_error("boom")), "Непредвиденная ошибка программы");
    EXPECT_EQ(UserMessage(EConvertError("Текст не в кодовой странице")),
              "Текст не в кодовой странице");
}

// A count agrees with its noun by the Russian rules, and its digits are
// grouped by threes from five digits on, with a no-break space.
TEST(Numbers, CountsAgreeWithTheirNouns) {
    // The group separator is U+00A0, the no-break space, as UTF-8.
    const std::string nbsp = "\u00A0";
    // The noun follows the last two digits: 11 to 14 take the plural (111, 112), and otherwise a
    // last digit of 1 takes the singular (21, 1001) and 2 to 4 the paucal (22). A negative count
    // agrees by its magnitude (-22 → варианта). Grouping starts at five digits: 1000 stays whole,
    // 10000 becomes "10 000".
    const std::vector<std::pair<long long, std::string>> cases = {
        {0, "0 вариантов"},
        {1, "1 вариант"},
        {2, "2 варианта"},
        {3, "3 варианта"},
        {4, "4 варианта"},
        {5, "5 вариантов"},
        {11, "11 вариантов"},
        {12, "12 вариантов"},
        {13, "13 вариантов"},
        {14, "14 вариантов"},
        {21, "21 вариант"},
        {22, "22 варианта"},
        {25, "25 вариантов"},
        {101, "101 вариант"},
        {111, "111 вариантов"},
        {112, "112 вариантов"},
        {1000, "1000 вариантов"},
        {1001, "1001 вариант"},
        {10000, "10" + nbsp + "000 вариантов"},
        {10001, "10" + nbsp + "001 вариант"},
        {1331721, "1" + nbsp + "331" + nbsp + "721 вариант"},
        {-22, "-22 варианта"},
        {-123456, "-123" + nbsp + "456 вариантов"},
    };
    for (const auto& [count, text] : cases) {
        EXPECT_EQ(CountText(count, "вариант", "варианта", "вариантов"), text) << count;
    }
    // The smallest long long has no positive value of the same type, yet all nineteen digits must
    // come out grouped.
    EXPECT_EQ(GroupDigits(std::numeric_limits<long long>::min()),
              "-9" + nbsp + "223" + nbsp + "372" + nbsp + "036" + nbsp + "854" + nbsp + "775" +
                  nbsp + "808");
}

// Every value read is kept or printed as a double somewhere: one beyond the
// double's range, which extended precision would still hold, is no number;
// a huge one within it reads.
TEST(Numbers, NumbersBeyondTheRangeOfADoubleAreRefused) {
    // Each text is beyond the double range even though a long double could hold it. 1,8e308 lies
    // above the largest double (about 1.797e308), and 4000 nines come to about 1e4000. The "1e400
    // см" case checks the path where a blank ends the number.
    SeparatorGuard scope(',');
    const std::string digits4000 = std::string(4000, '9');
    for (const std::string& text : {std::string("1e4000"), std::string("-1e4000"),
                                    std::string("1,8e308"), digits4000, std::string("1e400 см")}) {
        EXPECT_EQ(ErrorText([&] { StrToFloatAny(text); }),
                  "'" + text + "' is not a valid floating point value")
            << text.substr(0, 20);
        // StrToFloat gets only the texts without a blank.
        if (text.find(' ') == std::string::npos) {
            EXPECT_EQ(ErrorText([&] { StrToFloat(text); }),
                      "'" + text + "' is not a valid floating point value")
                << text.substr(0, 20);
        }
    }
    // Large values inside the double range still read, including -1,7e308 through the comma-only
    // reader.
    EXPECT_EQ(double(StrToFloatAny("1e300")), 1e300);
    EXPECT_EQ(double(StrToFloat("-1,7e308")), -1.7e308);
    // Underflow is not refused: 1e-4000 reads as zero.
    EXPECT_EQ(double(StrToFloatAny("1e-4000")), 0.0);
}

// Control characters become \xHH with upper-case hex; printable text, Cyrillic included, is copied
// as it is. With keepLineFeeds set, a line feed stays a real line feed while a carriage return is
// still shown escaped.
TEST(Numbers, VisibleTextShowsControlCharacters) {
    const std::vector<std::tuple<std::string, bool, std::string>> cases = {
        {"Песок средней крупности", false, "Песок средней крупности"},
        {std::string("a\0b", 3), false, "a\\x00b"},
        {"\x1B]0;title\x07\x1B[2J", false, "\\x1B]0;title\\x07\\x1B[2J"},
        {"a\tb\r\nc\x7F", false, "a\\x09b\\x0D\\x0Ac\\x7F"},
        {"a\r\nb\n", true, "a\\x0D\nb\n"},
        // The C1 controls as UTF-8 (U+009B is a terminal's CSI); letters whose
        // second byte is 0x80..0x9F are no controls.
        {"\u009B31m \u0085", false, "\\x9B31m \\x85"},
        {"ЀЋЛЏыћ \xC2\xA0", false, "ЀЋЛЏыћ \xC2\xA0"},
        // A broken sequence is copied, the control after it shown.
        {"\xC2\x1B", false, "\xC2\\x1B"},
    };
    // Each case is checked with the same call, so the expected column must already contain the
    // escapes.
    for (const auto& [text, keepLineFeeds, visible] : cases) {
        EXPECT_EQ(VisibleText(text, keepLineFeeds), visible) << text;
    }
}

// StrToInt takes only an optional minus sign and digits within the 32-bit range: no blanks on
// either side, no decimal point, no lone sign. 2147483648 is one past the largest value and is
// refused. The minimum is written as -2147483647 - 1 because the literal 2147483648 does not fit
// an int before it is negated.
TEST(Numbers, StrToIntIsStrict) {
    EXPECT_EQ(StrToInt("1100"), 1100);
    EXPECT_EQ(StrToInt("-7"), -7);
    EXPECT_EQ(StrToInt("2147483647"), 2147483647);
    EXPECT_EQ(StrToInt("-2147483648"), -2147483647 - 1);
    for (const char* bad : {"", " 20", "20 ", "12 5", "1.0", "2147483648", "+", "x1"}) {
        EXPECT_EQ(ErrorText([&] { StrToInt(bad); }),
                  std::string("'") + bad + "' is not a valid integer value");
    }
}

// The general format keeps 15 significant digits: 0.1 + 0.2 prints as 0,3, and 2/3 rounds its
// fifteenth digit to 7. 0.00001 is still printed in full, but 0.000001 switches to an exponent
// written without a plus sign or padding (1E-6). A 15-digit integer prints in full, while 1e15
// becomes 1E15.
TEST(Numbers, GeneralFormat) {
    SeparatorGuard scope(',');
    const std::vector<std::pair<long double, std::string>> cases = {
        {24, "24"},
        {12.5, "12,5"},
        {0.1 + 0.2, "0,3"},
        {0, "0"},
        {-3.25, "-3,25"},
        {0.001, "0,001"},
        {1e9, "1000000000"},
        {0.00001, "0,00001"},
        {0.000001, "1E-6"},
        {1e15, "1E15"},
        {123456789012345.0, "123456789012345"},
        {1.0 / 3, "0,333333333333333"},
        {2.0 / 3, "0,666666666666667"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(FloatToStrGeneral(value), text) << double(value);
    }
}

TEST(Numbers, GridFiguresPrintWithoutTheNoiseOfTheirSums) {
    SeparatorGuard scope(',');
    // Thicknesses as a walk over a grid adds them up, and a sum of them.
    const auto walk = [](double from, double step, int steps) {
        double h = from;
        for (int i = 0; i < steps; ++i) {
            h = h + step;
        }
        return h;
    };
    const double h1 = walk(18, 0.1, 47);
    const double h2 = walk(40, 0.2, 99);
    // 22.7 + 59.8 + 22 = 104.5, and the sum carries the noise of both walks.
    const double total = h1 + h2 + 22;
    // This confirms that the plain general format shows the accumulated noise, so the cases below
    // really exercise GridToStr's rounding.
    ASSERT_NE(FloatToStrGeneral(h1), "22,7");  // the noise the rounding removes
    // The rounding removes only noise: 123.456789 keeps its six decimals, and whole numbers and
    // zero print without a separator.
    const std::vector<std::tuple<double, std::string, double>> cases = {
        {h1, "22,7", 22.7},      {h2, "59,8", 59.8},
        {total, "104,5", 104.5}, {24, "24", 24},
        {0.5, "0,5", 0.5},       {0, "0", 0},
        {-3.25, "-3,25", -3.25}, {123.456789, "123,456789", 123.456789},
    };
    for (const auto& [value, text, rounded] : cases) {
        EXPECT_EQ(GridToStr(value), text) << value;
        EXPECT_EQ(RoundToGrid(value), rounded) << value;
    }
}

// Halves round away from zero: 2.5 → 3 and -2.5 → -3. 0.125 is exact in binary and goes up to
// 0,13. A negative value that rounds to zero prints without a minus (-0.001 → "0,00"), and a carry
// can add a digit (99.995 → "100,00").
TEST(Numbers, FixedFormatRoundsHalfAwayFromZero) {
    SeparatorGuard scope(',');
    const std::vector<std::tuple<long double, int, std::string>> cases = {
        {12.3456, 2, "12,35"}, {12.3456, 1, "12,3"}, {12.3456, 3, "12,346"}, {0.125, 2, "0,13"},
        {2.5, 0, "3"},         {-2.5, 0, "-3"},      {-0.001, 2, "0,00"},    {99.995, 2, "100,00"},
        {0, 3, "0,000"},       {1100, 0, "1100"},    {68.75, 3, "68,750"},
    };
    for (const auto& [value, decimals, text] : cases) {
        EXPECT_EQ(FloatToStrFixed(value, decimals), text) << double(value) << " " << decimals;
    }
}

// %f with no precision prints two decimals (12.3456 → "12,35"), and %0.1f behaves like %.1f. %.*
// takes the precision from an argument. %x prints upper-case hex, and %e prints 15 significant
// digits with a signed three-digit exponent. All of them use the current separator.
TEST(Numbers, FormatFollowsTheReportRules) {
    SeparatorGuard scope(',');
    EXPECT_EQ(Format("h=%f см", 12.3456), "h=12,35 см");
    EXPECT_EQ(Format("%0.1f|%.1f", 12.3456, 12.3456), "12,3|12,3");
    EXPECT_EQ(Format("%0.3f|%.3f", 12.3456, 12.3456), "12,346|12,346");
    EXPECT_EQ(Format("%.*f", 4, 12.3456), "12,3456");
    EXPECT_EQ(Format("T=%d - %s", 20, "авт/сут"), "T=20 - авт/сут");
    EXPECT_EQ(Format("[%5d][%-5d][%3s]", 42, 42, "ab"), "[   42][42   ][ ab]");
    EXPECT_EQ(Format("100%%"), "100%");
    EXPECT_EQ(Format("%x", 255), "FF");
    EXPECT_EQ(Format("%e", 1234.5), "1,23450000000000E+003");
    EXPECT_EQ(Format("%g", 0.5), "0,5");
    // Format reads the separator on each call, so switching it changes the very next result.
    SetDecimalSeparator('.');
    EXPECT_EQ(Format("%0.2f МПа", 0.6), "0.60 МПа");
}

TEST(Numbers, FormatRefusesArgumentsThatDoNotFit) {
    // Each call breaks a rule: a double given for %d, an int for %s, a string for %f, a missing
    // argument, an unknown conversion (%q), and a lone %. All raise Exception.
    for (auto call : std::vector<std::function<void()>>{
             [] { Format("%d", 1.5); }, [] { Format("%s", 3); }, [] { Format("%f", "x"); },
             [] { Format("%d"); }, [] { Format("%q", 1); }, [] { Format("%", 1); }}) {
        EXPECT_THROW(call(), Exception);
    }
    EXPECT_EQ(ErrorText([] { Format("%d", "x"); }),
              "Format '%d' invalid or incompatible with argument");
}

// Check(true, ...) does nothing; Check(false, text) throws ECadError whose what() is the text
// unchanged. A false KADRIX_ASSERT throws EAssertionFailed.
TEST(Errors, CheckRaisesECadErrorWithItsMessage) {
    EXPECT_NO_THROW(Check(true, "x"));
    try {
        Check(false, "Не задана категоря");
        FAIL();
    } catch (const ECadError& e) {
        EXPECT_STREQ(e.what(), "Не задана категоря");
    }
    EXPECT_THROW(KADRIX_ASSERT(1 == 2), EAssertionFailed);
}

// --- structure strings ------------------------------------------------------

TEST(Structure, FieldsOfTheCatalogueStructures) {
    TArray tree(80);
    tree.SetRecStructure(kTreeStructure);
    ASSERT_EQ(tree.FieldCount(), 5);
    EXPECT_EQ(TArray::StructureSize(kTreeStructure), 80);
    EXPECT_EQ(tree.Field(2).offset, 8);
    EXPECT_EQ(tree.Field(2).size, 64);
    EXPECT_EQ(tree.Field(4).offset, 76);

    TArray extra(136);
    extra.SetRecStructure(kExtraStructure);
    EXPECT_EQ(TArray::StructureSize(kExtraStructure), 136);
    // FieldIndex finds R0 at position 12 of the eighteen fields, counting from CODE at 0.
    const int r0 = extra.FieldIndex("R0");
    ASSERT_EQ(r0, 12);
    EXPECT_EQ(extra.FieldType(r0), 'N');
    // FieldWidth gives the declared width of 12, while size is the 8 bytes stored.
    EXPECT_EQ(extra.FieldWidth(r0), 12);
    EXPECT_EQ(extra.Field(r0).decimals, 3);
    EXPECT_EQ(extra.Field(r0).size, 8);
    EXPECT_EQ(extra.Field(extra.FieldIndex("TYPE")).size, 4);
}

TEST(Structure, FieldKinds) {
    struct Case {
        const char* structure;
        char type;
        int size;
        int decimals;
    };
    // An explicit ",0" after an N width already gives an 8-byte field, so the presence of a
    // decimals part chooses the size, not its value. Blanks around every part and lower-case
    // letters are allowed, and text after ';' is ignored. A C field of width 300 gets size 44, not
    // 300.
    for (const Case& c : {Case{"(TYPE,N,12)", 'N', 4, 0}, Case{"(X,N,10,0)", 'N', 8, 0},
                          Case{"(NAME,C,64)", 'C', 64, 0}, Case{" ( r0 , n , 12 , 3 ) ", 'N', 8, 3},
                          Case{"(A,N,4);xyz", 'N', 4, 0}, Case{"(W,C,300)", 'C', 44, 0}}) {
        TArray a(64);
        a.SetRecStructure(c.structure);
        ASSERT_EQ(a.FieldCount(), 1) << c.structure;
        EXPECT_EQ(a.FieldType(0), c.type) << c.structure;
        EXPECT_EQ(a.Field(0).size, c.size) << c.structure;
        EXPECT_EQ(a.Field(0).decimals, c.decimals) << c.structure;
    }
}

// Refused: decimals on a C field, a blank instead of a comma between fields, an empty string, an
// unclosed field, a trailing comma, a name longer than ten characters, any type other than N or C,
// and a width that is no integer (StrToInt's message). A structure larger than the record is
// refused too, whereas smaller ones such as a single 4-byte field in 64 bytes are accepted.
TEST(Structure, Errors) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"(NAME,C,64,2)", "Некорректная строка формата (NAME,C,64,2)"},
        {"(A,N,4) (B,N,4)", "Некорректная строка формата (A,N,4) (B,N,4)"},
        {"", "Некорректная строка формата "},
        {"(A,N", "Некорректная строка формата (A,N"},
        {"(A,N,4),", "Некорректная строка формата (A,N,4),"},
        {"(ABCDEFGHIJK,N,4)", "В имени поля ABCDEFGHIJK боле 10 знаков"},
        {"(A,D,8)", "Недопустимый тип данных \"D\""},
        {"(A,N,x)", "'x' is not a valid integer value"},
        {"(A,C,100)", "Структура записи не соответствует ее размеру"},
    };
    for (const auto& [structure, message] : cases) {
        TArray a(64);
        a.SetRecStructure("(OLD,N,4)");
        EXPECT_EQ(ErrorText([&] { a.SetRecStructure(structure); }), message) << structure;
        // A refusal leaves no fields at all: the earlier "(OLD,N,4)" is cleared rather than kept.
        EXPECT_EQ(a.FieldCount(), 0) << structure;
    }
    // This builds 256 one-byte C fields, 256 bytes in all and well under the 1000-byte record, so
    // the refusal comes from the field count limit and not from the size.
    std::string many;
    for (int i = 0; i < 256; ++i) {
        many.append(i ? ",(F" : "(F").append(std::to_string(i)).append(",C,1)");
    }
    TArray big(1000);
    EXPECT_EQ(ErrorText([&] { big.SetRecStructure(many); }),
              "TArray.SetRecStructure: TempCount = MaxField");
}

// A string of blanks gives zero fields, although an empty string is refused by SetRecStructure.
// StructureSize returns 0 for a malformed structure instead of throwing; a width that is no number
// is the one case that throws. The last line adds up to 4 + 8 + 10 = 22.
TEST(Structure, BlanksAloneAndSizes) {
    TArray a(8);
    a.SetRecStructure("   ");
    EXPECT_EQ(a.FieldCount(), 0);
    EXPECT_EQ(TArray::StructureSize(""), 0);
    EXPECT_EQ(TArray::StructureSize("(A,D,8)"), 0);
    EXPECT_EQ(TArray::StructureSize("(A,N,4) (B,N,4)"), 0);
    EXPECT_EQ(TArray::StructureSize("(A,N,4),(B,N,12,2),(C,C,10)"), 22);
    EXPECT_THROW(TArray::StructureSize("(A,N,zz)"), EConvertError);
}

// Names are stored in upper case but looked up as given, so "code" is not found. A column outside
// 0..FieldCount-1 is refused in both directions.
TEST(Structure, FieldIndexIsCaseSensitiveAndColumnChecked) {
    TArray a(8);
    a.SetRecStructure("(code,N,4)");
    EXPECT_EQ(a.FieldName(0), "CODE");
    EXPECT_EQ(a.FieldIndex("CODE"), 0);
    EXPECT_EQ(a.FieldIndex("code"), -1);
    EXPECT_EQ(ErrorText([&] { a.FieldName(1); }), "Номер столбца вне диапазона");
    EXPECT_EQ(ErrorText([&] { a.FieldWidth(-1); }), "Номер столбца вне диапазона");
}

// --- rows --------------------------------------------------------------------

TEST(Rows, RowCountZeroFillsAndNotifiesOnce) {
    // A single SetRowCount raises exactly one OnChange and sets Modified. Capacity grows to
    // exactly the row count, and new rows are zero bytes, which an N field shows as "0" and a C
    // field as an empty string.
    TArray a(80);
    a.SetRecStructure(kTreeStructure);
    int changes = 0;
    a.OnChange = [&](TArray&) { ++changes; };
    a.SetRowCount(5);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(a.Modified());
    EXPECT_EQ(a.Capacity(), 5);
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(a.GetFieldText(0, r), "0");
        EXPECT_EQ(a.GetFieldText(2, r), "");
    }
    EXPECT_EQ(ErrorText([&] { a.SetRowCount(-1); }), "TArray.SetRowCount: NewCount < 0");
    EXPECT_EQ(ErrorText([&] { a.SetCapacity(4); }), "TArray.SetCapacity: NewCapacity < FRowCount");
}

// The observed capacities show the growth rule. Up to 8 the step is 4 (4 → 8 → 12). Up to 64 it is
// 16 (12 → 28 → … → 76, since 60 is still under 64). Beyond that it is a quarter of the capacity
// rounded down (76 + 19 = 95, 95 + 23 = 118, 118 + 29 = 147).
TEST(Rows, GrowthRule) {
    TDoubleArray a;
    std::vector<int> capacities;
    for (int i = 0; i < 120; ++i) {
        a.Add(i);
        if (capacities.empty() || capacities.back() != a.Capacity()) {
            capacities.push_back(a.Capacity());
        }
    }
    EXPECT_EQ(capacities, (std::vector<int>{4, 8, 12, 28, 44, 60, 76, 95, 118, 147}));
}

// The rows go [1,3], then [1,2,3] after Insert(1), then [1,2,3,2], because Insert at the row count
// appends. Delete(0) leaves [2,3,2]. Inserting past the row count, deleting at it, and reading at
// the capacity are all refused.
TEST(Rows, InsertDeleteAndIndexChecks) {
    TIntegerArray a;
    a.Add(1);
    a.Add(3);
    const std::int32_t two = 2;
    a.Insert(1, &two);
    a.Insert(3, &two);
    EXPECT_EQ(a.RowCount(), 4);
    EXPECT_EQ(a[1], 2);
    a.Delete(0);
    EXPECT_EQ(a[0], 2);
    EXPECT_EQ(a[1], 3);
    EXPECT_EQ(ErrorText([&] { a.Insert(5, &two); }), "Индекс вне диапазона");
    EXPECT_EQ(ErrorText([&] { a.Delete(3); }), "Индекс вне диапазона");
    EXPECT_EQ(ErrorText([&] { a.Items(a.Capacity()); }), "Индекс вне диапазона");
    // Clear frees the buffer as well as dropping the rows, so capacity goes back to 0.
    a.Clear();
    EXPECT_EQ(a.RowCount(), 0);
    EXPECT_EQ(a.Capacity(), 0);
}

TEST(Rows, AddOfARowOfTheSameArrayWhileGrowing) {
    TDoubleArray a;
    for (int i = 0; i < 4; ++i) {
        a.Add(i + 0.5);
    }
    // Four rows fill the first capacity of 4, so this insertion reallocates while RowData(3) still
    // points into the old buffer. The value 3.5 must still arrive.
    a.Insert(0, a.RowData(3));  // the source row moves when the buffer grows
    EXPECT_EQ(a[0], 3.5);
}

TEST(Rows, UpdateBracketNotifiesOnceAtTheOutermostEnd) {
    TDoubleArray a;
    int changes = 0;
    a.OnChange = [&](TArray& sender) {
        EXPECT_EQ(&sender, &a);
        ++changes;
    };
    // Inside the bracket changes neither notify nor set Modified. EndUpdate then notifies once and
    // marks the array modified.
    a.BeginUpdate();
    a.Add(1);
    a.Add(2);
    a.SetItem(0, 5);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(a.Modified());
    a.EndUpdate();
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(a.Modified());
    a.SetModified(false);
    // Changing capacity alone neither notifies nor marks the array modified.
    a.SetCapacity(10);  // no notification of its own
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(a.Modified());
}

TEST(Rows, AssignCopiesRowsAndKeepsTheStructure) {
    TArray source(80);
    source.SetRecStructure(kTreeStructure);
    source.SetRowCount(2);
    source.SetFieldText(2, 1, "Песок");
    TArray target(80);
    target.SetRecStructure("(A,N,4)");
    // Assign copies the rows as raw record bytes and keeps the target's own structure, so
    // re-setting the tree structure makes the copied text readable.
    target.Assign(source);
    EXPECT_EQ(target.RowCount(), 2);
    EXPECT_EQ(target.FieldCount(), 1);
    target.SetRecStructure(kTreeStructure);
    EXPECT_EQ(target.GetFieldText(2, 1), "Песок");

    TArray other(16);
    other.AddEmpty();
    // Records of 16 and 80 bytes differ, so Assign is refused and the target keeps its one row.
    EXPECT_EQ(ErrorText([&] { other.Assign(source); }), "Несоответствующий размер записи");
    EXPECT_EQ(other.RowCount(), 1);
}

// --- sorted mode -------------------------------------------------------------

TEST(Sorted, AddReplacesKeysWithinTheToleranceAndInsertsInOrder) {
    TDoubleArray a;
    a.SetSorted(true);
    a.Add(2.0);
    a.Add(1.0);
    // 1.0005 lies within the key tolerance of 1.0, so it replaces that row (the stored key becomes
    // 1.0005) and returns its index instead of inserting.
    EXPECT_EQ(a.Add(1.0005), 0);
    EXPECT_EQ(a.RowCount(), 2);
    EXPECT_EQ(a[0], 1.0005);
    EXPECT_EQ(a.Add(1.5), 1);
    EXPECT_EQ(a.RowCount(), 3);
    EXPECT_EQ(a[2], 2.0);
}

TEST(Sorted, FindReturnsTheFirstRowNotBelowTheKey) {
    TDoubleArray a;
    a.SetSorted(true);
    for (double k : {10.0, 20.0, 30.0}) {
        a.Add(k);
    }
    struct Case {
        double key;
        bool found;
        int index;
    };
    // The tolerance lies between 0.0009 and 0.002. 10.0009 and 29.9995 match existing rows, while
    // 10.002 is not found and gets index 1, the first row above it. A key above every row gets
    // index 3, the row count.
    for (const Case& c : {Case{5, false, 0}, Case{10, true, 0}, Case{10.0009, true, 0},
                          Case{10.002, false, 1}, Case{29.9995, true, 2}, Case{31, false, 3}}) {
        std::int32_t index = -1;
        EXPECT_EQ(a.Find(c.key, index), c.found) << c.key;
        EXPECT_EQ(index, c.index) << c.key;
    }
}

TEST(Sorted, RefusalsOfTheSortedMode) {
    TDoubleArray a;
    a.Add(1.0);
    std::int32_t i = 0;
    // Find on an unsorted array is refused rather than falling back to a scan.
    EXPECT_EQ(ErrorText([&] { a.Find(1, i); }),
              "Невозможно произвести поиск в неотсортированном массиве");
    a.SetSorted(true);
    EXPECT_EQ(ErrorText([&] { a.AddEmpty(); }), "Нельзя добавить запись в сортированный массив");
    a.Add(2.0);
    a.Add(3.0);
    // SetItem that would move a key out of order is refused and the row keeps its value. 2.5 fits
    // between 1 and 3 and is accepted.
    EXPECT_EQ(ErrorText([&] { a.SetItem(0, 2.5); }),
              "Попытка нарушения порядка сортировки. Операция отменена");
    EXPECT_EQ(a[0], 1.0);
    a.SetItem(1, 2.5);
    EXPECT_EQ(a[1], 2.5);
}

TEST(Sorted, SwitchingOnSortsByKeyAndIntegerKeys) {
    TIntegerArray ints;
    for (int v : {5, -2, 9, 0}) {
        ints.Add(v);
    }
    // Switching sorted mode on sorts the rows already present.
    ints.SetSorted(true);
    EXPECT_EQ(ints[0], -2);
    EXPECT_EQ(ints[3], 9);

    // TSortArray orders by Key and carries Value along, so the record with the smallest key, 100,
    // comes first with its value 2.
    TSortArray costs;
    costs.SetSorted(true);
    costs.Add({300.0, 1});
    costs.Add({100.0, 2});
    costs.Add({200.0, 3});
    EXPECT_EQ(costs.GetRec(0).Value, 2);
    EXPECT_EQ(costs.GetRec(2).Key, 300.0);
}

// --- field text ---------------------------------------------------------------

TEST(FieldText, NumbersAndTexts) {
    SeparatorGuard scope(',');
    TArray a(80);
    // CODE holds an integer, E1 prints with 2 decimals, R0 with 3, and NAME is a 10-byte text.
    a.SetRecStructure("(CODE,N,12),(E1,N,12,2),(R0,N,12,3),(NAME,C,10)");
    a.SetRowCount(1);
    a.SetModified(false);
    a.SetFieldText(0, 0, "1100");
    EXPECT_TRUE(a.Modified());
    a.SetFieldText(1, 0, "12,5");
    // The number stops at the blank as in StrToFloatAny, so R0 holds 12 and shows "12,000".
    a.SetFieldText(2, 0, "12 5");
    a.SetFieldText(3, 0, "Суглинок легкий");
    EXPECT_EQ(a.GetFieldText(0, 0), "1100");
    EXPECT_EQ(a.GetFieldText(1, 0), "12,50");
    EXPECT_EQ(a.GetFieldText(2, 0), "12,000");
    // A ten-byte field keeps ten characters of the Cyrillic text.
    EXPECT_EQ(a.GetFieldText(3, 0), "Суглинок л");
    SetDecimalSeparator('.');
    EXPECT_EQ(a.GetFieldText(1, 0), "12.50");
    // Field text reads either separator whatever the current one is, and prints with the current
    // one.
    a.SetFieldText(1, 0, "7,25");
    EXPECT_EQ(a.GetFieldText(1, 0), "7.25");

    // A refused value leaves the field as it was: the integer field keeps 1100 and the text field
    // its earlier text.
    EXPECT_EQ(ErrorText([&] { a.SetFieldText(0, 0, "12.5"); }),
              "'12.5' is not a valid integer value");
    EXPECT_EQ(a.GetFieldText(0, 0), "1100");
    // "€" is refused with EConvertError, and the text field keeps its earlier contents.
    EXPECT_THROW(a.SetFieldText(3, 0, "€"), EConvertError);
    EXPECT_EQ(a.GetFieldText(3, 0), "Суглинок л");
}

// --- numeric arrays and interpolation ---------------------------------------

// A sorted curve through the points, added in the order given.
class Curve : public TPosArray {
  public:
    // Sorted mode is switched on before any point is added, so AddPoint places each point by X and
    // merges X values within the tolerance.
    Curve(std::initializer_list<TPos> points) {
        SetSorted(true);
        for (const TPos& p : points) {
            AddPoint(p);
        }
    }
};

TEST(Curves, GetYInterpolatesAndHoldsTheEnds) {
    const Curve curve({{0, 10}, {10, 20}});
    struct Case {
        double x, getY, getYEx;
    };
    // Outside the nodes GetY holds the end values. Within the tolerance of a node GetY gives that
    // node's Y (9.9995 → 20), while GetYEx interpolates exactly (→ 19.9995). GetYEx also extends
    // the end segment just past the last node (10.0005 → 20.0005), but further out it holds the
    // end value (12 → 20).
    for (const Case& c : {Case{5, 15, 15}, Case{-3, 10, 10}, Case{12, 20, 20},
                          Case{10.0005, 20, 20.0005}, Case{0, 10, 10}, Case{9.9995, 20, 19.9995}}) {
        EXPECT_DOUBLE_EQ(curve.GetY(c.x), c.getY) << c.x;
        EXPECT_DOUBLE_EQ(curve.GetYEx(c.x), c.getYEx) << c.x;
    }
}

TEST(Curves, OneNodeEmptyAndUnsorted) {
    const Curve one({{4, 7}});
    for (double x : {-100.0, 4.0, 100.0}) {
        EXPECT_EQ(one.GetY(x), 7);
        EXPECT_EQ(one.GetYEx(x), 7);
    }
    // An empty curve gives 0 from GetY but makes GetYEx throw; a single node gives its Y
    // everywhere.
    const Curve empty({});
    EXPECT_EQ(empty.GetY(1), 0);
    EXPECT_EQ(ErrorText([&] { empty.GetYEx(1); }), "TPosArray.GetYEx: Нет данных");

    TPosArray unsorted;
    unsorted.AddPoint({0, 1});
    EXPECT_EQ(ErrorText([&] { unsorted.GetY(1); }),
              "Невозможно произвести поиск в неотсортированном массиве");
    EXPECT_EQ(ErrorText([&] { unsorted.GetYEx(1); }),
              "Невозможно произвести поиск в неотсортированном массиве");
}

TEST(Curves, NodesAddedDescendingComeOutAscendingAndEqualXReplaces) {
    // Points added in descending order end up ascending. 20.0004 falls within the tolerance of 20,
    // so it replaces the middle node, leaving three nodes with Y = 5 in the middle.
    Curve curve({{30, 3}, {20, 2}, {10, 1}});
    curve.AddPoint({20.0004, 5});
    ASSERT_EQ(curve.RowCount(), 3);
    EXPECT_EQ(curve.GetPoint(0).X, 10);
    EXPECT_EQ(curve.GetPoint(1).Y, 5);
    EXPECT_EQ(curve.GetPoint(2).X, 30);
}

TEST(Curves, GetYExToleratesTwoNodesWithOneX) {
    TPosArray steps;
    steps.SetSorted(true);
    steps.AddPoint({0, 0});
    steps.AddPoint({10, 1});
    const TPos jump{10.0, 5.0};
    // Insert bypasses the merging Add does, leaving two nodes at X = 10 with Y values 1 and 5.
    steps.Insert(2, &jump);  // a vertical step, which Add would have merged
    steps.AddPoint({20, 6});
    // Right of the step the later node is used: 15 lies halfway between (10,5) and (20,6), giving
    // 5.5. Left of it, (0,0) to (10,1) gives 0.5 at x = 5.
    EXPECT_DOUBLE_EQ(steps.GetYEx(15), 5.5);
    EXPECT_DOUBLE_EQ(steps.GetYEx(5), 0.5);
}

TEST(Points, ClosingAndRepeatedPoints) {
    TPosArray square;
    for (TPos p : {TPos{0, 0}, TPos{1, 0}, TPos{1, 1}, TPos{0, 1}}) {
        square.AddPoint(p);
    }
    EXPECT_FALSE(square.Closed());
    // Closing appends a copy of the first point. Closing again adds nothing, and opening removes
    // that copy.
    square.SetClosed(true);
    EXPECT_EQ(square.RowCount(), 5);
    EXPECT_TRUE(square.Closed());
    EXPECT_EQ(square.GetPoint(4).X, 0);
    square.SetClosed(true);
    EXPECT_EQ(square.RowCount(), 5);
    square.SetClosed(false);
    EXPECT_EQ(square.RowCount(), 4);

    TPosArray pair;
    pair.AddPoint({0, 0});
    pair.AddPoint({1, 1});
    // With only two points, closing adds nothing.
    pair.SetClosed(true);
    EXPECT_EQ(pair.RowCount(), 2);

    TPosArray line;
    for (TPos p :
         {TPos{0, 0}, TPos{0.0005, 0}, TPos{1, 0}, TPos{1, 0}, TPos{1, 0.0004}, TPos{2, 2}}) {
        line.AddPoint(p);
    }
    // Of a run of points within the tolerance of each other, the last one stays: (0.0005,0)
    // survives from the first pair and (1,0.0004) from the three near (1,0), which leaves three
    // points together with (2,2).
    line.RemoveRepeatedPoints();
    ASSERT_EQ(line.RowCount(), 3);
    EXPECT_EQ(line.GetPoint(0).X, 0.0005);
    EXPECT_EQ(line.GetPoint(1).Y, 0.0004);
}

TEST(Vectors, DoubleArrayAsAVector) {
    TDoubleArray v;
    // SetRowCount zero-fills, so a double array works as a vector of zeros that can then be set
    // item by item.
    v.SetRowCount(3);
    v.SetItem(1, 2.5);
    EXPECT_EQ(v[0], 0.0);
    EXPECT_EQ(v[1], 2.5);
    EXPECT_EQ(v[2], 0.0);
}

// The tables read their curves without building a TPosArray; the result must
// be the array's to the last bit, near-duplicate nodes and ends included.
TEST(SortedCurveTest, ReadsExactlyWhatTheSortedArrayReads) {
    // The fixed seed makes each failure repeatable. SortedCurveY reads the nodes in the order
    // given, with no merging done beforehand, and must match the sorted array bit for bit, as
    // memcmp checks.
    std::mt19937 random(20261215);
    std::uniform_real_distribution<double> coordinate(-5, 5);
    std::uniform_int_distribution<int> nodeCount(0, 12);
    std::uniform_int_distribution<int> coin(0, 3);
    for (int round = 0; round < 2000; ++round) {
        std::vector<TPos> nodes(std::size_t(nodeCount(random)));
        for (TPos& node : nodes) {
            // Snap some nodes to a coarse grid and nudge others within the
            // tolerance of it, so that replacements and exact hits happen.
            node.X = coin(random) == 0 ? std::round(coordinate(random)) : coordinate(random);
            if (coin(random) == 0) {
                // coin - 1.5 is -1.5, -0.5, 0.5 or 1.5, so these nodes sit 0.00045 or 0.00135 from
                // a whole number, on both sides of a tolerance of about 0.001.
                node.X = std::round(node.X) + 0.0009 * (coin(random) - 1.5);
            }
            node.Y = coordinate(random);
        }
        TPosArray curve;
        curve.SetSorted(true);
        for (const TPos& node : nodes) {
            curve.AddPoint(node);
        }
        for (int probe = 0; probe < 20; ++probe) {
            double x = coordinate(random) * 1.2;
            if (coin(random) == 0 && !nodes.empty()) {
                // Probes land 0.0005 or 0.0015 from a node, inside or outside its tolerance.
                x = nodes[std::size_t(probe) % nodes.size()].X + 0.001 * (coin(random) - 1.5);
            }
            const double expected = curve.GetY(x);
            const double actual = SortedCurveY(nodes.data(), nodes.size(), x);
            ASSERT_EQ(std::memcmp(&expected, &actual, sizeof expected), 0)
                << "round " << round << ", x = " << x;
        }
    }
}

// Plain decimals take a shortcut; it must give the correctly rounded value
// the general conversion gives, for every length up to the shortcut's limits.
TEST(StrToFloatTest, PlainDecimalsConvertExactlyAsTheGeneralRule) {
    const SeparatorGuard comma(',');
    std::mt19937_64 random(1215);
    for (int round = 0; round < 20000; ++round) {
        // One to 22 digits, with the point anywhere including either end ("123." or ".123"), and a
        // minus sign on about a third of the numbers.
        const int digits = 1 + int(random() % 22);
        std::string number;
        for (int d = 0; d < digits; ++d) {
            number += char('0' + random() % 10);
        }
        const std::size_t point = random() % (number.size() + 1);
        std::string withPoint = number;
        withPoint.insert(point, ".");
        if (random() % 3 == 0) {
            withPoint.insert(0, "-");
        }
        long double expected = 0;
        // from_chars into long double gives the correctly rounded reference value.
        std::from_chars(withPoint.data(), withPoint.data() + withPoint.size(), expected);
        std::string withComma = withPoint;
        withComma[withComma.find('.')] = ',';
        const long double a = StrToFloat(withComma);
        // The " см" suffix sends StrToFloatAny through its stop-at-blank path.
        const long double b = StrToFloatAny(withPoint + " см");
        // Only the first ten bytes are compared: the value bytes of the 80-bit extended long
        // double, leaving out the padding after them.
        ASSERT_EQ(std::memcmp(&a, &expected, 10), 0) << withComma;
        ASSERT_EQ(std::memcmp(&b, &expected, 10), 0) << withPoint;
    }
}

}  // namespace
}  // namespace kadrix

namespace kadrix {
namespace {

// A file marked read-only is refused and left as it was, however the
// process could replace it; a writable one is replaced and keeps its mode.
TEST(WriteFileAtomicallyTest, ReadOnlyFileIsRefusedAndKept) {
    // The file is refused because of its 0444 mode, even though the folder would let the process
    // replace it. The old contents stay and no temporary is left behind.
    test_util::TempDir dir;
    const std::string path = dir.File("отчет.txt");
    WriteFileAtomically(path, "прежний");
    ::chmod(path.c_str(), 0444);
    EXPECT_EQ(test_util::ErrorText([&] { WriteFileAtomically(path, "новый"); }),
              "Файл \"" + path + "\" доступен только для чтения");
    EXPECT_EQ(ReadWholeFile(path), "прежний");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"отчет.txt"});

    ::chmod(path.c_str(), 0640);
    // Once writable, the file is replaced and keeps its 0640 mode instead of taking the
    // temporary's mode.
    WriteFileAtomically(path, "новый");
    EXPECT_EQ(ReadWholeFile(path), "новый");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640U);
}

}  // namespace
}  // namespace kadrix

namespace kadrix {
namespace {

// A file is read whole up to the limit its reader sets; a larger one is
// refused by its size, an endless device once the limit is passed, so no
// reader fills the memory; a folder says it is one.
TEST(ReadWholeFileTest, LimitsFoldersAndDevices) {
    // A file exactly at the limit reads, and one byte more is refused by its size. The message
    // states the limit in KB or MB when it is a whole number of them (2048 → "2 КБ", 1 << 20 → "1
    // МБ") and in bytes otherwise (1000).
    test_util::TempDir dir;
    const std::string exact = dir.File("exact.txt");
    const std::string larger = dir.File("larger.txt");
    WriteFileAtomically(exact, std::string(2048, 'x'));
    WriteFileAtomically(larger, std::string(2049, 'x'));
    const std::string folder = dir.File("папка");
    std::filesystem::create_directory(folder);
    struct Case {
        std::string path;
        std::uint64_t limit;
        std::string message;  // empty when the file reads
        std::size_t size;
    };
    // The largest uint64 serves as no limit.
    const std::uint64_t none = std::numeric_limits<std::uint64_t>::max();
    // /dev/zero never ends, so it is refused once the limit is passed, while /dev/null reads as
    // empty. A path that goes through a regular file as if it were a folder is reported as not
    // found.
    const Case cases[] = {
        {exact, 2048, "", 2048},
        {exact, none, "", 2048},
        {larger, 2048, "Файл \"" + larger + "\" слишком велик (больше 2 КБ)", 0},
        {"/dev/zero", 1 << 20, "Файл \"/dev/zero\" слишком велик (больше 1 МБ)", 0},
        {"/dev/zero", 1000, "Файл \"/dev/zero\" слишком велик (больше 1000 байт)", 0},
        {"/dev/null", 10, "", 0},
        {folder, none, "\"" + folder + "\" является папкой, а не файлом", 0},
        {dir.File("нет.txt"), none, "Файл \"" + dir.File("нет.txt") + "\" не найден", 0},
        {exact + "/x", none, "Файл \"" + exact + "/x\" не найден", 0},
    };
    for (const Case& c : cases) {
        if (c.message.empty()) {
            EXPECT_EQ(ReadWholeFile(c.path, c.limit).size(), c.size) << c.path;
        } else {
            EXPECT_EQ(test_util::ErrorText([&] { ReadWholeFile(c.path, c.limit); }), c.message);
        }
    }
}

}  // namespace
}  // namespace kadrix
