/*
 * Builds a DXF text image of a drawing in out_. Image writes the header, the LTYPE, STYLE and
 * LAYER tables, the blocks and the model-space entities, then EOF, and hands the buffer back.
 * Every group goes through Bytes, which writes the right-aligned code and the value on CRLF lines.
 * String encodes text to Windows-1251 first, while names pass through DxfLayerName, DxfStyleName
 * and DxfBlockName, which encode and reshape them. Angles are turned from radians into degrees,
 * and texts are moved to their start point.
 */
#include "DxfWriter.h"

#include <charconv>
#include <cmath>

#include "CadGlb.h"
#include "CodePages.h"

namespace kadrix {
namespace {

// Turns radians into the degrees of the file's angle groups: π/2 × kRadian = 90.
constexpr double kRadian = 180 / 3.14159265358979323846;

std::string Encoded(std::string_view text) {
    return EncodeText(CodePage::Windows1251, text);
}

// Case of the Latin and Russian letters of a Windows-1251 byte.
unsigned char UpperByte(unsigned char c) {
    // Latin a–z and the bytes from 0xE0 move down by 0x20 to their capitals, e.g. 'q' (0x71)
    // becomes 'Q' (0x51); ё has its own pair.
    if ((c >= 'a' && c <= 'z') || c >= 0xE0) {
        return static_cast<unsigned char>(c - 0x20);
    }
    return c == 0xB8 ? 0xA8 : c;  // ё
}

unsigned char LowerByte(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDF)) {
        return static_cast<unsigned char>(c + 0x20);
    }
    return c == 0xA8 ? 0xB8 : c;  // Ё
}

}  // namespace

// Spaces become underscores after encoding: "Layer 1" becomes "Layer_1".
std::string DxfLayerName(std::string_view name) {
    std::string bytes = Encoded(name);
    for (char& c : bytes) {
        if (c == ' ') {
            c = '_';
        }
    }
    return bytes;
}

// The first byte goes upper case and every later byte lower: "STANDARD" becomes "Standard".
std::string DxfStyleName(std::string_view name) {
    std::string bytes = Encoded(name);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        bytes[i] = static_cast<char>(i == 0 ? UpperByte(c) : LowerByte(c));
    }
    return bytes;
}

// Upper-cases each byte, then replaces anything other than $ * - _, digits, Latin capitals and
// Cyrillic capitals with '_': "Plan 1.a" becomes "PLAN_1_A".
std::string DxfBlockName(std::string_view name) {
    std::string bytes = Encoded(name);
    for (char& ch : bytes) {
        const unsigned char c = UpperByte(static_cast<unsigned char>(ch));
        const bool kept = c == '$' || c == '*' || c == '-' || c == '_' || (c >= '0' && c <= '9') ||
                          (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDF);
        ch = kept ? static_cast<char>(c) : '_';
    }
    return bytes;
}

std::string TDxfWriter::Image() {
    // Cleared first so that a second call starts anew; the result is moved out to the caller.
    out_.clear();
    WriteHeader();
    WriteTables();
    WriteBlocks();
    WriteEntities();
    String(0, "EOF");
    return std::move(out_);
}

// ---------------------------------------------------------------------------
// Groups

void TDxfWriter::Bytes(int code, std::string_view bytes) {
    char line[16];
    // Codes are right-aligned in three columns: 0 gives "  0" and 10 gives " 10".
    std::snprintf(line, sizeof line, "%3d\r\n", code);
    out_ += line;
    // A line break inside a value would end the value early.
    for (char c : bytes) {
        // Every byte below 0x20, tabs included, is written as a space.
        out_ += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    }
    out_ += "\r\n";
}

void TDxfWriter::String(int code, std::string_view text) {
    Bytes(code, Encoded(text));
}

void TDxfWriter::Integer(int code, int value) {
    char text[16];
    // Integers are right-aligned in six columns: 70 gives "    70".
    std::snprintf(text, sizeof text, "%6d", value);
    Bytes(code, text);
}

void TDxfWriter::Real(int code, double value) {
    // Infinite and NaN values have no DXF form, so they raise Exception naming the group.
    if (!std::isfinite(value)) {
        throw Exception(
            Format("Недопустимое значение %s в группе %d чертежа", FloatToStrGeneral(value), code));
    }
    char text[400];
    // Fixed notation with 12 decimals, so 1.5 gives "1.500000000000"; the 400-byte buffer holds
    // even the longest finite double in this form.
    const auto [end, ec] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 12);
    KADRIX_ASSERT(ec == std::errc());
    std::string_view written(text, std::size_t(end - text));
    // A value that rounds to nothing is written without its sign.
    if (written.find_first_not_of("-0.") == std::string_view::npos && written.front() == '-') {
        // For instance -1e-13 prints as "-0.000000000000" and is written as "0.000000000000".
        written.remove_prefix(1);
    }
    Bytes(code, written);
}

