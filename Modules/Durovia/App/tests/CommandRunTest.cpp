// The window's commands that may take longer than a moment: each runs off
// the window's thread, the window disabled meanwhile and its keyboard focus
// back where it was afterwards, with the progress window and "Стоп" once it
// takes a while; every error a command can end with reaches the error box in
// Russian; a layer beyond the limit is refused before its dialog opens; a
// picture the memory cannot hold says so instead of showing black.
#include <sys/resource.h>
#include <unistd.h>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>
#include <system_error>

#include "Drawing/CadView.h"
#include "Drawings.h"
#include "Layers/LayerDialog.h"
#include "MainWindowFixture.h"
#include "Progress.h"
#include "ProjectFile.h"
#include "Reports/ReportWindow.h"
#include "Selection/ProgressForm.h"
#include "Selection/SelectionRun.h"

Q_DECLARE_METATYPE(std::function<void()>)

namespace durovia {
namespace {

using namespace test_util;

// Holds the process's address space at `megabytes` above what it uses for
// as long as it lives.
class TAddressSpaceLimit {
  public:
    explicit TAddressSpaceLimit(long megabytes) {
        getrlimit(RLIMIT_AS, &saved_);
        long pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1) {
                pages = 0;
            }
            std::fclose(statm);
        }
        rlimit limit = saved_;
        limit.rlim_cur =
            rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + rlim_t(megabytes) * 1024 * 1024;
        setrlimit(RLIMIT_AS, &limit);
    }
    ~TAddressSpaceLimit() { setrlimit(RLIMIT_AS, &saved_); }
    TAddressSpaceLimit(const TAddressSpaceLimit&) = delete;
    TAddressSpaceLimit& operator=(const TAddressSpaceLimit&) = delete;

  private:
    rlimit saved_{};
};

}  // namespace

class CommandRunTest : public QObject, TMainWindowFixture {
    Q_OBJECT

    // A project of the sample highway with `count` layers: its slab and
    // `count - 1` copies of its last layer.
    QString ProjectOfLayers(const QTemporaryDir& dir, int count) {
        TDesign design;
        ReadProjectFile(design, Ss(Sample("highway-cat2.rrc")));
        std::vector<TLayerRow> rows = design.TakeLayerRows();
        rows.resize(std::size_t(count), rows.back());
        design.SetLayerRows(std::move(rows));
        const QString path = dir.filePath(QStringLiteral("layers.rrc"));
        WriteProjectFile(design, Ss(path));
        return path;
    }

