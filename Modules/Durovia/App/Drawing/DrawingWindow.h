// ZedeDarOdoZuvo, ZEvozUroDuzAvuvOduv: the drawing view window: a saved DXF drawing read back and
// shown.
#pragma once

#include <QDialog>
#include <QString>
#include <memory>

#include "Platform/WindowHelpers.h"

class QAction;
class QLabel;

namespace kadrix {
class TDrawing;
}

namespace durovia {

class CadView;
class TPrompts;

// TDrawingWindow is the modal window of one drawing: a tool bar of the
// view's eight actions, the view, and the cursor's position in drawing units
// in the status bar. The window owns the drawing it shows. It opens 661 × 464
// the first time, then where and as large as it was last closed.
class TDrawingWindow : public QDialog {
    Q_OBJECT

  public:
    explicit TDrawingWindow(QWidget* parent = nullptr);
    ~TDrawingWindow() override;

    // Reads a DXF file into the window's drawing and fits its extents into
    // the view. Raises the reader's error and keeps the drawing shown before.
    void LoadDrawing(const QString& fileName);

    const kadrix::TDrawing& Drawing() const { return *drawing_; }
    CadView* View() const { return view_; }

  public slots:
    // The handler of every tool bar button: runs the view action of the
    // button's tag (1 zoom window … 8 redraw), kept as its action's data.
    void tbiCurrentViewZoomClick(QAction* button);

  private:
    void ShowCursor(double x, double y);

    std::unique_ptr<kadrix::TDrawing> drawing_;
    CadView* view_ = nullptr;
    QLabel* cursorPanel_ = nullptr;
    TKeptPlace place_;
};

// Reads `fileName` back (LoadFromDxf) under the hourglass, fits its extents
// and shows it in the modal window TDrawingWindow ("Просмотр чертежа",
// the caption the file's full path). A file that cannot be read shows the
// reader's error and no window; the file stays on disk. Answers whether the
// window was shown.
bool ShowDrawing(TPrompts& prompts, QWidget* parent, const QString& fileName);

}  // namespace durovia
