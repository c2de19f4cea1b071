/*
 * Tests the hatch geometry helpers and the hatch and fill commands of TDwgMaker. The first three
 * tests check PointInPolygon, the signed PolygonArea, ClipSegment and Triangulate on an L and a U.
 * The fixture tests then run Hatch and Fill on a TDrawing whose layer and colour SetUp sets. They
 * inspect the one INSERT placed in model space and the block it names. Tests that loop over cases
 * call ResetToDefaults before each, so every case starts again from one starting block and an
 * empty model space.
 */
#include "Hatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "DwgMaker.h"
#include "KadrixTestUtil.h"

namespace kadrix {
namespace {

using test_util::ErrorText;

constexpr double kPi = std::numbers::pi;

// An L: a 2 × 2 square without its upper right quarter; area 3.
const TPolygon kL{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};

// Sums absolute areas, so the result does not depend on the winding Triangulate gives each
// triangle.
double TrianglesArea(const std::vector<TTriangle>& triangles) {
    double area = 0;
    for (const TTriangle& t : triangles) {
        area += std::fabs(PolygonArea({t[0], t[1], t[2]}));
    }
    return area;
}

// The L contains (0.5, 0.5), (1.5, 0.5) and (0.5, 1.5), one point in each of its unit squares. It
// does not contain (1.5, 1.5) in the cut-out quarter, and (-0.1, 0.5) and (3, 3) lie outside its
// box.
TEST(HatchGeometry, PointInPolygon) {
    struct Case {
        TPos point;
        bool inside;
    };
    for (const Case& c : {Case{{0.5, 0.5}, true}, Case{{1.5, 0.5}, true}, Case{{0.5, 1.5}, true},
                          Case{{1.5, 1.5}, false}, Case{{-0.1, 0.5}, false}, Case{{3, 3}, false}}) {
        EXPECT_EQ(PointInPolygon(kL, c.point), c.inside) << c.point.X << " " << c.point.Y;
    }
    // PolygonArea is signed: the counter-clockwise L gives +3, and the same points reversed give
    // -3.
    EXPECT_DOUBLE_EQ(PolygonArea(kL), 3);
    EXPECT_DOUBLE_EQ(PolygonArea({kL.rbegin(), kL.rend()}), -3);
}

TEST(HatchGeometry, ClipSegmentKeepsTheInsideParts) {
    // Across both arms of the L at y = 1.5 only the left arm is inside.
    auto parts = ClipSegment(kL, {-1, 1.5}, {3, 1.5});
    // The segment from x = -1 to 3 enters the L at x = 0 and leaves at x = 1. From 1 to 2 at y =
    // 1.5 it crosses the missing quarter, so one part remains.
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_NEAR(parts[0].A.X, 0, 1e-12);
    EXPECT_NEAR(parts[0].B.X, 1, 1e-12);

    // A U: a line across both arms gives two parts, in order from a to b.
    const TPolygon u{{0, 0}, {3, 0}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    // The segment runs right to left, so the parts come out in that order: first x = 3 to 2
    // through the right arm, then x = 1 to 0 through the left. Each part keeps the a-to-b
    // direction.
    parts = ClipSegment(u, {3.5, 1.5}, {-0.5, 1.5});
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_NEAR(parts[0].A.X, 3, 1e-12);
    EXPECT_NEAR(parts[0].B.X, 2, 1e-12);
    EXPECT_NEAR(parts[1].A.X, 1, 1e-12);
    EXPECT_NEAR(parts[1].B.X, 0, 1e-12);

    // Ends inside stay where they are; a segment outside gives nothing.
    parts = ClipSegment(kL, {0.2, 0.5}, {1.8, 0.5});
    ASSERT_EQ(parts.size(), 1u);
    // EXPECT_EQ, not NEAR: ends already inside come back unchanged rather than recomputed from an
    // intersection.
    EXPECT_EQ(parts[0].A.X, 0.2);
    EXPECT_EQ(parts[0].B.X, 1.8);
    // From (1.2, 1.2) to (1.8, 1.8) the segment lies wholly in the cut-out quarter.
    EXPECT_TRUE(ClipSegment(kL, {1.2, 1.2}, {1.8, 1.8}).empty());
    // A dot is kept when inside.
    EXPECT_EQ(ClipSegment(kL, {0.5, 0.5}, {0.5, 0.5}).size(), 1u);
    // The same zero-length segment placed in the cut-out quarter gives no part.
    EXPECT_TRUE(ClipSegment(kL, {1.5, 1.5}, {1.5, 1.5}).empty());
}

// A polygon of n usable corners gives n - 2 triangles whose areas add up to its own, in either
// winding: 2 for the square, 4 for the L. In the third case the repeated (1, 0) and the closing
// (0, 0) drop out, leaving five corners and 3 triangles. Two points, or points all on one line,
// give none.
TEST(HatchGeometry, TriangulationCoversTheOutline) {
    struct Case {
        const char* name;
        TPolygon polygon;
        std::size_t triangles;
        double area;
    };
    const std::vector<Case> cases{
        {"square", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 2, 4},
        {"clockwise L", {kL.rbegin(), kL.rend()}, 4, 3},
        {"L", kL, 4, 3},
        {"collinear and repeated points",
         {{0, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}},
         3,
         4},
        {"two points", {{0, 0}, {1, 1}}, 0, 0},
        {"all on one line", {{0, 0}, {1, 0}, {2, 0}}, 0, 0},
    };
    for (const Case& c : cases) {
        const auto triangles = Triangulate(c.polygon);
        EXPECT_EQ(triangles.size(), c.triangles) << c.name;
        EXPECT_NEAR(TrianglesArea(triangles), c.area, 1e-12) << c.name;
        for (const TTriangle& t : triangles) {
            // Each triangle's centroid must fall inside the outline, which catches a triangle laid
            // over the L's missing quarter.
            const TPos centroid{(t[0].X + t[1].X + t[2].X) / 3, (t[0].Y + t[1].Y + t[2].Y) / 3};
            EXPECT_TRUE(PointInPolygon(c.polygon, centroid)) << c.name;
        }
    }
}

// An outline as the builder takes it.
class Points : public TPosArray {
  public:
    // Turns a plain list into the TPosArray that Hatch and Fill take, one AddPoint per point,
    // duplicates included.
    explicit Points(const std::vector<TPos>& points) {
        for (const TPos& p : points) {
            AddPoint(p);
        }
    }
};

// The closed outline the construction drawing hatches: (x1, y1)–(x2, y2).
std::vector<TPos> Rect(double x1, double y1, double x2, double y2) {
    // The first corner is repeated at the end. These five points are the valid outlines of the
    // error cases below.
    return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
}

class HatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A named layer with colour 3 and a current colour of 4 let the tests see that block
        // contents do not take them: the entities inside the blocks are expected on layer "0" with
        // colour 0.
        drawing_.AddLayer("Слои").Color = 3;
        drawing_.SetCurrentLayer("Слои");
        drawing_.SetCurrentColor(4);
    }
    // The one INSERT in model space and the block it names.
    const TInsert& Insert() const {
        // EXPECT rather than ASSERT because this helper returns a value. A wrong count is
        // reported, and the last entity is still read.
        EXPECT_EQ(drawing_.ModelSpace().Entities().size(), 1u);
        return std::get<TInsert>(drawing_.ModelSpace().Entities().back().Data);
    }
    // FindBlock's result is dereferenced without a check, so tests call this only after a Hatch or
    // Fill has added the block.
    const TBlock& Inserted() const { return *drawing_.FindBlock(Insert().Block); }

