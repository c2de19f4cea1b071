// The table control: what it shows of its array, editing through the real
// editor, the row keys, following changes made elsewhere and copying.

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>
#include <optional>
#include <vector>

#include "AppTestUtil.h"
#include "CadGlb.h"
#include "KadrixTestUtil.h"
#include "Layers/CadGrid.h"

using durovia::CadGrid;
using durovia::test_util::TScriptedPrompts;
using kadrix::test_util::SeparatorGuard;

namespace {

// A number, a character and a decimal field.
constexpr const char* kStructure = "(CODE,N,8),(NAME,C,20),(E1,N,12,2)";

// Rows given as the texts of their fields.
using TRows = std::vector<QStringList>;

// The default records. With the comma separator set by the test class, "12,5" is read as twelve
// and a half, and the grid shows it as "12,50" because E1 keeps two decimals.
const TRows kThreeRows = {
    {"1010", "Песок", "12,5"}, {"2030", "Глина", "3"}, {"3600", "Щебень", "450"}};

// Each record as its shown cells joined by "|", the empty row left out.
QStringList Cells(const CadGrid& grid) {
    const QAbstractItemModel& model = *grid.model();
    QStringList rows;
    // Counts records in the array, not rows in the model, so the extra empty row an editable grid
    // shows is left out. An editable three-record grid gives three strings, not four.
    for (int row = 0; row < grid.Array().RowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column) {
            cells << model.index(row, column).data().toString();
        }
        rows << cells.join(u'|');
    }
    return rows;
}

// The grid in a dialog with a default button, shown and active, so that the
// keys travel as they do in the program and Enter could reach the button.
struct TGridFixture {
    // The grid is handed these prompts, and the tests read its beeps and message boxes from them
    // through Beeps, Boxes and LastBox. Declared before Dialog, so they are destroyed after it,
    // and after the grid it owns.
    TScriptedPrompts Prompts;
    // Parent of the grid, the button and the layout, so deleting the dialog deletes them all.
    std::unique_ptr<QDialog> Dialog = std::make_unique<QDialog>();
    // Owned by Dialog through Qt parenting; the fixture never deletes it.
    CadGrid* Grid = nullptr;

    explicit TGridFixture(const TRows& rows = kThreeRows) {
        Grid = new CadGrid(Prompts, Dialog.get());
        // The structure comes first: the three columns, and the fields that SetFieldText fills
        // below, follow from it.
        Grid->SetRecStructure(kStructure);
        // The trailing bar adds no fourth title, as the "trailing bar" row of TitlesSplitAtBars
        // checks.
        Grid->SetTitles(QStringLiteral("Код|Наименование|E1, МПа|"));
        auto* button = new QPushButton(QStringLiteral("OK"), Dialog.get());
        // A default button that would accept the dialog on Enter. Tests check that the dialog
        // stays visible and unaccepted, so Enter in the grid never reaches it.
        button->setDefault(true);
        QObject::connect(button, &QPushButton::clicked, Dialog.get(), &QDialog::accept);
        auto* layout = new QVBoxLayout(Dialog.get());
        layout->addWidget(Grid);
        layout->addWidget(button);

        kadrix::TArray& array = Grid->Array();
        for (const QStringList& row : rows) {
            // Each row is appended as an empty record, then filled field by field from text. The
            // column number doubles as the field number.
            const std::int32_t index = array.AddEmpty();
            for (int column = 0; column < row.size(); ++column) {
                array.SetFieldText(column, index, row[column].toStdString());
            }
        }
        // Filling the array marks it modified. Clearing the flag here means later checks of
        // Modified see only what a test did itself.
        array.SetModified(false);

        // Laid out before it is shown: the offscreen platform warns when the
        // size limits of a shown window change.
        layout->activate();
        Dialog->show();
        Dialog->activateWindow();
        Grid->setFocus();
    }
    // Key clicks go to the focus widget. Tests that send keys check this first, so a window that
    // was never activated fails plainly instead of losing the keys.
    bool Ready() const {
        return QTest::qWaitForWindowActive(Dialog.get()) && QApplication::focusWidget() == Grid;
    }
    // Lets a test write grid->model() as if the fixture were the CadGrid.
    CadGrid* operator->() const { return Grid; }
    // In the three-record fixture, row 3 is the empty row.
    void SetCurrent(int row, int column) const {
        Grid->setCurrentIndex(Grid->model()->index(row, column));
    }
    int CurrentRow() const { return Grid->currentIndex().row(); }
};

