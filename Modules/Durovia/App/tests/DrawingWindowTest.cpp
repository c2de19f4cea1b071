// The drawing window: the cursor's position in its status bar, the tool
// bar's buttons, the mouse in its view, and reading a drawing file to show.
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>
#include <cmath>
#include <string>

#include "AppTestUtil.h"
#include "CadGlb.h"
#include "CadViewFixture.h"
#include "ConstructionDrawing.h"
#include "Design.h"
#include "Drawing/DrawingWindow.h"
#include "KadrixTestUtil.h"
#include "Materials.h"
#include "ProjectFile.h"

using durovia::CadView;
using durovia::TDrawingWindow;
using kadrix::test_util::SeparatorGuard;
using namespace durovia::test_util;

namespace {

// The window with a drawing of the test in its view, shown, so that the
// mouse reaches it as it does in the program.
struct TWindowFixture {
    // Declared before Window so it is built first and destroyed last; the view only gets its
    // address, so the drawing must outlive the window.
    kadrix::TDrawing Drawing;
    TDrawingWindow Window;
    // Members initialise in declaration order, so Window already exists when its view is taken
    // here.
    CadView* View = Window.View();

    // The drawing is a frame from (100, 100) to (200, 150) unless told.
    explicit TWindowFixture(const kadrix::TEntity& contents = Rectangle(100, 100, 200, 150)) {
        // The entity goes into model space before the view is given the drawing.
        Drawing.AddEntity(Drawing.ModelSpace(), contents);
        View->SetDrawing(&Drawing);
        Window.show();
        // QVERIFY returns from the constructor on failure, after recording it, so SolveLimits is
        // then skipped.
        QVERIFY(QTest::qWaitForWindowExposed(&Window));
        // Run only once the window is exposed, so the view fits the drawing to its real pixel
        // size. Tests take this fitted window as their starting view.
        View->SolveLimits();
    }
    QToolButton* Button(const char* name) const {
        // Gives null when no tool button carries that object name.
        return Window.findChild<QToolButton*>(QString::fromLatin1(name));
    }
    void Click(const char* name) const {
        QToolButton* button = Button(name);
        // On failure this returns only from Click, and the message names the missing button.
        QVERIFY2(button, name);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void Drag(Qt::MouseButton button, QPoint from, QPoint to) const {
        // The press, one move to the midpoint, a move to the end and the release reach the view in
        // that order. The midpoint move means the view sees motion between press and release even
        // on a short drag.
        QTest::mousePress(View, button, {}, from);
        QTest::mouseMove(View, (from + to) / 2);
        QTest::mouseMove(View, to);
        QTest::mouseRelease(View, button, {}, to);
    }
};

}  // namespace

class TDrawingWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();

    void StatusShowsTheCursorInDrawingUnits_data();
    void StatusShowsTheCursorInDrawingUnits();
    void ToolBarHasTheEightButtons_data();
    void ToolBarHasTheEightButtons();
    void ZoomButtonsChangeTheView_data();
    void ZoomButtonsChangeTheView();
    void ZoomAllTakesTheLimitsWithTheExtents();
    void ZoomWindowTakesTheBandPicked();
    void PanDragsUntilAnotherAction();
    void RedrawShowsWhatChangedInTheDrawing();
    void WheelZoomsAboutTheCursor();
    void MiddleButtonPans();

    void ShowsASavedConstructionDrawing();
    void UnreadableFileShowsTheReaderError_data();
    void UnreadableFileShowsTheReaderError();
};

// Runs once, before every test function.
void TDrawingWindowTest::initTestCase() {
    // The construction drawing's materials come from the catalogue.
    durovia::SetCatalogueDir(TEST_BINARY_DIR "/bin");
    durovia::LoadCatalogue();
}

void TDrawingWindowTest::StatusShowsTheCursorInDrawingUnits_data() {
    QTest::addColumn<char>("separator");
    QTest::addColumn<QString>("status");
    QTest::newRow("point") << '.' << QStringLiteral("X:12.500  Y:-3.000");
    QTest::newRow("comma") << ',' << QStringLiteral("X:12,500  Y:-3,000");
}

