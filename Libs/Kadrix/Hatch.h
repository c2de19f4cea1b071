// Hatches and fills: the hatch patterns of the construction drawing and the
// plane geometry they need — the inside parts of a line, the point-in-polygon
// test, the triangulation of a simple polygon. Outlines are lists of points
// without the closing point; the inside is decided by the even-odd rule.
#pragma once

#include <array>
#include <vector>

#include "CadGlb.h"
#include "Drawings.h"

namespace kadrix {

using TPolygon = std::vector<TPos>;

struct TSegment {
    TPos A;
    TPos B;
};

using TTriangle = std::array<TPos, 3>;

// Signed area, positive when the points run counter-clockwise.
double PolygonArea(const TPolygon& polygon);

// Even-odd test; a point exactly on the outline may be taken as either side.
bool PointInPolygon(const TPolygon& polygon, TPos point);

// The parts of the segment a–b that lie inside the outline, in order from a
// to b. A segment of zero length is a dot: itself when inside.
std::vector<TSegment> ClipSegment(const TPolygon& polygon, TPos a, TPos b);

// Triangles covering a simple polygon (ear clipping), each with its centroid
// inside the outline. Collinear and repeated points give no triangle; a
// self-crossing outline is covered as far as its inside allows.
std::vector<TTriangle> Triangulate(const TPolygon& polygon);

// A hatch pattern number the drawing knows (14–17).
bool IsHatchPattern(int pattern);

// What a hatch pattern makes inside an outline, in drawing coordinates.
struct THatchGeometry {
    // Line pieces: the stroke families, and for a clipping symbol pattern the
    // inside parts of copies that cross the outline.
    std::vector<TSegment> Segments;
    // A symbol pattern's symbol at scale 1 and orientation 0, about (0, 0);
    // empty for a line pattern.
    std::vector<TEntity> Symbol;
    // Where whole copies of the symbol go; each is inserted with the hatch's
    // scale and turned by the hatch's angle.
    std::vector<TPos> SymbolPoints;
};

// Generates `pattern` at `scale` inside `outline` with the whole pattern
// turned by `angle` (radians) about the drawing origin. Scattered symbols
// come from a fixed pseudo-random sequence, so a hatch repeats exactly.
// The pattern must be known and the scale above 0; a pattern too dense for
// the outline raises ECadError rather than exhaust memory.
THatchGeometry MakeHatchGeometry(const TPolygon& outline, int pattern, double scale, double angle);

}  // namespace kadrix
