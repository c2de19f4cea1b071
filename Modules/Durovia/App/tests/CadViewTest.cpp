// The drawing view and its window: the cursor's position in the status bar,
// the fit and the zooms, colours, nested inserts and texts as they are drawn,
// the tool bar's buttons, the mouse, and reading a drawing file.
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "AppTestUtil.h"
#include "CadGlb.h"
#include "ConstructionDrawing.h"
#include "Design.h"
#include "Drawing/CadView.h"
#include "Drawing/DrawingWindow.h"
#include "Drawings.h"
#include "KadrixTestUtil.h"
#include "Materials.h"
#include "ProjectFile.h"

using durovia::CadView;
using durovia::TDrawingWindow;
using durovia::test_util::ReadAll;
using durovia::test_util::TScriptedPrompts;
using kadrix::test_util::SeparatorGuard;

namespace {

constexpr QRgb kBlack = 0x000000;
constexpr QRgb kRed = 0xFF0000;
constexpr QRgb kGreen = 0x00FF00;
constexpr QRgb kBlue = 0x0000FF;
constexpr QRgb kWhite = 0xFFFFFF;

double Radians(double degrees) {
    return degrees * std::numbers::pi / 180;
}

kadrix::TEntity Entity(kadrix::TEntityData data, int color = kadrix::kColorByLayer,
                       const std::string& layer = "0") {
    kadrix::TEntity e;
    e.Layer = layer;
    e.Color = color;
    e.Data = std::move(data);
    return e;
}

kadrix::TEntity Line(double x1, double y1, double x2, double y2, int color = 7) {
    return Entity(kadrix::TLine{{x1, y1, 0}, {x2, y2, 0}}, color);
}

kadrix::TEntity Rectangle(double x1, double y1, double x2, double y2, int color = 7) {
    return Entity(
        kadrix::TPolyline{
            {{x1, y1, 0, 0}, {x2, y1, 0, 0}, {x2, y2, 0, 0}, {x1, y2, 0, 0}}, true, 0},
        color);
}

kadrix::TEntity Solid(double x1, double y1, double x2, double y2, int color,
                      const std::string& layer = "0") {
    kadrix::TSolid s;
    s.Corners = {kadrix::TPoint3D{x1, y1, 0}, {x2, y1, 0}, {x2, y2, 0}, {x1, y2, 0}};
    return Entity(s, color, layer);
}

kadrix::TEntity Insert(const std::string& block, double x, double y, double scale, double degrees,
                       int color = kadrix::kColorByLayer, const std::string& layer = "0") {
    return Entity(kadrix::TInsert{block, {x, y, 0}, scale, Radians(degrees)}, color, layer);
}

// The view as the screen shows it.
QImage Picture(CadView& view) {
    return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QRgb Rgb(const QImage& image, const QPoint& p) {
    return image.pixel(p) & 0xFFFFFF;
}

// The box of the pixels that are not black, or of those of one colour.
QRect DrawnBox(const QImage& image, std::optional<QRgb> color = {}) {
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb rgb = Rgb(image, {x, y});
            if (color ? rgb == *color : rgb != kBlack) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

// Whether a pixel of `color` lies within `radius` pixels of `at`: lines land
// on whole pixels.
bool ColorNear(const QImage& image, const QPointF& at, QRgb color, int radius = 2) {
    const QPoint centre = at.toPoint();
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint p = centre + QPoint(dx, dy);
            if (image.rect().contains(p) && Rgb(image, p) == color) {
                return true;
            }
        }
    }
    return false;
}

// A view of a drawing of its own, not shown; the picture is painted on
// demand.
struct TViewFixture {
    kadrix::TDrawing Drawing;
    CadView View;

    explicit TViewFixture(QSize size = {400, 300}) { View.resize(size); }
    void Fit() {
        View.SetDrawing(&Drawing);
        View.SolveLimits();
    }
};

// The window with a drawing of the test in its view, shown, so that the
// mouse reaches it as it does in the program.
struct TWindowFixture {
    kadrix::TDrawing Drawing;
    TDrawingWindow Window;
    CadView* View = Window.View();

