/*
 * Converts between the program's UTF-8 and two single-byte code pages using one table per page.
 * Each table gives the characters of bytes 0x80..0xFF, and bytes below 0x80 pass unchanged.
 * Decoding looks each byte up in the table and emits UTF-8. Encoding reads the text one code point
 * at a time and looks it up in a reverse map built once from the same table. EncodeText and the
 * OEM field helpers build on these and add the error and the blank-padded form of a fixed-width
 * character field.
 */
#include "CodePages.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

#include "CadGlb.h"

namespace kadrix {
namespace {

// Eight characters a row, as the code page charts are read.
// clang-format off
// Characters of the bytes 0x80..0xFF; the one hole of Windows-1251 (0x98)
// keeps the C1 control of the same number so that every byte survives a
// round trip.
constexpr std::array<char32_t, 128> kCp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

constexpr std::array<char32_t, 128> kCp866High = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};
// clang-format on

const std::array<char32_t, 128>& HighTable(CodePage page) {
    return page == CodePage::Windows1251 ? kCp1251High : kCp866High;
}

const std::unordered_map<char32_t, char>& ReverseTable(CodePage page) {
    // Each reverse map is built on first use and kept in a function-local static, whose
    // initialization C++ makes thread-safe; table entry i maps back to byte 0x80 + i, so entry 5
    // gives byte 0x85.
    static const auto build = [](const std::array<char32_t, 128>& table) {
        std::unordered_map<char32_t, char> map;
        for (int i = 0; i < 128; ++i) {
            map.emplace(table[i], static_cast<char>(0x80 + i));
        }
        return map;
    };
    static const auto cp1251 = build(kCp1251High);
    static const auto cp866 = build(kCp866High);
    return page == CodePage::Windows1251 ? cp1251 : cp866;
}

// Picks one to four bytes by range: below 0x80 one, below 0x800 two, below 0x10000 three, else
// four; 0xE9 takes two, 0xC0|(0xE9>>6) = C3 and 0x80|(0xE9&0x3F) = A9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one UTF-8 character at `pos`, advancing it; nullopt when malformed.
std::optional<char32_t> NextUtf8(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    int extra = 0;
    char32_t c = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        c = lead & 0x07;
    } else {
        return std::nullopt;
    }
    // The last continuation byte sits at pos + extra, so that index must be below the size; a
    // three-byte lead among the last two bytes fails here.
    if (pos + extra >= text.size()) {
        return std::nullopt;
    }
    for (int i = 1; i <= extra; ++i) {
        const auto b = static_cast<unsigned char>(text[pos + i]);
        if ((b & 0xC0) != 0x80) {
            return std::nullopt;
        }
        c = (c << 6) | (b & 0x3F);
    }
    // kMin rejects overlong forms: C0 80 decodes to 0, below the two-byte minimum 0x80. Values
    // past 0x10FFFF and the surrogate range fail as well.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return std::nullopt;
    }
    // pos moves only on success, so a failing call leaves it at the bad lead byte.
    pos += extra + 1;
    return c;
}

}  // namespace

std::string DecodeText(CodePage page, std::string_view bytes) {
    const auto& table = HighTable(page);
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            out += ch;
        } else {
            // b - 0x80 indexes the 128 entries: byte 0x80 reads entry 0 and 0xFF entry 127.
            AppendUtf8(out, table[b - 0x80]);
        }
    }
    return out;
}

std::optional<std::string> TryEncodeText(CodePage page, std::string_view text) {
    const auto& reverse = ReverseTable(page);
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        // One malformed sequence or one character missing from the page fails the whole text;
        // nothing is substituted.
        const auto c = NextUtf8(text, pos);
        if (!c) {
            return std::nullopt;
        }
        if (*c < 0x80) {
            out += static_cast<char>(*c);
            continue;
        }
        const auto it = reverse.find(*c);
        if (it == reverse.end()) {
            return std::nullopt;
        }
        out += it->second;
    }
    return out;
}

std::string EncodeText(CodePage page, std::string_view text) {
    auto encoded = TryEncodeText(page, text);
    if (!encoded) {
        const char* name = page == CodePage::Windows1251 ? "Windows-1251" : "866";
        throw EConvertError(Format("Текст \"%s\" содержит знаки, которых нет в кодовой странице %s",
                                   std::string(text), name));
    }
    return std::move(*encoded);
}

// Counts each byte that is not a continuation byte (10xxxxxx), so it relies on valid UTF-8: "Я1",
// bytes D0 AF 31, counts 2.
std::size_t Utf8Length(std::string_view text) {
    std::size_t count = 0;
    for (char ch : text) {
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

std::string OemToText(const char* bytes, int n) {
    if (n <= 0 || n > 255) {
        return {};
    }
    const std::size_t len = strnlen(bytes, static_cast<std::size_t>(n));
    std::string text = DecodeText(CodePage::Oem866, std::string_view(bytes, len));
    // Only the last byte is tested, and every byte of a multi-byte UTF-8 character is 0x80 or
    // more, so the loop drops only ASCII blanks and controls and never splits a character.
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') {
        text.pop_back();
    }
    return text;
}

void TextToOem(std::string_view text, char* field, int n) {
    if (n <= 0) {
        return;
    }
    std::string oem;
    // The limits and the encode both come before the memset, so a text 866 cannot hold throws with
    // the field untouched, while a text over the limits leaves the field all blanks.
    const bool fits = n < 256 && Utf8Length(text) < 256;
    if (fits) {
        oem = EncodeText(CodePage::Oem866, text);
    }
    std::memset(field, ' ', static_cast<std::size_t>(n));
    if (fits) {
        // Code page 866 takes one byte per character, so a cut at n bytes drops whole characters;
        // a shorter text keeps the blanks after it.
        std::memcpy(field, oem.data(), std::min<std::size_t>(oem.size(), std::size_t(n)));
    }
}

}  // namespace kadrix
