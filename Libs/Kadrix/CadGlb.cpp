#include "CadGlb.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <langinfo.h>
#include <locale.h>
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
#include <numeric>
#include <sstream>

#include "CodePages.h"

namespace kadrix {

// ---------------------------------------------------------------------------
// Errors

void Check(bool condition, const std::string& message) {
    if (!condition) {
        throw ECadError(message);
    }
}

void AssertImpl(bool condition, const char* what, const char* file, int line) {
    if (!condition) {
        const char* base = std::strrchr(file, '/');
        throw EAssertionFailed(Format("Внутренняя ошибка программы: нарушено условие %s (%s, строка %d)",
                                      what, base ? base + 1 : file, line));
    }
}

// ---------------------------------------------------------------------------
// Decimal separator

namespace {
std::atomic<char> g_decimalSeparator{'.'};
}

char DecimalSeparator() { return g_decimalSeparator.load(std::memory_order_relaxed); }

void SetDecimalSeparator(char separator) {
    g_decimalSeparator.store(separator, std::memory_order_relaxed);
}

char LocaleDecimalSeparator() {
    locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (loc == static_cast<locale_t>(nullptr)) {
        return '.';
    }
    const char* radix = nl_langinfo_l(RADIXCHAR, loc);
    char result = '.';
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

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void ThrowNotInteger(std::string_view text) {
    throw EConvertError(Format("'%s' is not a valid integer value", std::string(text)));
}

[[noreturn]] void ThrowNotFloat(std::string_view text) {
    throw EConvertError(Format("'%s' is not a valid floating point value", std::string(text)));
}

}  // namespace

std::int32_t StrToInt(std::string_view text) {
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    if (pos == text.size()) {
        ThrowNotInteger(text);
    }
    long long value = 0;
    for (; pos < text.size(); ++pos) {
        if (!IsDigit(text[pos])) {
            ThrowNotInteger(text);
        }
        value = value * 10 + (text[pos] - '0');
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
bool TryPlainDecimal(std::string_view text, char separator1, char separator2,
                     long double& value) {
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
    if (digits == 0 || decimals >= static_cast<int>(kPowers.size())) {
        return false;
    }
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
    if (long double plain = 0; TryPlainDecimal(text, separator, separator, plain)) {
        return plain;
    }
    std::string ascii;
    ascii.reserve(text.size());
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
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
        if (expDigits == 0) {
            ThrowNotFloat(text);
        }
    }
    if (pos != text.size()) {
        ThrowNotFloat(text);
    }
    long double value = 0;
    const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (result.ec != std::errc() || result.ptr != ascii.data() + ascii.size() ||
        !std::isfinite(value)) {
        ThrowNotFloat(text);
    }
    return value;
}

long double StrToFloatAny(std::string_view text) {
    const char separator = DecimalSeparator();
    if (long double plain = 0; TryPlainDecimal(text.substr(0, text.find(' ')), '.', ',', plain)) {
        return plain;
    }
    std::string copy;
    copy.reserve(text.size());
    for (char c : text) {
        if (c == ' ') {
            break;
        }
        copy += (c == '.' || c == ',') ? separator : c;
    }
    if (copy.empty()) {
        ThrowNotFloat(copy);
    }
    return StrToFloat(copy);
}

std::string Trim(std::string_view text) {
    std::size_t first = 0;
    std::size_t last = text.size();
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
    int exponent = 0;
    std::string digits;  // no trailing zeros; empty for zero
};

// Rounds half away from zero to at most `precision` significant digits and at
// most `decimals` digits after the point.
Decimal ToDecimal(long double value, int precision, int decimals) {
    Decimal d;
    if (value == 0 || !std::isfinite(value)) {
        return d;
    }
    d.negative = value < 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.20Le", std::fabs(value));
    std::string all;
    const char* p = buf;
    for (; *p != 'e'; ++p) {
        if (IsDigit(*p)) {
            all += *p;
        }
    }
    const int exponent = std::atoi(p + 1) + 1;
    const long long keepLong = std::min<long long>(precision, (long long)exponent + decimals);
    if (keepLong < 0) {
        return Decimal{};
    }
    const auto keep = static_cast<std::size_t>(keepLong);
    std::string digits = all.substr(0, keep);
    int exp = exponent;
    if (keep < all.size() && all[keep] >= '5') {
        int i = static_cast<int>(digits.size()) - 1;
        while (i >= 0 && digits[i] == '9') {
            digits[i] = '0';
            --i;
        }
        if (i >= 0) {
            ++digits[i];
        } else {
            digits.insert(digits.begin(), '1');
            ++exp;
        }
    }
    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
    }
    if (digits.empty()) {
        return Decimal{};
    }
    d.exponent = exp;
    d.digits = std::move(digits);
    return d;
}

char DigitAt(const Decimal& d, long long index) {
    return index >= 0 && index < (long long)d.digits.size() ? d.digits[index] : '0';
}

std::string FixedText(const Decimal& d, int decimals) {
    std::string out;
    if (d.negative) {
        out += '-';
    }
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
    const Decimal d = ToDecimal(value, precision, 100000);
    if (d.digits.empty()) {
        return "0";
    }
    std::string out = d.negative ? "-" : "";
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
    for (int i = 0; i < d.exponent; ++i) {
        out += DigitAt(d, i);
    }
    if (static_cast<int>(d.digits.size()) > d.exponent) {
        out += DecimalSeparator();
        out += d.digits.substr(static_cast<std::size_t>(d.exponent));
    }
    return out;
}

std::string FloatToStrFixed(long double value, int decimals, int precision) {
    if (!std::isfinite(value)) {
        return FloatToStrGeneral(value);
    }
    decimals = std::clamp(decimals, 0, 18);
    return FixedText(ToDecimal(value, precision, decimals), decimals);
}

namespace {

std::string ScientificText(long double value, int precision) {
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
    throw Exception(Format("Format '%s' invalid or incompatible with argument", std::string(format)));
}

}  // namespace

std::string FormatV(std::string_view format, const std::vector<FormatArg>& args) {
    std::string out;
    std::size_t next = 0;
    const auto takeArg = [&]() -> const FormatArg& {
        if (next >= args.size()) {
            ThrowBadFormat(format);
        }
        return args[next++];
    };
    const auto takeInt = [&]() -> long long {
        const FormatArg& a = takeArg();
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
        if (++i >= format.size()) {
            ThrowBadFormat(format);
        }
        if (format[i] == '%') {
            out += '%';
            continue;
        }
        bool leftAlign = false;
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
                n = std::min<long long>(n * 10 + (format[i++] - '0'), 1000000);
            }
            return n;
        };
        const long long width = readNumber();
        long long precision = -1;
        if (i < format.size() && format[i] == '.') {
            ++i;
            precision = readNumber();
        }
        if (i >= format.size()) {
            ThrowBadFormat(format);
        }
        const char type = static_cast<char>(std::tolower(static_cast<unsigned char>(format[i])));
        std::string piece;
        switch (type) {
            case 'd':
            case 'u':
            case 'x': {
                long long v = takeInt();
                if (type == 'x') {
                    char buf[32];
                    std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(v));
                    piece = buf;
                } else {
                    if (type == 'u') {
                        v = static_cast<long long>(static_cast<std::uint32_t>(v));
                    }
                    const bool negative = v < 0;
                    std::string digits = std::to_string(negative ? -(unsigned long long)v : (unsigned long long)v);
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
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return std::filesystem::current_path().string();
    }
    return exe.parent_path().string();
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    static std::atomic<unsigned> counter{0};
    std::string tempName = ".";
    tempName.append(target.filename().string())
        .append(".")
        .append(std::to_string(::getpid()))
        .append(".")
        .append(std::to_string(counter++))
        .append(".tmp");
    const fs::path temp = target.parent_path() / tempName;
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        throw EInOutError(Format("Невозможно создать файл \"%s\": %s", path, std::strerror(errno)));
    }
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        // Keep the permissions of the file being replaced.
        (void)::fchmod(fd, st.st_mode & 07777);
    }
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    int error = 0;
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && std::rename(temp.c_str(), target.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        throw EInOutError(Format("Ошибка записи файла \"%s\": %s", path, std::strerror(error)));
    }
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) {
            throw EInOutError(Format("Файл \"%s\" не найден", path));
        }
        throw EInOutError(Format("Невозможно открыть файл \"%s\"", path));
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        throw EInOutError(Format("Ошибка чтения файла \"%s\"", path));
    }
    return buffer.str();
}