    TDrawing drawing_;
    TDwgMaker maker_{drawing_};
};

TEST_F(HatchTest, WrongInputsAddNothing) {
    struct Case {
        std::vector<TPos> points;
        int pattern;
        double scale;
        const char* message;
    };
    // Four points but only two distinct ones, so this fails the same "> 2 points" check as the
    // empty list.
    const std::vector<TPos> twoDistinct{{0, 0}, {0, 0}, {5, 5}, {5, 5}};
    // Scales of 0, -1 and NaN are all refused as not > 0. Patterns 13 and 18 lie just outside the
    // 14 to 17 used below. The last two cases are refused as too fine for the outline: scale 1e-6
    // on a 10 × 10 outline, and pattern 16 on a 1e6 × 1e6 one.
    const std::vector<Case> cases{
        {twoDistinct, 14, 1, "Количество точек дожно быть > 2."},
        {{}, 14, 1, "Количество точек дожно быть > 2."},
        {Rect(0, 0, 10, 10), 14, 0, "Масштаб штриховки должен быть > 0."},
        {Rect(0, 0, 10, 10), 14, -1, "Масштаб штриховки должен быть > 0."},
        {Rect(0, 0, 10, 10), 14, std::nan(""), "Масштаб штриховки должен быть > 0."},
        {Rect(0, 0, 10, 10), 13, 1, "Неизвестный паттерн штриховки."},
        {Rect(0, 0, 10, 10), 18, 1, "Неизвестный паттерн штриховки."},
        {Rect(0, 0, 10, 10), 14, 1e-6, "Штриховка слишком мелкая для этого контура."},
        {Rect(0, 0, 1e6, 1e6), 16, 1, "Штриховка слишком мелкая для этого контура."},
    };
    for (const Case& c : cases) {
        // Each case runs twice: ErrorText checks the message, and EXPECT_THROW checks that the
        // error is an ECadError.
        EXPECT_EQ(ErrorText([&] { maker_.Hatch(Points(c.points), c.pattern, c.scale, kPi / 4); }),
                  c.message)
            << c.pattern << " " << c.scale;
        EXPECT_THROW(maker_.Hatch(Points(c.points), c.pattern, c.scale, kPi / 4), ECadError);
    }
    EXPECT_EQ(ErrorText([&] { maker_.Fill(Points(twoDistinct), 0); }),
              "Количество точек дожно быть > 2.");
    // After all the refused calls the drawing still has only its starting block and an empty model
    // space, so a refused call leaves nothing half added.
    EXPECT_EQ(drawing_.BlockCount(), 1u);
    EXPECT_TRUE(drawing_.ModelSpace().Entities().empty());
}

// The line patterns of the construction drawing with its hatch angle π/4:
// 14 gives vertical lines 1.5 apart, 17 horizontal lines 2.25 apart.
TEST_F(HatchTest, LinePatternMakesOneBlockOfTwoVertexPolylines) {
    struct Case {
        int pattern;
        std::size_t lines;
        bool vertical;
        double spacing;
    };
    // The rectangle's edges x = 0 and y = 0 lie on hatch lines: they are not
    // drawn twice.
    for (const Case& c : {Case{14, 133, true, 1.5}, Case{17, 10, false, 2.25}}) {
        drawing_.ResetToDefaults();
        drawing_.SetCurrentColor(4);
        // The outline spans x from 0 to 200 and y from -24 to 0. Pattern 14 draws x = 1.5, 3, …,
        // 199.5, which is 199.5 / 1.5 = 133 strokes; x = 0 is the edge and 200 is no multiple of
        // 1.5. Pattern 17 draws y = -2.25 … -22.5, 10 strokes; y = 0 is the edge and -24 is no
        // multiple of 2.25.
        maker_.Hatch(Points(Rect(0, -24, 200, 0)), c.pattern, 1, kPi / 4);
        ASSERT_EQ(drawing_.BlockCount(), 2u);
        const TInsert& insert = Insert();
        // The INSERT sits at the centre of the outline's box, (100, -12), and the block's points
        // are relative to it.
        EXPECT_EQ(insert.Point, (TPoint3D{100, -12, 0}));
        EXPECT_EQ(insert.Scale, 1);
        EXPECT_EQ(insert.Rotation, 0);
        // The INSERT takes the current colour 4, while the strokes inside take colour 0.
        EXPECT_EQ(drawing_.ModelSpace().Entities().back().Color, 4);
        const TBlock& block = Inserted();
        // Block(1) is the first block added after the starting one.
        EXPECT_EQ(&block, &drawing_.Block(1));
        // Only the generated name's length and its first and last characters are checked.
        EXPECT_EQ(block.Name().size(), 31u);
        EXPECT_EQ(block.Name().front(), '*');
        EXPECT_EQ(block.Name().back(), 'F');
        ASSERT_EQ(block.Entities().size(), c.lines) << c.pattern;
        for (const TEntity& e : block.Entities()) {
            EXPECT_EQ(e.Color, 0);
            EXPECT_EQ(e.Layer, "0");
            const TPolyline& line = std::get<TPolyline>(e.Data);
            ASSERT_EQ(line.Vertices.size(), 2u);
            EXPECT_FALSE(line.Closed);
            const TVertex a = line.Vertices[0], b = line.Vertices[1];
            // Back in drawing coordinates: a whole stroke across the rectangle
            // at a multiple of the spacing.
            const double across = c.vertical ? a.X + 100 : a.Y - 12;
            // std::remainder is near 0 only when `across` is near a whole multiple of the spacing.
            // For example, a.X = -98.5 gives across = 1.5.
            EXPECT_NEAR(std::remainder(across, c.spacing), 0, 1e-9) << across;
            if (c.vertical) {
                // The rectangle has no cut-outs, so vertical strokes span the full height of 24
                // and horizontal ones the full width of 200.
                EXPECT_EQ(a.X, b.X);
                EXPECT_NEAR(std::fabs(a.Y - b.Y), 24, 1e-9);
            } else {
                EXPECT_EQ(a.Y, b.Y);
                EXPECT_NEAR(std::fabs(a.X - b.X), 200, 1e-9);
            }
        }
    }
}

// Where the points of a symbol copy land in the drawing.
std::vector<TPos> CopyPoints(const TBlock& symbol, const TInsert& copy, const TInsert& hatch) {
    // Each point is scaled by the copy's scale, rotated by the copy's rotation, then shifted by
    // the copy's point and the hatch INSERT's point. The hatch INSERT's own scale and rotation are
    // not applied. Of a TLine only P1 is taken, of a polyline every vertex; any other entity type
    // makes std::get throw.
    std::vector<TPos> points;
    const auto place = [&](double x, double y) {
        const double c = std::cos(copy.Rotation), s = std::sin(copy.Rotation);
        const double sx = x * copy.Scale, sy = y * copy.Scale;
        points.push_back({hatch.Point.X + copy.Point.X + sx * c - sy * s,
                          hatch.Point.Y + copy.Point.Y + sx * s + sy * c});
    };
    for (const TEntity& e : symbol.Entities()) {
        if (const auto* line = std::get_if<TLine>(&e.Data)) {
            place(line->P1.X, line->P1.Y);
        } else {
            for (const TVertex& v : std::get<TPolyline>(e.Data).Vertices) {
                place(v.X, v.Y);
            }
        }
    }
    return points;
}

TEST_F(HatchTest, SymbolPatternsInsertASymbolBlockInsideTheHatchBlock) {
    struct Case {
        int pattern;
        std::size_t symbolEntities;
        std::size_t target;  // outline area / symbol box area × density / 100
    };
    // Pattern 15: box 1.1314 × 1.1314, density 15; pattern 16: box at least
    // 0.001, density 0.05. The rectangle is 200 × 24.
    for (const Case& c : {Case{15, 2, 562}, Case{16, 1, 2400}}) {
        // Worked targets, with the rectangle's area 200 × 24 = 4800. Pattern 15: 4800 / (1.1314 ×
        // 1.1314) ≈ 3750, and × 15 / 100 ≈ 562. Pattern 16: 4800 / 0.001 × 0.05 / 100 = 2400.
        drawing_.ResetToDefaults();
        maker_.Hatch(Points(Rect(0, -24, 200, 0)), c.pattern, 1, kPi / 4);
        // Three blocks: the starting one, the symbol at Block(1), and at Block(2) the hatch block
        // that model space inserts.
        ASSERT_EQ(drawing_.BlockCount(), 3u);
        const TBlock& symbol = drawing_.Block(1);
        const TBlock& hatch = drawing_.Block(2);
        EXPECT_EQ(&Inserted(), &hatch);
        EXPECT_EQ(symbol.Entities().size(), c.symbolEntities);
        std::size_t copies = 0;
        for (const TEntity& e : hatch.Entities()) {
            EXPECT_EQ(e.Color, 0);
            if (const auto* copy = std::get_if<TInsert>(&e.Data)) {
                ++copies;
                EXPECT_EQ(copy->Block, symbol.Name());
                EXPECT_EQ(copy->Scale, 1);
                EXPECT_EQ(copy->Rotation, kPi / 4);
                // Every point of every copy must lie within the rectangle, to a tolerance of 1e-9,
                // so the copies are whole symbols placed fully inside.
                for (const TPos& p : CopyPoints(symbol, *copy, Insert())) {
                    EXPECT_TRUE(p.X > -1e-9 && p.X < 200 + 1e-9 && p.Y > -24 - 1e-9 && p.Y < 1e-9)
                        << p.X << " " << p.Y;
                }
                continue;
            }
            // Only the small circles are cut at the outline.
            ASSERT_EQ(c.pattern, 16);
            // The cut pieces stay within ±100 by ±12 of the hatch INSERT point, the rectangle's
            // half-size.
            for (const TVertex& v : std::get<TPolyline>(e.Data).Vertices) {
                EXPECT_TRUE(std::fabs(v.X) <= 100 + 1e-9 && std::fabs(v.Y) <= 12 + 1e-9);
            }
        }
        // Copies must exceed 80 % of the target in integer arithmetic (more than 449 of 562, or
        // 1920 of 2400) and never exceed the target.
        EXPECT_GT(copies, c.target * 8 / 10) << c.pattern;
        EXPECT_LE(copies, c.target) << c.pattern;
    }
}

TEST_F(HatchTest, SymbolsThatCannotFitEndTheScattering) {
    // 200 × 0.5: no whole triangle of pattern 15 fits.
    maker_.Hatch(Points(Rect(0, 0, 200, 0.5)), 15, 1, 0);
    // The symbol box of pattern 15 is 1.1314 across, more than the 0.5 height. The call still
    // succeeds and leaves the hatch block empty.
    EXPECT_TRUE(Inserted().Entities().empty());
}

TEST_F(HatchTest, SameHatchComesOutTheSame) {
    maker_.Hatch(Points(Rect(0, 0, 50, 10)), 16, 1, kPi / 4);
    maker_.Hatch(Points(Rect(0, 0, 50, 10)), 16, 1, kPi / 4);
    // Each hatch adds two blocks to the starting one: 1 + 2 + 2 = 5, with the hatch blocks at 2
    // and 4.
    ASSERT_EQ(drawing_.BlockCount(), 5u);
    EXPECT_NE(drawing_.Block(2).Name(), drawing_.Block(4).Name());
    const auto& first = drawing_.Block(2).Entities();
    const auto& second = drawing_.Block(4).Entities();
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        // Symbol copies name their own hatch's symbol block, so only their points are compared.
        // Every other entity must be equal as a whole, so two runs on the same input scatter
        // alike.
        if (const auto* a = std::get_if<TInsert>(&first[i].Data)) {
            EXPECT_EQ(a->Point, std::get<TInsert>(second[i].Data).Point);
        } else {
            EXPECT_EQ(first[i], second[i]);
        }
    }
}

