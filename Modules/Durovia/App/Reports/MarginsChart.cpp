#include "Reports/MarginsChart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QHelpEvent>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QPainter>
#include <QStackedLayout>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "CadGlb.h"
#include "Platform/Prompts.h"

namespace durovia {

namespace {

// The longest bar the value axis reaches: a margin of more than four times
// what is required says all it has to say, and a longer axis would squeeze
// the margins near 1, which matter. A longer bar runs to the axis's end; its
// hint tells its figure.
constexpr double kLongestShownRatio = 4.0;
// The value axis is divided into at most this many intervals, so that its
// numbers fit under a narrow chart.
constexpr int kMostIntervals = 6;
// Each bar takes this part of its row; the rest parts it from the next.
constexpr qreal kBarWidth = 0.6;
// The narrowest the labels of the view's chart are wrapped to, in pixels.
constexpr int kLeastLabelWidth = 90;

const QString kNoMarginsText =
    QStringLiteral("Для выбранных расчетов запасы прочности не определяются");

// The bar's length: its ratio, and a margin beyond any number at the axis's
// end.
double BarValue(const TStrengthMargin& margin, double axisEnd) {
    const auto ratio = static_cast<double>(margin.Ratio);
    return std::isfinite(ratio) ? std::max(ratio, 0.0) : axisEnd;
}

// The value axis's end and the interval of its numbers: a whole number of
// intervals of 0,1, 0,2, 0,5 or 1 (so that 1,0 is one of the numbers), a
// little beyond the longest bar and never below 1,2.
std::pair<double, double> AxisRange(const std::vector<TStrengthMargin>& margins) {
    double longest = 1.0;
    for (const TStrengthMargin& margin : margins) {
        const auto ratio = static_cast<double>(margin.Ratio);
        if (std::isfinite(ratio)) {
            longest = std::max(longest, ratio);
        }
    }
    longest = std::min(longest * 1.1, kLongestShownRatio);
    for (const double interval : {0.1, 0.2, 0.5, 1.0}) {
        const double count = std::ceil(longest / interval - 1e-9);
        if (count <= kMostIntervals) {
            return {count * interval, interval};
        }
    }
    return {kLongestShownRatio, 1.0};
}

// The label on lines no wider than `width` where its blanks allow, the lines
// parted by <br>, as the axis shows rich text; a label that fits stays plain.
QString WrappedLabel(const QString& label, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(label) <= width) {
        return label;
    }
    QStringList lines;
    QString line;
    for (const QString& word : label.split(u' ', Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + u' ' + word;
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
            lines << line.toHtmlEscaped();
            line = word;
        } else {
            line = longer;
        }
    }
    lines << line.toHtmlEscaped();
    return lines.join(QStringLiteral("<br>"));
}

// The figures at the ends of the bars, with two decimals and the separator
// in force (Qt's own bar labels drop trailing zeros, and a margin of 1,004
// would read "1"). A figure goes beyond its bar's end, or inside it, in
// white, where the plot area ends first; it follows the bars as the chart is
// laid out anew.
class TBarFigures : public QObject {
  public:
    TBarFigures(QChart& chart, QAbstractSeries& series, const std::vector<TStrengthMargin>& margins,
                double axisEnd)
        : QObject(&chart), chart_(chart), series_(series) {
        const int count = static_cast<int>(margins.size());
        const QFont font = chart.axes(Qt::Vertical).front()->labelsFont();
        for (int row = 0; row < count; ++row) {
            const TStrengthMargin& margin = margins[std::size_t(count - 1 - row)];
            const auto ratio = static_cast<double>(margin.Ratio);
            auto* figure = new QGraphicsSimpleTextItem(
                std::isfinite(ratio) ? Qs(kadrix::FloatToStrFixed(margin.Ratio, 2))
                                     : QStringLiteral("∞"),
                &chart);
            figure->setFont(font);
            figure->setZValue(10);
            figures_.push_back({figure, std::min(BarValue(margin, axisEnd), axisEnd)});
        }
        connect(&chart, &QChart::plotAreaChanged, this, &TBarFigures::Place);
    }

