// Shared ground of the program: error classes, number reading and writing with
// the user's decimal separator, the printf-like Format of the reports, and the
// record arrays (TArray and the numeric arrays built on it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace kadrix {

// ---------------------------------------------------------------------------
// Errors

// Base of every error the program raises; the message is UTF-8 Russian text
// meant for the user.
class Exception : public std::runtime_error {
  public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
    // What the user is told: the message, unless the error knows more about
    // where it arose than its message may say (EConvertError).
    virtual std::string UserMessage() const { return Message(); }
};

// A failed condition of the method or of the inputs (raised by Check).
class ECadError : public Exception {
  public:
    using Exception::Exception;
};

// A text that is not a number ("'%s' is not a valid floating point value").
// The message is the platform's and names only the text; the input the text
// was typed in is named by whoever read it (NameField), and the user is told
// both in Russian: "Неверное числовое значение "1,4м" в поле "…"".
class EConvertError : public Exception {
  public:
    // What the text should have been.
    enum class TKind { Other, Integer, Float };

    // A conversion error of another kind (a text a code page cannot hold):
    // the message is all there is to say.
    using Exception::Exception;
    // A text that is not an integer or not a real number, with the platform's
    // message.
    EConvertError(TKind kind, std::string_view text);

    TKind Kind() const { return kind_; }
    // The text that did not convert, as it was given.
    const std::string& Text() const { return text_; }
    // Names the input the text came from: `field` is its label as the user
    // sees it, `owner` what it belongs to, if anything (`слоя 2 "Бетон"`).
    // A name given before stays: the innermost reader knows best.
    void NameField(std::string field, std::string owner = {});
    const std::string& Field() const { return field_; }
    const std::string& Owner() const { return owner_; }
    // "Неверное целое значение "%s" в поле "%s"" or "Неверное числовое
    // значение "%s" в поле "%s"", the owner after the field; the platform's
    // message while no field is named.
    std::string UserMessage() const override;

  private:
    TKind kind_ = TKind::Other;
    std::string text_;
    std::string field_;
    std::string owner_;
};

// What the user is told of an error, in Russian: UserMessage(error, {}) of
// SystemErrors.h, which says the standard library's errors in its own words.
std::string UserMessage(const std::exception& error);

// Runs `read` (a conversion) and names `field` in a conversion error it
// raises. Costs nothing more while the text converts.
template <typename Read>
auto ReadField(std::string_view field, Read&& read) -> decltype(read()) {
    try {
        return read();
    } catch (EConvertError& e) {
        e.NameField(std::string(field));
        throw;
    }
}

// A file that cannot be opened, read or written.
class EInOutError : public Exception {
  public:
    using Exception::Exception;
};

// A silent abort: Cancel in a question, "Стоп" in the progress window. Shows
// nothing.
class EAbort : public Exception {
  public:
    EAbort() : Exception("Operation aborted") {}
};

// A condition only a programming error can produce (an id an accessor does
// not serve, an index outside a table).
class EAssertionFailed : public Exception {
  public:
    using Exception::Exception;
};

// Raises ECadError carrying `message` unless `condition` holds.
void Check(bool condition, const std::string& message);
// The same for a fixed text: the message is only made when the check fails,
// so a check in a hot loop costs a comparison.
inline void Check(bool condition, const char* message) {
    if (!condition) {
        throw ECadError(message);
    }
}

