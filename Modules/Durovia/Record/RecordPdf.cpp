/*
 * Turns a calculation record into a PDF document or into page images, both painted from one
 * TRecordLayout. For the PDF, the layout's pages are painted into an in-memory QPdfWriter at the
 * layout's resolution, each page switching the writer to its own orientation. The written bytes
 * then pass to AddOutline together with the layout's outline and the document's author, subject
 * and keywords. For images, each page's paper is scaled from layout pixels to the requested dpi
 * and painted the same way.
 */
#include "RecordPdf.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>
#include <cmath>

#include "CadGlb.h"
#include "RecordLayout.h"

#ifndef DUROVIA_VERSION
#define DUROVIA_VERSION ""
#endif

namespace durovia {

namespace {

// Zero margins make the painter's origin the paper's corner, which is where the layout's page
// frames, with their own margins, are measured from.
QPageLayout Layout(bool landscape) {
    return QPageLayout(QPageSize(QPageSize::A4),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

}  // namespace

// Example: a version of "3.14.2" gives 3.14, while an empty one, or one with no dot such as "7",
// gives 0.0.
std::string RecordProgramText() {
    // The major and minor numbers of the project's version, as the window's
    // About box shows them; 0.0 without one.
    const QStringList parts = QStringLiteral(DUROVIA_VERSION).split(u'.');
    const int major = parts.size() >= 2 ? parts[0].toInt() : 0;
    const int minor = parts.size() >= 2 ? parts[1].toInt() : 0;
    return kadrix::Format("%s, версия %d.%d (Linux)", kRecordAuthor, major, minor);
}

std::string CalculationRecordPdf(const TCalculationRecord& record,
                                 const TRecordPdfOptions& options) {
    const record::TRecordLayout layout(record, options);
    const std::vector<record::TPage>& pages = layout.Pages();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(record::kDpi);
        writer.setTitle(QString::fromStdString(record.Title));
        writer.setCreator(QString::fromStdString(RecordProgramText()));
        // The first page's orientation has to be set before the painter begins, because begin
        // opens that page.
        writer.setPageLayout(Layout(pages.front().Landscape));
        QPainter painter;
        if (!painter.begin(&writer)) {
            throw kadrix::EInOutError("Не удалось начать документ PDF");
        }
        for (std::size_t i = 0; i < pages.size(); ++i) {
            if (i > 0) {
                // Each later page's layout is set before newPage, so the new page takes its own
                // orientation.
                writer.setPageLayout(Layout(pages[i].Landscape));
                if (!writer.newPage()) {
                    throw kadrix::EInOutError("Не удалось начать новую страницу документа PDF");
                }
            }
            layout.PaintPage(painter, int(i));
        }
        if (!painter.end()) {
            throw kadrix::EInOutError("Не удалось завершить документ PDF");
        }
    }
    // The painter has ended inside the block above, so the buffer now holds the finished PDF.
    const QByteArray written = buffer.data();
    std::string subject = record.Object;
    // The subject is the object and the district joined by a comma, or just the district when
    // there is no object.
    if (!record.District.empty()) {
        subject += (subject.empty() ? "" : ", ") + record.District;
    }
    return AddOutline(std::string(written.constData(), std::size_t(written.size())),
                      layout.Outline(),
                      {kRecordAuthor, subject, "МР 21.03-99; жесткая дорожная одежда"});
}

void SaveCalculationRecordPdf(const TCalculationRecord& record, const std::string& path,
                              const TRecordPdfOptions& options) {
    // The whole PDF is built in memory first, so a layout or painting error throws before the file
    // is written.
    kadrix::WriteFileAtomically(path, CalculationRecordPdf(record, options));
}

std::vector<QImage> CalculationRecordPages(const TCalculationRecord& record, double dpi,
                                           const TRecordPdfOptions& options,
                                           std::vector<TOutlineEntry>* outline) {
    const record::TRecordLayout layout(record, options);
    if (outline) {
        *outline = layout.Outline();
    }
    std::vector<QImage> images;
    for (std::size_t i = 0; i < layout.Pages().size(); ++i) {
        const QSizeF paper = record::PageFrame(layout.Pages()[i].Landscape).Paper;
        // Example: at 150 dpi the scale is 0.125, so portrait A4 (about 9921 by 14031 layout
        // pixels) becomes a 1240 by 1754 image.
        const double scale = dpi / record::kDpi;
        QImage image(int(std::lround(paper.width() * scale)),
                     int(std::lround(paper.height() * scale)), QImage::Format_RGB32);
        // The image is filled white first, since it starts uninitialised and the pages paint only
        // their content.
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // Scaling the painter lets PaintPage draw in layout pixels as it does for the PDF.
        painter.scale(scale, scale);
        layout.PaintPage(painter, int(i));
        // The painter is ended before the image is moved into the list.
        painter.end();
        images.push_back(std::move(image));
    }
    return images;
}

}  // namespace durovia
