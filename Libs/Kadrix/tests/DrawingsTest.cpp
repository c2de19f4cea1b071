/*
 * Tests the drawing model and the maker that adds entities to it. They cover the default tables
 * and current settings, the modified mark, and name matching that ignores letter case. They also
 * check unique block names, text width, entity creation and the arc a polyline bulge describes.
 * Each TDrawing starts with the same defaults, and TDwgMaker draws into one drawing, using
 * whatever layer, line type and colour are current when each entity is made.
 */
#include "Drawings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "DwgMaker.h"
#include "KadrixTestUtil.h"

namespace kadrix {
namespace {

using test_util::ErrorText;

TEST(DrawingDefaults, TablesCurrentsAndModifiedMark) {
    TDrawing d;
    // The three line types, one layer and one style a fresh drawing holds, in table order, since
    // the comparison is element by element.
    const std::vector<TLineType> lineTypes{
        {"BYLAYER", "По слою", TLineTypeKind::ByLayer, {}},
        {"BYBLOCK", "По блоку", TLineTypeKind::ByBlock, {}},
        {"CONTINUOUS", "Сплошная", TLineTypeKind::Continuous, {}},
    };
    const std::vector<TLayer> layers{{"0", 7, "CONTINUOUS", true, false}};
    const std::vector<TTextStyle> styles{{"STANDARD", "Txt", 0, 1, 0}};
    // Called twice so the same checks prove that ResetToDefaults restores the tables, keeps only
    // the model space block, restores the current settings and clears the modified mark.
    const auto expectDefaults = [&] {
        EXPECT_EQ(d.LineTypes(), lineTypes);
        EXPECT_EQ(d.Layers(), layers);
        EXPECT_EQ(d.TextStyles(), styles);
        ASSERT_EQ(d.BlockCount(), 1u);
        EXPECT_EQ(d.Block(0).Name(), "*MODEL_SPACE");
        EXPECT_TRUE(d.ModelSpace().Entities().empty());
        EXPECT_EQ(d.CurrentLayer(), "0");
        EXPECT_EQ(d.CurrentLineType(), "BYLAYER");
        EXPECT_EQ(d.CurrentColor(), 256);
        EXPECT_EQ(d.CurrentTextStyle(), "STANDARD");
        EXPECT_FALSE(d.Modified());
    };
    expectDefaults();

    // Changes every kind of state that ResetToDefaults must undo: a table record, each current
    // setting, an extra block and a model space entity.
    d.AddLayer("Основание").Color = 3;
    d.SetCurrentLayer("Основание");
    d.SetCurrentColor(1);
    d.AddTextStyle("Gost").FontName = "gost.shx";
    d.SetCurrentTextStyle("Gost");
    d.AddBlock("Знак");
    TDwgMaker(d).Line(0, 0, 1, 1);
    EXPECT_TRUE(d.Modified());
    d.ResetToDefaults();
    expectDefaults();
}

// Every change must set the mark, even setting the current layer to "0", which is already current.
TEST(DrawingDefaults, EveryChangeSetsTheModifiedMark) {
    const std::vector<std::pair<const char*, std::function<void(TDrawing&)>>> changes{
        {"layer", [](TDrawing& d) { d.AddLayer("A"); }},
        {"line type", [](TDrawing& d) { d.AddLineType("DASHED"); }},
        {"style", [](TDrawing& d) { d.AddTextStyle("B"); }},
        {"block", [](TDrawing& d) { d.AddBlock("C"); }},
        {"entity", [](TDrawing& d) { d.AddEntity(d.ModelSpace(), TEntity{}); }},
        {"colour", [](TDrawing& d) { d.SetCurrentColor(2); }},
        {"current layer", [](TDrawing& d) { d.SetCurrentLayer("0"); }},
    };
    // Each change gets its own fresh drawing, so no earlier change can leave the mark set.
    for (const auto& [what, change] : changes) {
        TDrawing d;
        change(d);
        EXPECT_TRUE(d.Modified()) << what;
    }
}

TEST(DrawingTables, NamesIgnoreTheCaseOfLatinAndRussianLetters) {
    EXPECT_TRUE(SameName("Standard", "STANDARD"));
    // Cyrillic letters fold case too, including ё and Ё.
    EXPECT_TRUE(SameName("щебень ёлка", "ЩЕБЕНЬ ЁЛКА"));
    EXPECT_TRUE(SameName("*model_space", "*MODEL_SPACE"));
    // A blank is a character like any other, and е and ё stay distinct letters.
    EXPECT_FALSE(SameName("Слой1", "Слой 1"));
    EXPECT_FALSE(SameName("е", "ё"));

    TDrawing d;
    TLayer& layer = d.AddLayer("Бетон");
    layer.Color = 5;
    // Adding a name that differs only in case returns the existing record instead of a second one,
    // so the table holds "0" and "Бетон".
    EXPECT_EQ(&d.AddLayer("БЕТОН"), &layer);
    EXPECT_EQ(d.Layers().size(), 2u);
    ASSERT_NE(d.FindLayer("бетон"), nullptr);
    // A lookup returns the spelling stored when the record was added, not the spelling asked for.
    EXPECT_EQ(d.FindLayer("бетон")->Name, "Бетон");
    EXPECT_EQ(d.FindLayer("Бетон "), nullptr);
    EXPECT_EQ(d.FindBlock("*Model_Space"), &d.ModelSpace());
    // The current style takes the table's spelling, not the argument's.
    d.SetCurrentTextStyle("standard");
    EXPECT_EQ(d.CurrentTextStyle(), "STANDARD");
}

TEST(DrawingTables, CurrentRecordsMustExist) {
    TDrawing d;
    // Each setter throws with the record kind and name when the name is absent from its table.
    EXPECT_EQ(ErrorText([&] { d.SetCurrentLayer("Нет"); }), "Слой \"Нет\" не найден");
    EXPECT_EQ(ErrorText([&] { d.SetCurrentLineType("DASHED"); }), "Тип линии \"DASHED\" не найден");
    EXPECT_EQ(ErrorText([&] { d.SetCurrentTextStyle("Gost"); }), "Стиль текста \"Gost\" не найден");
    // A failed setter leaves the current value as it was.
    EXPECT_EQ(d.CurrentLayer(), "0");
}

TEST(DrawingTables, UniqueBlockNamesComeFromGuids) {
    TDrawing d;
    std::vector<TGuid> guids{
        {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE,
         0xFF},
        {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE,
         0xFF},
        {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD,
         0xEF},
    };
    std::size_t next = 0;
    // Each call to UniqueBlockName draws GUIDs from this source until the resulting name is not
    // yet a block; next counts the draws.
    d.SetGuidSource([&] { return guids.at(next++); });
    const std::string first = d.UniqueBlockName();
    EXPECT_EQ(first, "*00112233445566778899AABBCCDDEF");
    d.AddBlock(first);
    // The same GUID again names a block that exists: another one is drawn.
    EXPECT_EQ(d.UniqueBlockName(), "*0123456789ABCDEF0123456789ABCF");
    // Three draws: one for the first name, then a repeat that is rejected and a new GUID.
    EXPECT_EQ(next, 3u);

    // With no source set, the drawing makes its own GUIDs, so two calls give different names.
    d.SetGuidSource(nullptr);
    const std::string a = d.UniqueBlockName();
    const std::string b = d.UniqueBlockName();
    EXPECT_NE(a, b);
    // Whatever the GUID, a name is '*' followed by 30 upper-case hex digits and ends in 'F', as
    // these checks require.
    EXPECT_EQ(a.size(), 31u);
    EXPECT_EQ(a.front(), '*');
    EXPECT_EQ(a.back(), 'F');
    EXPECT_EQ(a.find_first_not_of("*0123456789ABCDEF"), std::string::npos);
}

TEST(DrawingText, WidthIsCharactersTimesHeightTimesWidthFactor) {
    struct Case {
        const char* text;
        double height, factor, width;
    };
    // Width counts characters, not UTF-8 bytes: "Вариант 1" is 9 × 2.5 × 1 = 22.5, "E=182.500 Мпа"
    // is 13 × 2.5 × 0.8 = 26, and empty text is 0 wide.
    for (const Case& c : {Case{"Вариант 1", 2.5, 1, 22.5}, Case{"24.00", 2.5, 1, 12.5},
                          Case{"E=182.500 Мпа", 2.5, 0.8, 26}, Case{"", 2.5, 1, 0}}) {
        EXPECT_DOUBLE_EQ(TDrawing::TextWidth(c.text, c.height, c.factor), c.width) << c.text;
    }
}

// Each test gets a drawing whose current layer "Рамка", line type CONTINUOUS and colour 5 differ
// from the defaults.
class DwgMakerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        drawing_.AddLayer("Рамка").Color = 2;
        drawing_.SetCurrentLayer("Рамка");
        drawing_.SetCurrentLineType("CONTINUOUS");
        drawing_.SetCurrentColor(5);
    }
    const std::vector<TEntity>& Made() const { return drawing_.ModelSpace().Entities(); }
    TDrawing drawing_;
    // Declared after drawing_, so drawing_ is already built when the maker is bound to it.
    TDwgMaker maker_{drawing_};
};