    // The drawing is a frame from (100, 100) to (200, 150) unless told.
    explicit TWindowFixture(const kadrix::TEntity& contents = Rectangle(100, 100, 200, 150)) {
        Drawing.AddEntity(Drawing.ModelSpace(), contents);
        View->SetDrawing(&Drawing);
        Window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Window));
        View->SolveLimits();
    }
    QToolButton* Button(const char* name) const {
        return Window.findChild<QToolButton*>(QString::fromLatin1(name));
    }
    void Click(const char* name) const {
        QToolButton* button = Button(name);
        QVERIFY2(button, name);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void Drag(Qt::MouseButton button, QPoint from, QPoint to) const {
        QTest::mousePress(View, button, {}, from);
        QTest::mouseMove(View, (from + to) / 2);
        QTest::mouseMove(View, to);
        QTest::mouseRelease(View, button, {}, to);
    }
};

void CompareWindows(const QRectF& actual, const QRectF& expected) {
    const double tolerance = 1e-9 * std::max(expected.width(), expected.height());
    QVERIFY2(std::abs(actual.left() - expected.left()) <= tolerance &&
                 std::abs(actual.top() - expected.top()) <= tolerance &&
                 std::abs(actual.width() - expected.width()) <= tolerance &&
                 std::abs(actual.height() - expected.height()) <= tolerance,
             qPrintable(QStringLiteral("(%1, %2, %3 × %4) instead of (%5, %6, %7 × %8)")
                            .arg(actual.left())
                            .arg(actual.top())
                            .arg(actual.width())
                            .arg(actual.height())
                            .arg(expected.left())
                            .arg(expected.top())
                            .arg(expected.width())
                            .arg(expected.height())));
}

using TDrawingMaker = std::function<void(kadrix::TDrawing&)>;

}  // namespace

Q_DECLARE_METATYPE(TDrawingMaker)

class TCadViewTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();

    void StatusShowsTheCursorInDrawingUnits_data();
    void StatusShowsTheCursorInDrawingUnits();
    void FitPutsTheWholeDrawingInTheView_data();
    void FitPutsTheWholeDrawingInTheView();
    void YGoesUpTheScreen();
    void ZoomsWorkAboutTheCentreAndGoBack_data();
    void ZoomsWorkAboutTheCentreAndGoBack();
    void ColorsByNumberLayerAndBlock_data();
    void ColorsByNumberLayerAndBlock();
    void InsertsAreScaledAndTurnedWithTheirBlocks_data();
    void InsertsAreScaledAndTurnedWithTheirBlocks();
    void TextsFillTheBoxTheLayoutMeasures_data();
    void TextsFillTheBoxTheLayoutMeasures();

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

void TCadViewTest::initTestCase() {
    // The construction drawing's materials come from the catalogue.
    durovia::SetCatalogueDir(TEST_BINARY_DIR "/bin");
    durovia::LoadCatalogue();
}

// ---------------------------------------------------------------------------
// The view

void TCadViewTest::StatusShowsTheCursorInDrawingUnits_data() {
    QTest::addColumn<char>("separator");
    QTest::addColumn<QString>("status");
    QTest::newRow("point") << '.' << QStringLiteral("X:12.500  Y:-3.000");
    QTest::newRow("comma") << ',' << QStringLiteral("X:12,500  Y:-3,000");
}

void TCadViewTest::StatusShowsTheCursorInDrawingUnits() {
    QFETCH(char, separator);
    QFETCH(QString, status);
    const SeparatorGuard guard(separator);
    // A small figure round the point: thousands of pixels a unit, so the
    // pixel under the point reads it to the third decimal.
    TWindowFixture f(Rectangle(12.45, -3.05, 12.55, -2.95));
    // From elsewhere: a move to where the mouse already is reports nothing.
    QTest::mouseMove(f.View, QPoint(1, 1));
    QTest::mouseMove(f.View, f.View->ToScreen({12.5, -3}).toPoint());
    auto* panel = f.Window.findChild<QLabel*>(QStringLiteral("CursorPanel"));
    QVERIFY(panel);
    QCOMPARE(panel->text(), status);
    QCOMPARE(panel->width(), 250);
}

