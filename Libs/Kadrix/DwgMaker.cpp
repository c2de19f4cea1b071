/*
 * Adds entities to the model space of drawing_, each taking the drawing's current layer, line type
 * and colour through NewEntity. Line, Rectangle and Text add one entity each. Hatch and Fill
 * reduce a point list to an open outline and its centroid, fill a new block with geometry shifted
 * so the centroid is its origin, and insert that block at the centroid. Hatch gives its block
 * contents colour BYBLOCK so the INSERT's colour shows; Fill colours both its solids and the
 * INSERT.
 */
#include "DwgMaker.h"

#include <cmath>

#include "Hatch.h"

namespace kadrix {
namespace {

// Converts the degrees Text takes into the radians TText stores.
constexpr double kDegree = 3.14159265358979323846 / 180;

TPoint3D At(double x, double y) {
    return {x, y, 0};
}

// Subtracts `shift` so the segment sits in the coordinates of a block inserted at that point.
TEntity TwoVertexPolyline(TSegment s, TPos shift) {
    TEntity e;
    e.Data = TPolyline{
        {{s.A.X - shift.X, s.A.Y - shift.Y, 0, 0}, {s.B.X - shift.X, s.B.Y - shift.Y, 0, 0}},
        false,
        0};
    return e;
}

}  // namespace

TEntity TDwgMaker::NewEntity(TEntityData data) const {
    TEntity e;
    e.Layer = drawing_.CurrentLayer();
    e.LineType = drawing_.CurrentLineType();
    e.Color = drawing_.CurrentColor();
    e.Data = std::move(data);
    return e;
}

void TDwgMaker::Line(double x1, double y1, double x2, double y2) {
    drawing_.AddEntity(drawing_.ModelSpace(), NewEntity(TLine{At(x1, y1), At(x2, y2)}));
}

void TDwgMaker::Rectangle(double x1, double y1, double x2, double y2, double width) {
    TPolyline outline;
    outline.Vertices = {{x1, y1, 0, 0}, {x2, y1, 0, 0}, {x2, y2, 0, 0}, {x1, y2, 0, 0}};
    outline.Closed = true;
    outline.Width = width;
    drawing_.AddEntity(drawing_.ModelSpace(), NewEntity(std::move(outline)));
}

void TDwgMaker::Text(int justification, std::string_view text, double x, double y, double height,
                     double rotation, double widthFactor, double obliqueAngle) {
    KADRIX_ASSERT(justification >= kJustifyLeft && justification <= kJustifyRight);
    // An empty text adds no entity.
    if (text.empty()) {
        return;
    }
    TText t;
    t.Point = At(x, y);
    t.Height = height;
    t.Rotation = rotation * kDegree;
    t.WidthFactor = widthFactor;
    t.ObliqueAngle = obliqueAngle * kDegree;
    t.Justification = justification;
    t.Text = std::string(text);
    t.Style = drawing_.CurrentTextStyle();
    drawing_.AddEntity(drawing_.ModelSpace(), NewEntity(std::move(t)));
}

std::vector<TPos> TDwgMaker::Outline(const TPosArray& points, TPos& centroid) const {
    TPosArray copy;
    // Works on a copy so the caller's points keep their repeats and closed state.
    copy.Assign(points);
    copy.RemoveRepeatedPoints();
    Check(copy.RowCount() > 2, "Количество точек дожно быть > 2.");
    // A closed outline repeats its first point; counted twice it would pull
    // the centroid of a rectangle off its centre.
    copy.SetClosed(false);
    std::vector<TPos> outline;
    long double sx = 0, sy = 0;
    for (std::int32_t i = 0; i < copy.RowCount(); ++i) {
        const TPos p = copy.GetPoint(i);
        KADRIX_ASSERT(std::isfinite(p.X) && std::isfinite(p.Y));
        outline.push_back(p);
        sx += p.X;
        sy += p.Y;
    }
    // The plain mean of the vertices, not the area centroid: a rectangle (0,0),(4,0),(4,2),(0,2)
    // gives (2,1); with (0,0) repeated it would give (1.6,0.8).
    centroid = {static_cast<double>(sx / outline.size()), static_cast<double>(sy / outline.size())};
    return outline;
}

void TDwgMaker::InsertNewBlock(std::vector<TEntity> contents, TPos at, int color) {
    // The block name is checked against existing blocks, so it cannot collide with the symbol
    // block Hatch may have made just before.
    TBlock& block = drawing_.AddBlock(drawing_.UniqueBlockName());
    for (TEntity& e : contents) {
        drawing_.AddEntity(block, std::move(e));
    }
    TInsert insert;
    insert.Block = block.Name();
    insert.Point = At(at.X, at.Y);
    TEntity e = NewEntity(std::move(insert));
    e.Color = color;
    drawing_.AddEntity(drawing_.ModelSpace(), std::move(e));
}

void TDwgMaker::Hatch(const TPosArray& points, int pattern, double scale, double angle) {
    TPos centroid;
    const std::vector<TPos> outline = Outline(points, centroid);
    THatchGeometry geometry = MakeHatchGeometry(outline, pattern, scale, angle);

    // Everything inside the hatch's block takes its colour from the INSERT.
    const auto own = [&](TEntity e) {
        e.Layer = drawing_.CurrentLayer();
        e.LineType = drawing_.CurrentLineType();
        e.Color = kColorByBlock;
        return e;
    };
    std::vector<TEntity> contents;
    for (const TSegment& s : geometry.Segments) {
        contents.push_back(own(TwoVertexPolyline(s, centroid)));
    }
    if (!geometry.SymbolPoints.empty()) {
        // Pattern symbols go into a block of their own, drawn once and placed by one INSERT per
        // symbol point, at that point's scale and angle.
        TBlock& symbol = drawing_.AddBlock(drawing_.UniqueBlockName());
        for (const TEntity& e : geometry.Symbol) {
            drawing_.AddEntity(symbol, own(e));
        }
        for (const TPos& p : geometry.SymbolPoints) {
            TEntity e;
            e.Data = TInsert{symbol.Name(), At(p.X - centroid.X, p.Y - centroid.Y), scale, angle};
            contents.push_back(own(std::move(e)));
        }
    }
    // The hatch's colour is carried only by this INSERT.
    InsertNewBlock(std::move(contents), centroid, drawing_.CurrentColor());
}

void TDwgMaker::Fill(const TPosArray& points, int color) {
    TPos centroid;
    const std::vector<TPos> outline = Outline(points, centroid);
    std::vector<TEntity> contents;
    for (const TTriangle& t : Triangulate(outline)) {
        TSolid solid;
        for (std::size_t i = 0; i < 4; ++i) {
            // min(i,2) repeats the third corner as the fourth, the form a triangular SOLID takes.
            const TPos& p = t[std::min<std::size_t>(i, 2)];
            solid.Corners[i] = At(p.X - centroid.X, p.Y - centroid.Y);
        }
        TEntity e = NewEntity(solid);
        e.Color = color;
        contents.push_back(std::move(e));
    }
    InsertNewBlock(std::move(contents), centroid, color);
}

}  // namespace kadrix
