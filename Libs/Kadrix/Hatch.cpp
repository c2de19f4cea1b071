#include "Hatch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace kadrix {
namespace {

constexpr double kPi = 3.14159265358979323846;

// More lines or symbols than this in one hatch is a scale far too small for
// the outline; refusing it keeps a slip of the pen from filling the memory.
constexpr long long kMaxHatchItems = 1'000'000;
constexpr const char* kTooDense = "Штриховка слишком мелкая для этого контура.";

TPos operator-(TPos a, TPos b) {
    return {a.X - b.X, a.Y - b.Y};
}
TPos operator+(TPos a, TPos b) {
    return {a.X + b.X, a.Y + b.Y};
}
TPos operator*(TPos a, double k) {
    return {a.X * k, a.Y * k};
}
double Dot(TPos a, TPos b) {
    return a.X * b.X + a.Y * b.Y;
}
double Cross(TPos a, TPos b) {
    return a.X * b.Y - a.Y * b.X;
}
double Length(TPos a) {
    return std::hypot(a.X, a.Y);
}

// Cosine and sine with the noise of multiples of π/2 removed, so that a
// vertical or horizontal hatch is exactly that and its lines do not graze the
// edges of a rectangle.
TPos Direction(double angle) {
    TPos d{std::cos(angle), std::sin(angle)};
    for (double* v : {&d.X, &d.Y}) {
        if (std::fabs(*v) < 1e-15) {
            *v = 0;
        } else if (std::fabs(std::fabs(*v) - 1) < 1e-15) {
            *v = std::copysign(1.0, *v);
        }
    }
    return d;
}

// Turns points about the origin by the angle whose direction is `d`.
TPos Turn(TPos p, TPos d) {
    return {p.X * d.X - p.Y * d.Y, p.X * d.Y + p.Y * d.X};
}

struct Box {
    TPos Lo{HUGE_VAL, HUGE_VAL};
    TPos Hi{-HUGE_VAL, -HUGE_VAL};
    void Add(TPos p) {
        Lo = {std::min(Lo.X, p.X), std::min(Lo.Y, p.Y)};
        Hi = {std::max(Hi.X, p.X), std::max(Hi.Y, p.Y)};
    }
};

// One family of parallel continuous lines of a pattern.
struct LineFamily {
    double Angle;
    double Spacing;
};

// A symbol scattered over the outline. The strokes are the symbol as plain
// polylines (a circle as a polygon, a dot as one point) for the inside tests
// and clipping; the entities are what its block holds.
struct SymbolFamily {
    std::vector<TPolygon> Strokes;
    std::vector<TEntity> Entities;
    double Density = 0;
    bool ClipCopies = false;  // copies crossing the outline are cut, not left out
};

struct Pattern {
    std::vector<LineFamily> Lines;
    std::vector<SymbolFamily> Symbols;
};

TEntity PolylineEntity(const std::vector<TVertex>& vertices, bool closed) {
    TEntity e;
    e.Data = TPolyline{vertices, closed, 0};
    return e;
}

SymbolFamily TriangleAndDot() {
    SymbolFamily s;
    s.Density = 15;
    const TPolygon triangle{{-1, 0}, {-0.7172, 1.1314}, {0.1314, 0.2828}, {-1, 0}};
    const TPos dot{-0.505, 0.495};
    s.Strokes = {triangle, {dot}};
    s.Entities.push_back(
        PolylineEntity({{-1, 0, 0, 0}, {-0.7172, 1.1314, 0, 0}, {0.1314, 0.2828, 0, 0}}, true));
    // A dot is a line of no length, as hatch patterns draw dots.
    TEntity point;
    point.Data = TLine{{dot.X, dot.Y, 0}, {dot.X, dot.Y, 0}};
    s.Entities.push_back(point);
    return s;
}

SymbolFamily SmallCircle() {
    constexpr double r = 0.01;
    constexpr int kSides = 16;
    SymbolFamily s;
    s.Density = 0.05;
    s.ClipCopies = true;
    TPolygon circle;
    for (int i = 0; i <= kSides; ++i) {
        const TPos d = Direction(2 * kPi * (i % kSides) / kSides);
        circle.push_back(d * r);
    }
    s.Strokes = {circle};
    // Two half circles: bulge 1 on both vertices.
    s.Entities.push_back(PolylineEntity({{-r, 0, 0, 1}, {r, 0, 0, 1}}, true));
    return s;
}

const Pattern* FindPattern(int number) {
    static const Pattern p14{{{kPi / 4, 1.5}}, {}};
    static const Pattern p15{{}, {TriangleAndDot()}};
    static const Pattern p16{{}, {SmallCircle()}};
    static const Pattern p17{{{3 * kPi / 4, 2.25}}, {}};
    switch (number) {
        case 14:
            return &p14;
        case 15:
            return &p15;
        case 16:
            return &p16;
        case 17:
            return &p17;
        default:
            return nullptr;
    }
}

// Whether a point lies on an edge of the outline, within `tolerance`.
bool OnOutline(const TPolygon& outline, TPos p, double tolerance) {
    for (std::size_t i = 0, n = outline.size(); i < n; ++i) {
        const TPos a = outline[i];
        const TPos ab = outline[(i + 1) % n] - a;
        const double length2 = Dot(ab, ab);
        const double t = length2 > 0 ? std::clamp(Dot(p - a, ab) / length2, 0.0, 1.0) : 0.0;
        if (Length(p - (a + ab * t)) <= tolerance) {
            return true;
        }
    }
    return false;
}

// The lines of direction θ + angle at whole multiples of the spacing from the
// origin, clipped to the outline. A line that runs along an edge would only
// draw the outline again and is left out.
void AddLines(const TPolygon& outline, const LineFamily& family, double scale, double angle,
              std::vector<TSegment>& out) {
    const TPos d = Direction(family.Angle + angle);
    const TPos n{-d.Y, d.X};
    const double step = family.Spacing * scale;
    double nLo = HUGE_VAL, nHi = -HUGE_VAL, dLo = HUGE_VAL, dHi = -HUGE_VAL;
    for (const TPos& p : outline) {
        nLo = std::min(nLo, Dot(n, p));
        nHi = std::max(nHi, Dot(n, p));
        dLo = std::min(dLo, Dot(d, p));
        dHi = std::max(dHi, Dot(d, p));
    }
    const double first = std::ceil(nLo / step);
    const double last = std::floor(nHi / step);
    Check(last - first < double(kMaxHatchItems), kTooDense);
    // Each line is taken a little longer than the outline is wide along it.
    const double margin = 1 + (dHi - dLo);
    const double tolerance = 1e-9 * (1 + (nHi - nLo) + (dHi - dLo));
    for (double k = first; k <= last; ++k) {
        const TPos base = n * (k * step);
        for (const TSegment& s :
             ClipSegment(outline, base + d * (dLo - margin), base + d * (dHi + margin))) {
            if (!OnOutline(outline, (s.A + s.B) * 0.5, tolerance)) {
                out.push_back(s);
            }
        }
    }
}

// A small fixed-sequence generator (SplitMix64): the same hatch comes out the
// same on every machine.
class Random {
  public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    double Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return double(z >> 11) * 0x1.0p-53;
    }

