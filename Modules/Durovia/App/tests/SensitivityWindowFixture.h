// What the tests of the sensitivity window share: the main window over the
// sample highway with prompts whose printer prints into a PDF file, the
// sensitivity window it opens, the sweeps run there and the charts' series
// read back. Shared by SensitivityWindowTest and SensitivityWindowFilesTest.
#pragma once

#include <QAction>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QLineSeries>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStackedBarSeries>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AppTestUtil.h"
#include "CadGlb.h"
#include "MainWindow/MainWindow.h"
#include "ProjectFile.h"
#include "Selection/SensitivityCharts.h"
#include "Selection/SensitivityWindow.h"
#include "Sensitivity.h"

namespace durovia::test_util {

// The sample highway with the ranges (Hmin, Hmax, step) of its first three
// layers replaced and no minimum slab thickness, saved in `dir`.
inline QString Project(const QTemporaryDir& dir, const std::vector<std::array<double, 3>>& ranges) {
    TDesign design;
    ReadProjectFile(design, TEST_SOURCE_ROOT "/examples/highway-cat2.rrc");
    design.SetFlag(TFlag::CheckMinimumHeight, false);
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        TLayer layer = design.ReadLayerRow(int(i));
        layer.Hmin = ranges[i][0];
        layer.Hmax = ranges[i][1];
        layer.Step = ranges[i][2];
        design.WriteLayerRow(int(i), layer);
    }
    const QString path = dir.filePath(QStringLiteral("project.rrc"));
    WriteProjectFile(design, Ss(path));
    return path;
}

// A slab too thin for the highest reliability at fine steps: at 0,99 the
// search checks its 600 000 combinations before it says none passes, which
// takes long enough to be stopped.
inline const std::vector<std::array<double, 3>> kSlowRanges = {
    {18, 26, 0.05}, {10, 40, 0.5}, {20, 80, 1}};

// The points of the cost chart's line, all its pieces together.
inline QList<QPointF> CostPoints(const QChart& chart) {
    QList<QPointF> points;
    for (QAbstractSeries* series : chart.series()) {
        auto* line = qobject_cast<QLineSeries*>(series);
        if (line != nullptr && line->name() == QString::fromUtf8(kCostSeriesName)) {
            points += line->points();
        }
    }
    return points;
}

inline int CostPieces(const QChart& chart) {
    int pieces = 0;
    for (QAbstractSeries* series : chart.series()) {
        pieces += series->name() == QString::fromUtf8(kCostSeriesName);
    }
    return pieces;
}

// The dashed line of the design's own value: its series, or nullptr.
inline QLineSeries* OwnValueLine(const QChart& chart) {
    for (QAbstractSeries* series : chart.series()) {
        if (series->name().startsWith(u"Значение в проекте")) {
            return qobject_cast<QLineSeries*>(series);
        }
    }
    return nullptr;
}

// The thicknesses of the stacked bars, by the name of their layer.
inline std::map<QString, QList<qreal>> Bars(const QChart& chart) {
    std::map<QString, QList<qreal>> bars;
    for (QAbstractSeries* series : chart.series()) {
        if (auto* stacked = qobject_cast<QStackedBarSeries*>(series)) {
            for (QBarSet* set : stacked->barSets()) {
                QList<qreal>& values = bars[set->label()];
                for (int i = 0; i < set->count(); ++i) {
                    values << set->at(i);
                }
            }
        }
    }
    return bars;
}

// How many pages a PDF file has: the count of its page tree, which Qt
// writes as one node.
inline int PdfPages(const QByteArray& pdf) {
    const QRegularExpressionMatch count =
        QRegularExpression(QStringLiteral("/Count (\\d+)")).match(QString::fromLatin1(pdf));
    return count.hasMatch() ? count.captured(1).toInt() : 0;
}

// TSensitivityWindowFixture holds the main window of a test and its
// prompts. A test class takes it as a base and calls StartTestCase from
// initTestCase, OpenWindow from init and CloseWindow from cleanup: each test
// function starts from a new window over a fresh copy of the sample.
class TSensitivityWindowFixture {
  protected:
    void StartTestCase() {
        UseTestFolders(config_);
        kadrix::SetDecimalSeparator(',');
    }
    void OpenWindow() {
        prompts_ = std::make_unique<TPdfPrompts>();
        window_ = std::make_unique<TMainWindow>(*prompts_);
        project_ = files_.filePath(QStringLiteral("highway-cat2.rrc"));
        QFile::remove(project_);
        QVERIFY(
            QFile::copy(QStringLiteral(TEST_SOURCE_ROOT "/examples/highway-cat2.rrc"), project_));
        QFile::setPermissions(project_, QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(window_->OpenProjectFile(project_));
        window_->show();
    }
    void CloseWindow() {
        window_.reset();
        prompts_.reset();
    }

    // The sensitivity window, opened from the menu the first time.
    TSensitivityWindow& S() {
        if (window_->findChild<TSensitivityWindow*>() == nullptr) {
            window_->findChild<QAction*>(QStringLiteral("miCalcSensitivity"))->trigger();
        }
        return *window_->findChild<TSensitivityWindow*>();
    }
    template <typename T>
    T* In(const char* name) {
        return Child<T>(S(), QString::fromLatin1(name));
    }
    QChart& CostChart() { return *In<QChartView>("chCost")->chart(); }
    QChart& ThicknessChart() { return *In<QChartView>("chThickness")->chart(); }
    void Choose(const char* input) {
        auto* box = In<QComboBox>("cbInput");
        box->setCurrentIndex(box->findData(QString::fromLatin1(input)));
        QVERIFY(box->currentIndex() >= 0);
    }
    // Sweeps `input` from `from` to `to` (as typed) over `points` points.
    void Sweep(const char* input, const char* from, const char* to, int points) {
        Choose(input);
        In<QSpinBox>("sePoints")->setValue(points);
        In<QLineEdit>("edFrom")->setText(QString::fromUtf8(from));
        In<QLineEdit>("edTo")->setText(QString::fromUtf8(to));
        In<QPushButton>("btnCalc")->click();
    }
    // The core's sweep of the main window's design, on the window's settings.
    std::vector<TSensitivityPoint> CoreSweep(const char* input, long double from, long double to,
                                             int points) {
        return TSensitivity(window_->Design(), input, from, to, points)
            .Run(window_->SelectionSettings())
            .Points;
    }
    QStringList Row(int row) {
        QStringList cells;
        auto* table = In<QTableWidget>("lvPoints");
        for (int c = 0; c < table->columnCount(); ++c) {
            cells << table->item(row, c)->text();
        }
        return cells;
    }
    static QStringList Qss(const std::vector<std::string>& texts) {
        QStringList list;
        for (const std::string& text : texts) {
            list << Qs(text);
        }
        return list;
    }
    // Saves through "Сохранить..." into `name` in the test's folder.
    QString Save(const QString& name) {
        const QString path = files_.filePath(name);
        prompts_->SaveNames.push_back(path);
        In<QPushButton>("btnSave")->click();
        return path;
    }

    QTemporaryDir config_;
    QTemporaryDir files_;
    std::unique_ptr<TPdfPrompts> prompts_;
    std::unique_ptr<TMainWindow> window_;
    QString project_;
};

}  // namespace durovia::test_util
