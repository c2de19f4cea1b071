// The DXF R12 writer of the drawing model.
#pragma once

#include <string>
#include <string_view>

#include "Drawings.h"

namespace kadrix {

// Writes a drawing as an AutoCAD DXF R12 text file ("$ACADVER" "AC1009"):
// the header, the LTYPE, STYLE and LAYER tables, every block but the model
// space in BLOCKS, the model space in ENTITIES. Groups are written in a fixed
// layout — codes right-aligned in 3 characters, integers in 6, reals with 12
// decimals and a point — strings in Windows-1251, lines ended by CR LF, so
// one drawing always gives the same bytes. A string Windows-1251 cannot hold
// raises EConvertError, a coordinate that is not a number Exception.
class TDxfWriter {
  public:
    explicit TDxfWriter(const TDrawing& drawing) : drawing_(drawing) {}

    // The whole file.
    std::string Image();

  private:
    void WriteHeader();
    void WriteTables();
    void WriteLineTypeTable();
    void WriteStyleTable();
    void WriteLayerTable();
    void WriteBlocks();
    void WriteEntities();

    void WriteEntity(const TEntity& entity);
    void WriteCommon(const char* kind, const TEntity& entity);
    void WriteLine(const TEntity& entity, const TLine& line);
    void WritePolyline(const TEntity& entity, const TPolyline& polyline);
    void WriteText(const TEntity& entity, const TText& text);
    void WriteInsert(const TEntity& entity, const TInsert& insert);
    void WriteSolid(const TEntity& entity, const TSolid& solid);

    void String(int code, std::string_view text);  // text in UTF-8
    void Bytes(int code, std::string_view bytes);  // already Windows-1251
    void Integer(int code, int value);
    void Real(int code, double value);
    void Point(int code, const TPoint3D& point);  // code, code + 10, code + 20

    const TDrawing& drawing_;
    std::string out_;
};

// The file image of a drawing (TDrawing::SaveToDxf writes it).
std::string DxfImage(const TDrawing& drawing);

// Names as the DXF file spells them (in Windows-1251): a layer's blanks
// become "_"; a style's first letter is upper case and the rest lower case; a
// block's name is upper-cased and every character but "$", "*", "-", "_",
// digits, Latin and Russian capitals (А–Я) becomes "_".
std::string DxfLayerName(std::string_view name);
std::string DxfStyleName(std::string_view name);
std::string DxfBlockName(std::string_view name);

}  // namespace kadrix
