// The painting of the record's pages: the title page, the pages of the text
// documents, the drawing's page, and the header and footer of each.
#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

#include "DrawingPainter.h"
#include "RecordLayout.h"

namespace durovia::record {

namespace {

// The edge rows' text size, in points for RecordFont.
constexpr double kEdgeSize = 8;
constexpr double kRuleWidth = Mm(0.2);
constexpr double kDrawingLineWidth = Mm(0.2);

QString Qs(const std::string& text) {
    return QString::fromStdString(text);
}

// Paints `document` laid out `width` wide with its top left at `at`.
void PaintDocument(QPainter& painter, QTextDocument& document, const QPointF& at,
                   const QRectF& clip = QRectF()) {
    // The translation and clip are undone by restore, so the caller's painter state is unchanged
    // afterwards.
    painter.save();
    painter.translate(at);
    QAbstractTextDocumentLayout::PaintContext context;
    // Text drawn without an explicit colour takes this palette's text colour, so it comes out
    // black whatever palette the application has.
    context.palette.setColor(QPalette::Text, Qt::black);
    // A null clip means the whole document is drawn. Otherwise both the painter and the layout
    // clip to it: the layout skips blocks outside it, and the painter cuts lines that cross its
    // edges.
    if (!clip.isNull()) {
        painter.setClipRect(clip);
        context.clip = clip;
    }
    document.documentLayout()->draw(&painter, context);
    painter.restore();
}

// A document of centred lines, `width` wide, for the title page.
class TCentredText {
  public:
    // The document is measured on `device`, so line heights and wrapping match the PDF writer's
    // resolution. With no document margin, its text starts exactly at the point it is painted at.
    TCentredText(QPaintDevice* device, double width) {
        document_.documentLayout()->setPaintDevice(device);
        document_.setDocumentMargin(0);
        document_.setTextWidth(width);
    }
    // `above` is a block top margin, so it takes Px units (96 to the inch), not layout pixels.
    void Line(const QString& text, double points, bool bold, double above) {
        QTextBlockFormat block;
        block.setAlignment(Qt::AlignHCenter);
        block.setTopMargin(above);
        QTextCharFormat chars;
        chars.setFont(RecordFont(points, bold));
        chars.setForeground(Qt::black);
        // A new document already holds one empty block. The first line takes that block's format
        // instead of adding a block, so no blank line opens the document.
        if (first_) {
            cursor_.setBlockFormat(block);
            first_ = false;
        } else {
            cursor_.insertBlock(block);
        }
        cursor_.insertText(text, chars);
    }
    QTextDocument& Document() { return document_; }