// The cell editor of the grid, when one has the keyboard.
QLineEdit* OpenEditor(const CadGrid& grid) {
    // The focus widget only counts as the editor when it is a line edit inside the grid's
    // viewport. Null means no edit is open, for example once the edit has ended and the keyboard
    // has gone back to the grid.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return editor != nullptr && grid.viewport()->isAncestorOf(editor) ? editor : nullptr;
}

// Opens the editor on the cell with F2, puts the text into it as the user
// would leave it there, and ends the edit with Enter.
bool CommitWithEnter(const TGridFixture& grid, int row, int column, const QString& text) {
    grid.SetCurrent(row, column);
    QTest::keyClick(grid.Grid, Qt::Key_F2);
    QLineEdit* editor = OpenEditor(*grid.Grid);
    if (editor == nullptr) {
        return false;
    }
    // Selecting everything first makes the insert replace the cell's old text instead of adding to
    // it.
    editor->selectAll();
    editor->insert(text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits after the editor has seen the key.
    QCoreApplication::processEvents();
    // True only when Enter closed the editor. This holds even when the grid refuses the text: a
    // refused code still returns true, and the cell simply keeps its value.
    return OpenEditor(*grid.Grid) == nullptr;
}

}  // namespace

// The SeparatorGuard member keeps the decimal separator at ',' for as long as the test object
// lives. Each _data slot supplies the rows for the slot of the same name.
class TCadGridTest : public QObject {
    Q_OBJECT

    const SeparatorGuard separator_{','};

  private slots:
    void ShowsTheRecordsAndAnEmptyRow();
    void TitlesSplitAtBars_data();
    void TitlesSplitAtBars();
    void TitlesFitTheirColumns();
    void TypingIntoTheEmptyRowAppends_data();
    void TypingIntoTheEmptyRowAppends();
    void EditGoesThroughTheFieldConversion_data();
    void EditGoesThroughTheFieldConversion();
    void RowKeys_data();
    void RowKeys();
    void EnterMovesDownAndStaysInTheGrid();
    void SortedArrayTakesNoNewRecords_data();
    void SortedArrayTakesNoNewRecords();
    void FollowsChangesMadeElsewhere();
    void CopiesTheSelectedBlock_data();
    void CopiesTheSelectedBlock();
};

void TCadGridTest::ShowsTheRecordsAndAnEmptyRow() {
    const TGridFixture grid;
    const QAbstractItemModel& model = *grid->model();

    QCOMPARE(model.columnCount(), 3);
    // Three records plus the empty row that takes new records.
    QCOMPARE(model.rowCount(), 4);
    // Numbers are shown with the field's decimals, so "3" appears as "3,00".
    QCOMPARE(Cells(*grid.Grid),
             QStringList({"1010|Песок|12,50", "2030|Глина|3,00", "3600|Щебень|450,00"}));
    for (int column = 0; column < 3; ++column) {
        QCOMPARE(model.index(3, column).data().toString(), QString());
        QVERIFY(model.flags(model.index(3, column)) & Qt::ItemIsEditable);
    }
    QStringList numbers;
    for (int row = 0; row < model.rowCount(); ++row) {
        numbers << model.headerData(row, Qt::Vertical).toString();
    }
    // The vertical header numbers records from 1 and marks the empty row with "*".
    QCOMPARE(numbers, QStringList({"1", "2", "3", "*"}));

    // A grid that cannot be edited shows just the records.
    grid->SetEditing(false);
    // Turning editing off takes away the empty row: 3 rows instead of 4.
    QCOMPARE(model.rowCount(), 3);
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
}

