/*
 * Turns a variant's check results into margin bars: each check is named by its option, else by a
 * drainage word in its heading, and yields one bar per figure (K over Kreq) plus one for a
 * required thickness (actual over required), in the order given.
 */
#include "StrengthMargins.h"

#include <array>
#include <cstring>
#include <utility>

#include "VariantCheck.h"

namespace durovia {
namespace {

// A check's short name, by its option and, for the drainage schemes, the
// heading it runs under.
std::string CheckName(const TCheckPart& part) {
    // An option match wins before the heading is searched.
    static constexpr std::array<std::pair<int, const char*>, 5> kNames = {{
        {calc_option::Slab, "Изгиб плиты"},
        {calc_option::Shear, "Сдвиг"},
        {calc_option::Bending, "Растяжение при изгибе"},
        {calc_option::Static, "Статическая нагрузка"},
        {calc_option::Frost, "Морозоустойчивость"},
    }};
    for (const auto& [option, name] : kNames) {
        if (part.Option == option) {
            return name;
        }
    }
    static constexpr std::array<std::pair<const char*, const char*>, 4> kSchemes = {{
        {"с ровиком", "Дренаж с ровиком"},
        {"запаздывания", "Дренаж, запаздывание"},
        {"поглощения", "Дренаж, поглощение"},
        {"осушения", "Дренаж, осушение"},
    }};
    // The first word found in the heading decides; a heading with none is returned unchanged.
    for (const auto& [word, name] : kSchemes) {
        if (part.Heading.find(word) != std::string::npos) {
            return name;
        }
    }
    return part.Heading;
}

// Rows count from 0, labels from 1: row 2 gives "…, слой 3"; -1 names no layer.
std::string Label(const std::string& check, int layer) {
    return layer < 0 ? check : check + ", слой " + std::to_string(layer + 1);
}

}  // namespace

std::vector<TStrengthMargin> StrengthMargins(const std::vector<TCheckPart>& checks) {
    std::vector<TStrengthMargin> margins;
    for (const TCheckPart& part : checks) {
        const std::string check = CheckName(part);
        for (const TCheckFigures& f : part.Result.Figures) {
            // A zero Kreq would divide by zero, so that figure gets no bar.
            if (f.Kreq > 0) {
                margins.push_back(
                    {part.Option, check, f.Layer, Label(check, f.Layer), f.K / f.Kreq, f.Passed});
            }
        }
        // This bar takes the whole check's verdict.
        if (const auto& t = part.Result.Thickness; t && t->Required > 0) {
            margins.push_back({part.Option, check, t->Layer, Label(check, t->Layer),
                               t->Actual / t->Required, part.Result.Passed});
        }
    }
    return margins;
}

}  // namespace durovia
