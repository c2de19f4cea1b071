// A whole design made with the keyboard alone: a new design, its inputs
// filled tab by tab with Tab and typing, its layers taken from the catalogue
// in the layer dialog, every check of "Расчет" run from the menu by its
// letters, the selection run with F9, a variant's report shown and its results
// sheet saved, the project saved and the program left. The dialogs are
// answered by handlers that send keys too; nothing is clicked, called or set.
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <functional>
#include <vector>

#include "AppTestUtil.h"
#include "CadGlb.h"
#include "KeyboardUtil.h"
#include "Layers/LayerDialog.h"
#include "MainWindow/MainWindow.h"
#include "ProgramFiles.h"
#include "Reports/ReportWindow.h"
#include "Selection/SelectionOptionsDialog.h"
#include "Selection/VariantsWindow.h"

using namespace durovia;
using namespace durovia::test_util;

namespace {

// One control on the way of the Tab key and what the user does there: types
// a text, picks an item of a list (Home, then Down), turns a check box over
// (Space), or passes on.
struct TStep {
    const char* Input;
    QString Text;
    int Item = -1;
    bool Toggle = false;
};

const QString kTabBar = QStringLiteral("qt_tabwidget_tabbar");

// Walks the controls of a tab with Tab from the focused one, checking each
// is the one expected, and does at each what its step says. The last Tab
// leads to the tabs.
void Fill(const std::vector<TStep>& steps) {
    for (const TStep& step : steps) {
        QCOMPARE(FocusName(), QString::fromLatin1(step.Input));
        if (step.Item >= 0) {
            Press(Qt::Key_Home);
            for (int i = 0; i < step.Item; ++i) {
                Press(Qt::Key_Down);
            }
        }
        if (step.Toggle) {
            Press(Qt::Key_Space);
        }
        Type(step.Text);
        Press(Qt::Key_Tab);
    }
    QCOMPARE(FocusName(), kTabBar);
}

// Where the keys in the layer dialog lead in the catalogue tree: a few
// letters of a top group, then Enter to open a group, Down to go on and
// Enter on the material.
using TTreeWalk = std::vector<std::function<void()>>;

std::function<void()> Keys(Qt::Key key, int times = 1) {
    return [key, times] {
        for (int i = 0; i < times; ++i) {
            Press(key);
        }
    };
}

std::function<void()> Letters(const char* text) {
    return [text] { Type(QString::fromUtf8(text)); };
}

// A layer as the dialog takes it: the way to its material, and the four
// numbers typed into the fields five Tabs away from the tree; Enter in a
// field is OK.
struct TLayerKeys {
    TTreeWalk Walk;
    QStringList Numbers;
};

}  // namespace

class KeyboardSessionTest : public QObject {
    Q_OBJECT

    QTemporaryDir config_;
    QTemporaryDir work_;

    // Queues a handler for the next report window: it notes the caption,
    // unless the report is empty, the keyboard is not in its lines or two of
    // its controls share a letter, and closes the window with `key`.
    static void CloseReportWith(TScriptedPrompts& prompts, Qt::Key key, QStringList& captions) {
        prompts.When<TReportWindow>([key, &captions](TReportWindow& report) {
            const bool usable =
                TabChain() == QStringList({"lbMsg", "btnPrint", "btnSave", "btnClose"}) &&
                test_util::Child<QListWidget>(report, QStringLiteral("lbMsg"))->count() > 0 &&
                MnemonicClashes(report).isEmpty();
            captions << (usable ? report.windowTitle() : QStringLiteral("?"));
            Press(key);
        });
    }

    // Adds a layer with Insert in the layer list.
    static void AddLayer(TScriptedPrompts& prompts, const TLayerKeys& layer) {
        prompts.When<TLayerDialog>([&layer](TLayerDialog& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Добавить слой"));
            QCOMPARE(FocusName(), QStringLiteral("tvMaterials"));
            for (const auto& keys : layer.Walk) {
                keys();
            }
            Press(Qt::Key_Return);  // the material
            QVERIFY(dialog.isVisible());
            QVERIFY(
                !test_util::Child<QLineEdit>(dialog, QStringLiteral("edCode"))->text().isEmpty());
            for (int i = 0; i < 5; ++i) {
                Press(Qt::Key_Tab);
            }
            for (int i = 0; i < layer.Numbers.size(); ++i) {
                if (i > 0) {
                    Press(Qt::Key_Tab);
                }
                Type(layer.Numbers[i]);
            }
            Press(Qt::Key_Return);  // OK
        });
        Press(Qt::Key_Insert);
        QCOMPARE(prompts.Waiting(), 0);
    }

  private slots:
    void initTestCase() {
        UseTestFolders(config_);
        kadrix::SetDecimalSeparator(',');
        // The results sheet's template, as the build lays it out.
        SetProgramDataDir(TEST_BINARY_DIR "/bin");
    }
    void cleanupTestCase() { SetProgramDataDir({}); }