void TCadGridTest::TitlesSplitAtBars_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("headers");
    // Titles() keeps every title the text gives, even those with no column to show them.
    QTest::addColumn<int>("titles");  // how many the text gives

    QTest::newRow("one per column")
        << "Код|Наименование|E1" << QStringList{"Код", "Наименование", "E1"} << 3;
    QTest::newRow("trailing bar") << "Код|Наименование|E1|"
                                  << QStringList{"Код", "Наименование", "E1"} << 3;
    // A column without a title is named by its field.
    QTest::newRow("too few") << "Код|" << QStringList{"Код", "NAME", "E1"} << 1;
    // An empty text gives no titles at all, so every column falls back to its field name.
    QTest::newRow("none") << "" << QStringList{"CODE", "NAME", "E1"} << 0;
    // An empty title between two bars is kept as an empty header; it is not replaced by the field
    // name.
    QTest::newRow("empty title kept") << "Код||Модуль" << QStringList{"Код", "", "Модуль"} << 3;
    // Only three columns exist, so "d" is never shown, yet it still counts among the four titles.
    QTest::newRow("too many") << "a|b|c|d" << QStringList{"a", "b", "c"} << 4;
}

void TCadGridTest::TitlesSplitAtBars() {
    QFETCH(QString, text);
    QFETCH(QStringList, headers);
    QFETCH(int, titles);

    // The fixture has already set titles. The "too few" row shows NAME, not the fixture's second
    // title, so SetTitles replaces the old titles instead of merging with them.
    const TGridFixture grid;
    grid->SetTitles(text);
    QStringList shown;
    for (int column = 0; column < grid->model()->columnCount(); ++column) {
        shown << grid->model()->headerData(column, Qt::Horizontal).toString();
    }
    QCOMPARE(shown, headers);
    QCOMPARE(grid->Titles().size(), titles);
}

void TCadGridTest::TitlesFitTheirColumns() {
    const TGridFixture grid;
    grid->SetTitles(QStringLiteral("К|Наименование материала по классификатору|E1"));
    // Column 0 ("К") is already wide enough at 70. The 30 and 20 given for columns 1 and 2 are too
    // narrow for their titles.
    grid->SetColumnWidths({70, 30, 20});

    QHeaderView* header = grid->horizontalHeader();
    const QFontMetrics metrics(header->font());
    // A wide enough column keeps its width; a narrow one grows to its title.
    QCOMPARE(grid->columnWidth(0), 70);
    QVERIFY(grid->columnWidth(1) >=
            metrics.horizontalAdvance(QStringLiteral("Наименование материала по классификатору")));
    QVERIFY(grid->columnWidth(2) >= metrics.horizontalAdvance(QStringLiteral("E1")));
    for (int column = 1; column < 3; ++column) {
        // A column that grew is exactly as wide as its header's size hint, not merely wide enough
        // for the text.
        QCOMPARE(grid->columnWidth(column), header->sectionSizeHint(column));
    }
}

void TCadGridTest::TypingIntoTheEmptyRowAppends_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");  // empty: F2 and Enter without typing
    QTest::addColumn<QStringList>("cells");

    // The fixture here holds only two records, so the empty row is row 2.
    const QStringList old{"1010|Песок|12,50", "2030|Глина|3,00"};
    // Fields left untyped in a new record take the defaults: a blank name and a zero E1, shown as
    // "0,00".
    QTest::newRow("code") << 0 << "5010" << (old + QStringList{"5010||0,00"});
    // A new record's code shows as "0", not as a blank.
    QTest::newRow("name") << 1 << "Sand" << (old + QStringList{"0|Sand|0,00"});
    // A point is accepted as the decimal mark and shown with the comma.
    QTest::newRow("modulus, point") << 2 << "12.5" << (old + QStringList{"0||12,50"});
    // Refused: the grid beeps and adds no record.
    QTest::newRow("not a number") << 0 << "x1" << old;
    // F2 and Enter with nothing typed add no record and make no beep.
    QTest::newRow("left empty") << 1 << "" << old;
}

