/*
 * Provides the program's shared helpers: the messages of its error classes, one process-wide
 * decimal separator, strict reading of numbers, writing of numbers with the printf-like FormatV,
 * and a size-limited file reader. Text is read by StrToFloatAny, which normalises both separators
 * and hands over to StrToFloat. StrToFloat first tries the copy-free TryPlainDecimal and otherwise
 * parses an ASCII copy with std::from_chars. Numbers are written by ToDecimal, which rounds a
 * value into a Decimal of digits and an exponent; the text builders lay those digits out, and
 * FormatV dispatches its conversions to them. The atomic separator is read on every parse and
 * every write, so SetDecimalSeparator affects all later calls in every thread.
 */
#include "CadGlb.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "CodePages.h"
#include "SystemErrors.h"

namespace kadrix {

// ---------------------------------------------------------------------------
// Errors

void Check(bool condition, const std::string& message) {
    if (!condition) {
        throw ECadError(message);
    }
}

// The base message always quotes the text through VisibleText, so control bytes show escaped,
// while text_ keeps the raw input for Text(). Integer selects the integer wording; any other kind
// gets the floating point wording.
EConvertError::EConvertError(TKind kind, std::string_view text)
    : Exception(Format(kind == TKind::Integer ? "'%s' is not a valid integer value"
                                              : "'%s' is not a valid floating point value",
                       VisibleText(text))),
      kind_(kind),
      text_(text) {}

// Only the first call takes effect. When ReadField wrappers are nested, the innermost one catches
// and names the error first, and the outer ones rethrow it unchanged.
void EConvertError::NameField(std::string field, std::string owner) {
    if (field_.empty()) {
        field_ = std::move(field);
        owner_ = std::move(owner);
    }
}

std::string EConvertError::UserMessage() const {
    // Errors made through the inherited string constructor have kind Other and no text, so their
    // platform message is all there is to show.
    if (field_.empty() || kind_ == TKind::Other) {
        return Message();
    }
    // Example: text "1,4м", field "Толщина", owner `слоя 2 "Бетон"` gives: Неверное числовое
    // значение "1,4м" в поле "Толщина" слоя 2 "Бетон".
    std::string message =
        Format(kind_ == TKind::Integer ? "Неверное целое значение \"%s\" в поле \"%s\""
                                       : "Неверное числовое значение \"%s\" в поле \"%s\"",
               VisibleText(text_), field_);
    if (!owner_.empty()) {
        message += ' ';
        message += owner_;
    }
    return message;
}

std::string UserMessage(const std::exception& error) {
    return UserMessage(error, {});
}

void AssertImpl(bool condition, const char* what, const char* file, int line) {
    if (!condition) {
        // Keeps only the part after the last slash, so "/src/Libs/Kadrix/CadGlb.cpp" is reported
        // as "CadGlb.cpp". A path without a slash is reported whole.
        const char* base = std::strrchr(file, '/');
        throw EAssertionFailed(
            Format("Внутренняя ошибка программы: нарушено условие %s (%s, строка %d)", what,
                   base ? base + 1 : file, line));
    }
}

// ---------------------------------------------------------------------------
// Decimal separator

namespace {
// Relaxed ordering is enough because only this one char is shared. A reader running alongside
// SetDecimalSeparator sees either the old or the new separator, never a mix.
std::atomic<char> g_decimalSeparator{'.'};
}

char DecimalSeparator() {
    return g_decimalSeparator.load(std::memory_order_relaxed);
}

void SetDecimalSeparator(char separator) {
    g_decimalSeparator.store(separator, std::memory_order_relaxed);
}

char LocaleDecimalSeparator() {
    // The empty name takes LC_NUMERIC from the environment into a separate locale object, so the
    // process locale stays unchanged. The object is freed before returning.
    locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (loc == static_cast<locale_t>(nullptr)) {
        return '.';
    }
    const char* radix = nl_langinfo_l(RADIXCHAR, loc);
    char result = '.';
    // Only a single ASCII byte can serve as the separator char, so a multi-byte or empty radix
    // falls back to '.'.
    if (radix != nullptr && radix[0] != '\0' && radix[1] == '\0' &&
        static_cast<unsigned char>(radix[0]) < 0x80) {
        result = radix[0];
    }
    freelocale(loc);
    return result;
}

// ---------------------------------------------------------------------------
// Reading numbers

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

[[noreturn]] void ThrowNotInteger(std::string_view text) {
    throw EConvertError(EConvertError::TKind::Integer, text);
}

[[noreturn]] void ThrowNotFloat(std::string_view text) {
    throw EConvertError(EConvertError::TKind::Float, text);
}

}  // namespace