  private:
    QTextDocument document_;
    QTextCursor cursor_{&document_};
    bool first_ = true;
};

}  // namespace

void TRecordLayout::PaintPage(QPainter& painter, int index) const {
    // `index` must be a valid page number; it is not checked.
    const TPage& page = pages_[std::size_t(index)];
    const TPageFrame frame = PageFrame(page.Landscape);
    switch (page.Kind) {
        case TPageKind::Title:
            // The title page returns early, so it gets no header or footer.
            PaintTitle(painter);
            return;
        case TPageKind::Drawing:
            PaintDrawing(painter, page);
            break;
        case TPageKind::Contents:
        case TPageKind::Flow: {
            const double height = frame.Body.height();
            // The window onto the one long document that this page shows, in document coordinates.
            // Example: with DocumentPage 2 and a body height of H, it spans 2H to 3H.
            const QRectF shown(0, page.DocumentPage * height, frame.Body.width(), height);
            // The offset moves the document up so the window's top lands on the body's top. The
            // window is also the clip, so the text of the neighbouring pages stays off this one.
            PaintDocument(painter, const_cast<QTextDocument&>(*page.Document),
                          frame.Body.topLeft() - shown.topLeft(), shown);
            break;
        }
    }
    PaintEdges(painter, page, index);
}

void TRecordLayout::PaintEdges(QPainter& painter, const TPage& page, int index) const {
    const TPageFrame frame = PageFrame(page.Landscape);
    painter.save();
    const QFont font = RecordFont(kEdgeSize);
    painter.setFont(font);
    painter.setPen(QPen(Qt::black, kRuleWidth));
    // Measured on the layout's metrics device, so the elision widths are in the same pixels the
    // painter draws in.
    const QFontMetricsF metrics(font, metrics_.get());

    // The header: the object at the left, the section at the right; the
    // section keeps its whole name, the object gives way.
    const QString section = page.Section >= 0
                                ? Qs(record_.Sections[std::size_t(page.Section)].Title)
                                : QStringLiteral("Содержание");
    // The section's name is capped at 60% of the header's width. Example: in a header W wide, a
    // longer name is elided to 0.6W, and the object gets 0.4W less the 5 mm gap.
    const double sectionWidth =
        std::min(metrics.horizontalAdvance(section), frame.Header.width() * 0.6);
    painter.drawText(frame.Header, Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine,
                     metrics.elidedText(section, Qt::ElideRight, sectionWidth));
    const double objectWidth = frame.Header.width() - sectionWidth - Mm(5);
    painter.drawText(
        QRectF(frame.Header.left(), frame.Header.top(), objectWidth, frame.Header.height()),
        Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
        metrics.elidedText(Qs(record_.Object), Qt::ElideRight, objectWidth));
    // The rules sit 1.5 mm outside the header and footer rows and span the body's width.
    const double headerRule = frame.Header.bottom() + Mm(1.5);
    painter.drawLine(QLineF(frame.Body.left(), headerRule, frame.Body.right(), headerRule));

    const double footerRule = frame.Footer.top() - Mm(1.5);
    painter.drawLine(QLineF(frame.Body.left(), footerRule, frame.Body.right(), footerRule));
    painter.drawText(frame.Footer, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     Qs(record_.Title));
    painter.drawText(frame.Footer, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine,
                     QStringLiteral("Страница %1 из %2").arg(index + 1).arg(pages_.size()));
    painter.restore();
}

void TRecordLayout::PaintTitle(QPainter& painter) const {
    // The title page is always portrait.
    const TPageFrame frame = PageFrame(false);
    const double width = frame.Body.width();

    TCentredText top(metrics_.get(), width);
    top.Line(Qs(record_.Title), 20, true, 0);
    top.Line(Qs(record_.Object), 14, true, Px(24));
    if (!record_.District.empty()) {
        top.Line(QStringLiteral("Район проектирования: %1").arg(Qs(record_.District)), 12, false,
                 Px(10));
    }
    top.Line(Qs(record_.Construction), 12, false, Px(28));
    top.Line(Qs(record_.Verdict), 11, true, Px(8));
    bool first = true;
    for (const std::string& line : record_.Standards) {
        top.Line(Qs(line), 11, false, first ? Px(28) : Px(4));
        first = false;
    }
    // The top block starts 50 mm below the top of the body.
    PaintDocument(painter, top.Document(), QPointF(frame.Body.left(), frame.Body.top() + Mm(50)));

    // The signatures, then the date and the program at the foot.
    painter.save();
    painter.setPen(Qt::black);
    const QFont font = RecordFont(11);
    painter.setFont(font);
    const QFontMetricsF metrics(font, metrics_.get());
    const double row = metrics.lineSpacing();
    // The two signature rows begin 65 mm above the body's bottom and are 16 mm apart.
    double y = frame.Body.bottom() - Mm(65);
    for (const char* role : {"Разработал", "Проверил"}) {
        const QString label = QString::fromUtf8(role);
        painter.drawText(QRectF(frame.Body.left() + Mm(10), y, Mm(35), row),
                         Qt::AlignLeft | Qt::AlignBottom, label);
        // From here on the pen is the rule's width. It stays that way for the second label, which
        // is text and does not depend on pen width.
        painter.setPen(QPen(Qt::black, kRuleWidth));
        const double line = y + row;
        painter.drawLine(
            QLineF(frame.Body.left() + Mm(45), line, frame.Body.left() + Mm(95), line));
        painter.drawLine(
            QLineF(frame.Body.left() + Mm(105), line, frame.Body.right() - Mm(10), line));
        // The small captions under the rules are in 7 pt; the 11 pt font is set back before the
        // next row's label.
        painter.setFont(RecordFont(7));
        painter.drawText(QRectF(frame.Body.left() + Mm(45), line + Mm(0.5), Mm(50), row),
                         Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("подпись, дата"));
        painter.drawText(QRectF(frame.Body.left() + Mm(105), line + Mm(0.5), width - Mm(115), row),
                         Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("фамилия, инициалы"));
        painter.setFont(font);
        y += Mm(16);
    }
    TCentredText foot(metrics_.get(), width);
    foot.Line(QStringLiteral("Дата расчета: %1").arg(date_), 10, false, 0);
    foot.Line(QStringLiteral("Программа: %1").arg(program_), 10, false, Px(3));
    foot.Document().size();
    // The footer block is placed so that its last line ends on the body's bottom edge.
    PaintDocument(
        painter, foot.Document(),
        QPointF(frame.Body.left(), frame.Body.bottom() - foot.Document().size().height()));
    painter.restore();
}

const TDrawingPainter& TRecordLayout::Painter() const {
    // When the options give no painter, one shared paper painter is used. It is built on first
    // use.
    static const TPaperDrawingPainter paper;
    return options_.Painter ? *options_.Painter : paper;
}

TRecordLayout::TDrawingPlaces TRecordLayout::DrawingPlaces(bool landscape,
                                                           bool opensSection) const {
    const QRectF body = PageFrame(landscape).Body;
    TDrawingPlaces places;
    double top = body.top();
    if (opensSection) {
        // The title row is one line of the 13 pt bold title font tall, followed by an 8 pt gap.
        const double height = QFontMetricsF(RecordFont(13, true), metrics_.get()).lineSpacing();
        places.Title = QRectF(body.left(), top, body.width(), height);
        top += height + Pt(8);
    }
    const double caption = QFontMetricsF(RecordFont(10), metrics_.get()).lineSpacing();
    // The caption row sits on the body's bottom edge. The drawing fills what remains between the
    // title and a 10 pt gap above the caption.
    places.Caption = QRectF(body.left(), body.bottom() - caption, body.width(), caption);
    places.Drawing =
        QRectF(QPointF(body.left(), top), QPointF(body.right(), places.Caption.top() - Pt(10)));
    return places;
}

bool TRecordLayout::DrawingLandscape(const TRecordDrawing& drawing, bool opensSection) const {
    // With no drawing, or one of empty size, there is nothing to compare, so landscape is chosen.
    if (!drawing.Drawing) {
        return true;
    }
    const QSizeF size = Painter().Size(*drawing.Drawing);
    if (size.isEmpty()) {
        return true;
    }
    // The scale at which the drawing just fits the drawing place of each orientation.
    const auto scale = [&](bool landscape) {
        const QRectF area = DrawingPlaces(landscape, opensSection).Drawing;
        return std::min(area.width() / size.width(), area.height() / size.height());
    };
    // The orientation that draws the drawing larger wins, and a tie goes to landscape. Example: a
    // drawing twice as wide as tall fits a wider place at a larger scale, so it goes landscape.
    return scale(true) >= scale(false);
}

void TRecordLayout::PaintDrawing(QPainter& painter, const TPage& page) const {
    const TDrawingPlaces places = DrawingPlaces(page.Landscape, page.OpensSection);
    painter.save();
    painter.setPen(Qt::black);
    if (page.OpensSection) {
        painter.setFont(RecordFont(13, true));
        painter.drawText(places.Title, Qt::AlignLeft | Qt::AlignTop,
                         Qs(record_.Sections[std::size_t(page.Section)].Title));
    }
    // The drawing as large as it fits, at the top of its place; the caption
    // right under it.
    QRectF target = places.Drawing;
    const QSizeF size = page.Drawing->Drawing ? Painter().Size(*page.Drawing->Drawing) : QSizeF();
    // The drawing keeps its aspect ratio at the largest fitting scale. It is centred across the
    // place and kept at its top, so any spare height falls below it.
    if (!size.isEmpty()) {
        const double scale =
            std::min(target.width() / size.width(), target.height() / size.height());
        target = QRectF(target.left() + (target.width() - size.width() * scale) / 2, target.top(),
                        size.width() * scale, size.height() * scale);
    }
    painter.setFont(RecordFont(10));
    // The caption follows the drawing's scaled bottom by 10 pt, not the caption row's own top.
    // Without a drawing, the target keeps its full height, so the caption lands exactly on the
    // caption row.
    painter.drawText(QRectF(places.Caption.left(), target.bottom() + Pt(10), places.Caption.width(),
                            places.Caption.height()),
                     Qt::AlignHCenter | Qt::AlignTop, Qs(page.Drawing->Caption));
    painter.restore();
    // The drawing is painted after restore, with the painter's state as the caller left it.
    if (!size.isEmpty()) {
        Painter().Paint(painter, *page.Drawing->Drawing, target, kDrawingLineWidth);
    }
}

}  // namespace durovia::record