void TCadViewTest::FitPutsTheWholeDrawingInTheView_data() {
    QTest::addColumn<TDrawingMaker>("make");
    QTest::newRow("wide frame") << TDrawingMaker(
        [](kadrix::TDrawing& d) { d.AddEntity(d.ModelSpace(), Rectangle(-20, 5, 280, 45)); });
    QTest::newRow("tall frame far from the origin") << TDrawingMaker([](kadrix::TDrawing& d) {
        d.AddEntity(d.ModelSpace(), Rectangle(5000, -7000, 5020, -6800, 3));
    });
    QTest::newRow("solids, an arc and a text") << TDrawingMaker([](kadrix::TDrawing& d) {
        d.AddEntity(d.ModelSpace(), Solid(0, 0, 10, 10, 1));
        d.AddEntity(d.ModelSpace(),
                    Entity(kadrix::TPolyline{{{30, 0, 0, 1}, {50, 0, 0, 0}}, false, 0}, 4));
        kadrix::TText t;
        t.Point = {0, 30, 0};
        t.Height = 5;
        t.Text = "НОМЕР";
        d.AddEntity(d.ModelSpace(), Entity(t, 2));
    });
    QTest::newRow("insert turned round") << TDrawingMaker([](kadrix::TDrawing& d) {
        d.AddEntity(d.AddBlock("Б"), Line(0, 0, 100, 20));
        d.AddEntity(d.ModelSpace(), Insert("Б", 10, 10, 0.5, 135));
    });
}

void TCadViewTest::FitPutsTheWholeDrawingInTheView() {
    QFETCH(TDrawingMaker, make);
    TViewFixture f;
    make(f.Drawing);
    f.Fit();
    const QImage image = Picture(f.View);
    const QRect drawn = DrawnBox(image);
    QVERIFY(!drawn.isEmpty());
    // Inside with a free margin on every side, centred, and filling the view
    // across or down, whichever the drawing's shape allows.
    const int left = drawn.left(), right = image.width() - 1 - drawn.right();
    const int top = drawn.top(), bottom = image.height() - 1 - drawn.bottom();
    const QString gaps =
        QStringLiteral("gaps %1 %2 %3 %4").arg(left).arg(top).arg(right).arg(bottom);
    QVERIFY2(left >= 1 && right >= 1 && top >= 1 && bottom >= 1, qPrintable(gaps));
    QVERIFY2(std::abs(left - right) <= 3 && std::abs(top - bottom) <= 3, qPrintable(gaps));
    const bool fillsAcross = left <= image.width() / 20;
    const bool fillsDown = top <= image.height() / 20;
    QVERIFY2(fillsAcross || fillsDown, qPrintable(gaps));
}

void TCadViewTest::YGoesUpTheScreen() {
    TViewFixture f;
    f.Drawing.AddEntity(f.Drawing.ModelSpace(), Solid(0, 0, 10, 10, 1));
    f.Drawing.AddEntity(f.Drawing.ModelSpace(), Solid(30, 20, 40, 30, 5));
    f.Fit();
    const QImage image = Picture(f.View);
    const QRect low = DrawnBox(image, kRed);
    const QRect high = DrawnBox(image, kBlue);
    QVERIFY(!low.isEmpty() && !high.isEmpty());
    QVERIFY(high.bottom() < low.top());
    QVERIFY(high.left() > low.right());
    // The same scale both ways.
    QVERIFY(std::abs(low.width() - low.height()) <= 1);
}

void TCadViewTest::ZoomsWorkAboutTheCentreAndGoBack_data() {
    QTest::addColumn<QString>("steps");  // + zoom in, - zoom out, f fit
    QTest::addColumn<double>("size");    // of the last view, the fitted one's being 1
    QTest::newRow("in") << QStringLiteral("+") << 0.5;
    QTest::newRow("out") << QStringLiteral("-") << 2.0;
    QTest::newRow("in, in, out") << QStringLiteral("++-") << 0.5;
    QTest::newRow("out, fit, in") << QStringLiteral("-f+") << 0.5;
}

