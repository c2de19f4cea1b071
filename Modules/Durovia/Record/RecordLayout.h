// The pages of the calculation record: the sections laid out as text
// documents paginated to the page's body, the title and contents pages, the
// drawing's landscape page, the page numbers and the outline; and the
// painting of one page. Inside the record library.
#pragma once

#include <QFont>
#include <QMarginsF>
#include <QPdfWriter>
#include <QRectF>
#include <QString>
#include <QTextDocument>
#include <memory>
#include <vector>

#include "CalculationRecord.h"
#include "PdfOutline.h"
#include "RecordPdf.h"

class QBuffer;
class QPainter;

namespace durovia {
class TDrawingPainter;
}

namespace durovia::record {

class TMarginsChartObject;

// The layout works in pixels of the PDF writer: 1200 to the inch.
inline constexpr int kDpi = 1200;
inline constexpr double Mm(double mm) {
    return mm / 25.4 * kDpi;
}
inline constexpr double Pt(double pt) {
    return pt / 72.0 * kDpi;
}
// The lengths of text formats (margins, indents, paddings, borders) are given
// to Qt's text layout in pixels of 96 to the inch, which it scales to the
// device.
inline constexpr double Px(double pt) {
    return pt / 72.0 * 96.0;
}

// A4 in the layout's pixels.
inline constexpr double kPaperWidth = Mm(210);
inline constexpr double kPaperHeight = Mm(297);

// The record's font of `points` size, bold or not: DejaVu Sans without
// ligatures, so a PDF reader reads every letter back as typed.
QFont RecordFont(double points, bool bold = false);

enum class TPageKind { Title, Contents, Flow, Drawing };

// One page of the document.
struct TPage {
    TPageKind Kind = TPageKind::Flow;
    bool Landscape = false;
    // The record's section the page belongs to; -1 for the title and the
    // contents.
    int Section = -1;
    // The document and its page shown (contents and flow pages).
    const QTextDocument* Document = nullptr;
    int DocumentPage = 0;
    // The drawing of a drawing page, which shows the section's title above
    // it when it opens the section.
    const TRecordDrawing* Drawing = nullptr;
    bool OpensSection = false;
};

// The paper, the body where the text goes, and the header and footer rows of
// a page of one orientation. The binding edge keeps 25 mm: the left of a
// portrait page, the top of a landscape one, which is bound turned.
struct TPageFrame {
    QSizeF Paper;
    QRectF Body;
    QRectF Header;
    QRectF Footer;
};
TPageFrame PageFrame(bool landscape);

// The whole layout of one record.
class TRecordLayout {
  public:
    TRecordLayout(const TCalculationRecord& record, const TRecordPdfOptions& options);
    ~TRecordLayout();
    TRecordLayout(const TRecordLayout&) = delete;
    TRecordLayout& operator=(const TRecordLayout&) = delete;

    const std::vector<TPage>& Pages() const { return pages_; }
    // The sections and their subsections with their pages, for the outline.
    const std::vector<TOutlineEntry>& Outline() const { return outline_; }

    // Paints page `index` on a painter whose coordinates are the layout's
    // pixels on the page's paper.
    void PaintPage(QPainter& painter, int index) const;

  private:
    // A heading of a flow document and the place it is listed at.
    struct THeadingMark {
        int Block = 0;  // the block's number in its document
        QString Text;
    };
    // A run of the items of one section laid out as one document.
    struct TFlow {
        int Section = 0;
        std::unique_ptr<QTextDocument> Document;
        std::vector<THeadingMark> Headings;
        // The blocks that must not end a page: the headings and the tables'
        // titles.
        std::vector<int> Keep;
        bool OpensSection = false;
    };
    struct TPart {
        TFlow* Flow = nullptr;                    // or
        const TRecordDrawing* Drawing = nullptr;  // a drawing page
        bool OpensSection = false;
    };

    std::unique_ptr<QTextDocument> NewDocument(const QSizeF& page) const;
    void BuildSection(int index);
    // Moves each heading that has no room for a few lines under it to the
    // next page.
    static void KeepHeadingsWithText(QTextDocument& document, const std::vector<int>& keep);
    // The contents with these page numbers (from 1), and the number of its
    // pages.
    void BuildContents(const std::vector<int>& sectionPages,
                       const std::vector<std::vector<int>>& headingPages);

    // The places on a drawing's page: the section's title above (when the
    // page opens the section), the drawing, its caption under it.
    struct TDrawingPlaces {
        QRectF Title;
        QRectF Drawing;
        QRectF Caption;
    };
    TDrawingPlaces DrawingPlaces(bool landscape, bool opensSection) const;
    // Whether a drawing reads better across a landscape page than down a
    // portrait one: drawn larger.
    bool DrawingLandscape(const TRecordDrawing& drawing, bool opensSection) const;
    const TDrawingPainter& Painter() const;

    void PaintTitle(QPainter& painter) const;
    void PaintEdges(QPainter& painter, const TPage& page, int index) const;
    void PaintDrawing(QPainter& painter, const TPage& page) const;

    const TCalculationRecord& record_;
    TRecordPdfOptions options_;
    QString date_;
    QString program_;
    // The device the documents measure their fonts on: a PDF writer of the
    // layout's resolution that is never printed.
    std::unique_ptr<QBuffer> metricsBuffer_;
    std::unique_ptr<QPdfWriter> metrics_;
    // Draws the margins charts inside the documents; outlives them.
    std::unique_ptr<TMarginsChartObject> charts_;
    std::vector<std::unique_ptr<TFlow>> flows_;
    std::vector<std::vector<TPart>> parts_;  // per section
    std::unique_ptr<QTextDocument> contents_;
    std::vector<TPage> pages_;
    std::vector<TOutlineEntry> outline_;
};

}  // namespace durovia::record