void TCadGridTest::TypingIntoTheEmptyRowAppends() {
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QStringList, cells);

    const TGridFixture grid({kThreeRows[0], kThreeRows[1]});
    QVERIFY(grid.Ready());
    QSignalSpy changed(grid.Grid, &CadGrid::Changed);
    grid.SetCurrent(2, column);
    if (typed.isEmpty()) {
        QTest::keyClick(grid.Grid, Qt::Key_F2);
    } else {
        // The first key starts the edit; the rest go to the editor it opened.
        QTest::keyClick(grid.Grid, typed.at(0).toLatin1());
        QVERIFY(OpenEditor(*grid.Grid) != nullptr);
        QTest::keyClicks(QApplication::focusWidget(), typed.mid(1));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();

    // Two old records plus one new one: 3 strings only when a record was added.
    const bool appended = cells.size() == 3;
    QCOMPARE(Cells(*grid.Grid), cells);
    // The records plus the empty row, for example 3 + 1 = 4 after an append.
    QCOMPARE(grid->model()->rowCount(), cells.size() + 1);
    QCOMPARE(grid->Array().Modified(), appended);
    QCOMPARE(changed.count(), appended ? 1 : 0);
    // Of all the rows, only "x1" is refused with a beep.
    QCOMPARE(grid.Prompts.Beeps, typed == "x1" ? 1 : 0);
    QVERIFY(grid.Prompts.Boxes.empty());
    QVERIFY(grid.Dialog->isVisible());
    // After a new record the cursor waits on the next empty row.
    QCOMPARE(grid.CurrentRow(), appended ? 3 : 2);
}

void TCadGridTest::EditGoesThroughTheFieldConversion_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");  // the cell afterwards
    QTest::addColumn<bool>("beeps");
    QTest::addColumn<bool>("modified");

    QTest::newRow("whole number") << 0 << "2040"
                                  << "2040" << false << true;
    QTest::newRow("negative") << 0 << "-1"
                              << "-1" << false << true;
    // Each refused text below leaves the cell as it was, beeps once and leaves the array
    // unmodified.
    QTest::newRow("letters for a code") << 0 << "abc"
                                        << "1010" << true << false;
    // CODE is declared with no decimals in kStructure, so a fraction is refused just like letters.
    QTest::newRow("fraction for a code") << 0 << "12,5"
                                         << "1010" << true << false;
    // A blank code is refused, while a blank name is accepted and marks the array modified.
    QTest::newRow("blank code") << 0 << ""
                                << "1010" << true << false;
    // Committing the same text again is neither refused nor counted as a change.
    QTest::newRow("same code") << 0 << "1010"
                               << "1010" << false << false;
    QTest::newRow("comma") << 2 << "7,25"
                           << "7,25" << false << true;
    QTest::newRow("point") << 2 << "7.25"
                           << "7,25" << false << true;
    // Anything after the first blank is dropped: "7,25 МПа" is read as 7,25.
    QTest::newRow("unit after a blank") << 2 << "7,25 МПа"
                                        << "7,25" << false << true;
    QTest::newRow("two commas") << 2 << "1,2,3"
                                << "12,50" << true << false;
    QTest::newRow("letters for a modulus") << 2 << "abc"
                                           << "12,50" << true << false;
    // The shown text again changes nothing, even where it is rounded.
    QTest::newRow("same modulus") << 2 << "12,50"
                                  << "12,50" << false << false;
    QTest::newRow("name") << 1 << "Суглинок легкий"
                          << "Суглинок легкий" << false << true;
    // Cut to 20 characters, the width of NAME in kStructure.
    QTest::newRow("name cut to the field") << 1 << "Щебень фракционированный"
                                           << "Щебень фракционирова" << false << true;
    // A character outside code page 866 makes the whole text refused. "Песок" here is the record's
    // old name, not a shortened version of the new one.
    QTest::newRow("name outside code page 866") << 1 << "Песок €"
                                                << "Песок" << true << false;
    QTest::newRow("blank name") << 1 << ""
                                << "" << false << true;
}

