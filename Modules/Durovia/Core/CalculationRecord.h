// The calculation record of a design: what goes into the explanatory note of
// a road project — the design conditions, the loads, the construction with
// its drawing, every check with its report and figures, and the selection —
// as sections of headings, text lines, tables and the drawing. The faces lay
// it out as a PDF document (Modules/Durovia/Record).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "Design.h"
#include "Drawings.h"
#include "RunContext.h"
#include "Selection.h"

namespace durovia {

// The title of the record.
inline constexpr const char* kRecordTitle = "Расчет жесткой дорожной одежды";
// The most variants of a selection the record lists.
inline constexpr int kRecordVariantRows = 20;

// A subsection heading, numbered: "4.2 Расчет по сдвигу".
struct TRecordHeading {
    std::string Text;
};

// Lines of text. Report lines are the lines of a report as the report window
// shows them, one printed line each (a long one wraps), empty ones kept;
// other text is paragraphs.
struct TRecordText {
    std::vector<std::string> Lines;
    bool Report = false;
};

// A table: its title above it, the column captions, the rows of cells and
// notes under it.
struct TRecordTable {
    std::string Title;
    std::vector<std::string> Columns;
    // Relative widths, one per column.
    std::vector<double> Widths;
    // Columns of numbers are aligned right; one flag per column.
    std::vector<bool> Numeric;
    std::vector<std::vector<std::string>> Rows;
    // A row shown in bold (the variant the record is about); -1: none.
    int MarkedRow = -1;
    std::vector<std::string> Notes;
};

// The construction drawing, drawn to fit its page.
struct TRecordDrawing {
    std::shared_ptr<const kadrix::TDrawing> Drawing;
    std::string Caption;
};

// A bar chart of margins: one bar a criterion, its length the ratio of what
// the construction gives to what is required, 1 marked; a failing bar stands
// out. The value prints as the record's tables print it.
struct TRecordBar {
    std::string Label;
    double Ratio = 0;
    std::string Value;
    bool Passed = true;
};
struct TRecordChart {
    std::string Title;
    std::vector<TRecordBar> Bars;
    std::vector<std::string> Notes;
};

using TRecordItem =
    std::variant<TRecordHeading, TRecordText, TRecordTable, TRecordDrawing, TRecordChart>;

// A numbered section: "1 Условия проектирования", and what it holds in order.
struct TRecordSection {
    std::string Title;  // numbered
    std::vector<TRecordItem> Items;
};

// The whole record. The faces add the date and the program's name and
// version on the title page.
struct TCalculationRecord {
    std::string Title = kRecordTitle;
    std::string District;
    std::string Object;
    // The documents the calculation follows, one line each.
    std::vector<std::string> Standards;
    // Which construction the record is about: a listed variant of a
    // selection or the maximum thicknesses.
    std::string Construction;
    // Whether it passes every check made, in one line.
    std::string Verdict;
    bool Passed = true;
    std::vector<TRecordSection> Sections;
};

// The selection a record reports on: the passing variants of one run over the
// design (cheapest first) and the listed position of the variant the record
// is about, from 1.
struct TRecordSelection {
    const TVariantList* Variants = nullptr;
    int Position = 1;
};

// Builds the record of the design: of the listed variant `selection`
// names, or of the maximum thicknesses (the slab raised to the recommended
// minimum when the design asks for it) when `selection` is nullptr. The
// checks are the design's CalcOptions. The report lines are exactly those of
// the report windows: the load collection's (CalcLoadings) and the variant's
// whole report (RunVariantCheck). Works on its own copy of the design; an
// error of the method is raised, as the reports raise it; the warnings go
// to the context's sink.
TCalculationRecord BuildCalculationRecord(TDesign design, const TRecordSelection* selection,
                                          const TRunContext& context = {});

// The rows of the design conditions table of one tab of the main window:
// caption, value as typed (a choice by its item, a switch as "да" or "нет"),
// unit. An input the window disables under the other inputs reads
// "не используется", one not given "не задано". `tab` is 0 to 3: "Общие
// данные", "Нагрузки", "Конструкция дорожной одежды", "Осушение".
std::vector<std::vector<std::string>> DesignConditionRows(const TDesign& design, int tab);

}  // namespace durovia