    void Place() {
        const QRectF plot = chart_.plotArea();
        const qreal required = chart_.mapToPosition(QPointF(1, 0), &series_).x();
        for (std::size_t row = 0; row < figures_.size(); ++row) {
            QGraphicsSimpleTextItem* figure = figures_[row].Item;
            const QPointF end = chart_.mapToPosition(
                QPointF(figures_[row].Value, static_cast<qreal>(row)), &series_);
            const QRectF box = figure->boundingRect();
            const qreal gap = box.height() / 4;
            qreal left = end.x() + gap;
            // The figure of a bar short of 1 is not crossed by the line.
            if (end.x() < required && left + box.width() + gap > required) {
                left = required + gap;
            }
            const bool inside = left + box.width() > plot.right();
            figure->setBrush(inside ? Qt::white : Qt::black);
            figure->setPos(inside ? end.x() - gap - box.width() : left, end.y() - box.height() / 2);
        }
    }

  private:
    struct TFigure {
        QGraphicsSimpleTextItem* Item;
        double Value;
    };
    QChart& chart_;
    QAbstractSeries& series_;
    std::vector<TFigure> figures_;
};

// The locale whose numbers have the decimal separator in force and no
// grouping.
QLocale SeparatorLocale() {
    QLocale locale = kadrix::DecimalSeparator() == ',' ? QLocale(QLocale::Russian) : QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

}  // namespace

QColor MarginPassedColor() {
    return QColor(0x5b, 0x84, 0xb1);
}

QColor MarginFailedColor() {
    return QColor(0xd6, 0x27, 0x28);
}

QString MarginTip(const TStrengthMargin& margin) {
    const auto ratio = static_cast<double>(margin.Ratio);
    const QString figure = std::isfinite(ratio) ? Qs(kadrix::FloatToStrFixed(margin.Ratio, 2))
                                                : QStringLiteral("не ограничено");
    return QStringLiteral("%1\nОтношение к требуемому: %2\n%3")
        .arg(Qs(margin.Label), figure,
             margin.Passed ? QStringLiteral("Условие выполнено")
                           : QStringLiteral("Условие не выполнено"));
}

std::unique_ptr<QChart> MakeMarginsChart(const std::vector<TStrengthMargin>& margins,
                                         int labelWidth) {
    auto chart = std::make_unique<QChart>();
    chart->setTitle(QString::fromUtf8(kStrengthMarginsCaption));
    QFont titleFont = chart->titleFont();
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    chart->legend()->hide();
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 8, 4));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setLocalizeNumbers(true);
    chart->setLocale(SeparatorLocale());

    const auto [axisEnd, interval] = AxisRange(margins);
    const int count = static_cast<int>(margins.size());
    // The axis counts its categories from the bottom; the first margin goes
    // on top.
    auto* bars = new QBarSet(QString::fromUtf8(kStrengthMarginsCaption));
    bars->setColor(MarginPassedColor());
    bars->setSelectedColor(MarginFailedColor());
    bars->setBorderColor(Qt::transparent);
    auto* categories = new QBarCategoryAxis;
    const QFontMetrics metrics(categories->labelsFont());
    for (int i = count - 1; i >= 0; --i) {
        const TStrengthMargin& margin = margins[std::size_t(i)];
        bars->append(BarValue(margin, axisEnd));
        categories->append(WrappedLabel(Qs(margin.Label), metrics, labelWidth));
    }
    for (int i = 0; i < count; ++i) {
        bars->setBarSelected(i, !margins[std::size_t(count - 1 - i)].Passed);
    }
    auto* series = new QHorizontalBarSeries;
    series->append(bars);
    series->setBarWidth(kBarWidth);
    chart->addSeries(series);

    auto* values = new QValueAxis;
    values->setRange(0, axisEnd);
    values->setTickType(QValueAxis::TicksDynamic);
    values->setTickAnchor(0);
    values->setTickInterval(interval);
    values->setLabelFormat(QStringLiteral("%.1f"));
    chart->addAxis(categories, Qt::AlignLeft);
    chart->addAxis(values, Qt::AlignBottom);
    series->attachAxis(categories);
    series->attachAxis(values);

    // What is required: the ratio 1, across every row.
    auto* required = new QLineSeries;
    required->setName(QStringLiteral("Требуемое значение"));
    required->append(1.0, -0.5);
    required->append(1.0, count - 0.5);
    required->setPen(QPen(Qt::black, 1.5, Qt::DashLine));
    chart->addSeries(required);
    required->attachAxis(values);
    required->attachAxis(categories);
    new TBarFigures(*chart, *series, margins, axisEnd);
    return chart;
}

