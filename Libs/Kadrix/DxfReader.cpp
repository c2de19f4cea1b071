/*
 * Parses a DXF text image group by group into a TDrawing. Read checks the first group, then hands
 * each section to a reader that consumes groups until its closing "0" group and leaves the group
 * after it current. All readers share one cursor (pos_, line_, group_), so each must stop exactly
 * on the next "0" group for its caller to carry on. Tables fill line types, text styles and
 * layers, while blocks and the entities section fill blocks through ReadEntity, which records
 * every INSERT in uses_. Only after the whole file is read does CheckBlockUses resolve those names
 * and reject self-inclusion, excess nesting and oversize expansion.
 */
#include "DxfReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>

#include "CadGlb.h"
#include "CodePages.h"

namespace kadrix {
namespace {

// Converts the degrees of the file's angle groups into the radians the drawing holds, e.g. 90 ×
// kDegree ≈ 1.5708.
constexpr double kDegree = 3.14159265358979323846 / 180;

// Deeper nesting than this is no drawing but a trap for whoever draws it.
constexpr int kMaxBlockNesting = 100;

// A file beginning with these bytes is refused by Read before any group is parsed.
constexpr std::string_view kBinarySentinel = "AutoCAD Binary DXF";

// Strips spaces and tabs at both ends, so "  10\t" gives "10"; an empty or all-blank value gives
// an empty view.
std::string_view TrimBlanks(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// A value quoted in a message: decoded, its control characters shown, and
// cut short when long.
std::string Quoted(std::string_view bytes) {
    // Only the first 40 bytes are decoded and an ellipsis marks the cut, so a message stays short
    // whatever the file holds.
    constexpr std::size_t kMax = 40;
    std::string text = VisibleText(DecodeText(CodePage::Windows1251, bytes.substr(0, kMax)));
    return bytes.size() > kMax ? text + "…" : text;
}

// What an entity costs whoever draws it: a polyline one per vertex, any other
// entity one (an insert also what its block holds, counted apart).
std::uint64_t EntityWeight(const TEntity& entity) {
    // A polyline with no vertices still counts one; one with 500 vertices counts 500.
    if (const auto* polyline = std::get_if<TPolyline>(&entity.Data)) {
        return std::max<std::uint64_t>(1, polyline->Vertices.size());
    }
    return 1;
}

}  // namespace

TDxfReader::TDxfReader(TDrawing& drawing, std::string_view bytes, std::string fileName)
    : drawing_(drawing), bytes_(bytes), fileName_(std::move(fileName)) {}

// ---------------------------------------------------------------------------
// Errors

void TDxfReader::Fail(int line, const std::string& reason) const {
    // Until the first group has shown the file is DXF, any failure is reported as "not a DXF file"
    // rather than with a line.
    if (!isDxf_) {
        NotDxf();
    }
    throw Exception(Format("Ошибка в файле DXF \"%s\", строка %d: %s", fileName_, line, reason));
}

// Reports the current group's line, the keyword expected and the trimmed, quoted value actually
// found.
void TDxfReader::Expected(std::string_view what) const {
    Fail(group_.Line, Format("ожидалось \"%s\", найдено \"%s\"", std::string(what),
                             Quoted(TrimBlanks(group_.Value))));
}

void TDxfReader::NotDxf() const {
    throw Exception(Format("Файл \"%s\" не является файлом DXF", fileName_));
}

// ---------------------------------------------------------------------------
// The group stream

bool TDxfReader::Next() {
    // Takes one line from pos_ without its line break or a trailing carriage return, so LF and
    // CRLF files both parse; a last line without a break ends at the size and pos_ moves past it.
    const auto readLine = [&](std::string_view& line) {
        if (pos_ >= bytes_.size()) {
            return false;
        }
        const std::size_t end = std::min(bytes_.find('\n', pos_), bytes_.size());
        line = bytes_.substr(pos_, end - pos_);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        pos_ = end + 1;
        ++line_;
        return true;
    };
    // Each group is two lines, a code line and a value line: line_ counts both, and group_.Line
    // keeps the code's line.
    do {
        std::string_view codeText;
        if (!readLine(codeText)) {
            return false;
        }
        group_.Line = line_;
        codeText = TrimBlanks(codeText);
        const auto [end, ec] =
            std::from_chars(codeText.data(), codeText.data() + codeText.size(), group_.Code);
        // The whole trimmed code line must be an integer: "10 " passes, while "1O" or an empty
        // line fail.
        if (ec != std::errc() || end != codeText.data() + codeText.size()) {
            Fail(line_, Format("неверный код группы \"%s\"", Quoted(codeText)));
        }
        // A code line with no value line after it means the file ends in the middle of a group.
        if (!readLine(group_.Value)) {
            Fail(line_ + 1, "неожиданный конец файла");
        }
    } while (group_.Code == 999);
    return true;
}

// For readers that always need one more group: running out of bytes inside a section is an error,
// whereas Read uses Next directly to test the first group.
void TDxfReader::Advance() {
    if (!Next()) {
        Fail(line_ + 1, "неожиданный конец файла");
    }
}

template <typename F>
void TDxfReader::ForEachGroup(F&& f) {
    // Moves past the current group (the record's own "0" group), then calls f for each group up to
    // the next code 0, which stays current for the caller.
    for (Advance(); group_.Code != 0; Advance()) {
        f();
    }
}

std::string TDxfReader::Keyword() const {
    return std::string(TrimBlanks(group_.Value));
}

bool TDxfReader::AtZero(std::string_view value) const {
    return group_.Code == 0 && SameName(TrimBlanks(group_.Value), value);
}

// Readers stop on these so that a missing end marker fails at the frame group instead of
// swallowing the next section.
bool TDxfReader::AtFrame() const {
    for (const char* frame : {"SECTION", "ENDSEC", "EOF", "TABLE", "ENDTAB", "BLOCK", "ENDBLK"}) {
        if (AtZero(frame)) {
            return true;
        }
    }
    return false;
}

// A leading plus is dropped before from_chars; the whole value must parse and be finite, so "+1.5"
// gives 1.5, while "1e999" or "nan" fail at the value's line, one after the code.
double TDxfReader::Real() const {
    std::string_view text = TrimBlanks(group_.Value);
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        Fail(group_.Line + 1, Format("неверное число \"%s\" в группе %d",
                                     Quoted(TrimBlanks(group_.Value)), group_.Code));
    }
    return value;
}

// Parsed as long long so that values outside int fail the range check; accepted values run from
// -2147483647 to 2147483647.
int TDxfReader::Integer() const {
    std::string_view text = TrimBlanks(group_.Value);
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < -2147483647LL ||
        value > 2147483647LL) {
        Fail(group_.Line + 1, Format("неверное целое число \"%s\" в группе %d",
                                     Quoted(TrimBlanks(group_.Value)), group_.Code));
    }
    return static_cast<int>(value);
}