  private:
    std::uint64_t state_;
};

// Placed points on a grid of cells of the minimum distance, so the nearness
// test looks at nine cells only.
class Neighbours {
  public:
    explicit Neighbours(double distance) : r_(distance) {}
    bool Near(TPos p) const {
        const long long cx = Cell(p.X), cy = Cell(p.Y);
        for (long long i = cx - 1; i <= cx + 1; ++i) {
            for (long long j = cy - 1; j <= cy + 1; ++j) {
                const auto it = cells_.find(Key(i, j));
                if (it == cells_.end()) {
                    continue;
                }
                for (const TPos& q : it->second) {
                    if (std::fabs(q.X - p.X) < r_ && std::fabs(q.Y - p.Y) < r_) {
                        return true;
                    }
                }
            }
        }
        return false;
    }
    void Add(TPos p) { cells_[Key(Cell(p.X), Cell(p.Y))].push_back(p); }

  private:
    long long Cell(double v) const { return static_cast<long long>(std::floor(v / r_)); }
    static std::uint64_t Key(long long i, long long j) {
        return (std::uint64_t(i) * 0x9E3779B1u) ^ std::uint64_t(j);
    }
    double r_;
    std::unordered_map<std::uint64_t, std::vector<TPos>> cells_;
};

// Scatters copies of the symbol over the outline, all in the pattern's own
// frame (the outline already turned by −angle); `toDrawing` turns results
// back.
void AddSymbols(const TPolygon& outline, const SymbolFamily& symbol, double scale, TPos toDrawing,
                std::uint64_t seed, THatchGeometry& out) {
    Box symbolBox;
    for (const TPolygon& stroke : symbol.Strokes) {
        for (const TPos& p : stroke) {
            symbolBox.Add(p * scale);
        }
    }
    const double boxArea =
        std::max((symbolBox.Hi.X - symbolBox.Lo.X) * (symbolBox.Hi.Y - symbolBox.Lo.Y), 0.001);
    const double minDistance = 1.1 * std::sqrt(boxArea);
    const double wanted =
        std::round(std::fabs(PolygonArea(outline)) / boxArea * symbol.Density / 100);
    Check(wanted <= double(kMaxHatchItems), kTooDense);
    const long long count = static_cast<long long>(wanted);
    if (count == 0) {
        return;
    }
    Box box;
    for (const TPos& p : outline) {
        box.Add(p);
    }
    // An outline too narrow for a whole symbol would never be filled; the
    // draws are limited so such an outline ends with what fitted.
    const long long maxDraws = 10000 + 50 * count;
    Random random(seed);
    Neighbours placed(minDistance);
    long long done = 0;
    int nearInARow = 0;
    std::vector<TSegment> pieces;
    for (long long draw = 0; done < count && draw < maxDraws; ++draw) {
        const TPos p{box.Lo.X + random.Next() * (box.Hi.X - box.Lo.X),
                     box.Lo.Y + random.Next() * (box.Hi.Y - box.Lo.Y)};
        if (!PointInPolygon(outline, p)) {
            continue;
        }
        if (placed.Near(p)) {
            if (nearInARow < 10) {
                ++nearInARow;
                continue;
            }
            ++done;  // taken anyway, and counted once more
        }
        nearInARow = 0;
        bool whole = true;
        pieces.clear();
        for (const TPolygon& stroke : symbol.Strokes) {
            for (std::size_t i = 0; i < stroke.size(); ++i) {
                if (stroke.size() > 1 && i + 1 == stroke.size()) {
                    break;
                }
                const TPos a = p + stroke[i] * scale;
                const TPos b = stroke.size() > 1 ? p + stroke[i + 1] * scale : a;
                const auto inside = ClipSegment(outline, a, b);
                double insideLength = 0;
                for (const TSegment& s : inside) {
                    insideLength += Length(s.B - s.A);
                }
                if (inside.empty() || insideLength < Length(b - a) * (1 - 1e-9)) {
                    whole = false;
                }
                pieces.insert(pieces.end(), inside.begin(), inside.end());
            }
        }
        if (whole) {
            out.SymbolPoints.push_back(Turn(p, toDrawing));
        } else if (symbol.ClipCopies && !pieces.empty()) {
            for (const TSegment& s : pieces) {
                out.Segments.push_back({Turn(s.A, toDrawing), Turn(s.B, toDrawing)});
            }
        } else {
            continue;
        }
        placed.Add(p);
        ++done;
    }
}

}  // namespace

