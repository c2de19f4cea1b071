#include "Reports/ReportWindow.h"

#include <QClipboard>
#include <QDate>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "CadGlb.h"
#include "Messages.h"
#include "Platform/ItemViewHelpers.h"
#include "Platform/ProjectName.h"
#include "Platform/Prompts.h"
#include "Platform/WindowHelpers.h"
#include "Reports/MarginsChart.h"
#include "VariantCheck.h"

namespace durovia {

namespace {

// Rows as tall as a line of the list's font, with no padding: a report is
// read like a text, not like a menu.
// A line that runs past the window's edge shows whole as its hint.
class TCompactRowDelegate : public TCutTextDelegate {
  public:
    using TCutTextDelegate::TCutTextDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = TCutTextDelegate::sizeHint(option, index);
        size.setHeight(option.fontMetrics.lineSpacing());
        return size;
    }
};

bool IsEnter(const QKeyEvent& event) {
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
           (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

QString ProjectNameOf(const QString& projectFile) {
    if (projectFile.isEmpty() || projectFile == QString::fromUtf8(kUntitledProjectName)) {
        return QString::fromUtf8(kUntitledProjectName);
    }
    return QFileInfo(projectFile).fileName();
}

// --- The printed pages

// The least distance of anything printed from an edge of the paper.
constexpr qreal kPrintMarginMm = 15.0;
// The rules under the header and over the footer.
constexpr qreal kRuleWidthMm = 0.2;
// A report line is printed as it is shown: on one row, tabs expanded.
constexpr int kPrintTextFlags = Qt::TextSingleLine | Qt::TextExpandTabs;
// How many blanks further than the line itself its continuation rows begin.
constexpr int kContinuationIndent = 4;
// The margins chart's height in rows of the report: six for its title, its
// value axis and its edges, and two and a half for each bar, whose label may
// take two lines.
constexpr qreal kChartRows = 6;
constexpr qreal kChartRowsPerBar = 2.5;
// The resolution the chart is laid out at: its texts keep the size they
// have on a screen.
constexpr qreal kScreenResolution = 96;

// One row of a printed page: a report line, or a piece of one that did not
// fit across the page, `Indent` from the left edge of the text.
struct TPrintRow {
    QString Text;
    qreal Indent = 0;
};
using TPrintPage = std::vector<TPrintRow>;

qreal TextWidth(const QFontMetricsF& metrics, const QString& text) {
    return metrics.size(kPrintTextFlags, text).width();
}

bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

qsizetype LeadingBlanks(const QString& text) {
    qsizetype count = 0;
    while (count < text.size() && IsBlank(text[count])) {
        ++count;
    }
    return count;
}

// Cuts `line` into rows no wider than `width`; the rows after the first
// begin `indent` further right and so have less room. A row ends at the last
// blank that fits, the blanks there taking the place of the line break; only
// a row without such a blank ends inside a word, after its last whole
// character that fits. A row holds at least one character, even one wider
// than the page, so that every character is printed.
QStringList WrapLine(const QString& line, const QFontMetricsF& metrics, qreal width, qreal indent) {
    if (line.isEmpty() || TextWidth(metrics, line) <= width) {
        return {line};
    }
    QStringList rows;
    QString rest = line;
    qreal room = width;
    for (;;) {
        // The longest head of whole characters that fits, measured as it
        // grows rather than the whole rest, which may be far longer than a
        // row.
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, rest);
        qsizetype fits = characters.toNextBoundary();
        for (qsizetype next = characters.toNextBoundary();
             next > 0 && TextWidth(metrics, rest.left(next)) <= room;
             next = characters.toNextBoundary()) {
            fits = next;
        }
        if (fits >= rest.size()) {
            rows.append(rest);
            return rows;
        }
        // A blank among the line's own leading blanks is no place to break.
        const qsizetype lead = LeadingBlanks(rest);
        qsizetype cut = -1;
        for (qsizetype i = fits; i > lead; --i) {
            if (IsBlank(rest[i])) {
                cut = i;
                break;
            }
        }
        if (cut > 0) {
            qsizetype end = cut;
            while (IsBlank(rest[end - 1])) {
                --end;
            }
            rows.append(rest.left(end));
            rest = rest.mid(cut);
            rest.remove(0, LeadingBlanks(rest));
        } else {
            rows.append(rest.left(fits));
            rest = rest.mid(fits);
        }
        room = width - indent;
        if (rest.isEmpty()) {
            return rows;
        }
    }
}

// Lays the lines out on pages of `rowsPerPage` rows `width` wide. A line
// that wraps starts a new page when its rows do not fit on the rest of the
// page but fit on a page of their own; rows of a line longer than a page
// simply go on to the next.
std::vector<TPrintPage> LayOutPages(const QStringList& lines, const QFontMetricsF& metrics,
                                    qreal width, int rowsPerPage) {
    const auto pageRows = static_cast<std::size_t>(rowsPerPage);
    const qreal indentStep = TextWidth(metrics, QString(kContinuationIndent, u' '));
    std::vector<TPrintPage> pages(1);
    for (const QString& line : lines) {
        const qreal indent =
            std::min(TextWidth(metrics, line.left(LeadingBlanks(line))) + indentStep, width / 3);
        const QStringList rows = WrapLine(line, metrics, width, indent);
        const auto count = static_cast<std::size_t>(rows.size());
        if (!pages.back().empty() && pages.back().size() + count > pageRows && count <= pageRows) {
            pages.emplace_back();
        }
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (pages.back().size() == pageRows) {
                pages.emplace_back();
            }
            pages.back().push_back({rows[i], i == 0 ? 0 : indent});
        }
    }
    return pages;
}

// The part of the page that is printed on, in the painter's coordinates:
// kPrintMarginMm in from the edges of the paper, and within the part the
// printer can print.
QRectF PrintArea(const QPrinter& printer) {
    const QPageLayout layout = printer.pageLayout();
    // The layout's rectangles in points, unrounded, turned into the
    // painter's pixels.
    const qreal pixelsPerPoint = printer.resolution() / 72.0;
    const auto pixels = [pixelsPerPoint](const QRectF& points) {
        return QRectF(points.topLeft() * pixelsPerPoint, points.size() * pixelsPerPoint);
    };
    const QRectF paper = pixels(layout.fullRect(QPageLayout::Point));
    const QRectF printable = pixels(layout.paintRect(QPageLayout::Point));
    const qreal margin = kPrintMarginMm / 25.4 * printer.resolution();
    const QRectF inside = paper.adjusted(margin, margin, -margin, -margin) & printable;
    // Whole pixels, rounded inwards, so that no rounding on the way to the
    // paper brings the text nearer to the edge.
    const QPointF origin = printable.topLeft();
    return QRectF(
        QPointF(std::ceil(inside.left() - origin.x()), std::ceil(inside.top() - origin.y())),
        QPointF(std::floor(inside.right() - origin.x()), std::floor(inside.bottom() - origin.y())));
}

// One row of a header or footer: `left` at the left in `leftFont`, `right`
// at the right. The right text keeps up to half the row; what does not fit
// is elided.
void PaintEdgeRow(QPainter& painter, const QRectF& row, const QString& left, const QFont& leftFont,
                  const QString& right) {
    const QFont font = painter.font();
    const QFontMetricsF metrics(font, painter.device());
    const qreal space = metrics.horizontalAdvance(QStringLiteral("  "));
    const qreal rightWidth = std::min(metrics.horizontalAdvance(right), row.width() / 2);
    painter.drawText(row, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine,
                     metrics.elidedText(right, Qt::ElideMiddle, rightWidth));
    painter.setFont(leftFont);
    const QFontMetricsF leftMetrics(leftFont, painter.device());
    const qreal leftWidth = std::max<qreal>(0, row.width() - rightWidth - space);
    painter.drawText(QRectF(row.left(), row.top(), leftWidth, row.height()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     leftMetrics.elidedText(left, Qt::ElideRight, leftWidth));
    painter.setFont(font);
}

}  // namespace

TReportWindow::TReportWindow(TPrompts& prompts, const QString& caption,
                             const std::vector<std::string>& lines, QWidget* parent,
                             const QString& projectFile)
    : QDialog(parent),
      prompts_(prompts),
      projectName_(ProjectNameOf(projectFile)),
      place_(this, QStringLiteral("ReportWindow")) {
    setWindowFlag(Qt::Tool);
    setWindowTitle(caption);

    lbMsg_ = new QListWidget(this);
    lbMsg_->setObjectName(QStringLiteral("lbMsg"));
    lbMsg_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lbMsg_->setUniformItemSizes(true);
    lbMsg_->setItemDelegate(new TCompactRowDelegate(lbMsg_));
    lbMsg_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    for (const std::string& line : lines) {
        lbMsg_->addItem(Qs(line));
    }
    lbMsg_->installEventFilter(this);

    btnPrint_ = new QPushButton(QStringLiteral("&Печатать..."), this);
    btnPrint_->setObjectName(QStringLiteral("btnPrint"));
    btnSave_ = new QPushButton(QStringLiteral("&Сохранить..."), this);
    btnSave_->setObjectName(QStringLiteral("btnSave"));
    btnClose_ = new QPushButton(QStringLiteral("&Закрыть"), this);
    btnClose_->setObjectName(QStringLiteral("btnClose"));
    btnClose_->setDefault(true);

    connect(btnPrint_, &QPushButton::clicked, this, &TReportWindow::btnPrintClick);
    connect(btnSave_, &QPushButton::clicked, this, &TReportWindow::btnSaveClick);
    connect(btnClose_, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnPrint_);
    buttons->addWidget(btnSave_);
    buttons->addWidget(btnClose_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbMsg_, 1);
    layout->addLayout(buttons);

    lbMsg_->setFocus();
    // The client area, 480 × 307, in the middle of the screen.
    CenterWindow(this, QSize(480, 307));
    place_.Restore();
}

std::vector<std::string> TReportWindow::Lines() const {
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(lbMsg_->count()));
    for (int i = 0; i < lbMsg_->count(); ++i) {
        lines.push_back(Ss(lbMsg_->item(i)->text()));
    }
    return lines;
}

