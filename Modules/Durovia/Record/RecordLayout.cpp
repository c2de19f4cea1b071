/*
 * Turns a calculation record into Qt text documents laid out on portrait body pages, and into the
 * PDF's list of pages in order. The constructor builds each section into parts, each part a
 * drawing or a flow (one document for each run of other items). It moves headings and titles that
 * would end a page onto the next page, and measures where every heading lands. It then builds the
 * contents until its page count holds, since that count shifts every later page number. Finally it
 * lists the pages (title, contents, parts) and the outline, each entry with its page and place.
 * All documents share one PDF writer for measuring text and one chart handler.
 */
#include "RecordLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDate>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextTable>
#include <cmath>
#include <numeric>
#include <variant>

#include "CadGlb.h"
#include "MarginsChart.h"
#include "RecordGui.h"

namespace durovia::record {

namespace {

// The sizes of the record's text, in points.
constexpr double kSectionTitleSize = 13;
constexpr double kHeadingSize = 11;
constexpr double kBodySize = 10;
constexpr double kReportSize = 9.5;
constexpr double kTableSize = 8.5;
constexpr double kNoteSize = 8;
// A heading needs this much room under it on its page, or it goes to the
// next one with its text: about four lines.
constexpr double kRoomUnderHeading = Pt(56);
// A wrapped report line goes on this far right of where it began.
constexpr double kReportHangingIndent = Px(18);

QString Qs(const std::string& text) {
    return QString::fromStdString(text);
}

QTextCharFormat CharFormat(double points, bool bold = false) {
    QTextCharFormat format;
    format.setFont(RecordFont(points, bold));
    format.setForeground(Qt::black);
    return format;
}

QTextBlockFormat BlockFormat(double above, double below, Qt::Alignment align = Qt::AlignLeft) {
    QTextBlockFormat format;
    format.setTopMargin(above);
    format.setBottomMargin(below);
    format.setAlignment(align);
    return format;
}

// Writes paragraphs and tables into a document in order; the document's
// first, empty block takes the first paragraph.
class TWriter {
  public:
    // The document is laid out once, when it is written: the changes are
    // one edit.
    explicit TWriter(QTextDocument& document) : cursor_(&document) { cursor_.beginEditBlock(); }
    ~TWriter() { cursor_.endEditBlock(); }
    TWriter(const TWriter&) = delete;
    TWriter& operator=(const TWriter&) = delete;

    // Appends a paragraph and answers its block's number.
    int Paragraph(const QString& text, const QTextBlockFormat& block,
                  const QTextCharFormat& chars) {
        // The first paragraph of a document, and the first one after a table, go into the empty
        // block the cursor already stands in: a new document starts with one, and a cursor moved
        // to the end after a table stands in the block that follows it.
        if (fresh_) {
            cursor_.setBlockFormat(block);
            cursor_.setBlockCharFormat(chars);
            fresh_ = false;
        } else {
            cursor_.insertBlock(block, chars);
        }
        cursor_.insertText(text, chars);
        // The number lets findBlockByNumber find the block again for the headings' places and for
        // KeepHeadingsWithText.
        return cursor_.blockNumber();
    }