void TCadGridTest::EditGoesThroughTheFieldConversion() {
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(bool, beeps);
    QFETCH(bool, modified);

    const TGridFixture grid;
    QVERIFY(grid.Ready());
    // Row 0 is edited in every case, so the other two records can be compared unchanged below.
    QVERIFY(CommitWithEnter(grid, 0, column, text));

    QCOMPARE(grid->model()->index(0, column).data().toString(), shown);
    // The model's text and the array's text must agree.
    QCOMPARE(QString::fromStdString(grid->Array().GetFieldText(column, 0)), shown);
    QCOMPARE(grid.Prompts.Beeps, beeps ? 1 : 0);
    QVERIFY(grid.Prompts.Boxes.empty());
    QCOMPARE(grid->Array().Modified(), modified);
    // Editing an existing record never adds one.
    QCOMPARE(grid->Array().RowCount(), 3);
    // The other records stay as they were.
    QCOMPARE(Cells(*grid.Grid).mid(1), QStringList({"2030|Глина|3,00", "3600|Щебень|450,00"}));
    // A refused text keeps the cursor on its cell; otherwise Enter moves down.
    QCOMPARE(grid.CurrentRow(), beeps ? 0 : 1);
    QVERIFY(grid.Dialog->isVisible());
}

void TCadGridTest::RowKeys_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<int>("current");

    const int ctrl = Qt::ControlModifier;
    // Ctrl+Enter inserts a zero record at the current row and pushes the rest down; the cursor
    // stays on the new record.
    QTest::newRow("Ctrl+Enter in the middle") << 1 << int(Qt::Key_Return) << ctrl << true
                                              << QStringList{"1010", "0", "2030", "3600"} << 1;
    // Keypad Enter, which carries KeypadModifier, behaves the same as Return.
    QTest::newRow("Ctrl+Enter of the keypad on the first")
        << 0 << int(Qt::Key_Enter) << int(ctrl | Qt::KeypadModifier) << true
        << QStringList{"0", "1010", "2030", "3600"} << 0;
    // On the empty row, the new record is appended at the end, at row 3.
    QTest::newRow("Ctrl+Enter on the empty row") << 3 << int(Qt::Key_Return) << ctrl << true
                                                 << QStringList{"1010", "2030", "3600", "0"} << 3;
    // Ctrl+Y deletes the current record, and the next one moves up under the cursor.
    QTest::newRow("Ctrl+Y in the middle")
        << 1 << int(Qt::Key_Y) << ctrl << true << QStringList{"1010", "3600"} << 1;
    // After the last record is deleted, row 2 is the empty row, and the cursor stays there.
    QTest::newRow("Ctrl+Y on the last record")
        << 2 << int(Qt::Key_Y) << ctrl << true << QStringList{"1010", "2030"} << 2;
    QTest::newRow("Ctrl+Y on the empty row")
        << 3 << int(Qt::Key_Y) << ctrl << true << QStringList{"1010", "2030", "3600"} << 3;
    // Without editing, neither key changes anything.
    QTest::newRow("Ctrl+Y, not editable")
        << 0 << int(Qt::Key_Y) << ctrl << false << QStringList{"1010", "2030", "3600"} << 0;
    QTest::newRow("Ctrl+Enter, not editable")
        << 0 << int(Qt::Key_Return) << ctrl << false << QStringList{"1010", "2030", "3600"} << 0;
}

void TCadGridTest::RowKeys() {
    QFETCH(int, row);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, editing);
    QFETCH(QStringList, codes);
    QFETCH(int, current);

    const TGridFixture grid;
    grid->SetEditing(editing);
    QVERIFY(grid.Ready());
    // Column 1 is used so that the check below can prove the cursor keeps its column.
    grid.SetCurrent(row, 1);
    QTest::keyClick(grid.Grid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QStringList shown;
    for (int r = 0; r < grid->Array().RowCount(); ++r) {
        shown << grid->model()->index(r, 0).data().toString();
    }
    QCOMPARE(shown, codes);
    QCOMPARE(grid->model()->rowCount(), codes.size() + (editing ? 1 : 0));
    // Modified exactly when the number of records moved away from 3: 4 after an insert, 2 after a
    // delete.
    QCOMPARE(grid->Array().Modified(), codes.size() != 3);
    // An inserted record is all zeros.
    if (codes.size() == 4) {
        QCOMPARE(grid->model()->index(current, 1).data().toString(), QString());
        QCOMPARE(grid->model()->index(current, 2).data().toString(), QStringLiteral("0,00"));
    }
    QCOMPARE(grid.CurrentRow(), current);
    QCOMPARE(grid->currentIndex().column(), 1);
    QCOMPARE(grid.Prompts.Beeps, 0);
    QVERIFY(grid.Prompts.Boxes.empty());
    QVERIFY(grid.Dialog->isVisible());
}