TEST_F(DwgMakerTest, EntitiesTakeTheCurrentLayerLineTypeAndColour) {
    maker_.Line(1, 2, 3, 4);
    drawing_.SetCurrentLayer("0");
    drawing_.SetCurrentLineType("BYLAYER");
    drawing_.SetCurrentColor(256);
    maker_.Line(5, 6, 7, 8);
    ASSERT_EQ(Made().size(), 2u);
    // Lines lie in the plane z = 0, and each entity keeps the settings current when it was made,
    // not those set later.
    EXPECT_EQ(Made()[0], (TEntity{"Рамка", "CONTINUOUS", 5, TLine{{1, 2, 0}, {3, 4, 0}}}));
    EXPECT_EQ(Made()[1], (TEntity{"0", "BYLAYER", 256, TLine{{5, 6, 0}, {7, 8, 0}}}));
}

TEST_F(DwgMakerTest, RectangleIsAClosedPolylineOfFourCorners) {
    // Corner order is (x1, y1), (x2, y1), (x2, y2), (x1, y2); the fourth value of each vertex is
    // its bulge, 0 here.
    maker_.Rectangle(-2, 0, 230, 12.5, 0.5);
    ASSERT_EQ(Made().size(), 1u);
    const TPolyline expected{
        {{-2, 0, 0, 0}, {230, 0, 0, 0}, {230, 12.5, 0, 0}, {-2, 12.5, 0, 0}}, true, 0.5};
    EXPECT_EQ(std::get<TPolyline>(Made()[0].Data), expected);
}

