#include "Drawing/CadView.h"

#include <QFont>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QRawFont>
#include <QTransform>
#include <QVector>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>

#include "Drawings.h"

namespace durovia {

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

constexpr int kWhite = 7;

// A colour number as a colour; a layer that is off keeps its number negative,
// and a number outside the palette shows white.
QRgb AciColor(int number) {
    number = std::abs(number);
    if (number < 1 || number > 255) {
        number = kWhite;
    }
    return 0xFF000000u | kAciPalette[std::size_t(number)];
}

// The fit of the extents leaves this part of their size free on every side.
constexpr double kFitMargin = 0.03;
// The drawing has no limits of its own: ZoomAll takes those of a new DXF
// drawing together with the extents.
const QRectF kDefaultLimits(0, 0, 12, 9);
// The scale stays in a range where the arithmetic of the view is exact
// enough and nothing overflows.
constexpr double kMinScale = 1e-9;
constexpr double kMaxScale = 1e9;
// A wheel notch zooms by this factor.
constexpr double kWheelStep = 1.25;
// ZoomPrev goes back at most this many views.
constexpr std::size_t kHistoryDepth = 50;
// A text lower than this on screen is drawn as a line through its box.
constexpr double kGreekPixels = 3;
// Nested inserts deeper than this are not drawn: a drawing made in memory may
// insert a block into itself.
constexpr int kMaxDepth = 32;
// The pixel size the glyphs are taken at; the text's transform scales them.
constexpr int kGlyphPixels = 100;
// A press and release closer than this are a click, not a rubber band.
constexpr int kBandThreshold = 3;

// A box in drawing units, empty until a point is added.
struct TBox {
    double MinX = std::numeric_limits<double>::infinity();
    double MinY = std::numeric_limits<double>::infinity();
    double MaxX = -std::numeric_limits<double>::infinity();
    double MaxY = -std::numeric_limits<double>::infinity();

    bool Empty() const { return MinX > MaxX; }
    void Add(const QPointF& p) {
        MinX = std::min(MinX, p.x());
        MinY = std::min(MinY, p.y());
        MaxX = std::max(MaxX, p.x());
        MaxY = std::max(MaxY, p.y());
    }
    QRectF Rect() const { return QRectF(MinX, MinY, MaxX - MinX, MaxY - MinY); }
    bool Meets(const TBox& b) const {
        return MinX <= b.MaxX && b.MinX <= MaxX && MinY <= b.MaxY && b.MinY <= MaxY;
    }
};

// The entities of one colour, in drawing units, everything nested already
// transformed.
struct TBatch {
    QRgb Color = 0;
    std::vector<QLineF> Lines;
    std::vector<std::array<QPointF, 4>> Solids;
};

// A polyline with a width: drawn with a pen of that width.
struct TWidePolyline {
    QRgb Color = 0;
    QPolygonF Points;
    bool Closed = false;
    double Width = 0;
};

// A text: its glyphs laid out once, in pixels of the glyph font with y down,
// and the transform that puts them on the drawing.
struct TTextItem {
    QRgb Color = 0;
    QTransform ToDrawing;
    int Glyphs = -1;  // into TDisplayList::GlyphRuns; -1 when nothing can be drawn
    TBox Bounds;
    double Height = 0;  // drawing units
    // The middle line of the text's box, drawn instead of a text too small to
    // read.
    QLineF Middle;
};

// The drawing flattened into what the painter draws.
struct TDisplayList {
    std::vector<TBatch> Batches;
    std::vector<TWidePolyline> Wide;
    std::vector<TTextItem> Texts;
    std::vector<QList<QGlyphRun>> GlyphRuns;
    TBox Extents;
};

// The fonts of the texts. A style whose font Qt knows by name draws with it;
// the shape fonts of CAD programs are not there, and their texts draw with a
// monospaced font, each character centred in a cell `height × width factor`
// wide, as the layout measures texts (TDrawing::TextWidth).
class TFonts {
  public:
    TFonts() {
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPixelSize(kGlyphPixels);
        mono_ = QRawFont::fromFont(mono);
        QFont sans;
        sans.setPixelSize(kGlyphPixels);
        sans_ = QRawFont::fromFont(sans);
    }