void TCadGridTest::EnterMovesDownAndStaysInTheGrid() {
    const TGridFixture grid;
    QVERIFY(grid.Ready());
    grid.SetCurrent(0, 2);
    // From row 0, Enter moves to rows 1, 2 and 3. At row 3, the empty and last row of the model,
    // it stays put.
    for (int expected : {1, 2, 3, 3}) {
        QTest::keyClick(grid.Grid, Qt::Key_Return);
        QCOMPARE(grid.CurrentRow(), expected);
        QCOMPARE(grid->currentIndex().column(), 2);
    }
    // Neither a move nor a finished edit presses the dialog's default button.
    QVERIFY(CommitWithEnter(grid, 1, 2, QStringLiteral("5")));
    QVERIFY(grid.Dialog->isVisible());
    // Rejected means accept was never called, so the default button was never pressed.
    QCOMPARE(grid.Dialog->result(), int(QDialog::Rejected));
    // Escape drops an edit without a trace.
    grid.SetCurrent(0, 1);
    QTest::keyClick(grid.Grid, Qt::Key_F2);
    QLineEdit* editor = OpenEditor(*grid.Grid);
    QVERIFY(editor != nullptr);
    // The editor takes no more than the field holds.
    editor->setText(QStringLiteral("Гравий фракционированный"));
    // setText is cut to 20 characters, the width of NAME.
    QCOMPARE(editor->text(), QStringLiteral("Гравий фракционирова"));
    QTest::keyClick(editor, Qt::Key_Escape);
    QCoreApplication::processEvents();
    // Row 0 keeps "Песок" after Escape; only the earlier commit of 5 shows.
    QCOMPARE(Cells(*grid.Grid),
             QStringList({"1010|Песок|12,50", "2030|Глина|5,00", "3600|Щебень|450,00"}));
}

void TCadGridTest::SortedArrayTakesNoNewRecords_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("typed");  // else Ctrl+Enter

    QTest::newRow("Ctrl+Enter on a record") << 1 << false;
    QTest::newRow("Ctrl+Enter on the empty row") << 3 << false;
    QTest::newRow("typing into the empty row") << 3 << true;
}

void TCadGridTest::SortedArrayTakesNoNewRecords() {
    QFETCH(int, row);
    QFETCH(bool, typed);

    const TGridFixture grid;
    grid->Array().SetSorted(true);
    // Reset again after SetSorted, so the final check sees only what the key or the edit did.
    grid->Array().SetModified(false);
    QVERIFY(grid.Ready());
    if (typed) {
        // Even though the record is refused, the editor still closes, so CommitWithEnter returns
        // true.
        QVERIFY(CommitWithEnter(grid, row, 0, QStringLiteral("5")));
    } else {
        grid.SetCurrent(row, 0);
        QTest::keyClick(grid.Grid, Qt::Key_Return, Qt::ControlModifier);
    }

    // Exactly one message box is shown, and the array keeps its three records and its unmodified
    // state.
    QCOMPARE(grid.Prompts.LastBox(),
             QStringLiteral("Нельзя добавить запись в сортированный массив."));
    QCOMPARE(grid.Prompts.Boxes.size(), std::size_t(1));
    QCOMPARE(grid->Array().RowCount(), 3);
    QCOMPARE(grid->model()->rowCount(), 4);
    QVERIFY(!grid->Array().Modified());
}