// ---------------------------------------------------------------------------
// TArray

// Brackets one logical change; the outermost end notifies even when the
// change fails half-way, as the owner must learn that the rows may differ.
class TArray::UpdateScope {
public:
    explicit UpdateScope(TArray& array) : array_(array), exceptions_(std::uncaught_exceptions()) {
        array_.BeginUpdate();
    }
    ~UpdateScope() noexcept(false) {
        if (std::uncaught_exceptions() > exceptions_) {
            try {
                array_.EndUpdate();
            } catch (...) {
                // the error already on its way out is the one to report
            }
        } else {
            array_.EndUpdate();
        }
    }
    UpdateScope(const UpdateScope&) = delete;
    UpdateScope& operator=(const UpdateScope&) = delete;

private:
    TArray& array_;
    int exceptions_;
};

TArray::TArray(std::int32_t recSize) : recSize_(recSize) {
    KADRIX_ASSERT(recSize > 0);
}

void TArray::BeginUpdate() { ++updateDepth_; }

void TArray::EndUpdate() {
    if (updateDepth_ > 0 && --updateDepth_ == 0) {
        modified_ = true;
        if (OnChange) {
            OnChange(*this);
        }
    }
}

long double TArray::KeyOf(const void* record) const {
    double key = 0;
    std::memcpy(&key, record, std::min<std::size_t>(sizeof key, std::size_t(recSize_)));
    return key;
}

