// The sensitivity window: the range proposed around the design's value, the
// charts' series and the table against the core's sweep, the design taken
// at each calculation, the mistakes refused before a run, "Стоп" and the
// closing of the program during a sweep.
#include <QCategoryAxis>
#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QValueAxis>
#include <QWindow>
#include <optional>

#include "Reports/ReportWindow.h"
#include "Selection/ProgressForm.h"
#include "SensitivityWindowFixture.h"

using namespace durovia;
using namespace durovia::test_util;

class SensitivityWindowTest : public QObject, private TSensitivityWindowFixture {
    Q_OBJECT

  private slots:
    void initTestCase() { StartTestCase(); }
    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    // "Расчет → Анализ чувствительности..." shows one window, kept when
    // closed; its controls have their names and letters, each label naming
    // its input.
    void menuOpensOneWindowWithLetters() {
        TSensitivityWindow& window = S();
        QVERIFY(window.isVisible());
        QCOMPARE(window.windowTitle(), QStringLiteral("Анализ чувствительности"));
        window.close();
        window_->findChild<QAction*>(QStringLiteral("miCalcSensitivity"))->trigger();
        QCOMPARE(&S(), &window);
        QVERIFY(window.isVisible());
        QCOMPARE(window_->findChildren<TSensitivityWindow*>().size(), 1);

        QStringList letters;
        for (auto* label : window.findChildren<QLabel*>()) {
            if (label->buddy() != nullptr) {
                letters << label->text().mid(label->text().indexOf(u'&') + 1, 1).toLower();
                QVERIFY(!label->buddy()->objectName().isEmpty());
            }
        }
        for (auto* button : window.findChildren<QPushButton*>()) {
            letters << button->text().mid(button->text().indexOf(u'&') + 1, 1).toLower();
        }
        QCOMPARE(letters.size(), 8);
        QCOMPARE(letters.removeDuplicates(), 0);
        for (const char* name :
             {"cbInput", "edFrom", "edTo", "sePoints", "btnCalc", "chCost", "chThickness",
              "lbLegend", "lbNote", "lvPoints", "btnSave", "btnPrint", "btnClose"}) {
            QVERIFY2(window.findChild<QWidget*>(QString::fromLatin1(name)) != nullptr, name);
        }
        // Nothing to save or print before a sweep.
        QVERIFY(!In<QPushButton>("btnSave")->isEnabled());
        QVERIFY(!In<QPushButton>("btnPrint")->isEnabled());
    }

    // The bounds proposed for the input chosen are the core's, around the
    // design's value; a change of the points proposes them anew until the
    // designer types bounds of his own.
    void proposesTheRangeAroundTheDesignsValue() {
        auto* from = In<QLineEdit>("edFrom");
        auto* to = In<QLineEdit>("edTo");
        const auto proposed = [this](const char* input, int points) {
            const TSensitivityRange range =
                ProposedSensitivityRange(window_->Design(), input, points);
            return QStringList{Qs(range.FromText), Qs(range.ToText)};
        };
        QCOMPARE(In<QComboBox>("cbInput")->currentData().toString(), QStringLiteral("traffic1"));
        QCOMPARE(QStringList({from->text(), to->text()}), proposed("traffic1", 11));
        Choose("reliability");
        QCOMPARE(QStringList({from->text(), to->text()}), QStringList({"0,79", "0,99"}));
        In<QSpinBox>("sePoints")->setValue(2);
        QCOMPARE(QStringList({from->text(), to->text()}), proposed("reliability", 2));
        from->setText(QStringLiteral("0,8"));
        In<QSpinBox>("sePoints")->setValue(5);
        QCOMPARE(
            QStringList({from->text(), to->text()}),
            QStringList(
                {"0,8", Qs(ProposedSensitivityRange(window_->Design(), "reliability", 2).ToText)}));
        Choose("life");
        QCOMPARE(QStringList({from->text(), to->text()}), proposed("life", 5));
    }

