/*
 * Tests the DXF writer and reader. Writing is checked byte for byte against whole files and single
 * entities, against the spelling of names and against values the file cannot hold. Reading is
 * checked on round trips, on unknown sections and groups, on exact error messages with line
 * numbers, on a limit to what block inserts expand to, on truncation and on leaving the drawing
 * untouched after a failed load. File save and load by name are tested in a temporary directory,
 * and when python3 with ezdxf is available, an outside reader must agree with the saved file.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "CodePages.h"
#include "Drawings.h"
#include "DwgMaker.h"
#include "DxfReader.h"
#include "DxfWriter.h"
#include "KadrixTestUtil.h"

namespace kadrix {
namespace {

using test_util::ErrorText;
using test_util::TempDir;

// A DXF file as the tests spell it: UTF-8 lines ended by "\n" become
// Windows-1251 lines ended by CR LF.
std::string Dxf(std::string_view lines) {
    // Inserts a CR before each LF, then encodes the UTF-8 result as Windows-1251, the code page
    // the header names.
    std::string out;
    for (char c : lines) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return EncodeText(CodePage::Windows1251, out);
}

// A fixed GUID makes the name of the fill block, and so the expected bytes, the same on every run.
constexpr TGuid kGuid{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                      0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};

// The header every written file starts with: format version AC1009 and code page ANSI_1251.
constexpr std::string_view kHeader = R"(  0
SECTION
  2
HEADER
  9
$ACADVER
  1
AC1009
  9
$DWGCODEPAGE
  3
ANSI_1251
  0
ENDSEC
)";

// The tables of a fresh drawing as written: only CONTINUOUS among the line types, the style as
// "Standard" and layer 0. Each 70 group after a table name counts its records.
constexpr std::string_view kDefaultTables = R"(  0
SECTION
  2
TABLES
  0
TABLE
  2
LTYPE
 70
     1
  0
LTYPE
  2
CONTINUOUS
 70
     0
  3
Сплошная
 72
    65
 73
     0
 40
0.000000000000
  0
ENDTAB
  0
TABLE
  2
STYLE
 70
     1
  0
STYLE
  2
Standard
 70
     0
 40
0.000000000000
 41
1.000000000000
 50
0.000000000000
 71
     0
 42
1.000000000000
  3
Txt
  4

  0
ENDTAB
  0
TABLE
  2
LAYER
 70
     1
  0
LAYER
  2
0
 70
     0
 62
     7
  6
CONTINUOUS
  0
ENDTAB
  0
ENDSEC
)";

// The empty BLOCKS and ENTITIES sections and the EOF that end a file with no blocks besides the
// model space.
constexpr std::string_view kEmptyBlocksAndEntities = R"(  0
SECTION
  2
BLOCKS
  0
ENDSEC
  0
SECTION
  2
ENTITIES
  0
ENDSEC
  0
EOF
)";

TEST(DxfWriter, DefaultsOnlyFile) {
    const std::string expected = Dxf(std::string(kHeader) + std::string(kDefaultTables) +
                                     std::string(kEmptyBlocksAndEntities));
    // The model space block is not written to the BLOCKS section, so a default drawing gives
    // exactly the three fixed parts.
    EXPECT_EQ(DxfImage(TDrawing()), expected);
}

// A line, a closed rectangle, a centred text and a fill on a layer whose name
// has a blank: the whole file.
TDrawing SmallDrawing() {
    TDrawing d;
    d.SetGuidSource([] { return kGuid; });
    d.AddLayer("Слой 1").Color = 3;
    d.SetCurrentLayer("Слой 1");
    TDwgMaker m(d);
    // CONTINUOUS is current only for the line; the rectangle goes back to BYLAYER.
    d.SetCurrentLineType("CONTINUOUS");
    m.Line(0, 0, 10, -2);
    d.SetCurrentLineType("BYLAYER");
    m.Rectangle(-2, 0, 30, 12.5, 0);
    d.SetCurrentColor(1);
    // 9 characters × 2.5: the start point lies 11.25 left of the centre.
    m.Text(kJustifyCenter, "Вариант 1", 100, 5, 2.5, 0, 1, 0);
    d.SetCurrentColor(256);
    // The fill of this triangle is written as a block holding a SOLID plus an INSERT of that
    // block.
    TPosArray triangle;
    for (const TPos& p : {TPos{0, 0}, TPos{4, 0}, TPos{0, 3}}) {
        triangle.AddPoint(p);
    }
    // The GUID source above names that block *00112233445566778899AABBCCDDEF.
    m.Fill(triangle, 0);
    return d;
}

TEST(DxfWriter, SmallDrawingFile) {
    std::string tables(kDefaultTables);
    // The new layer raises the LAYER count from 1 to 2. Its row goes just before the last ENDTAB,
    // since LAYER is the last table, and its blank is written as '_'.
    const std::string_view oneLayer = "LAYER\n 70\n     1";
    tables.replace(tables.find(oneLayer), oneLayer.size(), "LAYER\n 70\n     2");
    tables.insert(tables.rfind("  0\nENDTAB"),
                  "  0\nLAYER\n  2\nСлой_1\n 70\n     0\n 62\n     3\n  6\nCONTINUOUS\n");
    // BYLAYER entities carry no 6 group and colour 256 no 62 group. The SOLID is given relative to
    // the triangle's centroid (4/3, 1), the point where the INSERT places it, so (0,0) becomes
    // (−1.333, −1). Its fourth corner repeats the third.
    const std::string rest = R"(  0
SECTION
  2
BLOCKS
  0
BLOCK
  8
0
  2
*00112233445566778899AABBCCDDEF
 70
     1
 10
0.000000000000
 20
0.000000000000
 30
0.000000000000
  0
SOLID
  8
Слой_1
 62
     0
 10
-1.333333333333
 20
-1.000000000000
 30
0.000000000000
 11
2.666666666667
 21
-1.000000000000
 31
0.000000000000
 12
-1.333333333333
 22
2.000000000000
 32
0.000000000000
 13
-1.333333333333
 23
2.000000000000
 33
0.000000000000
  0
ENDBLK
  0
ENDSEC
  0
SECTION
  2
ENTITIES
  0
LINE
  8
Слой_1
  6
CONTINUOUS
 10
0.000000000000
 20
0.000000000000
 30
0.000000000000
 11
10.000000000000
 21
-2.000000000000
 31
0.000000000000
  0
POLYLINE
  8
Слой_1
 66
     1
 70
     1
 10
0.000000000000
 20
0.000000000000
 30
0.000000000000
  0
VERTEX
  8
Слой_1
 10
-2.000000000000
 20
0.000000000000
 30
0.000000000000
  0
VERTEX
  8
Слой_1
 10
30.000000000000
 20
0.000000000000
 30
0.000000000000
  0
VERTEX
  8
Слой_1
 10
30.000000000000
 20
12.500000000000
 30
0.000000000000
  0
VERTEX
  8
Слой_1
 10
-2.000000000000
 20
12.500000000000
 30
0.000000000000
  0
SEQEND
  8
Слой_1
  0
TEXT
  8
Слой_1
 62
     1
 10
88.750000000000
 20
5.000000000000
 30
0.000000000000
 40
2.500000000000
  1
Вариант 1
 50
0.000000000000
 41
1.000000000000
 51
0.000000000000
  0
INSERT
  8
Слой_1
 62
     0
  2
*00112233445566778899AABBCCDDEF
 10
1.333333333333
 20
1.000000000000
 30
0.000000000000
 41
1.000000000000
 42
1.000000000000
 43
1.000000000000
 50
0.000000000000
  0
ENDSEC
  0
EOF
)";
    EXPECT_EQ(DxfImage(SmallDrawing()), Dxf(std::string(kHeader) + tables + rest));
}

// The groups of one entity as written, without the line ends.
std::string EntityGroups(const TEntity& entity) {
    // A default drawing holding only this entity, so the ENTITIES section contains nothing else.
    TDrawing d;
    d.AddEntity(d.ModelSpace(), entity);
    std::string image = DecodeText(CodePage::Windows1251, DxfImage(d));
    // Skips the 10 characters of "ENTITIES\r\n" and cuts before the closing ENDSEC.
    image = image.substr(image.find("ENTITIES\r\n") + 10);
    image.resize(image.find("  0\r\nENDSEC"));
    std::string out;
    // Drops each CR and turns each LF into '|', so a case's groups fit on one string.
    for (char c : image) {
        if (c != '\r') {
            out += c == '\n' ? '|' : c;
        }
    }
    return out;
}

TEST(DxfWriter, EntityGroups) {
    struct Case {
        const char* name;
        TEntity entity;
        const char* groups;
    };
    TText right;
    right.Point = {100, 5, 0};
    right.Height = 2;
    right.Text = "abcd";
    right.Justification = kJustifyRight;
    // Text width 4 × 2 = 8. Turned by 90°, the right-aligned end lies 8 above the start, so the
    // start is written at y = 5 − 8 = −3.
    right.Rotation = std::numbers::pi / 2;  // the start point lies 8 below
    right.Style = "GOST type";
    // The first case shows that −0.0 and −1e-13 are written as 0.000000000000 and that the width
    // goes to both 40 and 41. Colour 0 is written as 62 0, and a 42 group appears only on a vertex
    // whose bulge is not zero.
    const std::vector<Case> cases{
        {"width, bulge, negative zero",
         {"a b", "DASHED", 0, TPolyline{{{-0.0, -1e-13, 0, 1}, {-2, 0, 0, 0}}, false, 0.25}},
         "  0|POLYLINE|  8|a_b|  6|DASHED| 62|     0| 66|     1| 40|0.250000000000| "
         "41|0.250000000000|"
         " 10|0.000000000000| 20|0.000000000000| 30|0.000000000000|"
         "  0|VERTEX|  8|a_b|  6|DASHED| 62|     0| 10|0.000000000000| 20|0.000000000000| "
         "30|0.000000000000|"
         " 42|1.000000000000|"
         "  0|VERTEX|  8|a_b|  6|DASHED| 62|     0| 10|-2.000000000000| 20|0.000000000000| "
         "30|0.000000000000|"
         "  0|SEQEND|  8|a_b|"},
        {"right-justified turned text with its style",
         {"0", "BYLAYER", 256, right},
         "  0|TEXT|  8|0| 10|100.000000000000| 20|-3.000000000000| 30|0.000000000000| "
         "40|2.000000000000|"
         "  1|abcd| 50|90.000000000000| 41|1.000000000000| 51|0.000000000000|  7|Gost type|"},
        {"insert of a block with a Russian name",
         {"0", "BYLAYER", 256, TInsert{"знак-1 ё.", {1, 2, 3}, 0.5, std::numbers::pi}},
         "  0|INSERT|  8|0|  2|ЗНАК-1___| 10|1.000000000000| 20|2.000000000000| 30|3.000000000000|"
         " 41|0.500000000000| 42|0.500000000000| 43|0.500000000000| 50|180.000000000000|"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EntityGroups(c.entity), c.groups) << c.name;
    }
}

TEST(DxfWriter, NamesAsTheFileSpellsThem) {
    // Style names keep only the first letter upper-case and keep blanks. Block names are
    // upper-cased, with '*', '$' and '-' kept and other marks replaced by '_'. Layer names keep
    // their case and change blanks to '_'.
    EXPECT_EQ(DecodeText(CodePage::Windows1251, DxfStyleName("STANDARD")), "Standard");
    EXPECT_EQ(DecodeText(CodePage::Windows1251, DxfStyleName("гОСТ Ёлка")), "Гост ёлка");
    EXPECT_EQ(DecodeText(CodePage::Windows1251, DxfBlockName("*Model_Space")), "*MODEL_SPACE");
    EXPECT_EQ(DecodeText(CodePage::Windows1251, DxfBlockName("Знак (а+б)$")), "ЗНАК__А_Б_$");
    EXPECT_EQ(DecodeText(CodePage::Windows1251, DxfLayerName("Слой 1 б")), "Слой_1_б");
}

TEST(DxfWriter, RefusesWhatTheFileCannotHold) {
    TDrawing d;
    // A character with no Windows-1251 code fails the encoding.
    d.AddLayer("Слой ☃");
    EXPECT_THROW(DxfImage(d), EConvertError);
    TDrawing nan;
    TDwgMaker(nan).Line(0, std::nan(""), 1, 1);
    // A NaN in a y coordinate is refused and named by its group, 20.
    EXPECT_EQ(ErrorText([&] { DxfImage(nan); }), "Недопустимое значение NAN в группе 20 чертежа");
}

// Two drawings hold the same tables and blocks.
void ExpectSameDrawing(const TDrawing& a, const TDrawing& b) {
    EXPECT_EQ(a.Layers(), b.Layers());
    EXPECT_EQ(a.LineTypes(), b.LineTypes());
    EXPECT_EQ(a.TextStyles(), b.TextStyles());
    ASSERT_EQ(a.BlockCount(), b.BlockCount());
    for (std::size_t i = 0; i < a.BlockCount(); ++i) {
        EXPECT_EQ(a.Block(i).Name(), b.Block(i).Name());
        EXPECT_EQ(a.Block(i).Entities(), b.Block(i).Entities()) << a.Block(i).Name();
    }
}

TDrawing Read(std::string_view bytes) {
    TDrawing d;
    LoadFromDxfBytes(d, bytes, "f.dxf");
    return d;
}

TEST(DxfReader, ReadsBackEveryRecordTheWriterWrites) {
    TDrawing d;
    TLineType& dashed = d.AddLineType("DASHED");
    dashed.Description = "Штриховая __ __";
    dashed.Kind = TLineTypeKind::Dashed;
    dashed.Dashes = {0.5, -0.25};
    // The records cover a dashed line type with its dash lengths, layers with both flags set and
    // both cleared, a style with a font, height and width factor, and a block whose entity is
    // BYBLOCK with colour 0.
    d.AddLayer("Основание") = {"Основание", 3, "DASHED", true, true};
    d.AddLayer("Скрытый") = {"Скрытый", 5, "CONTINUOUS", false, false};
    d.AddTextStyle("Gost") = {"Gost", "gost.shx", 3.5, 0.8, 0};
    TBlock& mark = d.AddBlock("ЗНАК");
    d.AddEntity(mark, {"0", "BYBLOCK", 0, TLine{{0, 0, 0}, {1, 0.5, 0}}});
    TBlock& model = d.ModelSpace();
    d.AddEntity(model, {"Основание", "DASHED", 2, TLine{{1, 2, 0}, {3, 4, 0.5}}});
    d.AddEntity(model, {"Скрытый", "BYLAYER", 256,
                        TPolyline{{{0, 0, 0, 0}, {10, 0, 0, 1}, {10, 5, 0, 0}}, true, 0.5}});
    d.AddEntity(model, {"0", "BYLAYER", 7,
                        TText{{1, 2, 0}, 2.5, 0, 0.8, 0, kJustifyLeft, "Слой «А»", "Gost"}});
    // Leading and trailing blanks in a text must survive the trip.
    d.AddEntity(model, {"0", "BYLAYER", 256,
                        TText{{1, 2, 0}, 2.5, 0, 1, 0, kJustifyLeft, " с пробелами ", "STANDARD"}});
    d.AddEntity(model, {"0", "BYLAYER", 256, TInsert{"ЗНАК", {5, 6, 0}, 2, 0}});
    d.AddEntity(model, {"0", "BYLAYER", 0, TSolid{{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}}}});
    const TDrawing read = Read(DxfImage(d));
    ExpectSameDrawing(read, d);
    // Reading a file leaves the new drawing unmarked.
    EXPECT_FALSE(read.Modified());
}

TEST(DxfReader, DrawingWithHatchesWritesTheSameBytesAfterReadingBack) {
    TDrawing d = SmallDrawing();
    TDwgMaker m(d);
    TPosArray rect;
    for (const TPos& p : {TPos{0, -24}, TPos{200, -24}, TPos{200, 0}, TPos{0, 0}, TPos{0, -24}}) {
        rect.AddPoint(p);
    }
    std::uint8_t serial = 0;
    // Each call changes the first byte, so every hatch gets its own block name.
    d.SetGuidSource([&] {
        TGuid g = kGuid;
        g[0] = ++serial;
        return g;
    });
    for (int pattern : {14, 15, 16, 17}) {
        m.Hatch(rect, pattern, 1, std::numbers::pi / 4);
    }
    const std::string image = DxfImage(d);
    const TDrawing read = Read(image);
    EXPECT_EQ(read.BlockCount(), d.BlockCount());
    // Blocks and entities read back must write the very bytes they were read from.
    EXPECT_EQ(DxfImage(read), image);
    // The centred text comes back as the left-justified text it was written as.
    const TText& text = std::get<TText>(read.ModelSpace().Entities()[2].Data);
    EXPECT_EQ(text.Justification, kJustifyLeft);
    EXPECT_EQ(text.Point, (TPoint3D{88.75, 5, 0}));
}

TEST(DxfReader, ReadsFilesWithAndWithoutTheCodePage) {
    std::string withoutCodePage(kHeader);
    const std::string_view codePage = "  9\n$DWGCODEPAGE\n  3\nANSI_1251\n";
    withoutCodePage.erase(withoutCodePage.find(codePage), codePage.size());
    // The reader accepts a header with the code page, a header without it, and no HEADER section
    // at all.
    for (const std::string& head : {std::string(kHeader), withoutCodePage, std::string()}) {
        const TDrawing read =
            Read(Dxf(head + std::string(kDefaultTables) + std::string(kEmptyBlocksAndEntities)));
        ExpectSameDrawing(read, TDrawing());
    }
    // A file of only EOF still gives a drawing with its model space.
    EXPECT_EQ(Read(Dxf("  0\nEOF\n")).BlockCount(), 1u);
}

TEST(DxfReader, SkipsWhatItDoesNotKnow) {
    // The file mixes known records with 999 comments, a CLASSES section, an APPID table, handles
    // (5), subclass markers (100), lineweights (370), a CIRCLE, attributes after an INSERT with 66
    // 1, and a VIEWPORT. Numbers are written as "+1.5", "2E1" and " 0".
    const std::string file = Dxf(R"(999
made by hand
  0
SECTION
  2
HEADER
  9
$ACADVER
  1
AC1009
  9
$EXTMIN
 10
0.0
 20
0.0
  0
ENDSEC
  0
SECTION
  2
CLASSES
  0
CLASS
  1
SOMETHING
  0
ENDSEC
  0
SECTION
  2
TABLES
  0
TABLE
  2
APPID
 70
1
  0
APPID
  2
ACAD
 70
0
  0
ENDTAB
  0
TABLE
  2
LAYER
  5
2
 70
1
  0
LAYER
  5
10
  2
Ось
 70
64
 62
-1
  6
CONTINUOUS
370
-3
  0
ENDTAB
  0
ENDSEC
  0
SECTION
  2
BLOCKS
  0
BLOCK
  8
0
  2
Метка
 70
2
 10
0.0
 20
0.0
 30
0.0
  3
Метка
  0
ATTDEF
  8
0
  1
?
  0
LINE
  8
0
 10
0
 20
0
 30
0
 11
1
 21
1
 31
0
  0
ENDBLK
  8
0
  0
ENDSEC
  0
SECTION
  2
ENTITIES
  0
CIRCLE
  8
Ось
 40
1.0
  0
LINE
  5
2A
100
AcDbLine
  8
Ось
 10
+1.5
 20
2E1
 30
 0
 11
3
 21
4
 31
0
210
0.0
  0
INSERT
  8
0
 66
1
  2
Метка
 10
0
 20
0
 30
0
  0
ATTRIB
  1
Значение
  0
SEQEND
  0
VIEWPORT
 69
1
  0
ENDSEC
  0
EOF
)");
    const TDrawing read = Read(file);
    ASSERT_EQ(read.Layers().size(), 2u);
    // A layer written with colour −1 comes back as colour 1 with its first flag cleared.
    EXPECT_EQ(read.Layers()[1], (TLayer{"Ось", 1, "CONTINUOUS", false, false}));
    ASSERT_EQ(read.BlockCount(), 2u);
    EXPECT_EQ(read.Block(1).Name(), "Метка");
    // The ATTDEF in the block is dropped, and the line takes BYLAYER and colour 256 as no groups
    // say otherwise.
    EXPECT_EQ(read.Block(1).Entities(),
              (std::vector<TEntity>{{"0", "BYLAYER", 256, TLine{{0, 0, 0}, {1, 1, 0}}}}));
    // The circle, the attributes and the viewport are gone, "2E1" reads as 20, and the insert gets
    // scale 1 by default.
    EXPECT_EQ(read.ModelSpace().Entities(),
              (std::vector<TEntity>{{"Ось", "BYLAYER", 256, TLine{{1.5, 20, 0}, {3, 4, 0}}},
                                    {"0", "BYLAYER", 256, TInsert{"Метка", {0, 0, 0}, 1, 0}}}));
}

TEST(DxfReader, RefusesBrokenFilesWithOneReason) {
    struct Case {
        std::string bytes;
        const char* message;
    };
    const std::string entities = "  0\nSECTION\n  2\nENTITIES\n";
    const std::string end = "  0\nENDSEC\n  0\nEOF\n";
    const std::string at = "Ошибка в файле DXF \"f.dxf\", строка ";
    const std::vector<Case> cases{
        {"", "Файл \"f.dxf\" не является файлом DXF"},
        {Dxf("Привет\nмир\n"), "Файл \"f.dxf\" не является файлом DXF"},
        {Dxf("  0\n"), "Файл \"f.dxf\" не является файлом DXF"},
        {Dxf("  0\nLINE\n"), "Файл \"f.dxf\" не является файлом DXF"},
        {std::string("\x89PNG\r\n\x1a\n\0\0", 10), "Файл \"f.dxf\" не является файлом DXF"},
        {std::string("AutoCAD Binary DXF\r\n\x1a\0", 22),
         "Файл \"f.dxf\" записан в двоичном формате DXF, который не читается"},
        {Dxf(entities + "  0\nLINE\n 10\n"), "8: неожиданный конец файла"},
        {Dxf(entities + "  0\nLINE\n 10\nабв\n" + end), "8: неверное число \"абв\" в группе 10"},
        {Dxf(entities + "  0\nLINE\n 10\nnan\n" + end), "8: неверное число \"nan\" в группе 10"},
        {Dxf(entities + "  0\nLINE\n 62\n1.5\n" + end),
         "8: неверное целое число \"1.5\" в группе 62"},
        {Dxf(entities + "  0\nLINE\nX 1\n0\n" + end), "7: неверный код группы \"X 1\""},
        {Dxf("  0\nSECTION\n  0\nENDSEC\n  0\nEOF\n"), "3: нет имени раздела"},
        {Dxf(entities + "  0\nEOF\n"), "5: ожидалось \"ENDSEC\", найдено \"EOF\""},
        {Dxf(entities + "  0\nENDSEC\n"), "7: неожиданный конец файла"},
        {Dxf(entities + "  0\nENDSEC\n  2\nX\n"), "7: ожидалось \"SECTION\", найдено \"X\""},
        {Dxf(entities + "  0\nPOLYLINE\n 66\n     1\n  0\nVERTEX\n" + end),
         "11: ожидалось \"SEQEND\", найдено \"ENDSEC\""},
        {Dxf(entities + "  0\nINSERT\n  8\n0\n  0\nINSERT\n  2\nНет\n" + end),
         "5: блок \"\" не определен"},
        {Dxf("  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n  0\nENDSEC\n  0\nEOF\n"),
         "9: ожидалось \"ENDTAB\", найдено \"ENDSEC\""},
        {Dxf("  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n 70\n     0\n  0\nENDBLK\n" + end),
         "5: нет имени блока"},
        {Dxf("  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  2\nA\n  0\nENDSEC\n  0\nEOF\n"),
         "9: ожидалось \"ENDBLK\", найдено \"ENDSEC\""},
        {Dxf("  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  2\nA\n  0\nINSERT\n  2\nb\n  0\nENDBLK\n"
             "  0\nBLOCK\n  2\nB\n  0\nINSERT\n  2\na\n  0\nENDBLK\n" +
             end),
         "19: блок \"A\" вставлен сам в себя"},
    };
    for (const Case& c : cases) {
        const std::string message = c.message;
        // Only messages not starting with "Файл" get the file name and line prefix.
        const std::string expected = message.starts_with("Файл") ? message : at + message;
        EXPECT_EQ(ErrorText([&] { Read(c.bytes); }), expected);
    }
}

// Blocks inserting each other multiply: a few kilobytes can expand to more
// entities than any view can hold. The reader counts what the model space
// expands to, each insert by its block's count and a polyline by its
// vertices, before anything is drawn, and refuses beyond ten million.
TEST(DxfReader, RefusesInsertsThatExpandBeyondTheLimit) {
    // Joins times copies of text.
    const auto repeat = [](const std::string& text, int times) {
        std::string all;
        for (int i = 0; i < times; ++i) {
            all += text;
        }
        return all;
    };
    const std::string line = "  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 11\n1\n 21\n1\n";
    const auto polyline = [&](int vertices) {
        return "  0\nPOLYLINE\n  8\n0\n 66\n1\n" +
               repeat("  0\nVERTEX\n  8\n0\n 10\n0\n 20\n0\n", vertices) + "  0\nSEQEND\n";
    };
    const auto insert = [](const std::string& block) {
        return "  0\nINSERT\n  8\n0\n  2\n" + block + "\n 10\n0\n 20\n0\n";
    };
    const auto block = [](const std::string& name, const std::string& entities) {
        return "  0\nBLOCK\n  8\n0\n  2\n" + name + "\n 70\n0\n 10\n0\n 20\n0\n" + entities +
               "  0\nENDBLK\n  8\n0\n";
    };
    const auto drawing = [](const std::string& blocks, const std::string& model) {
        return Dxf("  0\nSECTION\n  2\nBLOCKS\n" + blocks + "  0\nENDSEC\n" +
                   "  0\nSECTION\n  2\nENTITIES\n" + model + "  0\nENDSEC\n  0\nEOF\n");
    };
    // Nine levels of ten inserts each over one line: 1 111 111 111 entities.
    std::string nested = block("B0", line);
    for (int level = 1; level <= 9; ++level) {
        nested +=
            block("B" + std::to_string(level), repeat(insert("B" + std::to_string(level - 1)), 10));
    }
    const std::string tenThousand = block("P", polyline(10000));
    const std::string tooLarge =
        "Чертеж \"f.dxf\" слишком велик: со вставками блоков в нем больше 10000000 объектов";
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t modelEntities;  // when it reads
        const char* message;
    };
    // With P counted as its 10 000 vertices, each insert costs 1 + 10 000. So 1000 inserts plus
    // the line make 10 001 001, over the limit, and blocks that are never inserted cost nothing.
    const Case cases[] = {
        {"nested ten times over nine levels", drawing(nested, insert("B9")), 0, tooLarge.c_str()},
        {"the same blocks, never inserted", drawing(nested, line), 1, nullptr},
        // 999 × (1 + 10 000) + 1 = 9 991 000 entities; 1000 inserts pass the limit.
        {"just under", drawing(tenThousand, repeat(insert("P"), 999) + line), 1000, nullptr},
        {"just over", drawing(tenThousand, repeat(insert("P"), 1000) + line), 0, tooLarge.c_str()},
    };
    for (const Case& c : cases) {
        if (c.message != nullptr) {
            EXPECT_EQ(ErrorText([&] { Read(c.bytes); }), c.message) << c.what;
        } else {
            // A drawing that reads keeps every insert and the line in its model space: 999 + 1 =
            // 1000.
            EXPECT_EQ(Read(c.bytes).ModelSpace().Entities().size(), c.modelEntities) << c.what;
        }
    }
}

TEST(DxfReader, TruncatedFileNeverReadsAsADrawing) {
    // Ends at the file's last LF, so the loop never reaches the whole file.
    const std::string image = DxfImage(SmallDrawing());
    // Cut at the end of each line of the file but the last.
    for (std::size_t cut = image.find('\n'); cut + 1 < image.size();
         cut = image.find('\n', cut + 1)) {
        // Every prefix of whole lines must fail, either at a line or as not DXF at all.
        const std::string message = ErrorText([&] { Read(image.substr(0, cut + 1)); });
        EXPECT_TRUE(message.starts_with("Ошибка в файле DXF \"f.dxf\", строка ") ||
                    message == "Файл \"f.dxf\" не является файлом DXF")
            << message;
    }
}

TEST(DxfReader, FailedLoadLeavesTheDrawingAsItWas) {
    TDrawing d = SmallDrawing();
    // The mark is set so the test can show that a failed load keeps it too.
    d.SetModified(true);
    const std::string before = DxfImage(d);
    EXPECT_THROW(LoadFromDxfBytes(d, Dxf("  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n"), "f.dxf"),
                 Exception);
    // The load fails at the unfinished LINE, and the drawing still writes the same bytes as before
    // it.
    EXPECT_EQ(DxfImage(d), before);
    EXPECT_TRUE(d.Modified());
}

class DxfFiles : public ::testing::Test {
  protected:
    // A file name in this test's own temporary directory.
    std::string Path(const char* name) const { return dir_.File(name); }
    TempDir dir_;
};

TEST_F(DxfFiles, SaveAndLoadByFileName) {
    const TDrawing small = SmallDrawing();
    small.SaveToDxf(Path("small.dxf"));
    // Saving writes exactly the bytes DxfImage gives.
    EXPECT_EQ(ReadWholeFile(Path("small.dxf")), DxfImage(small));
    TDrawing read;
    read.LoadFromDxf(Path("small.dxf"));
    EXPECT_EQ(DxfImage(read), DxfImage(small));

    EXPECT_EQ(ErrorText([&] { read.LoadFromDxf(Path("none.dxf")); }),
              "Файл \"" + Path("none.dxf") + "\" не найден");
    // A file whose directory is missing cannot be created, which is an input/output error.
    EXPECT_THROW(small.SaveToDxf(Path("no-such-dir/x.dxf")), EInOutError);
}

// An independent reader: ezdxf must read our file without audit errors and
// see the Russian names and texts.
TEST_F(DxfFiles, IndependentReaderAgrees) {
    // Skipped, not failed, when the interpreter or the ezdxf module is missing.
    if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "/usr/bin/python3 cannot import ezdxf (Debian package python3-ezdxf)";
    }
    TDrawing d = SmallDrawing();
    // Real GUIDs, so the hatch block's name is a new one.
    d.SetGuidSource(nullptr);
    d.AddLayer("Щебень фракционированный").Color = 5;
    d.SetCurrentLayer("Щебень фракционированный");
    TDwgMaker m(d);
    TPosArray rect;
    for (const TPos& p : {TPos{0, -24}, TPos{200, -24}, TPos{200, 0}, TPos{0, 0}, TPos{0, -24}}) {
        rect.AddPoint(p);
    }
    m.Hatch(rect, 15, 1, std::numbers::pi / 4);
    m.Text(kJustifyLeft, "Бетон B30, 24 см", 0, 0, 2.5, 0, 1, 0);
    d.SaveToDxf(Path("ezdxf.dxf"));

    const std::string command = "/usr/bin/python3 " + std::string(TEST_DATA_DIR) +
                                "/ezdxf_dump.py " + Path("ezdxf.dxf") + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe) != nullptr) {
        output += buf;
    }
    // A failing script fails the test with its output shown.
    ASSERT_EQ(pclose(pipe), 0) << output;
    // Entity 4 is the hatch INSERT, after the line, the rectangle, the text and the fill INSERT.
    // Its count is read from the drawing, since the hatch block's size is not fixed here.
    EXPECT_EQ(
        output,
        "AC1009 ANSI_1251\n"
        "LAYER 0 7 CONTINUOUS\n"
        "LAYER Слой_1 3 CONTINUOUS\n"
        "LAYER Щебень_фракционированный 5 CONTINUOUS\n"
        "LINE Слой_1\n"
        "POLYLINE Слой_1\n"
        "TEXT Слой_1 Вариант 1\n"
        "INSERT Слой_1 1\n"
        "INSERT Щебень_фракционированный " +
            std::to_string(d.FindBlock(std::get<TInsert>(d.ModelSpace().Entities()[4].Data).Block)
                               ->Entities()
                               .size()) +
            "\n"
            "TEXT Щебень_фракционированный Бетон B30, 24 см\n");
}

}  // namespace
}  // namespace kadrix
