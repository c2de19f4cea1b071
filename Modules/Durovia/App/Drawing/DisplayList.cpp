/*
 * Turns a kadrix drawing into a flat display list and paints that list for a given view.
 * TListBuilder walks the model space and recurses through inserts, composing their transforms and
 * resolving colours and layers. Each line goes into a batch for its colour, and every drawn point
 * grows Extents; wide polylines, solids and texts are kept apart. Lines made by a model-space
 * insert get a density of marks per square unit, and PaintDisplayList passes it to MarkShown to
 * thin them where they would crowd the pixels. Painting fills black, then draws the batches, the
 * wide polylines and the texts, skipping what falls outside the picture.
 */
#include "Drawing/DisplayList.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <variant>

#include "Drawings.h"

namespace durovia::display {

namespace {

// The standard 256 colours of the CAD colour numbers, 0xRRGGBB: 1–9 the named
// colours, then 24 hues 15° apart in five shades (full value, 0.65, 0.5, 0.3,
// 0.15), each fully and half saturated, and six greys. 0 (by block) has no
// colour of its own.
constexpr std::array<std::uint32_t, 256> kAciPalette = {
    0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x0000FF, 0xFF00FF, 0xFFFFFF,  // 0
    0x808080, 0xC0C0C0, 0xFF0000, 0xFF7F7F, 0xA50000, 0xA55252, 0x7F0000, 0x7F3F3F,  // 8
    0x4C0000, 0x4C2626, 0x260000, 0x261313, 0xFF3F00, 0xFF9F7F, 0xA52900, 0xA56752,  // 16
    0x7F1F00, 0x7F4F3F, 0x4C1300, 0x4C2F26, 0x260900, 0x261713, 0xFF7F00, 0xFFBF7F,  // 24
    0xA55200, 0xA57C52, 0x7F3F00, 0x7F5F3F, 0x4C2600, 0x4C3926, 0x261300, 0x261C13,  // 32
    0xFFBF00, 0xFFDF7F, 0xA57C00, 0xA59152, 0x7F5F00, 0x7F6F3F, 0x4C3900, 0x4C4226,  // 40
    0x261C00, 0x262113, 0xFFFF00, 0xFFFF7F, 0xA5A500, 0xA5A552, 0x7F7F00, 0x7F7F3F,  // 48
    0x4C4C00, 0x4C4C26, 0x262600, 0x262613, 0xBFFF00, 0xDFFF7F, 0x7CA500, 0x91A552,  // 56
    0x5F7F00, 0x6F7F3F, 0x394C00, 0x424C26, 0x1C2600, 0x212613, 0x7FFF00, 0xBFFF7F,  // 64
    0x52A500, 0x7CA552, 0x3F7F00, 0x5F7F3F, 0x264C00, 0x394C26, 0x132600, 0x1C2613,  // 72
    0x3FFF00, 0x9FFF7F, 0x29A500, 0x67A552, 0x1F7F00, 0x4F7F3F, 0x134C00, 0x2F4C26,  // 80
    0x092600, 0x172613, 0x00FF00, 0x7FFF7F, 0x00A500, 0x52A552, 0x007F00, 0x3F7F3F,  // 88
    0x004C00, 0x264C26, 0x002600, 0x132613, 0x00FF3F, 0x7FFF9F, 0x00A529, 0x52A567,  // 96
    0x007F1F, 0x3F7F4F, 0x004C13, 0x264C2F, 0x002609, 0x132617, 0x00FF7F, 0x7FFFBF,  // 104
    0x00A552, 0x52A57C, 0x007F3F, 0x3F7F5F, 0x004C26, 0x264C39, 0x002613, 0x13261C,  // 112
    0x00FFBF, 0x7FFFDF, 0x00A57C, 0x52A591, 0x007F5F, 0x3F7F6F, 0x004C39, 0x264C42,  // 120
    0x00261C, 0x132621, 0x00FFFF, 0x7FFFFF, 0x00A5A5, 0x52A5A5, 0x007F7F, 0x3F7F7F,  // 128
    0x004C4C, 0x264C4C, 0x002626, 0x132626, 0x00BFFF, 0x7FDFFF, 0x007CA5, 0x5291A5,  // 136
    0x005F7F, 0x3F6F7F, 0x00394C, 0x26424C, 0x001C26, 0x132126, 0x007FFF, 0x7FBFFF,  // 144
    0x0052A5, 0x527CA5, 0x003F7F, 0x3F5F7F, 0x00264C, 0x26394C, 0x001326, 0x131C26,  // 152
    0x003FFF, 0x7F9FFF, 0x0029A5, 0x5267A5, 0x001F7F, 0x3F4F7F, 0x00134C, 0x262F4C,  // 160
    0x000926, 0x131726, 0x0000FF, 0x7F7FFF, 0x0000A5, 0x5252A5, 0x00007F, 0x3F3F7F,  // 168
    0x00004C, 0x26264C, 0x000026, 0x131326, 0x3F00FF, 0x9F7FFF, 0x2900A5, 0x6752A5,  // 176
    0x1F007F, 0x4F3F7F, 0x13004C, 0x2F264C, 0x090026, 0x171326, 0x7F00FF, 0xBF7FFF,  // 184
    0x5200A5, 0x7C52A5, 0x3F007F, 0x5F3F7F, 0x26004C, 0x39264C, 0x130026, 0x1C1326,  // 192
    0xBF00FF, 0xDF7FFF, 0x7C00A5, 0x9152A5, 0x5F007F, 0x6F3F7F, 0x39004C, 0x42264C,  // 200
    0x1C0026, 0x211326, 0xFF00FF, 0xFF7FFF, 0xA500A5, 0xA552A5, 0x7F007F, 0x7F3F7F,  // 208
    0x4C004C, 0x4C264C, 0x260026, 0x261326, 0xFF00BF, 0xFF7FDF, 0xA5007C, 0xA55291,  // 216
    0x7F005F, 0x7F3F6F, 0x4C0039, 0x4C2642, 0x26001C, 0x261321, 0xFF007F, 0xFF7FBF,  // 224
    0xA50052, 0xA5527C, 0x7F003F, 0x7F3F5F, 0x4C0026, 0x4C2639, 0x260013, 0x26131C,  // 232
    0xFF003F, 0xFF7F9F, 0xA50029, 0xA55267, 0x7F001F, 0x7F3F4F, 0x4C0013, 0x4C262F,  // 240
    0x260009, 0x261317, 0x333333, 0x505050, 0x696969, 0x828282, 0xBEBEBE, 0xFFFFFF,  // 248
};

// The fallback colour number, and the by-block colour of the model space.
constexpr int kWhite = 7;

// A colour number as a colour; a layer that is off keeps its number negative,
// and a number outside the palette shows white.
QRgb AciColor(int number) {
    // An off layer's negative number gives the same colour as its positive one.
    number = std::abs(number);
    // Zero (by block) and any number past the palette show white: -300 becomes 300 and then white.
    if (number < 1 || number > 255) {
        number = kWhite;
    }
    // The palette holds no alpha, so full opacity is added here.
    return 0xFF000000u | kAciPalette[std::size_t(number)];
}

// Makes the display list of a drawing: walks the model space, inserts nested
// with their transforms, resolves the colours (by layer, by block) and lays
// the texts out.
class TListBuilder {
  public:
    // batchIndex_ starts empty and stores indices into list_.Batches, so the list must start with
    // no batches, as BuildDisplayList gives it.
    TListBuilder(const kadrix::TDrawing& drawing, TFonts& fonts, TDisplayList& list)
        : drawing_(drawing), fonts_(fonts), list_(list) {}