std::int32_t StrToInt(std::string_view text) {
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // Rejects both an empty text and a lone sign. Blanks are not skipped anywhere, so " 5" fails
    // at the digit check.
    if (pos == text.size()) {
        ThrowNotInteger(text);
    }
    long long value = 0;
    for (; pos < text.size(); ++pos) {
        if (!IsDigit(text[pos])) {
            ThrowNotInteger(text);
        }
        value = value * 10 + (text[pos] - '0');
        // The magnitude is capped at 2^31 on every step, so the long long cannot overflow however
        // many digits follow. The cap still lets "-2147483648" through; "2147483648" passes here
        // and is refused after the sign is applied.
        if (value > 2147483648LL) {
            ThrowNotInteger(text);
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > 2147483647LL) {
        ThrowNotInteger(text);
    }
    return static_cast<std::int32_t>(value);
}

namespace {

// The common case of a plain decimal, [sign] digits [separator digits] with
// at most 19 digits and 27 decimals, converted without building a copy. Both
// the digits and the power of ten are exact in extended precision, so their
// quotient is the correctly rounded value the general conversion gives too.
bool TryPlainDecimal(std::string_view text, char separator1, char separator2, long double& value) {
    // Holds 10^0 through 10^27, indexed by the count of digits after the separator. It is built
    // once at compile time.
    static constexpr auto kPowers = [] {
        std::array<long double, 28> powers{};
        long double p = 1;
        for (long double& power : powers) {
            power = p;
            p *= 10;
        }
        return powers;
    }();
    std::size_t pos = 0;
    const bool negative = pos < text.size() && text[pos] == '-';
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        ++pos;
    }
    std::uint64_t mantissa = 0;
    int digits = 0;
    int decimals = 0;
    bool separatorSeen = false;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (IsDigit(c)) {
            // Nineteen digits stay below 2^64, so the mantissa cannot wrap. Leading zeros count as
            // digits too, so a text with 20 digits such as "00000000000000000001" goes to the
            // general path.
            if (++digits > 19) {
                return false;
            }
            mantissa = mantissa * 10 + std::uint64_t(c - '0');
            decimals += separatorSeen ? 1 : 0;
        } else if ((c == separator1 || c == separator2) && !separatorSeen) {
            separatorSeen = true;
        } else {
            return false;
        }
    }
    // Rejects "", "-" and "." (no digits), and texts with 28 or more decimals. "1." and ".5" are
    // accepted, as the general path accepts them too.
    if (digits == 0 || decimals >= static_cast<int>(kPowers.size())) {
        return false;
    }
    // Example: "-12.50" gives mantissa 1250 and decimals 2, so 1250 / 10^2 = 12.5, which is then
    // negated.
    const long double magnitude =
        static_cast<long double>(mantissa) / kPowers[std::size_t(decimals)];
    value = negative ? -magnitude : magnitude;
    return true;
}

}  // namespace

