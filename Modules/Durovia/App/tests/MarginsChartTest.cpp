// The margins chart "Запасы прочности": beside the preview of the variants
// window, its bars read through the chart's series against the checks of the
// selected variant, a failing bar red, the error of the checks in the chart's
// place, the whole text of a bar as its hint; and the chart printed after the
// report of a variant, on the report's last page or on a page of its own.
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHelpEvent>
#include <QHorizontalBarSeries>
#include <QLineSeries>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolTip>
#include <QValueAxis>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Platform/Prompts.h"
#include "Reports/MarginsChart.h"
#include "Reports/ReportWindow.h"
#include "StrengthMargins.h"
#include "VariantCheck.h"
#include "VariantsWindowFixture.h"

using namespace durovia;
using namespace durovia::test_util;

namespace {

using TMargins = std::vector<TStrengthMargin>;

// One bar of the chart as its series holds it, from the top: the label of
// its category (a wrapped label joined again), its length and whether it is
// drawn in the failing colour.
struct TBar {
    QString Label;
    double Value = 0;
    bool Failing = false;
};

QBarSet& Bars(const QChart& chart) {
    const auto* series = qobject_cast<const QHorizontalBarSeries*>(chart.series().front());
    if (series == nullptr || series->count() != 1) {
        throw std::runtime_error("the chart has no series of bars");
    }
    return *series->barSets().front();
}

std::vector<TBar> ChartBars(const QChart& chart) {
    const QBarSet& set = Bars(chart);
    auto* axis = qobject_cast<QBarCategoryAxis*>(chart.axes(Qt::Vertical).front());
    std::vector<TBar> bars;
    // The categories count from the bottom.
    for (int i = set.count() - 1; i >= 0; --i) {
        QString label = axis->categories().value(i);
        label.replace(QStringLiteral("<br>"), QStringLiteral(" "));
        bars.push_back({label, set.at(i), set.isBarSelected(i)});
    }
    return bars;
}

// The margins of the checks of `thicknesses` over `design`.
TMargins Expected(const TDesign& design, const std::vector<double>& thicknesses) {
    return StrengthMargins(RunVariantChecks(design, thicknesses).Checks);
}

// Checks the chart of the view against `expected`: a bar each, in order,
// with the label, the ratio and the colour of its verdict; the set's colours;
// the line at 1.
void VerifyChart(const TMarginsView& view, const TMargins& expected) {
    QVERIFY(!expected.empty());
    QChart* chart = view.Chart();
    QVERIFY(chart != nullptr);
    QCOMPARE(view.Text(), QString());
    QCOMPARE(chart->title(), QStringLiteral("Запасы прочности"));
    const std::vector<TBar> bars = ChartBars(*chart);
    QCOMPARE(bars.size(), expected.size());
    for (std::size_t i = 0; i < bars.size(); ++i) {
        QCOMPARE(bars[i].Label, Qs(expected[i].Label));
        QCOMPARE(bars[i].Value, static_cast<double>(expected[i].Ratio));
        QCOMPARE(bars[i].Failing, !expected[i].Passed);
    }
    QCOMPARE(Bars(*chart).color(), MarginPassedColor());
    QCOMPARE(Bars(*chart).selectedColor(), MarginFailedColor());
    QCOMPARE(MarginFailedColor(), QColor(0xd6, 0x27, 0x28));
    const auto* required = qobject_cast<const QLineSeries*>(chart->series().back());
    QVERIFY(required != nullptr);
    QCOMPARE(required->count(), 2);
    QCOMPARE(required->at(0).x(), 1.0);
    QCOMPARE(required->at(1).x(), 1.0);
    const auto* values = qobject_cast<const QValueAxis*>(chart->axes(Qt::Horizontal).front());
    QCOMPARE(values->min(), 0.0);
    QVERIFY(values->max() > 1.0);
}

TMarginsView& MarginsView(const QWidget& dialog) {
    return *Child<TMarginsView>(dialog, QStringLiteral("chMarginsView"));
}

// The text of each page of a PDF, as pdftotext reads it.
QStringList PdfPages(const QString& path) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        throw std::runtime_error("pdftotext (poppler-utils) is not installed");
    }
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!process.waitForFinished() || process.exitCode() != 0) {
        throw std::runtime_error("pdftotext failed");
    }
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(u'\f');
    pages.removeLast();  // after the last page's form feed
    return pages;
}

// Prints the report window to a PDF file and answers its pages.
QStringList PrintedPages(const TReportWindow& report, const QString& path) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    report.PrintLines(printer);
    return PdfPages(path);
}

}  // namespace

class MarginsChartTest : public QObject, private TVariantsFixture {
    Q_OBJECT

  private slots:
    void initTestCase() { FindSampleVariants(); }
    void init() { MakePrompts(); }
    void cleanup() { DropPrompts(); }

