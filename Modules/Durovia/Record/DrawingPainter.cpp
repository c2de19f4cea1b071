#include "DrawingPainter.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <unordered_map>
#include <variant>
#include <vector>

#include "Drawings.h"
#include "RecordGui.h"

namespace durovia {

namespace {

// Nested inserts deeper than this are not drawn: a drawing may insert a
// block into itself.
constexpr int kMaxDepth = 32;
constexpr int kWhite = 7;

// The CAD colours 1–9 on paper: red, a darker yellow, green, a darker cyan,
// blue, magenta, black for white, and two greys. Every other number prints
// black: the drawings of the record use white and colours by block.
QColor PaperColor(int number) {
    static constexpr std::array<QRgb, 10> kNamed = {0x000000, 0xD00000, 0x9A8A00, 0x00A000,
                                                    0x008C8C, 0x0000D0, 0xB000B0, 0x000000,
                                                    0x606060, 0x808080};
    number = std::abs(number);
    return QColor::fromRgb(number >= 1 && number <= 9 ? kNamed[std::size_t(number)] : 0x000000);
}

// Calls `visit` for every entity that is drawn, nested inserts resolved: the
// entity's data, the transform from its block to the drawing and its colour
// number.
using TVisit = std::function<void(const kadrix::TEntityData&, const QTransform&, int)>;

class TWalker {
  public:
    TWalker(const kadrix::TDrawing& drawing, const TVisit& visit)
        : drawing_(drawing), visit_(visit) {}

    void Walk() { Block(drawing_.ModelSpace(), QTransform(), kWhite, nullptr, 0); }

  private:
    void Block(const kadrix::TBlock& block, const QTransform& xf, int blockColor,
               const kadrix::TLayer* blockLayer, int depth) {
        for (const kadrix::TEntity& e : block.Entities()) {
            // Inside a block the entities of layer "0" take the insert's layer.
            const kadrix::TLayer* layer =
                (blockLayer && e.Layer == "0") ? blockLayer : drawing_.FindLayer(e.Layer);
            if (layer && !layer->Visible) {
                continue;
            }
            int color = blockColor;
            if (e.Color == kadrix::kColorByLayer) {
                color = layer ? layer->Color : kWhite;
            } else if (e.Color != kadrix::kColorByBlock) {
                color = e.Color;
            }
            if (const auto* insert = std::get_if<kadrix::TInsert>(&e.Data)) {
                const kadrix::TBlock* inserted = drawing_.FindBlock(insert->Block);
                if (inserted && depth < kMaxDepth) {
                    QTransform local;
                    local.translate(insert->Point.X, insert->Point.Y);
                    local.rotateRadians(insert->Rotation);
                    local.scale(insert->Scale, insert->Scale);
                    Block(*inserted, local * xf, color, layer, depth + 1);
                }
                continue;
            }
            visit_(e.Data, xf, color);
        }
    }

    const kadrix::TDrawing& drawing_;
    const TVisit& visit_;
};

// The points of a polyline, each arc of a bulge as short chords.
QPolygonF PolylinePoints(const kadrix::TPolyline& polyline) {
    QPolygonF points;
    const auto& v = polyline.Vertices;
    if (v.empty()) {
        return points;
    }
    points.append(QPointF(v[0].X, v[0].Y));
    const std::size_t segments = polyline.Closed ? v.size() : v.size() - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        const kadrix::TVertex& from = v[i];
        const kadrix::TVertex& to = v[(i + 1) % v.size()];
        if (kadrix::TBulgeArc arc; kadrix::BulgeArc(from, to, arc)) {
            for (int k = 1; k < arc.Steps(); ++k) {
                const auto [x, y] = arc.PointAt(k);
                points.append(QPointF(x, y));
            }
        }
        points.append(QPointF(to.X, to.Y));
    }
    return points;
}

// The path of a polyline, each arc of a bulge a curve.
QPainterPath PolylinePath(const kadrix::TPolyline& polyline) {
    QPainterPath path;
    const auto& v = polyline.Vertices;
    path.moveTo(v[0].X, v[0].Y);
    const std::size_t segments = polyline.Closed ? v.size() : v.size() - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        const kadrix::TVertex& from = v[i];
        const kadrix::TVertex& to = v[(i + 1) % v.size()];
        kadrix::TBulgeArc arc;
        if (!kadrix::BulgeArc(from, to, arc)) {
            path.lineTo(to.X, to.Y);
            continue;
        }
        // QPainterPath's angles turn counter-clockwise with y up as the
        // drawing's do; the path is mapped to the page afterwards.
        const QRectF box(arc.CentreX - arc.Radius, arc.CentreY - arc.Radius, 2 * arc.Radius,
                         2 * arc.Radius);
        path.arcTo(box, -arc.Start * 180 / std::numbers::pi, -arc.Sweep * 180 / std::numbers::pi);
    }
    if (polyline.Closed) {
        path.closeSubpath();
    }
    return path;
}