long double StrToFloat(std::string_view text) {
    // [sign] digits [separator digits] [E [sign] digits], at least one digit
    // in the mantissa; converted with "." in place of the user's separator.
    const char separator = DecimalSeparator();
    // Both separator arguments are the user's separator, so a '.' under a ',' setting is not taken
    // as the decimal point here.
    if (long double plain = 0; TryPlainDecimal(text, separator, separator, plain)) {
        return plain;
    }
    std::string ascii;
    ascii.reserve(text.size());
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        // std::from_chars does not accept a leading '+', so a plus sign is dropped from the copy
        // and only '-' is carried over.
        if (text[pos] == '-') {
            ascii += '-';
        }
        ++pos;
    }
    int mantissaDigits = 0;
    while (pos < text.size() && IsDigit(text[pos])) {
        ascii += text[pos++];
        ++mantissaDigits;
    }
    // Only the user's separator is accepted here. Any other char, such as '.' when the setting is
    // ',', is left unread and is refused by the end-of-text check.
    if (pos < text.size() && text[pos] == separator) {
        ascii += '.';
        ++pos;
        while (pos < text.size() && IsDigit(text[pos])) {
            ascii += text[pos++];
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0) {
        ThrowNotFloat(text);
    }
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ascii += 'e';
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            ascii += text[pos++];
        }
        int expDigits = 0;
        while (pos < text.size() && IsDigit(text[pos])) {
            ascii += text[pos++];
            ++expDigits;
        }
        // An exponent marker without digits, as in "1e" or "1e+", is refused here, before
        // from_chars could stop short of it.
        if (expDigits == 0) {
            ThrowNotFloat(text);
        }
    }
    if (pos != text.size()) {
        ThrowNotFloat(text);
    }
    long double value = 0;
    const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // Extended precision holds 1e4000, but every value read is kept or
    // printed as a double somewhere: beyond the double's range it would be
    // "INF" there, so it is no number here.
    if (result.ec != std::errc() || result.ptr != ascii.data() + ascii.size() ||
        !(std::fabs(value) <= std::numeric_limits<double>::max())) {
        ThrowNotFloat(text);
    }
    return value;
}

long double StrToFloatAny(std::string_view text) {
    const char separator = DecimalSeparator();
    // The fast path sees only the part before the first blank and accepts either '.' or ','.
    // Example: "12,5 см" reads 12.5 without building a copy.
    if (long double plain = 0; TryPlainDecimal(text.substr(0, text.find(' ')), '.', ',', plain)) {
        return plain;
    }
    std::string copy;
    copy.reserve(text.size());
    for (char c : text) {
        if (c == ' ') {
            break;
        }
        // Both separators are mapped onto the user's separator, so StrToFloat accepts either one.
        // Example: with ',' set, "1.5e3" fails the fast path on the 'e', becomes "1,5e3" and reads
        // 1500.
        copy += (c == '.' || c == ',') ? separator : c;
    }
    // The message quotes the text as given, not the part read with the
    // separators replaced: " 22" is no empty value, "1.2.3" no "1,2,3".
    try {
        return StrToFloat(copy);
    } catch (const EConvertError&) {
        // Rethrows as a new error quoting the original text; ThrowNotFloat never returns, so no
        // value is needed after the catch.
        ThrowNotFloat(text);
    }
}

std::string VisibleText(std::string_view text, bool keepLineFeeds) {
    // C0 controls and DEL are single bytes; the C1 controls U+0080..U+009F
    // are C2 80..C2 9F in UTF-8. Every other byte, a broken sequence too, is
    // copied: no terminal takes it for a control.
    const auto isControl = [&](std::size_t i, std::size_t& length) {
        // The control test for byte i also sets length, which is the number of bytes the main loop
        // advances by.
        const auto c = static_cast<unsigned char>(text[i]);
        length = 1;
        if (c < 0x20 || c == 0x7F) {
            // Tab and CR are escaped like every other C0 control. A line feed survives only when
            // keepLineFeeds is set.
            return !(keepLineFeeds && c == '\n');
        }
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            length = 2;
            return true;
        }
        return false;
    };
    std::size_t length = 0;
    std::size_t i = 0;
    // The first pass only looks for a control byte. Text without one is returned as a single copy,
    // with nothing built char by char.
    while (i < text.size() && !isControl(i, length)) {
        ++i;
    }
    if (i == text.size()) {
        return std::string(text);
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string visible(text.substr(0, i));
    while (i < text.size()) {
        if (isControl(i, length)) {
            // Only the final byte is escaped: ESC becomes "\x1B", and the C1 pair C2 9B becomes
            // "\x9B".
            const auto code = static_cast<unsigned char>(text[i + length - 1]);
            visible += "\\x";
            visible += kHex[code >> 4];
            visible += kHex[code & 0xF];
        } else {
            visible.append(text.substr(i, length));
        }
        i += length;
    }
    return visible;
}

std::string Trim(std::string_view text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    // Strips bytes 0x00 through 0x20 only. DEL and every byte of 0x80 or above stay, including the
    // UTF-8 no-break space.
    while (first < last && static_cast<unsigned char>(text[first]) <= ' ') {
        ++first;
    }
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') {
        --last;
    }
    return std::string(text.substr(first, last - first));
}

// ---------------------------------------------------------------------------
// Writing numbers