    void Table(const TRecordTable& table) {
        const int columns = int(table.Columns.size());
        QTextTableFormat format;
        // One header row, which Qt repeats at the top of each page the table runs onto; the table
        // spans the full width of the body.
        format.setHeaderRowCount(1);
        format.setBorder(Px(0.5));
        format.setBorderBrush(Qt::black);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setBorderCollapse(true);
        format.setCellSpacing(0);
        format.setCellPadding(Px(2.5));
        format.setTopMargin(Px(3));
        format.setBottomMargin(Px(4));
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        // Each column gets its width's share of the total of Widths: widths {2, 1, 1} give 50, 25
        // and 25 percent. A column past the end of Widths, or every column when the total is not
        // positive, gets 1/columns.
        const double total = std::accumulate(table.Widths.begin(), table.Widths.end(), 0.0);
        QList<QTextLength> widths;
        for (int c = 0; c < columns; ++c) {
            const double share = c < int(table.Widths.size()) && total > 0
                                     ? table.Widths[std::size_t(c)] / total
                                     : 1.0 / columns;
            widths.append(QTextLength(QTextLength::PercentageLength, 100 * share));
        }
        format.setColumnWidthConstraints(widths);
        // One row more than Rows, for the column titles.
        QTextTable* text = cursor_.insertTable(int(table.Rows.size()) + 1, columns, format);

        // Every cell ruled: one line between two cells, as the borders
        // collapse.
        for (int r = 0; r <= int(table.Rows.size()); ++r) {
            for (int c = 0; c < columns; ++c) {
                QTextTableCell cell = text->cellAt(r, c);
                QTextTableCellFormat ruled = cell.format().toTableCellFormat();
                ruled.setBorder(Px(0.5));
                ruled.setBorderBrush(Qt::black);
                ruled.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
                if (r == 0) {
                    ruled.setBackground(QColor(0xE6, 0xE6, 0xE6));
                }
                cell.setFormat(ruled);
            }
        }
        const QTextCharFormat header = CharFormat(kTableSize, true);
        for (int c = 0; c < columns; ++c) {
            QTextCursor in = text->cellAt(0, c).firstCursorPosition();
            in.setBlockFormat(BlockFormat(0, 0, Qt::AlignHCenter));
            in.insertText(Qs(table.Columns[std::size_t(c)]), header);
        }
        for (std::size_t r = 0; r < table.Rows.size(); ++r) {
            // The row whose index equals MarkedRow is set bold.
            const QTextCharFormat chars = CharFormat(kTableSize, int(r) == table.MarkedRow);
            const auto& row = table.Rows[r];
            // A row shorter than the columns leaves its last cells empty; values beyond the
            // columns are not written.
            for (int c = 0; c < columns && c < int(row.size()); ++c) {
                const bool numeric = c < int(table.Numeric.size()) && table.Numeric[std::size_t(c)];
                QTextCursor in = text->cellAt(int(r) + 1, c).firstCursorPosition();
                in.setBlockFormat(BlockFormat(0, 0, numeric ? Qt::AlignRight : Qt::AlignLeft));
                in.insertText(Qs(row[std::size_t(c)]), chars);
            }
        }
        // Leaves the table, so that the next Paragraph reuses the empty block after it.
        cursor_.movePosition(QTextCursor::End);
        fresh_ = true;
    }

    // Appends a chart as one object on a line of its own.
    void Chart(TMarginsChartObject& objects, const TRecordChart& chart) {
        // The chart's character sits in an empty paragraph of its own, with Px(2) above it and
        // Px(4) below.
        Paragraph(QString(), BlockFormat(Px(2), Px(4)), CharFormat(kTableSize));
        objects.Insert(cursor_, chart);
    }

