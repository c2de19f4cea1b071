/*
 * Draws the results of a sensitivity sweep. A line chart shows the cost of the cheapest
 * construction for each swept value, and a stacked bar chart shows its layer thicknesses. Each
 * chart marks the design's own value with a dashed vertical line. The Fill functions refill a
 * QChart from TSweepFigures after Reset clears it, either for the screen or through RenderChart,
 * which lays a chart out in a scene of its own. The thickness legend is a flowed list drawn by
 * TChartLegend on screen and by PaintLegend in pictures. PaintSweepCharts stacks both charts and
 * that legend at a fixed logical width, SweepChartsPng and SweepChartsSvg turn the result into
 * bytes, and SweepNote writes the text that goes with it.
 */
#include "Selection/SensitivityCharts.h"

#include <QApplication>
#include <QBarSet>
#include <QBuffer>
#include <QCategoryAxis>
#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QPainter>
#include <QStackedBarSeries>
#include <QSvgGenerator>
#include <QValueAxis>
#include <QtMath>
#include <algorithm>
#include <cmath>

#include "CadGlb.h"
#include "Platform/Prompts.h"

namespace durovia {

namespace {

// The most values written under the x axis: more would run into each other.
constexpr int kMostLabels = 11;
constexpr int kMostLongLabels = 6;  // values longer than kLongLabel characters
constexpr int kLongLabel = 6;
// The width of a chart as it is laid out for a picture or a page; the
// picture is scaled from there, its letters with it.
constexpr qreal kPictureWidth = 760;
// The legend under the thickness chart keeps this far from its sides.
constexpr int kLegendInset = 20;
// A picture file: both charts, each this high.
constexpr QSize kPictureChart(1000, 520);

const QColor kCostColor(0x1f, 0x5f, 0xa8);
const QColor kOwnValueColor(0xc0, 0x39, 0x2b);
// The layers' colours from the slab down, again from the first when a
// construction has more layers.
const QColor kLayerColors[] = {QColor(0x7f, 0x8c, 0x99), QColor(0xd9, 0x8c, 0x3f),
                               QColor(0xe8, 0xcf, 0x8a), QColor(0x8c, 0x6a, 0x4f),
                               QColor(0x6b, 0x9e, 0x5a), QColor(0x5b, 0x8d, 0xc9),
                               QColor(0xb0, 0x6a, 0xb3), QColor(0xc9, 0xc9, 0x5b)};

// The numbers on the axes with the user's decimal separator, ungrouped as
// the program writes them elsewhere.
QLocale ChartLocale() {
    // A comma separator picks the Russian locale, which writes a comma. Any other separator picks
    // the C locale with a point. Grouping is dropped so 12500 is not written as "12 500".
    QLocale locale = kadrix::DecimalSeparator() == ',' ? QLocale(QLocale::Russian, QLocale::Russia)
                                                       : QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

// The charts' letters sized in pixels, as the screen shows the program's
// font: a picture or a page scales them with the chart, whatever the
// resolution it is painted at.
QFont ChartFont(qreal factor = 1, bool bold = false) {
    QFont font = QApplication::font();
    constexpr qreal kScreenPixelsPerPoint = 96.0 / 72.0;
    // A font sized in points converts at 96/72 pixels per point, so 9 pt gives 12 px. A
    // pixel-sized font reports a point size of -1, and its pixel size is used as it is.
    const qreal pixels =
        font.pointSizeF() > 0 ? font.pointSizeF() * kScreenPixelsPerPoint : font.pixelSize();
    // The title's factor 1.1 turns 12 px into 13. The size never drops below 1 px.
    font.setPixelSize(std::max(1, qRound(pixels * factor)));
    font.setBold(bold);
    return font;
}

// Clears the chart so it can be filled again. removeAllSeries deletes the series. removeAxis hands
// each axis back to the caller, hence the explicit delete. Animation is off so a picture shows the
// final state.
void Reset(QChart& chart, const QString& title) {
    chart.removeAllSeries();
    for (QAbstractAxis* axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }
    chart.setTitle(title);
    chart.setTitleFont(ChartFont(1.1, true));
    chart.legend()->setFont(ChartFont());
    chart.setAnimationOptions(QChart::NoAnimation);
    chart.setLocalizeNumbers(true);
    chart.setLocale(ChartLocale());
    chart.legend()->setAlignment(Qt::AlignBottom);
}

// The points' places 0, 1, … labelled with their values as typed: every
// one, or every second, third… so that the labels keep apart.
QCategoryAxis* PointsAxis(const TSweepFigures& figures) {
    auto* axis = new QCategoryAxis;
    axis->setTitleText(Qs(figures.AxisTitle));
    axis->setTitleFont(ChartFont(1, true));
    axis->setLabelsFont(ChartFont());
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    const int count = static_cast<int>(figures.Texts.size());
    qsizetype widest = 0;
    for (const std::string& text : figures.Texts) {
        widest = std::max(widest, Qs(text).size());
    }
    const int most = widest > kLongLabel ? kMostLongLabels : kMostLabels;
    // Every `every`-th point is labelled, with every = ceil(count / most). For 25 short labels,
    // every = (25 + 10) / 11 = 3, giving 9 labels at 0, 3, …, 24. For long labels, every = 30 / 6
    // = 5, giving 5 labels.
    const int every = std::max(1, (count + most - 1) / most);
    // The axis runs from -0.5 to count - 0.5, so point i and its bar sit centred on i with half a
    // step to spare at each end.
    axis->setStartValue(-0.5);
    for (int i = 0; i < count; i += every) {
        axis->append(Qs(figures.Texts[std::size_t(i)]), i);
    }
    axis->setRange(-0.5, count - 0.5);
    return axis;
}

QValueAxis* ValueAxis(const QString& title, double low, double high) {
    auto* axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setTitleFont(ChartFont(1, true));
    axis->setLabelsFont(ChartFont());
    axis->setLabelFormat(QStringLiteral("%.10g"));
    // Also catches NaN. Example: low = high = 200 gives a span of 20 and a range of 180..220. Zero
    // gives 0..1. applyNiceNumbers then widens the range to round ticks.
    if (!(high > low)) {
        // One value, or none: a span around it.
        const double span = low != 0 ? std::fabs(low) * 0.1 : 1;
        low = std::max(0.0, low - span);
        high += span;
    }
    axis->setRange(low, high);
    axis->applyNiceNumbers();
    return axis;
}

QPen OwnValuePen() {
    QPen pen(kOwnValueColor);
    pen.setStyle(Qt::DashLine);
    pen.setWidthF(1.5);
    return pen;
}

// The design's own value as a dashed vertical line over the whole height.
void AddOwnValue(QChart& chart, const TSweepFigures& figures, QAbstractAxis* x, QValueAxis* y) {
    // Only draws when the value falls inside the swept range. The line spans y's current min and
    // max, so the y range must be final before this call.
    const std::optional<double> place = OwnValuePlace(figures);
    if (!place) {
        return;
    }
    auto* line = new QLineSeries;
    line->setName(OwnValueSeriesName(figures));
    line->setPen(OwnValuePen());
    line->append(*place, y->min());
    line->append(*place, y->max());
    chart.addSeries(line);
    line->attachAxis(x);
    line->attachAxis(y);
}

// Lays a chart filled by `fill` out `size` large and paints it at `origin`.
void RenderChart(QPainter& painter, const QPointF& origin, const QSizeF& size,
                 void (*fill)(QChart&, const TSweepFigures&), const TSweepFigures& figures) {
    // The scene on the stack owns the chart once it is added and deletes it on return. Activating
    // the layout places the axes and plot area at once, without an event loop, before rendering.
    QGraphicsScene scene;
    auto* chart = new QChart;
    scene.addItem(chart);
    fill(*chart, figures);
    chart->setGeometry(QRectF(QPointF(), size));
    chart->layout()->activate();
    scene.setSceneRect(QRectF(QPointF(), size));
    scene.render(&painter, QRectF(origin, size), scene.sceneRect(), Qt::IgnoreAspectRatio);
}

// The entries of a legend laid out in rows `width` wide, each entry whole on
// one row where it fits: where each begins.
std::vector<QPointF> FlowLegend(const std::vector<TLegendEntry>& entries,
                                const QFontMetricsF& metrics, qreal width) {
    // Each entry takes a sample width of 1.6 font heights for its mark, plus its name, plus a gap
    // of one height. A row wraps only when it already holds an entry, so a name wider than `width`
    // sits alone on its row. Example: width 300, height 10, entries 116 wide: they fall at x 0,
    // then 126 (126 + 116 ≤ 300), and the third wraps since 252 + 116 > 300.
    const qreal sample = metrics.height() * 1.6;
    const qreal gap = metrics.height();
    std::vector<QPointF> places;
    QPointF at;
    for (const TLegendEntry& entry : entries) {
        const qreal w = sample + metrics.horizontalAdvance(entry.Name);
        if (at.x() > 0 && at.x() + w > width) {
            at = QPointF(0, at.y() + metrics.lineSpacing());
        }
        places.push_back(at);
        at.rx() += w + gap;
    }
    return places;
}

qreal LegendHeight(const std::vector<TLegendEntry>& entries, const QFont& font, qreal width) {
    if (entries.empty()) {
        return 0;
    }
    const QFontMetricsF metrics(font);
    // The top of the last row plus 1.5 line spacings, so one row takes 1.5. The empty check keeps
    // back() from running on an empty list.
    return FlowLegend(entries, metrics, width).back().y() + metrics.lineSpacing() * 1.5;
}

void PaintLegend(QPainter& painter, const QRectF& area, const std::vector<TLegendEntry>& entries,
                 const QFont& font) {
    const QFontMetricsF metrics(font);
    const std::vector<QPointF> places = FlowLegend(entries, metrics, area.width());
    const qreal box = metrics.height() * 0.7;
    painter.save();
    painter.setFont(font);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const QPointF at = area.topLeft() + places[i] + QPointF(0, metrics.lineSpacing() * 0.25);
        const QRectF mark(at.x(), at.y() + (metrics.height() - box) / 2, box, box);
        // The own-value entry is a short dashed vertical stroke in the chart line's pen, a fifth
        // of the mark taller at each end. The other entries are filled squares 0.7 font heights
        // wide, centred on the text.
        if (entries[i].Dashed) {
            painter.setPen(OwnValuePen());
            painter.drawLine(QLineF(mark.center().x(), mark.top() - box * 0.2, mark.center().x(),
                                    mark.bottom() + box * 0.2));
        } else {
            painter.setPen(Qt::NoPen);
            painter.fillRect(mark, entries[i].Color);
        }
        painter.setPen(Qt::black);
        // The text starts 1.6 heights in, the same sample width FlowLegend reserves, so the flowed
        // widths match what is drawn.
        painter.drawText(
            QRectF(at.x() + metrics.height() * 1.6, at.y(), area.width(), metrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, entries[i].Name);
    }
    painter.restore();
}

}  // namespace

QString OwnValueSeriesName(const TSweepFigures& figures) {
    // Without an own value, the text after the colon is left empty.
    return QStringLiteral("Значение в проекте: %1")
        .arg(figures.OwnValue ? Qs(kadrix::GridToStr(*figures.OwnValue)) : QString());
}

// Places the own value on the point indices as if the points ran evenly from From to To. Example:
// From 10, To 20, 6 points, own value 14: share 0.4, place 0.4 × 5 = 2.0. The 1e-9 tolerance and
// the clamp keep an end value that misses by rounding on the chart. With zero span, only a value
// equal to From is placed, at 0.
std::optional<double> OwnValuePlace(const TSweepFigures& figures) {
    const auto count = static_cast<double>(figures.Texts.size());
    if (!figures.OwnValue || count == 0) {
        return std::nullopt;
    }
    const long double span = figures.To - figures.From;
    if (span == 0) {
        return *figures.OwnValue == figures.From ? std::optional(0.0) : std::nullopt;
    }
    const double share = static_cast<double>((*figures.OwnValue - figures.From) / span);
    constexpr double kEdge = 1e-9;
    if (share < -kEdge || share > 1 + kEdge) {
        return std::nullopt;
    }
    return std::clamp(share, 0.0, 1.0) * (count - 1);
}

void FillCostChart(QChart& chart, const TSweepFigures& figures) {
    Reset(chart, QStringLiteral("Стоимость самой дешевой конструкции"));
    if (figures.Empty()) {
        return;
    }
    // A piece of line for each run of points with a construction.
    std::vector<QLineSeries*> pieces;
    std::optional<double> low;
    std::optional<double> high;
    bool broken = true;
    // Each run of found points starts a new series, so the line breaks over points without a
    // construction. Found flags T T F T give pieces over 0–1 and over 3. The y range comes from
    // found costs only; none found gives 0..0, which ValueAxis widens to 0..1.
    for (std::size_t i = 0; i < figures.Points.size(); ++i) {
        const TSensitivityPoint& point = figures.Points[i];
        if (!point.Found) {
            broken = true;
            continue;
        }
        if (broken) {
            auto* piece = new QLineSeries;
            piece->setName(QString::fromUtf8(kCostSeriesName));
            piece->setPen(QPen(kCostColor, 2));
            piece->setPointsVisible(true);
            pieces.push_back(piece);
            broken = false;
        }
        pieces.back()->append(static_cast<double>(i), point.Cost);
        low = std::min(low.value_or(point.Cost), point.Cost);
        high = std::max(high.value_or(point.Cost), point.Cost);
    }
    QCategoryAxis* x = PointsAxis(figures);
    QValueAxis* y = ValueAxis(QStringLiteral("Стоимость"), low.value_or(0), high.value_or(0));
    chart.addAxis(x, Qt::AlignBottom);
    chart.addAxis(y, Qt::AlignLeft);
    bool named = false;
    for (QLineSeries* piece : pieces) {
        chart.addSeries(piece);
        piece->attachAxis(x);
        piece->attachAxis(y);
        // The legend names the line once.
        for (QLegendMarker* marker : chart.legend()->markers(piece)) {
            // Every piece after the first hides its legend marker, so the line is named only once.
            marker->setVisible(!named);
        }
        named = true;
    }
    AddOwnValue(chart, figures, x, y);
}

void FillThicknessChart(QChart& chart, const TSweepFigures& figures) {
    Reset(chart, QStringLiteral("Толщины слоев самой дешевой конструкции"));
    // The layers' names are long: ThicknessLegend names them under the
    // chart, each whole.
    chart.legend()->hide();
    if (figures.Empty()) {
        return;
    }
    const std::vector<std::string> header = SensitivityTableHeader(figures.Design, figures.Caption);
    auto* bars = new QStackedBarSeries;
    bars->setBarWidth(0.6);
    double highest = 0;
    for (const TSensitivityPoint& point : figures.Points) {
        double total = 0;
        // Points without a construction add 0. The y axis tops out at the largest unrounded total.
        for (double h : point.Thicknesses) {
            total += point.Found ? h : 0;
        }
        highest = std::max(highest, total);
    }
    // Stacked as the construction lies: the slab on top.
    for (int layer = figures.Design.LayerCount() - 1; layer >= 0; --layer) {
        // The header's layer columns follow the value and the cost.
        auto* set = new QBarSet(Qs(header[std::size_t(layer) + 2]));
        set->setColor(LayerColor(layer));
        set->setBorderColor(LayerColor(layer).darker(130));
        for (const TSensitivityPoint& point : figures.Points) {
            const auto at = std::size_t(layer);
            // Points without a construction, and layers a point has no thickness for, get
            // zero-height segments.
            set->append(point.Found && at < point.Thicknesses.size()
                            ? kadrix::RoundToGrid(point.Thicknesses[at])
                            : 0.0);
        }
        bars->append(set);
    }
    QCategoryAxis* x = PointsAxis(figures);
    QValueAxis* y = ValueAxis(QStringLiteral("Толщина, см"), 0, highest);
    chart.addAxis(x, Qt::AlignBottom);
    chart.addAxis(y, Qt::AlignLeft);
    chart.addSeries(bars);
    bars->attachAxis(x);
    bars->attachAxis(y);
    AddOwnValue(chart, figures, x, y);
}

QColor LayerColor(int layer) {
    // Colours repeat after the table's eight: layer 9 takes index 1.
    return kLayerColors[std::size_t(layer) % std::size(kLayerColors)];
}

std::vector<TLegendEntry> ThicknessLegend(const TSweepFigures& figures) {
    std::vector<TLegendEntry> entries;
    if (figures.Empty()) {
        return entries;
    }
    const std::vector<std::string> header = SensitivityTableHeader(figures.Design, figures.Caption);
    // Entries run from layer 0 down, the reverse of the stacking loop. The dashed own-value entry
    // is added only when the value is placed on the chart.
    for (int layer = 0; layer < figures.Design.LayerCount(); ++layer) {
        entries.push_back({Qs(header[std::size_t(layer) + 2]), LayerColor(layer), false});
    }
    if (OwnValuePlace(figures)) {
        entries.push_back({OwnValueSeriesName(figures), kOwnValueColor, true});
    }
    return entries;
}

TChartLegend::TChartLegend(QWidget* parent) : QWidget(parent) {
    setFont(ChartFont());
    // An ignored horizontal policy lets the layout set the width. The height then follows that
    // width through heightForWidth.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TChartLegend::SetEntries(std::vector<TLegendEntry> entries) {
    entries_ = std::move(entries);
    updateGeometry();
    update();
}

int TChartLegend::heightForWidth(int width) const {
    // The insets on both sides are taken off before the entries are flowed.
    return qCeil(LegendHeight(entries_, font(), width - 2 * kLegendInset));
}

// The height is the one the entries need at the current width.
QSize TChartLegend::sizeHint() const {
    return {kLegendInset * 2, heightForWidth(width())};
}

QSize TChartLegend::minimumSizeHint() const {
    return {0, 0};
}

void TChartLegend::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintLegend(painter, QRectF(rect()).adjusted(kLegendInset, 0, -kLegendInset, 0), entries_,
                font());
}

// Joins the messages with newlines, giving an empty string when there is nothing to say. The
// stopped message compares the points computed with the number of swept values.
QString SweepNote(const TSweepFigures& figures) {
    QStringList lines;
    QStringList none;
    for (const TSensitivityPoint& point : figures.Points) {
        if (!point.Found) {
            none << Qs(point.Text);
        }
    }
    if (!none.isEmpty()) {
        lines << QStringLiteral(
                     "Нет конструкции, удовлетворяющей условиям, при значениях: %1 "
                     "(причины - в таблице).")
                     .arg(none.join(QStringLiteral("; ")));
    }
    if (!figures.Empty() && figures.OwnValue && !OwnValuePlace(figures)) {
        lines << QStringLiteral("Значение в проекте (%1) лежит вне диапазона.")
                     .arg(Qs(kadrix::GridToStr(*figures.OwnValue)));
    }
    if (figures.Stopped) {
        lines << (figures.Points.empty()
                      ? QStringLiteral("Расчет остановлен до первой точки.")
                      : QStringLiteral("Расчет остановлен: рассчитано точек - %1 из %2.")
                            .arg(figures.Points.size())
                            .arg(figures.Texts.size()));
    }
    return lines.join(u'\n');
}

void PaintSweepCharts(QPainter& painter, const QRectF& area, const TSweepFigures& figures) {
    // Laid out kPictureWidth wide and scaled to the area, letters with it.
    const qreal scale = area.width() / kPictureWidth;
    // Example: an area 1000 × 1040 scales by 1000 / 760 ≈ 1.316, making the logical height about
    // 790. Each chart then gets about 395, and the thickness chart gives up legendHeight of its
    // half to the legend below it.
    const QSizeF logical(kPictureWidth, area.height() / scale);
    const std::vector<TLegendEntry> legend = ThicknessLegend(figures);
    const QFont font = ChartFont();
    const qreal legendHeight = LegendHeight(legend, font, kPictureWidth - 2 * kLegendInset);
    const qreal half = logical.height() / 2;
    painter.save();
    painter.translate(area.topLeft());
    painter.scale(scale, scale);
    RenderChart(painter, QPointF(), QSizeF(kPictureWidth, half), &FillCostChart, figures);
    RenderChart(painter, QPointF(0, half), QSizeF(kPictureWidth, half - legendHeight),
                &FillThicknessChart, figures);
    PaintLegend(painter,
                QRectF(kLegendInset, logical.height() - legendHeight,
                       kPictureWidth - 2 * kLegendInset, legendHeight),
                legend, font);
    painter.restore();
}

QByteArray SweepChartsPng(const TSweepFigures& figures) {
    constexpr qreal kScale = 2;  // sharp on a screen of twice the density, and in print
    const QSizeF size(kPictureChart.width(), 2 * kPictureChart.height());
    // The image is 2000 × 2080 pixels at a device pixel ratio of 2, painted in 1000 × 1040 logical
    // units. It is filled white because a premultiplied ARGB image would otherwise stay
    // transparent.
    QImage image((size * kScale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kScale);
    image.fill(Qt::white);
    {
        // The painter ends with its block, before the image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        PaintSweepCharts(painter, QRectF(QPointF(), size), figures);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray SweepChartsSvg(const TSweepFigures& figures, const QString& title) {
    const QSize size(kPictureChart.width(), 2 * kPictureChart.height());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(), size));
    svg.setTitle(title);
    {
        // The painter must end, at the close of its block, before the bytes are returned, since
        // that is when the generator finishes its output.
        QPainter painter(&svg);
        painter.fillRect(QRect(QPoint(), size), Qt::white);
        PaintSweepCharts(painter, QRectF(QPointF(), QSizeF(size)), figures);
    }
    return bytes;
}

}  // namespace durovia