namespace {

// A number as decimal digits: value = 0.digits × 10^exponent.
struct Decimal {
    bool negative = false;
    // Example: 12.5 is stored as digits "125" with exponent 2, i.e. 0.125 × 10^2.
    int exponent = 0;
    std::string digits;  // no trailing zeros; empty for zero
};

// Rounds half away from zero to at most `precision` significant digits and at
// most `decimals` digits after the point.
Decimal ToDecimal(long double value, int precision, int decimals) {
    Decimal d;
    // Zero and non-finite values come back as an empty Decimal; FloatToStrGeneral and
    // FloatToStrFixed handle NaN and infinity before calling this.
    if (value == 0 || !std::isfinite(value)) {
        return d;
    }
    d.negative = value < 0;
    char buf[64];
    // "%.20Le" yields 21 significant digits as d.ddd…e±XX. The loop keeps the digits, skips the
    // point, and stops at 'e'.
    std::snprintf(buf, sizeof buf, "%.20Le", std::fabs(value));
    std::string all;
    const char* p = buf;
    for (; *p != 'e'; ++p) {
        if (IsDigit(*p)) {
            all += *p;
        }
    }
    // Moves from d.ddd × 10^e to the 0.ddd × 10^(e+1) form. Example: 12.5 prints "1.25…e+01" and
    // gets exponent 2.
    const int exponent = std::atoi(p + 1) + 1;
    // Keeps the digits left of the point plus the allowed decimals, capped by precision. Example:
    // 0.006 with 2 decimals has exponent -2, so it keeps 0 digits.
    const long long keepLong = std::min<long long>(precision, (long long)exponent + decimals);
    if (keepLong < 0) {
        // A negative count means the value is below one unit of the third decimal place beyond the
        // allowed ones (0.0004 at 2 decimals), so it becomes zero. The fresh Decimal drops the
        // sign, so no "-0,00" appears.
        return Decimal{};
    }
    const auto keep = static_cast<std::size_t>(keepLong);
    std::string digits = all.substr(0, keep);
    int exp = exponent;
    // Rounds half away from zero by looking only at the next of the 21 printed digits. Trace:
    // 0.006 keeps "", sees '6', carries into an inserted '1', and exponent -1 gives 0.01.
    if (keep < all.size() && all[keep] >= '5') {
        int i = static_cast<int>(digits.size()) - 1;
        while (i >= 0 && digits[i] == '9') {
            digits[i] = '0';
            --i;
        }
        if (i >= 0) {
            ++digits[i];
        } else {
            // A carry through all nines adds a digit: "999" becomes "1000" and the exponent grows
            // by one. Example: 9.996 at 3 digits becomes 10.
            digits.insert(digits.begin(), '1');
            ++exp;
        }
    }
    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
    }
    if (digits.empty()) {
        // Rounding that leaves no digits means zero. It returns a fresh Decimal so that negative
        // stays false.
        return Decimal{};
    }
    d.exponent = exp;
    d.digits = std::move(digits);
    return d;
}

char DigitAt(const Decimal& d, long long index) {
    // Positions outside the digits read '0'. This lets the callers pad integer places and decimals
    // from the same Decimal.
    return index >= 0 && index < (long long)d.digits.size() ? d.digits[index] : '0';
}

std::string FixedText(const Decimal& d, int decimals) {
    std::string out;
    if (d.negative) {
        out += '-';
    }
    // Example: digits "1" with exponent -1 and 3 decimals read positions -1, 0 and 1, giving
    // "0,010" under ','.
    if (d.exponent <= 0) {
        out += '0';
    } else {
        for (int i = 0; i < d.exponent; ++i) {
            out += DigitAt(d, i);
        }
    }
    if (decimals > 0) {
        out += DecimalSeparator();
        for (int k = 0; k < decimals; ++k) {
            out += DigitAt(d, (long long)d.exponent + k);
        }
    }
    return out;
}

std::string ExponentText(const Decimal& d, int minDigits, bool plusSign) {
    // The scientific exponent is one below the Decimal's, because d.ddd = 0.dddd × 10. Zero gets
    // exponent 0.
    const int e = d.digits.empty() ? 0 : d.exponent - 1;
    std::string out = "E";
    if (e < 0) {
        out += '-';
    } else if (plusSign) {
        out += '+';
    }
    std::string num = std::to_string(std::abs(e));
    while (static_cast<int>(num.size()) < minDigits) {
        num.insert(num.begin(), '0');
    }
    return out + num;
}

}  // namespace