void TDxfWriter::Point(int code, const TPoint3D& point) {
    Real(code, point.X);
    Real(code + 10, point.Y);
    Real(code + 20, point.Z);
}

// ---------------------------------------------------------------------------
// Sections and tables

void TDxfWriter::WriteHeader() {
    String(0, "SECTION");
    String(2, "HEADER");
    String(9, "$ACADVER");
    String(1, "AC1009");
    // Names and texts are Russian: CAD programs read strings in the code page
    // this variable names and would take another without it.
    String(9, "$DWGCODEPAGE");
    String(3, "ANSI_1251");
    String(0, "ENDSEC");
}

void TDxfWriter::WriteTables() {
    String(0, "SECTION");
    String(2, "TABLES");
    WriteLineTypeTable();
    WriteStyleTable();
    WriteLayerTable();
    String(0, "ENDSEC");
}

void TDxfWriter::WriteLineTypeTable() {
    // BYLAYER and BYBLOCK are no records of the file.
    const auto written = [](const TLineType& t) {
        return t.Kind == TLineTypeKind::Continuous || t.Kind == TLineTypeKind::Dashed;
    };
    // Group 70 carries the record count ahead of the records, so a first pass counts them.
    int count = 0;
    for (const TLineType& t : drawing_.LineTypes()) {
        count += written(t) ? 1 : 0;
    }
    String(0, "TABLE");
    String(2, "LTYPE");
    Integer(70, count);
    for (const TLineType& t : drawing_.LineTypes()) {
        if (!written(t)) {
            continue;
        }
        // Group 40 is the pattern length, the sum of the absolute dash lengths: dashes 0.5 and
        // -0.25 give 0.75.
        double total = 0;
        for (double dash : t.Dashes) {
            total += std::fabs(dash);
        }
        String(0, "LTYPE");
        String(2, t.Name);
        Integer(70, 0);
        String(3, t.Description);
        Integer(72, 65);
        Integer(73, static_cast<int>(t.Dashes.size()));
        Real(40, total);
        for (double dash : t.Dashes) {
            Real(49, dash);
        }
    }
    String(0, "ENDTAB");
}

void TDxfWriter::WriteStyleTable() {
    // With no styles, no STYLE table is written at all.
    if (drawing_.TextStyles().empty()) {
        return;
    }
    String(0, "TABLE");
    String(2, "STYLE");
    Integer(70, static_cast<int>(drawing_.TextStyles().size()));
    for (const TTextStyle& s : drawing_.TextStyles()) {
        String(0, "STYLE");
        // Names go through Bytes, because DxfStyleName has already encoded them.
        Bytes(2, DxfStyleName(s.Name));
        Integer(70, 0);
        Real(40, s.FixedHeight);
        Real(41, s.WidthFactor);
        Real(50, s.ObliqueAngle * kRadian);
        Integer(71, 0);
        Real(42, 1.0);
        String(3, s.FontName);
        String(4, "");
    }
    String(0, "ENDTAB");
}

void TDxfWriter::WriteLayerTable() {
    String(0, "TABLE");
    String(2, "LAYER");
    Integer(70, static_cast<int>(drawing_.Layers().size()));
    for (const TLayer& layer : drawing_.Layers()) {
        String(0, "LAYER");
        Bytes(2, DxfLayerName(layer.Name));
        Integer(70, layer.Locked ? 4 : 0);
        // A hidden layer gets a negative colour, the reader's rule in reverse: colour 3 hidden is
        // written as -3.
        Integer(62, layer.Visible ? layer.Color : -std::abs(layer.Color));
        String(6, layer.LineType);
    }
    String(0, "ENDTAB");
}

void TDxfWriter::WriteBlocks() {
    String(0, "SECTION");
    String(2, "BLOCKS");
    for (std::size_t i = 0; i < drawing_.BlockCount(); ++i) {
        const TBlock& block = drawing_.Block(i);
        // The model space is written as the ENTITIES section, not as a block.
        if (SameName(block.Name(), kModelSpace)) {
            continue;
        }
        String(0, "BLOCK");
        String(8, "0");
        Bytes(2, DxfBlockName(block.Name()));
        // Names starting with '*' are flagged 1 and others 0; every block's base point is the
        // origin.
        Integer(70, block.Name().starts_with('*') ? 1 : 0);
        Point(10, TPoint3D{});
        for (const TEntity& e : block.Entities()) {
            WriteEntity(e);
        }
        String(0, "ENDBLK");
    }
    String(0, "ENDSEC");
}