void TCadViewTest::ZoomsWorkAboutTheCentreAndGoBack() {
    QFETCH(QString, steps);
    QFETCH(double, size);
    TViewFixture f;
    f.Drawing.AddEntity(f.Drawing.ModelSpace(), Rectangle(10, 20, 110, 70));
    f.Fit();
    const QRectF fitted = f.View.ViewWindow();
    std::vector<QRectF> views{fitted};
    for (QChar step : steps) {
        if (step == u'+') {
            f.View.ZoomIn();
        } else if (step == u'-') {
            f.View.ZoomOut();
        } else {
            f.View.SolveLimits();
        }
        views.push_back(f.View.ViewWindow());
    }
    const QRectF last = f.View.ViewWindow();
    QCOMPARE(last.center(), fitted.center());
    QCOMPARE(last.width(), fitted.width() * size);
    QCOMPARE(last.height(), fitted.height() * size);
    // ZoomPrev walks back through every view, and no further than the first.
    for (auto it = views.rbegin() + 1; it != views.rend(); ++it) {
        f.View.ZoomPrev();
        CompareWindows(f.View.ViewWindow(), *it);
    }
    f.View.ZoomPrev();
    CompareWindows(f.View.ViewWindow(), fitted);
}

void TCadViewTest::ColorsByNumberLayerAndBlock_data() {
    // A square on `layer`, in model space or in a block inserted with
    // `insertColor` on `insertLayer`. Layers: "0" white, "Слой" green,
    // "Синий" blue, "Скрытый" red and off.
    QTest::addColumn<int>("color");
    QTest::addColumn<QString>("layer");
    QTest::addColumn<int>("insertColor");  // -1: not in a block
    QTest::addColumn<QString>("insertLayer");
    QTest::addColumn<QRgb>("shown");
    QTest::newRow("1 is red") << 1 << QStringLiteral("0") << -1 << QString() << kRed;
    QTest::newRow("30 is orange") << 30 << QStringLiteral("0") << -1 << QString() << QRgb(0xFF7F00);
    QTest::newRow("7 is white on black")
        << 7 << QStringLiteral("Синий") << -1 << QString() << kWhite;
    QTest::newRow("by layer") << 256 << QStringLiteral("Слой") << -1 << QString() << kGreen;
    QTest::newRow("by block in model space is white")
        << 0 << QStringLiteral("Слой") << -1 << QString() << kWhite;
    QTest::newRow("by block takes the insert's colour")
        << 0 << QStringLiteral("Слой") << 5 << QStringLiteral("0") << kBlue;
    QTest::newRow("by block, insert by layer")
        << 0 << QStringLiteral("0") << 256 << QStringLiteral("Слой") << kGreen;
    QTest::newRow("by layer in a block keeps its layer")
        << 256 << QStringLiteral("Слой") << 1 << QStringLiteral("Синий") << kGreen;
    QTest::newRow("layer 0 in a block takes the insert's")
        << 256 << QStringLiteral("0") << 256 << QStringLiteral("Синий") << kBlue;
    QTest::newRow("layer off is not drawn")
        << 1 << QStringLiteral("Скрытый") << -1 << QString() << kBlack;
    QTest::newRow("insert on a layer off")
        << 1 << QStringLiteral("0") << 1 << QStringLiteral("Скрытый") << kBlack;
}

void TCadViewTest::ColorsByNumberLayerAndBlock() {
    QFETCH(int, color);
    QFETCH(QString, layer);
    QFETCH(int, insertColor);
    QFETCH(QString, insertLayer);
    QFETCH(QRgb, shown);
    TViewFixture f;
    f.Drawing.AddLayer("Слой").Color = 3;
    f.Drawing.AddLayer("Синий").Color = 5;
    kadrix::TLayer& off = f.Drawing.AddLayer("Скрытый");
    off.Color = 1;
    off.Visible = false;
    const kadrix::TEntity square = Solid(0, 0, 10, 10, color, durovia::Ss(layer));
    if (insertColor < 0) {
        f.Drawing.AddEntity(f.Drawing.ModelSpace(), square);
    } else {
        f.Drawing.AddEntity(f.Drawing.AddBlock("Квадрат"), square);
        f.Drawing.AddEntity(f.Drawing.ModelSpace(),
                            Insert("Квадрат", 0, 0, 1, 0, insertColor, durovia::Ss(insertLayer)));
    }
    f.Fit();
    const QImage image = Picture(f.View);
    QCOMPARE(Rgb(image, f.View.ToScreen({5, 5}).toPoint()), shown);
}