    // The charts and the table hold the core's sweep of the sample over the
    // reliability: the cost line through the points with a construction, the
    // layers' stacked thicknesses, no bar and no line at 0,98 where none
    // passes, the design's 0,95 marked in both, the values on the axis as
    // typed.
    void chartsAndTableHoldTheCoresSweep() {
        Sweep("reliability", "0,80", "0,98", 10);
        const std::vector<TSensitivityPoint> expected = CoreSweep("reliability", 0.8L, 0.98L, 10);
        QCOMPARE(expected.size(), std::size_t(10));
        const TSweepFigures& figures = S().Figures();
        QCOMPARE(figures.Points.size(), expected.size());
        QVERIFY(!figures.Stopped);

        QList<QPointF> costs;
        std::map<QString, QList<qreal>> bars;
        const std::vector<std::string> header =
            SensitivityTableHeader(window_->Design(), "Заданная надежность");
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const TSensitivityPoint& point = expected[i];
            QCOMPARE(figures.Points[i].Found, point.Found);
            if (point.Found) {
                costs << QPointF(double(i), point.Cost);
            }
            for (int layer = 0; layer < window_->Design().LayerCount(); ++layer) {
                bars[Qs(header[std::size_t(layer) + 2])]
                    << (point.Found ? kadrix::RoundToGrid(point.Thicknesses[std::size_t(layer)])
                                    : 0.0);
            }
            QCOMPARE(Row(int(i)), Qss(SensitivityTableRow(window_->Design(), point)));
        }
        QVERIFY(!expected.back().Found);
        QCOMPARE(expected.back().Message, std::string(kNoVariantMessage));
        QCOMPARE(CostPoints(CostChart()), costs);
        QCOMPARE(CostPieces(CostChart()), 1);
        QCOMPARE(Bars(ThicknessChart()), bars);
        QCOMPARE(Row(9).back(), QString::fromUtf8(kNoVariantMessage));
        QCOMPARE(In<QTableWidget>("lvPoints")->horizontalHeaderItem(0)->text(),
                 QStringLiteral("Заданная надежность"));
        QCOMPARE(In<QLabel>("lbNote")->text(),
                 QStringLiteral("Нет конструкции, удовлетворяющей условиям, при значениях: 0,98 "
                                "(причины - в таблице)."));

