// The drawing model: layers, line types, text styles and blocks of entities
// (LINE, POLYLINE, TEXT, INSERT, SOLID), the subset of a DXF R12 drawing the
// construction drawing is made of and the drawing view shows.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace kadrix {

// Colour numbers with a meaning of their own.
constexpr int kColorByBlock = 0;
constexpr int kColorByLayer = 256;

// Names of the tables' fixed records.
inline constexpr const char* kModelSpace = "*MODEL_SPACE";
inline constexpr const char* kLineTypeByLayer = "BYLAYER";
inline constexpr const char* kLineTypeByBlock = "BYBLOCK";
inline constexpr const char* kLineTypeContinuous = "CONTINUOUS";
inline constexpr const char* kStandardStyle = "STANDARD";

struct TPoint3D {
    double X = 0;
    double Y = 0;
    double Z = 0;
    bool operator==(const TPoint3D&) const = default;
};

struct TLine {
    TPoint3D P1;
    TPoint3D P2;
    bool operator==(const TLine&) const = default;
};

// A polyline vertex; a bulge b ≠ 0 makes the segment to the next vertex an arc
// (b = tan(arc angle / 4), 1 for a half circle).
struct TVertex {
    double X = 0;
    double Y = 0;
    double Z = 0;
    double Bulge = 0;
    bool operator==(const TVertex&) const = default;
};

// The arc a bulge draws from one vertex to the next: its centre, radius, the
// angle it starts at (radians, from the x axis) and the angle it sweeps,
// counter-clockwise when positive.
struct TBulgeArc {
    double CentreX = 0;
    double CentreY = 0;
    double Radius = 0;
    double Start = 0;
    double Sweep = 0;

    // The chords a flattened arc takes: about 5° each, at least 2, smooth at
    // any zoom a drawing is looked at.
    int Steps() const;
    // The point `k` of Steps() chords along the arc (0: the start).
    std::array<double, 2> PointAt(int k) const;
};
// The arc of the segment from `from` to `to` when `from` has a bulge and
// the two vertices differ; otherwise the segment is straight: false.
bool BulgeArc(const TVertex& from, const TVertex& to, TBulgeArc& arc);

struct TPolyline {
    std::vector<TVertex> Vertices;
    bool Closed = false;
    double Width = 0;  // constant width; 0 = none
    bool operator==(const TPolyline&) const = default;
};

enum TTextJustification { kJustifyLeft = 0, kJustifyCenter = 1, kJustifyRight = 2 };

struct TText {
    TPoint3D Point;  // alignment point: start, centre or end of the base line
    double Height = 0;
    double Rotation = 0;  // radians
    double WidthFactor = 1;
    double ObliqueAngle = 0;  // radians
    int Justification = kJustifyLeft;
    std::string Text;
    std::string Style = kStandardStyle;
    bool operator==(const TText&) const = default;
};

struct TInsert {
    std::string Block;
    TPoint3D Point;
    double Scale = 1;     // the same for x, y and z
    double Rotation = 0;  // radians
    bool operator==(const TInsert&) const = default;
};

// Corners in their order round the outline (a triangle repeats its third).
struct TSolid {
    std::array<TPoint3D, 4> Corners;
    bool operator==(const TSolid&) const = default;
};

using TEntityData = std::variant<TLine, TPolyline, TText, TInsert, TSolid>;

// One entity with the properties every kind has. Layers, line types, styles
// and blocks are referred to by name.
struct TEntity {
    std::string Layer = "0";
    std::string LineType = kLineTypeByLayer;
    int Color = kColorByLayer;
    TEntityData Data;
    bool operator==(const TEntity&) const = default;
};

struct TLayer {
    std::string Name;
    int Color = 7;
    std::string LineType = kLineTypeContinuous;
    bool Visible = true;
    bool Locked = false;
    bool operator==(const TLayer&) const = default;
};

enum class TLineTypeKind { Continuous = 1, ByLayer = 2, ByBlock = 3, Dashed = 4 };

struct TLineType {
    std::string Name;
    std::string Description;
    TLineTypeKind Kind = TLineTypeKind::Continuous;
    std::vector<double> Dashes;  // dash lengths of a dashed type; negative = gap
    bool operator==(const TLineType&) const = default;
};

struct TTextStyle {
    std::string Name;
    std::string FontName;
    double FixedHeight = 0;  // 0 = each text has its own height
    double WidthFactor = 1;
    double ObliqueAngle = 0;  // radians
    bool operator==(const TTextStyle&) const = default;
};

// A named list of entities. Its entities change only through the drawing,
// which keeps the modified mark.
class TBlock {
  public:
    explicit TBlock(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }
    const std::vector<TEntity>& Entities() const { return entities_; }