    // The font of a style, or nullptr for the monospaced cells. The font
    // stays where it is for as long as this object lives.
    const QRawFont* StyleFont(const std::string& fontName) {
        const QString name = QString::fromStdString(fontName).trimmed();
        auto it = styles_.find(name);
        if (it == styles_.end()) {
            const QRawFont* found = nullptr;
            QString family = name;
            const qsizetype dot = family.lastIndexOf(u'.');
            const QString suffix = dot >= 0 ? family.mid(dot + 1).toLower() : QString();
            if (dot >= 0) {
                family.truncate(dot);
            }
            if (!family.isEmpty() && suffix != QStringLiteral("shx") &&
                QFontDatabase::families().contains(family, Qt::CaseInsensitive)) {
                QFont font(family);
                font.setPixelSize(kGlyphPixels);
                QRawFont raw = QRawFont::fromFont(font);
                if (raw.isValid()) {
                    found = &fonts_.emplace_back(std::move(raw));
                }
            }
            it = styles_.insert(name, found);
        }
        return *it;
    }

    // The cap height of the glyphs of `font` (the cells' font for nullptr).
    double CapHeight(const QRawFont* font) const {
        const QRawFont& f = font ? *font : mono_;
        const double cap = f.capHeight();
        return cap > 0 ? cap : 0.7 * kGlyphPixels;
    }

    // The glyphs of `text`: in cells `cell` wide, or at the font's own
    // advances. Characters no font has are left out.
    QList<QGlyphRun> Layout(const QString& text, const QRawFont* font, double cell) const {
        QList<QGlyphRun> runs;
        const QList<uint> chars = text.toUcs4();
        double x = 0;
        const QRawFont* current = nullptr;
        QList<quint32> indexes;
        QList<QPointF> positions;
        const auto flush = [&] {
            if (current && !indexes.isEmpty()) {
                QGlyphRun run;
                run.setRawFont(*current);
                run.setGlyphIndexes(indexes);
                run.setPositions(positions);
                runs.append(run);
            }
            indexes.clear();
            positions.clear();
        };
        for (uint c : chars) {
            const QRawFont* f = font;
            if (!f) {
                f = mono_.supportsCharacter(c)   ? &mono_
                    : sans_.supportsCharacter(c) ? &sans_
                                                 : nullptr;
            } else if (!f->supportsCharacter(c)) {
                f = nullptr;
            }
            quint32 glyph = 0;
            QPointF advance;
            if (f) {
                const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
                const QList<quint32> found = f->glyphIndexesForString(one);
                if (found.size() == 1) {
                    glyph = found.front();
                    f->advancesForGlyphIndexes(&glyph, &advance, 1);
                } else {
                    f = nullptr;
                }
            }
            if (f != current) {
                flush();
                current = f;
            }
            if (f) {
                indexes.append(glyph);
                positions.append(QPointF(font ? x : x + (cell - advance.x()) / 2, 0));
            }
            x += font ? advance.x() : cell;
        }
        flush();
        return runs;
    }

    bool Usable() const { return mono_.isValid(); }

  private:
    QRawFont mono_;
    QRawFont sans_;
    std::deque<QRawFont> fonts_;  // of the styles; a deque keeps them in place
    QHash<QString, const QRawFont*> styles_;
};

// Makes the display list of a drawing: walks the model space, inserts nested
// with their transforms, resolves the colours (by layer, by block) and lays
// the texts out.
class TListBuilder {
  public:
    TListBuilder(const kadrix::TDrawing& drawing, TFonts& fonts, TDisplayList& list)
        : drawing_(drawing), fonts_(fonts), list_(list) {}

    void Build() { Block(drawing_.ModelSpace(), QTransform(), AciColor(kWhite), nullptr, 0); }