void TReportWindow::PrintLines(QPrinter& printer) const {
    QPainter painter;
    if (!painter.begin(&printer)) {
        throw kadrix::EInOutError("Ошибка печати: принтер не принял документ");
    }
    // The painter's own font is the printer's default, scaled to its
    // resolution. A page: the header row, a rule in the middle of an empty
    // row, the report's rows, again a rule in an empty row and the footer.
    const QFontMetricsF metrics(painter.font(), painter.device());
    const qreal lineHeight = metrics.lineSpacing();
    const QRectF area = PrintArea(printer);
    const QRectF body = area.adjusted(0, 2 * lineHeight, 0, -2 * lineHeight);
    const int rowsPerPage = std::max(1, static_cast<int>(std::floor(body.height() / lineHeight)));
    QStringList lines;
    for (int i = 0; i < lbMsg_->count(); ++i) {
        lines.append(lbMsg_->item(i)->text());
    }
    // All pages are laid out before the first is printed: each tells the
    // number of pages.
    const std::vector<TPrintPage> pages = LayOutPages(lines, metrics, body.width(), rowsPerPage);
    // The margins chart, as tall as its bars need and at most a page's body,
    // a row below the last line, or at the top of a page of its own.
    qreal chartHeight = 0;
    bool chartPage = false;
    if (!margins_.empty()) {
        chartHeight = std::min(
            body.height(),
            lineHeight * (kChartRows + kChartRowsPerBar * static_cast<qreal>(margins_.size())));
        const auto used = static_cast<qreal>(pages.back().size()) * lineHeight;
        chartPage = !pages.back().empty() && used + lineHeight + chartHeight > body.height();
    }
    const std::size_t pageCount = pages.size() + (chartPage ? 1 : 0);

    const QString date = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    QFont captionFont = painter.font();
    captionFont.setBold(true);
    const QPen rulePen(Qt::black, kRuleWidthMm / 25.4 * printer.resolution());
    painter.setPen(rulePen);
    for (std::size_t page = 0; page < pageCount; ++page) {
        if (page > 0 && !printer.newPage()) {
            throw kadrix::EInOutError("Ошибка печати: не удалось начать новую страницу");
        }
        PaintEdgeRow(painter, QRectF(area.left(), area.top(), area.width(), lineHeight),
                     windowTitle(), captionFont, projectName_);
        const qreal headerRule = area.top() + 1.5 * lineHeight;
        painter.drawLine(QLineF(area.left(), headerRule, area.right(), headerRule));
        qreal y = body.top();
        if (page < pages.size()) {
            for (const TPrintRow& row : pages[page]) {
                painter.drawText(
                    QRectF(body.left() + row.Indent, y, body.width() - row.Indent, lineHeight),
                    Qt::AlignLeft | Qt::AlignTop | kPrintTextFlags, row.Text);
                y += lineHeight;
            }
        }
        if (chartHeight > 0 && page == pageCount - 1) {
            if (y > body.top()) {
                y += lineHeight;
            }
            PaintMarginsChart(painter, QRectF(body.left(), y, body.width(), chartHeight),
                              printer.resolution() / kScreenResolution, margins_);
            painter.setPen(rulePen);
        }
        const qreal footerRule = area.bottom() - 1.5 * lineHeight;
        painter.drawLine(QLineF(area.left(), footerRule, area.right(), footerRule));
        PaintEdgeRow(
            painter, QRectF(area.left(), area.bottom() - lineHeight, area.width(), lineHeight),
            date, painter.font(), QStringLiteral("Страница %1 из %2").arg(page + 1).arg(pageCount));
    }
    if (!painter.end()) {
        throw kadrix::EInOutError("Ошибка печати: документ не завершен");
    }
}

