/*
 * Keeps an in-memory drawing as tables of layers, line types and text styles plus owned blocks of
 * entities, each table paired with a map from a case-folded name key to the record's position.
 * Add… and Find… share the helpers below: a name is folded by NameKey, looked up in the map, and a
 * new record is appended with its position stored under that key. ResetToDefaults must make the
 * model-space block first, because ModelSpace() reads the front block. Every change sets the
 * modified mark, so the reset clears it only after its own additions.
 */
#include "Drawings.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "CadGlb.h"
#include "CodePages.h"
#include "DxfReader.h"
#include "DxfWriter.h"

namespace kadrix {
namespace {

// Upper case of the Latin and Russian letters of a UTF-8 text; other bytes
// pass unchanged, so even a text that is not valid UTF-8 has a key.
std::string NameKey(std::string_view name) {
    // Folding works in place on a copy; byte 0xD0 or 0xD1 starts a two-byte Cyrillic letter, e.g.
    // "р" (D1 80) becomes D0 A0, the UTF-8 of "Р".
    std::string key(name);
    for (std::size_t i = 0; i < key.size(); ++i) {
        auto& c = reinterpret_cast<unsigned char&>(key[i]);
        if (c >= 'a' && c <= 'z') {
            c = static_cast<unsigned char>(c - 'a' + 'A');
        } else if (i + 1 < key.size() && (c == 0xD0 || c == 0xD1)) {
            auto& next = reinterpret_cast<unsigned char&>(key[i + 1]);
            if (c == 0xD0 && next >= 0xB0 && next <= 0xBF) {  // а..п
                next = static_cast<unsigned char>(next - 0x20);
            } else if (c == 0xD1 && next >= 0x80 && next <= 0x8F) {  // р..я
                c = 0xD0;
                next = static_cast<unsigned char>(next + 0x20);
            } else if (c == 0xD1 && next == 0x91) {  // ё
                c = 0xD0;
                next = 0x81;
            }
            // Skips the second byte of any D0/D1 pair, so it is never read again as a lead byte.
            ++i;
        }
    }
    return key;
}

template <typename Record>
Record Named(std::string_view name) {
    Record r;
    r.Name = std::string(name);
    return r;
}

// The record of that name, made by `make` when there is none.
template <typename Records, typename Index, typename Make>
auto& FindOrAdd(Records& records, Index& index, std::string_view name, Make make) {
    // The index entry takes the position the new record is about to get; for a name already there
    // try_emplace keeps the old position and `make` is not called.
    const auto [it, added] = index.try_emplace(NameKey(name), records.size());
    if (added) {
        records.push_back(make());
    }
    return records[it->second];
}

template <typename Records, typename Index>
auto Find(const Records& records, const Index& index, std::string_view name)
    -> decltype(&records[0]) {
    // Returns a pointer into the vector; for a const vector that is a const pointer.
    const auto it = index.find(NameKey(name));
    return it == index.end() ? nullptr : &records[it->second];
}

TGuid RandomGuid() {
    // One engine per thread, seeded once, so concurrent drawings need no lock.
    thread_local std::mt19937_64 engine{std::random_device{}()};
    TGuid guid{};
    // Each 64-bit draw fills eight bytes, lowest byte first; 16 bytes take two draws.
    for (std::size_t i = 0; i < guid.size(); i += 8) {
        std::uint64_t bits = engine();
        for (std::size_t j = 0; j < 8; ++j) {
            guid[i + j] = static_cast<std::uint8_t>(bits >> (8 * j));
        }
    }
    // Sets the RFC 4122 version and variant bits, as a random GUID carries them.
    guid[6] = static_cast<std::uint8_t>((guid[6] & 0x0F) | 0x40);  // version 4
    guid[8] = static_cast<std::uint8_t>((guid[8] & 0x3F) | 0x80);  // variant 1
    return guid;
}

}  // namespace

int TBulgeArc::Steps() const {
    // pi/36 is 5°; a half circle (Sweep pi) gives 36 chords, a sweep of 0.01 gives 1, raised to 2.
    return std::max(2, int(std::ceil(std::abs(Sweep) / (std::numbers::pi / 36))));
}

std::array<double, 2> TBulgeArc::PointAt(int k) const {
    // k = Steps() lands on Start + Sweep, the arc's end.
    const double t = Start + Sweep * k / Steps();
    return {CentreX + std::cos(t) * Radius, CentreY + std::sin(t) * Radius};
}

bool BulgeArc(const TVertex& from, const TVertex& to, TBulgeArc& arc) {
    const double dx = to.X - from.X;
    const double dy = to.Y - from.Y;
    const double chord = std::hypot(dx, dy);
    if (from.Bulge == 0 || chord == 0) {
        return false;
    }
    const double bulge = from.Bulge;
    // Bulge 1 gives Sweep pi; a negative bulge gives a clockwise sweep.
    arc.Sweep = 4 * std::atan(bulge);
    // The centre lies off the chord's middle, to its left for a positive
    // bulge of less than a half circle.
    const double offset = (1 - bulge * bulge) / (4 * bulge);
    arc.CentreX = (from.X + to.X) / 2 - dy * offset;
    arc.CentreY = (from.Y + to.Y) / 2 + dx * offset;
    // From (0,0) to (2,0) with bulge 1: offset 0, centre (1,0), radius 1, Start pi; sweeping pi
    // counter-clockwise passes (1,-1).
    arc.Radius = std::hypot(from.X - arc.CentreX, from.Y - arc.CentreY);
    arc.Start = std::atan2(from.Y - arc.CentreY, from.X - arc.CentreX);
    return true;
}

bool SameName(std::string_view a, std::string_view b) {
    // Sizes are compared first because folding keeps each letter's byte length, so names of
    // different lengths can never match.
    return a.size() == b.size() && NameKey(a) == NameKey(b);
}

// The GUID source must be set before the reset, which may need block names.
TDrawing::TDrawing() : guidSource_(RandomGuid) {
    ResetToDefaults();
}
TDrawing::TDrawing(TDrawing&&) noexcept = default;
TDrawing& TDrawing::operator=(TDrawing&&) noexcept = default;
TDrawing::~TDrawing() = default;

void TDrawing::ResetToDefaults() {
    layers_.clear();
    layerIndex_.clear();
    lineTypes_.clear();
    lineTypeIndex_.clear();
    textStyles_.clear();
    textStyleIndex_.clear();
    blocks_.clear();
    blockIndex_.clear();
    // The model-space block must be the first, as ModelSpace() takes blocks_.front().
    AddBlock(kModelSpace);

    TLineType& byLayer = AddLineType(kLineTypeByLayer);
    byLayer.Description = "По слою";
    byLayer.Kind = TLineTypeKind::ByLayer;
    TLineType& byBlock = AddLineType(kLineTypeByBlock);
    byBlock.Description = "По блоку";
    byBlock.Kind = TLineTypeKind::ByBlock;
    TLineType& continuous = AddLineType(kLineTypeContinuous);
    continuous.Description = "Сплошная";
    continuous.Kind = TLineTypeKind::Continuous;
    currentLineType_ = kLineTypeByLayer;
    currentColor_ = kColorByLayer;

    AddLayer("0");
    currentLayer_ = std::string("0");  // a move: GCC 12 misreads the assignment from a literal here

    TTextStyle& standard = AddTextStyle(kStandardStyle);
    standard.FontName = "Txt";
    currentTextStyle_ = kStandardStyle;

    // Cleared last, because each Add… above sets the mark.
    modified_ = false;
}

TLayer& TDrawing::AddLayer(std::string_view name) {
    modified_ = true;
    return FindOrAdd(layers_, layerIndex_, name, [&] { return Named<TLayer>(name); });
}

TLineType& TDrawing::AddLineType(std::string_view name) {
    modified_ = true;
    return FindOrAdd(lineTypes_, lineTypeIndex_, name, [&] { return Named<TLineType>(name); });
}

TTextStyle& TDrawing::AddTextStyle(std::string_view name) {
    modified_ = true;
    return FindOrAdd(textStyles_, textStyleIndex_, name, [&] { return Named<TTextStyle>(name); });
}

const TLayer* TDrawing::FindLayer(std::string_view name) const {
    return Find(layers_, layerIndex_, name);
}

const TLineType* TDrawing::FindLineType(std::string_view name) const {
    return Find(lineTypes_, lineTypeIndex_, name);
}

const TTextStyle* TDrawing::FindTextStyle(std::string_view name) const {
    return Find(textStyles_, textStyleIndex_, name);
}

TBlock& TDrawing::AddBlock(std::string_view name) {
    modified_ = true;
    // Blocks are held by unique_ptr, so the TBlock& returned here stays valid when later blocks
    // are added.
    return *FindOrAdd(blocks_, blockIndex_, name,
                      [&] { return std::make_unique<TBlock>(std::string(name)); });
}

const TBlock* TDrawing::FindBlock(std::string_view name) const {
    const auto* found = Find(blocks_, blockIndex_, name);
    return found == nullptr ? nullptr : found->get();
}

void TDrawing::AddEntity(TBlock& block, TEntity entity) {
    modified_ = true;
    block.entities_.push_back(std::move(entity));
}

std::string TDrawing::UniqueBlockName() const {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (;;) {
        const TGuid guid = guidSource_();
        std::string digits;
        for (std::uint8_t b : guid) {
            digits += kHex[b >> 4];
            digits += kHex[b & 0x0F];
        }
        // 8 + 4 + 4 + 4 digits of the first four groups, 9 of the fifth's 12.
        std::string name = "*";
        name.append(digits, 0, 29);
        name += 'F';
        if (FindBlock(name) == nullptr) {
            return name;
        }
    }
}

void TDrawing::SetGuidSource(std::function<TGuid()> source) {
    // An empty function restores the random source rather than being stored.
    guidSource_ = source ? std::move(source) : RandomGuid;
}

void TDrawing::SetCurrentLayer(std::string_view name) {
    const TLayer* layer = FindLayer(name);
    if (layer == nullptr) {
        throw Exception(Format("Слой \"%s\" не найден", std::string(name)));
    }
    // Keeps the table's spelling of the name, not the argument's: setting "layer1" when the table
    // holds "LAYER1" stores "LAYER1".
    currentLayer_ = layer->Name;
    modified_ = true;
}

void TDrawing::SetCurrentLineType(std::string_view name) {
    const TLineType* lineType = FindLineType(name);
    if (lineType == nullptr) {
        throw Exception(Format("Тип линии \"%s\" не найден", std::string(name)));
    }
    currentLineType_ = lineType->Name;
    modified_ = true;
}

void TDrawing::SetCurrentColor(int color) {
    currentColor_ = color;
    modified_ = true;
}

void TDrawing::SetCurrentTextStyle(std::string_view name) {
    const TTextStyle* style = FindTextStyle(name);
    if (style == nullptr) {
        throw Exception(Format("Стиль текста \"%s\" не найден", std::string(name)));
    }
    currentTextStyle_ = style->Name;
    modified_ = true;
}

double TDrawing::TextWidth(std::string_view text, double height, double widthFactor) {
    // Character count from Utf8Length: "ABC" at height 2.5 and width factor 0.8 gives 3 × 2.5 ×
    // 0.8 = 6.
    return static_cast<double>(Utf8Length(text)) * height * widthFactor;
}

double TDrawing::TextWidth(const TText& text) {
    return TextWidth(text.Text, text.Height, text.WidthFactor);
}

void TDrawing::SaveToDxf(const std::string& fileName) const {
    WriteFileAtomically(fileName, DxfImage(*this));
}

void TDrawing::LoadFromDxf(const std::string& fileName) {
    // The whole file is read before parsing, so a read error stops before the drawing is touched.
    LoadFromDxfBytes(*this, ReadWholeFile(fileName), fileName);
}

}  // namespace kadrix