// A text's height in drawing units: its own, or its style's fixed one.
double TextHeight(const kadrix::TDrawing& drawing, const kadrix::TText& text) {
    if (text.Height > 0) {
        return text.Height;
    }
    const kadrix::TTextStyle* style = drawing.FindTextStyle(text.Style);
    return style ? style->FixedHeight : 0;
}

// The box of a text by the layout rule of the drawing model (characters ×
// height × width factor), in its block's units.
std::array<QPointF, 4> TextBox(const kadrix::TText& text, double height) {
    const double widthFactor = text.WidthFactor > 0 ? text.WidthFactor : 1;
    const double width = kadrix::TDrawing::TextWidth(text.Text, height, widthFactor);
    const double back = std::clamp(text.Justification, 0, 2) * width / 2;
    QTransform place;
    place.translate(text.Point.X, text.Point.Y);
    place.rotateRadians(text.Rotation);
    place.translate(-back, 0);
    return {place.map(QPointF(0, 0)), place.map(QPointF(width, 0)),
            place.map(QPointF(width, height)), place.map(QPointF(0, height))};
}

// The extents of what a drawing draws: every point and every text's box.
QRectF Extents(const kadrix::TDrawing& drawing) {
    double minX = std::numeric_limits<double>::infinity(), minY = minX;
    double maxX = -minX, maxY = -minX;
    const auto add = [&](const QPointF& p) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    };
    TWalker(drawing, [&](const kadrix::TEntityData& data, const QTransform& xf, int) {
        if (const auto* line = std::get_if<kadrix::TLine>(&data)) {
            add(xf.map(QPointF(line->P1.X, line->P1.Y)));
            add(xf.map(QPointF(line->P2.X, line->P2.Y)));
        } else if (const auto* polyline = std::get_if<kadrix::TPolyline>(&data)) {
            for (const QPointF& p : PolylinePoints(*polyline)) {
                add(xf.map(p));
            }
        } else if (const auto* solid = std::get_if<kadrix::TSolid>(&data)) {
            for (const kadrix::TPoint3D& p : solid->Corners) {
                add(xf.map(QPointF(p.X, p.Y)));
            }
        } else if (const auto* text = std::get_if<kadrix::TText>(&data)) {
            const double height = TextHeight(drawing, *text);
            if (height > 0 && !text->Text.empty()) {
                for (const QPointF& p : TextBox(*text, height)) {
                    add(xf.map(p));
                }
            }
        }
    }).Walk();
    if (!(minX <= maxX && minY <= maxY)) {
        return {};
    }
    return QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
}

}  // namespace

QSizeF TPaperDrawingPainter::Size(const kadrix::TDrawing& drawing) const {
    return Extents(drawing).size();
}

