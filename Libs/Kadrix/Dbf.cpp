/*
 * Reads and writes dBASE III+ tables as whole byte images for a TArray whose fields are described
 * beforehand. A load first runs DbfHeaderReader over the 32-byte header, the 32-byte field
 * descriptors and the terminator byte, and checks them against the array's fields before anything
 * changes. It then clears the array and converts each record's fixed-width text into the array's
 * binary row layout. Numbers are trimmed of blanks and parsed with "." as their separator. A save
 * builds the complete image in memory, with right-aligned numbers and raw character bytes, and
 * passes it to WriteFileAtomically.
 */
#include "Dbf.h"

#include <cstring>
#include <ctime>
#include <vector>

namespace kadrix {
namespace {

constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kDescriptorSize = 32;
constexpr std::uint8_t kDbase3 = 0x03;
constexpr std::uint8_t kHeaderEnd = 0x0D;
constexpr std::uint8_t kFileEnd = 0x1A;
constexpr unsigned kMaxHeaderLength = 8223;  // 255 fields

// Header integers are little-endian: bytes 0A 00 read as 10.
std::uint16_t ReadU16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}

std::uint32_t ReadU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

void PutU16(std::string& out, std::uint16_t v) {
    out += char(v & 0xFF);
    out += char(v >> 8);
}

void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out += char((v >> (8 * i)) & 0xFF);
    }
}

// One field as the file describes it, with its place in a record.
struct FileField {
    char type = 0;
    std::uint8_t width = 0;
    std::uint8_t decimals = 0;
    std::size_t position = 0;
};

// Reads the header and the descriptors and matches them against the array;
// every failure here leaves the array untouched.
class DbfHeaderReader {
  public:
    DbfHeaderReader(const TArray& array, std::string_view bytes, const std::string& fileName)
        : array_(array), bytes_(bytes), fileName_(fileName) {}

    // The order matters: descriptors need headerLength, and the terminator and record checks index
    // the fields by the array's field count, which MatchStructure has proved no larger than the
    // file's.
    void Read() {
        ReadHeader();
        ReadDescriptors();
        MatchStructure();
        ReadTerminator();
        CheckRecordArea();
    }

    std::size_t headerLength = 0;
    std::size_t recordLength = 0;
    std::size_t recordCount = 0;
    std::vector<FileField> fields;

  private:
    [[noreturn]] void Corrupt() const { throw Exception("Поврежден заголовок файла " + fileName_); }

    const std::uint8_t* At(std::size_t offset) const {
        return reinterpret_cast<const std::uint8_t*>(bytes_.data()) + offset;
    }

    void ReadHeader() {
        if (bytes_.empty() || static_cast<std::uint8_t>(bytes_[0]) != kDbase3) {
            throw Exception(Format("%s не является файлом dBASE III+", fileName_));
        }
        if (bytes_.size() < kHeaderSize) {
            Corrupt();
        }
        recordCount = ReadU32(At(4));
        headerLength = ReadU16(At(8));
        recordLength = ReadU16(At(10));
        if (headerLength > kMaxHeaderLength) {
            throw Exception("Недопустимое количество полей в записи");
        }
    }

    void ReadDescriptors() {
        // A header written as 32*n + 33 bytes holds n descriptors: 3 fields give 129, and 129/32 -
        // 1 = 3; a headerLength under 32 gives -1, and the signed count then runs no loop.
        const long count = static_cast<long>(headerLength / 32) - 1;
        // Byte 0 of every record is the flag byte that DbfImage writes as a blank, so field data
        // starts at 1.
        std::size_t position = 1;
        for (long i = 0; i < count; ++i) {
            const std::size_t offset = kHeaderSize + std::size_t(i) * kDescriptorSize;
            if (offset + kDescriptorSize > bytes_.size()) {
                Corrupt();
            }
            FileField f;
            // These offsets match what DbfImage writes: 11 name bytes, the type, 4 zero bytes, the
            // width, then the decimals.
            f.type = static_cast<char>(*At(offset + 11));
            f.width = *At(offset + 16);
            f.decimals = *At(offset + 17);
            f.position = position;
            position += f.width;
            fields.push_back(f);
        }
    }

    void MatchStructure() const {
        // A file may hold more fields than the array; the extra ones are read but ignored.
        bool ok = fields.size() >= std::size_t(array_.FieldCount());
        for (int i = 0; ok && i < array_.FieldCount(); ++i) {
            const TFieldDesc& mine = array_.Field(i);
            const FileField& theirs = fields[std::size_t(i)];
            if (theirs.type != mine.type) {
                ok = false;
            } else if (mine.type == 'C') {
                ok = theirs.width == mine.width;
            } else {
                // Numeric widths are not compared; a file field with decimals fits only an array
                // field with decimals, while a file field without decimals fits either.
                ok = theirs.decimals == 0 || mine.decimals != 0;
            }
        }
        if (!ok) {
            throw Exception("Неподходящая структуа файла " + fileName_);
        }
    }