void TArray::CheckCapacityIndex(std::int32_t index) const {
    if (index < 0 || index >= capacity_) {
        throw Exception("Индекс вне диапазона");
    }
}

void TArray::SetCapacity(std::int32_t capacity) {
    if (capacity < rowCount_) {
        throw Exception("TArray.SetCapacity: NewCapacity < FRowCount");
    }
    // One allocation of exactly the new size; only the rows in use are copied.
    std::vector<std::uint8_t> data(std::size_t(capacity) * std::size_t(recSize_));
    if (rowCount_ > 0) {
        std::memcpy(data.data(), data_.data(), std::size_t(rowCount_) * std::size_t(recSize_));
    }
    data_.swap(data);
    capacity_ = capacity;
}

void TArray::SetRowCount(std::int32_t count) {
    if (count < 0) {
        throw Exception("TArray.SetRowCount: NewCount < 0");
    }
    UpdateScope scope(*this);
    if (count > capacity_) {
        SetCapacity(count);
    }
    if (count > rowCount_) {
        std::memset(Row(rowCount_), 0, std::size_t(count - rowCount_) * std::size_t(recSize_));
    }
    rowCount_ = count;
}

void TArray::Grow() {
    std::int32_t delta = 4;
    if (capacity_ > 64) {
        delta = capacity_ / 4;
    } else if (capacity_ > 8) {
        delta = 16;
    }
    SetCapacity(capacity_ + delta);
}

const std::uint8_t* TArray::RowData(std::int32_t index) const {
    CheckCapacityIndex(index);
    return Row(index);
}

void TArray::GetRecord(std::int32_t index, void* record) const {
    CheckCapacityIndex(index);
    std::memcpy(record, Row(index), std::size_t(recSize_));
}