std::string FloatToStrGeneral(long double value, int precision) {
    if (std::isnan(value)) {
        return "NAN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "INF" : "-INF";
    }
    // Passing 100000 decimals leaves precision as the only limit on rounding.
    const Decimal d = ToDecimal(value, precision, 100000);
    if (d.digits.empty()) {
        return "0";
    }
    std::string out = d.negative ? "-" : "";
    // An exponent below -4 means a value under 0.00001. Examples at precision 5: 1234567 becomes
    // "1,2346E6", 0.0000123 stays "0,0000123", and 0.00000123 becomes "1,23E-6".
    if (d.exponent > precision || d.exponent < -4) {
        out += d.digits[0];
        if (d.digits.size() > 1) {
            out += DecimalSeparator();
            out += d.digits.substr(1);
        }
        return out + ExponentText(d, 1, false);
    }
    if (d.exponent <= 0) {
        out += '0';
        out += DecimalSeparator();
        out.append(static_cast<std::size_t>(-d.exponent), '0');
        return out + d.digits;
    }
    // DigitAt fills the integer places past the stored digits: digits "12" with exponent 4 print
    // "1200".
    for (int i = 0; i < d.exponent; ++i) {
        out += DigitAt(d, i);
    }
    if (static_cast<int>(d.digits.size()) > d.exponent) {
        out += DecimalSeparator();
        out += d.digits.substr(static_cast<std::size_t>(d.exponent));
    }
    return out;
}

std::string GroupDigits(long long value) {
    // Built from the unsigned magnitude: the lowest value has no positive
    // counterpart.
    const bool negative = value < 0;
    // Negating in unsigned arithmetic gives the magnitude even of the lowest long long, whose
    // negation as a long long would overflow.
    const unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value)
                                                  : static_cast<unsigned long long>(value);
    const std::string digits = std::to_string(magnitude);
    if (digits.size() <= 4) {
        return (negative ? "-" : "") + digits;
    }
    static constexpr const char* kNoBreakSpace = "\u00A0";
    std::string out = negative ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes before each group of three counted from the right. For "10001" (5
        // digits), i = 2 gives "10 001".
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out += kNoBreakSpace;
        }
        out += digits[i];
    }
    return out;
}

const char* PluralForm(long long count, const char* one, const char* few, const char* many) {
    // A negative count takes the noun of its magnitude.
    const unsigned long long n = count < 0 ? 0ULL - static_cast<unsigned long long>(count)
                                           : static_cast<unsigned long long>(count);
    const unsigned long long lastTwo = n % 100;
    const unsigned long long last = n % 10;
    // Endings 11 to 14 take `many` whatever their last digit. So 111 gives `many`, while 121 gives
    // `one` and 10002 gives `few`.
    if (lastTwo >= 11 && lastTwo <= 14) {
        return many;
    }
    if (last == 1) {
        return one;
    }
    if (last >= 2 && last <= 4) {
        return few;
    }
    return many;
}

std::string CountText(long long count, const char* one, const char* few, const char* many) {
    return GroupDigits(count) + ' ' + PluralForm(count, one, few, many);
}

std::string GridToStr(long double value) {
    return FloatToStrGeneral(value, kGridPrecision);
}

double RoundToGrid(double value) {
    // Zero, NaN and infinity are returned unchanged.
    if (!std::isfinite(value) || value == 0) {
        return value;
    }
    // Through the shortest decimal text of that precision, free of the locale.
    char text[40];
    const auto written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, kGridPrecision);
    double rounded = value;
    std::from_chars(text, written.ptr, rounded);
    return rounded;
}

std::string FloatToStrFixed(long double value, int decimals, int precision) {
    if (!std::isfinite(value)) {
        return FloatToStrGeneral(value);
    }
    // A requested 25 decimals prints 18.
    decimals = std::clamp(decimals, 0, 18);
    return FixedText(ToDecimal(value, precision, decimals), decimals);
}

