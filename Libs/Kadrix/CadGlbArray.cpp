/*
 * Keeps fixed-size records in one contiguous byte buffer with a separate capacity and row count,
 * optionally ordered by a numeric key read from the start of each record, and describes record
 * layouts with structure strings. Most changing methods wrap their work in an UpdateScope, and the
 * change is announced only when the outermost BeginUpdate/EndUpdate pair closes. In sorted mode
 * Add uses the binary search in Find either to overwrite the row with an equal key or to insert
 * before the first larger key. Structure strings are tokenized and parsed into field descriptors
 * with running offsets, which GetFieldText and SetFieldText use to convert one field of one row to
 * and from text.
 */
#include "CadGlb.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <numeric>

#include "CadGlbInternal.h"
#include "CodePages.h"

// Record arrays: TArray and its structure strings.

namespace kadrix {

TArray::TArray(std::int32_t recSize) : recSize_(recSize) {
    KADRIX_ASSERT(recSize > 0);
}

// Calls nest: each BeginUpdate must be matched by one EndUpdate before the change is reported.
void TArray::BeginUpdate() {
    ++updateDepth_;
}

void TArray::EndUpdate() {
    // Extra EndUpdate calls at depth zero are ignored. Only the call that brings the depth back to
    // zero marks the array modified and fires OnChange, so a batch of nested edits raises one
    // notification.
    if (updateDepth_ > 0 && --updateDepth_ == 0) {
        modified_ = true;
        if (OnChange) {
            OnChange(*this);
        }
    }
}

// The default key is a double read from the record's first bytes. With a record shorter than 8
// bytes only recSize_ bytes are copied over a zero double.
long double TArray::KeyOf(const void* record) const {
    double key = 0;
    std::memcpy(&key, record, std::min<std::size_t>(sizeof key, std::size_t(recSize_)));
    return key;
}

// Checks the index against capacity, not the row count, so callers can read or write allocated
// rows past rowCount_.
void TArray::CheckCapacityIndex(std::int32_t index) const {
    if (index < 0 || index >= capacity_) {
        throw Exception("Индекс вне диапазона");
    }
}

// Capacity may never drop below the row count. A capacity of 0 leaves the buffer empty, and rows
// between rowCount_ and the new capacity start zeroed.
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
    // Shrinking only lowers rowCount_ and keeps the capacity. Growing zero-fills the new rows, so
    // they never show stale bytes from earlier deletes.
    UpdateScope scope(*this);
    if (count > capacity_) {
        SetCapacity(count);
    }
    if (count > rowCount_) {
        std::memset(Row(rowCount_), 0, std::size_t(count - rowCount_) * std::size_t(recSize_));
    }
    rowCount_ = count;
}

// Growth is 4 rows up to capacity 8, then 16 rows up to 64, then a quarter of the capacity. For
// example 0→4→8→12→28→44→60→76→95.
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

// No index check, and memmove allows the source to lie inside this buffer. Callers must validate
// the index and open the update scope themselves.
void TArray::PutRaw(std::int32_t index, const void* record) {
    std::memmove(Row(index), record, std::size_t(recSize_));
}

void TArray::PutRecord(std::int32_t index, const void* record) {
    CheckCapacityIndex(index);
    // In sorted mode the new key must not be below the previous row or above the next live row, so
    // the order that Find relies on is kept. Rows past rowCount_ are not compared.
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
    // The rows from index to the end shift up by one to open a gap. The caller guarantees 0 ≤
    // index ≤ rowCount_.
    if (index < rowCount_) {
        std::memmove(Row(index + 1), Row(index), std::size_t(rowCount_ - index) * recSize_);
    }
    std::memcpy(Row(index), bytes, std::size_t(recSize_));
    ++rowCount_;
}

// Returns the row the record ended up in. Unsorted arrays append. Sorted arrays either overwrite
// the first row whose key equals the record's key, going through PutRecord's order check, or
// insert at Find's position so the order holds.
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

// A zero record has no defined place in key order, so it is refused while the array is sorted.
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
    // Rows after index move down one. The last slot keeps its old bytes until it is reused, and
    // capacity is unchanged.
    if (index < rowCount_ - 1) {
        std::memmove(Row(index), Row(index + 1), std::size_t(rowCount_ - index - 1) * recSize_);
    }
    --rowCount_;
}

void TArray::Clear() {
    // rowCount_ must reach zero before SetCapacity(0), which rejects any capacity below the row
    // count.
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
    // Zeroing the count first lets SetCapacity shrink to exactly the source's row count without
    // copying the old rows. Only the rows are copied: sorted_, the fields and the structure string
    // of this array are left as they were.
    rowCount_ = 0;
    SetCapacity(source.rowCount_);
    if (source.rowCount_ > 0) {
        std::memcpy(data_.data(), source.data_.data(), std::size_t(source.rowCount_) * recSize_);
    }
    rowCount_ = source.rowCount_;
}