void TArray::PutRaw(std::int32_t index, const void* record) {
    std::memmove(Row(index), record, std::size_t(recSize_));
}

void TArray::PutRecord(std::int32_t index, const void* record) {
    CheckCapacityIndex(index);
    if (sorted_) {
        const long double key = KeyOf(record);
        if ((index > 0 && KeyOf(Row(index - 1)) > key) ||
            (index < rowCount_ - 1 && !(KeyOf(Row(index + 1)) >= key))) {
            throw Exception("Попытка нарушения порядка сортировки. Операция отменена");
        }
    }
    UpdateScope scope(*this);
    PutRaw(index, record);
}

void TArray::InsertRaw(std::int32_t index, const void* record) {
    // A record that lives inside this array's own buffer would move with Grow;
    // only then is it copied first.
    const auto* bytes = static_cast<const std::uint8_t*>(record);
    std::vector<std::uint8_t> own;
    if (!data_.empty() && bytes >= data_.data() && bytes < data_.data() + data_.size()) {
        own.assign(bytes, bytes + recSize_);
        bytes = own.data();
    }
    if (rowCount_ == capacity_) {
        Grow();
    }
    if (index < rowCount_) {
        std::memmove(Row(index + 1), Row(index), std::size_t(rowCount_ - index) * recSize_);
    }
    std::memcpy(Row(index), bytes, std::size_t(recSize_));
    ++rowCount_;
}

std::int32_t TArray::Add(const void* record) {
    if (!sorted_) {
        UpdateScope scope(*this);
        InsertRaw(rowCount_, record);
        return rowCount_ - 1;
    }
    std::int32_t index = 0;
    if (Find(KeyOf(record), index)) {
        PutRecord(index, record);
        return index;
    }
    UpdateScope scope(*this);
    InsertRaw(index, record);
    return index;
}

void TArray::Insert(std::int32_t index, const void* record) {
    if (index < 0 || index > rowCount_) {
        throw Exception("Индекс вне диапазона");
    }
    UpdateScope scope(*this);
    InsertRaw(index, record);
}

std::int32_t TArray::AddEmpty() {
    if (sorted_) {
        throw Exception("Нельзя добавить запись в сортированный массив");
    }
    UpdateScope scope(*this);
    const std::vector<std::uint8_t> zero(std::size_t(recSize_), 0);
    InsertRaw(rowCount_, zero.data());
    return rowCount_ - 1;
}

void TArray::Delete(std::int32_t index) {
    if (index < 0 || index >= rowCount_) {
        throw Exception("Индекс вне диапазона");
    }
    UpdateScope scope(*this);
    if (index < rowCount_ - 1) {
        std::memmove(Row(index), Row(index + 1), std::size_t(rowCount_ - index - 1) * recSize_);
    }
    --rowCount_;
}

void TArray::Clear() {
    UpdateScope scope(*this);
    rowCount_ = 0;
    SetCapacity(0);
}

void TArray::Assign(const TArray& source) {
    if (&source == this) {
        return;
    }
    if (source.recSize_ != recSize_) {
        throw Exception("Несоответствующий размер записи");
    }
    UpdateScope scope(*this);
    rowCount_ = 0;
    SetCapacity(source.rowCount_);
    if (source.rowCount_ > 0) {
        std::memcpy(data_.data(), source.data_.data(), std::size_t(source.rowCount_) * recSize_);
    }
    rowCount_ = source.rowCount_;
}

void TArray::SortRows() {
    std::vector<std::int32_t> order(static_cast<std::size_t>(rowCount_));
    std::iota(order.begin(), order.end(), 0);
    std::vector<long double> keys(order.size());
    for (std::int32_t i = 0; i < rowCount_; ++i) {
        keys[std::size_t(i)] = KeyOf(Row(i));
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::int32_t a, std::int32_t b) { return keys[a] < keys[b]; });
    std::vector<std::uint8_t> sorted(data_.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        std::memcpy(sorted.data() + i * recSize_, Row(order[i]), std::size_t(recSize_));
    }
    data_.swap(sorted);
}