void TDrawingWindowTest::StatusShowsTheCursorInDrawingUnits() {
    QFETCH(char, separator);
    QFETCH(QString, status);
    // For the guard's lifetime the row's separator is used, so the same point reads "12.500" in
    // one row and "12,500" in the other.
    const SeparatorGuard guard(separator);
    // A small figure round the point: thousands of pixels a unit, so the
    // pixel under the point reads it to the third decimal.
    TWindowFixture f(Rectangle(12.45, -3.05, 12.55, -2.95));
    // From elsewhere: a move to where the mouse already is reports nothing.
    QTest::mouseMove(f.View, QPoint(1, 1));
    // toPoint rounds to the pixel; the tiny figure keeps that rounding below the third decimal.
    QTest::mouseMove(f.View, f.View->ToScreen({12.5, -3}).toPoint());
    auto* panel = f.Window.findChild<QLabel*>(QStringLiteral("CursorPanel"));
    QVERIFY(panel);
    QCOMPARE(panel->text(), status);
    // The cursor panel has a fixed width of 250 pixels.
    QCOMPARE(panel->width(), 250);
}

void TDrawingWindowTest::ToolBarHasTheEightButtons_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("tag");
    QTest::newRow("zoom window") << QStringLiteral("tbiCurrentViewZoom") << 1;
    QTest::newRow("zoom all") << QStringLiteral("tbiCurremtViewZoomAll") << 2;
    QTest::newRow("previous") << QStringLiteral("tbiCurrentViewZoomPrev") << 3;
    QTest::newRow("pan") << QStringLiteral("tbiCurrentViewZoomPan") << 4;
    QTest::newRow("zoom in") << QStringLiteral("tbiCurrentViewZoomIn") << 5;
    QTest::newRow("zoom out") << QStringLiteral("tbiCurrentViewZoomOut") << 6;
    QTest::newRow("extents") << QStringLiteral("tbiCurrentViewSolveLimits") << 7;
    QTest::newRow("redraw") << QStringLiteral("tbiCurrentViewRedraw") << 8;
}

void TDrawingWindowTest::ToolBarHasTheEightButtons() {
    QFETCH(QString, name);
    QFETCH(int, tag);
    TDrawingWindow window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Просмотр чертежа"));
    QCOMPARE(window.size(), QSize(661, 464));
    QVERIFY(window.View() && window.View()->objectName() == QStringLiteral("CadView"));
    auto* bar = window.findChild<QToolBar*>(QStringLiteral("ToolBar"));
    QVERIFY(bar);
    QCOMPARE(bar->actions().size(), 8);
    // A tag is a 1-based position in the bar, so tag 1 is action 0.
    QAction* action = bar->actions().at(tag - 1);
    // widgetForAction gives the button the bar made for the action, and the button carries the
    // row's name.
    QCOMPARE(bar->widgetForAction(action)->objectName(), name);
    // The action's data holds the same tag as its position.
    QCOMPARE(action->data().toInt(), tag);
    QVERIFY(!action->toolTip().isEmpty());
    // The picture comes from the resources: a missing one gives no pixmap.
    QVERIFY(!action->icon().pixmap(24, 24).isNull());
}

void TDrawingWindowTest::ZoomButtonsChangeTheView_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<double>("size");  // of the view after it, the fitted one's being 1
    QTest::newRow("zoom in") << QStringLiteral("tbiCurrentViewZoomIn") << 0.5;
    QTest::newRow("zoom out") << QStringLiteral("tbiCurrentViewZoomOut") << 2.0;
    // After a zoom in and a zoom out:
    QTest::newRow("previous") << QStringLiteral("tbiCurrentViewZoomPrev") << 0.5;
    QTest::newRow("extents") << QStringLiteral("tbiCurrentViewSolveLimits") << 1.0;
}