namespace {

std::string ScientificText(long double value, int precision) {
    // Always prints exactly precision digits, padded by DigitAt. Example at precision 3: 1234.5 is
    // "1,23E+003" and zero is "0,00E+000".
    precision = std::clamp(precision, 1, 18);
    const Decimal d = ToDecimal(value, precision, 100000);
    std::string out = d.negative ? "-" : "";
    out += DigitAt(d, 0);
    out += DecimalSeparator();
    for (int i = 1; i < precision; ++i) {
        out += DigitAt(d, i);
    }
    return out + ExponentText(d, 3, true);
}

[[noreturn]] void ThrowBadFormat(std::string_view format) {
    throw Exception(
        Format("Format '%s' invalid or incompatible with argument", std::string(format)));
}

}  // namespace

std::string FormatV(std::string_view format, const std::vector<FormatArg>& args) {
    std::string out;
    std::size_t next = 0;
    // Arguments are taken strictly left to right, and a format needing more than given raises.
    // Arguments left over are not checked.
    const auto takeArg = [&]() -> const FormatArg& {
        if (next >= args.size()) {
            ThrowBadFormat(format);
        }
        return args[next++];
    };
    const auto takeInt = [&]() -> long long {
        const FormatArg& a = takeArg();
        // Only the long long alternative is accepted, so a float or a string given to %d or to a
        // "*" raises.
        if (const auto* v = std::get_if<long long>(&a)) {
            return *v;
        }
        ThrowBadFormat(format);
    };
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%') {
            out += c;
            continue;
        }
        // A lone '%' at the end of the format raises.
        if (++i >= format.size()) {
            ThrowBadFormat(format);
        }
        if (format[i] == '%') {
            out += '%';
            continue;
        }
        bool leftAlign = false;
        // '-' is the only flag. A leading '0' is read as part of the width, so "%05d" pads with
        // spaces to 5.
        if (format[i] == '-') {
            leftAlign = true;
            ++i;
        }
        const auto readNumber = [&]() -> long long {
            if (i < format.size() && format[i] == '*') {
                ++i;
                return takeInt();
            }
            long long n = 0;
            while (i < format.size() && IsDigit(format[i])) {
                // Width and precision digits are capped at 1000000, so a long run of digits cannot
                // overflow n.
                n = std::min<long long>(n * 10 + (format[i++] - '0'), 1000000);
            }
            return n;
        };
        const long long width = readNumber();
        // -1 marks "no precision", which keeps it apart from an explicit ".0".
        long long precision = -1;
        if (i < format.size() && format[i] == '.') {
            ++i;
            precision = readNumber();
        }
        if (i >= format.size()) {
            ThrowBadFormat(format);
        }
        // Conversion letters are case-insensitive: "%D" formats like "%d".
        const char type = static_cast<char>(std::tolower(static_cast<unsigned char>(format[i])));
        std::string piece;
        switch (type) {
            case 'd':
            case 'u':
            case 'x': {
                long long v = takeInt();
                if (type == 'x') {
                    char buf[32];
                    // %x prints the 64-bit two's complement and ignores precision: -1 gives
                    // FFFFFFFFFFFFFFFF.
                    std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(v));
                    piece = buf;
                } else {
                    if (type == 'u') {
                        // %u keeps the low 32 bits: -1 prints 4294967295.
                        v = static_cast<long long>(static_cast<std::uint32_t>(v));
                    }
                    const bool negative = v < 0;
                    std::string digits =
                        std::to_string(negative ? -(unsigned long long)v : (unsigned long long)v);
                    // Precision is a minimum digit count, padded after the sign: "%.3d" of -5
                    // prints "-005".
                    while (precision > 0 && (long long)digits.size() < precision) {
                        digits.insert(digits.begin(), '0');
                    }
                    piece = (negative ? "-" : "") + digits;
                }
                break;
            }
            case 's': {
                const FormatArg& a = takeArg();
                const auto* s = std::get_if<std::string>(&a);
                if (s == nullptr) {
                    ThrowBadFormat(format);
                }
                piece = *s;
                // Precision cuts the string to that many bytes.
                if (precision >= 0 && (long long)piece.size() > precision) {
                    piece.resize(static_cast<std::size_t>(precision));
                }
                break;
            }
            case 'f':
            case 'e':
            case 'g':
            case 'n': {
                const FormatArg& a = takeArg();
                long double v = 0;
                if (const auto* f = std::get_if<long double>(&a)) {
                    v = *f;
                } else {
                    ThrowBadFormat(format);
                }
                if (type == 'f' || type == 'n') {
                    // %n formats exactly like %f. Without a precision, %f and %n give 2 decimals,
                    // %e gives 15 digits, and %g gives 15 (also beyond 18); %g with precision 0
                    // gives 1.
                    piece = FloatToStrFixed(v, precision < 0 ? 2 : static_cast<int>(precision));
                } else if (type == 'e') {
                    piece = ScientificText(v, precision < 0 ? 15 : static_cast<int>(precision));
                } else {
                    piece = FloatToStrGeneral(
                        v, precision < 0 || precision > 18 ? 15 : std::max(1, int(precision)));
                }
                break;
            }
            default:
                ThrowBadFormat(format);
        }
        // Padding is measured with Utf8Length rather than the byte size, so two-byte Cyrillic
        // letters align like ASCII.
        const long long length = static_cast<long long>(Utf8Length(piece));
        if (width > length) {
            const std::string pad(static_cast<std::size_t>(width - length), ' ');
            piece = leftAlign ? piece + pad : pad + piece;
        }
        out += piece;
    }
    return out;
}

