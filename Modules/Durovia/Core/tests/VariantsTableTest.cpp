// The list of the variants as the faces show it: captions and cells.
#include "VariantsTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestUtil.h"

namespace durovia {
namespace {

using test_util::SeparatorGuard;

// Three variants of a slab and a base over the subgrade, stored in the order
// found; the list holds them cheapest first.
class VariantsTableTest : public ::testing::Test {
  protected:
    VariantsTableTest() {
        design_.AddLayerRow({"Бетон", {"18", "24", "2", "10", "1905"}});
        design_.AddLayerRow({"Щебень", {"20", "20", "0", "3", "3400"}});
        design_.AddLayerRow({"Грунт", {"0", "0", "0", "0", "2000"}});
        const std::vector<double> prices = {10, 3, 0};
        // 22.7 as a sum of steps: 22.700000000000003.
        variants_.StoreVariant({0.1 * 227, 20, 0}, prices);
        variants_.StoreVariant({18, 20, 0}, prices);
        variants_.StoreVariant({24, 20.5, 0}, prices);
    }

    SeparatorGuard separator_{','};
    TDesign design_;
    TVariantList variants_{3};
};

TEST_F(VariantsTableTest, CostThenTheThicknessOfEveryLayer) {
    const TVariantsTable table(design_, variants_);
    ASSERT_EQ(table.ColumnCount(), 4);
    ASSERT_EQ(table.RowCount(), 3);
    const std::vector<std::vector<std::string>> expected = {
        {"Стоимость", "Слой 1 - Бетон", "Слой 2 - Щебень", "Слой 3 - Грунт"},
        {"240", "18", "20", "0"},
        {"287", "22,7", "20", "0"},
        {"302", "24", "20,5", "0"},
    };
    for (int c = 0; c < table.ColumnCount(); ++c) {
        EXPECT_EQ(table.Caption(c), expected[0][std::size_t(c)]) << c;
        for (std::int32_t row = 0; row < table.RowCount(); ++row) {
            EXPECT_EQ(table.Cell(row, c), expected[std::size_t(row) + 1][std::size_t(c)])
                << row << " / " << c;
        }
    }
    EXPECT_EQ(table.CountText(), "Всего 3 варианта");
}

// Variants of more layers than the design has: the layer is named by its
// number alone.
TEST_F(VariantsTableTest, LayerTheDesignLacksHasNoName) {
    design_.DeleteLayerRow(2);
    const TVariantsTable table(design_, variants_);
    EXPECT_EQ(table.Caption(2), "Слой 2 - Щебень");
    EXPECT_EQ(table.Caption(3), "Слой 3 - ");
    TVariantList none(3);
    EXPECT_EQ(TVariantsTable(design_, none).RowCount(), 0);
    EXPECT_EQ(TVariantsTable(design_, none).CountText(), "Всего 0 вариантов");
}

}  // namespace
}  // namespace durovia
