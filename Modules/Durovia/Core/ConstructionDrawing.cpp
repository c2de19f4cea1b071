#include "ConstructionDrawing.h"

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
    layers_.push_back(std::make_unique<TRoadBedLayer>());
    return *layers_.back();
}

namespace {

constexpr double kMarkSize = 5;         // S: the dimension marks
constexpr double kPavementWidth = 200;  // B: the drawn width of the layers
constexpr double kHatchAngle = std::numbers::pi / 4;

// The hatch of each layer kind: monolithic layers diagonal strokes, granular
// ones triangles with dots, soils small circles, the subgrade strokes the
// other way. A layer without a hatch is filled solid.
constexpr int kMonolithicHatch = 14;
constexpr int kGranularHatch = 15;
constexpr int kSoilHatch = 16;
constexpr int kSubgradeHatch = 17;
constexpr int kSolidFill = 0;

// A non-structural layer (a film, a geotextile, a levelling course) would
// vanish at scale, so it is drawn one unit high whatever its thickness.
constexpr double kNonStructuralHeight = 1;

// The names of the legend stand this many text heights apart. The modulus,
// and with it the surface, goes down by the same pitch per layer, so that the
// legend's leader ends on the surface.
constexpr double kLegendPitch = 1.5;
// The arrow from the modulus drops this many text heights to the surface.
constexpr double kArrowDrop = 3;
// The frame reaches this far left of the drawing's origin.
constexpr double kFrameLeft = -2;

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

void TConstructionDrawing::Execute() {
    kadrix::Check(Drawing != nullptr, "Drawing not assigned!");
    TDwgMaker maker(*Drawing);
    const double h = TextHeight;
    const int n = Count();

    // The modulus on the surface with its arrow.
    const double x0 = 0;
    const double y0 = -(kLegendPitch * n * h + 2 * h);
    const std::string modulus = kadrix::Format("E=%.*f Мпа", 3, Modulus);
    LeftText(maker, modulus, x0 + h, y0, h);
    const double w = maker.TextWidth(modulus, h);
    const double underline = y0 - 0.4 * h;
    const double top = y0 - kArrowDrop * h;  // the surface, where the arrow ends
    maker.Line(x0 + h, underline, x0 + h + w, underline);
    maker.Line(x0 + h + w, underline, x0 + h + w, top);
    maker.Line(x0 + h + w, top, x0 + w, y0 - 2 * h);
    maker.Line(x0 + h + w, top, x0 + 2 * h + w, y0 - 2 * h);
    maker.Line(x0 + w, top, x0 + 3 * h + w, top);
    const double left = 2 * h + w;

    // The legend, its leader ending on the surface.
    const double xl = left + 20;
    const double yl = -3 * h;
    double widest = 0;
    for (int i = 0; i < n; ++i) {
        LeftText(maker, Layer(i).Name, xl + h, yl - kLegendPitch * h * i, h);
        widest = std::max(widest, maker.TextWidth(Layer(i).Name, h));
    }
    const double yu = yl - 0.3 * h;  // the underline of the first name
    for (int i = 0; i < n; ++i) {
        maker.Line(xl, yu - kLegendPitch * h * i, xl + widest + h, yu - kLegendPitch * h * i);
    }
    maker.Line(xl, yu, xl, yu - kLegendPitch * h * n - 1.7 * h);
    const double legendWidth = widest + h;

    // The layers; their right edge is where the dimensions start.
    const double xr = left + kPavementWidth;
    double y = top;
    double thickest = 0;
    for (int i = 0; i < n; ++i) {
        const TRoadBedLayer& layer = Layer(i);
        thickest = std::max(thickest, layer.Thickness);
        double height = 0;
        int pattern = kSolidFill;
        switch (static_cast<TLayerKind>(layer.Kind)) {
            case TLayerKind::Monolithic:
                height = layer.Thickness;
                pattern = kMonolithicHatch;
                break;
            case TLayerKind::Granular:
                height = layer.Thickness;
                pattern = kGranularHatch;
                break;
            case TLayerKind::Soil:
                height = layer.Thickness;
                pattern = kSoilHatch;
                break;
            case TLayerKind::Subgrade:
                height = thickest;
                pattern = kSubgradeHatch;
                break;
            case TLayerKind::NonStructural:
                height = kNonStructuralHeight;
                break;
            default:
                continue;
        }
        maker.Rectangle(left, y, xr, y - height, 0);
        TPosArray outline;
        ClosedRectangle(outline, left, y, xr, y - height);
        if (pattern != kSolidFill) {
            maker.Hatch(outline, pattern, 1, kHatchAngle);
        } else {
            maker.Fill(outline, 0);
        }
        y -= height;
    }
    const double bottom = y;

    // The thickness of every layer that has one of its own, dimensioned on a
    // line just right of the layers with a leader to a shelf for the number.
    const double s = kMarkSize;
    const double xm = xr + 0.9 * s;  // the dimension line
    const double xs = xr + 1.4 * s;  // the start of the shelf
    y = top;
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
            y -= kNonStructuralHeight;
            continue;
        }
        if (kind != TLayerKind::Monolithic && kind != TLayerKind::Granular &&
            kind != TLayerKind::Soil) {
            continue;
        }
        const double t = layer.Thickness;
        maker.Line(xr, y, xr + s, y);
        maker.Line(xr, y - t, xr + s, y - t);
        maker.Line(xr + 0.8 * s, y - 0.1 * s, xr + s, y + 0.1 * s);
        maker.Line(xr + 0.8 * s, y - t - 0.1 * s, xr + s, y - t + 0.1 * s);
        maker.Line(xm, y, xm, y - t);
        maker.Line(xm, y - t / 2, xs, y - t / 2 + h);
        const std::string text = kadrix::Format("%.2f", t);
        LeftText(maker, text, xs + h, y - t / 2 + 1.2 * h, h);
        const double wt = maker.TextWidth(text, h);
        maker.Line(xs, y - t / 2 + h, xs + wt + h, y - t / 2 + h);
        y -= t;
    }

    // The frame and the title block.
    const double right = std::max(legendWidth, kPavementWidth) + left + 24;
    const double xt = right / 2 - 2;
    maker.Text(1, Title, xt, 1.2 * h, h, 0, 1, 0);
    maker.Text(1,
               VariantNumber > 0 ? kadrix::Format("Вариант %d", VariantNumber)
                                 : std::string(kMaxThicknessTitle),
               xt, 3.4 * h, h, 0, 1, 0);
    maker.Rectangle(kFrameLeft, 0, right, bottom - 4, 0);
    maker.Rectangle(kFrameLeft, 0, right, 5 * h, 0);
}

void BuildConstructionDrawing(TDesign design, const std::vector<double>& thicknesses,
                              int variantNumber, kadrix::TDrawing& drawing,
                              const TRunContext& context) {
    TWarnings warnings(context.Warnings);
    TProgress progress(context.Progress);
    drawing.ResetToDefaults();
    TConstructionDrawing drawer;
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
    if (table.RowCount() > 0) {
        drawer.Modulus =
            static_cast<double>(IsConcreteCode(table.Rec(0).Code) ? calc.BaseModulus(false)
                                                                  : calc.SurfaceModulus(false));
    }
    drawer.Drawing = &drawing;
    const TWaitScope wait(progress);
    drawer.Execute();
}

}  // namespace durovia