    // Depth 0 is the model space: identity transform, white for by-block entities and no insert
    // layer.
    void Build() { Block(drawing_.ModelSpace(), QTransform(), AciColor(kWhite), nullptr, 0); }

  private:
    // Depth is 0 in the model space, 1 for the entities of a model-space insert, and more for
    // nested inserts.
    void Block(const kadrix::TBlock& block, const QTransform& xf, QRgb blockColor,
               const kadrix::TLayer* blockLayer, int depth) {
        for (const kadrix::TEntity& e : block.Entities()) {
            // Each entity of a block inserted in the model space is a mark
            // of its own, with everything it inserts in turn.
            if (depth == 1) {
                // Deeper entities keep the mark of their depth-1 ancestor, so a nested insert is
                // thinned as one mark. Model-space lines keep whatever mark_ holds, but their
                // density stays 0.
                mark_ = nextMark_++;
            }
            // Inside a block the entities of layer "0" take the layer of the
            // insert, as CAD programs draw them.
            const kadrix::TLayer* layer =
                (blockLayer && e.Layer == "0") ? blockLayer : drawing_.FindLayer(e.Layer);
            // A layer that is not found does not hide the entity; only a found, invisible layer
            // does.
            if (layer && !layer->Visible) {
                continue;
            }
            // By block keeps the colour handed down by the insert, which is white in the model
            // space.
            QRgb color = blockColor;
            if (e.Color == kadrix::kColorByLayer) {
                color = AciColor(layer ? layer->Color : kWhite);
            } else if (e.Color != kadrix::kColorByBlock) {
                color = AciColor(e.Color);
            }
            // std::visit picks the Entity overload for the entity's data type.
            std::visit([&](const auto& data) { Entity(data, xf, color, layer, depth); }, e.Data);
        }
    }