        // The points' values along the axis, as typed; 0,95 halfway between
        // the eighth and the ninth, over the whole height.
        for (QChart* chart : {&CostChart(), &ThicknessChart()}) {
            auto* x = qobject_cast<QCategoryAxis*>(chart->axes(Qt::Horizontal).front());
            QVERIFY(x != nullptr);
            QCOMPARE(x->categoriesLabels(), QStringList({"0,8", "0,82", "0,84", "0,86", "0,88",
                                                         "0,9", "0,92", "0,94", "0,96", "0,98"}));
            QCOMPARE(x->titleText(), QStringLiteral("Заданная надежность"));
            const QLineSeries* own = OwnValueLine(*chart);
            QVERIFY(own != nullptr);
            QCOMPARE(own->name(), QStringLiteral("Значение в проекте: 0,95"));
            const auto* y = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).front());
            QCOMPARE(own->points(), QList<QPointF>({{7.5, y->min()}, {7.5, y->max()}}));
        }
        QCOMPARE(ThicknessChart().axes(Qt::Vertical).front()->titleText(),
                 QStringLiteral("Толщина, см"));
        QCOMPARE(In<TChartLegend>("lbLegend")->Entries().back().Name,
                 QStringLiteral("Значение в проекте: 0,95"));
        QVERIFY(In<QPushButton>("btnSave")->isEnabled());
        QVERIFY(prompts_->Boxes.empty());
    }

    // Pieces of line and gaps, the marker and the note, from the figures of
    // a sweep as they may come: none passing in the middle, the design's
    // value outside the range, a stop.
    void chartsBreakAtPointsWithoutConstruction() {
        TSweepFigures figures;
        ReadProjectFile(figures.Design, TEST_SOURCE_ROOT "/examples/highway-cat2.rrc");
        figures.Caption = figures.AxisTitle = "Глубина промерзания";
        figures.Texts = {"1", "1,5", "2", "2,5", "3"};
        figures.From = 1;
        figures.To = 3;
        const auto point = [](const char* text, double cost) {
            TSensitivityPoint p;
            p.Text = text;
            p.Found = cost > 0;
            p.Cost = cost;
            p.Thicknesses = {22, 14, 70, 0};
            p.Message = cost > 0 ? "" : "Ошибка";
            return p;
        };
        figures.Points = {point("1", 100), point("1,5", 0), point("2", 110), point("2,5", 120)};
        figures.OwnValue = 4;
        figures.Stopped = true;
        QChart cost;
        FillCostChart(cost, figures);
        QCOMPARE(CostPieces(cost), 2);
        QCOMPARE(CostPoints(cost), QList<QPointF>({{0, 100}, {2, 110}, {3, 120}}));
        QVERIFY(OwnValueLine(cost) == nullptr);
        QChart thickness;
        FillThicknessChart(thickness, figures);
        QCOMPARE(Bars(thickness).at(QStringLiteral("Слой 1 - Бетон цементный дорожный класса Btb "
                                                   "4,0")),
                 QList<qreal>({22, 0, 22, 22}));
        QCOMPARE(SweepNote(figures),
                 QStringLiteral("Нет конструкции, удовлетворяющей условиям, при значениях: 1,5 "
                                "(причины - в таблице).\nЗначение в проекте (4) лежит вне "
                                "диапазона.\nРасчет остановлен: рассчитано точек - 4 из 5."));
        figures.OwnValue = 1.25L;
        QCOMPARE(OwnValuePlace(figures), std::optional(0.5));
        FillCostChart(cost, figures);
        QCOMPARE(OwnValueLine(cost)->points().front().x(), 0.5);
        // The chart filled again holds the new figures only.
        QCOMPARE(CostPieces(cost), 2);
    }

    // "Рассчитать" takes the design as it is then: an input changed in the
    // main window counts, and an input the design no longer offers is told.
    void takesTheDesignAtEachCalculation() {
        Sweep("growth", "1", "1,08", 2);
        QCOMPARE(S().Figures().Design.Kn(), std::string("0,95"));
        auto* kn = Child<QComboBox>(*window_, QStringLiteral("cbKn"));
        kn->setEditText(QStringLiteral("0,9"));
        In<QPushButton>("btnCalc")->click();
        QCOMPARE(S().Figures().Design.Kn(), std::string("0,9"));
        const std::vector<TSensitivityPoint> expected = CoreSweep("growth", 1, 1.08L, 2);
        QCOMPARE(S().Figures().Points.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            QCOMPARE(S().Figures().Points[i].Cost, expected[i].Cost);
        }

        // With ΣNp given, the traffic and the growth are no inputs any more.
        Choose("traffic4");
        Child<QCheckBox>(*window_, QStringLiteral("cbEnterSNp"))->setChecked(true);
        In<QPushButton>("btnCalc")->click();
        QCOMPARE(prompts_->LastBox(),
                 ErrorBoxText(QStringLiteral("Проект больше не содержит выбранного исходного "
                                             "данного: выберите его заново")));
        QCOMPARE(In<QComboBox>("cbInput")->itemData(0).toString(), QStringLiteral("snp"));
    }

    // A bound that is no number, a range of no width, points off the whole
    // numbers and wrong layers are told in Russian, and nothing runs.
    void mistakesAreToldBeforeARun() {
        struct Case {
            const char* input;
            const char* from;
            const char* to;
            int points;
            QString message;
            const char* focus;
        };
        const Case cases[] = {
            {"reliability", "0.8", "0,9", 3,
             "Граница диапазона \"От\" - не число: \"0.8\" (разделитель дробной части - \",\")",
             "edFrom"},
            {"reliability", "0,8", " ", 3, "Не задана граница диапазона \"До\"", "edTo"},
            {"frost", "1,5", "1,50", 3, "Границы диапазона \"От\" и \"До\" совпадают", "edTo"},
            {"life", "20", "25", 3,
             "\"Срок службы, лет\" - целое число, а точка 2 приходится на 22,5. Задайте границы "
             "и число точек так, чтобы все точки были целыми.",
             nullptr},
        };
        TWhenShown<TProgressForm> progress([](TProgressForm&) {});
        for (const Case& c : cases) {
            Sweep(c.input, c.from, c.to, c.points);
            QCOMPARE(prompts_->LastBox(), ErrorBoxText(c.message));
            QCOMPARE(prompts_->Boxes.back().Icon, TMsgIcon::Error);
            if (c.focus != nullptr) {
                QCOMPARE(S().focusWidget(), In<QWidget>(c.focus));
            }
            QVERIFY(S().Figures().Empty());
        }
        QVERIFY(!progress.Acted());

        // Layers whose ranges are wrong: their problems, and no chart.
        QVERIFY(window_->OpenProjectFile(Project(files_, {{22, 28, 1}, {14, 20, 2}, {80, 70, 5}})));
        QStringList lines;
        prompts_->When<TReportWindow>([&lines](TReportWindow& view) {
            lines = Qss(view.Lines());
            view.reject();
        });
        Sweep("reliability", "0,9", "0,95", 2);
        QCOMPARE(lines, QStringList({"Hmax < Hmin \"Песок средней крупности\""}));
        QVERIFY(S().Figures().Empty());
        QVERIFY(CostChart().series().isEmpty());
    }

    // "Стоп" ends the sweep: the points done stay, with a note, and the
    // window calculates again; points show as they come.
    void stopKeepsThePointsDone() {
        QVERIFY(window_->OpenProjectFile(Project(files_, kSlowRanges)));
        window_->SelectionSettings().MaxCombinations = 10'000'000;
        TSensitivityWindow& window = S();
        int shownDuringRun = 0;
        connect(&window, &TSensitivityWindow::PointsShown, this, [&](int count) {
            if (auto* form = window.findChild<TProgressForm*>(); form != nullptr && count == 1) {
                shownDuringRun = count;
                form->findChild<QPushButton*>(QStringLiteral("btnStop"))->click();
            }
        });
        Sweep("reliability", "0,9", "0,99", 2);
        disconnect(&window, &TSensitivityWindow::PointsShown, this, nullptr);
        QCOMPARE(shownDuringRun, 1);
        QCOMPARE(window.Figures().Points.size(), std::size_t(1));
        QVERIFY(window.Figures().Stopped);
        QCOMPARE(In<QLabel>("lbNote")->text(),
                 QStringLiteral("Расчет остановлен: рассчитано точек - 1 из 2."));
        QCOMPARE(CostPoints(CostChart()).size(), 1);
        QVERIFY(prompts_->Boxes.empty());
        QVERIFY(window.isEnabled());
        QVERIFY(window_->isEnabled());
        QVERIFY(!window.findChild<TProgressForm*>());

        // Stopped before its first point: none, and the note says so.
        {
            const TWhenShown<TProgressForm> stop([](TProgressForm& form) {
                form.findChild<QPushButton*>(QStringLiteral("btnStop"))->click();
            });
            Sweep("reliability", "0,99", "0,995", 2);
            QVERIFY(stop.Acted());
        }
        QVERIFY(window.Figures().Points.empty());
        QCOMPARE(In<QLabel>("lbNote")->text(),
                 QStringLiteral("Значение в проекте (0,95) лежит вне диапазона.\nРасчет "
                                "остановлен до первой точки."));
        QVERIFY(!In<QPushButton>("btnSave")->isEnabled());

        // And it calculates again.
        window_->SelectionSettings().MaxCombinations = 10'000;
        QVERIFY(window_->OpenProjectFile(project_));
        Sweep("reliability", "0,8", "0,84", 3);
        QCOMPARE(window.Figures().Points.size(), std::size_t(3));
        QVERIFY(!window.Figures().Stopped);
        QCOMPARE(In<QLabel>("lbNote")->text(),
                 QStringLiteral("Значение в проекте (0,95) лежит вне диапазона."));
    }

    // Closing the program during a sweep stops the sweep first.
    void closingTheProgramStopsTheSweepFirst() {
        QVERIFY(window_->OpenProjectFile(Project(files_, kSlowRanges)));
        window_->SelectionSettings().MaxCombinations = 10'000'000;
        S();
        const TWhenShown<TProgressForm> close([this](TProgressForm&) { window_->close(); });
        QSignalSpy hidden(window_->windowHandle(), &QWindow::visibleChanged);
        Sweep("reliability", "0,99", "0,995", 2);
        QVERIFY(close.Acted());
        QVERIFY(!hidden.isEmpty() || hidden.wait());
        QVERIFY(!window_->isVisible());
        QVERIFY(prompts_->Boxes.empty());
    }
};

QTEST_MAIN(SensitivityWindowTest)
#include "SensitivityWindowTest.moc"