    void chartFollowsTheSelectedVariant() {
        const auto dialog = SampleWindow();
        const TMarginsView& view = MarginsView(*dialog);
        const TMargins first = Expected(sample_, variants_->GetVariantThicknesses(0));
        VerifyChart(view, first);

        // Another variant, another chart: the fifth has other margins.
        dialog->SelectRow(4);
        const TMargins fifth = Expected(sample_, variants_->GetVariantThicknesses(4));
        QVERIFY(std::mismatch(first.begin(), first.end(), fifth.begin(), fifth.end(),
                              [](const TStrengthMargin& a, const TStrengthMargin& b) {
                                  return a.Ratio == b.Ratio;
                              })
                    .first != first.end());
        VerifyChart(view, fifth);
        // And back: the chart of a row seen before is the same.
        dialog->SelectRow(0);
        VerifyChart(view, first);

        // No row, no chart and no text.
        dialog->SelectRow(-1);
        QCOMPARE(view.Chart(), nullptr);
        QCOMPARE(view.Text(), QString());
        QVERIFY(prompts_->Boxes.empty());
    }

    void failingBarIsRed() {
        // The cheapest variant with a slab of 18 cm, which the slab's check
        // refuses, and the variant as found.
        const std::vector<double> found = variants_->GetVariantThicknesses(0);
        std::vector<double> thin = found;
        thin[0] = 18;
        TVariantList variants(variants_->LayerCount());
        const std::vector<double> prices = LayerPrices(sample_);
        variants.StoreVariant(found, prices);
        variants.StoreVariant(thin, prices);
        TVariantsWindow dialog(*prompts_, sample_, variants, project_);
        dialog.show();
        // The thin slab is the cheaper.
        QCOMPARE(variants.GetVariantThicknesses(0), thin);
        const TMargins failing = Expected(sample_, thin);
        QVERIFY(std::any_of(failing.begin(), failing.end(),
                            [](const TStrengthMargin& m) { return !m.Passed; }));
        QVERIFY(std::any_of(failing.begin(), failing.end(),
                            [](const TStrengthMargin& m) { return m.Passed; }));
        VerifyChart(MarginsView(dialog), failing);
        dialog.SelectRow(1);
        VerifyChart(MarginsView(dialog), Expected(sample_, found));
        QVERIFY(prompts_->Boxes.empty());
    }

    void errorTakesTheChartsPlace() {
        // Nothing can be checked over a design of named layers only.
        const TDesign design = LayersOnly({QStringLiteral("Бетон")});
        TVariantList variants(1);
        variants.StoreVariant({22}, {1});
        QString expected;
        try {
            (void)RunVariantChecks(design, {22});
            QFAIL("the checks ran");
        } catch (const std::exception& e) {
            expected = ErrorBoxText(Qs(kadrix::UserMessage(e)));
        }
        TVariantsWindow dialog(*prompts_, design, variants, QString());
        dialog.show();
        QCOMPARE(MarginsView(dialog).Chart(), nullptr);
        QVERIFY(!expected.isEmpty());
        QCOMPARE(MarginsView(dialog).Text(), expected);
        // Shown where the chart goes, not in a box.
        QVERIFY(Child<QWidget>(dialog, QStringLiteral("stMarginsText"))->isVisible());
        QVERIFY(prompts_->Boxes.empty());
    }

    void numbersTakeTheSeparatorInForce_data() {
        QTest::addColumn<char>("separator");
        QTest::newRow("comma") << ',';
        QTest::newRow("point") << '.';
    }
    void numbersTakeTheSeparatorInForce() {
        QFETCH(char, separator);
        kadrix::SetDecimalSeparator(separator);
        const auto chart =
            MakeMarginsChart({{1, "Изгиб плиты", 0, "Изгиб плиты, слой 1", 1.25L, true}}, 200);
        kadrix::SetDecimalSeparator(',');
        QVERIFY(chart->localizeNumbers());
        QCOMPARE(chart->locale().decimalPoint(), QString(QChar::fromLatin1(separator)));
        QCOMPARE(chart->locale().toString(1.5, 'f', 1),
                 QStringLiteral("1") + QChar::fromLatin1(separator) + u'5');
        const auto* values = qobject_cast<const QValueAxis*>(chart->axes(Qt::Horizontal).front());
        QCOMPARE(values->labelFormat(), QStringLiteral("%.1f"));
    }

    void barTellsItsWholeText() {
        const auto dialog = SampleWindow();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        const TMarginsView& view = MarginsView(*dialog);
        const TMargins& margins = view.Margins();
        // The longest label, which the chart wraps or shortens.
        const auto longest = std::max_element(
            margins.begin(), margins.end(), [](const TStrengthMargin& a, const TStrengthMargin& b) {
                return a.Label.size() < b.Label.size();
            });
        const auto row = static_cast<int>(margins.end() - longest - 1);
        auto* chartView = Child<QChartView>(*dialog, QStringLiteral("chMargins"));
        QChart* chart = view.Chart();
        // The middle of the bar, and the left of its label.
        const QPointF middle = chart->mapToPosition(
            QPointF(static_cast<double>(longest->Ratio) / 2, row), chart->series().front());
        for (const QPointF at : {middle, QPointF(chart->plotArea().left() / 2, middle.y())}) {
            const QPoint pos = chartView->mapFromScene(chart->mapToScene(at));
            QHelpEvent help(QEvent::ToolTip, pos, chartView->viewport()->mapToGlobal(pos));
            QApplication::sendEvent(chartView->viewport(), &help);
            QCOMPARE(QToolTip::text(), MarginTip(*longest));
        }
        QVERIFY(MarginTip(*longest).startsWith(Qs(longest->Label) + u'\n'));
        QToolTip::hideText();
    }