// Raises EAssertionFailed naming the place unless `condition` holds.
void AssertImpl(bool condition, const char* what, const char* file, int line);
// The condition is tested in place; only a broken one calls out.
#define KADRIX_ASSERT(cond)                         \
    (static_cast<bool>(cond) ? static_cast<void>(0) \
                             : ::kadrix::AssertImpl(false, #cond, __FILE__, __LINE__))

// ---------------------------------------------------------------------------
// The user's decimal separator: one setting for the whole process, taken from
// the locale at start-up (the command line may override it).

char DecimalSeparator();
void SetDecimalSeparator(char separator);
// The separator of the environment's LC_NUMERIC locale ("," for ru_RU), "."
// when the locale is unknown. Reads the environment; changes nothing.
char LocaleDecimalSeparator();

// ---------------------------------------------------------------------------
// Reading numbers

// Strict decimal integer (optional sign, digits, nothing else); raises
// EConvertError "'%s' is not a valid integer value".
std::int32_t StrToInt(std::string_view text);
// Strict real number with the user's decimal separator; raises EConvertError
// "'%s' is not a valid floating point value". A value beyond the range of a
// double (1e4000, 4000 digits) is no number either: read as a double, as
// every value is somewhere, it would be infinite.
long double StrToFloat(std::string_view text);
// A number typed by a person: both "." and "," are decimal separators and the
// text stops at its first blank, so "12,5 см" reads 12.5. A text that does
// not read is quoted whole in the message, as given.
long double StrToFloatAny(std::string_view text);

// A text as a message quotes it or a terminal shows it: every control
// character (U+0000..U+001F, U+007F, U+0080..U+009F) is written "\xHH" with its
// code, so "28\0" shows as "28\x00" and an escape sequence cannot drive the
// terminal; line feeds stay when `keepLineFeeds` is set. Other text is kept.
std::string VisibleText(std::string_view text, bool keepLineFeeds = false);

// Text with leading and trailing blanks and control characters removed.
std::string Trim(std::string_view text);

// ---------------------------------------------------------------------------
// Writing numbers (all with the user's decimal separator)

// General format: rounded to `precision` significant digits, trailing zeros
// dropped; the exponent form only below 0.00001 or beyond `precision` digits.
std::string FloatToStrGeneral(long double value, int precision = 15);
// Fixed format with exactly `decimals` digits after the separator, rounded
// half away from zero on at most `precision` significant digits.
std::string FloatToStrFixed(long double value, int decimals, int precision = 18);

// Figures made by adding up the steps of a grid, such as a layer's thickness
// and the sum of the thicknesses, are printed to this many significant
// digits: the computation keeps its sums as they are, but the paper shows
// "22,7", never "22,7000000000001".
inline constexpr int kGridPrecision = 10;
// A whole number with its digits grouped by threes, the groups parted by a
// no-break space, as Russian text writes them: "10 001", "1 331 721". Numbers
// of four digits stay whole ("5000").
std::string GroupDigits(long long value);
// The noun that goes with a count in Russian: `one` for 1, 21, 101 (not 11),
// `few` for 2–4, 22–24 (not 12–14), `many` for the rest:
// PluralForm(3, "вариант", "варианта", "вариантов") is "варианта".
const char* PluralForm(long long count, const char* one, const char* few, const char* many);
// The count with digits grouped and its noun: "1 вариант", "13 вариантов",
// "10 002 варианта".
std::string CountText(long long count, const char* one, const char* few, const char* many);

// A grid figure in the general format to kGridPrecision digits.
std::string GridToStr(long double value);
// A grid figure rounded to kGridPrecision significant digits, for outputs
// that carry numbers rather than texts (JSON).
double RoundToGrid(double value);

using FormatArg = std::variant<long long, long double, std::string>;

// The report formatting rules: %d, %u, %x, %s, %f, %e, %g, %% with optional
// "-", width and precision (either may be "*"). %f without a precision prints
// two decimals; "%0.3f" is width 0, precision 3. A format that does not fit
// its arguments raises Exception "Format '%s' invalid or incompatible with
// argument".
std::string FormatV(std::string_view format, const std::vector<FormatArg>& args);

namespace detail {
template <typename T>
FormatArg ToFormatArg(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return static_cast<long long>(value);
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
        return static_cast<long long>(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        return static_cast<long double>(value);
    } else {
        return std::string(std::string_view(value));
    }
}
}  // namespace detail

template <typename... Args>
std::string Format(std::string_view format, const Args&... args) {
    return FormatV(format, std::vector<FormatArg>{detail::ToFormatArg(args)...});
}

// ---------------------------------------------------------------------------
// Files beside the program

// The folder of the running executable, without a trailing separator.
std::string ProgramDir();

// What tells whether a file changed since it was read or written: its size
// and modification time (nanoseconds). Exists is false when there is no file.
struct TFileStamp {
    bool Exists = false;
    std::int64_t Size = 0;
    std::int64_t ModifiedNs = 0;
    bool operator==(const TFileStamp&) const = default;
};
// The stamp of the file `path` names, through links.
TFileStamp FileStamp(const std::string& path);

// Writes `bytes` to the file `path` names so that a failed or killed write
// leaves the old file as it was, and returns the stamp of what it wrote.
// - A regular file (or none) is written to a temporary file beside it, on
//   disk before it is renamed over it; the replacement keeps the old file's
//   permissions. A crash leaves no temporary behind where the file system has
//   unnamed files; elsewhere the next save of the same file removes those of
//   processes that are gone. A file marked read-only (no write permission, or
//   none for this user) is refused with "Файл "%s" доступен только для
//   чтения" and left as it is.
// - A symbolic link is followed to the end of its chain and its target is
//   written; the link stays a link. A link to nothing is refused, and so is a
//   link of another user in a shared folder (sticky, writable by all).
// - A FIFO or a character device (/dev/null, a terminal) is written into as
//   it is, never replaced; a FIFO nobody reads is refused. A folder, a block
//   device or a socket is refused.
// A full disk gives "Недостаточно места на диске для записи файла "%s"".
// Raises EInOutError; every message names the file as `path` gives it.
TFileStamp WriteFileAtomically(const std::string& path, std::string_view bytes);

// Several files written together: Add writes each to its temporary file,
// complete and on disk, without touching its target; Commit then puts them
// all in place. A failure of Add leaves every target as it was, and so does a
// failure of Commit as far as the file system lets the renames be undone.
// Files Add made and Commit did not place are removed when the group ends.
class TFileGroupWriter {
  public:
    TFileGroupWriter();
    ~TFileGroupWriter();
    TFileGroupWriter(const TFileGroupWriter&) = delete;
    TFileGroupWriter& operator=(const TFileGroupWriter&) = delete;

    // Each target as WriteFileAtomically takes it; raises its errors. A FIFO
    // or a device is written at Commit, before the files are placed.
    void Add(const std::string& path, std::string_view bytes);
    // Places every file added and returns their stamps, in the order added;
    // the group is then empty.
    std::vector<TFileStamp> Commit();

  private:
    struct TPending;
    std::vector<std::unique_ptr<TPending>> pending_;
};

// Reads a whole file; raises EInOutError "Файл "%s" не найден" and the like,
// ""%s" является папкой, а не файлом" for a folder. A file larger than `maxBytes`
// is refused with "Файл "%s" слишком велик (больше 16 МБ)": a regular file by
// its size, before anything is read, anything else (a pipe, /dev/zero) once
// maxBytes + 1 bytes have come, so an endless stream cannot fill the memory.
std::string ReadWholeFile(const std::string& path,
                          std::uint64_t maxBytes = std::numeric_limits<std::uint64_t>::max());

// ---------------------------------------------------------------------------
// Record arrays

// Describes one column of a structured TArray.
struct TFieldDesc {
    std::string name;  // upper case, 1..10 characters
    char type = 'N';   // 'C' or 'N'
    std::uint8_t width = 0;
    std::uint8_t decimals = 0;
    std::uint16_t offset = 0;  // byte offset inside a row
    std::uint8_t size = 0;     // bytes stored: width for C, 4 or 8 for N
};

// A growable buffer of fixed-size records, optionally described by a field
// structure such as "(CODE,N,12),(NAME,C,64)" so that its columns can be read
// and written as text and exchanged with dBASE III+ files. In sorted mode rows
// are kept ascending by their key, which by default is the double in the first
// 8 bytes of a row. Every change runs inside an update bracket: the outermost
// EndUpdate fires OnChange once and sets Modified.
class TArray {
  public:
    static constexpr long double kKeyTolerance = 0.001L;
    static constexpr int kMaxFields = 255;

    explicit TArray(std::int32_t recSize);
    virtual ~TArray() = default;
    TArray(const TArray&) = delete;
    TArray& operator=(const TArray&) = delete;

    std::int32_t RecSize() const { return recSize_; }
    std::int32_t RowCount() const { return rowCount_; }
    std::int32_t Capacity() const { return capacity_; }
    void SetRowCount(std::int32_t count);
    void SetCapacity(std::int32_t capacity);

    // Structure.
    void SetRecStructure(std::string_view structure);
    const std::string& RecStructure() const { return structure_; }
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    const TFieldDesc& Field(int col) const;
    std::string FieldName(int col) const { return Field(col).name; }
    char FieldType(int col) const { return Field(col).type; }
    int FieldWidth(int col) const { return Field(col).width; }
    int FieldIndex(std::string_view name) const;
    // Sum of the stored sizes a structure string describes; 0 for an empty or
    // malformed string.
    static std::int32_t StructureSize(std::string_view structure);

    // Rows; `record` points at RecSize() bytes.
    void GetRecord(std::int32_t index, void* record) const;
    void PutRecord(std::int32_t index, const void* record);
    std::int32_t Add(const void* record);
    void Insert(std::int32_t index, const void* record);
    std::int32_t AddEmpty();
    void Delete(std::int32_t index);
    void Clear();
    void Assign(const TArray& source);
    // Direct view of a row below Capacity (for readers that decode fields).
    const std::uint8_t* RowData(std::int32_t index) const;

    // Sorted mode and search.
    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);
    // Binary search: returns whether a key equal to `key` within the tolerance
    // exists; `index` receives the first row whose key is not below key − 0.001.
    bool Find(long double key, std::int32_t& index) const;
    virtual long double KeyOf(const void* record) const;

    // Field text access.
    std::string GetFieldText(int col, std::int32_t row) const;
    void SetFieldText(int col, std::int32_t row, std::string_view text);

    // Change tracking.
    void BeginUpdate();
    void EndUpdate();
    bool Modified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }
    std::function<void(TArray& sender)> OnChange;

    // Compares two keys with the tolerance: −1, 0 or 1.
    static int CompareKeys(long double a, long double b) {
        const long double diff = a - b;
        return diff > kKeyTolerance ? 1 : diff < -kKeyTolerance ? -1 : 0;
    }

  protected:
    // Brackets one logical change made of several operations.
    class UpdateScope;

    std::uint8_t* Row(std::int32_t index) { return data_.data() + std::size_t(index) * recSize_; }
    const std::uint8_t* Row(std::int32_t index) const {
        return data_.data() + std::size_t(index) * recSize_;
    }

  private:
    void CheckCapacityIndex(std::int32_t index) const;
    void Grow();
    void InsertRaw(std::int32_t index, const void* record);
    void PutRaw(std::int32_t index, const void* record);
    void SortRows();

    std::int32_t recSize_;
    std::int32_t rowCount_ = 0;
    std::int32_t capacity_ = 0;
    std::vector<std::uint8_t> data_;
    bool sorted_ = false;
    std::vector<TFieldDesc> fields_;
    std::string structure_;
    int updateDepth_ = 0;
    bool modified_ = false;
};

