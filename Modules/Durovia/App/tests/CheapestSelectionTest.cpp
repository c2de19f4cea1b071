// The selection of the cheapest variants only, from the window: "Только N
// самых дешевых" of the options dialog, kept in the settings; the list it
// gives is the head of the whole list; the note under it, and the box when
// the limit of the combinations checked ends the search before any variant.
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <memory>

#include "AppTestUtil.h"
#include "CadGlb.h"
#include "MainWindow/MainWindow.h"
#include "Platform/AppSettings.h"
#include "Selection.h"
#include "Selection/SelectionOptionsDialog.h"
#include "Selection/VariantsWindow.h"

using namespace durovia;
using durovia::test_util::Child;
using durovia::test_util::TScriptedPrompts;

namespace {

const QString kSample = QStringLiteral(TEST_SOURCE_ROOT "/examples/highway-cat2.rrc");
// The sample's combinations and passing variants.
constexpr int kSampleCombinations = 252;
constexpr int kSampleVariants = 13;

QSettings UserSettingsFile() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope,
                     QString::fromUtf8(kSettingsOrganization),
                     QString::fromUtf8(kSettingsApplication));
}

// What the variants window showed: its cells row by row and its note.
struct TShownList {
    bool Shown = false;
    QList<QStringList> Cells;
    QString Note;
};

QList<QStringList> Cells(const QTreeView& list) {
    return test_util::ModelCells(*list.model());
}

}  // namespace

class CheapestSelectionTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir config_;
    std::unique_ptr<TScriptedPrompts> prompts_;
    std::unique_ptr<TMainWindow> window_;

    // Runs the selection of the sample with its own checks, "Только N самых
    // дешевых" checked or not and N typed as the user types it, and answers
    // what the variants window showed.
    TShownList Select(bool cheapestOnly, int count = 0) {
        prompts_->When<TSelectionOptionsDialog>([=](TSelectionOptionsDialog& dialog) {
            Child<QCheckBox>(dialog, QStringLiteral("cbCheapest"))->setChecked(cheapestOnly);
            if (cheapestOnly) {
                auto* edit = Child<QSpinBox>(dialog, QStringLiteral("edCheapest"));
                edit->selectAll();
                QTest::keyClicks(edit, QString::number(count));
            }
            dialog.accept();
        });
        TShownList shown;
        prompts_->When<TVariantsWindow>([&shown](TVariantsWindow& list) {
            shown.Shown = true;
            shown.Cells = Cells(*Child<QTreeView>(list, QStringLiteral("lvVariants")));
            const auto* note = Child<QLabel>(list, QStringLiteral("stNote"));
            shown.Note = note->isVisibleTo(&list) ? note->text() : QString();
            list.reject();
        });
        window_->findChild<QAction*>(QStringLiteral("miCalcAll"))->trigger();
        return shown;
    }

    // The result of the core's cheapest-first search over the window's design.
    TSelectionResult CoreCheapest(int count) {
        return SelectCheapestConstructions(window_->Design(), count, window_->SelectionSettings());
    }

  private slots:
    void initTestCase() {
        test_util::UseTestFolders(config_);
        kadrix::SetDecimalSeparator(',');
    }

    void init() {
        QSettings settings = UserSettingsFile();
        for (const char* key : {"CheapestOnly", "CheapestCount", "MaxVariants"}) {
            settings.remove(QString::fromLatin1(key));
        }
        prompts_ = std::make_unique<TScriptedPrompts>();
        window_ = std::make_unique<TMainWindow>(*prompts_);
        window_->show();
        QVERIFY(window_->OpenProjectFile(kSample));
    }

    void cleanup() {
        window_.reset();
        prompts_.reset();
    }

    void cheapestAreTheHeadOfTheWholeList_data() {
        QTest::addColumn<int>("count");
        QTest::newRow("the cheapest") << 1;
        QTest::newRow("a few") << 5;
        QTest::newRow("as many as pass") << kSampleVariants;
        QTest::newRow("more than pass") << 20;
    }
    void cheapestAreTheHeadOfTheWholeList() {
        QFETCH(int, count);
        const TShownList whole = Select(false);
        QVERIFY(whole.Shown);
        QCOMPARE(whole.Cells.size(), kSampleVariants);
        QCOMPARE(whole.Note, QString());

        const TShownList cheapest = Select(true, count);
        QVERIFY(cheapest.Shown);
        QCOMPARE(cheapest.Cells, whole.Cells.mid(0, count));
        const TSelectionResult core = CoreCheapest(count);
        QVERIFY(!core.LimitReached);
        if (count > kSampleVariants) {
            // Every combination was checked: the list is whole and says
            // nothing more.
            QCOMPARE(core.Checked, std::int64_t{kSampleCombinations});
            QCOMPARE(cheapest.Note, QString());
        } else {
            QCOMPARE(cheapest.Note,
                     QStringLiteral("Показаны только самые дешевые варианты, не более %1; "
                                    "проверено сочетаний толщин - %2 из %3.")
                         .arg(count)
                         .arg(core.Checked)
                         .arg(kSampleCombinations));
        }
        QVERIFY2(prompts_->Boxes.empty(), qPrintable(prompts_->LastBox()));
    }

    void limitEndsTheSearchEarly_data() {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("listed");  // -1: no list, the box
        // The cheapest 230 combinations of the sample all fail; by 240 three
        // variants are settled.
        QTest::newRow("some settled") << 240 << 3;
        QTest::newRow("none settled") << 230 << -1;
    }
    void limitEndsTheSearchEarly() {
        QFETCH(int, limit);
        QFETCH(int, listed);
        const TShownList whole = Select(false);
        window_->SelectionSettings().MaxCombinations = limit;
        const TShownList cheapest = Select(true, kSampleVariants);
        if (listed < 0) {
            QVERIFY(!cheapest.Shown);
            QCOMPARE(prompts_->LastBox(), Qs(CheapestLimitMessage(limit, 0)));
            return;
        }
        QVERIFY(cheapest.Shown);
        QCOMPARE(cheapest.Cells, whole.Cells.mid(0, listed));
        QCOMPARE(cheapest.Note, Qs(CheapestLimitNote(limit, listed, kSampleVariants)));
        QVERIFY2(prompts_->Boxes.empty(), qPrintable(prompts_->LastBox()));
    }

    void choiceIsKeptInTheSettings() {
        int options = 1;
        std::int64_t cheapest = -1;
        // Nothing kept: off, 100, N not to be typed; OK keeps what was
        // chosen.
        prompts_->When<TSelectionOptionsDialog>([](TSelectionOptionsDialog& dialog) {
            auto* box = Child<QCheckBox>(dialog, QStringLiteral("cbCheapest"));
            auto* edit = Child<QSpinBox>(dialog, QStringLiteral("edCheapest"));
            QVERIFY(!box->isChecked());
            QCOMPARE(edit->value(), 100);
            QCOMPARE(edit->minimum(), 1);
            QCOMPARE(edit->maximum(), 1'000'000);
            QVERIFY(!edit->isEnabled());
            QCOMPARE(Child<QLabel>(dialog, QStringLiteral("lbCheapest"))->buddy(), edit);
            box->setChecked(true);
            QVERIFY(edit->isEnabled());
            edit->setValue(7);
            dialog.accept();
        });
        QVERIFY(RunCalcDialog(*prompts_, nullptr, options, &cheapest));
        QCOMPARE(cheapest, std::int64_t{7});

        // The file holds the choice, so the program finds it when it starts
        // again.
        const QString file = UserSettingsFile().fileName();
        const QByteArray kept = test_util::ReadAll(file);
        QVERIFY2(kept.contains("CheapestOnly=true\n"), kept.constData());
        QVERIFY2(kept.contains("CheapestCount=7\n"), kept.constData());

        // The dialog opens as it was left; Cancel keeps nothing, and an OK
        // with the box cleared keeps N for the next time.
        prompts_->When<TSelectionOptionsDialog>([](TSelectionOptionsDialog& dialog) {
            QVERIFY(Child<QCheckBox>(dialog, QStringLiteral("cbCheapest"))->isChecked());
            QCOMPARE(Child<QSpinBox>(dialog, QStringLiteral("edCheapest"))->value(), 7);
            Child<QCheckBox>(dialog, QStringLiteral("cbCheapest"))->setChecked(false);
            dialog.reject();
        });
        QVERIFY(!RunCalcDialog(*prompts_, nullptr, options, &cheapest));
        QCOMPARE(SavedCheapestChoice().On, true);
        prompts_->When<TSelectionOptionsDialog>([](TSelectionOptionsDialog& dialog) {
            Child<QCheckBox>(dialog, QStringLiteral("cbCheapest"))->setChecked(false);
            dialog.accept();
        });
        QVERIFY(RunCalcDialog(*prompts_, nullptr, options, &cheapest));
        QCOMPARE(cheapest, std::int64_t{0});
        QCOMPARE(SavedCheapestChoice().On, false);
        QCOMPARE(SavedCheapestChoice().Count, std::int64_t{7});
    }

    void storedChoiceIsChecked_data() {
        QTest::addColumn<QString>("on");
        QTest::addColumn<QString>("count");
        QTest::addColumn<bool>("takenOn");
        QTest::addColumn<int>("takenCount");
        QTest::newRow("on") << "true"
                            << "250" << true << 250;
        QTest::newRow("blanks around") << " true "
                                       << " 1000000 " << true << 1'000'000;
        QTest::newRow("off") << "false"
                             << "1" << false << 1;
        QTest::newRow("not a yes") << "да"
                                   << "5" << false << 5;
        QTest::newRow("zero") << "true"
                              << "0" << true << 100;
        QTest::newRow("above the largest") << "true"
                                           << "1000001" << true << 100;
        QTest::newRow("fraction") << "true"
                                  << "12,5" << true << 100;
        QTest::newRow("text") << "true"
                              << "много" << true << 100;
        QTest::newRow("empty") << ""
                               << "" << false << 100;
    }
    void storedChoiceIsChecked() {
        QFETCH(QString, on);
        QFETCH(QString, count);
        QFETCH(bool, takenOn);
        QFETCH(int, takenCount);
        {
            QSettings settings = UserSettingsFile();
            settings.setValue(QStringLiteral("CheapestOnly"), on);
            settings.setValue(QStringLiteral("CheapestCount"), count);
        }
        QCOMPARE(SavedCheapestChoice().On, takenOn);
        QCOMPARE(SavedCheapestChoice().Count, std::int64_t{takenCount});
        TSelectionOptionsDialog dialog(0, SavedCheapestChoice());
        QCOMPARE(Child<QCheckBox>(dialog, QStringLiteral("cbCheapest"))->isChecked(), takenOn);
        QCOMPARE(Child<QSpinBox>(dialog, QStringLiteral("edCheapest"))->value(), takenCount);
    }
};

QTEST_MAIN(CheapestSelectionTest)
#include "CheapestSelectionTest.moc"