// Strings are decoded as code page 866 once the header has named it, otherwise as Windows-1251, so
// the header must come before the strings it governs.
std::string TDxfReader::Text() const {
    return DecodeText(oemStrings_ ? CodePage::Oem866 : CodePage::Windows1251, group_.Value);
}

// Returns false for codes it does not take so that callers can chain it; an axis with no group
// keeps its earlier value.
bool TDxfReader::PointGroup(int code, TPoint3D& point) const {
    if (group_.Code == code) {
        point.X = Real();
    } else if (group_.Code == code + 10) {
        point.Y = Real();
    } else if (group_.Code == code + 20) {
        point.Z = Real();
    } else {
        return false;
    }
    return true;
}

// Layer (8), line type (6) and colour (62) are shared by every entity kind; true means the group
// was consumed.
bool TDxfReader::CommonGroup(TEntity& entity) const {
    switch (group_.Code) {
        case 8:
            entity.Layer = Text();
            return true;
        case 6:
            entity.LineType = Text();
            return true;
        case 62:
            entity.Color = Integer();
            return true;
        default:
            return false;
    }
}

// ---------------------------------------------------------------------------
// The file and its sections

void TDxfReader::Read() {
    // Binary files have no text lines to split into groups, so they are refused with their own
    // message.
    if (bytes_.starts_with(kBinarySentinel)) {
        throw Exception(
            Format("Файл \"%s\" записан в двоичном формате DXF, который не читается", fileName_));
    }
    // Three leading bytes are skipped when present, so that the first code line parses as a
    // number.
    if (bytes_.starts_with("\xEF\xBB\xBF")) {
        pos_ = 3;
    }
    // The first group decides whether this is DXF at all; until it is read
    // every failure says so.
    if (!Next() || !(AtZero("SECTION") || AtZero("EOF"))) {
        NotDxf();
    }
    // From here on every failure carries a line number.
    isDxf_ = true;
    // Each pass consumes one whole section and stops on the next "0" group, either another SECTION
    // or EOF; anything after EOF is never read.
    while (!AtZero("EOF")) {
        if (!AtZero("SECTION")) {
            Expected("SECTION");
        }
        Advance();
        // The section name must follow directly as group 2.
        if (group_.Code != 2) {
            Fail(group_.Line, "нет имени раздела");
        }
        section_ = Keyword();
        if (SameName(section_, "HEADER")) {
            ReadHeaderSection();
        } else if (SameName(section_, "TABLES")) {
            ReadTablesSection();
        } else if (SameName(section_, "BLOCKS")) {
            ReadBlocksSection();
        } else if (SameName(section_, "ENTITIES")) {
            ReadEntitiesSection();
        } else {
            SkipSection();
        }
    }
    // References are checked only after every section, because an INSERT may name a block defined
    // later in the file.
    CheckBlockUses();
}

