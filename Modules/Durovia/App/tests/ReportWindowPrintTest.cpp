// The report window's printing: the pages as a PDF printer receives them,
// with their header, footer, margins and wrapped rows, and the print button.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "AppTestUtil.h"
#include "ReportWindowFixture.h"
#include "Reports/ReportWindow.h"

using durovia::TReportWindow;
using durovia::test_util::Button;
using durovia::test_util::Lines;
using durovia::test_util::TPdfPrompts;
using durovia::test_util::TScriptedPrompts;

namespace {

// Runs a tool of poppler-utils and answers its standard output.
QString RunPoppler(const QString& tool, const QStringList& arguments) {
    if (QStandardPaths::findExecutable(tool).isEmpty()) {
        qWarning("%s (poppler-utils) is not installed", qPrintable(tool));
        return {};
    }
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished() || process.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

int PdfPages(const QString& path) {
    const QString info = RunPoppler(QStringLiteral("pdfinfo"), {path});
    const auto match = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"),
                                          QRegularExpression::MultilineOption)
                           .match(info);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// One printed page as pdftotext -layout reads it: the header row, the rows of
// the report with their leading blanks (they show the indent), the footer row.
struct TPrintedPage {
    QString Header;
    QStringList Rows;
    QString Footer;
};

// The pages of the PDF at `path`; a page without a header and a footer fails
// the test.
std::vector<TPrintedPage> ReadPrinted(const QString& path) {
    const QString text = RunPoppler(QStringLiteral("pdftotext"),
                                    {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                     QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    QStringList pages = text.split(u'\f');
    pages.removeLast();  // after the last page's form feed
    std::vector<TPrintedPage> printed;
    for (const QString& page : pages) {
        QStringList rows;
        for (const QString& row : page.split(u'\n')) {
            if (!row.trimmed().isEmpty()) {
                rows.append(row);
            }
        }
        if (rows.size() < 2) {
            QTest::qFail("a page without its header and footer", __FILE__, __LINE__);
            return {};
        }
        printed.push_back({rows.takeFirst().simplified(), {}, rows.takeLast().simplified()});
        printed.back().Rows = rows;
    }
    return printed;
}

qsizetype LeadingBlanks(const QString& text) {
    qsizetype count = 0;
    while (count < text.size() && text[count] == u' ') {
        ++count;
    }
    return count;
}

// A line of this many characters fills more than a page, so its rows may go
// on to the next; a shorter one keeps its rows on one page.
constexpr qsizetype kPageLongLine = 10000;

// Checks that the report's rows on the printed pages give back every
// non-blank line of `lines` in order, every character of it: the rows of a
// wrapped line joined, where a row ends at a blank or, when it holds no
// blank, inside a word. The rows after a line's first are indented further
// than it and, unless the line is longer than a page, on the same page.
void VerifyRows(const std::vector<TPrintedPage>& pages, const Lines& lines) {
    struct TRow {
        QString Text;
        int Page;
    };
    std::vector<TRow> rows;
    for (std::size_t page = 0; page < pages.size(); ++page) {
        for (const QString& row : pages[page].Rows) {
            rows.push_back({row, static_cast<int>(page) + 1});
        }
    }
    std::size_t next = 0;
    for (const std::string& line : lines) {
        const QString want = QString::fromStdString(line).simplified();
        if (want.isEmpty()) {
            continue;
        }
        qsizetype at = 0;
        const std::size_t first = next;
        while (at < want.size()) {
            QVERIFY2(next < rows.size(),
                     qPrintable(QStringLiteral("not printed: ") + want.mid(at)));
            const TRow& row = rows[next];
            const QString got = row.Text.simplified();
            if (next > first) {
                const TRow& start = rows[first];
                const QString before = rows[next - 1].Text.simplified();
                if (want[at] == u' ') {
                    ++at;
                } else {
                    QVERIFY2(!before.contains(u' '),
                             qPrintable(QStringLiteral("broken inside a word: ") + before));
                }
                QVERIFY2(LeadingBlanks(row.Text) > LeadingBlanks(start.Text),
                         qPrintable(QStringLiteral("not indented: ") + row.Text));
                QVERIFY2(row.Page == start.Page || want.size() > kPageLongLine,
                         qPrintable(QStringLiteral("split over pages %1 and %2: %3")
                                        .arg(start.Page)
                                        .arg(row.Page)
                                        .arg(want)));
            }
            QVERIFY2(
                !got.isEmpty() && want.mid(at).startsWith(got),
                qPrintable(
                    QStringLiteral("printed \"%1\" where \"%2\" goes on").arg(got, want.mid(at))));
            at += got.size();
            ++next;
        }
    }
    if (next < rows.size()) {
        QFAIL(qPrintable(QStringLiteral("more printed: ") + rows[next].Text));
    }
}

// Checks that every text line of the PDF is at least 15 mm from each edge of
// its page and that no two rows of a page overlap.
void VerifyMarginsAndRows(const QString& path) {
    const QString xml = RunPoppler(QStringLiteral("pdftotext"),
                                   {QStringLiteral("-bbox-layout"), path, QStringLiteral("-")});
    // In points. pdftotext adds up the glyph widths and takes the heights the
    // PDF gives in thousandths of an em, which puts a box up to a few
    // hundredths of a point from the text as drawn.
    constexpr double kRounding = 0.1;
    constexpr double kMargin = 15.0 / 25.4 * 72 - kRounding;
    static const QRegularExpression box(QStringLiteral(
        R"re(<(page) width="([\d.]+)" height="([\d.]+)">|)re"
        R"re(<(line) xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">)re"));
    double width = 0;
    double height = 0;
    int lineCount = 0;
    std::vector<std::pair<double, double>> rows;  // the top and bottom of each line of a page
    // The first two rows of the page that overlap, or the empty text.
    const auto overlap = [&rows] {
        std::sort(rows.begin(), rows.end());
        for (std::size_t i = 1; i < rows.size(); ++i) {
            // Lines whose tops are level are pieces of one row.
            if (rows[i].first - rows[i - 1].first > 0.5 &&
                rows[i].first < rows[i - 1].second - kRounding) {
                return QStringLiteral("rows at %1 and %2 pt overlap")
                    .arg(rows[i - 1].first)
                    .arg(rows[i].first);
            }
        }
        rows.clear();
        return QString();
    };
    for (auto match = box.globalMatch(xml); match.hasNext();) {
        const auto found = match.next();
        if (found.captured(1) == u"page") {
            const QString overlapping = overlap();
            QVERIFY2(overlapping.isEmpty(), qPrintable(overlapping));
            width = found.captured(2).toDouble();
            height = found.captured(3).toDouble();
            continue;
        }
        ++lineCount;
        const double xMin = found.captured(5).toDouble();
        const double yMin = found.captured(6).toDouble();
        const double xMax = found.captured(7).toDouble();
        const double yMax = found.captured(8).toDouble();
        QVERIFY2(xMin >= kMargin && yMin >= kMargin && xMax <= width - kMargin &&
                     yMax <= height - kMargin,
                 qPrintable(QStringLiteral("a line at (%1, %2)-(%3, %4) pt on a %5 × %6 pt page")
                                .arg(xMin)
                                .arg(yMin)
                                .arg(xMax)
                                .arg(yMax)
                                .arg(width)
                                .arg(height)));
        rows.emplace_back(yMin, yMax);
    }
    const QString overlapping = overlap();
    QVERIFY2(overlapping.isEmpty(), qPrintable(overlapping));
    QVERIFY(lineCount > 0);
}

// Checks the whole PDF: `pages` pages (0: more than one), each with the
// header `caption` and `project` and the footer with today's date and its
// page number, the report's rows (VerifyRows) and the margins. Answers the
// pages as read.
std::vector<TPrintedPage> VerifyPrinted(const QString& path, const Lines& lines,
                                        const QString& caption, const QString& project, int pages) {
    if (!QFile::exists(path)) {
        QTest::qFail("nothing was printed", __FILE__, __LINE__);
        return {};
    }
    const std::vector<TPrintedPage> printed = ReadPrinted(path);
    const auto count = static_cast<int>(printed.size());
    if (pages == 0 ? count < 2 : count != pages) {
        QTest::qFail(qPrintable(QStringLiteral("%1 page(s) printed").arg(count)), __FILE__,
                     __LINE__);
        return {};
    }
    if (count != PdfPages(path)) {
        QTest::qFail("pdfinfo and pdftotext disagree on the pages", __FILE__, __LINE__);
        return {};
    }
    // The date is taken when the printing begins, maybe before midnight.
    const QDate today = QDate::currentDate();
    for (int page = 1; page <= count; ++page) {
        const TPrintedPage& read = printed[static_cast<std::size_t>(page) - 1];
        const QString number = QStringLiteral(" Страница %1 из %2").arg(page).arg(count);
        if (read.Header != caption + u' ' + project ||
            (read.Footer != today.toString(QStringLiteral("dd.MM.yyyy")) + number &&
             read.Footer != today.addDays(-1).toString(QStringLiteral("dd.MM.yyyy")) + number)) {
            QTest::qFail(qPrintable(QStringLiteral("page %1: header \"%2\", footer \"%3\"")
                                        .arg(page)
                                        .arg(read.Header, read.Footer)),
                         __FILE__, __LINE__);
            return {};
        }
    }
    VerifyRows(printed, lines);
    if (!QTest::currentTestFailed()) {
        VerifyMarginsAndRows(path);
    }
    return printed;
}

Lines NumberedLines(int count) {
    Lines lines;
    for (int i = 1; i <= count; ++i) {
        lines.push_back("Строка отчета " + std::to_string(i));
    }
    return lines;
}

// A line of words, `words` of them, far wider than a page for 30 or more.
std::string WideLine(int words = 30) {
    std::string line = "Широкая";
    for (int i = 0; i < words; ++i) {
        line += " колонка" + std::to_string(i);
    }
    return line;
}

// A word of `size` characters, digits and letters, that has no blank to
// break at.
std::string LongWord(int size) {
    static const QString kAlphabet = QStringLiteral("0123456789АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЭЮЯ");
    QString word;
    for (int i = 0; i < size; ++i) {
        word.append(kAlphabet[i % kAlphabet.size()]);
    }
    return word.toStdString();
}

// The line of a user's material, as the construction's report gives it.
const std::string kMaterialLine =
    "   Слой 3: Щебень, обработанный вяжущим (доп. материал 900001): Gamma=2,40, E1=3200,00, "
    "E2=1800,00, E3=900,00, M=4,00, Alpha=5,50, R0=1,60, C=0,00400, C_стат=0,00000, Phi=36,00, "
    "Phi_стат=34,00";

}  // namespace

class TReportWindowPrintTest : public QObject {
    Q_OBJECT

  private slots:
    void PrintLinesToPdf_data();
    void PrintLinesToPdf();
    void WrappedLineStaysOnOnePage();
    void PrintButton_data();
    void PrintButton();
};

void TReportWindowPrintTest::PrintLinesToPdf_data() {
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<QString>("projectFile");
    QTest::addColumn<QString>("projectName");  // in the header
    QTest::addColumn<int>("pages");            // 0: more than one
    QTest::newRow("wide lines of words, a user's material")
        << Lines{"Сбор нагрузки", "", WideLine(), kMaterialLine, "  h = 22 см", ""}
        << QStringLiteral("/home/инженер/проекты/highway-cat2.rrc")
        << QStringLiteral("highway-cat2.rrc") << 1;
    QTest::newRow("a word wider than the page, alone and among words")
        << Lines{LongWord(400), "Начало " + LongWord(400) + " конец"} << QString()
        << QStringLiteral("Без имени") << 1;
    QTest::newRow("a line longer than a page")
        << Lines{"Первая", LongWord(30000), WideLine(1500), "Последняя"}
        << QStringLiteral("Без имени") << QStringLiteral("Без имени") << 0;
    QTest::newRow("200 lines over several pages")
        << NumberedLines(200) << QStringLiteral("отчет.rrc") << QStringLiteral("отчет.rrc") << 0;
    QTest::newRow("empty report: a page with the header and footer")
        << Lines{} << QString() << QStringLiteral("Без имени") << 1;
}

void TReportWindowPrintTest::PrintLinesToPdf() {
    QFETCH(Lines, lines);
    QFETCH(QString, projectFile);
    QFETCH(QString, projectName);
    QFETCH(int, pages);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("отчет.pdf"));
    TScriptedPrompts prompts;
    const QString caption = QStringLiteral("Результаты расчетов");
    TReportWindow dialog(prompts, caption, lines, nullptr, projectFile);
    QCOMPARE(dialog.ProjectName(), projectName);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    dialog.PrintLines(printer);
    VerifyPrinted(path, lines, caption, projectName, pages);
}

void TReportWindowPrintTest::WrappedLineStaysOnOnePage() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    TScriptedPrompts prompts;
    const auto print = [&](const Lines& lines, const QString& name) {
        TReportWindow dialog(prompts, QStringLiteral("Отчет"), lines);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(name));
        dialog.PrintLines(printer);
        return VerifyPrinted(dir.filePath(name), lines, QStringLiteral("Отчет"),
                             QStringLiteral("Без имени"), 0);
    };
    // Short lines fill every page but the last.
    const std::vector<TPrintedPage> full = print(NumberedLines(300), QStringLiteral("full.pdf"));
    if (QTest::currentTestFailed()) {
        return;
    }
    const qsizetype rowsPerPage = full.front().Rows.size();
    for (std::size_t page = 1; page + 1 < full.size(); ++page) {
        QCOMPARE(full[page].Rows.size(), rowsPerPage);
    }
    // A line of three rows after a page less one of short lines goes to the
    // next page whole (VerifyPrinted checks that), after a short page.
    Lines lines = NumberedLines(static_cast<int>(rowsPerPage) - 1);
    lines.push_back(WideLine(50));
    lines.push_back("Конец");
    const std::vector<TPrintedPage> kept = print(lines, QStringLiteral("kept.pdf"));
    if (QTest::currentTestFailed()) {
        return;
    }
    QCOMPARE(kept.size(), std::size_t{2});
    QCOMPARE(kept[0].Rows.size(), rowsPerPage - 1);
    QVERIFY2(kept[1].Rows.size() >= 3, "the line did not wrap");
}

void TReportWindowPrintTest::PrintButton_data() {
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("error");
    QTest::newRow("printer chosen") << true << QStringLiteral("отчет.pdf") << QString();
    QTest::newRow("printer dialog cancelled") << false << QStringLiteral("отчет.pdf") << QString();
    QTest::newRow("printer refuses the document")
        << true << QStringLiteral("нет/отчет.pdf")
        << QStringLiteral("Ошибка печати: принтер не принял документ.");
}

void TReportWindowPrintTest::PrintButton() {
    QFETCH(bool, answer);
    QFETCH(QString, name);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    TPdfPrompts prompts;
    prompts.PdfPath = dir.filePath(name);
    prompts.PrinterAnswers.push_back(answer);
    const Lines lines{"Проверка прочности", "", "Расчет окончен"};
    TReportWindow dialog(prompts, QStringLiteral("Отчет"), lines);
    dialog.show();
    if (!error.isEmpty()) {
        QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    }
    QTest::mouseClick(Button(dialog, "btnPrint"), Qt::LeftButton);

    QCOMPARE(prompts.PrinterDialogs, 1);
    QVERIFY(dialog.isVisible());
    if (!error.isEmpty()) {
        QCOMPARE(prompts.Boxes.size(), std::size_t{1});
        QCOMPARE(prompts.Boxes[0].Text, error);
        QCOMPARE(prompts.Boxes[0].Icon, durovia::TMsgIcon::Error);
        return;
    }
    QVERIFY2(prompts.Boxes.empty(), qPrintable(prompts.LastBox()));
    if (answer) {
        VerifyPrinted(prompts.PdfPath, lines, QStringLiteral("Отчет"), QStringLiteral("Без имени"),
                      1);
    } else {
        QVERIFY(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
}

QTEST_MAIN(TReportWindowPrintTest)
#include "ReportWindowPrintTest.moc"
