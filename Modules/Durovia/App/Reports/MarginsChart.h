// The margins chart "Запасы прочности" of one checked construction: a bar for
// each criterion of its checks (TStrengthMargin), as long as the ratio of
// what the construction has to what the criterion requires, the bars of the
// criteria that fail in red, and the required ratio 1,0 marked by a line. The
// variants window shows it beside its preview; the report window prints it
// after a variant's report.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "StrengthMargins.h"

class QLabel;
class QPainter;
class QRectF;
class QStackedLayout;

class QChart;
class QChartView;

namespace durovia {

// The colours of the bars of the criteria that pass and of those that fail.
QColor MarginPassedColor();
QColor MarginFailedColor();

// The whole text of a bar, as its hint tells it: the label, the ratio and
// the verdict.
QString MarginTip(const TStrengthMargin& margin);

// A new chart of `margins`: one QHorizontalBarSeries of one QBarSet, its bars
// in the order of the margins from the top, those of failing criteria
// selected, so that they take the set's selected colour (MarginFailedColor);
// the categories, the bars' labels, on the left, in the chart's order from the
// bottom, so that category i is the margin n - 1 - i; a dashed line at 1,0;
// the value axis at the bottom from 0, its numbers with the decimal separator
// in force. A label wider than `labelWidth` pixels of the chart's font goes
// on over more lines, broken at blanks.
std::unique_ptr<QChart> MakeMarginsChart(const std::vector<TStrengthMargin>& margins,
                                         int labelWidth);

// Paints the chart of `margins` into `target` of a painter on a printer or a
// PDF: laid out at the size `target` has in pixels of a screen (`target` in
// the painter's pixels over `scale`), so that its texts keep the size they
// have on the screen relative to the chart, and scaled up to `target`.
void PaintMarginsChart(QPainter& painter, const QRectF& target, qreal scale,
                       const std::vector<TStrengthMargin>& margins);

// TMarginsView shows the margins chart of one construction, or a text in
// its place: why there is no chart (the error of the checks) or nothing at
// all. Pointing at a bar or its label tells the bar's whole text (MarginTip).
class TMarginsView : public QWidget {
    Q_OBJECT

  public:
    explicit TMarginsView(QWidget* parent = nullptr);
    ~TMarginsView() override;

    // Shows the chart of `margins`; with none, the text that the chosen
    // checks give no margins.
    void ShowMargins(std::vector<TStrengthMargin> margins);
    // Shows `text` in the chart's place; the empty text leaves the place
    // empty.
    void ShowText(const QString& text);

    // What is shown: the margins of the chart, and the text shown in its
    // place (empty while the chart shows).
    const std::vector<TStrengthMargin>& Margins() const { return margins_; }
    QString Text() const;
    // The chart shown; nullptr while a text shows in its place.
    QChart* Chart() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // The width the chart's labels are wrapped to at the view's width.
    int LabelWidth() const;
    // Makes the chart of margins_ anew.
    void Rebuild();
    // The margin whose bar or label is at `pos` of the view's viewport.
    const TStrengthMargin* MarginAt(const QPoint& pos) const;

    std::vector<TStrengthMargin> margins_;
    QStackedLayout* pages_ = nullptr;
    QChartView* chChart_ = nullptr;
    QLabel* stText_ = nullptr;
    int labelWidth_ = 0;
};

}  // namespace durovia