void PaintMarginsChart(QPainter& painter, const QRectF& target, qreal scale,
                       const std::vector<TStrengthMargin>& margins) {
    const QSizeF size = target.size() / scale;
    QGraphicsScene scene;
    // Labels take up to a third of the page's width before they wrap.
    QChart* chart = MakeMarginsChart(margins, static_cast<int>(size.width() / 3)).release();
    scene.addItem(chart);
    chart->resize(size);
    chart->layout()->activate();
    scene.render(&painter, target, QRectF(QPointF(0, 0), size));
}

// --- The view

TMarginsView::TMarginsView(QWidget* parent) : QWidget(parent) {
    chChart_ = new QChartView(this);
    chChart_->setObjectName(QStringLiteral("chMargins"));
    chChart_->setRenderHint(QPainter::Antialiasing);
    // Nothing of the chart is done with the keys: Tab passes it by.
    chChart_->setFocusPolicy(Qt::NoFocus);
    chChart_->viewport()->installEventFilter(this);
    stText_ = new QLabel(this);
    stText_->setObjectName(QStringLiteral("stMarginsText"));
    stText_->setAlignment(Qt::AlignCenter);
    stText_->setWordWrap(true);
    stText_->setMargin(8);
    stText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pages_ = new QStackedLayout(this);
    pages_->addWidget(chChart_);
    pages_->addWidget(stText_);
    ShowText({});
}

TMarginsView::~TMarginsView() {
    chChart_->viewport()->removeEventFilter(this);
}

void TMarginsView::ShowMargins(std::vector<TStrengthMargin> margins) {
    if (margins.empty()) {
        ShowText(kNoMarginsText);
        return;
    }
    margins_ = std::move(margins);
    Rebuild();
    stText_->clear();
    pages_->setCurrentWidget(chChart_);
}

int TMarginsView::LabelWidth() const {
    // Qt gives the labels of an axis up to about a third of the chart.
    return std::max(kLeastLabelWidth, width() * 9 / 25);
}

void TMarginsView::Rebuild() {
    labelWidth_ = LabelWidth();
    QChart* old = chChart_->chart();
    chChart_->setChart(MakeMarginsChart(margins_, labelWidth_).release());
    // The view lets the chart it showed go without deleting it.
    delete old;
}

void TMarginsView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The labels are wrapped for the room they have.
    if (!margins_.empty() && LabelWidth() != labelWidth_) {
        Rebuild();
    }
}

void TMarginsView::ShowText(const QString& text) {
    margins_.clear();
    stText_->setText(text);
    pages_->setCurrentWidget(stText_);
}

QString TMarginsView::Text() const {
    return pages_->currentWidget() == stText_ ? stText_->text() : QString();
}

QChart* TMarginsView::Chart() const {
    return pages_->currentWidget() == chChart_ ? chChart_->chart() : nullptr;
}

const TStrengthMargin* TMarginsView::MarginAt(const QPoint& pos) const {
    QChart* chart = Chart();
    if (chart == nullptr || margins_.empty() || chart->series().isEmpty()) {
        return nullptr;
    }
    const QPointF inChart = chart->mapFromScene(chChart_->mapToScene(pos));
    const QRectF plot = chart->plotArea();
    if (inChart.y() < plot.top() || inChart.y() > plot.bottom()) {
        return nullptr;
    }
    // Rows are counted from the bottom, the margins from the top.
    const QPointF value = chart->mapToValue(inChart, chart->series().front());
    const auto row = static_cast<int>(std::lround(value.y()));
    const int count = static_cast<int>(margins_.size());
    if (row < 0 || row >= count) {
        return nullptr;
    }
    return &margins_[std::size_t(count - 1 - row)];
}

bool TMarginsView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == chChart_->viewport() && event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (const TStrengthMargin* margin = MarginAt(help->pos())) {
            QToolTip::showText(help->globalPos(), MarginTip(*margin), chChart_->viewport());
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace durovia
