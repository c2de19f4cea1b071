// The construction drawing on paper: a kadrix drawing painted with QPainter
// into a rectangle of a page, dark on white, its texts as text.
#pragma once

#include <QRectF>
#include <QSizeF>

class QPainter;

namespace kadrix {
class TDrawing;
}

namespace durovia {

// Paints a drawing onto a page of the record. The record is laid out against
// this interface, so that another painter of kadrix drawings can take the
// place of TPaperDrawingPainter without the layout changing.
class TDrawingPainter {
  public:
    virtual ~TDrawingPainter() = default;
    // The width and height of what `drawing` draws, in drawing units; empty
    // for an empty drawing. The layout chooses the page by it.
    virtual QSizeF Size(const kadrix::TDrawing& drawing) const = 0;
    // Paints `drawing` as large as it fits into `target` (in the painter's
    // coordinates, y down), centred and keeping its proportions, its lines
    // `lineWidth` wide in the painter's units. An empty drawing paints
    // nothing.
    virtual void Paint(QPainter& painter, const kadrix::TDrawing& drawing, const QRectF& target,
                       double lineWidth) const = 0;
};

// The record's painter: the lines, polylines (bulges as arcs, widths kept),
// solids and texts of the model space and of the blocks it inserts (nested 32
// deep at most), layers that are off left out. Colours by layer and by block
// are resolved as CAD programs resolve them, then put on paper: white and the
// light CAD colours print black, the dark ones keep their hue. A text is
// drawn as text in DejaVu Sans, its cap height the text's height, turned,
// stretched and slanted as the entity says, so that a PDF keeps it
// searchable.
class TPaperDrawingPainter final : public TDrawingPainter {
  public:
    QSizeF Size(const kadrix::TDrawing& drawing) const override;
    void Paint(QPainter& painter, const kadrix::TDrawing& drawing, const QRectF& target,
               double lineWidth) const override;
};

}  // namespace durovia