  private:
    QTextCursor cursor_;
    bool fresh_ = true;
};

// The top of a block's first line in the document: a line that would cross
// a page's end is laid out at the top of the next page, below the block's
// own position.
double BlockTop(QTextDocument& document, const QTextBlock& block) {
    document.documentLayout()->blockBoundingRect(block);  // lays the block out
    const QTextLayout* layout = block.layout();
    // A block with no lines counts from its own top.
    const double first = layout->lineCount() > 0 ? layout->lineAt(0).y() : 0;
    return layout->position().y() + first;
}

}  // namespace

QFont RecordFont(double points, bool bold) {
    QFont font(QString::fromLatin1(kRecordFontFamily));
    // Whole pixels of the layout: a size in points would be taken at the
    // resolution of whatever device paints it.
    font.setPixelSize(int(std::lround(Pt(points))));
    font.setBold(bold);
    // No ligatures: "fi" stays two letters for a reader of the PDF.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

TPageFrame PageFrame(bool landscape) {
    TPageFrame frame;
    frame.Paper = landscape ? QSizeF(kPaperHeight, kPaperWidth) : QSizeF(kPaperWidth, kPaperHeight);
    // Left, top, right, bottom of the body; the header and footer rows sit
    // in the top and bottom margins.
    const QMarginsF margins = landscape ? QMarginsF(Mm(15), Mm(30), Mm(15), Mm(20))
                                        : QMarginsF(Mm(25), Mm(20), Mm(12), Mm(20));
    frame.Body = QRectF(QPointF(0, 0), frame.Paper).marginsRemoved(margins);
    // The header's bottom is 6 mm above the body and the footer's top 6 mm below it, each one row
    // of Pt(11).
    const double row = Pt(11);
    frame.Header =
        QRectF(frame.Body.left(), frame.Body.top() - Mm(6) - row, frame.Body.width(), row);
    frame.Footer = QRectF(frame.Body.left(), frame.Body.bottom() + Mm(6), frame.Body.width(), row);
    return frame;
}

TRecordLayout::TRecordLayout(const TCalculationRecord& record, const TRecordPdfOptions& options)
    : record_(record), options_(options), charts_(std::make_unique<TMarginsChartObject>()) {
    // Needs a Gui application, and the fonts must be known before anything is measured.
    RegisterRecordFonts();
    date_ = options.Date.empty() ? QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))
                                 : Qs(options.Date);
    program_ = Qs(RecordProgramText());
    // A PDF writer into a memory buffer at kDpi is the paint device of every document, so all of
    // them measure text on the same device and resolution.
    metricsBuffer_ = std::make_unique<QBuffer>();
    metricsBuffer_->open(QIODevice::WriteOnly);
    metrics_ = std::make_unique<QPdfWriter>(metricsBuffer_.get());
    metrics_->setResolution(kDpi);

    const int sections = int(record.Sections.size());
    parts_.resize(static_cast<std::size_t>(sections));
    for (int i = 0; i < sections; ++i) {
        // Sections are built in order, so flows_ holds their flows in section order, which
        // BuildContents relies on.
        BuildSection(i);
    }
    // Every flow is laid out on portrait body pages, so one height divides each of them into
    // pages.
    const double pageHeight = PageFrame(false).Body.height();
    for (const auto& flow : flows_) {
        // Done before measuring, because the page breaks it adds move the headings that follow.
        KeepHeadingsWithText(*flow->Document, flow->Keep);
    }

    // Where each section and heading lands, counted from the first page after
    // the contents.
    std::vector<int> sectionStart(static_cast<std::size_t>(sections), 0);
    std::vector<std::vector<int>> headingPage(static_cast<std::size_t>(sections));
    std::vector<std::vector<double>> headingTop(static_cast<std::size_t>(sections));
    int page = 0;
    for (int i = 0; i < sections; ++i) {
        sectionStart[std::size_t(i)] = page;
        for (const TPart& part : parts_[std::size_t(i)]) {
            // A drawing takes exactly one page.
            if (!part.Flow) {
                ++page;
                continue;
            }
            QTextDocument& document = *part.Flow->Document;
            for (const THeadingMark& heading : part.Flow->Headings) {
                const double top = BlockTop(document, document.findBlockByNumber(heading.Block));
                // Example: pages 1000 high and a heading at 2350 give inside 2, the flow's third
                // page, 350 below its body's top. headingTop is that place as a share of the
                // paper's height from its top, the form TOutlineEntry::Top takes.
                const int inside = int(std::floor(top / pageHeight));
                headingPage[std::size_t(i)].push_back(page + inside);
                headingTop[std::size_t(i)].push_back(
                    (PageFrame(false).Body.top() + top - inside * pageHeight) / kPaperHeight);
            }
            page += document.pageCount();
        }
    }

