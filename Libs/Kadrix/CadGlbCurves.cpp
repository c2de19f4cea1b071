/*
 * Builds typed wrappers over the record array (doubles, int32s, key/value pairs, points) and reads
 * Y for a given X from curves held as nodes. TPosArray keeps points in sorted mode and
 * interpolates linearly between neighbouring nodes, holding the end values outside the range.
 * TCurveReader does the same lookup on at most kMaxNodes plain X values without allocating: it
 * sorts node indices once and then serves any Y column that matches those X values. SortedCurveY
 * picks between the two by node count.
 */
#include "CadGlb.h"

#include <array>
#include <cmath>
#include <cstring>

#include "CadGlbInternal.h"

// The numeric arrays, the point lists and the reading of curves.

namespace kadrix {

std::int32_t TDoubleArray::Add(double value) {
    return TArray::Add(&value);
}

double TDoubleArray::Items(std::int32_t index) const {
    double v = 0;
    GetRecord(index, &v);
    return v;
}

void TDoubleArray::SetItem(std::int32_t index, double value) {
    PutRecord(index, &value);
}

std::int32_t TIntegerArray::Add(std::int32_t value) {
    return TArray::Add(&value);
}

std::int32_t TIntegerArray::Items(std::int32_t index) const {
    std::int32_t v = 0;
    GetRecord(index, &v);
    return v;
}

void TIntegerArray::SetItem(std::int32_t index, std::int32_t value) {
    PutRecord(index, &value);
}

// Overrides the default double key so that sorting and Find compare these records by their int32
// value.
long double TIntegerArray::KeyOf(const void* record) const {
    std::int32_t v = 0;
    std::memcpy(&v, record, 4);
    return v;
}

namespace {
// Packs Key's 8 bytes first, where the base KeyOf reads its sort key, then Value's 4, giving a
// 12-byte record with no padding.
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

std::int32_t TPosArray::AddPoint(const TPos& point) {
    return TArray::Add(&point);
}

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

// More than 3 rows are needed, so a closed triangle holds 4 points. First and last must be equal
// under CompareKeys in both X and Y.
bool TPosArray::Closed() const {
    return RowCount() > 3 && SamePoint(GetPoint(0), GetPoint(RowCount() - 1));
}

void TPosArray::SetClosed(bool closed) {
    // Lists of 2 or fewer points are never changed. Closing appends a copy of the first point, and
    // opening drops the last one.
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
    // Walks backwards so that a delete never shifts a point that has not been visited yet. A run
    // of equal points collapses to its last member; for example A,A,A,B becomes A,B.
    for (std::int32_t i = RowCount() - 2; i >= 0; --i) {
        if (SamePoint(GetPoint(i), GetPoint(i + 1))) {
            Delete(i);
        }
    }
}

// Needs a sorted array, since Find throws otherwise. An empty curve gives 0, and X outside the
// node range takes the nearest end node's Y. Between nodes, for example (0,0) and (10,20) at x =
// 2.5, Find returns 1 and y = 0 + 2.5·20/10 = 5.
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
    const long double y =
        static_cast<long double>(a.Y) + (static_cast<long double>(x) - a.X) *
                                            (static_cast<long double>(b.Y) - a.Y) /
                                            (static_cast<long double>(b.X) - a.X);
    return static_cast<double>(y);
}

// Stores, for each node in X order, the index it came from in xs, so Y can later be read from any
// array laid out like xs. A node equal within tolerance to an earlier one replaces it, so the
// later node wins, as with Add on a sorted array.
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
            // Shifts the tail up to open slot i. With a match the slot is overwritten and n stays
            // the same.
            for (std::size_t j = n; j > i; --j) {
                sortedX[j] = sortedX[j - 1];
                from[j] = from[j - 1];
            }
            ++n;
        }
        sortedX[i] = xs[k];
        from[i] = k;
    }
    // With no nodes the reader keeps its initial place, and no index is set.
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
        // For example xs = {0,10,5} and x = 7 sort to 0,5,10. Then i = 2, first_ = 2, second_ = 1,
        // x1_ = 5 and x2_ = 10, and with ys = {0,100,50} Y gives 50 + 2·50/5 = 70.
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
    const long double y = static_cast<long double>(y1) + (static_cast<long double>(x_) - x1_) *
                                                             (static_cast<long double>(y2) - y1) /
                                                             (static_cast<long double>(x2_) - x1_);
    return static_cast<double>(y);
}

double SortedCurveY(const TPos* nodes, std::size_t count, double x) {
    // Tables larger than the fixed reader buffers go through a sorted TPosArray, which follows the
    // same rules: later duplicates win and the ends are held.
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

// Unlike GetY, an empty curve throws, and an exact node match is not returned directly but reached
// by interpolating from the node before it. For example (0,0),(10,20) at x = 10 gives i = 1 and
// then 20.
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
    // Two neighbouring nodes whose X differ by at most 1e-9 give the right node's Y instead of
    // dividing by a near-zero span.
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