  private:
    void Block(const kadrix::TBlock& block, const QTransform& xf, QRgb blockColor,
               const kadrix::TLayer* blockLayer, int depth) {
        for (const kadrix::TEntity& e : block.Entities()) {
            // Inside a block the entities of layer "0" take the layer of the
            // insert, as CAD programs draw them.
            const kadrix::TLayer* layer =
                (blockLayer && e.Layer == "0") ? blockLayer : drawing_.FindLayer(e.Layer);
            if (layer && !layer->Visible) {
                continue;
            }
            QRgb color = blockColor;
            if (e.Color == kadrix::kColorByLayer) {
                color = AciColor(layer ? layer->Color : kWhite);
            } else if (e.Color != kadrix::kColorByBlock) {
                color = AciColor(e.Color);
            }
            std::visit([&](const auto& data) { Entity(data, xf, color, layer, depth); }, e.Data);
        }
    }

    TBatch& Batch(QRgb color) {
        auto [it, added] = batchIndex_.try_emplace(color, list_.Batches.size());
        if (added) {
            list_.Batches.push_back(TBatch{color, {}, {}});
        }
        return list_.Batches[it->second];
    }

    void AddLine(QRgb color, const QPointF& a, const QPointF& b) {
        Batch(color).Lines.emplace_back(a, b);
        list_.Extents.Add(a);
        list_.Extents.Add(b);
    }

    void Entity(const kadrix::TLine& line, const QTransform& xf, QRgb color, const kadrix::TLayer*,
                int) {
        AddLine(color, xf.map(QPointF(line.P1.X, line.P1.Y)),
                xf.map(QPointF(line.P2.X, line.P2.Y)));
    }

    void Entity(const kadrix::TPolyline& polyline, const QTransform& xf, QRgb color,
                const kadrix::TLayer*, int) {
        const auto& v = polyline.Vertices;
        if (v.size() < 2) {
            return;
        }
        QPolygonF points;
        const std::size_t segments = polyline.Closed ? v.size() : v.size() - 1;
        points.append(QPointF(v[0].X, v[0].Y));
        for (std::size_t i = 0; i < segments; ++i) {
            const kadrix::TVertex& from = v[i];
            const kadrix::TVertex& to = v[(i + 1) % v.size()];
            if (from.Bulge != 0) {
                AddArc(points, QPointF(from.X, from.Y), QPointF(to.X, to.Y), from.Bulge);
            }
            points.append(QPointF(to.X, to.Y));
        }
        for (QPointF& p : points) {
            p = xf.map(p);
        }
        if (polyline.Width > 0) {
            TWidePolyline wide{color, points, polyline.Closed,
                               polyline.Width * std::sqrt(std::abs(xf.determinant()))};
            for (const QPointF& p : points) {
                list_.Extents.Add(p);
            }
            list_.Wide.push_back(std::move(wide));
            return;
        }
        TBatch& batch = Batch(color);
        for (qsizetype i = 0; i + 1 < points.size(); ++i) {
            batch.Lines.emplace_back(points[i], points[i + 1]);
            list_.Extents.Add(points[i]);
        }
        list_.Extents.Add(points.back());
    }

    // The points strictly inside the arc from `a` to `b` whose bulge is
    // tan(included angle / 4), a positive bulge turning counter-clockwise.
    static void AddArc(QPolygonF& points, const QPointF& a, const QPointF& b, double bulge) {
        const QPointF d = b - a;
        const double chord = std::hypot(d.x(), d.y());
        if (chord == 0) {
            return;
        }
        const double sweep = 4 * std::atan(bulge);
        const QPointF left(-d.y() / chord, d.x() / chord);
        const QPointF centre = (a + b) / 2 + left * (chord * (1 - bulge * bulge) / (4 * bulge));
        const double radius = std::hypot(a.x() - centre.x(), a.y() - centre.y());
        const double start = std::atan2(a.y() - centre.y(), a.x() - centre.x());
        // About 5° a step: smooth at any zoom a view is used at.
        const int steps = std::max(2, int(std::ceil(std::abs(sweep) / (std::numbers::pi / 36))));
        for (int k = 1; k < steps; ++k) {
            const double t = start + sweep * k / steps;
            points.append(centre + QPointF(std::cos(t), std::sin(t)) * radius);
        }
    }