    // The contents takes the pages after the title; its own length moves
    // every number after it, so it is made until its length holds.
    int contentsPages = 1;
    // first is the printed number of the first body page, after the title and the contents. Each
    // build uses the page count of the build before it; at most four builds are made.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const int first = 1 + contentsPages + 1;  // page numbers from 1
        std::vector<int> sectionPages;
        std::vector<std::vector<int>> headingPages;
        for (int i = 0; i < sections; ++i) {
            sectionPages.push_back(first + sectionStart[std::size_t(i)]);
            headingPages.emplace_back();
            for (int p : headingPage[std::size_t(i)]) {
                headingPages.back().push_back(first + p);
            }
        }
        BuildContents(sectionPages, headingPages);
        if (contents_->pageCount() == contentsPages) {
            break;
        }
        contentsPages = contents_->pageCount();
    }

    // pages_ runs: the title, one entry for each contents page, then each section's parts in
    // order. A drawing is one page, its orientation from DrawingLandscape; a flow gives one entry
    // for each page of its document.
    pages_.push_back({TPageKind::Title});
    for (int p = 0; p < contents_->pageCount(); ++p) {
        pages_.push_back({TPageKind::Contents, false, -1, contents_.get(), p});
    }
    // An index from 0 into pages_, which is where TOutlineEntry::Page counts from; with one
    // contents page the body starts at index 2, printed page 3.
    const int firstBodyPage = int(pages_.size());
    for (int i = 0; i < sections; ++i) {
        for (const TPart& part : parts_[std::size_t(i)]) {
            if (part.Drawing) {
                pages_.push_back({TPageKind::Drawing,
                                  DrawingLandscape(*part.Drawing, part.OpensSection), i, nullptr, 0,
                                  part.Drawing, part.OpensSection});
                continue;
            }
            for (int p = 0; p < part.Flow->Document->pageCount(); ++p) {
                pages_.push_back({TPageKind::Flow, false, i, part.Flow->Document.get(), p});
            }
        }
    }

    for (int i = 0; i < sections; ++i) {
        // A section's entry points to the top of its first page. Its headings follow in the order
        // they were measured, with k running across all the section's flows as headingPage does.
        TOutlineEntry entry{record.Sections[std::size_t(i)].Title,
                            firstBodyPage + sectionStart[std::size_t(i)],
                            0,
                            {}};
        std::size_t k = 0;
        for (const TPart& part : parts_[std::size_t(i)]) {
            for (std::size_t h = 0; part.Flow && h < part.Flow->Headings.size(); ++h, ++k) {
                entry.Children.push_back({part.Flow->Headings[h].Text.toStdString(),
                                          firstBodyPage + headingPage[std::size_t(i)][k],
                                          headingTop[std::size_t(i)][k],
                                          {}});
            }
        }
        outline_.push_back(std::move(entry));
    }
}

TRecordLayout::~TRecordLayout() = default;

// Every document lays out on the metrics writer, with no margin so that its page is the body, with
// undo off, and with the chart handler registered.
std::unique_ptr<QTextDocument> TRecordLayout::NewDocument(const QSizeF& page) const {
    auto document = std::make_unique<QTextDocument>();
    document->documentLayout()->setPaintDevice(metrics_.get());
    document->setDefaultFont(RecordFont(kBodySize));
    document->setUndoRedoEnabled(false);
    document->setDocumentMargin(0);
    document->setPageSize(page);
    charts_->Register(*document);
    return document;
}

