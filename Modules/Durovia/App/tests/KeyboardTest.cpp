// The main window's keys, each on its own: the letters of the menus and of
// the controls, Alt with an input focused, the shortcuts of "Расчет", F1, the
// keys of the layer list and of the material tree, and the Tab order of the
// tabs and dialogs.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "Help/HelpWindow.h"
#include "KeyboardUtil.h"
#include "Layers/LayerDialog.h"
#include "MainWindow/ApplicationsDialog.h"
#include "MainWindowFixture.h"
#include "Platform/SettingsDialog.h"
#include "ProgramFiles.h"
#include "Reports/ReportWindow.h"
#include "Selection/SelectionOptionsDialog.h"

using namespace durovia;
using namespace durovia::test_util;

namespace {

// The texts of a menu's items as shown, the separators left out.
QStringList ItemTexts(const QMenu& menu) {
    // Keeps the order of menu.actions(), so the comparison in menusHaveTheirLetters checks the
    // order of the items as well as their texts; actions whose object name starts with miRecent
    // are skipped too, so the expected list stays the same however many recent projects the menu
    // lists.
    QStringList texts;
    for (const QAction* action : menu.actions()) {
        if (!action->isSeparator() && !action->objectName().startsWith(u"miRecent")) {
            texts << action->text();
        }
    }
    return texts;
}

// Object name Qt gives the QTabBar inside a QTabWidget; the expected tab chains use it for the
// stops where the keyboard rests on the tab bar itself rather than on an input of the page.
const QString kTabBar = QStringLiteral("qt_tabwidget_tabbar");

}  // namespace

// Each slot under private slots is a QtTest test function; init and cleanup run around every one
// of them, so each test starts from a window opened and shown anew, with the program data
// directory set, and leaves the help window and the directory reset for the next.
class KeyboardTest : public QObject, private TMainWindowFixture {
    Q_OBJECT

    // Shows the window with the keyboard, as the user sees it.
    void ShowWindow() {
        W().show();
        // Key events from QTest go to the active window, so the window must be active before the
        // first Alt or Press of a test or those keys could land nowhere.
        QVERIFY(QTest::qWaitForWindowActive(&W()));
    }
    QTreeWidget* Layers() { return Child<QTreeWidget>("lvLayers"); }

  private slots:
    // Runs once, before the first test, unlike init which runs before each.
    void initTestCase() { StartTestCase(); }
    void init() {
        // TEST_BINARY_DIR and "/bin" join by string literal concatenation; the directory is set
        // before OpenWindow so the window is opened with it in place, and f1WithoutHelpSaysSo
        // replaces it for its own run.
        SetProgramDataDir(TEST_BINARY_DIR "/bin");
        OpenWindow();
        ShowWindow();
    }
    void cleanup() {
        // THelpWindow::Instance hands out one shared help window, so it is destroyed here or a
        // page opened by one F1 test would still be showing in the next.
        THelpWindow::DestroyInstance();
        CloseWindow();
        // Undoes the directory set in init, after the window is closed.
        SetProgramDataDir({});
    }

