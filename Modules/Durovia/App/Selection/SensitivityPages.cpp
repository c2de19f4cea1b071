#include "Selection/SensitivityPages.h"

#include <QBuffer>
#include <QDate>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>
#include <algorithm>
#include <numeric>
#include <vector>

#include "CadGlb.h"
#include "Platform/Prompts.h"
#include "Selection/SensitivityCharts.h"

namespace durovia {

namespace {

constexpr qreal kMarginMm = 15.0;
constexpr qreal kFontPoints = 9;
// The charts take the page's width and at most this share of its height.
constexpr qreal kChartsShare = 0.55;
// The message column keeps this share of the table's width where the
// figures' columns can do with the rest.
constexpr qreal kMessageShare = 0.25;
constexpr int kWrap = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

// The table of the points laid out across the page: its columns' widths,
// each row's height, and the rows of each page.
struct TTableLayout {
    std::vector<QStringList> Rows;  // the header first
    std::vector<qreal> Widths;
    std::vector<qreal> Heights;
    qreal Padding = 0;
};

qreal TextWidth(const QFontMetricsF& metrics, const QString& text) {
    return metrics.horizontalAdvance(text);
}

// The longest word of `text`: a column is never narrower.
qreal LongestWord(const QFontMetricsF& metrics, const QString& text) {
    qreal widest = 0;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        widest = std::max(widest, TextWidth(metrics, word));
    }
    return widest;
}

TTableLayout LayOutTable(const TSweepFigures& figures, const QFont& font, const QFont& bold,
                         QPaintDevice* device, qreal width) {
    TTableLayout table;
    const QFontMetricsF metrics(font, device);
    const QFontMetricsF boldMetrics(bold, device);
    table.Padding = metrics.height() * 0.25;
    const auto toList = [](const std::vector<std::string>& cells) {
        QStringList list;
        for (const std::string& cell : cells) {
            list << Qs(cell);
        }
        return list;
    };
    table.Rows.push_back(toList(SensitivityTableHeader(figures.Design, figures.Caption)));
    for (const TSensitivityPoint& point : figures.Points) {
        table.Rows.push_back(toList(SensitivityTableRow(figures.Design, point)));
    }
    // The figures' columns at least as wide as their longest figure and
    // header word, and as near their header's whole width as the page
    // allows with the message's share kept; the message takes the rest.
    const auto columns = static_cast<std::size_t>(table.Rows.front().size());
    std::vector<qreal> least(columns - 1);
    std::vector<qreal> whole(columns - 1);
    for (std::size_t c = 0; c + 1 < columns; ++c) {
        const QString& caption = table.Rows.front()[qsizetype(c)];
        least[c] = LongestWord(boldMetrics, caption);
        for (std::size_t r = 1; r < table.Rows.size(); ++r) {
            least[c] = std::max(least[c], TextWidth(metrics, table.Rows[r][qsizetype(c)]));
        }
        // A little over the text: the rounding of the letters' widths must
        // not break a line the measure says fits.
        least[c] += 2 * table.Padding + 1;
        whole[c] = std::max(least[c], TextWidth(boldMetrics, caption) + 2 * table.Padding + 1);
    }
    // The message keeps its share, or at least its longest word.
    qreal messageLeast = LongestWord(boldMetrics, table.Rows.front().back());
    for (std::size_t r = 1; r < table.Rows.size(); ++r) {
        messageLeast = std::max(messageLeast, LongestWord(metrics, table.Rows[r].back()));
    }
    messageLeast += 2 * table.Padding + 1;
    const qreal leastSum = std::accumulate(least.begin(), least.end(), qreal(0));
    const qreal room =
        std::max(width * (1 - kMessageShare), std::min(leastSum, width - messageLeast));
    const qreal wholeSum = std::accumulate(whole.begin(), whole.end(), qreal(0));
    // How far from the least widths towards the whole ones the room goes;
    // below the least ones, all shrink alike.
    const qreal toWhole =
        wholeSum > leastSum ? std::clamp((room - leastSum) / (wholeSum - leastSum), 0.0, 1.0) : 0;
    const qreal shrink = leastSum > room ? room / leastSum : 1;
    table.Widths.assign(columns, 0);
    for (std::size_t c = 0; c + 1 < columns; ++c) {
        table.Widths[c] = (least[c] + (whole[c] - least[c]) * toWhole) * shrink;
    }
    table.Widths.back() =
        width - std::accumulate(table.Widths.begin(), table.Widths.end() - 1, qreal(0));
    for (std::size_t r = 0; r < table.Rows.size(); ++r) {
        const QFontMetricsF& m = r == 0 ? boldMetrics : metrics;
        qreal height = m.height();
        for (std::size_t c = 0; c < columns; ++c) {
            const QRectF box(0, 0, std::max<qreal>(1, table.Widths[c] - 2 * table.Padding), 1e6);
            height =
                std::max(height, m.boundingRect(box, kWrap, table.Rows[r][qsizetype(c)]).height());
        }
        table.Heights.push_back(height + 2 * table.Padding);
    }
    return table;
}

void PaintRow(QPainter& painter, const TTableLayout& table, std::size_t row, qreal left, qreal top,
              const QFont& font, const QFont& bold) {
    painter.setFont(row == 0 ? bold : font);
    qreal x = left;
    const qreal height = table.Heights[row];
    if (row == 0) {
        painter.fillRect(
            QRectF(left, top, std::accumulate(table.Widths.begin(), table.Widths.end(), qreal(0)),
                   height),
            QColor(0xee, 0xee, 0xee));
    }
    for (std::size_t c = 0; c < table.Widths.size(); ++c) {
        const QRectF cell(x, top, table.Widths[c], height);
        painter.drawRect(cell);
        // The figures stand to the right, as numbers do in a table.
        const bool figure = row > 0 && c + 1 < table.Widths.size();
        painter.drawText(
            cell.adjusted(table.Padding, table.Padding, -table.Padding, -table.Padding),
            figure ? int(Qt::AlignRight | Qt::AlignTop) : kWrap, table.Rows[row][qsizetype(c)]);
        x += table.Widths[c];
    }
}

// One row of a header or footer: `left` at the left, `right` at the right.
void PaintEdgeRow(QPainter& painter, const QRectF& row, const QString& left, const QString& right) {
    const QFontMetricsF metrics(painter.font(), painter.device());
    const qreal rightWidth = std::min(metrics.horizontalAdvance(right), row.width() / 2);
    painter.drawText(row, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine,
                     metrics.elidedText(right, Qt::ElideMiddle, rightWidth));
    const qreal leftWidth = row.width() - rightWidth - metrics.horizontalAdvance(u' ') * 2;
    painter.drawText(QRectF(row.left(), row.top(), leftWidth, row.height()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     metrics.elidedText(left, Qt::ElideRight, leftWidth));
}

}  // namespace

void PaintSweepPages(QPagedPaintDevice& device, const TSweepFigures& figures, const QString& title,
                     const QString& projectName) {
    device.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                          QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&device)) {
        throw kadrix::EInOutError("Ошибка печати: принтер не принял документ");
    }
    QFont font = painter.font();
    font.setPointSizeF(kFontPoints);
    QFont bold = font;
    bold.setBold(true);
    painter.setFont(font);
    const QFontMetricsF metrics(font, &device);
    const qreal line = metrics.lineSpacing();
    const int resolution = device.logicalDpiX();
    const QRectF area(QPointF(), device.pageLayout().paintRectPixels(resolution).size());
    const QRectF body = area.adjusted(0, 2 * line, 0, -2 * line);

    // The first page: the charts and the note; the table follows where room
    // is left, and runs on over the pages.
    const qreal chartsHeight = std::min(body.width() * 1.1, body.height() * kChartsShare);
    const QString note = SweepNote(figures);
    const qreal noteHeight =
        note.isEmpty()
            ? 0
            : metrics.boundingRect(QRectF(0, 0, body.width(), 1e6), kWrap, note).height() + line;
    const TTableLayout table = LayOutTable(figures, font, bold, &device, body.width());
    std::vector<std::vector<std::size_t>> pages(1);
    const qreal header = table.Heights.front();
    qreal y = body.top() + chartsHeight + line + noteHeight;
    for (std::size_t r = 1; r < table.Rows.size(); ++r) {
        qreal need = (pages.back().empty() ? header : 0) + table.Heights[r];
        // A row that does not fit goes over to a new page; on a page of its
        // own it stays, however tall.
        const bool fresh = pages.back().empty() && y == body.top();
        if (y + need > body.bottom() && !fresh) {
            pages.emplace_back();
            y = body.top();
            need = header + table.Heights[r];
        }
        pages.back().push_back(r);
        y += need;
    }

    const QString date = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    painter.setPen(QPen(Qt::black, 0.2 / 25.4 * resolution));
    for (std::size_t page = 0; page < pages.size(); ++page) {
        if (page > 0 && !device.newPage()) {
            throw kadrix::EInOutError("Ошибка печати: не удалось начать новую страницу");
        }
        painter.setFont(bold);
        PaintEdgeRow(painter, QRectF(area.left(), area.top(), area.width(), line), title,
                     projectName);
        painter.setFont(font);
        const qreal headerRule = area.top() + 1.5 * line;
        painter.drawLine(QLineF(area.left(), headerRule, area.right(), headerRule));
        qreal top = body.top();
        if (page == 0) {
            painter.save();
            PaintSweepCharts(painter, QRectF(body.topLeft(), QSizeF(body.width(), chartsHeight)),
                             figures);
            painter.restore();
            top += chartsHeight + line;
            if (!note.isEmpty()) {
                painter.drawText(QRectF(body.left(), top, body.width(), noteHeight), kWrap, note);
                top += noteHeight;
            }
        }
        if (!pages[page].empty()) {
            PaintRow(painter, table, 0, body.left(), top, font, bold);
            top += header;
            for (std::size_t r : pages[page]) {
                PaintRow(painter, table, r, body.left(), top, font, bold);
                top += table.Heights[r];
            }
        }
        const qreal footerRule = area.bottom() - 1.5 * line;
        painter.drawLine(QLineF(area.left(), footerRule, area.right(), footerRule));
        PaintEdgeRow(painter, QRectF(area.left(), area.bottom() - line, area.width(), line), date,
                     QStringLiteral("Страница %1 из %2").arg(page + 1).arg(pages.size()));
    }
    if (!painter.end()) {
        throw kadrix::EInOutError("Ошибка печати: документ не завершен");
    }
}

QByteArray SweepPdf(const TSweepFigures& figures, const QString& title,
                    const QString& projectName) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setTitle(title);
    pdf.setCreator(QString::fromUtf8(kApplicationTitle));
    PaintSweepPages(pdf, figures, title, projectName);
    return bytes;
}

}  // namespace durovia