// Skips every group of an unknown section; any frame group met before ENDSEC means ENDSEC is
// missing, and the final Advance passes ENDSEC itself.
void TDxfReader::SkipSection() {
    for (Advance(); !AtZero("ENDSEC"); Advance()) {
        if (AtFrame()) {
            Expected("ENDSEC");
        }
    }
    Advance();
}

// Group 9 names a variable, and only the group 3 value of $DWGCODEPAGE is used, to choose OEM
// decoding for later strings; any other "0" group is an error because the header holds no records.
void TDxfReader::ReadHeaderSection() {
    std::string variable;
    for (Advance(); !AtZero("ENDSEC"); Advance()) {
        if (group_.Code == 0) {
            Expected("ENDSEC");
        } else if (group_.Code == 9) {
            variable = Keyword();
        } else if (group_.Code == 3 && SameName(variable, "$DWGCODEPAGE")) {
            const std::string page = Keyword();
            oemStrings_ = SameName(page, "DOS866") || SameName(page, "ANSI_866");
        }
    }
    Advance();
}

// Reads TABLE entries and skips other records; a different frame group means ENDSEC is missing.
void TDxfReader::ReadTablesSection() {
    Advance();
    while (!AtZero("ENDSEC")) {
        if (AtZero("TABLE")) {
            ReadTable();
        } else if (AtFrame()) {
            Expected("ENDSEC");
        } else {
            SkipRecord();
        }
    }
    Advance();
}

// Reads BLOCK entries and skips other records; a different frame group means ENDSEC is missing.
void TDxfReader::ReadBlocksSection() {
    Advance();
    while (!AtZero("ENDSEC")) {
        if (AtZero("BLOCK")) {
            ReadBlock();
        } else if (AtFrame()) {
            Expected("ENDSEC");
        } else {
            SkipRecord();
        }
    }
    Advance();
}