void TDrawingWindowTest::ZoomButtonsChangeTheView() {
    QFETCH(QString, button);
    QFETCH(double, size);
    TWindowFixture f;
    const QRectF fitted = f.View->ViewWindow();
    // For the "previous" and "extents" rows the history is filled first. "previous" undoes the
    // zoom out and returns to width 0.5. "extents" fits again to width 1.0.
    if (!button.endsWith(QStringLiteral("In")) && !button.endsWith(QStringLiteral("Out"))) {
        f.View->ZoomIn();
        f.View->ZoomOut();
    }
    f.Click(qPrintable(button));
    const QRectF view = f.View->ViewWindow();
    // Every zoom button keeps the centre, so only the width changes: for example a fitted width of
    // 200 becomes 100 after zoom in.
    QCOMPARE(view.center(), fitted.center());
    QCOMPARE(view.width(), fitted.width() * size);
}

void TDrawingWindowTest::ZoomAllTakesTheLimitsWithTheExtents() {
    TWindowFixture f;
    // The drawing lies far from its limits at the origin.
    QVERIFY(!f.View->ViewWindow().contains(QPointF(0, 0)));
    f.Click("tbiCurremtViewZoomAll");
    const QRectF all = f.View->ViewWindow();
    // The view must hold the two corner points checked at the origin side and the frame's far
    // corner (200, 150).
    QVERIFY(all.contains(QPointF(0, 0)) && all.contains(QPointF(12, 9)));
    QVERIFY(all.contains(QPointF(200, 150)));
    // The fit is tight: at least one side spans less than 1.2 times the distance from the origin
    // to the frame's far corner.
    QVERIFY(all.width() < 1.2 * 200 || all.height() < 1.2 * 150);
}

void TDrawingWindowTest::ZoomWindowTakesTheBandPicked() {
    TWindowFixture f;
    f.Click("tbiCurrentViewZoom");
    // A band twice as wide as high, drawn from its lower right corner.
    const QPoint from = f.View->ToScreen({160, 110}).toPoint();
    const QPoint to = f.View->ToScreen({120, 130}).toPoint();
    // The band is taken back from the rounded pixels, so it is what the drag really covered.
    // normalized orders the corners because the drag starts at the lower right.
    const QRectF band = QRectF(f.View->ToDrawing(from), f.View->ToDrawing(to)).normalized();
    f.Drag(Qt::LeftButton, from, to);
    const QRectF view = f.View->ViewWindow();
    // Shrunk by 0.01 on each side to allow for pixel rounding at the band's edges.
    QVERIFY(view.contains(band.adjusted(0.01, 0.01, -0.01, -0.01)));
    QVERIFY(std::abs(view.center().x() - band.center().x()) < 1e-9);
    QVERIFY(std::abs(view.center().y() - band.center().y()) < 1e-9);
    // The view keeps its own aspect, so only one side matches the band: the 40 by 20 band sets
    // either the width or the height.
    QVERIFY(std::abs(view.width() - band.width()) < 1e-9 ||
            std::abs(view.height() - band.height()) < 1e-9);
    // One band only: the next drag changes nothing.
    f.Drag(Qt::LeftButton, QPoint(10, 10), QPoint(60, 60));
    // The zoom window tool ends after one band, so the second drag leaves the view unchanged.
    CompareWindows(f.View->ViewWindow(), view);
}

