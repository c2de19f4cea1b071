/*
 * Checks that text moves between UTF-8 and the two single-byte code pages without loss. EncodeText
 * and DecodeText convert whole strings, TryEncodeText reports failure as an empty optional where
 * EncodeText throws EConvertError, and TextToOem and OemToText fill and read fixed-width
 * space-padded fields.
 */
#include "CodePages.h"

#include <gtest/gtest.h>

#include <string>

#include "CadGlb.h"

namespace kadrix {
namespace {

// 66 letters: Ё and ё plus the 32 upper-case and 32 lower-case letters.
std::string AllCyrillicLetters() {
    std::string letters = "ЁёАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя";
    return letters;
}

TEST(CodePages, EveryCyrillicLetterSurvivesBothPages) {
    const std::string text = AllCyrillicLetters() + " 0-9 №";
    for (CodePage page : {CodePage::Windows1251, CodePage::Oem866}) {
        const std::string bytes = EncodeText(page, text);
        // Each character takes one byte in either page, so the byte count equals the UTF-8
        // character count.
        EXPECT_EQ(bytes.size(), Utf8Length(text));
        EXPECT_EQ(DecodeText(page, bytes), text);
    }
}

TEST(CodePages, KnownBytes) {
    // А, я, Ё and ё in each page.
    EXPECT_EQ(EncodeText(CodePage::Windows1251, "АяЁё"), "\xC0\xFF\xA8\xB8");
    EXPECT_EQ(EncodeText(CodePage::Oem866, "АяЁё"), "\x80\xEF\xF0\xF1");
}

// All 256 byte values round-trip, so in each page every byte maps to its own character.
TEST(CodePages, EveryByteDecodesAndEncodesBack) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    for (CodePage page : {CodePage::Windows1251, CodePage::Oem866}) {
        EXPECT_EQ(EncodeText(page, DecodeText(page, all)), all);
    }
}

TEST(CodePages, TextThePageCannotHoldIsRefused) {
    EXPECT_FALSE(TryEncodeText(CodePage::Windows1251, "ӘҢ").has_value());
    EXPECT_FALSE(TryEncodeText(CodePage::Oem866, "€").has_value());
    // A lone lead byte of a two-byte UTF-8 sequence must be refused, not passed through.
    EXPECT_FALSE(TryEncodeText(CodePage::Oem866, "\xD0").has_value());  // cut UTF-8
    EXPECT_TRUE(TryEncodeText(CodePage::Windows1251, "€").has_value());
    try {
        EncodeText(CodePage::Windows1251, "ӘҢ");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(),
                     "Текст \"ӘҢ\" содержит знаки, которых нет в кодовой странице Windows-1251");
    }
}

TEST(CodePages, OemFieldConversions) {
    // The field is eight bytes wide with no terminator, and each call fills all eight.
    char field[8];
    TextToOem("Глина", field, 8);
    EXPECT_EQ(std::string(field, 8), "\x83\xAB\xA8\xAD\xA0   ");
    EXPECT_EQ(OemToText(field, 8), "Глина");
    // The text is cut at the field width: "Суглинок" is exactly eight one-byte letters.
    TextToOem("Суглинок тяжелый", field, 8);
    EXPECT_EQ(OemToText(field, 8), "Суглинок");
    // Reading stops at a NUL byte, and trailing spaces, tabs and control bytes are dropped.
    EXPECT_EQ(OemToText("AB\0CD", 5), "AB");
    EXPECT_EQ(OemToText("AB \t\x01", 5), "AB");
    EXPECT_EQ(OemToText("ABC", 0), "");
    const std::string wide(300, 'x');
    EXPECT_EQ(OemToText(wide.c_str(), 256), "");
    std::string longText(256, 'y');
    // Text of 256 characters leaves the field all spaces rather than a cut prefix.
    TextToOem(longText, field, 8);
    EXPECT_EQ(std::string(field, 8), "        ");
    TextToOem("abc", field, 8);
    // A failed conversion leaves the field as the earlier call wrote it.
    EXPECT_THROW(TextToOem("€", field, 8), EConvertError);
    EXPECT_EQ(std::string(field, 8), "abc     ");
}

}  // namespace
}  // namespace kadrix
