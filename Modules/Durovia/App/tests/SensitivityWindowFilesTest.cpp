// The files and pages of the sensitivity window: the tool's CSV byte for
// byte, both charts as PNG and SVG, charts and table as PDF and on paper,
// the question before a file is replaced and a name of no kind refused.
#include <QImage>
#include <QProcess>
#include <QSvgRenderer>

#include "SensitivityWindowFixture.h"

using namespace durovia;
using namespace durovia::test_util;

class SensitivityWindowFilesTest : public QObject, private TSensitivityWindowFixture {
    Q_OBJECT

  private slots:
    void initTestCase() { StartTestCase(); }
    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    // "Сохранить...": the CSV is the tool's for the same sweep, byte for
    // byte; PNG and SVG both charts; PDF charts and table; the kind of file
    // follows its name, and a name of no kind is refused.
    void savesTheToolsCsvAndThePictures() {
        Sweep("reliability", "0,80", "0,98", 10);
        const QString csv = Save(QStringLiteral("reliability.csv"));
        QCOMPARE(prompts_->SaveTitles.back(), QStringLiteral("Сохранить анализ чувствительности"));
        QCOMPARE(prompts_->Filters.back(),
                 QStringList({"Таблицы CSV (*.csv)", "Рисунки PNG (*.png)", "Рисунки SVG (*.svg)",
                              "Документы PDF (*.pdf)"}));
        QCOMPARE(prompts_->SaveProposed.back(),
                 files_.filePath(QStringLiteral("highway-cat2 - чувствительность.csv")));
        QProcess tool;
        tool.start(QStringLiteral(DUROVIA_CLI_PATH),
                   {"--decimal-separator", ",", "sweep", project_, "--input", "reliability",
                    "--from", "0,80", "--to", "0,98", "--points", "10", "--csv"});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 0);
        const QByteArray printed = tool.readAllStandardOutput();
        QVERIFY(printed.startsWith("Заданная надежность;Стоимость;"));
        QCOMPARE(ReadAll(csv), printed);

        QImage png;
        QVERIFY(png.loadFromData(ReadAll(Save(QStringLiteral("charts.png"))), "PNG"));
        QCOMPARE(png.size(), QSize(2000, 2080));
        QSvgRenderer svg(ReadAll(Save(QStringLiteral("charts.svg"))));
        QVERIFY(svg.isValid());
        QCOMPARE(svg.viewBox(), QRect(0, 0, 1000, 1040));
        const QByteArray pdf = ReadAll(Save(QStringLiteral("sweep.pdf")));
        QVERIFY(pdf.startsWith("%PDF-"));
        QCOMPARE(PdfPages(pdf), 1);

        // Replaced only after Yes; a name of no kind the window writes.
        QFile::remove(files_.filePath(QStringLiteral("sweep.txt")));
        Save(QStringLiteral("sweep.txt"));
        QCOMPARE(prompts_->LastBox(),
                 ErrorBoxText(QStringLiteral("Файл \"%1\" не записан: анализ сохраняется в файлы "
                                             "CSV, PNG, SVG и PDF - укажите одно из этих "
                                             "расширений")
                                  .arg(files_.filePath(QStringLiteral("sweep.txt")))));
        QVERIFY(!QFile::exists(files_.filePath(QStringLiteral("sweep.txt"))));
        const QByteArray before = ReadAll(csv);
        Sweep("reliability", "0,80", "0,84", 3);
        Save(QStringLiteral("reliability.csv"));
        QVERIFY(prompts_->LastBox().contains(u"уже существует"));
        QCOMPARE(ReadAll(csv), before);
        prompts_->Answers.push_back(msg_button::Yes);
        Save(QStringLiteral("reliability.csv"));
        QCOMPARE(ReadAll(csv).count('\n'), 4);
    }

    // "Печатать..." prints the charts and the table, the table running on
    // over the pages as far as it needs, its header on each.
    void printsChartsAndTable() {
        Sweep("reliability", "0,80", "0,98", 10);
        prompts_->PdfPath = files_.filePath(QStringLiteral("printed.pdf"));
        prompts_->PrinterAnswers.push_back(true);
        In<QPushButton>("btnPrint")->click();
        QCOMPARE(prompts_->PrinterDialogs, 1);
        QCOMPARE(PdfPages(ReadAll(prompts_->PdfPath)), 1);
        Sweep("reliability", "0,5", "0,99", 50);
        QCOMPARE(S().Figures().Points.size(), std::size_t(50));
        prompts_->PrinterAnswers.push_back(true);
        In<QPushButton>("btnPrint")->click();
        QCOMPARE(PdfPages(ReadAll(prompts_->PdfPath)), 3);
        QVERIFY(prompts_->Boxes.empty());
    }
};

QTEST_MAIN(SensitivityWindowFilesTest)
#include "SensitivityWindowFilesTest.moc"
