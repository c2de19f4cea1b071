// The cross-section drawing of a construction.
#include "ConstructionDrawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <string>
#include <vector>

#include "DwgMaker.h"
#include "TestUtil.h"

namespace durovia {
namespace {

using kadrix::TDrawing;
using kadrix::TEntity;
using kadrix::TInsert;
using kadrix::TPolyline;
using kadrix::TText;
using test_util::ErrorText;
using test_util::GiveApplications;
using test_util::SeparatorGuard;
using test_util::SetPlainSite;

struct TBox {
    double X1, Y1, X2, Y2;
    bool operator==(const TBox&) const = default;
};

// What a test reads off a drawing: the closed rectangles (top to bottom),
// the texts, and the blocks the INSERTs of model space bring in.
struct TSheet {
    std::vector<TBox> Boxes;
    std::vector<std::string> Texts;
    std::vector<const kadrix::TBlock*> Inserted;
};

TSheet Read(const TDrawing& drawing) {
    TSheet sheet;
    for (const TEntity& e : drawing.ModelSpace().Entities()) {
        if (const auto* p = std::get_if<TPolyline>(&e.Data); p != nullptr && p->Closed) {
            sheet.Boxes.push_back(
                {p->Vertices[0].X, p->Vertices[0].Y, p->Vertices[2].X, p->Vertices[2].Y});
        } else if (const auto* t = std::get_if<TText>(&e.Data)) {
            sheet.Texts.push_back(t->Text);
        } else if (const auto* i = std::get_if<TInsert>(&e.Data)) {
            sheet.Inserted.push_back(drawing.FindBlock(i->Block));
        }
    }
    return sheet;
}

// Whether two blocks hold the same entities, the blocks they insert compared
// by their contents (their names are made unique per drawing).
bool SameBlock(const TDrawing& da, const kadrix::TBlock& a, const TDrawing& db,
               const kadrix::TBlock& b) {
    if (a.Entities().size() != b.Entities().size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.Entities().size(); ++i) {
        const TEntity& ea = a.Entities()[i];
        const TEntity& eb = b.Entities()[i];
        const auto* ia = std::get_if<TInsert>(&ea.Data);
        const auto* ib = std::get_if<TInsert>(&eb.Data);
        if (ia == nullptr || ib == nullptr) {
            if (!(ea == eb)) {
                return false;
            }
            continue;
        }
        if (ea.Layer != eb.Layer || ea.Color != eb.Color || !(ia->Point == ib->Point) ||
            ia->Scale != ib->Scale || ia->Rotation != ib->Rotation ||
            !SameBlock(da, *da.FindBlock(ia->Block), db, *db.FindBlock(ib->Block))) {
            return false;
        }
    }
    return true;
}

// Whether `block` of `drawing` is what the builder makes for a hatch (or, for
// pattern 0, the fill) of this outline.
bool IsHatch(const TDrawing& drawing, const kadrix::TBlock* block, const TBox& box, int pattern) {
    TDrawing reference;
    kadrix::TDwgMaker maker(reference);
    kadrix::TPosArray outline;
    for (const kadrix::TPos& p : {kadrix::TPos{box.X1, box.Y1},
                                  {box.X2, box.Y1},
                                  {box.X2, box.Y2},
                                  {box.X1, box.Y2},
                                  {box.X1, box.Y1}}) {
        outline.AddPoint(p);
    }
    if (pattern == 0) {
        maker.Fill(outline, 0);
    } else {
        maker.Hatch(outline, pattern, 1, std::numbers::pi / 4);
    }
    const auto& insert = std::get<TInsert>(reference.ModelSpace().Entities().back().Data);
    return block != nullptr &&
           SameBlock(drawing, *block, reference, *reference.FindBlock(insert.Block));
}

class DrawingTest : public ::testing::Test {
  protected:
    void Add(const char* name, double thickness, TLayerKind kind) {
        TRoadBedLayer& layer = drawer_.AddLayer();
        layer.Name = name;
        layer.Thickness = thickness;
        layer.Kind = static_cast<int>(kind);
    }
    TSheet Draw() {
        drawer_.Drawing = &drawing_;
        drawer_.Execute();
        return Read(drawing_);
    }

