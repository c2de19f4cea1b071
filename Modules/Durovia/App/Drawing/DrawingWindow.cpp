/*
 * Builds the modal window of one drawing, which holds the drawing, a tool bar, a CadView and a
 * status-bar label. Every tool bar action carries a numeric tag in its data, and a single slot
 * turns that tag into a view call. The view's CursorMoved signal is shown in the label.
 * ShowDrawing creates the window, loads the file under RunGuarded, runs the window modally only
 * when the load succeeded, and then deletes the window.
 */
#include "Drawing/DrawingWindow.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "CadGlb.h"
#include "Drawing/CadView.h"
#include "Drawings.h"
#include "Platform/AppResources.h"
#include "Platform/Prompts.h"

namespace durovia {

namespace {

// The size the window opens at.
constexpr int kWindowWidth = 661;
constexpr int kWindowHeight = 464;
// The status bar's one panel.
constexpr int kCursorPanelWidth = 250;

// The tool bar's buttons in their order; the tag chooses the action.
struct TButton {
    const char* Name;
    int Tag;
    const char* Icon;
    const char* Hint;
};
constexpr TButton kButtons[] = {
    {"tbiCurrentViewZoom", 1, ":/icons/zoom-window.svg", "Увеличить рамкой"},
    {"tbiCurremtViewZoomAll", 2, ":/icons/zoom-all.svg", "Показать все"},
    {"tbiCurrentViewZoomPrev", 3, ":/icons/zoom-prev.svg", "Предыдущий вид"},
    {"tbiCurrentViewZoomPan", 4, ":/icons/pan.svg", "Панорамирование"},
    {"tbiCurrentViewZoomIn", 5, ":/icons/zoom-in.svg", "Увеличить в 2 раза"},
    {"tbiCurrentViewZoomOut", 6, ":/icons/zoom-out.svg", "Уменьшить в 2 раза"},
    {"tbiCurrentViewSolveLimits", 7, ":/icons/zoom-extents.svg", "Вписать чертеж в окно"},
    {"tbiCurrentViewRedraw", 8, ":/icons/redraw.svg", "Перерисовать"},
};

}  // namespace

// The drawing starts out empty, so drawing_ always points to an object, even before any file is
// loaded.
TDrawingWindow::TDrawingWindow(QWidget* parent)
    : QDialog(parent),
      drawing_(std::make_unique<kadrix::TDrawing>()),
      place_(this, QStringLiteral("DrawingWindow")) {
    InitAppResources();
    setObjectName(QStringLiteral("ZEvozUroDuzAvuvOduv"));
    setWindowTitle(QStringLiteral("Просмотр чертежа"));
    setSizeGripEnabled(false);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setIconSize(QSize(20, 20));
    // Each action's data holds its button's tag, so the single handler connected below can tell
    // the buttons apart.
    for (const TButton& b : kButtons) {
        auto* action =
            new QAction(QIcon(QString::fromLatin1(b.Icon)), QString::fromUtf8(b.Hint), this);
        action->setData(b.Tag);
        action->setToolTip(QString::fromUtf8(b.Hint));
        bar->addAction(action);
        // widgetForAction returns the tool button made for the action; naming it lets that button
        // be found by name.
        bar->widgetForAction(action)->setObjectName(QString::fromLatin1(b.Name));
    }
    connect(bar, &QToolBar::actionTriggered, this, &TDrawingWindow::tbiCurrentViewZoomClick);

    view_ = new CadView(this);
    connect(view_, &CadView::CursorMoved, this, &TDrawingWindow::ShowCursor);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar"));
    cursorPanel_ = new QLabel(status);
    cursorPanel_->setObjectName(QStringLiteral("CursorPanel"));
    cursorPanel_->setFixedWidth(kCursorPanelWidth);
    status->addWidget(cursorPanel_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    // Stretch factor 1 gives the view all the height the tool bar and status bar leave.
    layout->addWidget(view_, 1);
    layout->addWidget(status);

    resize(kWindowWidth, kWindowHeight);
    // Runs after resize, so a saved place overrides the default 661 × 464 size.
    place_.Restore();
}

// Members are destroyed before the QDialog base deletes its child widgets, so drawing_ is freed
// while view_ still exists; detaching the view here keeps it from holding a freed drawing.
TDrawingWindow::~TDrawingWindow() {
    // The view must not outlive the drawing it draws.
    view_->SetDrawing(nullptr);
}

// If LoadFromDxf throws, the view is not pointed at the drawing and is not refitted.
void TDrawingWindow::LoadDrawing(const QString& fileName) {
    drawing_->LoadFromDxf(Ss(fileName));
    view_->SetDrawing(drawing_.get());
    view_->SolveLimits();
}

// A null action gives tag 0 and falls through to the default case, which does nothing. The tags
// match those set in kButtons.
void TDrawingWindow::tbiCurrentViewZoomClick(QAction* button) {
    switch (button ? button->data().toInt() : 0) {
        case 1:
            view_->ZoomWindow();
            break;
        case 2:
            view_->ZoomAll();
            break;
        case 3:
            view_->ZoomPrev();
            break;
        case 4:
            view_->Pan();
            break;
        case 5:
            view_->ZoomIn();
            break;
        case 6:
            view_->ZoomOut();
            break;
        case 7:
            view_->SolveLimits();
            break;
        case 8:
            view_->Redraw();
            break;
        default:
            break;
    }
}

void TDrawingWindow::ShowCursor(double x, double y) {
    // Three decimals are always shown, e.g. x = 12.5 and y = -3 give "X:12.500  Y:-3.000".
    cursorPanel_->setText(Qs(kadrix::Format("X:%.*f  Y:%.*f", 3, x, 3, y)));
}

bool ShowDrawing(TPrompts& prompts, QWidget* parent, const QString& fileName) {
    // Held by a guarded pointer: the parent may take the window with it.
    QPointer<TDrawingWindow> window = new TDrawingWindow(parent);
    // Replaces the fixed caption set by the constructor with the file's full path.
    window->setWindowTitle(QFileInfo(fileName).absoluteFilePath());
    // loaded is false when RunGuarded reports that the load failed. The wait cursor lives only for
    // the load.
    const bool loaded = RunGuarded(prompts, parent, [&] {
        const TWaitCursor wait;
        window->LoadDrawing(fileName);
    });
    if (loaded) {
        prompts.Exec(*window);
    }
    // If the parent has already destroyed the window, data() is null, and deleting a null pointer
    // does nothing.
    delete window.data();
    return loaded;
}

}  // namespace durovia
