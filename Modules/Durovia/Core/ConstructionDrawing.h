// RaroDudErider, REverIreDizuvo: the cross-section drawing of one construction: the layers to
// scale, hatched by material family, their thicknesses dimensioned, a legend, the modulus on the
// surface and a frame with a title block.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Design.h"
#include "Drawings.h"
#include "RunContext.h"

namespace durovia {

// How a layer is drawn.
enum class TLayerKind : int {
    Monolithic = 0,     // hatch 14
    Granular = 1,       // hatch 15
    Soil = 2,           // hatch 16
    Subgrade = 3,       // hatch 17, as high as the thickest layer above it
    NonStructural = 4,  // 1 unit high, solid fill of colour 0
};

// One layer to draw.
struct TRoadBedLayer {
    std::string Name;
    double Thickness = 0;  // cm
    int Kind = 0;          // a TLayerKind
};

// The layers of a construction, top layer first; the list owns them.
class TRoadBedLayers {
  public:
    virtual ~TRoadBedLayers() = default;

    // Appends a new layer (empty name, thickness 0, kind 0) and returns it.
    TRoadBedLayer& AddLayer();
    void ClearLayers() { layers_.clear(); }
    int Count() const { return static_cast<int>(layers_.size()); }
    TRoadBedLayer& Layer(int i) { return *layers_.at(std::size_t(i)); }
    const TRoadBedLayer& Layer(int i) const { return *layers_.at(std::size_t(i)); }

  private:
    std::vector<std::unique_ptr<TRoadBedLayer>> layers_;
};

// TConstructionDrawing is the drawer of the construction drawing: it lays the
// layers out in drawing units of centimetres of the construction.
// The title block's second line for the construction at the maximum
// thicknesses, which is no listed variant.
inline constexpr const char* kMaxThicknessTitle = "При максимальных толщинах слоев";

class TConstructionDrawing : public TRoadBedLayers {
  public:
    kadrix::TDrawing* Drawing = nullptr;  // the target; not owned
    double TextHeight = 0;
    int VariantNumber = 0;  // "Вариант N"; 0: kMaxThicknessTitle
    double Modulus = 0;     // MPa, printed on the surface
    std::string Title;

    // Draws everything into Drawing; raises "Drawing not assigned!" without
    // one.
    virtual void Execute();
};

// The drawing of a variant of the design (thicknesses from the slab down) as
// the variants window makes it for its row `variantNumber` − 1 (0: the
// construction at the maximum thicknesses): the drawing is
// reset, the layers take their kinds from the layer parameter table, and the
// modulus is that of the base under a concrete slab or of the whole surface.
// Works on its own copy of the design; the wait cursor and the warnings go to
// the context's sinks.
void BuildConstructionDrawing(TDesign design, const std::vector<double>& thicknesses,
                              int variantNumber, kadrix::TDrawing& drawing,
                              const TRunContext& context = {});

}  // namespace durovia