    SeparatorGuard separator_{'.'};
    TDrawing drawing_;
    TConstructionDrawing drawer_;
};

TEST_F(DrawingTest, LayersDimensionsAndFrame) {
    drawer_.TextHeight = 2.5;
    drawer_.Title = "Обход";
    drawer_.VariantNumber = 5;
    drawer_.Modulus = 182.5;
    Add("Бетон", 24, TLayerKind::Monolithic);
    Add("Щебень", 18, TLayerKind::Granular);
    Add("Пленка", 7, TLayerKind::NonStructural);
    Add("Грунт", 0, TLayerKind::Subgrade);
    const TSheet sheet = Draw();

    // The surface lies at −3H − (1.5·4·H + 2H) = −27.5; the layers start at
    // the right of the modulus text, whose width is 13 characters × H.
    const double h = 2.5;
    const double left = 2 * h + 13 * h;
    const double top = -27.5;
    const double right = std::max(6 * h + h, 200.0) + left + 24;
    const std::vector<TBox> boxes = {
        {left, top, left + 200, top - 24},      {left, top - 24, left + 200, top - 42},
        {left, top - 42, left + 200, top - 43},  // 1 unit, whatever its thickness
        {left, top - 43, left + 200, top - 67},  // as high as the thickest above
        {-2, 0, right, top - 67 - 4},           {-2, 0, right, 5 * h},
    };
    EXPECT_EQ(sheet.Boxes, boxes);
    EXPECT_EQ(sheet.Texts,
              (std::vector<std::string>{"E=182.500 Мпа", "Бетон", "Щебень", "Пленка", "Грунт",
                                        "24.00", "18.00", "Обход", "Вариант 5"}));
    // One block per hatch, each the builder's own for that outline.
    ASSERT_EQ(sheet.Inserted.size(), 4U);
    const int patterns[] = {14, 15, 0, 17};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(IsHatch(drawing_, sheet.Inserted[i], boxes[i], patterns[i])) << i;
    }
}

TEST_F(DrawingTest, OneLayerLiesUnderTheLegend) {
    drawer_.TextHeight = 2.5;
    Add("Бетон", 20, TLayerKind::Soil);  // a last layer with a thickness keeps its kind
    const TSheet sheet = Draw();
    ASSERT_GE(sheet.Boxes.size(), 1U);
    EXPECT_DOUBLE_EQ(sheet.Boxes[0].Y1, -16.25);
    EXPECT_DOUBLE_EQ(sheet.Boxes[0].Y2, -36.25);
    EXPECT_TRUE(IsHatch(drawing_, sheet.Inserted[0], sheet.Boxes[0], 16));
    // The legend leader runs from −3.3H down to the surface.
    bool leader = false;
    for (const TEntity& e : drawing_.ModelSpace().Entities()) {
        if (const auto* line = std::get_if<kadrix::TLine>(&e.Data)) {
            leader = leader || (line->P1.X == line->P2.X && line->P1.Y == -3.3 * 2.5 &&
                                std::abs(line->P2.Y + 16.25) < 1e-12);
        }
    }
    EXPECT_TRUE(leader);
    EXPECT_EQ(ErrorText([] { TConstructionDrawing().Execute(); }), "Drawing not assigned!");
}

// A design's variant: the kinds come from the layer parameter table and the
// modulus is that of the base under the slab.
//
// Worked out by hand: the loam 2034 in the zone II-4 under scheme 1 has the table humidity
// 0.65; on an embankment in a plain, with t = 1.71 of the reliability 0.95,
// W = 0.65 · (1 + 0.1 · 1.71) = 0.76115, and its E, between 34 at W = 0.75 and 29 at 0.80,
// is 34 − 5 · 0.01115 / 0.05 = 32.885 (the report prints E4 = 32,89). The base folds from the
// subgrade up with D = 50 cm and stops at the slab. The sand, E = 120 and 30 cm, on the loam:
// n = (32.885 / 120)^(1/3) = 0.64954, he = 2 · 30 · (120 / (6 · 32.885))^(1/3) = 50.835,
// E = 120 · (1.05 − 0.1 · 0.6 · (1 − n)) /
//     (0.71 · n · atan(1.35 · he / 50) + (2 / π) · (120 / 32.885) · atan(50 / he))
//   = 123.477 / 2.23934 = 55.1398.
// The crushed stone, E = 450 and 18 cm, on that: n = 0.49669, he = 39.887,
// E = 464.346 / 4.95264 = 93.7574.
TEST(ConstructionDrawingTest, VariantOfADesign) {
    const SeparatorGuard comma(',');
    TDesign design;
    SetPlainSite(design, 6, 0);
    GiveApplications(design, "550000");
    design.SetText(param::ObjName, "Подъезд");
    design.AddLayerRow({"Бетон", {"24", "24", "0", "1", "1905"}});
    design.AddLayerRow({"Щебень", {"18", "18", "0", "1", "3400"}});
    design.AddLayerRow({"Песок", {"30", "30", "0", "1", "3610"}});
    design.AddLayerRow({"Суглинок", {"0", "0", "0", "0", "2034"}});
    TDrawing drawing;
    BuildConstructionDrawing(design, {24, 18, 30, 0}, 2, drawing);
    const TSheet sheet = Read(drawing);
    ASSERT_EQ(sheet.Texts.size(), 10U);
    EXPECT_EQ(sheet.Texts.front(), "E=93,757 Мпа");
    EXPECT_EQ(sheet.Texts[5], "24,00");
    EXPECT_EQ(sheet.Texts[7], "30,00");
    EXPECT_EQ(sheet.Texts[8], "Подъезд");
    EXPECT_EQ(sheet.Texts[9], "Вариант 2");
    // Slab, crushed stone, sand with its friction and cohesion, subgrade.
    const int patterns[] = {14, 15, 16, 17};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(IsHatch(drawing, sheet.Inserted[i], sheet.Boxes[i], patterns[i])) << i;
    }
}

}  // namespace
}  // namespace durovia
