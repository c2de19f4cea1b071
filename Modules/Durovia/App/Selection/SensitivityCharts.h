// The charts of a sweep: the cheapest cost and the layers' thicknesses
// against the swept input, and their pictures in files and on paper.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "Design.h"
#include "Sensitivity.h"

class QChart;
class QPainter;

namespace durovia {

// TSweepFigures is what the sensitivity window shows of one sweep: the
// points planned, those done so far and what names them.
struct TSweepFigures {
    // The caption of the input swept (the table's first column) and the
    // title of the charts' axis (with its unit).
    std::string Caption;
    std::string AxisTitle;
    // The design swept, as it was when the sweep began; its layers name the
    // series and the columns.
    TDesign Design;
    // Every point of the sweep as typed, done or not, and its bounds.
    std::vector<std::string> Texts;
    long double From = 0;
    long double To = 0;
    // The design's own value of the input, when it reads.
    std::optional<long double> OwnValue;
    // The points done, in order; fewer than Texts while the sweep runs or
    // after a stop.
    std::vector<TSensitivityPoint> Points;
    // The sweep was stopped before its last point.
    bool Stopped = false;

    bool Empty() const { return Texts.empty(); }
};

// The names of the series, as the charts' legends and the tests know them.
inline constexpr const char* kCostSeriesName = "Стоимость";
// The design's own value: "Значение в проекте: 0,95".
QString OwnValueSeriesName(const TSweepFigures& figures);

// Fills `chart`, whatever it held, with the cheapest cost against the input:
// a line "Стоимость" through the points with a construction, broken where
// none passes (one series a piece, the legend naming the first), and the
// design's own value as a dashed vertical line when it lies within the
// range. The input runs along the x axis by the points' places (0, 1, …),
// labelled with their values as typed, so that both charts share one axis.
void FillCostChart(QChart& chart, const TSweepFigures& figures);
// Fills `chart` with the thicknesses of the cheapest construction, a
// stacked bar a point (one bar set a layer, named "Слой N - material",
// stacked as the construction lies: the slab on top), no bar where none
// passes, and the design's own value as in the cost chart. The chart's own
// legend is hidden: ThicknessLegend names the layers whole.
void FillThicknessChart(QChart& chart, const TSweepFigures& figures);

// The colour of layer `layer` (from 0, the slab) in the thickness chart.
QColor LayerColor(int layer);

// One entry of the thickness chart's legend: a layer (a square of its
// colour) or the design's own value (a dashed line).
struct TLegendEntry {
    QString Name;
    QColor Color;
    bool Dashed = false;
};
// The legend of the thickness chart, shown under it: the layers from the
// slab down, then the design's own value when the chart marks it.
std::vector<TLegendEntry> ThicknessLegend(const TSweepFigures& figures);

// TChartLegend shows a legend under a chart, as the pictures and pages of
// the charts paint it: the entries in rows, each whole on its row where it
// fits, as high as its width needs.
class TChartLegend : public QWidget {
  public:
    explicit TChartLegend(QWidget* parent = nullptr);

    const std::vector<TLegendEntry>& Entries() const { return entries_; }
    void SetEntries(std::vector<TLegendEntry> entries);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::vector<TLegendEntry> entries_;
};

// Where the design's own value falls on the charts' x axis (the points'
// places), or nothing when it does not read or lies outside the range.
std::optional<double> OwnValuePlace(const TSweepFigures& figures);

// The lines under the charts: the points where no construction passes, the
// design's value outside the range, the stop. Empty when there is nothing
// to say.
QString SweepNote(const TSweepFigures& figures);

// Paints both charts, the cost above the thicknesses, into `area` of
// `painter`, laid out as on a page `area` wide.
void PaintSweepCharts(QPainter& painter, const QRectF& area, const TSweepFigures& figures);
// Both charts as one picture: PNG or SVG bytes.
QByteArray SweepChartsPng(const TSweepFigures& figures);
QByteArray SweepChartsSvg(const TSweepFigures& figures, const QString& title);

}  // namespace durovia
