#include "Drawing/CadView.h"

#include <QImage>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QVector>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "Drawing/DisplayList.h"

namespace durovia {

using display::TBox;
using display::TDisplayList;
using display::TFonts;
using display::TScreenMap;
using display::TView;

namespace {

// The fit of the extents leaves this part of their size free on every side.
constexpr double kFitMargin = 0.03;
// The drawing has no limits of its own: ZoomAll takes those of a new DXF
// drawing together with the extents.
const QRectF kDefaultLimits(0, 0, 12, 9);
// The scale stays in a range where the arithmetic of the view is exact
// enough and nothing overflows.
constexpr double kMinScale = 1e-9;
constexpr double kMaxScale = 1e9;
// A wheel notch zooms by this factor.
constexpr double kWheelStep = 1.25;
// ZoomPrev goes back at most this many views.
constexpr std::size_t kHistoryDepth = 50;
// A press and release closer than this are a click, not a rubber band.
constexpr int kBandThreshold = 3;

enum class TMode { None, ZoomWindow, Pan };

}  // namespace

struct CadView::TState {
    TView View;
    bool HasView = false;
    // The window of the last fit while no other change followed: a resize
    // fits it again, so a view fitted before its window was laid out is
    // right once it is.
    std::optional<std::pair<QRectF, double>> Fitted;
    std::vector<TView> History;
    bool WheelZooming = false;  // a run of wheel notches is one step back

    TMode Mode = TMode::None;
    bool Banding = false;
    QPoint BandFrom;
    QPoint BandTo;
    bool Panning = false;
    bool PanMoved = false;
    Qt::MouseButton PanButton = Qt::NoButton;
    QPoint PanLast;

