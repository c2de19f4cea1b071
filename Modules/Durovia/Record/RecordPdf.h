// The calculation record as a PDF document, the same from the window and from
// the command-line tool: A4 pages with a binding margin, a title page, the
// contents, the sections of the record with headers and page numbers, the
// construction drawing as vector paths on a landscape page, the fonts
// embedded, the outline and the document's information.
#pragma once

#include <QImage>
#include <string>
#include <vector>

#include "CalculationRecord.h"
#include "PdfOutline.h"

namespace durovia {

class TDrawingPainter;

// The author the record's PDF names.
inline constexpr const char* kRecordAuthor = "Stradion Дорожная Одежда";

struct TRecordPdfOptions {
    // The date on the title page; empty: today, as "dd.MM.yyyy".
    std::string Date;
    // Paints the construction drawing; nullptr: TPaperDrawingPainter.
    const TDrawingPainter* Painter = nullptr;
};

// The program as the title page names it: "Stradion Дорожная Одежда, версия
// 0.1 (Linux)".
std::string RecordProgramText();

// The record as the bytes of a PDF file. Needs a Qt Gui application (the
// window's, or TRecordGui's) and registers the record's fonts with it;
// raises kadrix::EInOutError when the document cannot be made.
std::string CalculationRecordPdf(const TCalculationRecord& record,
                                 const TRecordPdfOptions& options = {});

// Writes CalculationRecordPdf to `path` as every file of the program is
// written: through a temporary file renamed over the target
// (kadrix::WriteFileAtomically), so a failure leaves the old file whole.
void SaveCalculationRecordPdf(const TCalculationRecord& record, const std::string& path,
                              const TRecordPdfOptions& options = {});

// The pages of the same document as pictures `dpi` dots per inch, white
// paper: the pictures of the manual. `outline`, when given, gets the
// document's outline: the sections and subsections with their pages.
std::vector<QImage> CalculationRecordPages(const TCalculationRecord& record, double dpi,
                                           const TRecordPdfOptions& options = {},
                                           std::vector<TOutlineEntry>* outline = nullptr);

}  // namespace durovia
