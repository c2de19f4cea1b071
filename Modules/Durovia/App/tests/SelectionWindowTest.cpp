// The construction selection from the window: the options dialog, the run
// off the window's thread with the hourglass or the progress window and its
// "Стоп", the refusal of too many combinations under the limit of
// "Параметры...", and what is shown when none passes.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTreeView>
#include <QWindow>
#include <array>
#include <functional>
#include <memory>
#include <system_error>
#include <thread>

#include "AppTestUtil.h"
#include "CadGlb.h"
#include "MainWindow/MainWindow.h"
#include "Materials.h"
#include "Platform/AppSettings.h"
#include "Platform/SettingsDialog.h"
#include "ProjectFile.h"
#include "Reports/ReportWindow.h"
#include "Selection/ProgressForm.h"
#include "Selection/SelectionOptionsDialog.h"
#include "Selection/VariantsWindow.h"

using namespace durovia;
using durovia::test_util::Child;
using durovia::test_util::TScriptedPrompts;
using durovia::test_util::TWhenShown;

namespace {

// Counts the progress windows that were shown,
// and what their stage line said when it was painted.
class TShowCounter : public QObject {
  public:
    int Shown = 0;
    QStringList Stages;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<TProgressForm*>(watched)) {
            ++Shown;
        }
        if (event->type() == QEvent::Paint && watched->objectName() == QStringLiteral("lbStage")) {
            const QString text = static_cast<QLabel*>(watched)->text();
            if (Stages.isEmpty() || Stages.back() != text) {
                Stages << text;
            }
        }
        return false;
    }
};

// The sample highway with the ranges (Hmin, Hmax, step) of its first three
// layers replaced and no minimum slab thickness.
QString Project(QTemporaryDir& dir, const std::vector<std::array<double, 3>>& ranges,
                const std::function<void(TDesign&)>& change = {}) {
    TDesign design;
    ReadProjectFile(design, TEST_SOURCE_ROOT "/examples/highway-cat2.rrc");
    // The slab is tried over its own range only.
    design.SetFlag(TFlag::CheckMinimumHeight, false);
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const int row = static_cast<int>(i);
        TLayer layer = design.ReadLayerRow(row);
        layer.Hmin = ranges[i][0];
        layer.Hmax = ranges[i][1];
        layer.Step = ranges[i][2];
        design.WriteLayerRow(row, layer);
    }
    if (change) {
        change(design);
    }
    const QString path = dir.filePath(QStringLiteral("project.rrc"));
    WriteProjectFile(design, Ss(path));
    return path;
}

// How a test sets the largest number of variants.
enum class TLimitBy { Nothing, DialogOk, DialogCancel, SavedBeforeStart };

// Forgets the saved largest number of variants: the window starts with 10000.
void ForgetMaxVariants() {
    QSettings(QSettings::IniFormat, QSettings::UserScope, QString::fromUtf8(kSettingsOrganization),
              QString::fromUtf8(kSettingsApplication))
        .remove(QStringLiteral("MaxVariants"));
}

}  // namespace

Q_DECLARE_METATYPE(TLimitBy)

class SelectionWindowTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir config_;
    std::unique_ptr<TScriptedPrompts> prompts_;
    std::unique_ptr<TMainWindow> window_;
    TShowCounter shows_;

    void Select() { window_->findChild<QAction*>(QStringLiteral("miCalcAll"))->trigger(); }
    // Selects, presses "Стоп" as soon as the progress window shows, and checks
    // that the run ended silently: no box, no variants window, the window
    // usable again.
    void SelectAndStop() {
        QString title;
        const TWhenShown<TProgressForm> stop([&title](TProgressForm& form) {
            title = form.windowTitle();
            form.findChild<QPushButton*>(QStringLiteral("btnStop"))->click();
        });
        Select();
        QVERIFY(stop.Acted());
        QCOMPARE(title, QStringLiteral("Расчет..."));
        QCOMPARE(shows_.Shown, 1);
        QVERIFY(prompts_->Boxes.empty());
        QCOMPARE(prompts_->Ran<TVariantsWindow>(), 0);
        QVERIFY(window_->isEnabled());
        QVERIFY(!window_->findChild<TProgressForm*>());
    }
    // The options dialog answered with OK as it stands.
    void AcceptOptions() {
        prompts_->When<TSelectionOptionsDialog>(
            [](TSelectionOptionsDialog& dialog) { dialog.accept(); });
    }
    // The options dialog answered with OK after only the check `checked`
    // (an object name, or none) is left checked.
    void AcceptOptionsChecking(const QString& checked = {}) {
        prompts_->When<TSelectionOptionsDialog>([checked](TSelectionOptionsDialog& dialog) {
            for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) {
                box->setChecked(!checked.isEmpty() && box->objectName() == checked);
            }
            dialog.accept();
        });
    }
    // The number of rows of the variants window when it is shown; the window
    // is closed.
    void CountVariants(int& rows) {
        prompts_->When<TVariantsWindow>([&rows](TVariantsWindow& dialog) {
            rows = dialog.findChild<QTreeView*>(QStringLiteral("lvVariants"))->model()->rowCount();
            dialog.reject();
        });
    }

  private slots:
    void initTestCase() {
        test_util::UseTestFolders(config_);
        kadrix::SetDecimalSeparator(',');
        qApp->installEventFilter(&shows_);
    }

    void init() {
        ForgetMaxVariants();
        shows_.Shown = 0;
        shows_.Stages.clear();
        prompts_ = std::make_unique<TScriptedPrompts>();
        window_ = std::make_unique<TMainWindow>(*prompts_);
        window_->show();
    }

    void cleanup() {
        window_.reset();
        prompts_.reset();
    }

    void optionsDialogKeepsOnlyItsFourChecks() {
        // 63 holds bending (4) and the static load (32), which it does not offer.
        int options = 63;
        prompts_->When<TSelectionOptionsDialog>([](TSelectionOptionsDialog& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Подбор конструкции"));
            for (const char* name : {"cbDefl", "cbDispl", "cbFrost", "cbDrenage"}) {
                QVERIFY(dialog.findChild<QCheckBox*>(QString::fromLatin1(name))->isChecked());
            }
            dialog.findChild<QCheckBox*>(QStringLiteral("cbFrost"))->setChecked(false);
            dialog.accept();
        });
        QVERIFY(RunCalcDialog(*prompts_, nullptr, options));
        QCOMPARE(options, 1 | 2 | 16);

        prompts_->When<TSelectionOptionsDialog>([](TSelectionOptionsDialog& dialog) {
            dialog.findChild<QCheckBox*>(QStringLiteral("cbDefl"))->setChecked(false);
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        QVERIFY(!RunCalcDialog(*prompts_, nullptr, options));
        QCOMPARE(options, 1 | 2 | 16);
        QCOMPARE(prompts_->Waiting(), 0);
    }

    void fewCombinationsShowOnlyTheVariants() {
        QTemporaryDir dir;
        // 4 × 1 × 1 × 1 combinations.
        QVERIFY(window_->OpenProjectFile(Project(dir, {{18, 24, 2}, {20, 20, 0}, {70, 70, 0}})));
        // With no check chosen every combination passes.
        AcceptOptionsChecking();
        int rows = -1;
        CountVariants(rows);
        Select();
        QVERIFY(prompts_->Boxes.empty());
        QCOMPARE(rows, 4);
        QCOMPARE(shows_.Shown, 0);
        QVERIFY(window_->isEnabled());
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(window_->Design().CalcOptions(), 0);
    }

    void progressStaysUntilTheListIsReady() {
        QTemporaryDir dir;
        // 11 × 7 combinations, every one passing: the progress window.
        QVERIFY(window_->OpenProjectFile(Project(dir, {{18, 28, 1}, {14, 20, 1}, {70, 70, 0}})));
        AcceptOptionsChecking();
        int rows = -1;
        bool progressGone = false;
        prompts_->When<TVariantsWindow>([&](TVariantsWindow& dialog) {
            rows = dialog.findChild<QTreeView*>(QStringLiteral("lvVariants"))->model()->rowCount();
            progressGone = window_->findChildren<TProgressForm*>().isEmpty();
            dialog.reject();
        });
        Select();
        QCOMPARE(rows, 77);
        QCOMPARE(shows_.Shown, 1);
        // The window said what it was doing after the walk, and was gone when
        // the list came.
        QCOMPARE(shows_.Stages.back(), QStringLiteral("Подготовка списка вариантов..."));
        QVERIFY(progressGone);
        QVERIFY(prompts_->Boxes.empty());
    }

    void stopEndsTheRunSilently() {
        QTemporaryDir dir;
        // About 800 000 combinations: long enough to be stopped.
        QVERIFY(
            window_->OpenProjectFile(Project(dir, {{18, 40, 0.1}, {10, 40, 0.5}, {20, 80, 1}})));
        window_->SelectionSettings().MaxCombinations = 10'000'000;
        AcceptOptions();
        SelectAndStop();
    }

    void tooManyCombinationsAreRefusedWithTheCount() {
        QTemporaryDir dir;
        // 101 × 11 × 9 = 9999 would pass; 10 201 × 1 does not.
        QVERIFY(window_->OpenProjectFile(Project(dir, {{0, 10200, 1}, {20, 20, 0}, {70, 70, 0}})));
        AcceptOptions();
        Select();
        QCOMPARE(prompts_->LastBox(),
                 QStringLiteral("При заданных параметрах возможны 10\u00A0201 вариантов "
                                "конструкции. Уменьшите диапазон толщин, либо увеличьте шаг "
                                "перебора. Допускается не более 10\u00A0000. Увеличьте "
                                "\"Наибольшее число вариантов\" (Файл → Параметры...) или шаги "
                                "перебора."));
        QCOMPARE(prompts_->Boxes.back().Icon, TMsgIcon::None);
        QCOMPARE(shows_.Shown, 0);
    }

    void limitOfTheSettingsRefusesOrRuns_data() {
        QTest::addColumn<TLimitBy>("by");
        QTest::addColumn<int>("limit");
        // The slab's range from 18 cm; the base and the subgrade keep one
        // thickness each.
        QTest::addColumn<double>("hmax");
        QTest::addColumn<double>("step");
        QTest::addColumn<int>("combinations");
        QTest::addColumn<bool>("refused");
        // 101 × 11 × 9 = 9999 would pass the default; 10 201 × 1 does not.
        QTest::newRow("default refuses")
            << TLimitBy::Nothing << 0 << 10218.0 << 1.0 << 10201 << true;
        QTest::newRow("raised runs")
            << TLimitBy::DialogOk << 10201 << 10218.0 << 1.0 << 10201 << false;
        QTest::newRow("lowered refuses") << TLimitBy::DialogOk << 3 << 24.0 << 2.0 << 4 << true;
        QTest::newRow("lowered to the count runs")
            << TLimitBy::DialogOk << 4 << 24.0 << 2.0 << 4 << false;
        QTest::newRow("cancelled changes nothing")
            << TLimitBy::DialogCancel << 3 << 24.0 << 2.0 << 4 << false;
        QTest::newRow("saved before the start")
            << TLimitBy::SavedBeforeStart << 3 << 24.0 << 2.0 << 4 << true;
    }
    void limitOfTheSettingsRefusesOrRuns() {
        QFETCH(TLimitBy, by);
        QFETCH(int, limit);
        QFETCH(double, hmax);
        QFETCH(double, step);
        QFETCH(int, combinations);
        QFETCH(bool, refused);
        if (by == TLimitBy::SavedBeforeStart) {
            SaveMaxVariants(limit);
            window_ = std::make_unique<TMainWindow>(*prompts_);
            window_->show();
        } else if (by != TLimitBy::Nothing) {
            bool asked = false;
            prompts_->When<TSettingsDialog>([&](TSettingsDialog& dialog) {
                asked = true;
                auto* edit = Child<QSpinBox>(dialog, QStringLiteral("edMaxVariants"));
                QCOMPARE(edit->value(), 10000);
                edit->setValue(limit);
                // OK applies the separator too: the samples' comma.
                Child<QComboBox>(dialog, QStringLiteral("cbDecimalSeparator"))->setCurrentIndex(1);
                const bool ok = by == TLimitBy::DialogOk;
                Child<QPushButton>(dialog,
                                   ok ? QStringLiteral("OkBtn") : QStringLiteral("CancelBtn"))
                    ->click();
            });
            window_->findChild<QAction*>(QStringLiteral("miFileSettings"))->trigger();
            QVERIFY(asked);
        }

        QTemporaryDir dir;
        QVERIFY(
            window_->OpenProjectFile(Project(dir, {{18, hmax, step}, {20, 20, 0}, {70, 70, 0}})));
        // With no check chosen every combination that runs passes.
        AcceptOptionsChecking();
        int rows = -1;
        CountVariants(rows);
        Select();
        if (refused) {
            QCOMPARE(prompts_->Boxes.size(), size_t(1));
            // The limit in force and where it is raised are said after the
            // count.
            QCOMPARE(prompts_->LastBox(),
                     Qs(TooManyVariantsMessage(
                         combinations, by == TLimitBy::Nothing ? MaxVariantCount : limit,
                         "\"Наибольшее число вариантов\" (Файл → Параметры...)")));
            QCOMPARE(prompts_->Boxes.back().Icon, TMsgIcon::None);
            QCOMPARE(shows_.Shown, 0);
            QCOMPARE(prompts_->Ran<TVariantsWindow>(), 0);
        } else {
            QVERIFY(prompts_->Boxes.empty());
            QCOMPARE(rows, combinations);
        }
    }

    void noPassingConstructionShowsTheMaximumReport() {
        QTemporaryDir dir;
        // A thin slab fails the bending check at every thickness.
        QVERIFY(window_->OpenProjectFile(Project(dir, {{8, 10, 1}, {20, 20, 0}, {70, 70, 0}})));
        AcceptOptions();
        QString caption;
        prompts_->When<TReportWindow>([&caption](TReportWindow& view) {
            caption = view.windowTitle();
            view.reject();
        });
        Select();
        QCOMPARE(prompts_->LastBox(),
                 QStringLiteral("Ни одна из конструкций не удовлетворяет заданным условиям"));
        QCOMPARE(caption, QStringLiteral("Расчеты при максимальных толщинах"));
    }

    void noneFoundIsSaidBeforeTheErrorOfItsReport() {
        // The frost check fails everywhere and, with the applications given,
        // needs no category; the report at the maximum thicknesses does, and
        // stops at it.
        QTemporaryDir dir;
        QVERIFY(window_->OpenProjectFile(
            Project(dir, {{22, 28, 2}, {20, 20, 0}, {70, 70, 0}}, [](TDesign& design) {
                design.SetItemIndex(param::Category, -1);
                design.SetFlag(TFlag::EnterSNp, true);
                design.SetText(param::Snp, "1000000");
                design.SetText(param::Zpr, "5");
            })));
        AcceptOptionsChecking(QStringLiteral("cbFrost"));
        Select();
        QCOMPARE(prompts_->Boxes.size(), std::size_t(2));
        QCOMPARE(prompts_->Boxes[0].Text,
                 QStringLiteral("Ни одна из конструкций не удовлетворяет заданным условиям"));
        QCOMPARE(prompts_->Boxes[0].Icon, TMsgIcon::None);
        QCOMPARE(prompts_->Boxes[1].Text, QStringLiteral("Не задана категоря."));
        QCOMPARE(prompts_->Boxes[1].Icon, TMsgIcon::Error);
        // The report's place is taken by its error.
        QCOMPARE(prompts_->Ran<TReportWindow>(), 0);
        QVERIFY(window_->isEnabled());
    }

    void rangeProblemsAndMissingInputsStopBeforeTheRun() {
        // No layers: the error box, and no options dialog.
        Select();
        QCOMPARE(prompts_->LastBox(), QStringLiteral("Не заданы слои дорожной одежды."));
        QCOMPARE(prompts_->Ran<TSelectionOptionsDialog>(), 0);

        QTemporaryDir dir;
        QVERIFY(window_->OpenProjectFile(Project(dir, {{24, 18, 2}, {20, 20, 0}, {70, 70, 0}})));
        QString caption;
        std::vector<std::string> lines;
        prompts_->When<TReportWindow>([&](TReportWindow& view) {
            caption = view.windowTitle();
            lines = view.Lines();
            view.reject();
        });
        Select();
        QCOMPARE(prompts_->Ran<TSelectionOptionsDialog>(), 0);
        QCOMPARE(caption, QStringLiteral("Сообщения"));
        QCOMPARE(lines.size(), size_t(1));
        QCOMPARE(Qs(lines[0]),
                 QStringLiteral("Hmax < Hmin \"Бетон цементный дорожный класса Btb 4,0\""));
    }

    void errorOfTheMethodShowsNoVariants() {
        QTemporaryDir dir;
        QVERIFY(window_->OpenProjectFile(
            Project(dir, {{22, 28, 2}, {20, 20, 0}, {70, 70, 0}},
                    [](TDesign& design) { design.SetItemIndex(param::Category, -1); })));
        AcceptOptions();
        Select();
        QCOMPARE(prompts_->LastBox(), QStringLiteral("Не задана категоря."));
        QCOMPARE(prompts_->Boxes.back().Icon, TMsgIcon::Error);
        QCOMPARE(prompts_->Ran<TVariantsWindow>(), 0);
        QVERIFY(window_->isEnabled());
    }

    // Costs the key walk could not tell apart are refused before the run,
    // in the error box; the window is usable again.
    void costsTooLargeForTheWalkAreRefused() {
        QTemporaryDir dir;
        QVERIFY(window_->OpenProjectFile(
            Project(dir, {{22, 28, 2}, {20, 20, 0}, {70, 70, 0}}, [](TDesign& design) {
                TLayer slab = design.ReadLayerRow(0);
                slab.Price = 1e12;
                design.WriteLayerRow(0, slab);
            })));
        AcceptOptions();
        Select();
        QCOMPARE(prompts_->Boxes.size(), std::size_t(1));
        QCOMPARE(prompts_->LastBox(),
                 QStringLiteral("Стоимость конструкции слишком велика для подбора: уменьшите цену "
                                "или толщину слоя \"Бетон цементный дорожный класса Btb 4,0\""));
        QCOMPARE(prompts_->Boxes.back().Icon, TMsgIcon::Error);
        QCOMPARE(shows_.Shown, 0);
        QVERIFY(window_->isEnabled());
        QVERIFY(!QApplication::overrideCursor());
    }

    void closingDuringARunStopsItFirst() {
        QTemporaryDir dir;
        QVERIFY(
            window_->OpenProjectFile(Project(dir, {{18, 40, 0.1}, {10, 40, 0.5}, {20, 80, 1}})));
        window_->SelectionSettings().MaxCombinations = 10'000'000;
        AcceptOptions();
        const TWhenShown<TProgressForm> close([this](TProgressForm&) { window_->close(); });
        QSignalSpy hidden(window_->windowHandle(), &QWindow::visibleChanged);
        Select();
        QVERIFY(close.Acted());
        // The window closes once the run has ended, from the event loop.
        QVERIFY(!hidden.isEmpty() || hidden.wait());
        QVERIFY(!window_->isVisible());
        QCOMPARE(prompts_->Ran<TVariantsWindow>(), 0);
    }

    // A machine out of threads refuses the window's thread and the core's
    // workers alike: the selection then runs on the window's thread and
    // lists exactly what it lists with threads, with no error box.
    void refusedThreadsRunTheSelectionOnTheWindowsThread() {
        QTemporaryDir dir;
        QVERIFY(window_->OpenProjectFile(Project(dir, {{18, 28, 1}, {14, 20, 1}, {70, 70, 0}})));
        const auto listed = [this] {
            AcceptOptions();
            QStringList rows;
            prompts_->When<TVariantsWindow>([&rows](TVariantsWindow& dialog) {
                const QAbstractItemModel* model =
                    dialog.findChild<QTreeView*>(QStringLiteral("lvVariants"))->model();
                for (int r = 0; r < model->rowCount(); ++r) {
                    QStringList cells;
                    for (int c = 0; c < model->columnCount(); ++c) {
                        cells << model->index(r, c).data().toString();
                    }
                    rows << cells.join(u'|');
                }
                dialog.reject();
            });
            Select();
            return rows;
        };
        const QStringList withThreads = listed();
        QVERIFY(!withThreads.isEmpty());

        int refusals = 0;
        bool offTheWindowsThread = false;
        window_->SelectionSettings().StartThread = [&](std::function<void()>) -> std::thread {
            ++refusals;
            offTheWindowsThread |= QThread::currentThread() != qApp->thread();
            throw std::system_error(
                std::make_error_code(std::errc::resource_unavailable_try_again));
        };
        QCOMPARE(listed(), withThreads);
        QVERIFY(prompts_->Boxes.empty());
        QVERIFY(refusals > 0);
        // The core asked for its workers from where it ran: here.
        QVERIFY(!offTheWindowsThread);
        QVERIFY(window_->isEnabled());
        QVERIFY(!window_->findChild<TProgressForm*>());
    }

    // Run on the window's thread, the selection still lets the window show
    // its progress and hear "Стоп".
    void refusedThreadsStillShowProgressAndStop() {
        QTemporaryDir dir;
        QVERIFY(
            window_->OpenProjectFile(Project(dir, {{18, 40, 0.1}, {10, 40, 0.5}, {20, 80, 1}})));
        window_->SelectionSettings().MaxCombinations = 10'000'000;
        window_->SelectionSettings().StartThread = [](std::function<void()>) -> std::thread {
            throw std::system_error(
                std::make_error_code(std::errc::resource_unavailable_try_again));
        };
        AcceptOptions();
        SelectAndStop();
    }
};

QTEST_MAIN(SelectionWindowTest)
#include "SelectionWindowTest.moc"