void TDrawingWindowTest::PanDragsUntilAnotherAction() {
    TWindowFixture f;
    const QRectF start = f.View->ViewWindow();
    // For example, a 300-unit view on a 600-pixel view widget gives 0.5 units a pixel.
    const double unit = start.width() / f.View->width();  // drawing units a pixel
    f.Click("tbiCurrentViewZoomPan");
    // Dragged right and down, the drawing follows: the view goes left and up.
    f.Drag(Qt::LeftButton, QPoint(100, 100), QPoint(130, 120));
    // A drag of 30 pixels right and 20 down moves the centre by -30 units in x. Screen y runs down
    // and drawing y runs up, so y moves by +20 units.
    QCOMPARE(f.View->ViewWindow().center(), start.center() + QPointF(-30 * unit, 20 * unit));
    // Pan stays on across drags: 10 pixels back to the left leaves x at -20 units in total.
    f.Drag(Qt::LeftButton, QPoint(100, 100), QPoint(90, 100));
    QCOMPARE(f.View->ViewWindow().center(), start.center() + QPointF(-20 * unit, 20 * unit));
    // Choosing zoom in ends pan, so the next drag changes nothing.
    f.Click("tbiCurrentViewZoomIn");
    const QRectF zoomed = f.View->ViewWindow();
    f.Drag(Qt::LeftButton, QPoint(100, 100), QPoint(150, 150));
    CompareWindows(f.View->ViewWindow(), zoomed);
    // The two drags and the zoom are three steps back.
    for (int i = 0; i < 3; ++i) {
        f.Click("tbiCurrentViewZoomPrev");
    }
    CompareWindows(f.View->ViewWindow(), start);
}

void TDrawingWindowTest::RedrawShowsWhatChangedInTheDrawing() {
    TWindowFixture f;
    // The solid is added after the view drew the frame, so the view does not show it until a
    // redraw.
    f.Drawing.AddEntity(f.Drawing.ModelSpace(), Solid(140, 115, 160, 135, 1));
    const QPoint middle = f.View->ToScreen({150, 125}).toPoint();
    // Before the redraw the pixel at the solid's middle still has its old colour.
    QCOMPARE(Rgb(Picture(*f.View), middle), kBlack);
    const QRectF view = f.View->ViewWindow();
    f.Click("tbiCurrentViewRedraw");
    QCOMPARE(Rgb(Picture(*f.View), middle), kRed);
    // Redraw repaints the picture without moving the view window.
    CompareWindows(f.View->ViewWindow(), view);
}

