// The display list of the drawing view: a kadrix drawing flattened once into
// coloured batches of lines and solids, wide polylines and laid-out texts, and
// painted from there at any view. It has no widget; CadView holds one.
#pragma once

#include <QFontDatabase>
#include <QGlyphRun>
#include <QHash>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QRawFont>
#include <QRectF>
#include <QRgb>
#include <QSize>
#include <QString>
#include <QTransform>
#include <QVector>
#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <limits>
#include <string>
#include <vector>

class QPainter;

namespace kadrix {
class TDrawing;
}

namespace durovia::display {

// The lowest a text's capitals stand on screen, in pixels, for the text to
// be drawn: a lower one could not be read and is left out.
constexpr double kReadableTextPixels = 4;
// The most marks of a block (hatch strokes, scattered symbols) drawn to a
// square pixel: where the view packs a block's marks tighter than that, as a
// drawing zoomed far out does, only so many of them are drawn, the same ones
// at every repaint, and more come back as the view zooms in. A drawing window
// fitted to a construction drawing draws every mark.
constexpr double kMostMarksPerPixel = 1.0 / 5;
// The same for a preview, a picture that shows the layers rather than every
// mark of their hatches.
constexpr double kPreviewMarksPerPixel = 1.0 / 20;
// Nested inserts deeper than this are not drawn: a drawing made in memory may
// insert a block into itself.
constexpr int kMaxDepth = 32;
// The pixel size the glyphs are taken at; the text's transform scales them.
constexpr int kGlyphPixels = 100;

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

// Where a line of a batch comes from. Inside an insert of the model space,
// each entity of the inserted block is one mark (a stroke of a hatch, a
// scattered symbol with all its lines), and the insert's marks stand
// `Density` to a square drawing unit. A line of the model space itself has
// density 0 and is always drawn.
struct TLineSource {
    float Density = 0;
    std::uint32_t Mark = 0;
};

// The entities of one colour, in drawing units, everything nested already
// transformed.
struct TBatch {
    QRgb Color = 0;
    std::vector<QLineF> Lines;
    std::vector<TLineSource> Sources;  // one a line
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
    // The middle line of the text's box, drawn instead of a text no font can
    // draw.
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

// Makes the display list of `drawing`: walks the model space, inserts nested
// with their transforms, resolves the colours (by layer, by block) and lays
// the texts out with `fonts`, which must outlive the list.
TDisplayList BuildDisplayList(const kadrix::TDrawing& drawing, TFonts& fonts);

// Whether the mark `mark` of a block whose marks stand `density` to a square
// drawing unit is drawn at `scale` pixels a unit: every mark where they
// stand no tighter than `mostPerPixel` to a square pixel, else a fixed choice
// of them, as many as that allows.
bool MarkShown(double density, std::uint32_t mark, double scale, double mostPerPixel);

// Paints `list` on black in a picture of `size` at `view`: texts too low to
// read are left out, and the marks of a block as MarkShown says with
// `mostMarksPerPixel`. `lines` is scratch kept by the caller so that a
// repaint allocates nothing.
void PaintDisplayList(QPainter& painter, const TDisplayList& list, const TView& view,
                      const QSize& size, QVector<QLineF>& lines,
                      double mostMarksPerPixel = kMostMarksPerPixel);

}  // namespace durovia::display