void TArray::SetSorted(bool sorted) {
    if (sorted == sorted_) {
        return;
    }
    UpdateScope scope(*this);
    if (sorted && rowCount_ >= 2) {
        SortRows();
    }
    sorted_ = sorted;
}

bool TArray::Find(long double key, std::int32_t& index) const {
    if (!sorted_) {
        throw Exception("Невозможно произвести поиск в неотсортированном массиве");
    }
    std::int32_t lo = 0;
    std::int32_t hi = rowCount_ - 1;
    bool found = false;
    while (lo <= hi) {
        const std::int32_t mid = lo + (hi - lo) / 2;
        const int cmp = CompareKeys(key, KeyOf(Row(mid)));
        if (cmp > 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (cmp == 0) {
                found = true;
            }
        }
    }
    index = lo;
    return found;
}

// --- structure strings ------------------------------------------------------

namespace {

enum class ParseResult { Ok, Malformed, TooManyFields, LongName, BadType };

struct ParseOutcome {
    ParseResult result = ParseResult::Ok;
    std::string detail;  // the long name or the bad type letter
};

std::vector<std::string> Tokenize(std::string_view text) {
    std::vector<std::string> tokens;
    std::size_t i = 0;
    const auto isSpecial = [](char c) { return c == '(' || c == ')' || c == ',' || c == ';'; };
    while (true) {
        while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') {
            ++i;
        }
        if (i >= text.size()) {
            break;
        }
        if (isSpecial(text[i])) {
            tokens.emplace_back(1, text[i++]);
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && !isSpecial(text[i]) && static_cast<unsigned char>(text[i]) > ' ') {
            ++i;
        }
        tokens.emplace_back(text.substr(start, i - start));
    }
    return tokens;
}

// Reads a structure string into `fields`; integer conversion errors of the
// widths propagate as EConvertError.
ParseOutcome ParseStructure(std::string_view text, std::vector<TFieldDesc>& fields) {
    fields.clear();
    const std::vector<std::string> tokens = Tokenize(text);
    std::size_t t = 0;
    const auto next = [&]() -> const std::string* { return t < tokens.size() ? &tokens[t++] : nullptr; };
    const auto expect = [&](const char* token) {
        const std::string* s = next();
        return s != nullptr && *s == token;
    };
    const ParseOutcome malformed{ParseResult::Malformed, {}};
    std::uint32_t offset = 0;
    if (tokens.empty()) {
        return {};
    }
    while (true) {
        if (!expect("(")) {
            return malformed;
        }
        const std::string* name = next();
        if (name == nullptr || !expect(",")) {
            return malformed;
        }
        const std::string* typeToken = next();
        if (typeToken == nullptr || !expect(",")) {
            return malformed;
        }
        const std::string* widthToken = next();
        if (widthToken == nullptr) {
            return malformed;
        }
        TFieldDesc field;
        field.type = static_cast<char>(std::toupper(static_cast<unsigned char>((*typeToken)[0])));
        field.width = static_cast<std::uint8_t>(StrToInt(*widthToken) & 0xFF);
        if (field.type == 'N') {
            if (t < tokens.size() && tokens[t] == ",") {
                ++t;
                const std::string* decimalsToken = next();
                if (decimalsToken == nullptr) {
                    return malformed;
                }
                field.decimals = static_cast<std::uint8_t>(StrToInt(*decimalsToken) & 0xFF);
                field.size = 8;
            } else {
                field.size = 4;
            }
        } else {
            field.size = field.width;
        }
        if (!expect(")")) {
            return malformed;
        }
        if (fields.size() >= TArray::kMaxFields) {
            return {ParseResult::TooManyFields, {}};
        }
        if (Utf8Length(*name) > 10) {
            return {ParseResult::LongName, *name};
        }
        if (field.type != 'C' && field.type != 'N') {
            return {ParseResult::BadType, std::string(1, (*typeToken)[0])};
        }
        field.name = *name;
        for (char& c : field.name) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        field.offset = static_cast<std::uint16_t>(offset);
        offset += field.size;
        fields.push_back(std::move(field));
        if (t >= tokens.size() || tokens[t] == ";") {
            return {};
        }
        if (tokens[t++] != ",") {
            return malformed;
        }
    }
}