double PolygonArea(const TPolygon& polygon) {
    double twice = 0;
    for (std::size_t i = 0, n = polygon.size(); i < n; ++i) {
        twice += Cross(polygon[i], polygon[(i + 1) % n]);
    }
    return twice / 2;
}

bool PointInPolygon(const TPolygon& polygon, TPos point) {
    bool inside = false;
    for (std::size_t i = 0, n = polygon.size(), j = n - 1; i < n; j = i++) {
        const TPos a = polygon[i];
        const TPos b = polygon[j];
        if ((a.Y > point.Y) != (b.Y > point.Y)) {
            const double x = a.X + (point.Y - a.Y) * (b.X - a.X) / (b.Y - a.Y);
            if (point.X < x) {
                inside = !inside;
            }
        }
    }
    return inside;
}

std::vector<TSegment> ClipSegment(const TPolygon& polygon, TPos a, TPos b) {
    const TPos ab = b - a;
    const double length2 = Dot(ab, ab);
    if (length2 == 0) {
        return PointInPolygon(polygon, a) ? std::vector<TSegment>{{a, a}} : std::vector<TSegment>{};
    }
    // Where the outline crosses the line through a and b, as fractions of ab.
    // A vertex on the line counts with the side "not above", so the crossings
    // come in pairs and each pair bounds an inside part.
    std::vector<double> cuts;
    for (std::size_t i = 0, n = polygon.size(); i < n; ++i) {
        const TPos p = polygon[i];
        const TPos q = polygon[(i + 1) % n];
        const double sp = Cross(ab, p - a);
        const double sq = Cross(ab, q - a);
        if ((sp > 0) != (sq > 0)) {
            const TPos x = p + (q - p) * (sp / (sp - sq));
            cuts.push_back(Dot(x - a, ab) / length2);
        }
    }
    std::sort(cuts.begin(), cuts.end());
    std::vector<TSegment> out;
    for (std::size_t i = 0; i + 1 < cuts.size(); i += 2) {
        const double t0 = std::max(cuts[i], 0.0);
        const double t1 = std::min(cuts[i + 1], 1.0);
        if (t1 - t0 > 1e-12) {
            out.push_back({a + ab * t0, a + ab * t1});
        }
    }
    return out;
}