void TCadViewTest::InsertsAreScaledAndTurnedWithTheirBlocks_data() {
    // The block "Б" holds a red line from (0, 0) to (10, 0); "В" holds "Б"
    // inserted at (1, 0), scaled 2 and turned 90°.
    QTest::addColumn<QString>("block");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("degrees");
    QTest::addColumn<QLineF>("expected");
    QTest::addColumn<QLineF>("unturned");  // where a missing rotation would put it
    QTest::newRow("turned 90°, scaled 2") << QStringLiteral("Б") << QPointF(5, 5) << 2.0 << 90.0
                                          << QLineF(5, 5, 5, 25) << QLineF(5, 5, 25, 5);
    QTest::newRow("turned -45°, scaled 3")
        << QStringLiteral("Б") << QPointF(-20, 10) << 3.0 << -45.0
        << QLineF(-20, 10, -20 + 30 / std::sqrt(2.0), 10 - 30 / std::sqrt(2.0))
        << QLineF(-20, 10, 10, 10);
    // (0,0)-(10,0) in "Б" is (1,0)-(1,20) in "В"; scaled 1.5 that is
    // (1.5,0)-(1.5,30), turned 90° (0,1.5)-(-30,1.5), moved (-10,1.5)-(-40,1.5).
    QTest::newRow("nested, each turned 90°")
        << QStringLiteral("В") << QPointF(-10, 0) << 1.5 << 90.0 << QLineF(-10, 1.5, -40, 1.5)
        << QLineF(-8.5, 0, -8.5, 30);
}

void TCadViewTest::InsertsAreScaledAndTurnedWithTheirBlocks() {
    QFETCH(QString, block);
    QFETCH(QPointF, at);
    QFETCH(double, scale);
    QFETCH(double, degrees);
    QFETCH(QLineF, expected);
    QFETCH(QLineF, unturned);
    TViewFixture f({400, 400});
    f.Drawing.AddEntity(f.Drawing.AddBlock("Б"), Line(0, 0, 10, 0, 1));
    f.Drawing.AddEntity(f.Drawing.AddBlock("В"), Insert("Б", 1, 0, 2, 90));
    f.Drawing.AddEntity(f.Drawing.ModelSpace(), Rectangle(-50, -50, 50, 50));
    f.Drawing.AddEntity(f.Drawing.ModelSpace(),
                        Insert(durovia::Ss(block), at.x(), at.y(), scale, degrees));
    f.Fit();
    const QImage image = Picture(f.View);
    for (double t : {0.1, 0.5, 0.9}) {
        QVERIFY2(ColorNear(image, f.View.ToScreen(expected.pointAt(t)), kRed),
                 qPrintable(QStringLiteral("nothing red at %1 of the line").arg(t)));
    }
    QVERIFY(!ColorNear(image, f.View.ToScreen(unturned.pointAt(0.9)), kRed));
}

void TCadViewTest::TextsFillTheBoxTheLayoutMeasures_data() {
    QTest::addColumn<int>("justification");
    QTest::addColumn<double>("degrees");
    QTest::addColumn<double>("widthFactor");
    QTest::newRow("left") << int(kadrix::kJustifyLeft) << 0.0 << 1.0;
    QTest::newRow("centre") << int(kadrix::kJustifyCenter) << 0.0 << 1.0;
    QTest::newRow("right, narrow") << int(kadrix::kJustifyRight) << 0.0 << 0.6;
    QTest::newRow("left, upwards") << int(kadrix::kJustifyLeft) << 90.0 << 1.0;
    QTest::newRow("centre, turned 30°, wide") << int(kadrix::kJustifyCenter) << 30.0 << 1.5;
}

