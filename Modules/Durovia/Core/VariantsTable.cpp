/*
 * Formats the variant list for display. Column 0 is a variant's cost key and column N the
 * thickness of layer N-1, read from the selection on each call.
 */
#include "VariantsTable.h"

#include "CadGlb.h"

namespace durovia {

std::string TVariantsTable::Caption(int column) const {
    if (column == 0) {
        return "Стоимость";
    }
    const int layer = column - 1;
    // Column 5 over a four-layer design names no layer, giving "Слой 5 - " with an empty name.
    const std::string name = layer < design_.LayerCount() ? design_.LayerRow(layer).Name : "";
    return kadrix::Format("Слой %d - %s", column, name);
}

std::string TVariantsTable::Cell(std::int32_t row, int column) const {
    if (column == 0) {
        return kadrix::FloatToStrFixed(variants_.Key(row), 0, 15);
    }
    return kadrix::GridToStr(variants_.Thickness(row, column - 1));
}

std::string TVariantsTable::CountText() const {
    return "Всего " + kadrix::CountText(variants_.Count(), "вариант", "варианта", "вариантов");
}

}  // namespace durovia
