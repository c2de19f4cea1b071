/*
 * Writes the record command's PDF, or refuses with a Russian message in a build without the record
 * feature.
 */
#include "CliRecordPdf.h"

#include "CadGlb.h"

#ifdef DUROVIA_WITH_RECORD
#include "RecordGui.h"
#include "RecordPdf.h"
#endif

namespace durovia {

void WriteRecordPdf(const TCalculationRecord& record, const std::string& path) {
#ifdef DUROVIA_WITH_RECORD
    // This object stays alive until the save returns, since the layout runs on it.
    const TRecordGui gui;
    SaveCalculationRecordPdf(record, path);
#else
    (void)record;
    (void)path;
    throw kadrix::ECadError("Программа собрана без Qt: расчет в PDF недоступен");
#endif
}

}  // namespace durovia