// A TArray made without a structure: the base of the numeric arrays.
class TSimpleArray : public TArray {
  public:
    using TArray::TArray;
};

// A vector of doubles (thicknesses of a variant, results of a check).
class TDoubleArray : public TSimpleArray {
  public:
    TDoubleArray() : TSimpleArray(8) {}
    std::int32_t Add(double value);
    double Items(std::int32_t index) const;
    void SetItem(std::int32_t index, double value);
    double operator[](std::int32_t index) const { return Items(index); }
};

// A vector of signed 32-bit integers; the key of a row is its integer.
class TIntegerArray : public TSimpleArray {
  public:
    TIntegerArray() : TSimpleArray(4) {}
    std::int32_t Add(std::int32_t value);
    std::int32_t Items(std::int32_t index) const;
    void SetItem(std::int32_t index, std::int32_t value);
    std::int32_t operator[](std::int32_t index) const { return Items(index); }
    long double KeyOf(const void* record) const override;
};

// One record of a TSortArray: a key and a payload (a variant number).
struct TSortRec {
    double Key = 0;
    std::int32_t Value = 0;
};

// Keys with payloads, kept ascending by key once Sorted is on (the variants
// of the construction selection indexed by their cost).
class TSortArray : public TSimpleArray {
  public:
    TSortArray() : TSimpleArray(12) {}
    std::int32_t Add(const TSortRec& record);
    TSortRec GetRec(std::int32_t index) const;
};