TEST_F(HatchTest, FillIsSolidTrianglesOfTheFillColour) {
    struct Case {
        const char* name;
        std::vector<TPos> outline;
        std::size_t triangles;
        double area;
        TPoint3D centroid;
    };
    // The expected insert point is the centre of the outline's box, not the area centroid: (1, 1)
    // for the L, whose area centroid is (5/6, 5/6).
    const std::vector<Case> cases{
        {"rectangle", Rect(10, -3, 210, 0), 2, 600, {110, -1.5, 0}},
        {"L", kL, 4, 3, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        drawing_.ResetToDefaults();
        drawing_.SetCurrentColor(4);
        // Fill colour 0 is passed while the current colour is 4, and the INSERT carries the 0.
        maker_.Fill(Points(c.outline), 0);
        const TEntity& inserted = drawing_.ModelSpace().Entities().back();
        EXPECT_EQ(inserted.Color, 0) << c.name;
        EXPECT_EQ(Insert().Point, c.centroid) << c.name;
        const TBlock& block = Inserted();
        ASSERT_EQ(block.Entities().size(), c.triangles) << c.name;
        double area = 0;
        for (const TEntity& e : block.Entities()) {
            EXPECT_EQ(e.Color, 0);
            const TSolid& s = std::get<TSolid>(e.Data);
            // Each triangle is a four-corner solid whose last two corners coincide, so the area is
            // summed over the first three.
            EXPECT_EQ(s.Corners[2], s.Corners[3]);
            area += std::fabs(PolygonArea({{s.Corners[0].X, s.Corners[0].Y},
                                           {s.Corners[1].X, s.Corners[1].Y},
                                           {s.Corners[2].X, s.Corners[2].Y}}));
        }
        EXPECT_NEAR(area, c.area, 1e-9) << c.name;
    }
}

}  // namespace
}  // namespace kadrix