void TDxfWriter::WriteEntities() {
    String(0, "SECTION");
    String(2, "ENTITIES");
    for (const TEntity& e : drawing_.ModelSpace().Entities()) {
        WriteEntity(e);
    }
    String(0, "ENDSEC");
}

// ---------------------------------------------------------------------------
// Entities

void TDxfWriter::WriteEntity(const TEntity& entity) {
    std::visit(
        [&](const auto& data) {
            using T = std::decay_t<decltype(data)>;
            if constexpr (std::is_same_v<T, TLine>) {
                WriteLine(entity, data);
            } else if constexpr (std::is_same_v<T, TPolyline>) {
                WritePolyline(entity, data);
            } else if constexpr (std::is_same_v<T, TText>) {
                WriteText(entity, data);
            } else if constexpr (std::is_same_v<T, TInsert>) {
                WriteInsert(entity, data);
            } else {
                // Any data that is not a line, polyline, text or insert is written as a SOLID.
                WriteSolid(entity, data);
            }
        },
        entity.Data);
}

void TDxfWriter::WriteCommon(const char* kind, const TEntity& entity) {
    String(0, kind);
    Bytes(8, DxfLayerName(entity.Layer));
    // Line type and colour are written only when they differ from BYLAYER, so a reader falls back
    // to the layer's.
    if (!SameName(entity.LineType, kLineTypeByLayer)) {
        String(6, entity.LineType);
    }
    if (entity.Color != kColorByLayer) {
        Integer(62, entity.Color);
    }
}

void TDxfWriter::WriteLine(const TEntity& entity, const TLine& line) {
    WriteCommon("LINE", entity);
    Point(10, line.P1);
    Point(11, line.P2);
}

void TDxfWriter::WritePolyline(const TEntity& entity, const TPolyline& polyline) {
    WriteCommon("POLYLINE", entity);
    // 66 = 1 always announces the VERTEX records and the SEQEND that follow, even when there are
    // no vertices.
    Integer(66, 1);
    if (polyline.Closed) {
        Integer(70, 1);
    }
    // One width is written as both the start width (40) and the end width (41), and only when it
    // is positive.
    if (polyline.Width > 0) {
        Real(40, polyline.Width);
        Real(41, polyline.Width);
    }
    // The polyline's own point is (0, 0, elevation), with the elevation taken from the first
    // vertex.
    const double elevation = polyline.Vertices.empty() ? 0 : polyline.Vertices.front().Z;
    Point(10, TPoint3D{0, 0, elevation});
    for (const TVertex& v : polyline.Vertices) {
        // Each vertex repeats the polyline's layer, line type and colour.
        WriteCommon("VERTEX", entity);
        Point(10, TPoint3D{v.X, v.Y, v.Z});
        if (v.Bulge != 0) {
            Real(42, v.Bulge);
        }
    }
    String(0, "SEQEND");
    Bytes(8, DxfLayerName(entity.Layer));
}

void TDxfWriter::WriteText(const TEntity& entity, const TText& text) {
    // Written left-justified: the start point lies back along the base line
    // by half the width for a centred text and the whole width for a right one.
    const double back = text.Justification * TDrawing::TextWidth(text) / 2;
    const TPoint3D start{text.Point.X - back * std::cos(text.Rotation),
                         text.Point.Y - back * std::sin(text.Rotation), text.Point.Z};
    WriteCommon("TEXT", entity);
    Point(10, start);
    Real(40, text.Height);
    String(1, text.Text);
    Real(50, text.Rotation * kRadian);
    Real(41, text.WidthFactor);
    Real(51, text.ObliqueAngle * kRadian);
    // The standard style is not named, so the file's default applies.
    if (!SameName(text.Style, kStandardStyle)) {
        Bytes(7, DxfStyleName(text.Style));
    }
}

void TDxfWriter::WriteInsert(const TEntity& entity, const TInsert& insert) {
    WriteCommon("INSERT", entity);
    Bytes(2, DxfBlockName(insert.Block));
    Point(10, insert.Point);
    // The one scale is written for all three axes.
    Real(41, insert.Scale);
    Real(42, insert.Scale);
    Real(43, insert.Scale);
    Real(50, insert.Rotation * kRadian);
}

void TDxfWriter::WriteSolid(const TEntity& entity, const TSolid& solid) {
    // The file lists a SOLID's corners crosswise: 1, 2, 4, 3.
    WriteCommon("SOLID", entity);
    Point(10, solid.Corners[0]);
    Point(11, solid.Corners[1]);
    Point(12, solid.Corners[3]);
    Point(13, solid.Corners[2]);
}

std::string DxfImage(const TDrawing& drawing) {
    return TDxfWriter(drawing).Image();
}

}  // namespace kadrix
