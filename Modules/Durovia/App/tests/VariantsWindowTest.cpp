// The variants window: the list as the command-line tool prints it, the
// report of the selected variant, the commands without a selected row, and
// the preview. The files it writes are in VariantsWindowFilesTest.
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTreeView>
#include <QtTest>
#include <stdexcept>
#include <string>
#include <vector>

#include "Drawing/CadView.h"
#include "Messages.h"
#include "Reports/ReportWindow.h"
#include "VariantsWindowFixture.h"

using durovia::CadView;
using durovia::TDesign;
using durovia::TReportWindow;
using durovia::TVariantList;
using durovia::TVariantsWindow;
using namespace durovia::test_util;

namespace {

// Each check of the rows, captions, widths and selection finds the list by its object name through
// this lookup.
QTreeView* List(const QWidget& dialog) {
    return Child<QTreeView>(dialog, "lvVariants");
}
// A null drawing means the preview shows nothing; the tests expect that when no row is selected or
// the design cannot be drawn.
const kadrix::TDrawing* Preview(const QWidget& dialog) {
    return Child<CadView>(dialog, "cvPreview")->Drawing();
}

// The header captions and the cells of the list, row by row.
QStringList Captions(const QTreeView& list) {
    // Asks the model's horizontal header for each column's display text, so column 0 is the cost
    // caption and the rest are layer captions.
    QStringList captions;
    for (int c = 0; c < list.model()->columnCount(); ++c) {
        captions << list.model()->headerData(c, Qt::Horizontal).toString();
    }
    return captions;
}
// The hint of a column's caption; empty when the caption fits.
QString CaptionTip(const QTreeView& list, int column) {
    return list.model()->headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString();
}
QList<QStringList> Cells(const QTreeView& list) {
    return ModelCells(*list.model());
}

// The standard output of durovia-cli run with the Russian separator and the
// test catalogue; fails the test when the tool fails.
QByteArray RunCli(const QStringList& arguments) {
    // The comma separator matches the one FindSampleVariants sets, so numbers such as "10,4" come
    // out the same in the tool's output and in the window.
    QProcess cli;
    cli.start(
        QStringLiteral(DUROVIA_CLI_PATH),
        QStringList{"--decimal-separator", ",", "--catalogue", TEST_BINARY_DIR "/bin"} + arguments);
    // The tool gets 120000 ms (two minutes). A timeout or crash counts as a failure just as a
    // nonzero exit code does, and its standard error goes into the exception's message.
    if (!cli.waitForFinished(120000) || cli.exitStatus() != QProcess::NormalExit ||
        cli.exitCode() != 0) {
        throw std::runtime_error("durovia-cli failed: " + cli.readAllStandardError().toStdString());
    }
    return cli.readAllStandardOutput();
}

// Output ending in a newline splits into a trailing empty string; "a\nb\n" gives ["a", "b", ""].
// Dropping that one entry makes back() the last printed line, which the list test takes as the
// count line.
QStringList OutputLines(const QByteArray& output) {
    QStringList lines = QString::fromUtf8(output).split(u'\n');
    if (!lines.isEmpty() && lines.back().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

// One variant built by hand: its thicknesses.
using TThicknesses = std::vector<double>;

}  // namespace

// QTest::addColumn and QFETCH can only carry types registered as metatypes, so both the single
// variant and the list of variants need this.
Q_DECLARE_METATYPE(TThicknesses)
Q_DECLARE_METATYPE(std::vector<TThicknesses>)

class TDlgVariantsTest : public QObject, private TVariantsFixture {
    Q_OBJECT

  private slots:
    // Runs once for the program, so every test shares the same copied project and found variants.
    void initTestCase() { FindSampleVariants(); }
    // Each test gets fresh scripted prompts, so handlers and recorded boxes never carry over from
    // the previous test.
    void init() { MakePrompts(); }
    void cleanup() { DropPrompts(); }
    void ListIsWhatTheCliPrints();
    void ReportIsWhatTheCliWrites();
    void CommandsNeedASelectedRow();
    void CostsAreWholeNumbers_data();
    void CostsAreWholeNumbers();
    void PreviewFollowsTheSelection();
};

// The tool prints a header line, one line per variant and a count line, which is why at least
// three lines are required.
void TDlgVariantsTest::ListIsWhatTheCliPrints() {
    const QStringList printed = OutputLines(
        RunCli({"select", project_, "--options", QString::number(sample_.CalcOptions())}));
    QVERIFY(printed.size() >= 3);

    QStringList captions;
    QList<QStringList> cells;
    QString count;
    QString title;
    QString caption;
    QList<int> widths;
    // -2 is neither a row nor the -1 of no selection. Like costTipped starting true, it makes the
    // checks below fail if the handler never ran.
    int selected = -2;
    bool costTipped = true;
    QStringList tips;
    // The handler reads the window while ShowVariants has it open, then rejects it so the call
    // returns; Waiting() being zero afterwards shows the handler was used.
    prompts_->When<TVariantsWindow>([&](TVariantsWindow& dialog) {
        const QTreeView* list = List(dialog);
        captions = Captions(*list);
        cells = Cells(*list);
        count = Child<QLabel>(dialog, "stVarCount")->text();
        title = dialog.windowTitle();
        // Removes the mnemonic ampersand so the comparison is against the visible text.
        caption = Child<QLabel>(dialog, "lbVariants")->text().remove(u'&');
        for (int c = 0; c < list->model()->columnCount(); ++c) {
            widths << list->columnWidth(c);
        }
        costTipped = !CaptionTip(*list, 0).isEmpty();
        // Starts at 1 because column 0 is the cost column, whose hint is checked separately.
        for (int c = 1; c < list->model()->columnCount(); ++c) {
            tips << CaptionTip(*list, c);
        }
        selected = dialog.SelectedRow();
        dialog.reject();
    });
    durovia::ShowVariants(*prompts_, nullptr, sample_, *variants_, project_);
    QCOMPARE(prompts_->Waiting(), 0);

    QCOMPARE(title, QStringLiteral("Конструкции дорожной одежды"));
    QCOMPARE(
        caption,
        QStringLiteral("Варианты конструкции дорожной одежды, удовлетворяющие заданным условиям"));
    // The tool pads its columns with at least two blanks; the layer names
    // have single blanks.
    QCOMPARE(captions,
             printed.front().trimmed().split(QRegularExpression(QStringLiteral("\\s{2,}"))));
    // The printed lines less the header and the count line give the rows.
    QCOMPARE(cells.size(), printed.size() - 2);
    for (int r = 0; r < cells.size(); ++r) {
        // Padding runs of blanks collapse under SkipEmptyParts, and cell values contain no blanks,
        // so each printed row splits into exactly its cells.
        QCOMPARE(cells[r], printed[r + 1].split(u' ', Qt::SkipEmptyParts));
    }
    QCOMPARE(count, printed.back());
    // The window selects the first row when it opens.
    QCOMPARE(selected, 0);
    // The cost column is 80 pixels wide, every layer column 100; the long
    // names of the sample's layers are told whole in the hint.
    QCOMPARE(widths.front(), 80);
    // With four captions this expects three widths of 100, one for each layer column.
    QCOMPARE(widths.mid(1), QList<int>(captions.size() - 1, 100));
    QVERIFY(!costTipped);
    QCOMPARE(tips, captions.mid(1));
    QVERIFY(prompts_->Boxes.empty());
}

// "--report 1" asks the tool for the report of the first variant, the row the window selects when
// it opens.
void TDlgVariantsTest::ReportIsWhatTheCliWrites() {
    const QStringList printed =
        OutputLines(RunCli({"select", project_, "--options", QString::number(sample_.CalcOptions()),
                            "--report", "1"}));
    std::vector<std::string> expected;
    for (const QString& line : printed) {
        expected.push_back(line.toStdString());
    }

    const auto dialog = SampleWindow();
    std::vector<std::string> shown;
    QString caption;
    prompts_->When<TReportWindow>([&](TReportWindow& report) {
        shown = report.Lines();
        caption = report.windowTitle();
        report.reject();
    });
    Button(*dialog, "btnReport")->click();
    QCOMPARE(caption, QStringLiteral("Результаты расчетов"));
    // Guards against both sides being empty or trivially short and so comparing equal.
    QVERIFY(expected.size() > 10);
    // Both line lists go through the same MessagesImage before being compared as bytes.
    QCOMPARE(QByteArray::fromStdString(durovia::MessagesImage(shown)),
             QByteArray::fromStdString(durovia::MessagesImage(expected)));
    QVERIFY(prompts_->Boxes.empty());
    QVERIFY(dialog->isVisible());
}

void TDlgVariantsTest::CommandsNeedASelectedRow() {
    const auto dialog = SampleWindow();
    // Clearing the selection leaves no current row, so SelectedRow gives -1 and the preview has no
    // drawing.
    List(*dialog)->clearSelection();
    QCOMPARE(dialog->SelectedRow(), -1);
    QCOMPARE(Preview(*dialog), nullptr);
    // Names are ready for any save prompt; the record lists staying empty after the three clicks
    // show that no button asked for a file, opened a dialog or a box, or opened anything.
    prompts_->SaveNames = {Temp(QStringLiteral("a.dxf")), Temp(QStringLiteral("b.docx"))};
    for (const char* name : {"btnReport", "bbResult", "btnDrawings"}) {
        Button(*dialog, name)->click();
    }
    QVERIFY(prompts_->Dialogs.empty());
    QVERIFY(prompts_->SaveTitles.empty());
    QVERIFY(prompts_->Boxes.empty());
    QVERIFY(prompts_->Opened.empty());
    QVERIFY(dialog->isVisible());
}

// Each variant's cost is the sum of thickness times price. "small fractions" gives 22·0,35+8·0,2 =
// 9,3 and 21·0,35+1,6 = 8,95, both shown as 9, yet {21, 8} comes first because it is cheaper
// before rounding.
void TDlgVariantsTest::CostsAreWholeNumbers_data() {
    QTest::addColumn<std::vector<TThicknesses>>("found");  // in the order found
    QTest::addColumn<TThicknesses>("prices");
    QTest::addColumn<QList<QStringList>>("rows");

    QTest::newRow("below a half down") << std::vector<TThicknesses>{{10.4}} << TThicknesses{1}
                                       << QList<QStringList>{{"10", "10,4"}};
    QTest::newRow("above a half up") << std::vector<TThicknesses>{{10.6}} << TThicknesses{1}
                                     << QList<QStringList>{{"11", "10,6"}};
    QTest::newRow("small fractions of price")
        << std::vector<TThicknesses>{{22, 8}, {21, 8}} << TThicknesses{0.35, 0.2}
        << QList<QStringList>{{"9", "21", "8"}, {"9", "22", "8"}};
    QTest::newRow("cheapest first")
        << std::vector<TThicknesses>{{30, 10}, {20, 10}, {25, 10}} << TThicknesses{2, 1}
        << QList<QStringList>{{"50", "20", "10"}, {"60", "25", "10"}, {"70", "30", "10"}};
    QTest::newRow("equal costs in the order found")
        << std::vector<TThicknesses>{{20, 10}, {10, 20}, {15, 15}} << TThicknesses{1, 1}
        << QList<QStringList>{{"30", "20", "10"}, {"30", "10", "20"}, {"30", "15", "15"}};
    QTest::newRow("a layer priced at nothing")
        << std::vector<TThicknesses>{{18, 40}} << TThicknesses{3.5, 0}
        << QList<QStringList>{{"63", "18", "40"}};
    // Thicknesses as a walk by 0,1 and 0,2 cm adds them up: printed as the
    // grid gives them.
    QTest::newRow("fine steps") << std::vector<TThicknesses>{{22.700000000000067,
                                                              59.80000000000028}}
                                << TThicknesses{1, 1} << QList<QStringList>{{"83", "22,7", "59,8"}};
}

void TDlgVariantsTest::CostsAreWholeNumbers() {
    QFETCH(std::vector<TThicknesses>, found);
    QFETCH(TThicknesses, prices);
    QFETCH(QList<QStringList>, rows);

    const QStringList names = {QStringLiteral("Бетон"), QStringLiteral("Щебень")};
    // Takes as many names as there are priced layers, one or two.
    const TDesign design = LayersOnly(names.mid(0, int(prices.size())));
    // Sized by the number of layers; variants are stored in the order of the found list, which the
    // "equal costs" row relies on.
    TVariantList variants(int(prices.size()));
    for (const TThicknesses& thicknesses : found) {
        variants.StoreVariant(thicknesses, prices);
    }
    // An empty project path is enough here since nothing is written.
    TVariantsWindow dialog(*prompts_, design, variants, QString());
    dialog.show();

    QStringList captions = {QStringLiteral("Стоимость")};
    for (int i = 0; i < int(prices.size()); ++i) {
        // The captions are built as "Слой 1 - Бетон" and so on.
        captions << QStringLiteral("Слой %1 - %2").arg(i + 1).arg(names[i]);
    }
    QCOMPARE(Captions(*List(dialog)), captions);
    QCOMPARE(Cells(*List(dialog)), rows);
    // One to three variants: the count says "вариант" or "варианта".
    QCOMPARE(Child<QLabel>(dialog, "stVarCount")->text(),
             QStringLiteral("Всего %1 %2")
                 .arg(rows.size())
                 .arg(rows.size() == 1 ? QStringLiteral("вариант") : QStringLiteral("варианта")));
    // Even a window opened directly, not through ShowVariants, starts with the first row selected.
    QCOMPARE(dialog.SelectedRow(), 0);
    // Short captions fit and need no hint.
    QVERIFY(CaptionTip(*List(dialog), 1).isEmpty());
    // Nothing can be drawn of such a design: the preview stays empty and
    // says nothing.
    QCOMPARE(Preview(dialog), nullptr);
    QVERIFY(prompts_->Boxes.empty());
}

// Rows are numbered from 1 in the drawing, so row 0 shows "Вариант 1".
void TDlgVariantsTest::PreviewFollowsTheSelection() {
    const auto dialog = SampleWindow();
    const kadrix::TDrawing* first = Preview(*dialog);
    QVERIFY(first != nullptr);
    QVERIFY(HasText(*first, "Вариант 1"));

    // Moving down the list with the keys draws the row reached.
    List(*dialog)->setFocus();
    // Two presses from row 0 reach row 2, whose drawing says "Вариант 3".
    QTest::keyClick(List(*dialog), Qt::Key_Down);
    QTest::keyClick(List(*dialog), Qt::Key_Down);
    QCOMPARE(dialog->SelectedRow(), 2);
    QVERIFY(Preview(*dialog) != nullptr);
    QVERIFY(HasText(*Preview(*dialog), "Вариант 3"));
    QVERIFY(!HasText(*Preview(*dialog), "Вариант 1"));

    // Selecting from code redraws the preview just as moving with the keys does.
    dialog->SelectRow(0);
    QVERIFY(HasText(*Preview(*dialog), "Вариант 1"));
    QVERIFY(prompts_->Boxes.empty());
}

// Creates the application the widgets need and runs every private slot as a test.
QTEST_MAIN(TDlgVariantsTest)
#include "VariantsWindowTest.moc"
