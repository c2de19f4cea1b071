// What the table families of DbTables share: the one way a curve is read, and
// the material codes a table row lists. Private to the DbTables sources.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>

#include "CadGlb.h"

namespace durovia::detail {

// The number of road-climatic zones, "I-1" … "V"; a zone is an item index
// below it.
inline constexpr int kZoneCount = 14;

// ---------------------------------------------------------------------------
// Curves

// The one way the tables read a curve: the nodes, in any order, as a sorted
// point list read by GetY, which interpolates between them and holds the end
// values beyond the first and the last node. Every lookup of a curve,
// nomogram or table column passes here.
double CurveY(std::span<const kadrix::TPos> nodes, double x);

// A table whose first column is the argument and whose other columns are
// curves over it.
template <std::size_t Columns>
struct TCurveRow {
    double X;
    double Y[Columns];
};

// Column `column` of such a table read at x. The X axis is multiplied by
// `xScale` first: a table whose nodes lie closer together than the key
// tolerance is read in smaller units, which changes nothing in the
// interpolation but keeps its nodes apart.
template <std::size_t Columns, std::size_t Rows>
double ColumnY(const TCurveRow<Columns> (&rows)[Rows], std::size_t column, double x,
               double xScale = 1) {
    KADRIX_ASSERT(column < Columns);
    std::array<kadrix::TPos, Rows> nodes;
    for (std::size_t i = 0; i < Rows; ++i) {
        nodes[i] = {rows[i].X * xScale, rows[i].Y[column]};
    }
    return CurveY(nodes, x * xScale);
}

// The straight line through two nodes at x.
long double LineThrough(const kadrix::TPos& a, const kadrix::TPos& b, long double x);

// A curve that is extended beyond its end nodes along the straight line
// through the two outermost nodes on that side; inside, an ordinary curve.
template <std::size_t N>
long double ExtendedCurveY(std::array<kadrix::TPos, N> nodes, long double x) {
    static_assert(N >= 2);
    std::ranges::sort(nodes, {}, &kadrix::TPos::X);
    if (kadrix::TArray::CompareKeys(x, nodes.front().X) < 0) {
        return LineThrough(nodes[0], nodes[1], x);
    }
    if (kadrix::TArray::CompareKeys(x, nodes.back().X) > 0) {
        return LineThrough(nodes[N - 2], nodes[N - 1], x);
    }
    return CurveY(nodes, static_cast<double>(x));
}

// ---------------------------------------------------------------------------
// Material codes of a table row

// One code, or a range of codes made with Range.
struct TCodeRange {
    constexpr TCodeRange() = default;
    constexpr TCodeRange(int code) : First(code), Last(code) {}  // NOLINT: a code is a range
    int First = 0;
    int Last = -1;
};

constexpr TCodeRange Range(int first, int last) {
    TCodeRange range(first);
    range.Last = last;
    return range;
}

// The codes of one table row as the printed table lists them, e.g.
// {Range(1000, 1004), 1044, 1050}.
class TCodes {
  public:
    constexpr TCodes(std::initializer_list<TCodeRange> ranges) {
        for (const TCodeRange& range : ranges) {
            ranges_[count_++] = range;  // more than kMaxRanges fails to compile
        }
    }
    constexpr bool Contains(int code) const {
        for (std::size_t i = 0; i < count_; ++i) {
            if (code >= ranges_[i].First && code <= ranges_[i].Last) {
                return true;
            }
        }
        return false;
    }

  private:
    static constexpr std::size_t kMaxRanges = 10;
    TCodeRange ranges_[kMaxRanges] = {};
    std::size_t count_ = 0;
};

// The first row of `rows` that lists `code`, or nullptr.
template <typename Row, std::size_t N>
const Row* FindRow(const Row (&rows)[N], int code) {
    for (const Row& row : rows) {
        if (row.Codes.Contains(code)) {
            return &row;
        }
    }
    return nullptr;
}

// Raises ECadError "Для материала с кодом %d нет данных в табл. %s".
[[noreturn]] void NoMaterialData(int code, const char* table);

// The row of `code` in the table named `table`.
template <typename Row, std::size_t N>
const Row& TableRow(const Row (&rows)[N], int code, const char* table) {
    const Row* row = FindRow(rows, code);
    if (row == nullptr) {
        NoMaterialData(code, table);
    }
    return *row;
}

}  // namespace durovia::detail