// A section's items become parts in order: each drawing a part of its own, each run of other items
// between drawings a flow, started at the first item that needs one. Only a flow that is the
// section's first part carries the section's title. A section with nothing in it still gets that
// flow.
void TRecordLayout::BuildSection(int index) {
    const TRecordSection& section = record_.Sections[std::size_t(index)];
    std::vector<TPart>& parts = parts_[std::size_t(index)];
    TFlow* flow = nullptr;
    std::unique_ptr<TWriter> writer;
    const auto startFlow = [&] {
        flows_.push_back(std::make_unique<TFlow>());
        flow = flows_.back().get();
        flow->Section = index;
        flow->Document = NewDocument(PageFrame(false).Body.size());
        flow->OpensSection = parts.empty();
        // Replacing writer destroys the previous one, which ends its document's edit block.
        writer = std::make_unique<TWriter>(*flow->Document);
        if (flow->OpensSection) {
            writer->Paragraph(Qs(section.Title), BlockFormat(0, Px(8)),
                              CharFormat(kSectionTitleSize, true));
        }
        parts.push_back({flow, nullptr, flow->OpensSection});
    };
    for (const TRecordItem& item : section.Items) {
        if (const auto* drawing = std::get_if<TRecordDrawing>(&item)) {
            // A drawing ends the current flow; the next item of another kind starts a new one.
            parts.push_back({nullptr, drawing, parts.empty()});
            flow = nullptr;
            continue;
        }
        if (!flow) {
            startFlow();
        }
        if (const auto* heading = std::get_if<TRecordHeading>(&item)) {
            const int block = writer->Paragraph(Qs(heading->Text), BlockFormat(Px(10), Px(4)),
                                                CharFormat(kHeadingSize, true));
            flow->Headings.push_back({block, Qs(heading->Text)});
            // A heading is both an outline entry and a block kept with the text under it.
            flow->Keep.push_back(block);
        } else if (const auto* text = std::get_if<TRecordText>(&item)) {
            for (const std::string& line : text->Lines) {
                if (text->Report) {
                    // One printed line a report line, blanks kept; a long
                    // one goes on indented. The report stands a little apart
                    // from what is above it.
                    QTextBlockFormat format =
                        BlockFormat(&line == &text->Lines.front() ? Px(4) : 0, 0);
                    // The left margin and the negative indent cancel on the first line, which
                    // starts at the margin's edge; its wrapped lines sit Px(18) right of it. Only
                    // the report's first line has space above.
                    format.setLeftMargin(kReportHangingIndent);
                    format.setTextIndent(-kReportHangingIndent);
                    writer->Paragraph(Qs(line), format, CharFormat(kReportSize));
                } else {
                    writer->Paragraph(Qs(line), BlockFormat(0, Px(3)), CharFormat(kBodySize));
                }
            }
        } else if (const auto* table = std::get_if<TRecordTable>(&item)) {
            if (!table->Title.empty()) {
                const int block = writer->Paragraph(Qs(table->Title), BlockFormat(Px(6), Px(2)),
                                                    CharFormat(kBodySize, true));
                // The table's title is kept with the table under it.
                flow->Keep.push_back(block);
            }
            writer->Table(*table);
            for (const std::string& note : table->Notes) {
                writer->Paragraph(Qs(note), BlockFormat(0, Px(2)), CharFormat(kNoteSize));
            }
        } else if (const auto* chart = std::get_if<TRecordChart>(&item)) {
            // A chart's title is written even when it is empty, and is kept with the chart.
            const int block = writer->Paragraph(Qs(chart->Title), BlockFormat(Px(6), Px(2)),
                                                CharFormat(kBodySize, true));
            flow->Keep.push_back(block);
            writer->Chart(*charts_, *chart);
            for (const std::string& note : chart->Notes) {
                writer->Paragraph(Qs(note), BlockFormat(0, Px(2)), CharFormat(kNoteSize));
            }
        }
    }
    if (parts.empty()) {
        startFlow();
    }
}