    void Entity(const kadrix::TText& text, const QTransform& xf, QRgb color, const kadrix::TLayer*,
                int) {
        const kadrix::TTextStyle* style = drawing_.FindTextStyle(text.Style);
        double height = text.Height;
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
        const double back = std::clamp(text.Justification, 0, 2) * width / 2;
        QTransform place;  // text units (drawing units along the base line) to drawing
        place.translate(text.Point.X, text.Point.Y);
        place.rotateRadians(text.Rotation);
        place.translate(-back, 0);
        place *= xf;
        const double slant = std::tan(text.ObliqueAngle);

        TTextItem item;
        item.Color = color;
        item.Height = height * std::sqrt(std::abs(xf.determinant()));
        for (const QPointF& corner :
             {QPointF(0, 0), QPointF(width, 0), QPointF(width + height * slant, height),
              QPointF(height * slant, height)}) {
            const QPointF p = place.map(corner);
            item.Bounds.Add(p);
            list_.Extents.Add(p);
        }
        item.Middle = QLineF(place.map(QPointF(height * slant / 2, height / 2)),
                             place.map(QPointF(width + height * slant / 2, height / 2)));

        if (fonts_.Usable()) {
            const QRawFont* font = fonts_.StyleFont(style ? style->FontName : std::string());
            // Glyph pixels to text units: the cap height is the text's height.
            const double unit = height / fonts_.CapHeight(font);
            QTransform glyphs(unit * widthFactor, 0, -unit * slant, -unit, 0, 0);
            item.ToDrawing = glyphs * place;
            const QString string = QString::fromStdString(text.Text);
            const QString key = QString::number(quintptr(font)) + u'\x1F' + string;
            auto it = glyphIndex_.find(key);
            if (it == glyphIndex_.end()) {
                // The cell is height × width factor in text units, which is
                // the height in glyph pixels before the width factor.
                it = glyphIndex_.insert(key, int(list_.GlyphRuns.size()));
                list_.GlyphRuns.push_back(fonts_.Layout(string, font, height / unit));
            }
            item.Glyphs = *it;
        }
        list_.Texts.push_back(std::move(item));
    }

    void Entity(const kadrix::TInsert& insert, const QTransform& xf, QRgb color,
                const kadrix::TLayer* layer, int depth) {
        const kadrix::TBlock* block = drawing_.FindBlock(insert.Block);
        if (!block || depth >= kMaxDepth) {
            return;
        }
        QTransform local;
        local.translate(insert.Point.X, insert.Point.Y);
        local.rotateRadians(insert.Rotation);
        local.scale(insert.Scale, insert.Scale);
        Block(*block, local * xf, color, layer, depth + 1);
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
    QHash<QString, int> glyphIndex_;
};

// A view: its centre in drawing units and pixels per drawing unit.
struct TView {
    QPointF Centre;
    double Scale = 1;
    bool operator==(const TView&) const = default;
};

// Drawing units to pixels of a picture `size` big.
struct TScreenMap {
    double Scale;
    double X0;  // pixel x of drawing x = 0
    double Y0;  // pixel y of drawing y = 0

    TScreenMap(const TView& view, const QSizeF& size)
        : Scale(view.Scale),
          X0(size.width() / 2 - view.Centre.x() * view.Scale),
          Y0(size.height() / 2 + view.Centre.y() * view.Scale) {}

    QPointF Map(const QPointF& p) const { return {X0 + p.x() * Scale, Y0 - p.y() * Scale}; }
    QTransform Transform() const { return QTransform(Scale, 0, 0, -Scale, X0, Y0); }
};

enum class TMode { None, ZoomWindow, Pan };

}  // namespace

struct CadView::TState {
    TView View;
    bool HasView = false;
    // The window of the last fit while no other change followed: a resize
    // fits it again, so a view fitted before its window was laid out is
    // right once it is.
    std::optional<std::pair<QRectF, double>> Fitted;
    std::vector<TView> History;
    bool WheelZooming = false;  // a run of wheel notches is one step back

