// The calculation record saved from the windows: "Файл → Сохранить расчет в
// PDF..." of the main window and "PDF" of the variants window.
#pragma once

#include <QString>
#include <functional>

#include "RunContext.h"

class QWidget;

namespace durovia {

class TDesign;
class TPrompts;
class TVariantList;

// Saves the calculation record of `design` as a PDF, the document the tool's
// record command writes: of the listed variant `row` (from 0) of `variants`,
// or of the maximum thicknesses when `variants` is nullptr. The record is
// made first, under the hourglass, so that a design the method refuses is
// told before any file is asked for; then "Сохранить расчет в PDF" offers
// `proposed`, an existing file is replaced only after the question, and the
// document is written and handed to the desktop's PDF viewer (a box says
// where it was saved when the desktop has none). An error shows in the error
// box and writes nothing. Answers whether the file was written.
// `run` runs the making of the record, which gets a run context (the
// window's run off its thread, with the progress window and "Стоп"); empty:
// on this thread under the hourglass. A stop ends the command silently.
using TCommandRunner = std::function<void(const std::function<void(const TRunContext&)>&)>;
bool SaveRecordCommand(TPrompts& prompts, QWidget* parent, const TDesign& design,
                       const TVariantList* variants, int row, const QString& proposed,
                       const TCommandRunner& run = {});

// The file the main window proposes for the record of a project: the
// project's own name with ".pdf", beside it; "Без имени.pdf" for a design
// never saved.
QString ProposedRecordFile(const QString& projectFile);

}  // namespace durovia