    // try_emplace stores the next index only for a new colour, so each colour has one batch, in
    // the order of first use.
    TBatch& Batch(QRgb color) {
        auto [it, added] = batchIndex_.try_emplace(color, list_.Batches.size());
        if (added) {
            list_.Batches.push_back(TBatch{color, {}, {}, {}});
        }
        return list_.Batches[it->second];
    }

    // A line of the current mark; its density comes when its insert is done.
    void AddSegment(TBatch& batch, const QPointF& a, const QPointF& b) {
        // Lines and Sources stay parallel, index for index; PaintDisplayList reads Sources[i] for
        // Lines[i]. A density of 0 means always drawn, until a model-space insert sets it.
        batch.Lines.emplace_back(a, b);
        batch.Sources.push_back({0, mark_});
    }

    // Unlike AddSegment, this also grows the extents; callers of AddSegment add their points
    // themselves.
    void AddLine(QRgb color, const QPointF& a, const QPointF& b) {
        AddSegment(Batch(color), a, b);
        list_.Extents.Add(a);
        list_.Extents.Add(b);
    }

    void Entity(const kadrix::TLine& line, const QTransform& xf, QRgb color, const kadrix::TLayer*,
                int) {
        // Only X and Y are used; xf takes them from block units to model space.
        AddLine(color, xf.map(QPointF(line.P1.X, line.P1.Y)),
                xf.map(QPointF(line.P2.X, line.P2.Y)));
    }

    void Entity(const kadrix::TPolyline& polyline, const QTransform& xf, QRgb color,
                const kadrix::TLayer*, int) {
        const auto& v = polyline.Vertices;
        // A polyline with fewer than two vertices draws nothing.
        if (v.size() < 2) {
            return;
        }
        QPolygonF points;
        // A closed polyline has one more segment, from the last vertex back to the first through
        // the modulo below: 4 vertices make 4 segments.
        const std::size_t segments = polyline.Closed ? v.size() : v.size() - 1;
        points.append(QPointF(v[0].X, v[0].Y));
        for (std::size_t i = 0; i < segments; ++i) {
            const kadrix::TVertex& from = v[i];
            const kadrix::TVertex& to = v[(i + 1) % v.size()];
            // For a bulged segment, only the inner arc points k = 1 … Steps()-1 are added, because
            // its endpoints come from the vertices.
            if (kadrix::TBulgeArc arc; kadrix::BulgeArc(from, to, arc)) {
                for (int k = 1; k < arc.Steps(); ++k) {
                    const auto [x, y] = arc.PointAt(k);
                    points.append(QPointF(x, y));
                }
            }
            points.append(QPointF(to.X, to.Y));
        }
        // Arcs are computed in block units and then mapped as points, so rotation and scale bend
        // them with the rest.
        for (QPointF& p : points) {
            p = xf.map(p);
        }
        if (polyline.Width > 0) {
            // sqrt(|det|) is the linear scale of the uniform insert transform: scale 2 gives det 4
            // and doubles the width.
            TWidePolyline wide{color, points, polyline.Closed,
                               polyline.Width * std::sqrt(std::abs(xf.determinant()))};
            for (const QPointF& p : points) {
                list_.Extents.Add(p);
            }
            list_.Wide.push_back(std::move(wide));
            return;
        }
        TBatch& batch = Batch(color);
        // Each point starts a segment with the next and adds itself to the extents; the last point
        // is added after the loop.
        for (qsizetype i = 0; i + 1 < points.size(); ++i) {
            AddSegment(batch, points[i], points[i + 1]);
            list_.Extents.Add(points[i]);
        }
        list_.Extents.Add(points.back());
    }