    TMode Mode = TMode::None;
    bool Banding = false;
    QPoint BandFrom;
    QPoint BandTo;
    bool Panning = false;
    bool PanMoved = false;
    Qt::MouseButton PanButton = Qt::NoButton;
    QPoint PanLast;

    TFonts Fonts;
    TDisplayList List;
    QImage Picture;
    bool PictureValid = false;
    // Kept between paints, so a redraw allocates nothing.
    mutable QVector<QLineF> Lines;
};

CadView::CadView(QWidget* parent) : QWidget(parent), state_(std::make_unique<TState>()) {
    setObjectName(QStringLiteral("CadView"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(40, 30);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(false);
    UpdateCursor();
}

CadView::~CadView() = default;

void CadView::SetDrawing(const kadrix::TDrawing* drawing) {
    drawing_ = drawing;
    Rebuild();
    if (!state_->HasView) {
        FitWindow(state_->List.Extents.Empty() ? kDefaultLimits : state_->List.Extents.Rect(),
                  kFitMargin, false);
    }
}

QRectF CadView::ViewWindow() const {
    const TView& v = state_->View;
    const double w = width() / v.Scale;
    const double h = height() / v.Scale;
    return QRectF(v.Centre.x() - w / 2, v.Centre.y() - h / 2, w, h);
}

QPointF CadView::ToDrawing(const QPointF& pixel) const {
    const TView& v = state_->View;
    return {v.Centre.x() + (pixel.x() - width() / 2.0) / v.Scale,
            v.Centre.y() - (pixel.y() - height() / 2.0) / v.Scale};
}

QPointF CadView::ToScreen(const QPointF& point) const {
    return TScreenMap(state_->View, QSizeF(size())).Map(point);
}

void CadView::SetView(const QPointF& centre, double scale, bool record) {
    TState& s = *state_;
    TView view{centre, std::clamp(scale, kMinScale, kMaxScale)};
    if (!std::isfinite(view.Centre.x()) || !std::isfinite(view.Centre.y())) {
        return;
    }
    if (record && s.HasView && !(view == s.View)) {
        s.History.push_back(s.View);
        if (s.History.size() > kHistoryDepth) {
            s.History.erase(s.History.begin());
        }
    }
    s.View = view;
    s.HasView = true;
    s.Fitted.reset();
    s.WheelZooming = false;
    Invalidate();
}

void CadView::FitWindow(const QRectF& window, double margin, bool record) {
    double w = std::abs(window.width());
    double h = std::abs(window.height());
    if (w <= 0 && h <= 0) {
        w = h = 1;  // a single point: any scale shows it
    }
    w *= 1 + 2 * margin;
    h *= 1 + 2 * margin;
    const double sx = w > 0 ? std::max(width(), 1) / w : kMaxScale;
    const double sy = h > 0 ? std::max(height(), 1) / h : kMaxScale;
    SetView(window.center(), std::min(sx, sy), record);
    state_->Fitted = std::make_pair(window, margin);
}

void CadView::Rebuild() {
    TState& s = *state_;
    s.List = TDisplayList();
    if (drawing_) {
        TListBuilder(*drawing_, s.Fonts, s.List).Build();
    }
    Invalidate();
}

void CadView::Invalidate() {
    state_->PictureValid = false;
    update();
}

void CadView::UpdateCursor() {
    const TState& s = *state_;
    if (s.Panning) {
        setCursor(Qt::ClosedHandCursor);
    } else if (s.Mode == TMode::Pan) {
        setCursor(Qt::OpenHandCursor);
    } else {
        setCursor(Qt::CrossCursor);
    }
}

// ---------------------------------------------------------------------------
// Actions

void CadView::ZoomWindow() {
    state_->Mode = TMode::ZoomWindow;
    state_->Banding = false;
    UpdateCursor();
    update();
}

void CadView::ZoomAll() {
    state_->Mode = TMode::None;
    UpdateCursor();
    TBox box = state_->List.Extents;
    box.Add(QPointF(kDefaultLimits.left(), kDefaultLimits.top()));
    box.Add(QPointF(kDefaultLimits.right(), kDefaultLimits.bottom()));
    FitWindow(box.Rect(), kFitMargin, true);
}

void CadView::ZoomPrev() {
    TState& s = *state_;
    s.Mode = TMode::None;
    UpdateCursor();
    if (s.History.empty()) {
        return;
    }
    const TView previous = s.History.back();
    s.History.pop_back();
    SetView(previous.Centre, previous.Scale, false);
}

void CadView::Pan() {
    state_->Mode = TMode::Pan;
    state_->Banding = false;
    UpdateCursor();
    update();
}

void CadView::ZoomIn() {
    state_->Mode = TMode::None;
    UpdateCursor();
    SetView(state_->View.Centre, state_->View.Scale * 2, true);
}

void CadView::ZoomOut() {
    state_->Mode = TMode::None;
    UpdateCursor();
    SetView(state_->View.Centre, state_->View.Scale / 2, true);
}

void CadView::SolveLimits() {
    state_->Mode = TMode::None;
    UpdateCursor();
    const TBox& extents = state_->List.Extents;
    FitWindow(extents.Empty() ? kDefaultLimits : extents.Rect(), kFitMargin, true);
}

void CadView::Redraw() {
    state_->Mode = TMode::None;
    UpdateCursor();
    Rebuild();
}

// ---------------------------------------------------------------------------
// Painting

void CadView::Render(QPainter& painter, const QSize& size) const {
    const TState& s = *state_;
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::black);
    const TScreenMap map(s.View, QSizeF(size));
    // Lines a little outside still touch the picture with their pen.
    const double left = -2, top = -2, right = size.width() + 2, bottom = size.height() + 2;
    const auto outside = [&](double x1, double y1, double x2, double y2) {
        return (x1 < left && x2 < left) || (x1 > right && x2 > right) || (y1 < top && y2 < top) ||
               (y1 > bottom && y2 > bottom);
    };
    QVector<QLineF>& lines = s.Lines;
    QPen pen(Qt::white, 0);
    for (const TBatch& batch : s.List.Batches) {
        const QColor color = QColor::fromRgb(batch.Color);
        pen.setColor(color);
        painter.setPen(pen);
        lines.clear();
        for (const QLineF& l : batch.Lines) {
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
                double minX = right, maxX = left, minY = bottom, maxY = top;
                for (int i = 0; i < 4; ++i) {
                    corners[i] = map.Map(solid[std::size_t(i)]);
                    minX = std::min(minX, corners[i].x());
                    maxX = std::max(maxX, corners[i].x());
                    minY = std::min(minY, corners[i].y());
                    maxY = std::max(maxY, corners[i].y());
                }
                if (!outside(minX, minY, maxX, maxY)) {
                    painter.drawPolygon(corners, 4);
                }
            }
            painter.setBrush(Qt::NoBrush);
        }
    }
    for (const TWidePolyline& wide : s.List.Wide) {
        QPen widePen(QColor::fromRgb(wide.Color), wide.Width * map.Scale, Qt::SolidLine,
                     Qt::FlatCap, Qt::MiterJoin);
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
    shown.Add(QPointF((left - map.X0) / map.Scale, (map.Y0 - bottom) / map.Scale));
    shown.Add(QPointF((right - map.X0) / map.Scale, (map.Y0 - top) / map.Scale));
    const QTransform toScreen = map.Transform();
    std::optional<QRgb> current;
    bool transformed = false;
    for (const TTextItem& text : s.List.Texts) {
        if (!text.Bounds.Meets(shown)) {
            continue;
        }
        if (current != text.Color) {
            current = text.Color;
            pen.setColor(QColor::fromRgb(text.Color));
            painter.setPen(pen);
        }
        if (text.Height * map.Scale < kGreekPixels || text.Glyphs < 0) {
            if (transformed) {
                painter.resetTransform();
                transformed = false;
            }
            painter.drawLine(QLineF(map.Map(text.Middle.p1()), map.Map(text.Middle.p2())));
            continue;
        }
        painter.setTransform(text.ToDrawing * toScreen);
        transformed = true;
        for (const QGlyphRun& run : s.List.GlyphRuns[std::size_t(text.Glyphs)]) {
            painter.drawGlyphRun(QPointF(0, 0), run);
        }
    }
    if (transformed) {
        painter.resetTransform();
    }
}

void CadView::paintEvent(QPaintEvent*) {
    TState& s = *state_;
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (!s.PictureValid || s.Picture.size() != pixels) {
        if (s.Picture.size() != pixels) {
            s.Picture = QImage(pixels, QImage::Format_RGB32);
            s.Picture.setDevicePixelRatio(ratio);
        }
        QPainter picture(&s.Picture);
        Render(picture, size());
        s.PictureValid = true;
    }
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), s.Picture);
    if (s.Banding) {
        painter.setPen(QPen(Qt::white, 0, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(s.BandFrom, s.BandTo).normalized());
    }
}

void CadView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (const auto fitted = state_->Fitted) {
        FitWindow(fitted->first, fitted->second, false);
    }
    Invalidate();
}

