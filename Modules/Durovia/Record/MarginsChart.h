// The margins chart of the record: one horizontal bar a criterion, drawn into
// the flow of a section's text as one object of its document.
#pragma once

#include <QObject>
#include <QSizeF>
#include <QTextObjectInterface>
#include <vector>

#include "CalculationRecord.h"

class QPainter;
class QRectF;
class QTextCursor;

namespace durovia::record {

// The height of the chart of `chart`'s bars drawn `width` wide, in the
// layout's pixels.
double MarginsChartHeight(const TRecordChart& chart, double width);
// Paints the bars into `area`: the labels on the left, the bars on a scale
// from 0 with its ticks under them, 1 marked by a dashed rule, a failing bar
// red, each bar's value at its end.
void PaintMarginsChart(QPainter& painter, const QRectF& area, const TRecordChart& chart);

// Lays the charts of a record out as objects of its text documents: a
// document that shows a chart registers the handler once (Register), and a
// chart goes in at a cursor as one object a line (Insert). The charts must
// outlive the handler's documents.
class TMarginsChartObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

  public:
    void Register(QTextDocument& document);
    void Insert(QTextCursor& cursor, const TRecordChart& chart);

    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override;

  private:
    const TRecordChart* Chart(const QTextFormat& format) const;
    std::vector<const TRecordChart*> charts_;
};

}  // namespace durovia::record
