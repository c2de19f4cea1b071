// Makes pictures of the real windows for the README and the user manual: the
// main window on each of its tabs with a sample project, its "Расчет" menu
// with the letters and the shortcuts of the checks, the dialogs, the
// report window, the variants window with its preview and margins chart, the
// sensitivity and drawing windows, the progress windows of the selection and
// of a check, error boxes and the selection's refusal, two pages of the
// calculation record, the start picture, the About box and the help window.
// Usage: durovia-screenshots SAMPLE.rrc OUTDIR
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cstdio>

#include "CadGlb.h"
#include "CalculationRecord.h"
#include "Calculator.h"
#include "ConstructionDrawing.h"
#include "Design.h"
#include "Drawing/DrawingWindow.h"
#include "Drawings.h"
#include "Help/AboutDialog.h"
#include "Help/HelpWindow.h"
#include "Layers/AddMaterialDialog.h"
#include "Layers/CadGrid.h"
#include "Layers/CodifierDialog.h"
#include "Layers/LayerDialog.h"
#include "MainWindow/ApplicationsDialog.h"
#include "MainWindow/MainWindow.h"
#include "Materials.h"
#include "Platform/AppSettings.h"
#include "Platform/Prompts.h"
#include "RecordPdf.h"
#include "Reports/ReportWindow.h"
#include "Selection.h"
#include "Selection/ProgressForm.h"
#include "Selection/SelectionOptionsDialog.h"
#include "Selection/SensitivityWindow.h"
#include "Selection/VariantsWindow.h"
#include "Start/ProgramStart.h"
#include "Start/SplashWindow.h"

using namespace durovia;