// A point of a curve or an outline.
struct TPos {
    double X = 0;
    double Y = 0;
};

// A list of points: outlines of a drawing, or in sorted mode the nodes of a
// curve read by piecewise-linear interpolation (GetY, GetYEx).
class TPosArray : public TSimpleArray {
  public:
    TPosArray() : TSimpleArray(16) {}
    std::int32_t AddPoint(const TPos& point);
    TPos GetPoint(std::int32_t index) const;
    // More than 3 points and the first equals the last within the tolerance.
    bool Closed() const;
    void SetClosed(bool closed);
    // Deletes each point equal to its successor (both coordinates within the
    // tolerance), walking from the next-to-last point down to the first.
    void RemoveRepeatedPoints();
    // Interpolation over a sorted array: held constant beyond the end nodes;
    // 0 for an empty array.
    double GetY(double x) const;
    // As GetY, but interpolates on the segment ending at a node within the
    // tolerance, tolerates two nodes with one X, and raises on no data.
    double GetYEx(double x) const;
};

// The GetY at x of a sorted TPosArray to which `nodes` were added in order
// (a node within the key tolerance of an earlier one replaces it), without
// building the array: the tables read their curves this way many thousand
// times per construction search. Falls back on a real TPosArray beyond 32
// nodes.
double SortedCurveY(const TPos* nodes, std::size_t count, double x);

// Where x falls among the X of some nodes as a sorted TPosArray of them would
// place it, found once to read several curves over the same X: Y(ys) is the
// SortedCurveY of the nodes (xs[i], ys[i]) at x, for any ys. At most 32
// nodes.
class TCurveReader {
  public:
    static constexpr std::size_t kMaxNodes = 32;
    TCurveReader(const double* xs, std::size_t count, double x);
    double Y(const double* ys) const;

  private:
    enum class TPlace { Empty, Node, Between };
    TPlace place_ = TPlace::Empty;
    std::size_t first_ = 0;   // the node read, or the one below x
    std::size_t second_ = 0;  // the node above x
    double x1_ = 0;
    double x2_ = 0;
    double x_ = 0;
};

}  // namespace kadrix