  private slots:
    void initTestCase() { StartTestCase(); }
    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    // Each calculation command of the "Расчет" menu runs through the run of
    // the window: the window is disabled while it runs and enabled after,
    // its report comes with its caption, and the field that had the
    // keyboard gets it back.
    void calculationCommandsRunOffTheWindowsThread_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("caption");
        QTest::newRow("loads") << "miCalcLoadings"
                               << "Сбор нагрузки";
        QTest::newRow("deflection") << "miCalcDeflect"
                                    << "Расчет по упругому прогибу";
        QTest::newRow("shear") << "miCalcDispl"
                               << "Расчет по сдвигу";
        QTest::newRow("frost") << "miCalcFrost"
                               << "Проверка морозоустойчивости";
        QTest::newRow("drainage") << "N2"
                                  << "Расчет дренажа";
    }
    void calculationCommandsRunOffTheWindowsThread() {
        QFETCH(QString, command);
        QFETCH(QString, caption);
        QVERIFY(W().OpenProjectFile(Sample("highway-cat2.rrc")));
        W().show();
        QVERIFY(QTest::qWaitForWindowActive(&W()));
        QLineEdit* field = Edit("edObjName");
        field->setFocus();
        QVERIFY(field->hasFocus());
        QString shown;
        P().When<TReportWindow>([&shown](TReportWindow& report) { shown = report.windowTitle(); });
        const TEnabledChanges changes(W());
        W().findChild<QAction*>(command)->trigger();
        QVERIFY2(P().Boxes.empty(), qPrintable(P().LastBox()));
        QVERIFY(shown.contains(caption));
        QCOMPARE(changes.Changes, 2);
        QVERIFY(W().isEnabled());
        QVERIFY(field->hasFocus());
    }

    // A command that takes a while gets the progress window "Расчет..." with
    // "Стоп", which ends it silently; it ran on a thread of its own, and the
    // window is usable again.
    void longCommandShowsTheProgressWindowAndStops() {
        W().show();
        QVERIFY(QTest::qWaitForWindowExposed(&W()));
        TSelectionRun run(W(), P());
        QString title;
        const TWhenShown<TProgressForm> stop([&title](TProgressForm& form) {
            title = form.windowTitle();
            form.findChild<QPushButton*>(QStringLiteral("btnStop"))->click();
        });
        std::atomic<bool> elsewhere = false;
        const bool stopped = RunGuarded(P(), &W(), [&] {
            run.RunCommand([&](const TRunContext& context) {
                elsewhere = QThread::currentThread() != qApp->thread();
                // Work that only a stop ends, asking for it as the checks do.
                TProgress progress(context.Progress);
                for (;;) {
                    progress.CheckStop();
                }
            });
        });
        QVERIFY(!stopped);
        QVERIFY(stop.Acted());
        QCOMPARE(title, QStringLiteral("Расчет..."));
        QVERIFY(elsewhere);
        QVERIFY(P().Boxes.empty());
        QVERIFY(W().isEnabled());
        QVERIFY(!W().findChild<TProgressForm*>());
    }

    // Whatever a command raises reaches the error box in Russian: memory
    // running out names what was being done; the window goes on. An error
    // of a command run off the window's thread comes the same way.
    void everyKindOfErrorIsSaidInRussian_data() {
        QTest::addColumn<std::function<void()>>("raise");
        QTest::addColumn<QString>("said");
        QTest::newRow("memory") << std::function<void()>([] { throw std::bad_alloc(); })
                                << "Недостаточно памяти для построения отчета.";
        QTest::newRow("system") << std::function<void()>([] {
            throw std::system_error(EAGAIN, std::system_category(), "thread");
        }) << "Системная ошибка: системе не хватает ресурсов (например, потоков)";
        QTest::newRow("file")
            << std::function<void()>(
                   [] { (void)std::filesystem::file_size("/nonexistent/project.rrc"); })
            << "Ошибка при работе с файлом \"/nonexistent/project.rrc\": файл или папка не "
               "найдены.";
        QTest::newRow("conversion")
            << std::function<void()>([] { (void)std::stoi("l"); }) << "Неверное число.";
        QTest::newRow("other") << std::function<void()>([] { throw std::runtime_error("boom"); })
                               << "Непредвиденная ошибка программы.";
        QTest::newRow("program's own") << std::function<void()>([] {
            throw kadrix::EInOutError("Invalid numeric input: строка 63, записано \"l\"");
        }) << "Invalid numeric input: строка 63, записано \"l\"";
    }
    void everyKindOfErrorIsSaidInRussian() {
        QFETCH(std::function<void()>, raise);
        QFETCH(QString, said);
        for (const bool elsewhere : {false, true}) {
            P().Boxes.clear();
            TSelectionRun run(W(), P());
            QVERIFY(!RunGuarded(
                P(), &W(),
                [&] {
                    if (elsewhere) {
                        run.RunCommand([&](const TRunContext&) { raise(); });
                    } else {
                        raise();
                    }
                },
                "построения отчета"));
            QCOMPARE(P().LastBox(), said);
            QCOMPARE(P().Boxes.back().Icon, TMsgIcon::Error);
            QVERIFY(W().isEnabled());
        }
    }

    // "Добавить..." refuses a layer past the limit before its dialog opens;
    // below the limit the dialog opens.
    void addRefusesALayerPastTheLimit() {
        QTemporaryDir dir;
        for (const int count : {kMaxLayers - 1, kMaxLayers}) {
            QVERIFY(W().OpenProjectFile(ProjectOfLayers(dir, count)));
            P().Boxes.clear();
            const int dialogs = P().Ran<TLayerDialog>();
            Child<QPushButton>("btnAdd")->click();
            QCOMPARE(P().Ran<TLayerDialog>() - dialogs, count < kMaxLayers ? 1 : 0);
            QCOMPARE(P().LastBox(),
                     count < kMaxLayers
                         ? QString()
                         : QStringLiteral(
                               "Слой не добавлен: в конструкции может быть не больше 100 слоев."));
            QCOMPARE(W().Design().LayerCount(), count);
        }
    }

    // A drawing view stretched beyond what the memory holds for its picture
    // says so on the window's colour instead of showing black. The memory
    // is the process's address space held at half a gigabyte above what it
    // uses, as a machine short of memory would have it.
    void pictureBeyondTheMemorySaysSo() {
        kadrix::TDrawing drawing;
        CadView view;
        view.SetDrawing(&drawing);
        QImage shown(200, 100, QImage::Format_RGB32);
        shown.fill(Qt::black);
        {
            const TAddressSpaceLimit limit(512);
            view.resize(60000, 60000);  // 14 GB of picture
            view.render(&shown);
        }
        QCOMPARE(shown.pixelColor(0, 0), view.palette().window().color());
        view.resize(200, 100);
        view.render(&shown);
        QCOMPARE(shown.pixelColor(0, 0), QColor(Qt::black));
    }
};

}  // namespace durovia

QTEST_MAIN(durovia::CommandRunTest)
#include "CommandRunTest.moc"