TEST_F(DwgMakerTest, TextKeepsItsAlignmentPointAndTakesAnglesInDegrees) {
    drawing_.AddTextStyle("Gost");
    drawing_.SetCurrentTextStyle("Gost");
    // Angles go in as degrees: a rotation of 90 and an oblique angle of 15 are stored as π/2 and
    // π/12 radians.
    maker_.Text(kJustifyCenter, "Вариант 1", 100, 5, 2.5, 90, 0.8, 15);
    // Empty text adds no entity, so only the first call leaves a record.
    maker_.Text(kJustifyLeft, "", 0, 0, 2.5, 0, 1, 0);
    ASSERT_EQ(Made().size(), 1u);
    const TText& t = std::get<TText>(Made()[0].Data);
    EXPECT_EQ(t.Point, (TPoint3D{100, 5, 0}));
    EXPECT_EQ(t.Justification, kJustifyCenter);
    EXPECT_EQ(t.Text, "Вариант 1");
    EXPECT_EQ(t.Style, "Gost");
    EXPECT_DOUBLE_EQ(t.Height, 2.5);
    EXPECT_DOUBLE_EQ(t.Rotation, std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(t.WidthFactor, 0.8);
    EXPECT_DOUBLE_EQ(t.ObliqueAngle, std::numbers::pi / 12);
    EXPECT_EQ(Made()[0].Color, 5);
}

}  // namespace
}  // namespace kadrix

namespace kadrix {
namespace {

// A bulge's arc: a half circle each way, a quarter circle, and a straight
// segment where there is no bulge or no length.
TEST(BulgeArcTest, CentreRadiusAndTurn) {
    // Each case joins vertex from, whose fourth value is the bulge, to vertex to. Bulge 1 from
    // (0,0) to (2,0) turns through (1, −1), −1 turns through (1, 1), and tan(π/8) gives a quarter
    // turn about the origin.
    const struct {
        TVertex from;
        TVertex to;
        bool arc;
        double centreX, centreY, radius;
        double midX, midY;  // the arc's middle point
    } kCases[] = {
        {{0, 0, 0, 1}, {2, 0}, true, 1, 0, 1, 1, -1},
        {{0, 0, 0, -1}, {2, 0}, true, 1, 0, 1, 1, 1},
        {{1, 0, 0, std::tan(std::numbers::pi / 8)},
         {0, 1},
         true,
         0,
         0,
         1,
         std::sqrt(0.5),
         std::sqrt(0.5)},
        {{0, 0, 0, 0}, {2, 0}, false, 0, 0, 0, 0, 0},
        {{3, 3, 0, 1}, {3, 3}, false, 0, 0, 0, 0, 0},
    };
    for (const auto& c : kCases) {
        // The trace shows the bulge of the case that fails.
        SCOPED_TRACE(c.from.Bulge);
        TBulgeArc arc;
        ASSERT_EQ(BulgeArc(c.from, c.to, arc), c.arc);
        // With zero bulge, or with both ends at one point, BulgeArc returns false and the arc is
        // not checked.
        if (!c.arc) {
            continue;
        }
        EXPECT_NEAR(arc.CentreX, c.centreX, 1e-12);
        EXPECT_NEAR(arc.CentreY, c.centreY, 1e-12);
        EXPECT_NEAR(arc.Radius, c.radius, 1e-12);
        // PointAt(0) and PointAt(Steps()) must land on the two vertices, so the arc's steps run
        // from end to end.
        const auto start = arc.PointAt(0);
        const auto end = arc.PointAt(arc.Steps());
        EXPECT_NEAR(start[0], c.from.X, 1e-12);
        EXPECT_NEAR(start[1], c.from.Y, 1e-12);
        EXPECT_NEAR(end[0], c.to.X, 1e-12);
        EXPECT_NEAR(end[1], c.to.Y, 1e-12);
        // An even step count puts a step exactly at the middle of the arc.
        ASSERT_EQ(arc.Steps() % 2, 0);
        const auto mid = arc.PointAt(arc.Steps() / 2);
        EXPECT_NEAR(mid[0], c.midX, 1e-12);
        EXPECT_NEAR(mid[1], c.midY, 1e-12);
    }
}

}  // namespace
}  // namespace kadrix