void TArray::SortRows() {
    // Keys are read once into a table, and the stable sort permutes row indices, so rows with
    // equal keys keep their relative order. The new buffer keeps the full capacity, and the slots
    // past rowCount_ come out zeroed.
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
    // Turning sorting on reorders the existing rows. Turning it off keeps the current order.
    if (sorted && rowCount_ >= 2) {
        SortRows();
    }
    sorted_ = sorted;
}

// Lower-bound binary search: on exit index is the first row whose key is not below key by
// CompareKeys, and found tells whether any row compared equal. For example, with keys 1,3,3,5, key
// 3 gives index 1 and true, and key 4 gives index 3 and false.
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
            // An equal key keeps the search moving left, so duplicates resolve to the leftmost
            // match.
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

// Splits on any byte ≤ space and emits each of ( ) , ; as its own token. For example "(Name,
// C,10)" gives "(", "Name", ",", "C", ",", "10", ")". No token is ever empty.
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
        while (i < text.size() && !isSpecial(text[i]) &&
               static_cast<unsigned char>(text[i]) > ' ') {
            ++i;
        }
        tokens.emplace_back(text.substr(start, i - start));
    }
    return tokens;
}

// Reads a structure string into `fields`; integer conversion errors of the
// widths propagate as EConvertError.
ParseOutcome ParseStructure(std::string_view text, std::vector<TFieldDesc>& fields) {
    // Expected form is (name,type,width) or, for N, (name,N,width,decimals), with fields separated
    // by commas. A ';' or the end of input stops parsing, and anything after ';' is ignored. An
    // input with no tokens yields Ok with no fields.
    fields.clear();
    const std::vector<std::string> tokens = Tokenize(text);
    std::size_t t = 0;
    const auto next = [&]() -> const std::string* {
        return t < tokens.size() ? &tokens[t++] : nullptr;
    };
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
        // Only the first letter of the type token counts, in either case.
        field.type = static_cast<char>(std::toupper(static_cast<unsigned char>((*typeToken)[0])));
        // Only the low 8 bits of the width are kept, so 300 becomes 44.
        field.width = static_cast<std::uint8_t>(StrToInt(*widthToken) & 0xFF);
        // An N field with decimals is stored as an 8-byte double and one without as a 4-byte
        // int32. A C field takes exactly its width in bytes.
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
        // The checks run in this order, so a field that is both over the limit and badly named
        // reports TooManyFields.
        if (fields.size() >= TArray::kMaxFields) {
            return {ParseResult::TooManyFields, {}};
        }
        // The length is counted in UTF-8 characters, not bytes.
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
        // Offsets run on without padding. For example "(A,C,10),(B,N,8,2)" puts A at 0 with size
        // 10 and B at 10 with size 8, for a total of 18.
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
    // The old fields are dropped and the new string stored before parsing, so after any exception
    // fields_ is empty while structure_ holds the rejected text.
    fields_.clear();
    structure_ = std::string(structure);
    const std::string malformed = "Некорректная строка формата " + structure_;
    // An empty string is rejected here, although the parser itself would accept it as zero fields.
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
    // The fields may fill less than the record but never more.
    if (TotalSize(fields) > recSize_) {
        throw Exception("Структура записи не соответствует ее размеру");
    }
    fields_ = std::move(fields);
}

// Returns 0 for an empty or invalid string instead of throwing, but a non-numeric width still
// throws from the integer conversion.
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
    // Scans from the last field, so with duplicate names the last one wins. Names are stored in
    // upper case and compared exactly, so lower-case lookups fail.
    for (int i = FieldCount() - 1; i >= 0; --i) {
        if (fields_[std::size_t(i)].name == name) {
            return i;
        }
    }
    return -1;
}

std::string TArray::GetFieldText(int col, std::int32_t row) const {
    const TFieldDesc& f = Field(col);
    // The row is checked against capacity, so spare rows past rowCount_ can be read.
    CheckCapacityIndex(row);
    const std::uint8_t* p = Row(row) + f.offset;
    if (f.type == 'C') {
        // A C field is converted from the OEM code page over its full width.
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
    // The new bytes are built in a zeroed buffer first, so a failed conversion leaves the row
    // untouched.
    std::vector<std::uint8_t> value(f.size, 0);
    if (f.type == 'C') {
        // Text is converted to the OEM code page into at most the field's width.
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

}  // namespace kadrix
