// The drawing view: the fit and the zooms, colours, nested inserts and texts
// as they are drawn, texts too low to read left out and the marks of a dense
// block drawn sparser. Its window, with the tool bar, the status bar, the mouse
// and reading a drawing file, is in DrawingWindowTest.
#include <QtTest>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "CadViewFixture.h"
#include "Drawing/CadView.h"
#include "Drawing/DisplayList.h"
#include "Drawings.h"
#include "Platform/Prompts.h"

using durovia::CadView;
using namespace durovia::test_util;

namespace {

double Radians(double degrees) {
    return degrees * std::numbers::pi / 180;
}

kadrix::TEntity Line(double x1, double y1, double x2, double y2, int color = 7) {
    return Entity(kadrix::TLine{{x1, y1, 0}, {x2, y2, 0}}, color);
}

kadrix::TEntity Insert(const std::string& block, double x, double y, double scale, double degrees,
                       int color = kadrix::kColorByLayer, const std::string& layer = "0") {
    return Entity(kadrix::TInsert{block, {x, y, 0}, scale, Radians(degrees)}, color, layer);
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

using TDrawingMaker = std::function<void(kadrix::TDrawing&)>;

}  // namespace

Q_DECLARE_METATYPE(TDrawingMaker)

class TCadViewTest : public QObject {
    Q_OBJECT

  private slots:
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
    void TextsTooLowToReadAreLeftOut_data();
    void TextsTooLowToReadAreLeftOut();
    void DenseMarksAreDrawnSparser_data();
    void DenseMarksAreDrawnSparser();
    void DenseBlockIsThinnedOnScreenOnly();
};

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

void TCadViewTest::TextsTooLowToReadAreLeftOut_data() {
    QTest::addColumn<double>("pixels");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("2 px") << 2.0 << false;
    QTest::newRow("just below") << durovia::display::kReadableTextPixels * 0.9 << false;
    QTest::newRow("just above") << durovia::display::kReadableTextPixels * 1.1 << true;
    QTest::newRow("12 px") << 12.0 << true;
}

void TCadViewTest::TextsTooLowToReadAreLeftOut() {
    QFETCH(double, pixels);
    QFETCH(bool, drawn);
    TViewFixture f({400, 300});
    f.Drawing.AddEntity(f.Drawing.ModelSpace(), Rectangle(-100, -75, 100, 75));
    f.Fit();
    const double scale = f.View.ToScreen({1, 0}).x() - f.View.ToScreen({0, 0}).x();
    kadrix::TText text;
    text.Point = {-60, 0, 0};
    text.Height = pixels / scale;
    text.Text = "НОМЕР 12";
    f.Drawing.AddEntity(f.Drawing.ModelSpace(), Entity(text, 3));
    f.View.SetDrawing(&f.Drawing);
    // Either the text itself or nothing: no line stands in for it. Small
    // glyphs are smoothed, so any pixel that is not black counts.
    const QPoint start = f.View.ToScreen({-60, 0}).toPoint();
    const QRect around(start - QPoint(4, int(pixels) + 4),
                       QSize(int(20 * pixels) + 8, int(pixels) + 8));
    const QRect box = DrawnBox(Picture(f.View).copy(around));
    QCOMPARE(!box.isEmpty(), drawn);
    if (drawn) {
        QVERIFY2(box.height() >= pixels - 1, qPrintable(QString::number(box.height())));
    }
}

void TCadViewTest::DenseMarksAreDrawnSparser_data() {
    QTest::addColumn<double>("perPixel");
    QTest::addColumn<double>("most");
    QTest::newRow("sparse: all") << 0.01 << durovia::display::kMostMarksPerPixel;
    QTest::newRow("at the limit: all") << 0.2 << 0.2;
    QTest::newRow("twice as dense: half") << 0.4 << 0.2;
    QTest::newRow("ten times: a tenth") << 2.0 << 0.2;
    QTest::newRow("preview") << 0.5 << durovia::display::kPreviewMarksPerPixel;
}

void TCadViewTest::DenseMarksAreDrawnSparser() {
    using durovia::display::MarkShown;
    QFETCH(double, perPixel);
    QFETCH(double, most);
    constexpr int kMarks = 20000;
    const double scale = 3;
    const double density = perPixel * scale * scale;
    int shown = 0;
    for (std::uint32_t mark = 0; mark < kMarks; ++mark) {
        if (MarkShown(density, mark, scale, most)) {
            ++shown;
            // A mark drawn stays drawn as the view zooms in.
            QVERIFY(MarkShown(density, mark, scale * 1.5, most));
        }
    }
    const double expected = kMarks * std::min(1.0, most / perPixel);
    QVERIFY2(std::abs(shown - expected) <= 0.05 * expected,
             qPrintable(QStringLiteral("%1 of %2").arg(shown).arg(expected)));
}

void TCadViewTest::DenseBlockIsThinnedOnScreenOnly() {
    // A block of 1600 short strokes 0.25 apart, as a hatch of fine symbols,
    // inserted in the model space beside a line of the model space itself.
    const auto count = [](QSize size, bool preview) {
        TViewFixture f(size);
        kadrix::TBlock& marks = f.Drawing.AddBlock("MARKS");
        for (int i = 0; i < 40; ++i) {
            for (int j = 0; j < 40; ++j) {
                f.Drawing.AddEntity(marks, Line(i * 0.25, j * 0.25, i * 0.25 + 0.05, j * 0.25, 1));
            }
        }
        f.Drawing.AddEntity(f.Drawing.ModelSpace(), Insert("MARKS", 0, 0, 1, 0));
        f.Drawing.AddEntity(f.Drawing.ModelSpace(), Line(0, -0.5, 10, -0.5, 3));
        f.View.SetPreview(preview);
        f.Fit();
        const QImage image = Picture(f.View);
        int red = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                red += Rgb(image, {x, y}) == kRed ? 1 : 0;
            }
        }
        // The line of the model space is drawn whole at any size.
        const QRect line = DrawnBox(image, kGreen);
        return std::make_pair(red, line.width() >= 0.9 * image.width());
    };
    // Large, every stroke is drawn, with pixels of its own.
    const auto [large, largeLine] = count({600, 600}, false);
    QVERIFY2(large >= 1600 * 2, qPrintable(QString::number(large)));
    QVERIFY(largeLine);
    // Small, the strokes would stand closer than a pixel: a few are drawn,
    // fewer yet in a preview.
    const auto [small, smallLine] = count({60, 60}, false);
    const auto [preview, previewLine] = count({60, 60}, true);
    QVERIFY2(small < 1600 / 2 && small > 0, qPrintable(QString::number(small)));
    QVERIFY2(preview < small && preview > 0, qPrintable(QString::number(preview)));
    QVERIFY(smallLine && previewLine);
}

QTEST_MAIN(TCadViewTest)
#include "CadViewTest.moc"