// Entities go straight into the model space; ReadEntities stops at ENDSEC, which Advance then
// passes.
void TDxfReader::ReadEntitiesSection() {
    Advance();
    ReadEntities(drawing_.ModelSpace(), "ENDSEC");
    Advance();
}

// ---------------------------------------------------------------------------
// Tables

void TDxfReader::ReadTable() {
    // Group 2 of the TABLE record names the table; that record ends at the first entry's "0"
    // group.
    std::string name;
    ForEachGroup([&] {
        if (group_.Code == 2) {
            name = Keyword();
        }
    });
    using Reader = void (TDxfReader::*)();
    // An unknown table gets no reader, so all of its records are skipped.
    Reader reader = nullptr;
    if (SameName(name, "LTYPE")) {
        reader = &TDxfReader::ReadLineTypeRecord;
    } else if (SameName(name, "STYLE")) {
        reader = &TDxfReader::ReadStyleRecord;
    } else if (SameName(name, "LAYER")) {
        reader = &TDxfReader::ReadLayerRecord;
    }
    while (!AtZero("ENDTAB")) {
        if (AtFrame()) {
            Expected("ENDTAB");
        }
        // Only records whose kind matches the table name, such as "0 LAYER" in the LAYER table,
        // are read.
        if (reader != nullptr && AtZero(name)) {
            (this->*reader)();
        } else {
            SkipRecord();
        }
    }
    // Passes the ENDTAB record, leaving the next TABLE or ENDSEC current.
    SkipRecord();
}

void TDxfReader::ReadLineTypeRecord() {
    std::string name;
    std::string description;
    std::vector<double> dashes;
    ForEachGroup([&] {
        switch (group_.Code) {
            case 2:
                name = Text();
                break;
            case 3:
                description = Text();
                break;
            case 49:
                dashes.push_back(Real());
                break;
            default:
                break;
        }
    });
    // A record without a name adds nothing.
    if (name.empty()) {
        return;
    }
    TLineType& lineType = drawing_.AddLineType(name);
    lineType.Description = description;
    lineType.Dashes = dashes;
    // Kind follows the reserved names first, then whether any dash length was read: a record with
    // no 49 group is continuous.
    if (SameName(name, kLineTypeByLayer)) {
        lineType.Kind = TLineTypeKind::ByLayer;
    } else if (SameName(name, kLineTypeByBlock)) {
        lineType.Kind = TLineTypeKind::ByBlock;
    } else {
        lineType.Kind = dashes.empty() ? TLineTypeKind::Continuous : TLineTypeKind::Dashed;
    }
}

void TDxfReader::ReadStyleRecord() {
    TTextStyle read;
    ForEachGroup([&] {
        switch (group_.Code) {
            case 2:
                read.Name = Text();
                break;
            case 3:
                read.FontName = Text();
                break;
            case 40:
                read.FixedHeight = Real();
                break;
            case 41:
                read.WidthFactor = Real();
                break;
            case 50:
                // Angles arrive in degrees and are kept in radians.
                read.ObliqueAngle = Real() * kDegree;
                break;
            default:
                break;
        }
    });
    if (read.Name.empty()) {
        return;
    }
    // A style the drawing has keeps its own spelling of the name.
    TTextStyle& style = drawing_.AddTextStyle(read.Name);
    read.Name = style.Name;
    // The whole record replaces the stored style, so any field missing from the file takes
    // TTextStyle's default.
    style = read;
}