// Gives a kept block a page break before it when less than kRoomUnderHeading is left below it on
// its page. A block that already starts within Pt(12) of its page's top is skipped, as a break
// would gain nothing there. Example: on pages 1000 high, a block at 1900 that is 20 high leaves
// 2000 − 1920 = 80 below it.
void TRecordLayout::KeepHeadingsWithText(QTextDocument& document, const std::vector<int>& keep) {
    const double pageHeight = document.pageSize().height();
    // In order: each move shifts what follows, and the next block is
    // measured after it.
    for (std::size_t k = 0; k < keep.size(); ++k) {
        const QTextBlock block = document.findBlockByNumber(keep[k]);
        const double top = BlockTop(document, block);
        const double page = std::floor(top / pageHeight);
        const double bottom = top + block.layout()->boundingRect().height();
        const double room = (page + 1) * pageHeight - bottom;
        if (room >= kRoomUnderHeading || top - page * pageHeight < Pt(12)) {
            continue;
        }
        // A table's title right under a heading goes with the heading.
        QTextBlock moved = block;
        // A kept block right after another, such as a title after its heading: when both are on
        // the same page the earlier one takes the break, so the two stay together.
        if (k > 0 && keep[k - 1] == keep[k] - 1) {
            const QTextBlock heading = block.previous();
            if (std::floor(BlockTop(document, heading) / pageHeight) == page) {
                moved = heading;
            }
        }
        QTextBlockFormat format;
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        // Merging keeps the block's other format; the next block is measured after the layout has
        // taken the break in.
        QTextCursor(moved).mergeBlockFormat(format);
    }
}

void TRecordLayout::BuildContents(const std::vector<int>& sectionPages,
                                  const std::vector<std::vector<int>>& headingPages) {
    // Made anew on each call, so a rebuild starts from empty contents.
    contents_ = NewDocument(PageFrame(false).Body.size());
    QTextCursor cursor(contents_.get());
    cursor.beginEditBlock();
    cursor.setBlockFormat(BlockFormat(0, Px(10)));
    cursor.setBlockCharFormat(CharFormat(kSectionTitleSize, true));
    cursor.insertText(QStringLiteral("Содержание"), CharFormat(kSectionTitleSize, true));

    // One row for each section and each heading; insertTable gets at least one row.
    int rows = 0;
    for (std::size_t i = 0; i < record_.Sections.size(); ++i) {
        rows += 1 + int(headingPages[i].size());
    }
    QTextTableFormat format;
    format.setBorder(0);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    format.setCellSpacing(0);
    format.setCellPadding(Px(1.5));
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 90),
                                      QTextLength(QTextLength::PercentageLength, 10)});
    QTextTable* table = cursor.insertTable(std::max(rows, 1), 2, format);
    int row = 0;
    // A section's row is bold with Px(4) above it; a heading's row is plain and indented Px(14).
    // Page numbers are right-aligned in the narrow column.
    const auto entry = [&](const QString& title, int page, bool section) {
        QTextCursor text = table->cellAt(row, 0).firstCursorPosition();
        QTextBlockFormat indent = BlockFormat(section ? Px(4) : 0, 0);
        indent.setLeftMargin(section ? 0 : Px(14));
        text.setBlockFormat(indent);
        text.insertText(title, CharFormat(kBodySize, section));
        QTextCursor number = table->cellAt(row, 1).firstCursorPosition();
        number.setBlockFormat(BlockFormat(section ? Px(4) : 0, 0, Qt::AlignRight));
        number.insertText(QString::number(page), CharFormat(kBodySize, section));
        ++row;
    };
    const auto& sections = record_.Sections;
    // Headings are gathered by section from flows_, in the order headingPages was measured in.
    std::vector<std::vector<QString>> titles(sections.size());
    for (const auto& flow : flows_) {
        for (const THeadingMark& heading : flow->Headings) {
            titles[std::size_t(flow->Section)].push_back(heading.Text);
        }
    }
    for (std::size_t i = 0; i < sections.size(); ++i) {
        entry(Qs(sections[i].Title), sectionPages[i], true);
        for (std::size_t h = 0; h < titles[i].size(); ++h) {
            entry(titles[i][h], headingPages[i][h], false);
        }
    }
    cursor.endEditBlock();
}

}  // namespace durovia::record