  private:
    friend class TDrawing;
    std::string name_;
    std::vector<TEntity> entities_;
};

// Names of layers, line types, styles and blocks compare without regard to the
// case of Latin and Russian letters, as CAD programs compare them.
bool SameName(std::string_view a, std::string_view b);

// 16 random bytes of a GUID, in the order its text form shows them.
using TGuid = std::array<std::uint8_t, 16>;

// An in-memory drawing: four tables, the blocks (the block "*MODEL_SPACE"
// holds the drawing itself) and the current layer, line type, colour and text
// style that new entities take. References into the tables stay valid until
// the next reset or load; block references stay valid as long as the drawing.
class TDrawing {
  public:
    // A new drawing is already reset to the defaults.
    TDrawing();
    TDrawing(TDrawing&&) noexcept;
    TDrawing& operator=(TDrawing&&) noexcept;
    ~TDrawing();

    // Empties every table and block and makes the default records: line types
    // BYLAYER, BYBLOCK, CONTINUOUS; layer "0"; style "STANDARD"; the block
    // "*MODEL_SPACE". The drawing is then not modified.
    void ResetToDefaults();

    // Tables. Add… returns the record of that name, made with the defaults of
    // its kind when there is none yet; the caller fills in the rest.
    const std::vector<TLayer>& Layers() const { return layers_; }
    const std::vector<TLineType>& LineTypes() const { return lineTypes_; }
    const std::vector<TTextStyle>& TextStyles() const { return textStyles_; }
    TLayer& AddLayer(std::string_view name);
    TLineType& AddLineType(std::string_view name);
    TTextStyle& AddTextStyle(std::string_view name);
    const TLayer* FindLayer(std::string_view name) const;
    const TLineType* FindLineType(std::string_view name) const;
    const TTextStyle* FindTextStyle(std::string_view name) const;

    // Blocks in the order they were made; "*MODEL_SPACE" is the first.
    std::size_t BlockCount() const { return blocks_.size(); }
    const TBlock& Block(std::size_t index) const { return *blocks_.at(index); }
    TBlock& AddBlock(std::string_view name);
    const TBlock* FindBlock(std::string_view name) const;
    TBlock& ModelSpace() { return *blocks_.front(); }
    const TBlock& ModelSpace() const { return *blocks_.front(); }
    void AddEntity(TBlock& block, TEntity entity);

    // A block name no block has yet: "*" + the hex digits of a fresh GUID
    // (its first four groups whole, nine digits of the fifth) + "F".
    std::string UniqueBlockName() const;
    // Where UniqueBlockName takes its GUIDs from (random by default); tests
    // give a fixed sequence.
    void SetGuidSource(std::function<TGuid()> source);

    // The current properties of new entities. Setting a layer, line type or
    // style that is not in its table raises Exception.
    const std::string& CurrentLayer() const { return currentLayer_; }
    const std::string& CurrentLineType() const { return currentLineType_; }
    int CurrentColor() const { return currentColor_; }
    const std::string& CurrentTextStyle() const { return currentTextStyle_; }
    void SetCurrentLayer(std::string_view name);
    void SetCurrentLineType(std::string_view name);
    void SetCurrentColor(int color);
    void SetCurrentTextStyle(std::string_view name);

    bool Modified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }

    // Width of a text as the layout sees it. No fonts are measured here:
    // number of characters × height × width factor.
    static double TextWidth(std::string_view text, double height, double widthFactor);
    static double TextWidth(const TText& text);

    // Writes the drawing as a DXF R12 file (TDxfWriter). The file is written
    // beside the target and renamed over it, so a failed write leaves an
    // existing file intact; raises EInOutError.
    void SaveToDxf(const std::string& fileName) const;
    // Replaces the whole drawing by the one in the DXF file (TDxfReader); on
    // failure the drawing is left as it was. The loaded drawing is not
    // modified.
    void LoadFromDxf(const std::string& fileName);

  private:
    // Each table has an index by upper-case name, so a file of many records
    // loads in linear time.
    using TNameIndex = std::unordered_map<std::string, std::size_t>;
    std::vector<TLayer> layers_;
    TNameIndex layerIndex_;
    std::vector<TLineType> lineTypes_;
    TNameIndex lineTypeIndex_;
    std::vector<TTextStyle> textStyles_;
    TNameIndex textStyleIndex_;
    std::vector<std::unique_ptr<TBlock>> blocks_;
    TNameIndex blockIndex_;
    std::string currentLayer_;
    std::string currentLineType_;
    int currentColor_ = kColorByLayer;
    std::string currentTextStyle_;
    bool modified_ = false;
    std::function<TGuid()> guidSource_;
};

}  // namespace kadrix