void TCadViewTest::TextsFillTheBoxTheLayoutMeasures() {
    QFETCH(int, justification);
    QFETCH(double, degrees);
    QFETCH(double, widthFactor);
    TViewFixture f({400, 400});
    kadrix::TText text;
    text.Point = {-10, 5, 0};
    text.Height = 10;
    text.Rotation = Radians(degrees);
    text.WidthFactor = widthFactor;
    text.Justification = justification;
    text.Text = "НОМЕР";
    f.Drawing.AddEntity(f.Drawing.ModelSpace(), Entity(text, 3));
    f.Drawing.AddEntity(f.Drawing.ModelSpace(), Rectangle(-100, -100, 100, 100));
    f.Fit();
    // Every pixel of the text, in the text's own frame: along the base line
    // from its start, and up from it.
    const double width = kadrix::TDrawing::TextWidth(text);
    const QPointF along(std::cos(text.Rotation), std::sin(text.Rotation));
    const QPointF up(-along.y(), along.x());
    const QPointF start = QPointF(-10, 5) - along * (justification * width / 2);
    const QImage image = Picture(f.View);
    double minU = 1e9, maxU = -1e9, minV = 1e9, maxV = -1e9;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (Rgb(image, {x, y}) == kGreen) {
                const QPointF d = f.View.ToDrawing(QPointF(x + 0.5, y + 0.5)) - start;
                const double u = QPointF::dotProduct(d, along);
                const double v = QPointF::dotProduct(d, up);
                minU = std::min(minU, u);
                maxU = std::max(maxU, u);
                minV = std::min(minV, v);
                maxV = std::max(maxV, v);
            }
        }
    }
    // The capitals stand on the base line as high as the text; the first and
    // the last keep the room of their cells, each height × width factor wide,
    // as the layout measures texts.
    const double pixel = 1 / (f.View.ToScreen({1, 0}).x() - f.View.ToScreen({0, 0}).x());
    const double cellRoom = 0.3 * text.Height * widthFactor + 2 * pixel;
    const double lineRoom = 0.1 * text.Height + 2 * pixel;
    const QString found = QStringLiteral("along %1…%2 of %3, up %4…%5 of %6")
                              .arg(minU)
                              .arg(maxU)
                              .arg(width)
                              .arg(minV)
                              .arg(maxV)
                              .arg(text.Height);
    QVERIFY2(minU >= 0 && minU <= cellRoom && maxU <= width && maxU >= width - cellRoom,
             qPrintable(found));
    QVERIFY2(std::abs(minV) <= lineRoom && std::abs(maxV - text.Height) <= lineRoom,
             qPrintable(found));
}

// ---------------------------------------------------------------------------
// The window

void TCadViewTest::ToolBarHasTheEightButtons_data() {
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

void TCadViewTest::ToolBarHasTheEightButtons() {
    QFETCH(QString, name);
    QFETCH(int, tag);
    TDrawingWindow window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Просмотр чертежа"));
    QCOMPARE(window.size(), QSize(661, 464));
    QVERIFY(window.View() && window.View()->objectName() == QStringLiteral("CadView"));
    auto* bar = window.findChild<QToolBar*>(QStringLiteral("ToolBar"));
    QVERIFY(bar);
    QCOMPARE(bar->actions().size(), 8);
    QAction* action = bar->actions().at(tag - 1);
    QCOMPARE(bar->widgetForAction(action)->objectName(), name);
    QCOMPARE(action->data().toInt(), tag);
    QVERIFY(!action->toolTip().isEmpty());
    // The picture comes from the resources: a missing one gives no pixmap.
    QVERIFY(!action->icon().pixmap(24, 24).isNull());
}

void TCadViewTest::ZoomButtonsChangeTheView_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<double>("size");  // of the view after it, the fitted one's being 1
    QTest::newRow("zoom in") << QStringLiteral("tbiCurrentViewZoomIn") << 0.5;
    QTest::newRow("zoom out") << QStringLiteral("tbiCurrentViewZoomOut") << 2.0;
    // After a zoom in and a zoom out:
    QTest::newRow("previous") << QStringLiteral("tbiCurrentViewZoomPrev") << 0.5;
    QTest::newRow("extents") << QStringLiteral("tbiCurrentViewSolveLimits") << 1.0;
}

void TCadViewTest::ZoomButtonsChangeTheView() {
    QFETCH(QString, button);
    QFETCH(double, size);
    TWindowFixture f;
    const QRectF fitted = f.View->ViewWindow();
    if (!button.endsWith(QStringLiteral("In")) && !button.endsWith(QStringLiteral("Out"))) {
        f.View->ZoomIn();
        f.View->ZoomOut();
    }
    f.Click(qPrintable(button));
    const QRectF view = f.View->ViewWindow();
    QCOMPARE(view.center(), fitted.center());
    QCOMPARE(view.width(), fitted.width() * size);
}