    TFonts Fonts;
    TDisplayList List;
    QImage Picture;
    bool PictureValid = false;
    bool Preview = false;
    // Kept between paints, so a redraw allocates nothing.
    mutable QVector<QLineF> Lines;
};

CadView::CadView(QWidget* parent) : QWidget(parent), state_(std::make_unique<TState>()) {
    setObjectName(QStringLiteral("CadView"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(40, 30);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(false);
    UpdateCursor();
}

CadView::~CadView() = default;

void CadView::SetDrawing(const kadrix::TDrawing* drawing) {
    drawing_ = drawing;
    Rebuild();
    if (!state_->HasView) {
        FitWindow(state_->List.Extents.Empty() ? kDefaultLimits : state_->List.Extents.Rect(),
                  kFitMargin, false);
    }
}

void CadView::SetPreview(bool preview) {
    state_->Preview = preview;
    Invalidate();
}

QRectF CadView::ViewWindow() const {
    const TView& v = state_->View;
    const double w = width() / v.Scale;
    const double h = height() / v.Scale;
    return QRectF(v.Centre.x() - w / 2, v.Centre.y() - h / 2, w, h);
}

QPointF CadView::ToDrawing(const QPointF& pixel) const {
    const TView& v = state_->View;
    return {v.Centre.x() + (pixel.x() - width() / 2.0) / v.Scale,
            v.Centre.y() - (pixel.y() - height() / 2.0) / v.Scale};
}

QPointF CadView::ToScreen(const QPointF& point) const {
    return TScreenMap(state_->View, QSizeF(size())).Map(point);
}

void CadView::SetView(const QPointF& centre, double scale, bool record) {
    TState& s = *state_;
    TView view{centre, std::clamp(scale, kMinScale, kMaxScale)};
    if (!std::isfinite(view.Centre.x()) || !std::isfinite(view.Centre.y())) {
        return;
    }
    if (record && s.HasView && !(view == s.View)) {
        s.History.push_back(s.View);
        if (s.History.size() > kHistoryDepth) {
            s.History.erase(s.History.begin());
        }
    }
    s.View = view;
    s.HasView = true;
    s.Fitted.reset();
    s.WheelZooming = false;
    Invalidate();
}

void CadView::FitWindow(const QRectF& window, double margin, bool record) {
    double w = std::abs(window.width());
    double h = std::abs(window.height());
    if (w <= 0 && h <= 0) {
        w = h = 1;  // a single point: any scale shows it
    }
    w *= 1 + 2 * margin;
    h *= 1 + 2 * margin;
    const double sx = w > 0 ? std::max(width(), 1) / w : kMaxScale;
    const double sy = h > 0 ? std::max(height(), 1) / h : kMaxScale;
    SetView(window.center(), std::min(sx, sy), record);
    state_->Fitted = std::make_pair(window, margin);
}

void CadView::Rebuild() {
    TState& s = *state_;
    s.List = TDisplayList();
    if (drawing_) {
        s.List = display::BuildDisplayList(*drawing_, s.Fonts);
    }
    Invalidate();
}

void CadView::Invalidate() {
    state_->PictureValid = false;
    update();
}

void CadView::UpdateCursor() {
    const TState& s = *state_;
    if (s.Panning) {
        setCursor(Qt::ClosedHandCursor);
    } else if (s.Mode == TMode::Pan) {
        setCursor(Qt::OpenHandCursor);
    } else {
        setCursor(Qt::CrossCursor);
    }
}

// ---------------------------------------------------------------------------
// Actions

void CadView::ZoomWindow() {
    state_->Mode = TMode::ZoomWindow;
    state_->Banding = false;
    UpdateCursor();
    update();
}

void CadView::ZoomAll() {
    state_->Mode = TMode::None;
    UpdateCursor();
    TBox box = state_->List.Extents;
    box.Add(QPointF(kDefaultLimits.left(), kDefaultLimits.top()));
    box.Add(QPointF(kDefaultLimits.right(), kDefaultLimits.bottom()));
    FitWindow(box.Rect(), kFitMargin, true);
}

void CadView::ZoomPrev() {
    TState& s = *state_;
    s.Mode = TMode::None;
    UpdateCursor();
    if (s.History.empty()) {
        return;
    }
    const TView previous = s.History.back();
    s.History.pop_back();
    SetView(previous.Centre, previous.Scale, false);
}

void CadView::Pan() {
    state_->Mode = TMode::Pan;
    state_->Banding = false;
    UpdateCursor();
    update();
}

void CadView::ZoomIn() {
    state_->Mode = TMode::None;
    UpdateCursor();
    SetView(state_->View.Centre, state_->View.Scale * 2, true);
}

void CadView::ZoomOut() {
    state_->Mode = TMode::None;
    UpdateCursor();
    SetView(state_->View.Centre, state_->View.Scale / 2, true);
}

void CadView::SolveLimits() {
    state_->Mode = TMode::None;
    UpdateCursor();
    const TBox& extents = state_->List.Extents;
    FitWindow(extents.Empty() ? kDefaultLimits : extents.Rect(), kFitMargin, true);
}

void CadView::Redraw() {
    state_->Mode = TMode::None;
    UpdateCursor();
    Rebuild();
}

// ---------------------------------------------------------------------------
// Painting

void CadView::Render(QPainter& painter, const QSize& size) const {
    display::PaintDisplayList(
        painter, state_->List, state_->View, size, state_->Lines,
        state_->Preview ? display::kPreviewMarksPerPixel : display::kMostMarksPerPixel);
}

void CadView::paintEvent(QPaintEvent*) {
    TState& s = *state_;
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (!s.PictureValid || s.Picture.size() != pixels) {
        if (s.Picture.size() != pixels) {
            s.Picture = QImage(pixels, QImage::Format_RGB32);
            s.Picture.setDevicePixelRatio(ratio);
        }
        if (!s.Picture.isNull()) {
            QPainter picture(&s.Picture);
            Render(picture, size());
            s.PictureValid = true;
        }
    }
    QPainter painter(this);
    if (s.Picture.isNull() && !pixels.isEmpty()) {
        // No memory for a picture of this size: the view says so instead of
        // showing black, and the window goes on.
        painter.fillRect(rect(), palette().window());
        painter.setPen(palette().windowText().color());
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap,
                         QString::fromUtf8(kNoMemoryForPicture));
        return;
    }
    painter.drawImage(QPoint(0, 0), s.Picture);
    if (s.Banding) {
        painter.setPen(QPen(Qt::white, 0, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(s.BandFrom, s.BandTo).normalized());
    }
}

void CadView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (const auto fitted = state_->Fitted) {
        FitWindow(fitted->first, fitted->second, false);
    }
    Invalidate();
}

// ---------------------------------------------------------------------------
// Mouse

void CadView::mousePressEvent(QMouseEvent* event) {
    TState& s = *state_;
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::MiddleButton ||
        (event->button() == Qt::LeftButton && s.Mode == TMode::Pan)) {
        s.Panning = true;
        s.PanMoved = false;
        s.PanButton = event->button();
        s.PanLast = pos;
        UpdateCursor();
    } else if (event->button() == Qt::LeftButton && s.Mode == TMode::ZoomWindow) {
        if (s.Banding) {
            // The second click of a window picked by two clicks.
            s.BandTo = pos;
        } else {
            s.Banding = true;
            s.BandFrom = s.BandTo = pos;
        }
        update();
    }
    event->accept();
}

void CadView::mouseMoveEvent(QMouseEvent* event) {
    TState& s = *state_;
    const QPoint pos = event->position().toPoint();
    const QPointF point = ToDrawing(event->position());
    emit CursorMoved(point.x(), point.y());
    if (s.Panning) {
        const QPoint delta = pos - s.PanLast;
        if (delta.isNull()) {
            return;
        }
        s.PanLast = pos;
        // The view the drag leaves is one step back for ZoomPrev, however
        // long the drag.
        SetView(s.View.Centre + QPointF(-delta.x(), delta.y()) / s.View.Scale, s.View.Scale,
                !s.PanMoved);
        s.PanMoved = true;
    } else if (s.Banding) {
        s.BandTo = pos;
        update();
    }
}

void CadView::mouseReleaseEvent(QMouseEvent* event) {
    TState& s = *state_;
    const QPoint pos = event->position().toPoint();
    if (s.Panning && event->button() == s.PanButton) {
        s.Panning = false;
        UpdateCursor();
    } else if (s.Banding && event->button() == Qt::LeftButton) {
        s.BandTo = pos;
        const QRect band = QRect(s.BandFrom, s.BandTo).normalized();
        if (band.width() < kBandThreshold && band.height() < kBandThreshold) {
            return;  // a click: the band follows the mouse to the second click
        }
        s.Banding = false;
        s.Mode = TMode::None;
        UpdateCursor();
        const QPointF a = ToDrawing(QPointF(s.BandFrom));
        const QPointF b = ToDrawing(QPointF(s.BandTo));
        FitWindow(QRectF(a, b).normalized(), 0, true);
        state_->Fitted.reset();
    }
}

void CadView::wheelEvent(QWheelEvent* event) {
    TState& s = *state_;
    const int notches = event->angleDelta().y();
    if (notches == 0) {
        return;
    }
    // The drawing point under the cursor stays under it.
    const QPointF pixel = event->position();
    const QPointF anchor = ToDrawing(pixel);
    const double scale =
        std::clamp(s.View.Scale * std::pow(kWheelStep, notches / 120.0), kMinScale, kMaxScale);
    const QPointF centre(anchor.x() - (pixel.x() - width() / 2.0) / scale,
                         anchor.y() + (pixel.y() - height() / 2.0) / scale);
    const bool first = !s.WheelZooming;
    SetView(centre, scale, first);
    s.WheelZooming = true;
    event->accept();
}

}  // namespace durovia