    void menusHaveTheirLetters() {
        // The texts are the menus' own, each with a letter of its own in its
        // menu.
        const struct {
            const char* Menu;
            QStringList Items;
        } kMenus[] = {
            {"miFile",
             {"&Новый", "&Открыть...", "&Сохранить", "Сохранить &как...",
              "Сохранить &расчет в PDF...", "&Параметры...", "&Выход"}},
            {"miCalc",
             {"&Подбор конструкции...", "&Анализ чувствительности...", "&Сбор нагрузки...",
              "Расчет по &упругому прогибу...", "Расчет по сд&вигу...",
              "Расчет на &морозоустойчивость...", "Расчет &дренирования...",
              "Расчет монолитных слоев на растяжение при и&згибе...",
              "Расчет на с&татичекую нагрузку..."}},
            {"miHelp",
             {"&Документация...", "&Кодификатор материалов...", "Домашняя &страница Stradion",
              "&Вопросы и предложения", "&О программе..."}},
        };
        QStringList titles;
        for (const auto& m : kMenus) {
            const auto* menu = Child<QMenu>(m.Menu);
            // Only the letter of each menu title is kept here; the titles are checked together
            // after the loop.
            titles << Mnemonic(menu->title());
            // Compares the whole visible list in order, so a renamed, added, removed or moved item
            // fails here.
            QCOMPARE(ItemTexts(*menu), m.Items);
            QStringList letters;
            for (const QString& text : m.Items) {
                letters << Mnemonic(text);
            }
            // removeDuplicates returns how many entries it dropped, so zero means no two items of
            // this menu share a letter; nothing is dropped, so the list is unchanged for the next
            // check.
            QCOMPARE(letters.removeDuplicates(), 0);
            // No item of the menu may come back from Mnemonic as an empty string.
            QVERIFY(!letters.contains(QString()));
        }
        // The letters of the menu bar in its order: "Файл", "Расчет", then the help menu whose
        // letter is the question mark.
        QCOMPARE(titles, QStringList({"Ф", "Р", "?"}));
        QCOMPARE(Child<QMenu>("miHelp")->title(), QStringLiteral("&?"));
        // From one menu the arrows lead to the others: left of "Файл" is "?".
        Alt(u'ф');
        Press(Qt::Key_Left);
        QVERIFY(QApplication::activePopupWidget() != nullptr);
        QCOMPARE(QApplication::activePopupWidget()->objectName(), QStringLiteral("miHelp"));
        // The first Escape closes the popup, the second leaves the menu bar, so no menu stays open
        // for the checks below.
        Press(Qt::Key_Escape);
        Press(Qt::Key_Escape);

        // The recent projects go by their numbers; an "&" of a file name is
        // shown, not taken for a letter.
        QTemporaryDir dir;
        // A copy of a sample under a name holding "&" checks that a file name is escaped in the
        // recent list rather than taken for a letter.
        const QString odd = dir.filePath(QStringLiteral("A&B.rrc"));
        QVERIFY(QFile::copy(Sample("highway-cat2.rrc"), odd));
        // The project opened last is listed first: odd becomes miRecent1 and local-road-cat4.rrc
        // moves to miRecent2.
        QVERIFY(W().OpenProjectFile(Sample("local-road-cat4.rrc")));
        QVERIFY(W().OpenProjectFile(odd));
        // "&&" is Qt's escape for a literal "&", so the item shows "1 A&B.rrc" and its letter is
        // the "1".
        QCOMPARE(Child<QAction>("miRecent1")->text(), QStringLiteral("&1 A&&B.rrc"));
        QCOMPARE(Child<QAction>("miRecent2")->text(), QStringLiteral("&2 local-road-cat4.rrc"));
        // The numeric prefix "&2" is what the item answers to, not any letter of the file name.
        QCOMPARE(Mnemonic(Child<QAction>("miRecent2")->text()), QStringLiteral("2"));
    }