void TCadViewTest::ZoomAllTakesTheLimitsWithTheExtents() {
    TWindowFixture f;
    // The drawing lies far from its limits at the origin.
    QVERIFY(!f.View->ViewWindow().contains(QPointF(0, 0)));
    f.Click("tbiCurremtViewZoomAll");
    const QRectF all = f.View->ViewWindow();
    QVERIFY(all.contains(QPointF(0, 0)) && all.contains(QPointF(12, 9)));
    QVERIFY(all.contains(QPointF(200, 150)));
    QVERIFY(all.width() < 1.2 * 200 || all.height() < 1.2 * 150);
}

void TCadViewTest::ZoomWindowTakesTheBandPicked() {
    TWindowFixture f;
    f.Click("tbiCurrentViewZoom");
    // A band twice as wide as high, drawn from its lower right corner.
    const QPoint from = f.View->ToScreen({160, 110}).toPoint();
    const QPoint to = f.View->ToScreen({120, 130}).toPoint();
    const QRectF band = QRectF(f.View->ToDrawing(from), f.View->ToDrawing(to)).normalized();
    f.Drag(Qt::LeftButton, from, to);
    const QRectF view = f.View->ViewWindow();
    QVERIFY(view.contains(band.adjusted(0.01, 0.01, -0.01, -0.01)));
    QVERIFY(std::abs(view.center().x() - band.center().x()) < 1e-9);
    QVERIFY(std::abs(view.center().y() - band.center().y()) < 1e-9);
    QVERIFY(std::abs(view.width() - band.width()) < 1e-9 ||
            std::abs(view.height() - band.height()) < 1e-9);
    // One band only: the next drag changes nothing.
    f.Drag(Qt::LeftButton, QPoint(10, 10), QPoint(60, 60));
    CompareWindows(f.View->ViewWindow(), view);
}

