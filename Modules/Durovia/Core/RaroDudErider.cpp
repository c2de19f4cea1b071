/*
 * Turns a design's chosen layer thicknesses into a cross-section drawing. BuildConstructionDrawing
 * sorts each layer into a drawing kind, using the calculator's parameter table. It also picks the
 * modulus shown on the surface and hands the layers to REverIreDizuvo. Its Execute then draws the
 * modulus arrow, the legend, the hatched layer stack, the thickness marks and the frame onto the
 * assigned drawing. Execute walks the layers twice with the same rule for how far each kind moves
 * down, so the marks line up with the rectangles.
 */
#include "RaroDudErider.h"

#include <algorithm>
#include <numbers>

#include "Calculator.h"
#include "DataDefs.h"
#include "DwgMaker.h"
#include "Progress.h"

namespace durovia {

using kadrix::TDwgMaker;
using kadrix::TPos;
using kadrix::TPosArray;

TRoadBedLayer& TRoadBedLayers::AddLayer() {
    // Each layer is a separate heap object, so the reference returned stays valid when later
    // layers are added.
    layers_.push_back(std::make_unique<TRoadBedLayer>());
    return *layers_.back();
}

namespace {

constexpr double kMarkSize = 5;        // S: the dimension marks
constexpr double kPavementWidth = 200;  // B: the drawn width of the layers
constexpr double kHatchAngle = std::numbers::pi / 4;

// The four corners, the first repeated: the outline of a hatch or a fill.
void ClosedRectangle(TPosArray& outline, double x1, double y1, double x2, double y2) {
    for (const TPos& p : {TPos{x1, y1}, TPos{x2, y1}, TPos{x2, y2}, TPos{x1, y2}, TPos{x1, y1}}) {
        outline.AddPoint(p);
    }
}

void LeftText(TDwgMaker& maker, const std::string& text, double x, double y, double h) {
    maker.Text(0, text, x, y, h, 0, 1, 0);
}

}  // namespace

void REverIreDizuvo::Execute() {
    kadrix::Check(Drawing != nullptr, "Drawing not assigned!");
    TDwgMaker maker(*Drawing);
    const double h = TextHeight;
    const int n = Count();

    // The modulus on the surface with its arrow.
    const double x0 = 0;
    // Everything lies below the title block at y 0 and goes down. The modulus text sits below the
    // legend, which takes 1.5h a layer plus 2h. With h 2.5 and three layers, y0 is -16.25.
    const double y0 = -(1.5 * n * h + 2 * h);
    const std::string modulus = kadrix::Format("E=%.*f Мпа", 3, Modulus);
    LeftText(maker, modulus, x0 + h, y0, h);
    const double w = maker.TextWidth(modulus, h);
    maker.Line(x0 + h, y0 - 0.4 * h, x0 + h + w, y0 - 0.4 * h);
    // A leader drops from the end of the underline to y0 - 3h, with two strokes as its arrowhead
    // and a short base line.
    maker.Line(x0 + h + w, y0 - 0.4 * h, x0 + h + w, y0 - 3 * h);
    maker.Line(x0 + h + w, y0 - 3 * h, x0 + w, y0 - 2 * h);
    maker.Line(x0 + h + w, y0 - 3 * h, x0 + 2 * h + w, y0 - 2 * h);
    maker.Line(x0 + w, y0 - 3 * h, x0 + 3 * h + w, y0 - 3 * h);
    const double left = 2 * h + w;
    // Equals y0 - 3h, so the top of the layer stack is the line the arrow points at; with h 2.5
    // and three layers it is -23.75.
    const double top = -3 * h - (1.5 * n * h + 2 * h);

    // The legend, its leader ending on the surface.
    const double xl = left + 20;
    const double yl = -3 * h;
    double widest = 0;
    for (int i = 0; i < n; ++i) {
        LeftText(maker, Layer(i).Name, xl + h, yl - 1.5 * h * i, h);
        widest = std::max(widest, maker.TextWidth(Layer(i).Name, h));
    }
    for (int i = 0; i < n; ++i) {
        maker.Line(xl, yl - 0.3 * h - 1.5 * h * i, xl + widest + h, yl - 0.3 * h - 1.5 * h * i);
    }
    maker.Line(xl, yl - 0.3 * h, xl, yl - 0.3 * h - 1.5 * h * n - 1.7 * h);
    const double legendWidth = widest + h;

    // The layers.
    double y = top;
    double thickest = 0;
    for (int i = 0; i < n; ++i) {
        const TRoadBedLayer& layer = Layer(i);
        thickest = std::max(thickest, layer.Thickness);
        double height = 0;
        int pattern = 0;
        // A subgrade has no thickness of its own, so it is drawn as tall as the thickest layer
        // above it. A non-structural layer is a filled band 1 high. Any other kind value is
        // skipped and moves y not at all.
        switch (static_cast<TLayerKind>(layer.Kind)) {
            case TLayerKind::Monolithic:
                height = layer.Thickness;
                pattern = 14;
                break;
            case TLayerKind::Granular:
                height = layer.Thickness;
                pattern = 15;
                break;
            case TLayerKind::Soil:
                height = layer.Thickness;
                pattern = 16;
                break;
            case TLayerKind::Subgrade:
                height = thickest;
                pattern = 17;
                break;
            case TLayerKind::NonStructural:
                height = 1;
                break;
            default:
                continue;
        }
        const double x2 = left + kPavementWidth;
        maker.Rectangle(left, y, x2, y - height, 0);
        TPosArray outline;
        ClosedRectangle(outline, left, y, x2, y - height);
        if (pattern != 0) {
            maker.Hatch(outline, pattern, 1, kHatchAngle);
        } else {
            maker.Fill(outline, 0);
        }
        y -= height;
    }
    const double bottom = y;

    // The thickness of every layer that has one of its own.
    const double xd = left + kPavementWidth;
    const double s = kMarkSize;
    y = top;
    // Reset so this pass moves y exactly as the drawing pass did; a change to the heights above
    // must be made here too.
    thickest = 0;
    for (int i = 0; i < n; ++i) {
        const TRoadBedLayer& layer = Layer(i);
        thickest = std::max(thickest, layer.Thickness);
        const auto kind = static_cast<TLayerKind>(layer.Kind);
        if (kind == TLayerKind::Subgrade) {
            y -= thickest;
            continue;
        }
        if (kind == TLayerKind::NonStructural) {
            y -= 1;
            continue;
        }
        if (kind != TLayerKind::Monolithic && kind != TLayerKind::Granular &&
            kind != TLayerKind::Soil) {
            continue;
        }
        const double t = layer.Thickness;
        // Extension lines at the layer's top and bottom, slanted ticks where they meet the
        // dimension line at 0.9s, then a leader from its middle to the underlined thickness with
        // two decimals.
        maker.Line(xd, y, xd + s, y);
        maker.Line(xd, y - t, xd + s, y - t);
        maker.Line(xd + 0.8 * s, y - 0.1 * s, xd + s, y + 0.1 * s);
        maker.Line(xd + 0.8 * s, y - t - 0.1 * s, xd + s, y - t + 0.1 * s);
        maker.Line(xd + 0.9 * s, y, xd + 0.9 * s, y - t);
        maker.Line(xd + 0.9 * s, y - t / 2, xd + 1.4 * s, y - t / 2 + h);
        const std::string text = kadrix::Format("%.2f", t);
        LeftText(maker, text, xd + 1.4 * s + h, y - t / 2 + 1.2 * h, h);
        const double wt = maker.TextWidth(text, h);
        maker.Line(xd + 1.4 * s, y - t / 2 + h, xd + 1.4 * s + wt + h, y - t / 2 + h);
        y -= t;
    }

    // The frame and the title block.
    const double right = std::max(legendWidth, 200.0) + left + 24;
    maker.Text(1, Title, right / 2 - 2, 1.2 * h, h, 0, 1, 0);
    maker.Text(1, kadrix::Format("Вариант %d", VariantNumber), right / 2 - 2, 3.4 * h, h, 0, 1,
               0);
    // The outer frame reaches 4 below the bottom of the stack.
    maker.Rectangle(-2, 0, right, bottom - 4, 0);
    maker.Rectangle(-2, 0, right, 5 * h, 0);
}

// The design arrives by value, so the calculator and the layer names work on this copy.
void BuildConstructionDrawing(TDesign design, const std::vector<double>& thicknesses,
                              int variantNumber, kadrix::TDrawing& drawing,
                              const TRunContext& context) {
    TWarnings warnings(context.Warnings);
    TProgress progress(context.Progress);
    drawing.ResetToDefaults();
    REverIreDizuvo drawer;
    drawer.Title = design.GetTextParam(param::ObjName);
    drawer.VariantNumber = variantNumber;
    drawer.TextHeight = 2.5;

    TCalculator calc(design, ExtraMaterials(), &warnings);
    calc.BuildLayerParameters(thicknesses);
    const TMatArray& table = calc.LayerParameters();
    drawer.ClearLayers();
    for (std::size_t i = 0; i < thicknesses.size(); ++i) {
        TRoadBedLayer& layer = drawer.AddLayer();
        layer.Name = design.LayerRow(static_cast<int>(i)).Name;
        layer.Thickness = thicknesses[i];
        const TMatRec row = table.Rec(static_cast<std::int32_t>(i));
        // The checks run in order and a later match wins. Shear parameters make a layer Soil even
        // when it is asphalt or concrete, and a non-structural code beats both. A last layer of
        // thickness 0 is always the subgrade.
        TLayerKind kind = TLayerKind::Granular;
        if (IsAsphaltConcrete(row) || IsConcreteCode(row.Code)) {
            kind = TLayerKind::Monolithic;
        }
        if (HasShearParameters(row)) {
            kind = TLayerKind::Soil;
        }
        if (IsNonStructuralCode(row.Code)) {
            kind = TLayerKind::NonStructural;
        }
        if (i + 1 == thicknesses.size() && thicknesses[i] == 0) {
            kind = TLayerKind::Subgrade;
        }
        layer.Kind = static_cast<int>(kind);
    }
    // With an empty table Modulus keeps the drawer's own value. A concrete top layer shows the
    // base modulus; any other top layer shows the surface modulus.
    if (table.RowCount() > 0) {
        drawer.Modulus = static_cast<double>(IsConcreteCode(table.Rec(0).Code)
                                                 ? calc.BaseModulus(false)
                                                 : calc.SurfaceModulus(false));
    }
    drawer.Drawing = &drawing;
    // The wait cursor shows only while Execute draws, and the scope ends it even when drawing
    // throws.
    const TWaitScope wait(progress);
    drawer.Execute();
}

}  // namespace durovia