    void reportPrintsTheChartAfterItsLines() {
        auto pdf = std::make_unique<TPdfPrompts>();
        pdf->PdfPath = Temp(QStringLiteral("отчет.pdf"));
        pdf->PrinterAnswers = {true};
        TPdfPrompts& prompts = *pdf;
        prompts_ = std::move(pdf);
        const auto dialog = SampleWindow();
        dialog->SelectRow(2);
        const TMargins expected = Expected(sample_, variants_->GetVariantThicknesses(2));
        TMargins given;
        std::vector<std::string> lines;
        prompts.When<TReportWindow>([&](TReportWindow& report) {
            given = report.Margins();
            lines = report.Lines();
            Child<QPushButton>(report, QStringLiteral("btnPrint"))->click();
            report.reject();
        });
        Button(*dialog, "btnReport")->click();
        QCOMPARE(prompts.PrinterDialogs, 1);
        QCOMPARE(given.size(), expected.size());
        for (std::size_t i = 0; i < given.size(); ++i) {
            QCOMPARE(given[i].Label, expected[i].Label);
            QCOMPARE(given[i].Ratio, expected[i].Ratio);
        }
        // The chart's title and every label come after the report's last
        // line, on the last page.
        const QStringList pages = PdfPages(prompts.PdfPath);
        QVERIFY(!pages.isEmpty());
        const QString last = pages.back();
        const qsizetype title = last.indexOf(QStringLiteral("Запасы прочности"));
        QVERIFY(title >= 0);
        const auto lastLine = std::find_if(lines.rbegin(), lines.rend(), [](const std::string& l) {
            return !Qs(l).trimmed().isEmpty();
        });
        QVERIFY(lastLine != lines.rend());
        QVERIFY(last.lastIndexOf(Qs(*lastLine).trimmed()) < title);
        for (const TStrengthMargin& margin : expected) {
            QVERIFY2(last.indexOf(Qs(margin.Label), title) > title, margin.Label.c_str());
            QVERIFY2(last.contains(Qs(kadrix::FloatToStrFixed(margin.Ratio, 2))),
                     margin.Label.c_str());
        }
        QVERIFY(prompts.Boxes.empty());
    }

    void chartTakesAPageOfItsOwnWhenTheLastIsFull() {
        const TMargins margins = {{2, "Сдвиг", 2, "Сдвиг, слой 3", 0.93L, false},
                                  {8, "Морозоустойчивость", -1, "Морозоустойчивость", 1.3L, true}};
        // How many rows a page holds: the rows of the first of two pages.
        std::vector<std::string> many;
        for (int i = 1; i <= 200; ++i) {
            many.push_back("Строка " + std::to_string(i));
        }
        const QStringList plain = PrintedPages(
            TReportWindow(*prompts_, QStringLiteral("Отчет"), many), Temp(QStringLiteral("a.pdf")));
        QVERIFY(plain.size() >= 2);
        QVERIFY(!plain.join(QString()).contains(QStringLiteral("Запасы прочности")));
        const auto rowsPerPage =
            static_cast<std::size_t>(plain.front().count(QStringLiteral("Строка ")));
        QVERIFY(rowsPerPage > 10);

        const struct {
            std::size_t Lines;
            int Pages;
        } kCases[] = {{3, 1}, {rowsPerPage, 2}};
        for (const auto& c : kCases) {
            TReportWindow report(*prompts_, QStringLiteral("Отчет"),
                                 std::vector<std::string>(many.begin(), many.begin() + c.Lines));
            report.SetMargins(margins);
            const QStringList pages = PrintedPages(report, Temp(QStringLiteral("b.pdf")));
            QCOMPARE(pages.size(), c.Pages);
            QVERIFY(pages.back().contains(QStringLiteral("Запасы прочности")));
            QVERIFY(pages.back().contains(QStringLiteral("Сдвиг, слой 3")));
            QVERIFY(pages.back().contains(QStringLiteral("0,93")));
            QVERIFY(pages.back().contains(QStringLiteral("Страница %1 из %1").arg(c.Pages)));
            // A page of its own holds no line of the report.
            QCOMPARE(pages.back().contains(QStringLiteral("Строка ")), c.Pages == 1);
        }
    }
};

QTEST_MAIN(MarginsChartTest)
#include "MarginsChartTest.moc"
