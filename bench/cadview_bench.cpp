// The drawing view: how long one picture of a large drawing takes in a window
// of the drawing view's size, with the whole drawing in view.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <numbers>
#include <string>

#include "Drawing/CadView.h"
#include "Drawings.h"

namespace {

using namespace kadrix;

constexpr int kEntities = 10000;
constexpr int kColumns = 100;
constexpr double kCell = 10;

TEntity Entity(TEntityData data, int color, const char* layer = "0") {
    TEntity e;
    e.Layer = layer;
    e.Color = color;
    e.Data = std::move(data);
    return e;
}

// A grid of cells, each with one entity: half lines, the rest polylines (some
// with arcs), texts, solids and inserts of a small hatched block, in eight
// colours on three layers.
TDrawing LargeDrawing() {
    TDrawing drawing;
    drawing.AddLayer("Контур").Color = 3;
    drawing.AddLayer("Надписи").Color = 2;
    TBlock& hatch = drawing.AddBlock("ШТРИХОВКА");
    for (int i = 0; i < 6; ++i) {
        drawing.AddEntity(hatch,
                          Entity(TLine{{i * 1.0, 0, 0}, {i * 1.0 + 3, 3, 0}}, kColorByBlock));
    }
    drawing.AddEntity(
        hatch, Entity(TPolyline{{{0, 0, 0, 0}, {8, 0, 0, 0}, {8, 3, 0, 0}, {0, 3, 0, 0}}, true, 0},
                      kColorByLayer));
    TBlock& model = drawing.ModelSpace();
    for (int n = 0; n < kEntities; ++n) {
        const double x = (n % kColumns) * kCell;
        const double y = (n / kColumns) * kCell;
        const int color = 1 + n % 8;
        switch (n % 20) {
            case 0:
            case 1:
            case 2: {
                TPolyline p;
                p.Closed = n % 2 == 0;
                p.Vertices = {{x, y, 0, 0},
                              {x + 6, y, 0, 0.4},
                              {x + 6, y + 6, 0, 0},
                              {x + 3, y + 8, 0, 0},
                              {x, y + 6, 0, 0}};
                drawing.AddEntity(model, Entity(p, color, "Контур"));
                break;
            }
            case 3:
            case 4:
            case 5: {
                TText t;
                t.Point = {x, y + 2, 0};
                t.Height = 2.5 * (1 + n % 3);  // some readable at the fit, some not
                t.Rotation = n % 3 == 0 ? std::numbers::pi / 2 : 0;
                t.Text = "Слой " + std::to_string(n % 97);
                drawing.AddEntity(model, Entity(t, kColorByLayer, "Надписи"));
                break;
            }
            case 6:
            case 7: {
                TSolid s;
                s.Corners = {TPoint3D{x, y, 0}, {x + 5, y, 0}, {x + 5, y + 4, 0}, {x, y + 4, 0}};
                drawing.AddEntity(model, Entity(s, color));
                break;
            }
            case 8:
            case 9: {
                TInsert i;
                i.Block = "ШТРИХОВКА";
                i.Point = {x, y, 0};
                i.Scale = 0.9;
                i.Rotation = n % 4 == 0 ? std::numbers::pi / 6 : 0;
                drawing.AddEntity(model, Entity(i, color, "Контур"));
                break;
            }
            default:
                drawing.AddEntity(model, Entity(TLine{{x, y, 0}, {x + 7, y + (n % 7), 0}}, color));
                break;
        }
    }
    return drawing;
}

// One picture of the whole drawing, the display list already made.
void BM_Paint(benchmark::State& state) {
    const TDrawing drawing = LargeDrawing();
    durovia::CadView view;
    view.resize(661, 400);
    view.SetDrawing(&drawing);
    QImage image(661, 400, QImage::Format_RGB32);
    for (auto _ : state) {
        view.SolveLimits();  // a view action: the picture is painted anew
        view.render(&image);
    }
    benchmark::DoNotOptimize(image.constBits());
}
BENCHMARK(BM_Paint)->Unit(benchmark::kMillisecond);

// One picture zoomed in eight times about the centre: a sixty-fourth of the
// drawing, its texts readable, the rest left out by the bounds test.
void BM_PaintZoomed(benchmark::State& state) {
    const TDrawing drawing = LargeDrawing();
    durovia::CadView view;
    view.resize(661, 400);
    view.SetDrawing(&drawing);
    view.SolveLimits();
    for (int i = 0; i < 3; ++i) {
        view.ZoomIn();
    }
    QImage image(661, 400, QImage::Format_RGB32);
    for (auto _ : state) {
        view.ZoomOut();
        view.ZoomIn();  // back to the same view, painted anew
        view.render(&image);
    }
    benchmark::DoNotOptimize(image.constBits());
}
BENCHMARK(BM_PaintZoomed)->Unit(benchmark::kMillisecond);

// The Redraw action: the display list made again from the drawing, then the
// picture.
void BM_Redraw(benchmark::State& state) {
    const TDrawing drawing = LargeDrawing();
    durovia::CadView view;
    view.resize(661, 400);
    view.SetDrawing(&drawing);
    view.SolveLimits();
    QImage image(661, 400, QImage::Format_RGB32);
    for (auto _ : state) {
        view.Redraw();
        view.render(&image);
    }
    benchmark::DoNotOptimize(image.constBits());
}
BENCHMARK(BM_Redraw)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // No display is needed to paint into an image.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