// ---------------------------------------------------------------------------
// Files

std::string ProgramDir() {
    std::error_code ec;
    // /proc/self/exe is the kernel's link to the running executable. If it cannot be read, the
    // working directory is used instead.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return std::filesystem::current_path().string();
    }
    return exe.parent_path().string();
}

namespace {

// A size as a person reads it: "16 МБ", "64 КБ", "100 байт".
std::string SizeText(std::uint64_t bytes) {
    // A unit is used only when it divides the size exactly. Example: 16777216 is "16 МБ", while
    // 1572864 is "1536 КБ".
    if (bytes >= (1U << 20) && bytes % (1U << 20) == 0) {
        return Format("%d МБ", static_cast<long long>(bytes >> 20));
    }
    if (bytes >= (1U << 10) && bytes % (1U << 10) == 0) {
        return Format("%d КБ", static_cast<long long>(bytes >> 10));
    }
    return Format("%d байт", static_cast<long long>(bytes));
}

}  // namespace

std::string ReadWholeFile(const std::string& path, std::uint64_t maxBytes) {
    // O_CLOEXEC keeps the descriptor from being inherited by a program started while the file is
    // open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file or path component is reported as "not found". Any other errno, such as
        // permission denied, gets the generic open message.
        if (errno == ENOENT || errno == ENOTDIR) {
            throw EInOutError(Format("Файл \"%s\" не найден", path));
        }
        throw EInOutError(Format("Невозможно открыть файл \"%s\"", path));
    }
    // The destructor closes the descriptor on every exit, whether by return or by one of the
    // throws below.
    struct TCloser {
        int fd;
        ~TCloser() { ::close(fd); }
    } closer{fd};
    const auto tooLarge = [&] {
        return EInOutError(
            Format("Файл \"%s\" слишком велик (больше %s)", path, SizeText(maxBytes)));
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        throw EInOutError(Format("Ошибка чтения файла \"%s\"", path));
    }
    // Opening a folder read-only succeeds, so the folder case is caught through fstat.
    if (S_ISDIR(st.st_mode)) {
        throw EInOutError(Format("\"%s\" является папкой, а не файлом", path));
    }
    std::string bytes;
    if (S_ISREG(st.st_mode)) {
        // A regular file over the limit is refused from its stat size, before any byte is read.
        if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
            throw tooLarge();
        }
        bytes.reserve(static_cast<std::size_t>(st.st_size));
    }
    // A regular file may still grow while it is read: the limit holds for
    // every kind of file.
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            // A read interrupted by a signal is retried, not reported as an error.
            if (errno == EINTR) {
                continue;
            }
            throw EInOutError(Format("Ошибка чтения файла \"%s\"", path));
        }
        if (n == 0) {
            break;
        }
        // bytes.size() never exceeds maxBytes, so the subtraction cannot wrap, while adding n
        // could overflow when the limit is the uint64 maximum. Example: limit 10 with 8 bytes
        // held, a read of 3 exceeds the remaining 2 and is refused.
        if (static_cast<std::uint64_t>(n) > maxBytes - bytes.size()) {
            throw tooLarge();
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

}  // namespace kadrix