    void ReadTerminator() const {
        // The terminator must follow the last descriptor, at 32 + 32*n; in a header of 32*n + 33
        // bytes it is the last byte, and the records start right after it.
        const std::size_t offset = kHeaderSize + fields.size() * kDescriptorSize;
        if (offset >= bytes_.size() || *At(offset) != kHeaderEnd) {
            Corrupt();
        }
    }

    // A record must hold every field the array reads.
    void CheckRecordArea() const {
        for (int i = 0; i < array_.FieldCount(); ++i) {
            const FileField& f = fields[std::size_t(i)];
            if (f.position + f.width > recordLength) {
                Corrupt();
            }
        }
        if (recordLength == 0 && recordCount > 0) {
            Corrupt();
        }
    }

    const TArray& array_;
    std::string_view bytes_;
    const std::string& fileName_;
};

// Drops leading blanks and also trailing blanks and NULs: " 42\0" becomes "42".
std::string_view SkipLeadingBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) {
        text.remove_suffix(1);
    }
    return text;
}

// Numbers are written with "." whatever the user's separator is.
bool ParseDbfNumber(std::string_view text, bool integer, std::int32_t& asInt, double& asDouble) {
    text = SkipLeadingBlanks(text);
    // An all-blank field reads as zero instead of failing.
    if (text.empty()) {
        asInt = 0;
        asDouble = 0;
        return true;
    }
    try {
        if (integer) {
            asInt = StrToInt(text);
        } else {
            std::string copy(text);
            for (char& c : copy) {
                if (c == '.') {
                    c = DecimalSeparator();
                }
            }
            asDouble = static_cast<double>(StrToFloat(copy));
        }
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

}  // namespace

void LoadFromDbfBytes(TArray& array, std::string_view bytes, const std::string& fileName) {
    if (array.FieldCount() == 0) {
        throw Exception("Отсутствует структура файла");
    }
    // The header is checked before BeginUpdate, so a file that fails the check leaves the array as
    // it was.
    DbfHeaderReader header(array, bytes, fileName);
    header.Read();

    array.BeginUpdate();
    try {
        array.Clear();
        // The records must be there before any room is reserved for them.
        const std::size_t available =
            bytes.size() > header.headerLength ? bytes.size() - header.headerLength : 0;
        // Dividing instead of multiplying recordCount by recordLength keeps a large count from
        // overflowing. Example: header 129, 10 records of 50 bytes, 630 bytes in all: 501/50 = 10,
        // so the records fit, and the end mark is sought at 129 + 500 = 629, the last byte.
        const bool complete =
            header.recordLength == 0 || header.recordCount <= available / header.recordLength;
        // The count must also fit the int32 that SetCapacity takes.
        if (!complete || header.recordCount > 0x7FFFFFFF) {
            throw Exception("Нет признака конца файла " + fileName);
        }
        array.SetCapacity(static_cast<std::int32_t>(header.recordCount));
        std::vector<std::uint8_t> row(std::size_t(array.RecSize()));
        for (std::size_t r = 0; r < header.recordCount; ++r) {
            const std::string_view record =
                bytes.substr(header.headerLength + r * header.recordLength, header.recordLength);
            // Zeroing the row per record NUL-pads a character field that is shorter in the file
            // than in the row, instead of keeping the previous record's bytes.
            std::fill(row.begin(), row.end(), 0);
            for (int i = 0; i < array.FieldCount(); ++i) {
                const TFieldDesc& f = array.Field(i);
                const FileField& ff = header.fields[std::size_t(i)];
                const std::string_view text = record.substr(ff.position, ff.width);
                std::uint8_t* dest = row.data() + f.offset;
                // Character bytes are copied as they are, still in the file's code page, and cut
                // at the row's field size.
                if (f.type == 'C') {
                    std::memcpy(dest, text.data(), std::min<std::size_t>(text.size(), f.size));
                    continue;
                }
                std::int32_t asInt = 0;
                double asDouble = 0;
                if (!ParseDbfNumber(text, f.size == 4, asInt, asDouble)) {
                    throw Exception(Format("Неверное число \"%s\" в поле %s записи %d файла %s",
                                           VisibleText(SkipLeadingBlanks(text)), f.name, int(r + 1),
                                           fileName));
                }
                // A 4-byte field holds an int32; any other numeric field holds an 8-byte double.
                if (f.size == 4) {
                    std::memcpy(dest, &asInt, 4);
                } else {
                    std::memcpy(dest, &asDouble, 8);
                }
            }
            array.Add(row.data());
        }
        const std::size_t end = header.headerLength + header.recordCount * header.recordLength;
        // The end mark must follow the last record; without it the load fails even though every
        // record was read.
        if (end >= bytes.size() || static_cast<std::uint8_t>(bytes[end]) != kFileEnd) {
            throw Exception("Нет признака конца файла " + fileName);
        }
    } catch (...) {
        // Any failure, a bad number half-way included, empties the array so that it never holds
        // part of a file, and EndUpdate still runs.
        array.Clear();
        array.EndUpdate();
        throw;
    }
    array.EndUpdate();
    array.SetModified(false);
}

void LoadFromDbf(TArray& array, const std::string& fileName) {
    if (array.FieldCount() == 0) {
        throw Exception("Отсутствует структура файла");
    }
    LoadFromDbfBytes(array, ReadWholeFile(fileName), fileName);
}

std::string DbfImage(const TArray& array, int year, int month, int day) {
    if (array.FieldCount() == 0) {
        throw Exception("Отсутствует структура файла");
    }
    const int fieldCount = array.FieldCount();
    // One byte for the flag, plus the width of each field.
    std::size_t recordLength = 1;
    for (int i = 0; i < fieldCount; ++i) {
        recordLength += array.Field(i).width;
    }
    std::string out;
    out.reserve(kHeaderSize + kDescriptorSize * fieldCount + 2 +
                recordLength * std::size_t(array.RowCount()));
    out += char(kDbase3);
    out += char(year % 100);
    out += char(month);
    out += char(day);
    PutU32(out, std::uint32_t(array.RowCount()));
    // 32*n + 33 counts the 32-byte header, n descriptors and the terminator byte; 3 fields give
    // 129.
    PutU16(out, std::uint16_t(32 * fieldCount + 33));
    PutU16(out, std::uint16_t(recordLength));
    // 12 header bytes so far; 20 zeros fill it to 32.
    out.append(20, '\0');
    for (int i = 0; i < fieldCount; ++i) {
        const TFieldDesc& f = array.Field(i);
        // Names are cut to 10 bytes and NUL-padded to 11, the length the reader skips before the
        // type.
        std::string name = f.name.substr(0, 10);
        name.resize(11, '\0');
        out += name;
        out += f.type;
        out.append(4, '\0');
        out += char(f.width);
        out += char(f.decimals);
        out.append(14, '\0');
    }
    out += char(kHeaderEnd);

    std::string record;
    for (std::int32_t r = 0; r < array.RowCount(); ++r) {
        const std::uint8_t* row = array.RowData(r);
        record.assign(1, ' ');
        for (int i = 0; i < fieldCount; ++i) {
            const TFieldDesc& f = array.Field(i);
            const std::uint8_t* p = row + f.offset;
            if (f.type == 'C') {
                record.append(reinterpret_cast<const char*>(p), f.width);
                continue;
            }
            std::string text;
            if (f.size == 4) {
                std::int32_t v = 0;
                std::memcpy(&v, p, 4);
                text = std::to_string(v);
            } else {
                double v = 0;
                std::memcpy(&v, p, 8);
                text = FloatToStrFixed(v, f.decimals);
                for (char& c : text) {
                    if (c == DecimalSeparator()) {
                        c = '.';
                    }
                }
            }
            // A value too wide for its field aborts the whole image. The image is built before any
            // write, so SaveToDbf then leaves the file on disk unchanged.
            if (text.size() > f.width) {
                throw Exception(Format("Значение %s не помещается в поле %s шириной %d", text,
                                       f.name, int(f.width)));
            }
            // Right-aligned in blanks: 42 in a field 5 wide becomes three blanks and "42".
            record.append(f.width - text.size(), ' ');
            record += text;
        }
        // Bytes below 0x20, such as the NUL padding of character fields, become blanks.
        for (char& c : record) {
            if (static_cast<unsigned char>(c) < 0x20) {
                c = ' ';
            }
        }
        out += record;
    }
    out += char(kFileEnd);
    return out;
}

std::string DbfImage(const TArray& array) {
    // localtime_r fills the caller's tm rather than a shared static buffer.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return DbfImage(array, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

void SaveToDbf(const TArray& array, const std::string& fileName) {
    WriteFileAtomically(fileName, DbfImage(array));
}

}  // namespace kadrix
