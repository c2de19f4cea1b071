// The codifier dialog: its two pages, and which catalogue tables take the
// edits back, on OK only.

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>
#include <functional>
#include <stdexcept>
#include <vector>

#include "AppTestUtil.h"
#include "DataDefs.h"
#include "Layers/CadGrid.h"
#include "Layers/CodifierDialog.h"
#include "Materials.h"

using durovia::CadGrid;
using durovia::ExtraMaterials;
using durovia::MaterialTree;
using durovia::TCodifierDialog;
using durovia::TMatRec;
using durovia::TTreeRec;
using durovia::test_util::Child;
using durovia::test_util::TScriptedPrompts;

namespace {

const std::vector<TTreeRec> kTree = {{1, 0, "Асфальтобетон", 0, 0},
                                     {2, 1010, "плотный тип А", 0, 0},
                                     {1, 10001, "Шлак гранулированный", 1, 7}};

// Builds two extra-material rows. The second starts as a copy of the first, so it keeps Type 3 and
// overrides only Code, E1 and Phi. Both init and the comparisons call this, so each call must give
// equal rows.
std::vector<TMatRec> ExtraRows() {
    TMatRec slag;
    slag.Code = 10001;
    slag.E1 = 250;
    slag.Type = 3;
    TMatRec ash = slag;
    ash.Code = 10002;
    ash.E1 = 180.5;
    ash.Phi = 30;
    return {slag, ash};
}

// Reads the whole material tree back row by row, in table order, so it can be compared with kTree
// as a vector.
std::vector<TTreeRec> TreeRows() {
    std::vector<TTreeRec> rows;
    for (std::int32_t row = 0; row < MaterialTree().RowCount(); ++row) {
        rows.push_back(MaterialTree().Rec(row));
    }
    return rows;
}

// Reads the extra-materials table back in its own order, like TreeRows. Deletions then show up as
// a shorter vector.
std::vector<TMatRec> ExtraTableRows() {
    std::vector<TMatRec> rows;
    for (std::int32_t row = 0; row < ExtraMaterials().RowCount(); ++row) {
        rows.push_back(ExtraMaterials().Rec(row));
    }
    return rows;
}

// Brings the grid's page forward and gives it the keyboard.
CadGrid* ShowGrid(const TCodifierDialog& dialog, const QString& name) {
    // The grid sits directly on its tab page, so making its parent the current widget brings that
    // page forward. Focus goes to the grid so that the key clicks of the actions reach it and not
    // the dialog.
    auto* grid = Child<CadGrid>(dialog, name);
    Child<QTabWidget>(dialog, "pcMaterials")->setCurrentWidget(grid->parentWidget());
    grid->setFocus();
    return grid;
}

// What the user does in the dialog before closing it.
using TAction = std::function<void(TCodifierDialog&)>;

// Selects row 0 at column 1 (the first row's E1) on the extra page and presses Ctrl+Y. The test
// expects that first row gone from the table after OK and still there after Cancel or Escape.
void DeleteFirstExtra(TCodifierDialog& dialog) {
    CadGrid* grid = ShowGrid(dialog, "cgExtraMat");
    grid->setCurrentIndex(grid->model()->index(0, 1));
    QTest::keyClick(grid, Qt::Key_Y, Qt::ControlModifier);
}

// Row 1, column 2 is the name of the second tree row. F2 should open a line editor that takes the
// focus. If no QLineEdit gets the focus, nothing is typed, and the comparisons after OK then fail.
void RenameTreeRow(TCodifierDialog& dialog) {
    CadGrid* grid = ShowGrid(dialog, "cgMatTree");
    grid->setCurrentIndex(grid->model()->index(1, 2));
    QTest::keyClick(grid, Qt::Key_F2);
    if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
        editor->setText(QStringLiteral("уплотненный"));
        // Return commits the edit. processEvents lets the commit reach the grid before the closing
        // step runs.
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
}

// Runs the dialog: `action`, then the button or key that closes it. Answers
// RunMatLibDialog's answer; `stayedOpen` tells whether the action left the
// dialog open for the closing step.
bool Run(TScriptedPrompts& prompts, const TAction& action, const QString& closer,
         bool* stayedOpen = nullptr) {
    // The handler is registered before RunMatLibDialog, so the scripted prompts run it once the
    // dialog comes up. It captures the arguments by reference, which holds only because the dialog
    // runs inside this call.
    prompts.When<TCodifierDialog>([&](TCodifierDialog& dialog) {
        if (action) {
            action(dialog);
        }
        // Visibility is read after the action and before the closer, so a Return that closed the
        // dialog would show here as false.
        if (stayedOpen != nullptr) {
            *stayedOpen = dialog.isVisible();
        }
        // Escape goes to the focused widget when it belongs to this dialog, so it passes through
        // the grid's key handling as a user's press would. Otherwise it goes to the dialog itself.
        // Any other closer is the object name of a button.
        if (closer == "Escape") {
            QWidget* target = QApplication::focusWidget();
            if (target == nullptr || target->window() != &dialog) {
                target = &dialog;
            }
            QTest::keyClick(target, Qt::Key_Escape);
        } else {
            QTest::mouseClick(Child<QPushButton>(dialog, closer), Qt::LeftButton);
        }
    });
    return durovia::RunMatLibDialog(prompts, nullptr);
}

}  // namespace

class TMatLibTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void OkWithoutChangesMarksNothing();
    void EditsReachOnlyTheirTableOnOk_data();
    void EditsReachOnlyTheirTableOnOk();
    void PagesShowTheirTables_data();
    void PagesShowTheirTables();
    void FixedWindowAndButtons();
};

// Loads the fixture rows, then clears both Modified flags. After this, only what the dialog writes
// back can mark a table.
void TMatLibTest::init() {
    for (const TTreeRec& rec : kTree) {
        MaterialTree().AddRec(rec);
    }
    for (const TMatRec& rec : ExtraRows()) {
        ExtraMaterials().AddRec(rec);
    }
    MaterialTree().SetModified(false);
    ExtraMaterials().SetModified(false);
}

// The listeners are dropped first because the lambdas set by EditsReachOnlyTheirTableOnOk capture
// counters on that test's stack. Clear would otherwise call them after those counters are gone.
// The Modified flags are reset after Clear so the next init starts unmarked.
void TMatLibTest::cleanup() {
    MaterialTree().OnChange = nullptr;
    ExtraMaterials().OnChange = nullptr;
    MaterialTree().Clear();
    ExtraMaterials().Clear();
    MaterialTree().SetModified(false);
    ExtraMaterials().SetModified(false);
}

void TMatLibTest::OkWithoutChangesMarksNothing() {
    TScriptedPrompts prompts;
    std::vector<QStringList> shown;
    // Collects column 0 of both grids, the level for the tree and the code for the extra
    // materials.
    const TAction look = [&](TCodifierDialog& dialog) {
        for (CadGrid* grid : {&dialog.TreeGrid(), &dialog.ExtraGrid()}) {
            QStringList firstColumn;
            for (int row = 0; row < grid->model()->rowCount(); ++row) {
                firstColumn << grid->model()->index(row, 0).data().toString();
            }
            shown.push_back(firstColumn);
        }
    };
    QVERIFY(Run(prompts, look, "OkBtn"));

    // The grids showed the tables, each with its empty row.
    QCOMPARE(shown, (std::vector<QStringList>{{"1", "2", "1", ""}, {"10001", "10002", ""}}));
    QVERIFY(!MaterialTree().Modified());
    QVERIFY(!ExtraMaterials().Modified());
    QCOMPARE(TreeRows(), kTree);
    QCOMPARE(ExtraTableRows(), ExtraRows());
    QVERIFY(prompts.Boxes.empty());
}