// ---------------------------------------------------------------------------
// Mouse

void CadView::mousePressEvent(QMouseEvent* event) {
    TState& s = *state_;
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::MiddleButton ||
        (event->button() == Qt::LeftButton && s.Mode == TMode::Pan)) {
        s.Panning = true;
        s.PanMoved = false;
        s.PanButton = event->button();
        s.PanLast = pos;
        UpdateCursor();
    } else if (event->button() == Qt::LeftButton && s.Mode == TMode::ZoomWindow) {
        if (s.Banding) {
            // The second click of a window picked by two clicks.
            s.BandTo = pos;
        } else {
            s.Banding = true;
            s.BandFrom = s.BandTo = pos;
        }
        update();
    }
    event->accept();
}

void CadView::mouseMoveEvent(QMouseEvent* event) {
    TState& s = *state_;
    const QPoint pos = event->position().toPoint();
    const QPointF point = ToDrawing(event->position());
    emit CursorMoved(point.x(), point.y());
    if (s.Panning) {
        const QPoint delta = pos - s.PanLast;
        if (delta.isNull()) {
            return;
        }
        s.PanLast = pos;
        // The view the drag leaves is one step back for ZoomPrev, however
        // long the drag.
        SetView(s.View.Centre + QPointF(-delta.x(), delta.y()) / s.View.Scale, s.View.Scale,
                !s.PanMoved);
        s.PanMoved = true;
    } else if (s.Banding) {
        s.BandTo = pos;
        update();
    }
}

