// The list of the variants a selection found, as the faces show it: its
// column captions and the texts of its cells.
#pragma once

#include <cstdint>
#include <string>

#include "Design.h"
#include "Selection.h"

namespace durovia {

// TVariantsTable is the list of the passing variants, cheapest first: the
// cost, then the thickness of every layer. The variants window and the
// tool's listing both show it; a cell is made when it is asked for, straight
// from the selection's store, so the table holds nothing per variant.
class TVariantsTable {
  public:
    // `design` and `variants` must outlive the table; neither is changed.
    TVariantsTable(const TDesign& design, const TVariantList& variants)
        : design_(design), variants_(variants) {}

    // The cost column and one column per layer of the variants.
    int ColumnCount() const { return variants_.LayerCount() + 1; }
    std::int32_t RowCount() const { return variants_.Count(); }
    // "Стоимость", then "Слой N - <the layer's name>"; a layer the design
    // does not have is named by its number alone.
    std::string Caption(int column) const;
    // The cost key with no decimals, then each thickness as the designer's
    // grid prints it.
    std::string Cell(std::int32_t row, int column) const;
    // The line under the list: "Всего N вариантов", the noun agreeing with
    // the number ("Всего 21 вариант") and the digits grouped.
    std::string CountText() const;

  private:
    const TDesign& design_;
    const TVariantList& variants_;
};

}  // namespace durovia