void TMatLibTest::EditsReachOnlyTheirTableOnOk_data() {
    QTest::addColumn<bool>("onTree");  // else on the extra materials
    QTest::addColumn<QString>("closer");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("extra row deleted, OK") << false << "OkBtn" << true;
    QTest::newRow("extra row deleted, Отмена") << false << "CancelBtn" << false;
    QTest::newRow("extra row deleted, Escape") << false << "Escape" << false;
    QTest::newRow("tree name edited, OK") << true << "OkBtn" << true;
    QTest::newRow("tree name edited, Отмена") << true << "CancelBtn" << false;
}

void TMatLibTest::EditsReachOnlyTheirTableOnOk() {
    QFETCH(bool, onTree);
    QFETCH(QString, closer);
    QFETCH(bool, accepted);

    // The tables may have a listener of their own; it must stay theirs.
    int treeChanges = 0;
    // Each counter counts the calls of the listener set just below, for one table.
    int extraChanges = 0;
    MaterialTree().OnChange = [&](kadrix::TArray&) { ++treeChanges; };
    ExtraMaterials().OnChange = [&](kadrix::TArray&) { ++extraChanges; };

    TScriptedPrompts prompts;
    bool stayedOpen = false;
    // Wraps the chosen function in a TAction so both branches of the conditional have one type.
    const bool answer = Run(prompts, onTree ? TAction(RenameTreeRow) : TAction(DeleteFirstExtra),
                            closer, &stayedOpen);
    QCOMPARE(answer, accepted);
    // Enter that ended the edit did not close the dialog.
    QVERIFY(stayedOpen);
    QCOMPARE(prompts.Beeps, 0);

    // The expected tables start as the fixture and change only when OK was pressed. A rename sets
    // row 1's name; a deletion removes the first extra row.
    std::vector<TTreeRec> tree = kTree;
    std::vector<TMatRec> extra = ExtraRows();
    if (accepted && onTree) {
        tree[1].Name = "уплотненный";
    } else if (accepted) {
        extra.erase(extra.begin());
    }
    QCOMPARE(TreeRows(), tree);
    QCOMPARE(ExtraTableRows(), extra);
    QCOMPARE(MaterialTree().Modified(), accepted && onTree);
    QCOMPARE(ExtraMaterials().Modified(), accepted && !onTree);
    // Only the edited table's own listener fires, and only once on OK. Cancel and Escape leave
    // both at 0.
    QCOMPARE(treeChanges, accepted && onTree ? 1 : 0);
    QCOMPARE(extraChanges, accepted && !onTree ? 1 : 0);

    // Nothing of the dialog is left listening to the tables it wrote.
    MaterialTree().AddRec({1, 10003, "Зола", 0, 0});
    ExtraMaterials().AddRec(TMatRec{});
    QCOMPARE(treeChanges, accepted && onTree ? 2 : 1);
    QCOMPARE(extraChanges, accepted && !onTree ? 2 : 1);
}

void TMatLibTest::PagesShowTheirTables_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("pageName");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("gridName");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QList<int>>("widths");  // the least each column gets
    QTest::addColumn<int>("recSize");

    QTest::newRow("tree") << 0 << "tsTree"
                          << "Дерево материалов"
                          << "cgMatTree"
                          << QStringList{"Уровень", "Код", "Наименование материала", "Флаги",
                                         "Инфо"}
                          << QList<int>{49, 56, 448, 56, 56} << int(durovia::TTreeArray::kRecSize);
    // All 18 extra columns get at least 84 pixels, except columns 13 and 14, whose longer Russian
    // titles need 105 and 91.
    QList<int> extraWidths(18, 84);
    extraWidths[13] = 105;
    extraWidths[14] = 91;
    QTest::newRow("extra") << 1 << "tsExtraMat"
                           << "Дополнительные материалы"
                           << "cgExtraMat" << QStringList{"Код",
                                                          "E1",
                                                          "E2",
                                                          "E3",
                                                          "E2_st",
                                                          "Phi",
                                                          "Phi_st",
                                                          "C",
                                                          "C_st",
                                                          "Gamma",
                                                          "M",
                                                          "Alpha",
                                                          "R0",
                                                          "не используется",
                                                          "Тип материала",
                                                          "Резерв",
                                                          "Резерв",
                                                          "Резерв"}
                           << extraWidths << int(durovia::TMatArray::kRecSize);
}