    void Entity(const kadrix::TText& text, const QTransform& xf, QRgb color, const kadrix::TLayer*,
                int) {
        const kadrix::TTextStyle* style = drawing_.FindTextStyle(text.Style);
        double height = text.Height;
        // A text with no height of its own takes the style's fixed height; with neither it is
        // skipped below.
        if (height <= 0 && style) {
            height = style->FixedHeight;
        }
        const double widthFactor = text.WidthFactor > 0 ? text.WidthFactor : 1;
        if (height <= 0 || text.Text.empty()) {
            return;
        }
        // The alignment point is the start, the middle or the end of the base
        // line; the layout's width rule places the start.
        const double width = kadrix::TDrawing::TextWidth(text.Text, height, widthFactor);
        // Justification 0, 1 and 2 move the text back by none, half or all of its width: for a
        // width of 10, that is 0, 5 or 10.
        const double back = std::clamp(text.Justification, 0, 2) * width / 2;
        QTransform place;  // text units (drawing units along the base line) to drawing
        place.translate(text.Point.X, text.Point.Y);
        place.rotateRadians(text.Rotation);
        place.translate(-back, 0);
        // The text's own placement is applied first, then the insert's transform.
        place *= xf;
        // The slant shifts the top edge along the base line by height × tan(oblique angle).
        const double slant = std::tan(text.ObliqueAngle);

        TTextItem item;
        item.Color = color;
        item.Height = height * std::sqrt(std::abs(xf.determinant()));
        // The four corners of the slanted box give the culling bounds and the extents.
        for (const QPointF& corner :
             {QPointF(0, 0), QPointF(width, 0), QPointF(width + height * slant, height),
              QPointF(height * slant, height)}) {
            const QPointF p = place.map(corner);
            item.Bounds.Add(p);
            list_.Extents.Add(p);
        }
        // Middle is the line at half height across the box; the painter draws it when a text has
        // no glyphs.
        item.Middle = QLineF(place.map(QPointF(height * slant / 2, height / 2)),
                             place.map(QPointF(width + height * slant / 2, height / 2)));

        // Without usable fonts, item.Glyphs keeps its default, and the painter draws Middle when
        // that is negative.
        if (fonts_.Usable()) {
            const QRawFont* font = fonts_.StyleFont(style ? style->FontName : std::string());
            // Glyph pixels to text units: the cap height is the text's height.
            const double unit = height / fonts_.CapHeight(font);
            // The glyphs' x is stretched by the width factor, y is flipped (glyph y runs down,
            // drawing y up), and the y-to-x term slants upward strokes to the right.
            QTransform glyphs(unit * widthFactor, 0, -unit * slant, -unit, 0, 0);
            item.ToDrawing = glyphs * place;
            const QString string = QString::fromStdString(text.Text);
            // The key joins the font pointer and the string, so one layout serves every equal text
            // in the same font; the pointer holds only while fonts_ keeps that font.
            const QString key = QString::number(quintptr(font)) + u'\x1F' + string;
            auto it = glyphIndex_.find(key);
            if (it == glyphIndex_.end()) {
                // The cell is height × width factor in text units, which is
                // the height in glyph pixels before the width factor.
                it = glyphIndex_.insert(key, int(list_.GlyphRuns.size()));
                // height / unit equals the font's cap height, so each text is laid out at one size
                // per font.
                list_.GlyphRuns.push_back(fonts_.Layout(string, font, height / unit));
            }
            item.Glyphs = *it;
        }
        list_.Texts.push_back(std::move(item));
    }