void TCadViewTest::PanDragsUntilAnotherAction() {
    TWindowFixture f;
    const QRectF start = f.View->ViewWindow();
    const double unit = start.width() / f.View->width();  // drawing units a pixel
    f.Click("tbiCurrentViewZoomPan");
    // Dragged right and down, the drawing follows: the view goes left and up.
    f.Drag(Qt::LeftButton, QPoint(100, 100), QPoint(130, 120));
    QCOMPARE(f.View->ViewWindow().center(), start.center() + QPointF(-30 * unit, 20 * unit));
    f.Drag(Qt::LeftButton, QPoint(100, 100), QPoint(90, 100));
    QCOMPARE(f.View->ViewWindow().center(), start.center() + QPointF(-20 * unit, 20 * unit));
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

void TCadViewTest::RedrawShowsWhatChangedInTheDrawing() {
    TWindowFixture f;
    f.Drawing.AddEntity(f.Drawing.ModelSpace(), Solid(140, 115, 160, 135, 1));
    const QPoint middle = f.View->ToScreen({150, 125}).toPoint();
    QCOMPARE(Rgb(Picture(*f.View), middle), kBlack);
    const QRectF view = f.View->ViewWindow();
    f.Click("tbiCurrentViewRedraw");
    QCOMPARE(Rgb(Picture(*f.View), middle), kRed);
    CompareWindows(f.View->ViewWindow(), view);
}

void TCadViewTest::WheelZoomsAboutTheCursor() {
    TWindowFixture f;
    const QRectF start = f.View->ViewWindow();
    const QPointF cursor(80, 60);
    const QPointF under = f.View->ToDrawing(cursor);
    for (int notch : {120, 120, -120, 240}) {
        QWheelEvent wheel(cursor, f.View->mapToGlobal(cursor), QPoint(), QPoint(0, notch),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(f.View, &wheel);
        const QPointF now = f.View->ToDrawing(cursor);
        QVERIFY(std::abs(now.x() - under.x()) < 1e-9 && std::abs(now.y() - under.y()) < 1e-9);
    }
    QVERIFY(f.View->ViewWindow().width() < 0.6 * start.width());
    // A run of notches is one step back.
    f.View->ZoomPrev();
    CompareWindows(f.View->ViewWindow(), start);
}

void TCadViewTest::MiddleButtonPans() {
    TWindowFixture f;
    const QRectF start = f.View->ViewWindow();
    const QPointF grabbed = f.View->ToDrawing(QPointF(100, 100));
    f.Drag(Qt::MiddleButton, QPoint(100, 100), QPoint(40, 150));
    const QPointF now = f.View->ToDrawing(QPointF(40, 150));
    QVERIFY(std::abs(now.x() - grabbed.x()) < 1e-9 && std::abs(now.y() - grabbed.y()) < 1e-9);
    QCOMPARE(f.View->ViewWindow().width(), start.width());
}

void TCadViewTest::ShowsASavedConstructionDrawing() {
    const SeparatorGuard guard(',');
    durovia::TDesign design;
    durovia::ReadProjectFile(design, TEST_SOURCE_ROOT "/examples/highway-cat2.rrc");
    QCOMPARE(design.LayerCount(), 4);
    kadrix::TDrawing drawing;
    durovia::BuildConstructionDrawing(design, {24, 16, 40, 0}, 5, drawing);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("вариант 5.dxf"));
    drawing.SaveToDxf(durovia::Ss(path));

    TScriptedPrompts prompts;
    QString caption;
    std::size_t entities = 0;
    QRect drawn;
    QSize viewSize;
    prompts.When<TDrawingWindow>([&](TDrawingWindow& window) {
        caption = window.windowTitle();
        entities = window.Drawing().ModelSpace().Entities().size();
        const QImage image = Picture(*window.View());
        drawn = DrawnBox(image);
        viewSize = image.size();
        window.accept();
    });
    QVERIFY(durovia::ShowDrawing(prompts, nullptr, path));
    QCOMPARE(prompts.Waiting(), 0);
    QCOMPARE(caption, QFileInfo(path).absoluteFilePath());
    QCOMPARE(entities, drawing.ModelSpace().Entities().size());
    QVERIFY(prompts.Boxes.empty());
    QVERIFY(!QApplication::overrideCursor());
    // Fitted: the frame is inside the view and spans it across or down.
    QVERIFY(!drawn.isEmpty() && drawn.left() >= 1 && drawn.top() >= 1 &&
            drawn.right() < viewSize.width() - 1 && drawn.bottom() < viewSize.height() - 1);
    QVERIFY(drawn.width() > 0.9 * viewSize.width() || drawn.height() > 0.9 * viewSize.height());
}

void TCadViewTest::UnreadableFileShowsTheReaderError_data() {
    QTest::addColumn<QByteArray>("bytes");  // empty: no file at all
    QTest::newRow("not a drawing") << QByteArray("Это не чертеж\r\n");
    QTest::newRow("cut short") << QByteArray(
        "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nLINE\r\n 10\r\n");
    QTest::newRow("a number that is none") << QByteArray(
        "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nLINE\r\n  8\r\n0\r\n 10\r\nдесять\r\n"
        "  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
    QTest::newRow("no such file") << QByteArray();
}

void TCadViewTest::UnreadableFileShowsTheReaderError() {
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
        kadrix::TDrawing().LoadFromDxf(durovia::Ss(path));
    } catch (const std::exception& e) {
        reason = QString::fromUtf8(e.what());
    }
    QVERIFY(!reason.isEmpty());

    TScriptedPrompts prompts;
    QVERIFY(!durovia::ShowDrawing(prompts, nullptr, path));
    QCOMPARE(prompts.Ran<TDrawingWindow>(), 0);
    QCOMPARE(prompts.Boxes.size(), std::size_t(1));
    QCOMPARE(prompts.Boxes[0].Icon, durovia::TMsgIcon::Error);
    QCOMPARE(prompts.Boxes[0].Text, durovia::ErrorBoxText(reason));
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(ReadAll(path), bytes);
    QCOMPARE(QFileInfo::exists(path), !bytes.isEmpty());
}

QTEST_MAIN(TCadViewTest)
#include "CadViewTest.moc"