    void designByKeyboard() {
        TScriptedPrompts prompts;
        TMainWindow window(prompts);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        // A new design; the first tab, its first input.
        Press(Qt::Key_N, Qt::ControlModifier);
        QVERIFY(prompts.Boxes.empty());
        Alt(u'о');
        QCOMPARE(FocusName(), kTabBar);
        Press(Qt::Key_Tab);
        Fill({
            {"edDistrict", QStringLiteral("Московская область")},
            {"edObjName", QStringLiteral("Обход поселка")},
            {"cbZone", {}, 4},
            {"cbTerraType", {}, 0},
            {"cbReliefType", {}, 0},
            {"edDelta2"},
            {"cbNDistrict", {}, 1},
            {"cbCategory", {}, 1},
            {"cbNumStrips"},
            {"cbNStrip"},
            {"cbRoadbedType", {}, 0},
            {"cbKn", QStringLiteral("0,95")},
            {"cbGruntType", {}, 0},
            {"edZpr", QStringLiteral("1,4")},
            {"edZugv", QStringLiteral("1,5")},
            {"cbKupl", {}, 1},
        });
        if (QTest::currentTestFailed()) {
            return;
        }

        // From the tabs to the next one, and into it. The load by its
        // group, the number of applications given.
        Press(Qt::Key_Right);
        Press(Qt::Key_Tab);
        Fill({
            {"cbLoadingGroupSelector", {}, 0},
            {"cbLoadingGroup", {}, 2},
            {"cbKb"},
            {"cbEnterSNp", {}, -1, true},
            {"edSnp", QStringLiteral("500000")},
            {"sbCalcSNp"},
        });
        if (QTest::currentTestFailed()) {
            return;
        }

        // A tab by its letter.
        Alt(u'с');
        Press(Qt::Key_Tab);
        Fill({
            {"cbDrenage1"},
            {"cbDrenage2"},
            {"cbDrenage3"},
            {"cbDrenage4"},
            {"edHrn", QStringLiteral("1,8")},
            {"edIdr", QStringLiteral("30")},
            {"cbMeasure1"},
            {"cbMeasure2"},
            {"edI1", QStringLiteral("20")},
            {"edI2", QStringLiteral("5")},
            {"edKf", QStringLiteral("7")},
            {"edTz", QStringLiteral("4")},
            {"edKpor", QStringLiteral("0,3")},
            {"cbCrossType", {}, 1},
            {"edLput", QStringLiteral("9,25")},
            {"edBpav", QStringLiteral("15")},
        });
        if (QTest::currentTestFailed()) {
            return;
        }

        // The layers from the catalogue: the slab, the sand, the crushed
        // stone moved above the sand with Ctrl+Up, the soil.
        Alt(u'к');
        Press(Qt::Key_Tab);
        QCOMPARE(FocusName(), QStringLiteral("lvLayers"));
        const TLayerKeys slab{{Letters("Цем"), Keys(Qt::Key_Return), Keys(Qt::Key_Down),
                               Keys(Qt::Key_Return), Keys(Qt::Key_Down, 2)},
                              {"22", "26", "2", "3,2"}};
        const TLayerKeys sand{{Letters("Пес"), Keys(Qt::Key_Return), Keys(Qt::Key_Down, 3)},
                              {"60", "80", "10", "0,4"}};
        const TLayerKeys stone{{Letters("Щеб"), Keys(Qt::Key_Return), Keys(Qt::Key_Down, 2),
                                Keys(Qt::Key_Return), Keys(Qt::Key_Down)},
                               {"16", "20", "4", "1"}};
        const TLayerKeys soil{{Letters("Гру"), Keys(Qt::Key_Return), Keys(Qt::Key_Down, 2),
                               Keys(Qt::Key_Return), Keys(Qt::Key_Down, 5)},
                              {}};
        AddLayer(prompts, slab);
        AddLayer(prompts, sand);
        AddLayer(prompts, stone);
        Press(Qt::Key_Up, Qt::ControlModifier);
        AddLayer(prompts, soil);
        QCOMPARE(FocusName(), QStringLiteral("lvLayers"));

        const TDesign& design = window.Design();
        QCOMPARE(design.LayerCount(), 4);
        QStringList codes;
        for (int row = 0; row < design.LayerCount(); ++row) {
            codes << Qs(design.LayerRow(row).Values[4]);
        }
        QCOMPARE(codes, QStringList({"1901", "3400", "3610", "2034"}));
        QCOMPARE(design.LayerRow(0).Values,
                 (std::array<std::string, 5>{"22", "26", "2", "3,2", "1901"}));
        QCOMPARE(design.LayerRow(3).Values,
                 (std::array<std::string, 5>{"0", "0", "0", "0", "2034"}));
        QCOMPARE(design.ItemIndex(param::Zone), 4);
        QCOMPARE(design.Text(param::Kpor), std::string("0,3"));
        QCOMPARE(design.Kn(), std::string("0,95"));
        QVERIFY(design.Flag(TFlag::EnterSNp));
        QVERIFY2(prompts.Boxes.empty(), qPrintable(prompts.LastBox()));

        // Every check of "Расчет" by the menu's letters; Escape, or Enter,
        // closes each report.
        QStringList captions;
        const struct {
            char16_t Letter;
            Qt::Key Close;
        } kChecks[] = {{u'с', Qt::Key_Escape},
                       {u'у', Qt::Key_Return},
                       {u'в', Qt::Key_Escape},
                       {u'м', Qt::Key_Return},
                       {u'д', Qt::Key_Escape}};
        for (const auto& check : kChecks) {
            CloseReportWith(prompts, check.Close, captions);
            Alt(u'р');
            PressChar(QChar(check.Letter));
            QCOMPARE(prompts.Waiting(), 0);
            QCOMPARE(FocusName(), QStringLiteral("lvLayers"));
        }
        QCOMPARE(captions,
                 QStringList({"Сбор нагрузки", "Расчет по упругому прогибу", "Расчет по сдвигу",
                              "Проверка морозоустойчивости", "Расчет дренажа"}));
        QVERIFY2(prompts.Boxes.empty(), qPrintable(prompts.LastBox()));

        // The selection with F9: its checks as they are, one turned off and
        // on again by its letter, and OK with Enter.
        prompts.When<TSelectionOptionsDialog>([](TSelectionOptionsDialog& dialog) {
            auto* frost = test_util::Child<QCheckBox>(dialog, QStringLiteral("cbFrost"));
            QSignalSpy toggled(frost, &QCheckBox::toggled);
            Alt(u'м');
            QVERIFY(toggled.count() == 1 || toggled.wait());
            QVERIFY(!frost->isChecked());
            Alt(u'м');
            QVERIFY(toggled.count() == 2 || toggled.wait());
            QVERIFY(frost->isChecked());
            Press(Qt::Key_Return);
        });
        // The variants: Enter shows the report of the cheapest; the second's
        // results sheet goes to a file by "Таблица"'s letter; Escape closes.
        const QString sheet = work_.filePath(QStringLiteral("ведомость.docx"));
        prompts.SaveNames.push_back(sheet);
        int variants = 0;
        QStringList chain;
        prompts.When<TVariantsWindow>([&](TVariantsWindow& list) {
            variants =
                list.findChild<QTreeView*>(QStringLiteral("lvVariants"))->model()->rowCount();
            chain = TabChain();
            QCOMPARE(FocusName(), QStringLiteral("lvVariants"));
            QVERIFY2(MnemonicClashes(list).isEmpty(), qPrintable(MnemonicClashes(list).join(u' ')));
            QVERIFY(ButtonsWithoutMnemonic(list).isEmpty());
            CloseReportWith(prompts, Qt::Key_Return, captions);
            Press(Qt::Key_Return);
            QCOMPARE(prompts.Waiting(), 0);
            QCOMPARE(list.SelectedRow(), 0);
            Press(Qt::Key_Down);
            QCOMPARE(list.SelectedRow(), 1);
            auto* table = test_util::Child<QPushButton>(list, QStringLiteral("bbResult"));
            QSignalSpy pressed(table, &QPushButton::clicked);
            Alt(u'т');
            QVERIFY(pressed.count() == 1 || pressed.wait());
            Press(Qt::Key_Escape);
        });
        Press(Qt::Key_F9);
        QCOMPARE(prompts.Waiting(), 0);
        QVERIFY(variants > 1);
        QCOMPARE(chain, QStringList({"lvVariants", "btnReport", "bbResult", "btnDrawings",
                                     "btnRecord", "btnClose"}));
        QCOMPARE(captions.back(), QStringLiteral("Результаты расчетов"));
        QVERIFY2(prompts.Boxes.empty(), qPrintable(prompts.LastBox()));
        // The sheet is a Word document, handed to the desktop.
        const QByteArray document = ReadAll(sheet);
        QVERIFY(document.startsWith("PK\x03\x04"));
        QVERIFY(document.contains("word/document.xml"));
        QCOMPARE(prompts.Opened.size(), std::size_t{1});
        QCOMPARE(prompts.Opened.front(), QUrl::fromLocalFile(sheet));
        QCOMPARE(FocusName(), QStringLiteral("lvLayers"));

        // Saved with Ctrl+S, left with "Файл", "Выход": nothing to ask.
        const QString project = work_.filePath(QStringLiteral("обход.rrc"));
        prompts.SaveNames.push_back(project);
        Press(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(QFileInfo(project).size() > 0);
        QVERIFY(!window.Document().Modified());
        Alt(u'ф');
        PressChar(u'в');
        QVERIFY(!window.isVisible());
        QVERIFY2(prompts.Boxes.empty(), qPrintable(prompts.LastBox()));
    }
};

QTEST_MAIN(KeyboardSessionTest)
#include "KeyboardSessionTest.moc"