void TDxfReader::ReadLayerRecord() {
    TLayer read;
    // Colour is read apart from the layer because its sign carries visibility.
    int color = read.Color;
    int flags = 0;
    ForEachGroup([&] {
        switch (group_.Code) {
            case 2:
                read.Name = Text();
                break;
            case 6:
                read.LineType = Text();
                break;
            case 62:
                color = Integer();
                break;
            case 70:
                flags = Integer();
                break;
            default:
                break;
        }
    });
    if (read.Name.empty()) {
        return;
    }
    // A negative colour marks a hidden layer: -7 gives colour 7, not visible.
    read.Color = std::abs(color);
    read.Visible = color >= 0;
    // Only flag bit 4, locked, is kept.
    read.Locked = (flags & 4) != 0;
    TLayer& layer = drawing_.AddLayer(read.Name);
    // Keeps the drawing's spelling of the name and replaces every other field with the record.
    read.Name = layer.Name;
    layer = read;
}

// ---------------------------------------------------------------------------
// Blocks and entities

void TDxfReader::ReadBlock() {
    // The BLOCK record's line is taken first, so a nameless block is reported where it begins.
    const int line = group_.Line;
    std::string name;
    ForEachGroup([&] {
        if (group_.Code == 2) {
            name = Text();
        }
    });
    if (name.empty()) {
        Fail(line, "нет имени блока");
    }
    // The block's entities follow its header up to ENDBLK, whose record SkipRecord then passes.
    ReadEntities(drawing_.AddBlock(name), "ENDBLK");
    SkipRecord();
}

void TDxfReader::ReadEntities(TBlock& block, std::string_view end) {
    while (!AtZero(end)) {
        if (AtFrame()) {
            // Any frame group before `end` means the closing marker is missing.
            Expected(end);
        }
        ReadEntity(block);
    }
}

void TDxfReader::ReadEntity(TBlock& block) {
    using Reader = void (TDxfReader::*)(TEntity&);
    // Kinds missing from this table are skipped as whole records.
    static const std::pair<const char*, Reader> kReaders[] = {
        {"LINE", &TDxfReader::ReadLine},   {"POLYLINE", &TDxfReader::ReadPolyline},
        {"TEXT", &TDxfReader::ReadText},   {"INSERT", &TDxfReader::ReadInsert},
        {"SOLID", &TDxfReader::ReadSolid},
    };
    for (const auto& [kind, reader] : kReaders) {
        if (AtZero(kind)) {
            // The INSERT's line is taken before its reader moves on, for CheckBlockUses' messages.
            const int line = group_.Line;
            TEntity entity;
            (this->*reader)(entity);
            if (const auto* insert = std::get_if<TInsert>(&entity.Data)) {
                // The target is only recorded here because its block may not have been read yet.
                uses_.push_back({&block, insert->Block, line});
            }
            drawing_.AddEntity(block, std::move(entity));
            return;
        }
    }
    SkipRecord();
}

void TDxfReader::SkipRecord() {
    ForEachGroup([] {});
}

void TDxfReader::ReadLine(TEntity& entity) {
    TLine line;
    ForEachGroup([&] {
        // Each group goes to the first handler that takes it: common groups, then P1 (10, 20, 30),
        // then P2 (11, 21, 31).
        if (!CommonGroup(entity) && !PointGroup(10, line.P1)) {
            PointGroup(11, line.P2);
        }
    });
    entity.Data = line;
}

void TDxfReader::ReadPolyline(TEntity& entity) {
    TPolyline polyline;
    // Group 66 promises VERTEX records; without it, a polyline with no vertices needs no SEQEND.
    bool verticesFollow = false;
    bool widthRead = false;
    ForEachGroup([&] {
        if (CommonGroup(entity)) {
            return;
        }
        switch (group_.Code) {
            case 66:
                verticesFollow = Integer() != 0;
                break;
            case 70:
                polyline.Closed = (Integer() & 1) != 0;
                break;
            case 40:
                polyline.Width = Real();
                // A start width (40) wins over an end width (41): a 41 read first is overwritten
                // by a later 40, and a 41 after a 40 is ignored.
                widthRead = true;
                break;
            case 41:
                if (!widthRead) {
                    polyline.Width = Real();
                }
                break;
            default:
                break;
        }
    });
    // Vertices follow as separate records after the polyline's own groups, each ReadVertex
    // stopping at the next "0" group.
    while (AtZero("VERTEX")) {
        ReadVertex(polyline.Vertices.emplace_back());
    }
    if (AtZero("SEQEND")) {
        SkipRecord();
    } else if (verticesFollow || !polyline.Vertices.empty()) {
        Expected("SEQEND");
    }
    entity.Data = std::move(polyline);
}

