// The DXF reader of the drawing model.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Drawings.h"

namespace kadrix {

// The most entities a drawing read may expand to, each insert replaced by
// what its block holds and a polyline counted by its vertices: far beyond any
// real drawing (a construction drawing holds a few hundred), and short of
// what fills the memory of whoever draws it.
inline constexpr std::uint64_t kMaxExpandedEntities = 10'000'000;

// Reads a DXF text file into a drawing: the LTYPE, STYLE and LAYER tables,
// the blocks and the entities LINE, POLYLINE, TEXT, INSERT and SOLID —
// everything TDxfWriter writes. Sections, tables, records, entities and
// groups it does not know are skipped. Strings are read as Windows-1251.
// Every failure raises Exception with one reason, naming the file and, once
// the file is known to be DXF, the line.
class TDxfReader {
  public:
    // `drawing` receives what is read and should be freshly reset; `bytes`
    // must stay alive while the reader reads. `fileName` only names the file
    // in messages.
    TDxfReader(TDrawing& drawing, std::string_view bytes, std::string fileName);

    void Read();

  private:
    struct Group {
        int Code = 0;
        std::string_view Value;
        int Line = 0;  // of the code
    };
    // An INSERT seen, checked once all blocks are known.
    struct BlockUse {
        const TBlock* Owner;
        std::string Block;
        int Line;
    };

    // Sections; each starts at its "0 SECTION" … "2 name" and ends past its
    // "0 ENDSEC".
    void ReadHeaderSection();
    void ReadTablesSection();
    void ReadBlocksSection();
    void ReadEntitiesSection();
    void SkipSection();

    // Tables and records; each starts at the record's "0" group and ends at
    // the next "0" group after it.
    void ReadTable();
    void ReadLineTypeRecord();
    void ReadStyleRecord();
    void ReadLayerRecord();
    void ReadBlock();

    // Entities, alike: ReadEntity dispatches on the kind.
    void ReadEntities(TBlock& block, std::string_view end);
    void ReadEntity(TBlock& block);
    void ReadLine(TEntity& entity);
    void ReadPolyline(TEntity& entity);
    void ReadVertex(TVertex& vertex);
    void ReadText(TEntity& entity);
    void ReadInsert(TEntity& entity);
    void ReadSolid(TEntity& entity);
    void SkipRecord();

    // Checks that every INSERT names a block, that no block holds itself and
    // that the model space, its inserts expanded, holds no more than
    // kMaxExpandedEntities.
    void CheckBlockUses() const;

    // The group stream. Comments (999) are passed over.
    bool Next();     // false at the end of the bytes
    void Advance();  // as Next, but the end of the bytes is an error
    template <typename F>
    void ForEachGroup(F&& f);  // Advance, then f() for each group up to the next "0"
    bool AtZero(std::string_view value) const;
    bool AtFrame() const;  // a "0" group of the file's frame: SECTION, ENDSEC, EOF, TABLE…
    bool CommonGroup(TEntity& entity) const;
    bool PointGroup(int code, TPoint3D& point) const;  // code, code + 10, code + 20
    double Real() const;
    int Integer() const;
    std::string Text() const;
    std::string Keyword() const;  // the value without surrounding blanks
    [[noreturn]] void Fail(int line, const std::string& reason) const;
    [[noreturn]] void Expected(std::string_view what) const;
    [[noreturn]] void NotDxf() const;

    TDrawing& drawing_;
    std::string_view bytes_;
    std::string fileName_;
    std::size_t pos_ = 0;
    int line_ = 0;
    bool isDxf_ = false;  // the first group has shown the file is DXF
    Group group_;
    std::string section_;
    bool oemStrings_ = false;  // "$DWGCODEPAGE" names code page 866
    std::vector<BlockUse> uses_;
};

// Replaces `drawing` by the drawing of a DXF file image (TDrawing::LoadFromDxf
// reads the file and calls it); on failure the drawing is left as it was.
// `fileName` only names the file in messages.
void LoadFromDxfBytes(TDrawing& drawing, std::string_view bytes, const std::string& fileName);

}  // namespace kadrix