void TDrawingWindowTest::WheelZoomsAboutTheCursor() {
    TWindowFixture f;
    const QRectF start = f.View->ViewWindow();
    const QPointF cursor(80, 60);
    const QPointF under = f.View->ToDrawing(cursor);
    // 120 is one wheel notch in Qt's angle units. The net 360 is three notches of zoom in, which
    // the width check below relies on.
    for (int notch : {120, 120, -120, 240}) {
        QWheelEvent wheel(cursor, f.View->mapToGlobal(cursor), QPoint(), QPoint(0, notch),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(f.View, &wheel);
        const QPointF now = f.View->ToDrawing(cursor);
        // After every notch, including the one with a negative delta, the drawing point under the
        // cursor stays put.
        QVERIFY(std::abs(now.x() - under.x()) < 1e-9 && std::abs(now.y() - under.y()) < 1e-9);
    }
    QVERIFY(f.View->ViewWindow().width() < 0.6 * start.width());
    // A run of notches is one step back.
    f.View->ZoomPrev();
    CompareWindows(f.View->ViewWindow(), start);
}

void TDrawingWindowTest::MiddleButtonPans() {
    TWindowFixture f;
    const QRectF start = f.View->ViewWindow();
    const QPointF grabbed = f.View->ToDrawing(QPointF(100, 100));
    // The middle button pans with no tool chosen, and the point grabbed at (100, 100) ends up
    // under (40, 150).
    f.Drag(Qt::MiddleButton, QPoint(100, 100), QPoint(40, 150));
    const QPointF now = f.View->ToDrawing(QPointF(40, 150));
    QVERIFY(std::abs(now.x() - grabbed.x()) < 1e-9 && std::abs(now.y() - grabbed.y()) < 1e-9);
    // Panning moves the view without changing its scale.
    QCOMPARE(f.View->ViewWindow().width(), start.width());
}

void TDrawingWindowTest::ShowsASavedConstructionDrawing() {
    // The whole read, build and save runs with a comma separator.
    const SeparatorGuard guard(',');
    durovia::TDesign design;
    durovia::ReadProjectFile(design, TEST_SOURCE_ROOT "/examples/highway-cat2.rrc");
    QCOMPARE(design.LayerCount(), 4);
    kadrix::TDrawing drawing;
    durovia::BuildConstructionDrawing(design, {24, 16, 40, 0}, 5, drawing);
    QTemporaryDir dir;
    // The file name holds a blank and Cyrillic letters.
    const QString path = dir.filePath(QStringLiteral("вариант 5.dxf"));
    drawing.SaveToDxf(durovia::Ss(path));

    TScriptedPrompts prompts;
    QString caption;
    std::size_t entities = 0;
    QRect drawn;
    QSize viewSize;
    // The handler gets the window ShowDrawing opens. It records what the window shows, then closes
    // it with accept.
    prompts.When<TDrawingWindow>([&](TDrawingWindow& window) {
        caption = window.windowTitle();
        entities = window.Drawing().ModelSpace().Entities().size();
        const QImage image = Picture(*window.View());
        drawn = DrawnBox(image);
        viewSize = image.size();
        window.accept();
    });
    // ShowDrawing reports success with true. Waiting of 0 below shows the scripted handler was
    // used.
    QVERIFY(durovia::ShowDrawing(prompts, nullptr, path));
    QCOMPARE(prompts.Waiting(), 0);
    QCOMPARE(caption, QFileInfo(path).absoluteFilePath());
    QCOMPARE(entities, drawing.ModelSpace().Entities().size());
    QVERIFY(prompts.Boxes.empty());
    // ShowDrawing leaves no override cursor behind.
    QVERIFY(!QApplication::overrideCursor());
    // Fitted: the frame is inside the view and spans it across or down.
    QVERIFY(!drawn.isEmpty() && drawn.left() >= 1 && drawn.top() >= 1 &&
            drawn.right() < viewSize.width() - 1 && drawn.bottom() < viewSize.height() - 1);
    QVERIFY(drawn.width() > 0.9 * viewSize.width() || drawn.height() > 0.9 * viewSize.height());
}

void TDrawingWindowTest::UnreadableFileShowsTheReaderError_data() {
    QTest::addColumn<QByteArray>("bytes");  // empty: no file at all
    QTest::newRow("not a drawing") << QByteArray("Это не чертеж\r\n");
    // The file stops inside a LINE entity, after a group code with no value.
    QTest::newRow("cut short") << QByteArray(
        "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nLINE\r\n 10\r\n");
    // Group 10 holds a word where a number is expected.
    QTest::newRow("a number that is none") << QByteArray(
        "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nLINE\r\n  8\r\n0\r\n 10\r\nдесять\r\n"
        "  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
    QTest::newRow("no such file") << QByteArray();
}

void TDrawingWindowTest::UnreadableFileShowsTheReaderError() {
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("чертеж.dxf"));
    if (!bytes.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }
    // The reader's own message, as it gives it.
    QString reason;
    try {
        // The file is read directly once, and only to get the reader's own message; the row passes
        // only if that read throws.
        kadrix::TDrawing().LoadFromDxf(durovia::Ss(path));
    } catch (const std::exception& e) {
        reason = QString::fromUtf8(e.what());
    }
    QVERIFY(!reason.isEmpty());

    TScriptedPrompts prompts;
    // The failed read gives false, runs no window and shows exactly one error box, whose text is
    // ErrorBoxText of that message.
    QVERIFY(!durovia::ShowDrawing(prompts, nullptr, path));
    QCOMPARE(prompts.Ran<TDrawingWindow>(), 0);
    QCOMPARE(prompts.Boxes.size(), std::size_t(1));
    QCOMPARE(prompts.Boxes[0].Icon, durovia::TMsgIcon::Error);
    QCOMPARE(prompts.Boxes[0].Text, durovia::ErrorBoxText(reason));
    QVERIFY(!QApplication::overrideCursor());
    // Showing the file leaves its bytes as they were, and a missing file stays missing.
    QCOMPARE(ReadAll(path), bytes);
    QCOMPARE(QFileInfo::exists(path), !bytes.isEmpty());
}

// QTEST_MAIN builds a GUI application, which the shown windows and mouse events need.
QTEST_MAIN(TDrawingWindowTest)
#include "DrawingWindowTest.moc"