void TPaperDrawingPainter::Paint(QPainter& painter, const kadrix::TDrawing& drawing,
                                 const QRectF& target, double lineWidth) const {
    const QRectF extents = Extents(drawing);
    if (extents.isNull() || target.isEmpty()) {
        return;
    }
    const double minX = extents.left(), maxX = extents.right();
    const double minY = extents.top(), maxY = extents.bottom();
    const double width = std::max(maxX - minX, 1e-9);
    const double height = std::max(maxY - minY, 1e-9);
    const double scale = std::min(target.width() / width, target.height() / height);
    // Drawing units to the painter's, y up to y down, centred in the target.
    const QTransform fit(scale, 0, 0, -scale, target.center().x() - (minX + maxX) / 2 * scale,
                         target.center().y() + (minY + maxY) / 2 * scale);

    QFont font(QString::fromLatin1(kRecordFontFamily));
    font.setStyleStrategy(QFont::PreferNoShaping);
    constexpr int kMeasurePixels = 1000;
    font.setPixelSize(kMeasurePixels);
    // The cap height of the font, per pixel of its size.
    const double capRatio = QFontMetricsF(font).capHeight() / kMeasurePixels;

    // Everything of one colour is stroked as one path and filled as one
    // path: a hatch of thousands of strokes stays one drawing operation of
    // the page, its arcs curves rather than chords.
    std::vector<int> colors;
    std::unordered_map<int, QPainterPath> strokes;
    std::unordered_map<int, QPainterPath> fills;
    struct TWide {
        int Color;
        QPainterPath Path;
        double Width;
    };
    std::vector<TWide> wide;
    struct TPlacedText {
        int Color;
        QTransform Place;
        QFont Font;
        QString Text;
    };
    std::vector<TPlacedText> texts;
    const auto use = [&](int color) {
        if (std::find(colors.begin(), colors.end(), color) == colors.end()) {
            colors.push_back(color);
        }
        return color;
    };
    TWalker(drawing, [&](const kadrix::TEntityData& data, const QTransform& xf, int number) {
        const QTransform map = xf * fit;
        const int color = use(PaperColor(number).rgb());
        if (const auto* line = std::get_if<kadrix::TLine>(&data)) {
            QPainterPath& path = strokes[color];
            path.moveTo(map.map(QPointF(line->P1.X, line->P1.Y)));
            path.lineTo(map.map(QPointF(line->P2.X, line->P2.Y)));
        } else if (const auto* polyline = std::get_if<kadrix::TPolyline>(&data)) {
            if (polyline->Vertices.size() < 2) {
                return;
            }
            const QPainterPath path = map.map(PolylinePath(*polyline));
            const QRectF box = path.boundingRect();
            if (polyline->Width <= 0 && std::max(box.width(), box.height()) < lineWidth) {
                // A symbol of a hatch smaller than the pen is a dot: the
                // pen's round ends on a stroke too short to see.
                // (A path of no length would be dropped.)
                QPainterPath& dots = strokes[color];
                dots.moveTo(box.center());
                dots.lineTo(box.center() + QPointF(lineWidth / 100, 0));
                return;
            }
            if (polyline->Width > 0) {
                wide.push_back(
                    {color, path, polyline->Width * std::sqrt(std::abs(map.determinant()))});
            } else {
                strokes[color].addPath(path);
            }
        } else if (const auto* solid = std::get_if<kadrix::TSolid>(&data)) {
            QPolygonF corners;
            for (const kadrix::TPoint3D& p : solid->Corners) {
                corners.append(map.map(QPointF(p.X, p.Y)));
            }
            corners.append(corners.front());
            fills[color].addPolygon(corners);
        } else if (const auto* text = std::get_if<kadrix::TText>(&data)) {
            const double textHeight = TextHeight(drawing, *text);
            if (textHeight <= 0 || text->Text.empty()) {
                return;
            }
            const double unit = std::sqrt(std::abs(map.determinant()));
            const double widthFactor = text->WidthFactor > 0 ? text->WidthFactor : 1;
            QFont textFont = font;
            textFont.setPixelSize(std::max(1, int(std::lround(textHeight * unit / capRatio))));
            const QString string = QString::fromStdString(text->Text);
            const double advance = QFontMetricsF(textFont).horizontalAdvance(string) * widthFactor;
            const QPointF origin = map.map(QPointF(text->Point.X, text->Point.Y));
            const QPointF along = map.map(QPointF(text->Point.X + std::cos(text->Rotation),
                                                  text->Point.Y + std::sin(text->Rotation))) -
                                  origin;
            QTransform place;
            place.translate(origin.x(), origin.y());
            place.rotate(std::atan2(along.y(), along.x()) * 180 / std::numbers::pi);
            place.translate(-std::clamp(text->Justification, 0, 2) * advance / 2, 0);
            place.shear(-std::tan(text->ObliqueAngle), 0);
            place.scale(widthFactor, 1);
            texts.push_back({color, place, textFont, string});
        }
    }).Walk();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const int color : colors) {
        const QColor paper = QColor::fromRgb(QRgb(color));
        if (const auto found = fills.find(color); found != fills.end()) {
            // A thin outline of the fill's own colour closes the seams
            // between the triangles of one fill.
            painter.setPen(QPen(paper, lineWidth / 4));
            painter.setBrush(paper);
            painter.drawPath(found->second);
        }
        if (const auto found = strokes.find(color); found != strokes.end()) {
            painter.strokePath(found->second,
                               QPen(paper, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        }
    }
    for (const TWide& w : wide) {
        painter.strokePath(w.Path,
                           QPen(QColor::fromRgb(QRgb(w.Color)), std::max(lineWidth, w.Width),
                                Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    }
    const QTransform base = painter.transform();
    for (const TPlacedText& text : texts) {
        painter.setTransform(text.Place * base);
        painter.setFont(text.Font);
        painter.setPen(QColor::fromRgb(QRgb(text.Color)));
        painter.drawText(QPointF(0, 0), text.Text);
    }
    painter.restore();
}

}  // namespace durovia