std::int32_t TotalSize(const std::vector<TFieldDesc>& fields) {
    std::int32_t total = 0;
    for (const auto& f : fields) {
        total += f.size;
    }
    return total;
}

}  // namespace

void TArray::SetRecStructure(std::string_view structure) {
    fields_.clear();
    structure_ = std::string(structure);
    const std::string malformed = "Некорректная строка формата " + structure_;
    if (structure.empty()) {
        throw Exception(malformed);
    }
    std::vector<TFieldDesc> fields;
    const ParseOutcome outcome = ParseStructure(structure, fields);
    switch (outcome.result) {
        case ParseResult::Ok:
            break;
        case ParseResult::Malformed:
            throw Exception(malformed);
        case ParseResult::TooManyFields:
            throw Exception("TArray.SetRecStructure: TempCount = MaxField");
        case ParseResult::LongName:
            throw Exception(Format("В имени поля %s боле 10 знаков", outcome.detail));
        case ParseResult::BadType:
            throw Exception(Format("Недопустимый тип данных \"%s\"", outcome.detail));
    }
    if (TotalSize(fields) > recSize_) {
        throw Exception("Структура записи не соответствует ее размеру");
    }
    fields_ = std::move(fields);
}

std::int32_t TArray::StructureSize(std::string_view structure) {
    std::vector<TFieldDesc> fields;
    if (structure.empty() || ParseStructure(structure, fields).result != ParseResult::Ok) {
        return 0;
    }
    return TotalSize(fields);
}

const TFieldDesc& TArray::Field(int col) const {
    if (col < 0 || col >= FieldCount()) {
        throw Exception("Номер столбца вне диапазона");
    }
    return fields_[std::size_t(col)];
}

int TArray::FieldIndex(std::string_view name) const {
    for (int i = FieldCount() - 1; i >= 0; --i) {
        if (fields_[std::size_t(i)].name == name) {
            return i;
        }
    }
    return -1;
}

std::string TArray::GetFieldText(int col, std::int32_t row) const {
    const TFieldDesc& f = Field(col);
    CheckCapacityIndex(row);
    const std::uint8_t* p = Row(row) + f.offset;
    if (f.type == 'C') {
        return OemToText(reinterpret_cast<const char*>(p), f.width);
    }
    if (f.size == 4) {
        std::int32_t v = 0;
        std::memcpy(&v, p, 4);
        return std::to_string(v);
    }
    if (f.size == 8) {
        double v = 0;
        std::memcpy(&v, p, 8);
        return FloatToStrFixed(v, f.decimals, 15);
    }
    throw Exception("Неподдерживаемый формат числа");
}

void TArray::SetFieldText(int col, std::int32_t row, std::string_view text) {
    const TFieldDesc& f = Field(col);
    CheckCapacityIndex(row);
    std::vector<std::uint8_t> value(f.size, 0);
    if (f.type == 'C') {
        TextToOem(text, reinterpret_cast<char*>(value.data()), f.width);
    } else if (f.size == 4) {
        const std::int32_t v = StrToInt(text);
        std::memcpy(value.data(), &v, 4);
    } else if (f.size == 8) {
        const double v = static_cast<double>(StrToFloatAny(text));
        std::memcpy(value.data(), &v, 8);
    } else {
        throw Exception("Неподдерживаемый формат числа");
    }
    UpdateScope scope(*this);
    std::memcpy(Row(row) + f.offset, value.data(), value.size());
}