std::vector<TTriangle> Triangulate(const TPolygon& polygon) {
    const auto same = [](TPos p, TPos q) {
        return TArray::CompareKeys(p.X, q.X) == 0 && TArray::CompareKeys(p.Y, q.Y) == 0;
    };
    TPolygon pts;
    for (const TPos& p : polygon) {
        if (pts.empty() || !same(p, pts.back())) {
            pts.push_back(p);
        }
    }
    while (pts.size() > 1 && same(pts.front(), pts.back())) {
        pts.pop_back();
    }
    if (pts.size() < 3) {
        return {};
    }
    if (PolygonArea(pts) < 0) {
        std::reverse(pts.begin(), pts.end());
    }
    Box box;
    for (const TPos& p : pts) {
        box.Add(p);
    }
    const double eps = 1e-12 * Dot(box.Hi - box.Lo, box.Hi - box.Lo);

    std::vector<TTriangle> found;
    std::vector<std::size_t> ring(pts.size());
    for (std::size_t i = 0; i < ring.size(); ++i) {
        ring[i] = i;
    }
    // An ear is a convex corner whose triangle holds no other corner.
    const auto isEar = [&](std::size_t ia, std::size_t ib, std::size_t ic) {
        const TPos a = pts[ia], b = pts[ib], c = pts[ic];
        for (std::size_t k : ring) {
            const TPos p = pts[k];
            if (k == ia || k == ib || k == ic || same(p, a) || same(p, b) || same(p, c)) {
                continue;
            }
            if (Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0) {
                return false;
            }
        }
        return true;
    };
    while (ring.size() > 3) {
        const std::size_t m = ring.size();
        bool cut = false;
        for (std::size_t i = 0; i < m && !cut; ++i) {
            const std::size_t ia = ring[(i + m - 1) % m], ib = ring[i], ic = ring[(i + 1) % m];
            const double turn = Cross(pts[ib] - pts[ia], pts[ic] - pts[ib]);
            if (std::fabs(turn) <= eps) {
                ring.erase(ring.begin() + std::ptrdiff_t(i));  // no area: just drop the corner
                cut = true;
            } else if (turn > 0 && isEar(ia, ib, ic)) {
                found.push_back({pts[ia], pts[ib], pts[ic]});
                ring.erase(ring.begin() + std::ptrdiff_t(i));
                cut = true;
            }
        }
        if (!cut) {
            // Only a self-crossing outline gets here: cover the rest by a fan
            // and let the centroid test below keep what lies inside.
            for (std::size_t j = 1; j + 1 < m; ++j) {
                found.push_back({pts[ring[0]], pts[ring[j]], pts[ring[j + 1]]});
            }
            ring.clear();
        }
    }
    if (ring.size() == 3) {
        found.push_back({pts[ring[0]], pts[ring[1]], pts[ring[2]]});
    }
    std::vector<TTriangle> out;
    for (const TTriangle& t : found) {
        const TPos centroid = (t[0] + t[1] + t[2]) * (1.0 / 3);
        if (std::fabs(Cross(t[1] - t[0], t[2] - t[0])) > eps && PointInPolygon(polygon, centroid)) {
            out.push_back(t);
        }
    }
    return out;
}

bool IsHatchPattern(int pattern) {
    return FindPattern(pattern) != nullptr;
}

THatchGeometry MakeHatchGeometry(const TPolygon& outline, int pattern, double scale, double angle) {
    Check(scale > 0, "Масштаб штриховки должен быть > 0.");
    const Pattern* p = FindPattern(pattern);
    Check(p != nullptr, "Неизвестный паттерн штриховки.");
    THatchGeometry out;
    for (const LineFamily& family : p->Lines) {
        AddLines(outline, family, scale, angle, out.Segments);
    }
    const TPos toDrawing = Direction(angle);
    const TPos toPattern{toDrawing.X, -toDrawing.Y};
    TPolygon turned;
    for (const TPos& q : outline) {
        turned.push_back(Turn(q, toPattern));
    }
    for (const SymbolFamily& symbol : p->Symbols) {
        AddSymbols(turned, symbol, scale, toDrawing, 0x5EED0000ull + std::uint64_t(pattern), out);
        out.Symbol.insert(out.Symbol.end(), symbol.Entities.begin(), symbol.Entities.end());
    }
    return out;
}

}  // namespace kadrix