// Layer and colour groups of a vertex are ignored; only position and bulge are kept.
void TDxfReader::ReadVertex(TVertex& vertex) {
    ForEachGroup([&] {
        switch (group_.Code) {
            case 10:
                vertex.X = Real();
                break;
            case 20:
                vertex.Y = Real();
                break;
            case 30:
                vertex.Z = Real();
                break;
            case 42:
                vertex.Bulge = Real();
                break;
            default:
                break;
        }
    });
}

void TDxfReader::ReadText(TEntity& entity) {
    TText text;
    ForEachGroup([&] {
        if (CommonGroup(entity) || PointGroup(10, text.Point)) {
            return;
        }
        switch (group_.Code) {
            case 1:
                text.Text = Text();
                break;
            case 7:
                text.Style = Text();
                break;
            case 40:
                text.Height = Real();
                break;
            case 41:
                text.WidthFactor = Real();
                break;
            case 50:
                text.Rotation = Real() * kDegree;
                break;
            case 51:
                text.ObliqueAngle = Real() * kDegree;
                break;
            default:
                break;
        }
    });
    // Texts are written from their start point, so they come back left-justified.
    if (const TTextStyle* style = drawing_.FindTextStyle(text.Style)) {
        // An existing style lends its spelling of the name; an unknown style keeps the name as
        // read.
        text.Style = style->Name;
    }
    entity.Data = std::move(text);
}

void TDxfReader::ReadInsert(TEntity& entity) {
    TInsert insert;
    bool attributesFollow = false;
    ForEachGroup([&] {
        if (CommonGroup(entity) || PointGroup(10, insert.Point)) {
            return;
        }
        switch (group_.Code) {
            case 2:
                insert.Block = Text();
                break;
            case 41:
                // Only the uniform scale of group 41 is read; groups 42 and 43 fall to the
                // default.
                insert.Scale = Real();
                break;
            case 50:
                insert.Rotation = Real() * kDegree;
                break;
            case 66:
                attributesFollow = Integer() != 0;
                break;
            default:
                break;
        }
    });
    // Attributes are skipped as whole records, and a SEQEND must end them.
    if (attributesFollow) {
        while (AtZero("ATTRIB")) {
            SkipRecord();
        }
        if (!AtZero("SEQEND")) {
            Expected("SEQEND");
        }
        SkipRecord();
    }
    entity.Data = std::move(insert);
}

void TDxfReader::ReadSolid(TEntity& entity) {
    TSolid solid;
    ForEachGroup([&] {
        // The file lists the corners crosswise: 1, 2, 4, 3.
        if (!CommonGroup(entity) && !PointGroup(10, solid.Corners[0]) &&
            !PointGroup(11, solid.Corners[1]) && !PointGroup(12, solid.Corners[3])) {
            PointGroup(13, solid.Corners[2]);
        }
    });
    entity.Data = solid;
}

// ---------------------------------------------------------------------------
// Block references

