// The entity builder the construction drawing is drawn with.
#pragma once

#include <string_view>

#include "CadGlb.h"
#include "Drawings.h"

namespace kadrix {

// Adds lines, rectangles, texts, hatches and fills to the model space of a
// drawing, each with the drawing's current layer, line type and colour (and
// text style) at the moment it is made. Coordinates pass unchanged, z = 0.
// The drawing must outlive the builder.
class TDwgMaker {
  public:
    explicit TDwgMaker(TDrawing& drawing) : drawing_(drawing) {}

    TDrawing& Drawing() const { return drawing_; }

    // A LINE from (x1, y1) to (x2, y2).
    void Line(double x1, double y1, double x2, double y2);
    // A closed POLYLINE through (x1, y1), (x2, y1), (x2, y2), (x1, y2).
    void Rectangle(double x1, double y1, double x2, double y2, double width);
    // A TEXT whose alignment point (start, centre or end by `justification`,
    // 0..2) is (x, y); angles in degrees. An empty text makes nothing.
    void Text(int justification, std::string_view text, double x, double y, double height,
              double rotation, double widthFactor, double obliqueAngle);
    // A new block holding `pattern` (14–17) generated inside the outline at
    // `scale`, turned by `angle` (radians), inserted once at the outline's
    // centroid. Raises ECadError and adds nothing for fewer than 3 distinct
    // points, a scale not above 0 or an unknown pattern.
    void Hatch(const TPosArray& points, int pattern, double scale, double angle);
    // A new block holding the outline as SOLID triangles of `color`, inserted
    // once at the outline's centroid with that colour.
    void Fill(const TPosArray& points, int color);

    // The width of a text of this builder's drawing (see TDrawing::TextWidth).
    double TextWidth(std::string_view text, double height, double widthFactor = 1) const {
        return TDrawing::TextWidth(text, height, widthFactor);
    }

  private:
    TEntity NewEntity(TEntityData data) const;
    // The outline without repeated points and without a closing point, and
    // the mean of its points.
    std::vector<TPos> Outline(const TPosArray& points, TPos& centroid) const;
    // Puts `contents` into a new anonymous block and inserts it at `at`.
    void InsertNewBlock(std::vector<TEntity> contents, TPos at, int color);

    TDrawing& drawing_;
};

}  // namespace kadrix