namespace {

bool SavePicture(const QImage& picture, const QString& dir, const char* name) {
    const QString path = QDir(dir).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
    const bool ok = picture.save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

bool Save(QWidget& widget, const QString& dir, const char* name) {
    widget.show();
    QApplication::processEvents();
    const QString path = QDir(dir).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
    const bool ok = widget.grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: durovia-screenshots SAMPLE.rrc OUTDIR\n");
        return 2;
    }
    LoadQtTranslation(app);
    // The samples are typed with a comma.
    kadrix::SetDecimalSeparator(',');
    LoadCatalogue();
    QDir().mkpath(QString::fromLocal8Bit(argv[2]));
    const QString out = QString::fromLocal8Bit(argv[2]);

    TQtPrompts prompts;
    TMainWindow window(prompts);
    if (!window.OpenProjectFile(QString::fromLocal8Bit(argv[1]))) {
        return 1;
    }
    auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("PageControl"));
    static constexpr const char* kNames[] = {"main-common", "main-loads", "main-construction",
                                             "main-drainage"};
    bool ok = true;
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        ok = Save(window, out, kNames[i]) && ok;
    }
    auto* calc = window.findChild<QMenu*>(QStringLiteral("miCalc"));
    calc->popup(window.mapToGlobal(QPoint(60, 20)));
    ok = Save(*calc, out, "menu-calc") && ok;
    calc->hide();

    TLayerDialog layer(prompts, MaterialTree(), true, window.Design().LayerRow(0), &window);
    ok = Save(layer, out, "layer-dialog") && ok;
    // The same with the long names of a group opened: the stabilised
    // crushed stones, the last of them selected.
    auto* materials = layer.findChild<QTreeWidget*>(QStringLiteral("tvMaterials"));
    QTreeWidgetItem* last = nullptr;
    for (QTreeWidgetItemIterator it(materials); *it; ++it) {
        if ((*it)->text(0).startsWith(QStringLiteral("Щебень, укрепленный"))) {
            last = *it;
        }
    }
    if (last != nullptr) {
        for (QTreeWidgetItem* group = last->parent(); group; group = group->parent()) {
            materials->expandItem(group);
        }
        materials->setCurrentItem(last);
        materials->scrollToItem(last);
    }
    ok = Save(layer, out, "layer-dialog-materials") && ok;
    layer.hide();

    const TReport report = CalcLoadings(window.Design());
    TReportWindow view(prompts, QString::fromUtf8(kLoadCollectionCaption), report.Lines(), &window);
    ok = Save(view, out, "report-window") && ok;
    view.hide();

    // The catalogue dialogs and the modulus dialog.
    TCodifierDialog codifier(prompts, &window);
    codifier.TreeGrid().Array().Assign(MaterialTree());
    // An extra material of the picture's own, so the page shows a row.
    TMatArray extra;
    extra.AddRec(
        {.Code = 10000, .E1 = 350, .E2 = 350, .E3 = 350, .E2st = 350, .Gamma = 2000, .Type = 3});
    codifier.ExtraGrid().Array().Assign(extra);
    auto* pages = codifier.findChild<QTabWidget*>(QStringLiteral("pcMaterials"));
    pages->setCurrentIndex(0);
    ok = Save(codifier, out, "codifier-tree") && ok;
    pages->setCurrentIndex(1);
    ok = Save(codifier, out, "codifier-extra") && ok;
    codifier.hide();
    TAddMaterialDialog add(prompts, &window);
    ok = Save(add, out, "add-material") && ok;
    add.hide();
    TApplicationsDialog modulus(prompts, window.Design(), 1000000, &window);
    ok = Save(modulus, out, "modulus") && ok;
    modulus.hide();

    // The selection: its options and its progress window.
    TSelectionOptionsDialog options(window.Design().CalcOptions(), {}, &window);
    ok = Save(options, out, "selection-options") && ok;
    options.hide();
    TProgressForm progress(QStringLiteral("Расчет..."), &window);
    progress.SetProgress(4321, 10000, QStringLiteral("43%"), QStringLiteral("1 мин. 5 сек."));
    ok = Save(progress, out, "selection-progress") && ok;
    progress.hide();
    // A check that takes longer than a moment: the same window, its bar
    // running without a count.
    TProgressForm busy(QStringLiteral("Расчет..."), &window);
    busy.SetBusy();
    ok = Save(busy, out, "check-progress") && ok;
    busy.hide();

    // The variants of the sample with the preview and the margins chart of the
    // cheapest one, and the drawing view of it.
    TSelectionResult selection = SelectConstructions(window.Design());
    if (selection.Variants) {
        TVariantsWindow variants(prompts, window.Design(), *selection.Variants,
                                 Qs(window.Document().FileName()), &window);
        ok = Save(variants, out, "variants") && ok;
        variants.hide();
        kadrix::TDrawing drawing;
        BuildConstructionDrawing(window.Design(), selection.Variants->GetVariantThicknesses(0), 1,
                                 drawing);
        const QString dxf = QDir(out).filePath(QStringLiteral("variant-1.dxf"));
        drawing.SaveToDxf(Ss(dxf));
        TDrawingWindow view(&window);
        view.LoadDrawing(dxf);
        view.setWindowTitle(QStringLiteral("Просмотр чертежа"));
        ok = Save(view, out, "drawing-view") && ok;
        view.hide();
        QFile::remove(dxf);

        // The calculation record of the cheapest variant: its title page and
        // the page where its first check begins.
        const TRecordSelection cheapest{selection.Variants.get(), 1};
        std::vector<TOutlineEntry> outline;
        const std::vector<QImage> pages = CalculationRecordPages(
            BuildCalculationRecord(window.Design(), &cheapest), 90, {}, &outline);
        ok = SavePicture(pages.front(), out, "record-title") && ok;
        // Section 4: the summary, the opening of the report, then the checks.
        ok = SavePicture(pages[std::size_t(outline.at(3).Children.at(2).Page)], out,
                         "record-check") &&
             ok;
    }

    // The sensitivity window with a sweep of the sample's reliability, one
    // point of it without a passing construction.
    window.findChild<QAction*>(QStringLiteral("miCalcSensitivity"))->trigger();
    if (auto* sensitivity = window.findChild<TSensitivityWindow*>()) {
        auto* input = sensitivity->findChild<QComboBox*>(QStringLiteral("cbInput"));
        input->setCurrentIndex(input->findData(QStringLiteral("reliability")));
        sensitivity->findChild<QLineEdit*>(QStringLiteral("edFrom"))
            ->setText(QStringLiteral("0,8"));
        sensitivity->findChild<QLineEdit*>(QStringLiteral("edTo"))->setText(QStringLiteral("0,98"));
        sensitivity->findChild<QSpinBox*>(QStringLiteral("sePoints"))->setValue(10);
        sensitivity->btnCalcClick();
        ok = Save(*sensitivity, out, "sensitivity") && ok;
        sensitivity->hide();
    }

    // Two messages as the window shows them: a number that does not convert,
    // named with its field, and the refusal of too many combinations.
    TDesign spoilt = window.Design();
    spoilt.SetText(param::Zpr, "1,4м");
    QString numberError;
    try {
        (void)spoilt.GetFloatParam(param::Zpr);
    } catch (const std::exception& e) {
        numberError = Qs(kadrix::UserMessage(e));
    }
    QMessageBox error(QMessageBox::Critical, QString::fromUtf8(kApplicationTitle),
                      ErrorBoxText(numberError), QMessageBox::Ok, &window);
    ok = Save(error, out, "error-number") && ok;
    error.hide();
    const TSelectionSettings& limit = window.SelectionSettings();
    QMessageBox refusal(
        QMessageBox::NoIcon, QString::fromUtf8(kApplicationTitle),
        Qs(TooManyVariantsMessage(1331721, limit.MaxCombinations, limit.LimitPlace)),
        QMessageBox::Ok, &window);
    ok = Save(refusal, out, "selection-refused") && ok;
    refusal.hide();
    // "Добавить..." in a list of as many layers as a construction holds.
    QMessageBox full(QMessageBox::Critical, QString::fromUtf8(kApplicationTitle),
                     ErrorBoxText(Qs(LayerLimitMessage())), QMessageBox::Ok, &window);
    ok = Save(full, out, "error-layer-limit") && ok;
    full.hide();

    // Qt's own dialogs, in Russian.
    QMessageBox question(QMessageBox::Question, MsgBoxCaption(TMsgIcon::Question),
                         QStringLiteral("Сохранить изменения в файле \"Без имени\"?"),
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, &window);
    ok = Save(question, out, "question") && ok;
    question.hide();
    QFileDialog open(&window, QStringLiteral("Открыть"));
    PrepareFileDialog(open);
    open.setNameFilters(
        {QStringLiteral("Файлы расчетов (*.rrc)"), QStringLiteral("Все файлы (*)")});
    open.setDirectory(QFileInfo(QString::fromLocal8Bit(argv[1])).absolutePath());
    if (auto* model = open.findChild<QFileSystemModel*>()) {
        // The folder is read in the background: the picture waits for it.
        QEventLoop wait;
        QObject::connect(model, &QFileSystemModel::directoryLoaded, &wait, &QEventLoop::quit);
        QTimer::singleShot(5000, &wait, &QEventLoop::quit);
        open.show();
        wait.exec();
    }
    ok = Save(open, out, "open-dialog") && ok;
    open.hide();

    // The start picture, the About box and the help window on one topic.
    TSplashWindow splash;
    ok = Save(splash, out, "splash") && ok;
    splash.hide();
    TAboutDialog about(&window);
    ok = Save(about, out, "about") && ok;
    about.hide();
    // The help at the size it is made for, whatever room the picture's
    // screen leaves beside a window; then a page with a table.
    THelpWindow* help = THelpWindow::Instance(HelpDir());
    help->ShowPage(HelpDir() + QStringLiteral("/HTML/zpr.html"));
    help->resize(THelpWindow::kDefaultSize);
    ok = Save(*help, out, "help-window") && ok;
    help->ShowPage(HelpDir() + QStringLiteral("/HTML/loadinggroup.html"));
    ok = Save(*help, out, "help-table") && ok;
    THelpWindow::DestroyInstance();
    return ok ? 0 : 1;
}
