// The record command's PDF: the one place the tool touches Qt.
#pragma once

#include <string>

#include "CalculationRecord.h"

namespace durovia {

// Lays the record out and writes it to `path` as a PDF (atomically), on a Qt
// Gui application of the offscreen platform made for the purpose when the
// process has none. In a tool built without Qt it raises kadrix::ECadError
// saying so.
void WriteRecordPdf(const TCalculationRecord& record, const std::string& path);

}  // namespace durovia