void TCadGridTest::FollowsChangesMadeElsewhere() {
    const TGridFixture grid;
    const QAbstractItemModel& model = *grid->model();
    kadrix::TArray& array = grid->Array();
    QSignalSpy changed(grid.Grid, &CadGrid::Changed);
    QSignalSpy repainted(&model, &QAbstractItemModel::dataChanged);
    grid.SetCurrent(1, 1);

    // Arguments are field first, then record: this sets the name of record 2.
    array.SetFieldText(1, 2, "Гравий");
    QCOMPARE(changed.count(), 1);
    QCOMPARE(repainted.count(), 1);
    // The dataChanged range, from its top-left to bottom-right index, must cover the changed cell;
    // it may cover more.
    const QItemSelection painted(repainted.at(0).at(0).toModelIndex(),
                                 repainted.at(0).at(1).toModelIndex());
    QVERIFY(painted.contains(model.index(2, 1)));
    QCOMPARE(model.index(2, 1).data().toString(), QStringLiteral("Гравий"));

    const std::int32_t added = array.AddEmpty();
    array.SetFieldText(0, added, "5010");
    // AddEmpty and SetFieldText each emit Changed once: 1 + 2 = 3.
    QCOMPARE(changed.count(), 3);
    QCOMPARE(model.rowCount(), 5);
    QCOMPARE(model.index(3, 0).data().toString(), QStringLiteral("5010"));
    // The "*" has moved down to follow the new record.
    QCOMPARE(model.headerData(4, Qt::Vertical).toString(), QStringLiteral("*"));
    // The cursor stays where it was.
    QCOMPARE(grid->currentIndex(), model.index(1, 1));

    // Deleting record 0 leaves three records plus the empty row.
    array.Delete(0);
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(Cells(*grid.Grid),
             QStringList({"2030|Глина|3,00", "3600|Гравий|450,00", "5010||0,00"}));

    array.Clear();
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(Cells(*grid.Grid), QStringList());
    // One change so far, two more, then one each for Delete and Clear: 5.
    QCOMPARE(changed.count(), 5);
    // After Clear, the cursor moves to the empty row and keeps its column.
    QCOMPARE(grid->currentIndex(), model.index(0, 1));
}

void TCadGridTest::CopiesTheSelectedBlock_data() {
    // Each QPoint is (column, row), so it is read as index(y, x).
    QTest::addColumn<QList<QPoint>>("cells");  // (column, row) selected
    QTest::addColumn<QString>("copied");       // empty: the clipboard is left alone

    QTest::newRow("one cell") << QList<QPoint>{{1, 1}} << "Глина";
    // Tabs separate columns and newlines separate rows.
    QTest::newRow("block") << QList<QPoint>{{1, 0}, {2, 0}, {1, 1}, {2, 1}}
                           << "Песок\t12,50\nГлина\t3,00";
    // The copy spans the bounding block of the selected cells, 3 × 3 here. Cells that were not
    // selected are copied as empty fields.
    QTest::newRow("gap in the block")
        << QList<QPoint>{{0, 0}, {2, 2}} << "1010\t\t\n\t\t\n\t\t450,00";
    // The empty row is dropped from a selection, leaving only "3600".
    QTest::newRow("down into the empty row") << QList<QPoint>{{0, 2}, {0, 3}} << "3600";
    QTest::newRow("only the empty row") << QList<QPoint>{{0, 3}, {1, 3}} << "";
}

void TCadGridTest::CopiesTheSelectedBlock() {
    QFETCH(QList<QPoint>, cells);
    QFETCH(QString, copied);

    const TGridFixture grid;
    QVERIFY(grid.Ready());
    QItemSelectionModel* selection = grid->selectionModel();
    // Cleared first, so that only the listed cells are selected.
    selection->clear();
    for (const QPoint& cell : cells) {
        selection->select(grid->model()->index(cell.y(), cell.x()), QItemSelectionModel::Select);
    }
    // A known text in the clipboard shows whether Ctrl+C left it alone.
    const QString before = QStringLiteral("было");
    QGuiApplication::clipboard()->setText(before);
    QTest::keyClick(grid.Grid, Qt::Key_C, Qt::ControlModifier);

    QCOMPARE(QGuiApplication::clipboard()->text(), copied.isEmpty() ? before : copied);
    // Copying leaves the array's records as they were.
    QCOMPARE(grid->Array().RowCount(), 3);
}

QTEST_MAIN(TCadGridTest)
#include "CadGridTest.moc"
