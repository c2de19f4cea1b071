/*
 * Sizes and paints the record's margins chart and puts it into Qt's text layout as an inline
 * object. Insert keeps the chart's address in charts_ and writes its index into the object
 * character's format. For that character the layout calls intrinsicSize, which answers the page
 * width and MarginsChartHeight, and drawObject, which hands its rectangle to PaintMarginsChart.
 * Both find the chart again through Chart, so the reserved height and the painting use the same
 * font and row measures.
 */
#include "MarginsChart.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

#include "CadGlb.h"
#include "RecordLayout.h"

namespace durovia::record {

namespace {

// The object type and the format property that carry a chart's index; both lie in the ranges Qt
// leaves to applications.
constexpr int kChartObjectType = QTextFormat::UserObject + 1;
constexpr int kChartIndexProperty = QTextFormat::UserProperty + 1;
constexpr double kLabelSize = 8.5;
// A bar's row is this many lines of the labels' font high; the bar takes
// its middle part.
constexpr double kRowLines = 1.6;
// The bar's share of its row, centred: with a row 1.6 lines high the bar is about one line high,
// and about 0.3 lines stay free above and below it.
constexpr double kBarShare = 0.62;
const QColor kPassColour(0x4A, 0x7E, 0xBB);
const QColor kFailColour(0xC0, 0x39, 0x2B);

// The scale's end: a little beyond the longest bar and 1, by halves, at
// most 3; a longer bar runs to the end and its value says how long it is.
double ScaleEnd(const TRecordChart& chart) {
    double longest = 1;
    for (const TRecordBar& bar : chart.Bars) {
        if (std::isfinite(bar.Ratio)) {
            longest = std::max(longest, bar.Ratio);
        }
    }
    // Example: a longest ratio of 1.3 gives 1.3 × 1.08 × 2 = 2.81, ceiling 3, halved 1.5; a
    // longest of 2 gives 4.32, ceiling 5, end 2.5; any longest above about 2.31 ends the scale at
    // 3.
    return std::clamp(std::ceil(longest * 1.08 * 2) / 2, 1.5, 3.0);
}

}  // namespace

// Uses the font and row height PaintMarginsChart uses: one row a bar plus 1.8 lines for the ticks
// and their numbers. Example: a font 12 high and three bars give 3 × 19.2 + 21.6, plus Px(4).
double MarginsChartHeight(const TRecordChart& chart, double /*width*/) {
    const QFontMetricsF metrics(RecordFont(kLabelSize));
    const double row = metrics.height() * kRowLines;
    // The bars, then the scale's ticks and numbers under them.
    return row * double(chart.Bars.size()) + metrics.height() * 1.8 + Px(4);
}

void PaintMarginsChart(QPainter& painter, const QRectF& area, const TRecordChart& chart) {
    painter.save();
    const QFont font = RecordFont(kLabelSize);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    const double row = metrics.height() * kRowLines;
    const double gap = metrics.horizontalAdvance(QStringLiteral("  "));

    // The labels take what the longest needs, up to two fifths of the width;
    // a longer one is cut with "…".
    double labels = 0;
    for (const TRecordBar& bar : chart.Bars) {
        labels = std::max(labels, metrics.horizontalAdvance(QString::fromStdString(bar.Label)));
    }
    labels = std::min(labels + gap, area.width() * 0.4);
    const double valueRoom = metrics.horizontalAdvance(QStringLiteral(" 00,00"));
    const double left = area.left() + labels;
    // Room is kept on the right for a value like " 00,00"; the plot stays at least 1 wide even
    // when the labels and values fill the area.
    const double plot = std::max(area.right() - valueRoom - left, 1.0);
    const double end = ScaleEnd(chart);
    const double bottom = area.top() + row * double(chart.Bars.size());
    // Example: with end 2 and plot 200, a ratio of 1.25 lands 125 right of left; a ratio beyond
    // the end stops at the plot's right edge.
    const auto x = [&](double ratio) { return left + plot * std::clamp(ratio, 0.0, end) / end; };

    painter.setPen(Qt::black);
    for (std::size_t i = 0; i < chart.Bars.size(); ++i) {
        const TRecordBar& bar = chart.Bars[i];
        const double top = area.top() + row * double(i);
        const QRectF labelBox(area.left(), top, labels - gap / 2, row);
        painter.drawText(labelBox, Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(QString::fromStdString(bar.Label), Qt::ElideRight,
                                            labelBox.width()));
        const double ratio = std::isfinite(bar.Ratio) ? bar.Ratio : end;
        const QRectF barBox(QPointF(left, top + row * (1 - kBarShare) / 2),
                            QPointF(x(ratio), top + row * (1 + kBarShare) / 2));
        painter.fillRect(barBox, bar.Passed ? kPassColour : kFailColour);
        painter.drawText(QRectF(barBox.right() + gap / 4, top, valueRoom + plot, row),
                         Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(bar.Value));
    }

    // The axis and its ticks by halves, 1 drawn through the bars.
    QPen axis(Qt::black, Mm(0.15));
    painter.setPen(axis);
    painter.drawLine(QPointF(left, area.top()), QPointF(left, bottom));
    painter.drawLine(QPointF(left, bottom), QPointF(left + plot, bottom));
    const double tick = metrics.height() * 0.3;
    // lround(end × 2) halves: an end of 2.5 gives ticks at 0, 0.5, … 2.5, six in all, each number
    // centred on its tick in a box twice its width.
    for (int half = 0; half <= int(std::lround(end * 2)); ++half) {
        const double value = half / 2.0;
        const double at = x(value);
        painter.drawLine(QPointF(at, bottom), QPointF(at, bottom + tick));
        const QString text = QString::fromStdString(kadrix::Format("%.1f", value));
        const double w = metrics.horizontalAdvance(text);
        painter.drawText(QRectF(at - w, bottom + tick, 2 * w, metrics.height()), Qt::AlignCenter,
                         text);
    }
    QPen one(Qt::black, Mm(0.25), Qt::DashLine);
    painter.setPen(one);
    painter.drawLine(QPointF(x(1), area.top()), QPointF(x(1), bottom));
    painter.restore();
}

void TMarginsChartObject::Register(QTextDocument& document) {
    document.documentLayout()->registerHandler(kChartObjectType, this);
}

void TMarginsChartObject::Insert(QTextCursor& cursor, const TRecordChart& chart) {
    QTextCharFormat format;
    format.setObjectType(kChartObjectType);
    // The index is the chart's place in charts_, which grows across every document that shares
    // this handler; only the address is kept.
    format.setProperty(kChartIndexProperty, int(charts_.size()));
    charts_.push_back(&chart);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
}

const TRecordChart* TMarginsChartObject::Chart(const QTextFormat& format) const {
    const int index = format.property(kChartIndexProperty).toInt();
    // An index outside the list answers null, and both callers then give an empty size and paint
    // nothing.
    return index >= 0 && index < int(charts_.size()) ? charts_[std::size_t(index)] : nullptr;
}

QSizeF TMarginsChartObject::intrinsicSize(QTextDocument* document, int /*position*/,
                                          const QTextFormat& format) {
    const TRecordChart* chart = Chart(format);
    const double width = document->pageSize().width();
    return chart ? QSizeF(width, MarginsChartHeight(*chart, width)) : QSizeF();
}

void TMarginsChartObject::drawObject(QPainter* painter, const QRectF& rect,
                                     QTextDocument* /*document*/, int /*position*/,
                                     const QTextFormat& format) {
    if (const TRecordChart* chart = Chart(format)) {
        PaintMarginsChart(*painter, rect, *chart);
    }
}

}  // namespace durovia::record
