// The printed pages of a sweep: both charts and the table of the points, on
// paper or in a PDF file.
#pragma once

#include <QByteArray>
#include <QString>

class QPagedPaintDevice;

namespace durovia {

struct TSweepFigures;

// Lays the sweep out on the pages of `device` (a printer or a PDF writer),
// inside margins of 15 mm: the charts, the cost above the thicknesses, and
// the note under them on the first page, then the table of the points
// (SensitivityTableHeader and SensitivityTableRow), its header repeated on
// every page it runs onto. Every page has a header (`title` and
// `projectName`) and a footer (today's date and "Страница N из M"). Raises
// kadrix::EInOutError when the device fails.
void PaintSweepPages(QPagedPaintDevice& device, const TSweepFigures& figures, const QString& title,
                     const QString& projectName);

// The same pages as a PDF document on A4.
QByteArray SweepPdf(const TSweepFigures& figures, const QString& title, const QString& projectName);

}  // namespace durovia