void CadView::mouseReleaseEvent(QMouseEvent* event) {
    TState& s = *state_;
    const QPoint pos = event->position().toPoint();
    if (s.Panning && event->button() == s.PanButton) {
        s.Panning = false;
        UpdateCursor();
    } else if (s.Banding && event->button() == Qt::LeftButton) {
        s.BandTo = pos;
        const QRect band = QRect(s.BandFrom, s.BandTo).normalized();
        if (band.width() < kBandThreshold && band.height() < kBandThreshold) {
            return;  // a click: the band follows the mouse to the second click
        }
        s.Banding = false;
        s.Mode = TMode::None;
        UpdateCursor();
        const QPointF a = ToDrawing(QPointF(s.BandFrom));
        const QPointF b = ToDrawing(QPointF(s.BandTo));
        FitWindow(QRectF(a, b).normalized(), 0, true);
        state_->Fitted.reset();
    }
}

void CadView::wheelEvent(QWheelEvent* event) {
    TState& s = *state_;
    const int notches = event->angleDelta().y();
    if (notches == 0) {
        return;
    }
    // The drawing point under the cursor stays under it.
    const QPointF pixel = event->position();
    const QPointF anchor = ToDrawing(pixel);
    const double scale =
        std::clamp(s.View.Scale * std::pow(kWheelStep, notches / 120.0), kMinScale, kMaxScale);
    const QPointF centre(anchor.x() - (pixel.x() - width() / 2.0) / scale,
                         anchor.y() + (pixel.y() - height() / 2.0) / scale);
    const bool first = !s.WheelZooming;
    SetView(centre, scale, first);
    s.WheelZooming = true;
    event->accept();
}

}  // namespace durovia