void TReportWindow::btnPrintClick() {
    RunGuarded(prompts_, this, [&] {
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(windowTitle());
        if (!prompts_.ChoosePrinter(this, printer)) {
            return;
        }
        PrintLines(printer);
    });
}

void TReportWindow::btnSaveClick() {
    RunGuarded(prompts_, this, [&] {
        const QString path = prompts_.SaveFileName(this, QStringLiteral("Сохранить отчет"),
                                                   {QStringLiteral("текстовые файлы (*.txt)")},
                                                   QStringLiteral("txt"), QString());
        if (path.isEmpty()) {
            return;
        }
        SaveMessages(Ss(path), Lines());
    });
}

void TReportWindow::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        CopySelection();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TReportWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lbMsg_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy)) {
            CopySelection();
            return true;
        }
        if (IsEnter(*key)) {
            btnClose_->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TReportWindow::CopySelection() const {
    QStringList selected;
    for (int i = 0; i < lbMsg_->count(); ++i) {
        if (lbMsg_->item(i)->isSelected()) {
            selected.append(lbMsg_->item(i)->text());
        }
    }
    if (!selected.isEmpty()) {
        QGuiApplication::clipboard()->setText(selected.join(u'\n'));
    }
}

void ShowMessages(TPrompts& prompts, QWidget* parent, const std::vector<std::string>& lines,
                  const QString& caption, const QString& projectFile) {
    TReportWindow dialog(prompts, caption, lines, parent, projectFile);
    prompts.Exec(dialog);
}

void ShowVariantReport(TPrompts& prompts, QWidget* parent, const std::vector<std::string>& lines,
                       std::vector<TStrengthMargin> margins, const QString& projectFile) {
    TReportWindow dialog(prompts, QString::fromUtf8(kVariantReportCaption), lines, parent,
                         projectFile);
    dialog.SetMargins(std::move(margins));
    prompts.Exec(dialog);
}

}  // namespace durovia