    // Columns: the tab to bring forward, the object name of the input to focus there, the menu
    // letter pressed with Alt, and the object name of the popup that must open; the rows cover a
    // line edit, lists plain and editable, a number field, a check box and the layer tree.
    void altOpensMenuFromAnyInput_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("menu");
        QTest::newRow("edit") << 0 << "edObjName"
                              << "ф"
                              << "miFile";
        QTest::newRow("list") << 0 << "cbZone"
                              << "р"
                              << "miCalc";
        QTest::newRow("typed list") << 0 << "cbKn"
                                    << "?"
                                    << "miHelp";
        QTest::newRow("number") << 1 << "edTsl"
                                << "р"
                                << "miCalc";
        QTest::newRow("check box") << 1 << "cbKb"
                                   << "ф"
                                   << "miFile";
        QTest::newRow("layer list") << 2 << "lvLayers"
                                    << "р"
                                    << "miCalc";
    }
    void altOpensMenuFromAnyInput() {
        QFETCH(int, tab);
        QFETCH(QString, input);
        QFETCH(QString, letter);
        QFETCH(QString, menu);
        // The tab goes first because a widget on a hidden page cannot take the keyboard.
        Child<QTabWidget>("PageControl")->setCurrentIndex(tab);
        // qPrintable gives the const char* the lookup takes; its buffer lives only to the end of
        // this statement.
        Child<QWidget>(qPrintable(input))->setFocus();
        // front() gives the one QChar of the letter column.
        Alt(letter.front());
        QVERIFY(QApplication::activePopupWidget() != nullptr);
        QCOMPARE(QApplication::activePopupWidget()->objectName(), menu);
        // Escape closes the menu, a second one leaves the menu bar: the
        // input has the keyboard again, nothing typed into it.
        Press(Qt::Key_Escape);
        Press(Qt::Key_Escape);
        QVERIFY(QApplication::activePopupWidget() == nullptr);
        // The input named in the row has the keyboard back, and the document is still unmodified,
        // so the Alt letter was not typed into it as text.
        QCOMPARE(FocusName(), input);
        QVERIFY(!W().Document().Modified());
    }

    void everyTabHasItsLetters() {
        auto* tabs = Child<QTabWidget>("PageControl");
        QStringList titles;
        for (int i = 0; i < tabs->count(); ++i) {
            // tabText keeps the "&", so the comparison below checks each tab's letter as well as
            // its title.
            titles << tabs->tabText(i);
        }
        QCOMPARE(titles, QStringList({"&Общие данные", "&Нагрузки", "&Конструкция дорожной одежды",
                                      "О&сушение"}));
        for (int i = 0; i < tabs->count(); ++i) {
            // Letters are checked per tab because only the current page's controls are visible and
            // can clash with the tabs, the menus and each other.
            tabs->setCurrentIndex(i);
            // The first argument decides the check; the list joined with spaces names the clashing
            // or letterless controls in the failure message.
            QVERIFY2(MnemonicClashes(W()).isEmpty(), qPrintable(MnemonicClashes(W()).join(u' ')));
            QVERIFY2(ButtonsWithoutMnemonic(W()).isEmpty(),
                     qPrintable(ButtonsWithoutMnemonic(W()).join(u' ')));
        }
        // A tab's letter brings it forward, and the keyboard goes to its
        // first input.
        tabs->setCurrentIndex(0);
        Child<QWidget>("edObjName")->setFocus();
        // "с" is the letter of "О&сушение", index 3; the tab comes forward and the keyboard goes
        // to cbDrenage1, the first input of that page.
        Alt(u'с');
        QCOMPARE(tabs->currentIndex(), 3);
        QCOMPARE(FocusName(), QStringLiteral("cbDrenage1"));
        // Ctrl+Tab and Ctrl+Shift+Tab go on to the next tab and back, from
        // any input; a tab seen before gives the keyboard back to the input
        // that had it there.
        Press(Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(FocusName(), QStringLiteral("edObjName"));
        // Ctrl+Shift+Tab from index 0 wraps back to the last tab, index 3.
        Press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(tabs->currentIndex(), 3);
        // A letter of a check box turns it over.
        auto* trench = Box("cbDrenage2");
        // The spy is made before the key so no toggled signal can be missed.
        QSignalSpy toggled(trench, &QCheckBox::toggled);
        Alt(u'д');
        // The toggle may already have happened when Alt returns or come later through the event
        // loop; wait blocks until the next signal or, by default, five seconds.
        QVERIFY(toggled.count() == 1 || toggled.wait());
        QVERIFY(trench->isChecked());
        // edRovB becomes enabled once cbDrenage2 is checked; f1ShowsTopicOfFocusedInput relies on
        // the same rule to reach it.
        QVERIFY(Enabled("edRovB"));
    }

    // Columns: the action's object name, its expected shortcut, and the title of the report that
    // shortcut opens; an empty title marks F9, which opens the selection options dialog instead of
    // a report.
    void checksHaveShortcuts_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("caption");  // of the report; empty for the selection
        QTest::newRow("selection") << "miCalcAll" << QKeySequence(Qt::Key_F9) << QString();
        QTest::newRow("loads") << "miCalcLoadings" << QKeySequence(Qt::CTRL | Qt::Key_1)
                               << "Сбор нагрузки";
        QTest::newRow("slab") << "miCalcDeflect" << QKeySequence(Qt::CTRL | Qt::Key_2)
                              << "Расчет по упругому прогибу";
        QTest::newRow("shear") << "miCalcDispl" << QKeySequence(Qt::CTRL | Qt::Key_3)
                               << "Расчет по сдвигу";
        QTest::newRow("frost") << "miCalcFrost" << QKeySequence(Qt::CTRL | Qt::Key_4)
                               << "Проверка морозоустойчивости";
        QTest::newRow("drainage") << "N2" << QKeySequence(Qt::CTRL | Qt::Key_5) << "Расчет дренажа";
    }
    void checksHaveShortcuts() {
        QFETCH(QString, action);
        QFETCH(QKeySequence, keys);
        QFETCH(QString, caption);
        // The menu shows the action's shortcut beside its text.
        QCOMPARE(Child<QAction>(qPrintable(action))->shortcut(), keys);
        // A sample project is opened so that each check has a design to run on.
        QVERIFY(W().OpenProjectFile(Sample("highway-cat2.rrc")));
        // The keyboard is in an input: the shortcut still reaches the command.
        Child<QWidget>("edObjName")->setFocus();
        QString shown;
        // The lambda that fits the row records the title of the dialog or report and closes it
        // with Escape, so the key press below returns.
        if (caption.isEmpty()) {
            P().When<TSelectionOptionsDialog>([&shown](TSelectionOptionsDialog& dialog) {
                shown = dialog.windowTitle();
                Press(Qt::Key_Escape);
            });
        } else {
            P().When<TReportWindow>([&shown](TReportWindow& report) {
                shown = report.windowTitle();
                Press(Qt::Key_Escape);
            });
        }
        // keys[0] is the sequence's first key combination; it is split into the key and the
        // modifiers Press takes.
        Press(keys[0].key(), keys[0].keyboardModifiers());
        QCOMPARE(P().Waiting(), 0);
        // For the F9 row the expected title is "Подбор конструкции", the name of the first
        // "Расчет" item without its "&".
        QCOMPARE(shown, caption.isEmpty() ? QStringLiteral("Подбор конструкции") : caption);
        QVERIFY2(P().Boxes.empty(), qPrintable(P().LastBox()));
        // After the report or dialog closes the keyboard is back in edObjName, and its text still
        // equals the design's object name, so the shortcut typed nothing there.
        QCOMPARE(FocusName(), QStringLiteral("edObjName"));
        QCOMPARE(Edit("edObjName")->text(), Qs(W().Design().Text(param::ObjName)));
    }

    void shortcutsClashWithNothing() {
        // The window's shortcuts are all different, and none is a key the
        // inputs use for editing.
        QList<QKeySequence> used;
        // findChildren is recursive, so the actions of every menu are counted, not only those
        // placed on the window directly.
        for (const QAction* action : W().findChildren<QAction*>()) {
            if (!action->shortcut().isEmpty()) {
                // A repeated shortcut fails with the object name of the second action that has it.
                QVERIFY2(!used.contains(action->shortcut()), qPrintable(action->objectName()));
                used << action->shortcut();
            }
        }
        // With F9 and Ctrl+1 to Ctrl+5 this count holds four more shortcuts; adding or removing
        // one breaks the check until the number is changed.
        QCOMPARE(used.size(), 10);
        for (const auto key :
             {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Undo,
              QKeySequence::Redo, QKeySequence::SelectAll, QKeySequence::Delete,
              QKeySequence::HelpContents, QKeySequence::MoveToNextWord,
              QKeySequence::MoveToPreviousWord, QKeySequence::DeleteStartOfWord,
              QKeySequence::DeleteEndOfWord, QKeySequence::NextChild}) {
            // keyBindings returns every binding of a standard key on the current platform, for
            // instance both forms of Redo where there are two, so each one is tried against the
            // window's shortcuts.
            for (const QKeySequence& taken : QKeySequence::keyBindings(key)) {
                QVERIFY2(!used.contains(taken), qPrintable(taken.toString()));
            }
        }
    }

    // Each action shortcut, and each key a widget handles on its own, must be named on the help
    // page that lists the keys.
    void keysPageNamesEveryShortcut() {
        QFile page(HelpDir() + QStringLiteral("/HTML/keys.html"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        // Read as UTF-8 so the Cyrillic of "Alt+Ф" and "Alt+Р" compares with the page's text.
        const QString text = QString::fromUtf8(page.readAll());
        for (const QAction* action : W().findChildren<QAction*>()) {
            if (!action->shortcut().isEmpty()) {
                // toString defaults to the portable text such as "Ctrl+1", which is the form the
                // page must use.
                QVERIFY2(text.contains(action->shortcut().toString()),
                         qPrintable(action->objectName()));
            }
        }
        // Keys handled by widgets and the menu letters, which are not QAction shortcuts and so are
        // not covered by the loop above.
        for (const char* key : {"F1", "Insert", "Delete", "Ctrl+↑", "Alt+Ф", "Alt+Р", "Alt+?"}) {
            QVERIFY2(text.contains(QString::fromUtf8(key)), key);
        }
    }

    // Columns: the tab to show, the input to focus, and the help page file name without ".html"
    // that F1 must open from there.
    void f1ShowsTopicOfFocusedInput_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("input");  // empty: the tab bar
        QTest::addColumn<QString>("page");
        QTest::newRow("edit") << 0 << "edZpr"
                              << "zpr";
        QTest::newRow("list with a caption label") << 0 << "cbCategory"
                                                   << "category";
        QTest::newRow("typed list, its text") << 0 << "cbKn"
                                              << "kn";
        QTest::newRow("check box") << 1 << "cbKb"
                                   << "kb";
        QTest::newRow("check box of a field") << 1 << "cbEnterSNp"
                                              << "calcsnp";
        QTest::newRow("button") << 1 << "sbCalcSNp"
                                << "calcsnp";
        QTest::newRow("traffic") << 1 << "edNum3"
                                 << "koeffpr";
        QTest::newRow("layer list") << 2 << "lvLayers"
                                    << "roadconstruction";
        QTest::newRow("flag") << 2 << "cbKsht"
                              << "pintelacross";
        QTest::newRow("method") << 3 << "cbDrenage3"
                                << "drenagecalctype";
        QTest::newRow("measure") << 3 << "cbMeasure2"
                                 << "drenagemery";
        QTest::newRow("trench") << 3 << "edRovB"
                                << "drenage";
        QTest::newRow("no topic: the contents") << 0 << ""
                                                << "index";
    }
    void f1ShowsTopicOfFocusedInput() {
        QFETCH(int, tab);
        QFETCH(QString, input);
        QFETCH(QString, page);
        Child<QTabWidget>("PageControl")->setCurrentIndex(tab);
        // The inputs the enabling rules keep off are turned on first.
        Box("cbEnterSNp")->setChecked(input == QStringLiteral("sbCalcSNp"));
        Box("cbDrenage2")->setChecked(true);
        // The row with no input focuses the tab bar, for which the contents page "index" is
        // expected.
        QWidget* focus = input.isEmpty() ? Child<QTabWidget>("PageControl")->tabBar()
                                         : Child<QWidget>(qPrintable(input));
        // An editable combo box passes the keyboard to its line edit, so F1 is pressed from there,
        // as when the user is typing in the list.
        if (auto* typed = qobject_cast<QComboBox*>(focus); typed && typed->isEditable()) {
            focus = typed->lineEdit();
        }
        focus->setFocus();
        // setFocus has no effect on a disabled or hidden widget; checking here keeps such a case
        // from showing up only as a wrong help page.
        QVERIFY(focus->hasFocus());
        Press(Qt::Key_F1);
        QVERIFY2(P().Boxes.empty(), qPrintable(P().LastBox()));
        THelpWindow* help = THelpWindow::Instance(HelpDir());
        QVERIFY(help->isVisible());
        // Only the file name of the page is compared, so the test does not depend on where the
        // help directory lies.
        QCOMPARE(help->CurrentPage().fileName(), page + QStringLiteral(".html"));
    }

    void f1WithoutHelpSaysSo() {
        // The same path as a click on "(?)": the same box.
        QTemporaryDir empty;
        // An empty temporary directory holds no help files, so opening help must fail.
        SetProgramDataDir(empty.path().toStdString());
        Child<QWidget>("edZpr")->setFocus();
        Press(Qt::Key_F1);
        QCOMPARE(P().LastBox(), QStringLiteral("Ошибка загрузки файла справки!"));
        // The box must also carry the error icon, not only the text.
        QCOMPARE(P().Boxes.back().Icon, TMsgIcon::Error);
    }

    void layerListKeys() {
        QVERIFY(W().OpenProjectFile(Sample("highway-cat2.rrc")));
        // The count and the first two rows are saved so the moves, edits and deletions below can
        // be checked against them.
        const int count = W().Design().LayerCount();
        const TLayerRow first = W().Design().LayerRow(0);
        const TLayerRow second = W().Design().LayerRow(1);
        Child<QWidget>("edObjName")->setFocus();
        // "к" is the letter of the "Конструкция дорожной одежды" tab; the keyboard goes to
        // lvLayers, the first input of that page.
        Alt(u'к');
        QCOMPARE(FocusName(), QStringLiteral("lvLayers"));
        // Home then Ctrl+Up tries to move the top layer up, End then Ctrl+Down the bottom one
        // down; both must do nothing.
        Press(Qt::Key_Home);
        // At the edges nothing moves and nothing is marked.
        Press(Qt::Key_Up, Qt::ControlModifier);
        Press(Qt::Key_End);
        Press(Qt::Key_Down, Qt::ControlModifier);
        // The edge moves must not mark the document as modified either.
        QVERIFY(!W().Document().Modified());
        QCOMPARE(W().Design().LayerRow(0), first);

        // Ctrl+Down and Ctrl+Up move the layer; the list, its current row and
        // its selection follow it.
        Press(Qt::Key_Home);
        // Ctrl+Down swaps rows 0 and 1 of the design and leaves the tree's current row and its
        // single selected item on row 1.
        Press(Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(W().Design().LayerRow(1), first);
        QCOMPARE(W().Design().LayerRow(0), second);
        QCOMPARE(Layers()->currentIndex().row(), 1);
        QCOMPARE(Layers()->selectedItems(), QList<QTreeWidgetItem*>{Layers()->topLevelItem(1)});
        QCOMPARE(FocusName(), QStringLiteral("lvLayers"));
        QVERIFY(W().Document().Modified());
        // Ctrl+Up puts the layer back at row 0, and the current row follows it there.
        Press(Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(W().Design().LayerRow(0), first);
        QCOMPARE(Layers()->currentIndex().row(), 0);

        // Enter edits the current layer, Insert adds one.
        QStringList titles;
        QString code;
        // The first lambda is for the edit dialog that Return opens and the second for the add
        // dialog of Insert, as the order of titles checked below shows; both are closed with
        // Escape, changing nothing.
        P().When<TLayerDialog>([&](TLayerDialog& dialog) {
            titles << dialog.windowTitle();
            code = test_util::Child<QLineEdit>(dialog, QStringLiteral("edCode"))->text();
            Press(Qt::Key_Escape);
        });
        P().When<TLayerDialog>([&](TLayerDialog& dialog) {
            titles << dialog.windowTitle();
            Press(Qt::Key_Escape);
        });
        // Down goes to row 1, which after the moves above holds second again, so Return edits that
        // layer.
        Press(Qt::Key_Down);
        Press(Qt::Key_Return);
        Press(Qt::Key_Insert);
        QCOMPARE(titles, QStringList({"Изменить свойства слоя", "Добавить слой"}));
        // Values[4] is the code field shown in edCode, the same slot that holds "3601" in
        // materialTreeKeys.
        QCOMPARE(code, Qs(second.Values[4]));
        // Both dialogs were cancelled, so the layer count is unchanged.
        QCOMPARE(W().Design().LayerCount(), count);

        // Delete asks as "Удалить" does: No keeps the layer, Yes deletes it.
        P().Answers = {msg_button::No, msg_button::Yes};
        Press(Qt::Key_Delete);
        // The question names the current layer, second, in quotes, under the program's caption.
        QCOMPARE(P().LastBox(), QStringLiteral("Удалить слой \"%1\"?").arg(Qs(second.Name)));
        QCOMPARE(P().Boxes.back().Caption, QStringLiteral("Stradion Дорожная Одежда"));
        QCOMPARE(W().Design().LayerCount(), count);
        Press(Qt::Key_Delete);
        // The Yes answer deletes the layer: the count drops by one.
        QCOMPARE(W().Design().LayerCount(), count - 1);
        // Row 1 now holds the layer that followed second, and the current row stays at 1.
        QVERIFY(W().Design().LayerRow(1) != second);
        QCOMPARE(Layers()->currentIndex().row(), 1);
        QCOMPARE(FocusName(), QStringLiteral("lvLayers"));
    }

    void materialTreeKeys() {
        // No project is opened here, so the new design starts without layers and Insert below adds
        // the first.
        Child<QWidget>("edObjName")->setFocus();
        Alt(u'к');
        bool accepted = true;
        P().When<TLayerDialog>([&accepted](TLayerDialog& dialog) {
            auto* tree = test_util::Child<QTreeWidget>(dialog, QStringLiteral("tvMaterials"));
            auto* code = test_util::Child<QLineEdit>(dialog, QStringLiteral("edCode"));
            auto* name = test_util::Child<QPlainTextEdit>(dialog, QStringLiteral("edName"));
            QCOMPARE(FocusName(), QStringLiteral("tvMaterials"));
            // Typing on the tree uses its keyboard search, which moves to the first item whose
            // text starts with "Пес", the group "Пески".
            Type(QStringLiteral("Пес"));
            QTreeWidgetItem* group = tree->currentItem();
            QCOMPARE(group->text(0), QStringLiteral("Пески"));
            // Enter on a group opens it and again closes it; OK stays
            // unpressed.
            Press(Qt::Key_Return);
            QVERIFY(group->isExpanded());
            Press(Qt::Key_Enter, Qt::KeypadModifier);
            QVERIFY(!group->isExpanded());
            // A third Return on the closed group neither closes the dialog nor assigns anything,
            // so edCode stays empty.
            Press(Qt::Key_Return);
            QVERIFY(dialog.isVisible());
            QVERIFY(code->text().isEmpty());
            // Enter on a material assigns it, as "Назначить" does.
            Press(Qt::Key_Down);
            Press(Qt::Key_Return);
            QCOMPARE(code->text(), QStringLiteral("3600"));
            QCOMPARE(name->toPlainText(), QStringLiteral("Песок крупный"));
            QVERIFY(dialog.isVisible());
            // So does the button's letter.
            Press(Qt::Key_Down);
            auto* set = test_util::Child<QPushButton>(dialog, QStringLiteral("btnSet"));
            // The spy is made before the key so no clicked signal can be missed.
            QSignalSpy clicked(set, &QPushButton::clicked);
            Alt(u'н');
            QVERIFY(clicked.count() == 1 || clicked.wait());
            QCOMPARE(code->text(), QStringLiteral("3601"));
            // The tree comes first in the dialog's Tab order and the two buttons last.
            QCOMPARE(TabChain(),
                     QStringList({"tvMaterials", "btnAddMat", "edCode", "btnSet", "edName",
                                  "edHmin", "edHmax", "edStep", "edPrice", "OkBtn", "CancelBtn"}));
            QVERIFY2(MnemonicClashes(dialog).isEmpty(),
                     qPrintable(MnemonicClashes(dialog).join(u' ')));
            QVERIFY2(ButtonsWithoutMnemonic(dialog).isEmpty(),
                     qPrintable(ButtonsWithoutMnemonic(dialog).join(u' ')));
            // Enter in a field is OK.
            for (int i = 0; i < 5; ++i) {
                Press(Qt::Key_Tab);
            }
            QCOMPARE(FocusName(), QStringLiteral("edHmin"));
            Type(QStringLiteral("30"));
            // Return in a line edit triggers the dialog's default button, so the dialog is
            // accepted rather than merely left.
            Press(Qt::Key_Return);
            // Read inside the lambda while the dialog still exists, for the check after Insert
            // returns.
            accepted = dialog.result() == QDialog::Accepted;
        });
        Press(Qt::Key_Insert);
        QVERIFY(accepted);
        // The design had no layers, so the accepted dialog leaves exactly one.
        QCOMPARE(W().Design().LayerCount(), 1);
        // The row holds the typed 30 and, at index 4, the code 3601 of the material assigned last.
        QCOMPARE(W().Design().LayerRow(0).Values,
                 (std::array<std::string, 5>{"30", "30", "0", "1", "3601"}));
    }

    void tabOrderFollowsTheView_data() {
        // Columns: the tab to show and the object names focus visits, in order, from its tab bar.
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("chain");
        // From the tab bar, a new design: the inputs the enabling rules keep
        // off are passed over.
        QTest::newRow("Общие данные")
            << 0 << QStringList{kTabBar,       "edDistrict",   "edObjName", "cbZone",
                                "cbTerraType", "cbReliefType", "edDelta2",  "cbNDistrict",
                                "cbCategory",  "cbNumStrips",  "cbNStrip",  "cbRoadbedType",
                                "cbKn",        "cbGruntType",  "edZpr",     "edZugv",
                                "cbKupl"};
        QTest::newRow("Нагрузки") << 1
                                  << QStringList{kTabBar,
                                                 "cbLoadingGroupSelector",
                                                 "cbLoadingGroup",
                                                 "cbKb",
                                                 "cbEnterSNp",
                                                 "cbEnterNp",
                                                 "edTsl",
                                                 "edQ",
                                                 "edT",
                                                 kTabBar,
                                                 "edNum1",
                                                 "edNum2",
                                                 "edNum3",
                                                 "edNum4",
                                                 "edNum5",
                                                 "edNum6"};
        QTest::newRow("Конструкция")
            << 2 << QStringList{kTabBar,   "lvLayers",  "btnAdd",      "dtnDelete",
                                "btnEdit", "btnMoveUp", "btnMoveDown", "cbCheckMinimumHeight",
                                "cbKsht"};
        QTest::newRow("Осушение") << 3 << QStringList{kTabBar,      "cbDrenage1", "cbDrenage2",
                                                      "cbDrenage3", "cbDrenage4", "edHrn",
                                                      "edIdr",      "cbMeasure1", "cbMeasure2",
                                                      "edI1",       "edI2",       "edKf",
                                                      "edTz",       "edKpor",     "cbCrossType",
                                                      "edLput",     "edBpav"};
    }
    void tabOrderFollowsTheView() {
        QFETCH(int, tab);
        QFETCH(QStringList, chain);
        auto* tabs = Child<QTabWidget>("PageControl");
        // The chain starts from the tab bar of the shown tab.
        tabs->setCurrentIndex(tab);
        tabs->tabBar()->setFocus();
        QCOMPARE(TabChain(), chain);
    }

    void dialogsTabInOrder() {
        // "Параметры..." and "Подобрать по модулю..." by their letters.
        QStringList settings;
        P().When<TSettingsDialog>([&settings](TSettingsDialog& dialog) {
            settings = TabChain();
            QVERIFY(MnemonicClashes(dialog).isEmpty());
            Press(Qt::Key_Escape);
        });
        // Alt with the file menu's letter opens it, and "п" picks "&Параметры..." there.
        Alt(u'ф');
        PressChar(u'п');
        // The settings dialog's chain ends on its OK and Cancel buttons.
        QCOMPARE(settings,
                 QStringList({"cbDecimalSeparator", "edMaxVariants", "OkBtn", "CancelBtn"}));

        QStringList applications;
        P().When<TApplicationsDialog>([&applications](TApplicationsDialog& dialog) {
            applications = TabChain();
            QVERIFY(MnemonicClashes(dialog).isEmpty());
            Press(Qt::Key_Escape);
        });
        // Alt with "н", the letter of "&Нагрузки", brings that tab forward and puts the keyboard
        // in its first input.
        Child<QWidget>("edObjName")->setFocus();
        Alt(u'н');
        QCOMPARE(FocusName(), QStringLiteral("cbLoadingGroupSelector"));
        QSignalSpy toggled(Box("cbEnterSNp"), &QCheckBox::toggled);
        // Checking cbEnterSNp enables sbCalcSNp, so the button's spy is made only then, and the
        // button's letter reaches it on the next Alt.
        Alt(u'з');  // "Задать суммарное число..."
        QSignalSpy pressed(Child<QPushButton>("sbCalcSNp"), &QPushButton::clicked);
        QVERIFY(toggled.count() == 1 || toggled.wait());
        QVERIFY(Box("cbEnterSNp")->isChecked());
        // Alt+п clicks sbCalcSNp, which opens the applications dialog the lambda above records.
        Alt(u'п');
        QVERIFY(pressed.count() == 1 || pressed.wait());
        // In this dialog the chain starts at edModul and cbCase comes after the two buttons.
        QCOMPARE(applications, QStringList({"edModul", "OkBtn", "CancelBtn", "cbCase"}));

        // N of "Только N самых дешевых" is passed by until its box is
        // checked; then the label's letter reaches it.
        QStringList options;
        QStringList cheapest;
        QString reached;
        P().When<TSelectionOptionsDialog>([&](TSelectionOptionsDialog& dialog) {
            options = TabChain();
            QVERIFY(MnemonicClashes(dialog).isEmpty());
            QVERIFY(ButtonsWithoutMnemonic(dialog).isEmpty());
            QSignalSpy toggled(test_util::Child<QCheckBox>(dialog, QStringLiteral("cbCheapest")),
                               &QCheckBox::toggled);
            // Alt+т toggles cbCheapest inside the dialog; its chain is taken again after the
            // toggle.
            Alt(u'т');
            QVERIFY(toggled.count() == 1 || toggled.wait());
            // With the box checked, edCheapest joins the chain right after it, and the chain now
            // starts at cbCheapest, which has the keyboard after the toggle.
            cheapest = TabChain();
            QVERIFY(MnemonicClashes(dialog).isEmpty());
            // The label's letter "в" now sends the keyboard to edCheapest, which is recorded
            // before Escape closes the dialog.
            Alt(u'в');
            reached = FocusName();
            Press(Qt::Key_Escape);
        });
        // F9 needs an open project; it opens the selection options dialog whose lambda records
        // both chains.
        QVERIFY(W().OpenProjectFile(Sample("highway-cat2.rrc")));
        Press(Qt::Key_F9);
        QCOMPARE(options, QStringList({"cbDefl", "cbDispl", "cbFrost", "cbDrenage", "cbCheapest",
                                       "OkBtn", "CancelBtn"}));
        QCOMPARE(cheapest, QStringList({"cbCheapest", "edCheapest", "OkBtn", "CancelBtn", "cbDefl",
                                        "cbDispl", "cbFrost", "cbDrenage"}));
        QCOMPARE(reached, QStringLiteral("edCheapest"));
        QCOMPARE(P().Waiting(), 0);
    }
};

// QTEST_MAIN builds the QApplication and runs every test slot; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(KeyboardTest)
#include "KeyboardTest.moc"