void TMatLibTest::PagesShowTheirTables() {
    QFETCH(int, page);
    QFETCH(QString, pageName);
    QFETCH(QString, caption);
    QFETCH(QString, gridName);
    QFETCH(QStringList, titles);
    QFETCH(QList<int>, widths);
    QFETCH(int, recSize);

    TScriptedPrompts prompts;
    TCodifierDialog dialog(prompts);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* tabs = Child<QTabWidget>(dialog, "pcMaterials");
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->widget(page)->objectName(), pageName);
    QCOMPARE(tabs->tabText(page), caption);
    tabs->setCurrentIndex(page);

    auto* grid = Child<CadGrid>(dialog, gridName);
    QCOMPARE(grid->parentWidget(), tabs->widget(page));
    QVERIFY(grid->isVisible());
    // Rows pass between the grid and its catalogue table byte for byte.
    QCOMPARE(grid->Array().RecSize(), recSize);

    const QAbstractItemModel& model = *grid->model();
    QHeaderView* header = grid->horizontalHeader();
    // Bold metrics of the header font measure a title as it is drawn when its column is the
    // current one.
    const QFontMetrics bold = [&] {
        QFont font = header->font();
        font.setBold(true);
        return QFontMetrics(font);
    }();
    QCOMPARE(model.columnCount(), titles.size());
    for (int column = 0; column < titles.size(); ++column) {
        const QString title = model.headerData(column, Qt::Horizontal).toString();
        QCOMPARE(title, titles[column]);
        // Whole titles even in the bold face of the current column; the
        // dialog scrolls instead.
        QVERIFY2(grid->columnWidth(column) >= widths[column], qPrintable(title));
        // The width must be strictly larger than the bold title's advance, and also no smaller
        // than the header's own size hint.
        QVERIFY2(grid->columnWidth(column) > bold.horizontalAdvance(title), qPrintable(title));
        QVERIFY2(grid->columnWidth(column) >= header->sectionSizeHint(column), qPrintable(title));
    }
    QVERIFY(grid->Editing());
}

void TMatLibTest::FixedWindowAndButtons() {
    TScriptedPrompts prompts;
    TCodifierDialog dialog(prompts);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Кодификатор материалов"));
    // The window is 642 by 356. Minimum equal to maximum means the user cannot resize it.
    QCOMPARE(dialog.size(), QSize(642, 356));
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());

    auto* ok = Child<QPushButton>(dialog, "OkBtn");
    auto* cancel = Child<QPushButton>(dialog, "CancelBtn");
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QVERIFY(ok->isDefault());
    QCOMPARE(cancel->text(), QStringLiteral("Отмена"));

    // Everything fits in the fixed window.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Each of OK, Cancel and the tab widget must lie wholly inside the dialog and be at least as
    // wide as its minimum size hint.
    for (QWidget* widget : {static_cast<QWidget*>(ok), static_cast<QWidget*>(cancel),
                            static_cast<QWidget*>(Child<QTabWidget>(dialog, "pcMaterials"))}) {
        const QRect inDialog(widget->mapTo(&dialog, QPoint(0, 0)), widget->size());
        QVERIFY(dialog.rect().contains(inDialog));
        QVERIFY(widget->width() >= widget->minimumSizeHint().width());
    }
}

QTEST_MAIN(TMatLibTest)
#include "CodifierDialogTest.moc"