void TDxfReader::CheckBlockUses() const {
    // Maps each block's address to its index so that the owners in uses_ become graph nodes.
    std::unordered_map<const TBlock*, std::size_t> index;
    for (std::size_t i = 0; i < drawing_.BlockCount(); ++i) {
        index.emplace(&drawing_.Block(i), i);
    }
    struct Edge {
        std::size_t To;
        int Line;
    };
    // uses[i] holds one edge per INSERT in block i, with the insert's line for messages.
    std::vector<std::vector<Edge>> uses(drawing_.BlockCount());
    for (const BlockUse& use : uses_) {
        const TBlock* target = drawing_.FindBlock(use.Block);
        if (target == nullptr) {
            // An INSERT naming no block fails at the insert's line.
            Fail(use.Line, Format("блок \"%s\" не определен", use.Block));
        }
        uses[index.at(use.Owner)].push_back({index.at(target), use.Line});
    }
    // Depth-first, without recursion: a hostile file may nest deeply. Each
    // block done gets its depth and the entities it expands to, its inserts
    // expanded: a few kilobytes of blocks inserting each other ten times over
    // nine levels expand to a billion, which no one can draw. The counts stop
    // just past the limit, so they never overflow.
    enum : char { kNew, kOpen, kDone };
    // kOpen marks blocks on the current path, so reaching one again is a cycle.
    std::vector<char> state(uses.size(), kNew);
    std::vector<int> depth(uses.size(), 0);
    std::vector<std::uint64_t> expanded(uses.size(), 0);
    // A saturating sum capped at kMaxExpandedEntities + 1: with a limit of 10,000,000, 9,999,990 +
    // 50 gives 10,000,001 and stays there.
    const auto add = [](std::uint64_t& sum, std::uint64_t more) {
        sum = std::min(sum + std::min(more, kMaxExpandedEntities + 1), kMaxExpandedEntities + 1);
    };
    struct Frame {
        std::size_t Block;
        std::size_t Next;
    };
    std::vector<Frame> stack;
    for (std::size_t root = 0; root < uses.size(); ++root) {
        if (state[root] != kNew) {
            continue;
        }
        state[root] = kOpen;
        stack.push_back({root, 0});
        while (!stack.empty()) {
            const std::size_t block = stack.back().Block;
            // While the block has edges left, follow the next one; a target already done is
            // counted and needs no push.
            if (stack.back().Next < uses[block].size()) {
                const Edge edge = uses[block][stack.back().Next++];
                if (state[edge.To] == kOpen) {
                    Fail(edge.Line,
                         Format("блок \"%s\" вставлен сам в себя", drawing_.Block(edge.To).Name()));
                }
                if (state[edge.To] == kNew) {
                    state[edge.To] = kOpen;
                    stack.push_back({edge.To, 0});
                }
                continue;
            }
            // All children are done here, so their values are final. Depth is one more than the
            // deepest child, and each insert adds its block's whole expansion. A block holding two
            // inserts of a block with 3 lines expands to 3 + 3 + 1 + 1 = 8.
            for (const Edge& edge : uses[block]) {
                depth[block] = std::max(depth[block], depth[edge.To] + 1);
                add(expanded[block], expanded[edge.To]);
            }
            for (const TEntity& entity : drawing_.Block(block).Entities()) {
                add(expanded[block], EntityWeight(entity));
            }
            // Depth above 0 comes only through an edge, so front() exists; the error points at the
            // block's first insert.
            if (depth[block] > kMaxBlockNesting) {
                Fail(uses[block].front().Line, "слишком глубокая вложенность блоков");
            }
            state[block] = kDone;
            stack.pop_back();
        }
    }
    // Only the model space is drawn; a block no one inserts costs nothing.
    if (expanded[index.at(&drawing_.ModelSpace())] > kMaxExpandedEntities) {
        throw Exception(
            Format("Чертеж \"%s\" слишком велик: со вставками блоков в нем больше "
                   "%d объектов",
                   fileName_, static_cast<long long>(kMaxExpandedEntities)));
    }
}

// ---------------------------------------------------------------------------

void LoadFromDxfBytes(TDrawing& drawing, std::string_view bytes, const std::string& fileName) {
    // Reads into a new drawing that is moved in only after Read returns, and marks it unmodified,
    // since it matches the file.
    TDrawing fresh;
    TDxfReader(fresh, bytes, fileName).Read();
    fresh.SetModified(false);
    drawing = std::move(fresh);
}

}  // namespace kadrix