// ---------------------------------------------------------------------------
// Numeric arrays

std::int32_t TDoubleArray::Add(double value) { return TArray::Add(&value); }

double TDoubleArray::Items(std::int32_t index) const {
    double v = 0;
    GetRecord(index, &v);
    return v;
}

void TDoubleArray::SetItem(std::int32_t index, double value) { PutRecord(index, &value); }

std::int32_t TIntegerArray::Add(std::int32_t value) { return TArray::Add(&value); }

std::int32_t TIntegerArray::Items(std::int32_t index) const {
    std::int32_t v = 0;
    GetRecord(index, &v);
    return v;
}

void TIntegerArray::SetItem(std::int32_t index, std::int32_t value) { PutRecord(index, &value); }

long double TIntegerArray::KeyOf(const void* record) const {
    std::int32_t v = 0;
    std::memcpy(&v, record, 4);
    return v;
}

namespace {
std::array<std::uint8_t, 12> PackSortRec(const TSortRec& r) {
    std::array<std::uint8_t, 12> bytes{};
    std::memcpy(bytes.data(), &r.Key, 8);
    std::memcpy(bytes.data() + 8, &r.Value, 4);
    return bytes;
}
}  // namespace

std::int32_t TSortArray::Add(const TSortRec& record) {
    const auto bytes = PackSortRec(record);
    return TArray::Add(bytes.data());
}

TSortRec TSortArray::GetRec(std::int32_t index) const {
    std::array<std::uint8_t, 12> bytes{};
    GetRecord(index, bytes.data());
    TSortRec r;
    std::memcpy(&r.Key, bytes.data(), 8);
    std::memcpy(&r.Value, bytes.data() + 8, 4);
    return r;
}

std::int32_t TPosArray::AddPoint(const TPos& point) { return TArray::Add(&point); }

TPos TPosArray::GetPoint(std::int32_t index) const {
    TPos p;
    GetRecord(index, &p);
    return p;
}

namespace {
bool SamePoint(const TPos& a, const TPos& b) {
    return TArray::CompareKeys(a.X, b.X) == 0 && TArray::CompareKeys(a.Y, b.Y) == 0;
}
}  // namespace

bool TPosArray::Closed() const {
    return RowCount() > 3 && SamePoint(GetPoint(0), GetPoint(RowCount() - 1));
}

void TPosArray::SetClosed(bool closed) {
    if (RowCount() <= 2 || closed == Closed()) {
        return;
    }
    if (closed) {
        AddPoint(GetPoint(0));
    } else {
        Delete(RowCount() - 1);
    }
}

void TPosArray::RemoveRepeatedPoints() {
    UpdateScope scope(*this);
    for (std::int32_t i = RowCount() - 2; i >= 0; --i) {
        if (SamePoint(GetPoint(i), GetPoint(i + 1))) {
            Delete(i);
        }
    }
}

double TPosArray::GetY(double x) const {
    const std::int32_t count = RowCount();
    if (count == 0) {
        return 0;
    }
    std::int32_t i = 0;
    if (Find(x, i)) {
        return GetPoint(i).Y;
    }
    if (i == 0) {
        return GetPoint(0).Y;
    }
    if (i == count) {
        return GetPoint(count - 1).Y;
    }
    KADRIX_ASSERT(i > 0 && i < count);
    const TPos a = GetPoint(i - 1);
    const TPos b = GetPoint(i);
    const long double y = static_cast<long double>(a.Y) +
                          (static_cast<long double>(x) - a.X) * (static_cast<long double>(b.Y) - a.Y) /
                              (static_cast<long double>(b.X) - a.X);
    return static_cast<double>(y);
}