    void Entity(const kadrix::TInsert& insert, const QTransform& xf, QRgb color,
                const kadrix::TLayer* layer, int depth) {
        // A missing block, or nesting as deep as kMaxDepth, draws nothing; this also ends a block
        // that inserts itself.
        const kadrix::TBlock* block = drawing_.FindBlock(insert.Block);
        if (!block || depth >= kMaxDepth) {
            return;
        }
        QTransform local;
        local.translate(insert.Point.X, insert.Point.Y);
        local.rotateRadians(insert.Rotation);
        // Points are scaled, rotated and then moved to the insert point.
        local.scale(insert.Scale, insert.Scale);
        // A nested insert hands down its colour and layer, and its lines count toward the outer
        // model-space insert.
        if (depth > 0) {
            Block(*block, local * xf, color, layer, depth + 1);
            return;
        }
        // An insert of the model space: its marks stand to the area of the
        // lines they make as the insert's density.
        std::vector<std::size_t> before;
        // The line counts before the insert; batches made during it have no entry, and added()
        // starts them at 0.
        for (const TBatch& batch : list_.Batches) {
            before.push_back(batch.Lines.size());
        }
        const std::uint32_t firstMark = nextMark_;
        Block(*block, local * xf, color, layer, depth + 1);
        const auto added = [&](std::size_t b) { return b < before.size() ? before[b] : 0; };
        TBox box;
        for (std::size_t b = 0; b < list_.Batches.size(); ++b) {
            const std::vector<QLineF>& lines = list_.Batches[b].Lines;
            for (std::size_t i = added(b); i < lines.size(); ++i) {
                box.Add(lines[i].p1());
                box.Add(lines[i].p2());
            }
        }
        // Only the new lines' bounding box counts here; the insert's solids, texts and wide
        // polylines are not included.
        const double area = box.Empty() ? 0 : (box.MaxX - box.MinX) * (box.MaxY - box.MinY);
        // Lines on one line have no area to crowd.
        if (!(area > 0)) {
            return;
        }
        // For example, 200 marks in a 10 × 10 box give 2 marks per square unit, set only on the
        // lines this insert added.
        const auto density = static_cast<float>((nextMark_ - firstMark) / area);
        for (std::size_t b = 0; b < list_.Batches.size(); ++b) {
            std::vector<TLineSource>& sources = list_.Batches[b].Sources;
            for (std::size_t i = added(b); i < sources.size(); ++i) {
                sources[i].Density = density;
            }
        }
    }

    void Entity(const kadrix::TSolid& solid, const QTransform& xf, QRgb color,
                const kadrix::TLayer*, int) {
        std::array<QPointF, 4> corners;
        for (std::size_t i = 0; i < 4; ++i) {
            corners[i] = xf.map(QPointF(solid.Corners[i].X, solid.Corners[i].Y));
            list_.Extents.Add(corners[i]);
        }
        Batch(color).Solids.push_back(corners);
    }

