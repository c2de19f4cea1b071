// The drawing view control: a kadrix drawing shown on a black background,
// with the zoom and pan actions of a CAD view and the cursor's position in
// drawing units.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QWidget>
#include <memory>
#include <vector>

class QPainter;

namespace kadrix {
class TDrawing;
}

namespace durovia {

// What the view shows in place of a picture it has no memory for (a window
// stretched beyond what the memory holds).
inline constexpr const char* kNoMemoryForPicture = "Недостаточно памяти для показа чертежа";

// CadView draws a TDrawing it does not own: LINE, POLYLINE, TEXT, INSERT
// (nested, scaled, rotated) and SOLID, in the colours of the standard
// 256-colour CAD palette by layer and by entity. A text too low on the
// screen to be read is left out, and the marks of a hatch packed too tight
// on the screen are drawn sparser (display::PaintDisplayList). The drawing
// must outlive the view or be replaced with SetDrawing(nullptr) first.
class CadView : public QWidget {
    Q_OBJECT

  public:
    explicit CadView(QWidget* parent = nullptr);
    ~CadView() override;

    void SetDrawing(const kadrix::TDrawing* drawing);
    const kadrix::TDrawing* Drawing() const { return drawing_; }

    // A preview is a picture too small for every mark of a hatch: it draws
    // them sparser than a drawing window does. Off at first.
    void SetPreview(bool preview);

    // The drawing units shown: the visible window of the drawing.
    QRectF ViewWindow() const;
    // Drawing point of a widget pixel, and back.
    QPointF ToDrawing(const QPointF& pixel) const;
    QPointF ToScreen(const QPointF& point) const;

  public slots:
    // The eight actions of the view's tool bar.
    void ZoomWindow();   // the next rubber band picked with the mouse becomes the view
    void ZoomAll();      // the drawing's limits and extents together
    void ZoomPrev();     // the view before the last change
    void Pan();          // the next drags move the view
    void ZoomIn();       // the view's size times 0.5 about its centre
    void ZoomOut();      // the view's size times 2 about its centre
    void SolveLimits();  // fit the drawing's extents into the view
    void Redraw();

  signals:
    // On every mouse move over the view: the cursor in drawing units.
    void CursorMoved(double x, double y);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    struct TState;

    // The view is its centre in drawing units and its scale in pixels per
    // unit; every change goes through SetView, which remembers the view it
    // leaves for ZoomPrev when `record` is set.
    void SetView(const QPointF& centre, double scale, bool record);
    // The view in which `window` (drawing units) fills the widget, enlarged
    // by `margin` of its size on every side.
    void FitWindow(const QRectF& window, double margin, bool record);
    // The display list made again from the drawing, and the picture with it.
    void Rebuild();
    void Invalidate();
    void UpdateCursor();
    // Paints the drawing in a picture of `size` with the current view.
    void Render(QPainter& painter, const QSize& size) const;

    const kadrix::TDrawing* drawing_ = nullptr;
    std::unique_ptr<TState> state_;
};

}  // namespace durovia