TCurveReader::TCurveReader(const double* xs, std::size_t count, double x) : x_(x) {
    KADRIX_ASSERT(count <= kMaxNodes);
    // The nodes as the sorted array holds them: their X and where each came
    // from. A node within the tolerance of an earlier one takes its place.
    double sortedX[kMaxNodes];
    std::size_t from[kMaxNodes];
    std::size_t n = 0;
    // The first node whose key is not below `key` − tolerance, and whether it
    // equals `key` within the tolerance: what Find reports.
    const auto lowerBound = [&](long double key, bool& found) {
        std::size_t i = 0;
        while (i < n && TArray::CompareKeys(key, sortedX[i]) > 0) {
            ++i;
        }
        found = i < n && TArray::CompareKeys(key, sortedX[i]) == 0;
        return i;
    };
    for (std::size_t k = 0; k < count; ++k) {
        // Most tables list their nodes ascending and well apart: such a node
        // goes to the end, as the search below would put it.
        if (n == 0 || TArray::CompareKeys(xs[k], sortedX[n - 1]) > 0) {
            sortedX[n] = xs[k];
            from[n++] = k;
            continue;
        }
        bool found = false;
        const std::size_t i = lowerBound(xs[k], found);
        if (!found) {
            for (std::size_t j = n; j > i; --j) {
                sortedX[j] = sortedX[j - 1];
                from[j] = from[j - 1];
            }
            ++n;
        }
        sortedX[i] = xs[k];
        from[i] = k;
    }
    if (n == 0) {
        return;
    }
    bool found = false;
    const std::size_t i = lowerBound(x, found);
    place_ = TPlace::Node;
    if (found) {
        first_ = from[i];
    } else if (i == 0) {
        first_ = from[0];
    } else if (i == n) {
        first_ = from[n - 1];
    } else {
        place_ = TPlace::Between;
        first_ = from[i - 1];
        second_ = from[i];
        x1_ = sortedX[i - 1];
        x2_ = sortedX[i];
    }
}

double TCurveReader::Y(const double* ys) const {
    switch (place_) {
        case TPlace::Empty:
            return 0;
        case TPlace::Node:
            return ys[first_];
        case TPlace::Between:
            break;
    }
    const double y1 = ys[first_];
    const double y2 = ys[second_];
    const long double y = static_cast<long double>(y1) +
                          (static_cast<long double>(x_) - x1_) *
                              (static_cast<long double>(y2) - y1) /
                              (static_cast<long double>(x2_) - x1_);
    return static_cast<double>(y);
}

double SortedCurveY(const TPos* nodes, std::size_t count, double x) {
    if (count > TCurveReader::kMaxNodes) {
        TPosArray curve;
        curve.SetSorted(true);
        for (std::size_t i = 0; i < count; ++i) {
            curve.AddPoint(nodes[i]);
        }
        return curve.GetY(x);
    }
    double xs[TCurveReader::kMaxNodes];
    double ys[TCurveReader::kMaxNodes];
    for (std::size_t i = 0; i < count; ++i) {
        xs[i] = nodes[i].X;
        ys[i] = nodes[i].Y;
    }
    return TCurveReader(xs, count, x).Y(ys);
}

double TPosArray::GetYEx(double x) const {
    const std::int32_t count = RowCount();
    if (count == 0) {
        throw Exception("TPosArray.GetYEx: Нет данных");
    }
    std::int32_t i = 0;
    Find(x, i);
    if (i == 0) {
        return GetPoint(0).Y;
    }
    if (i == count) {
        return GetPoint(count - 1).Y;
    }
    const TPos a = GetPoint(i - 1);
    const TPos b = GetPoint(i);
    if (std::fabs(static_cast<long double>(b.X) - a.X) <= 1e-9L) {
        return b.Y;
    }
    const long double y = (static_cast<long double>(x) - a.X) *
                              (static_cast<long double>(b.Y) - a.Y) /
                              (static_cast<long double>(b.X) - a.X) +
                          a.Y;
    return static_cast<double>(y);
}

}  // namespace kadrix
