/*
 * Saves a design's calculation record as a PDF and proposes the file name for it.
 * SaveRecordCommand builds the record before it asks for a file, either through the caller's
 * runner or on this thread with warnings shown. It then asks where to save, confirms any
 * replacement, writes the PDF and opens it. ProposedRecordFile gives the name offered by default.
 */
#include "Reports/RecordCommand.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "CalculationRecord.h"
#include "Design.h"
#include "Platform/ProjectName.h"
#include "Platform/Prompts.h"
#include "Platform/WindowHelpers.h"
#include "RecordPdf.h"
#include "Selection.h"

namespace durovia {

bool SaveRecordCommand(TPrompts& prompts, QWidget* parent, const TDesign& design,
                       const TVariantList* variants, int row, const QString& proposed,
                       const TCommandRunner& run) {
    // Declared outside the guarded lambda so the return value can tell a written file from a
    // cancelled one.
    QString path;
    return RunGuarded(
               prompts, parent,
               [&] {
                   TCalculationRecord record;
                   // The design is captured by value, so the builder works on its own copy;
                   // `record` and the other names are taken by reference.
                   const auto make = [&, copy = design](const TRunContext& context) {
                       // `row` counts from 0 and the selection gets row + 1: the first listed
                       // variant, row 0, becomes 1.
                       const TRecordSelection selection{variants, row + 1};
                       record =
                           BuildCalculationRecord(copy, variants ? &selection : nullptr, context);
                   };
                   if (run) {
                       run(make);
                   } else {
                       RunWithWarnings(prompts, parent, [&](const TRunContext& context) {
                           const TWaitCursor wait;
                           make(context);
                       });
                   }
                   path = prompts.SaveFileName(
                       parent, QStringLiteral("Сохранить расчет в PDF"),
                       {QStringLiteral("Документы PDF (*.pdf)"), QStringLiteral("Все файлы (*)")},
                       QStringLiteral("pdf"), proposed);
                   // A cancelled dialog or a refused replacement clears `path`, so the function
                   // answers false even though RunGuarded succeeded.
                   if (path.isEmpty() || !ConfirmReplaceFile(prompts, parent, path)) {
                       path.clear();
                       return;
                   }
                   {
                       const TWaitCursor wait;
                       SaveCalculationRecordPdf(record, Ss(path));
                   }
                   // The file is already written here, so a failure to open it only produces a
                   // message naming the file with native separators.
                   if (!prompts.OpenExternal(QUrl::fromLocalFile(path))) {
                       prompts.MsgBox(
                           parent,
                           QStringLiteral("Расчет сохранен в файл \"%1\". Открыть его не удалось: "
                                          "на компьютере не задана программа для документов PDF.")
                               .arg(QDir::toNativeSeparators(path)),
                           msg_button::Ok, TMsgIcon::Information);
                   }
               },
               "составления расчета в PDF") &&
           !path.isEmpty();
}

QString ProposedRecordFile(const QString& projectFile) {
    if (projectFile.isEmpty() || projectFile == QString::fromUtf8(kUntitledProjectName)) {
        return QString::fromUtf8(kUntitledProjectName) + QStringLiteral(".pdf");
    }
    const QFileInfo project(projectFile);
    // completeBaseName keeps everything before the last dot, so "D:/w/a.b.dur" gives
    // "D:/w/a.b.pdf".
    return project.dir().filePath(project.completeBaseName() + QStringLiteral(".pdf"));
}

}  // namespace durovia