    const kadrix::TDrawing& drawing_;
    TFonts& fonts_;
    TDisplayList& list_;
    std::unordered_map<QRgb, std::size_t> batchIndex_;
    std::uint32_t nextMark_ = 0;
    std::uint32_t mark_ = 0;
    QHash<QString, int> glyphIndex_;
};

}  // namespace

// Scale is pixels per unit, so 2 marks per unit² at scale 0.5 give 8 per pixel². A count at or
// below the limit, or NaN, shows every mark.
bool MarkShown(double density, std::uint32_t mark, double scale, double mostPerPixel) {
    const double perPixel = density / (scale * scale);
    if (!(perPixel > mostPerPixel)) {
        return true;
    }
    // The mark's place in a scrambled order of all marks: the marks drawn are
    // spread evenly over the block, and a mark once drawn stays drawn as the
    // view zooms in.
    std::uint32_t h = mark * 0x9E3779B1u;
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    // The mixed mark is compared with the shown fraction of the 32-bit range: a limit of 1 against
    // 4 per pixel shows about a quarter. Zooming in raises that fraction, so a mark under the old
    // threshold stays under the new one.
    return h < mostPerPixel / perPixel * 4294967296.0;
}

// Every call builds a new list, with its own batches, marks and glyph cache.
TDisplayList BuildDisplayList(const kadrix::TDrawing& drawing, TFonts& fonts) {
    TDisplayList list;
    TListBuilder(drawing, fonts, list).Build();
    return list;
}

// `lines` is a scratch buffer kept by the caller, cleared for each batch so no new storage is
// needed.
void PaintDisplayList(QPainter& painter, const TDisplayList& list, const TView& view,
                      const QSize& size, QVector<QLineF>& lines, double mostMarksPerPixel) {
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::black);
    const TScreenMap map(view, QSizeF(size));
    // Lines a little outside still touch the picture with their pen.
    const double left = -2, top = -2, right = size.width() + 2, bottom = size.height() + 2;
    // A segment is dropped only when both its ends lie beyond the same edge, so one crossing the
    // picture is always kept.
    const auto outside = [&](double x1, double y1, double x2, double y2) {
        return (x1 < left && x2 < left) || (x1 > right && x2 > right) || (y1 < top && y2 < top) ||
               (y1 > bottom && y2 > bottom);
    };
    QPen pen(Qt::white, 0);
    for (const TBatch& batch : list.Batches) {
        const QColor color = QColor::fromRgb(batch.Color);
        pen.setColor(color);
        painter.setPen(pen);
        lines.clear();
        // Only lines with a density above 0, those of model-space inserts, can be thinned.
        for (std::size_t i = 0; i < batch.Lines.size(); ++i) {
            const TLineSource& source = batch.Sources[i];
            if (source.Density > 0 &&
                !MarkShown(source.Density, source.Mark, map.Scale, mostMarksPerPixel)) {
                continue;
            }
            const QLineF& l = batch.Lines[i];
            // The y term is subtracted because screen y grows downward.
            const double x1 = map.X0 + l.x1() * map.Scale, y1 = map.Y0 - l.y1() * map.Scale;
            const double x2 = map.X0 + l.x2() * map.Scale, y2 = map.Y0 - l.y2() * map.Scale;
            if (!outside(x1, y1, x2, y2)) {
                lines.append(QLineF(x1, y1, x2, y2));
            }
        }
        if (!lines.isEmpty()) {
            painter.drawLines(lines);
        }
        if (!batch.Solids.empty()) {
            painter.setBrush(color);
            for (const auto& solid : batch.Solids) {
                QPointF corners[4];
                // The bounds start inverted, so the first corner sets them.
                double minX = right, maxX = left, minY = bottom, maxY = top;
                for (int i = 0; i < 4; ++i) {
                    corners[i] = map.Map(solid[std::size_t(i)]);
                    minX = std::min(minX, corners[i].x());
                    maxX = std::max(maxX, corners[i].x());
                    minY = std::min(minY, corners[i].y());
                    maxY = std::max(maxY, corners[i].y());
                }
                // A solid is dropped when its screen box lies wholly beyond one edge.
                if (!outside(minX, minY, maxX, maxY)) {
                    painter.drawPolygon(corners, 4);
                }
            }
            painter.setBrush(Qt::NoBrush);
        }
    }
    for (const TWidePolyline& wide : list.Wide) {
        QPen widePen(QColor::fromRgb(wide.Color), wide.Width * map.Scale, Qt::SolidLine,
                     Qt::FlatCap, Qt::MiterJoin);
        // A width under one pixel becomes Qt's cosmetic pen of width 0, one pixel at any scale.
        if (widePen.widthF() < 1) {
            widePen.setWidth(0);
        }
        painter.setPen(widePen);
        QPolygonF points = wide.Points;
        for (QPointF& p : points) {
            p = map.Map(p);
        }
        if (wide.Closed) {
            painter.drawPolygon(points);
        } else {
            painter.drawPolyline(points);
        }
    }

    // Texts: only those whose box meets the view.
    TBox shown;
    // The picture's margin rectangle mapped back to drawing units; the bottom pixel row gives the
    // lowest Y.
    shown.Add(QPointF((left - map.X0) / map.Scale, (map.Y0 - bottom) / map.Scale));
    shown.Add(QPointF((right - map.X0) / map.Scale, (map.Y0 - top) / map.Scale));
    const QTransform toScreen = map.Transform();
    std::optional<QRgb> current;
    bool transformed = false;
    for (const TTextItem& text : list.Texts) {
        // A text whose height on screen is below kReadableTextPixels is not drawn.
        if (!text.Bounds.Meets(shown) || text.Height * map.Scale < kReadableTextPixels) {
            continue;
        }
        // The pen changes only when the colour differs from that of the last drawn text.
        if (current != text.Color) {
            current = text.Color;
            pen.setColor(QColor::fromRgb(text.Color));
            painter.setPen(pen);
        }
        if (text.Glyphs < 0) {
            // The fallback line is mapped to screen points here, so any glyph transform must be
            // cleared first.
            if (transformed) {
                painter.resetTransform();
                transformed = false;
            }
            painter.drawLine(QLineF(map.Map(text.Middle.p1()), map.Map(text.Middle.p2())));
            continue;
        }
        // Glyph pixels go to drawing units and then to the screen in one transform.
        painter.setTransform(text.ToDrawing * toScreen);
        transformed = true;
        for (const QGlyphRun& run : list.GlyphRuns[std::size_t(text.Glyphs)]) {
            painter.drawGlyphRun(QPointF(0, 0), run);
        }
    }
    // The painter is handed back untransformed.
    if (transformed) {
        painter.resetTransform();
    }
}

}  // namespace durovia::display
