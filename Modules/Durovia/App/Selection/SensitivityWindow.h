// The sensitivity window: one input of the design swept over a range, the
// cheapest passing construction at each point, in charts and a table.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Design.h"
#include "Platform/WindowHelpers.h"
#include "Selection.h"
#include "Selection/SensitivityCharts.h"

class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace durovia {

class TPrompts;
class TSelectionRun;

// The window's caption.
inline constexpr const char* kSensitivityCaption = "Анализ чувствительности";

// TSensitivityWindow ("Анализ чувствительности") sweeps one input of the
// main window's design: the input (SensitivityInputs), the bounds "От" and
// "До", typed with the user's decimal separator and proposed around the
// design's own value when another input is chosen, and the number of points.
// "Рассчитать" takes the design as it is at that moment and runs the sweep
// off the window's thread, with the progress window and "Стоп"; the points
// show as they come. Two charts, the cheapest cost and the layers'
// thicknesses against the input with the design's own value marked, and the
// table of the figures under them. "Сохранить..." writes the table as CSV
// (the bytes of `durovia-cli sweep --csv`), both charts as PNG or SVG, or
// charts and table as PDF; "Печатать..." prints charts and table. The window
// is not modal: the designer changes the design in the main window and
// calculates again. It can be resized, and opens where and as large as it
// was last closed.
class TSensitivityWindow : public QDialog {
    Q_OBJECT

  public:
    // The design now, and the file it came from (empty or "Без имени" for
    // a design never saved).
    using TDesignSource = std::function<const TDesign&()>;
    using TFileSource = std::function<QString()>;

    // `prompts`, `run` (whose window owns this one) and `settings` (the
    // workers and each point's limit) must outlive the window; `design` and
    // `projectFile` are asked at each calculation.
    TSensitivityWindow(TPrompts& prompts, TSelectionRun& run, const TSelectionSettings& settings,
                       TDesignSource design, TFileSource projectFile, QWidget* parent = nullptr);
    ~TSensitivityWindow() override;

    // What the charts and the table show.
    const TSweepFigures& Figures() const { return figures_; }

    // The inputs of the design as it is now; the chosen one stays chosen
    // while the design offers it.
    void RefreshInputs();

    // The file "Сохранить..." proposes: the project's name with
    // " - чувствительность.csv", beside it.
    QString ProposedFileName() const;

  signals:
    // The points a running sweep has handed over are shown: `count` in all.
    void PointsShown(int count);

  public slots:
    void btnCalcClick();
    void btnSaveClick();
    void btnPrintClick();

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void InputChanged();
    void PointsChanged();
    void ProposeRange();
    std::string CurrentInput() const;
    // The bound typed into `edit`; raises the message that names it.
    long double Bound(QLineEdit* edit, const char* name) const;
    // Raises the errors of the calculation, after showing the points done.
    void Calculate();
    // Moves the points the sweep has handed over since into the figures.
    void TakePoints();
    void ShowFigures();
    void FillTable();

    TPrompts& prompts_;
    TSelectionRun& run_;
    const TSelectionSettings& settings_;
    TDesignSource design_;
    TFileSource projectFile_;
    TSweepFigures figures_;
    // The project file of the sweep shown, for the printed pages.
    QString sweptFile_;
    // The bounds last proposed: a change of the points proposes them anew
    // while the designer has not typed others.
    QString proposedFrom_;
    QString proposedTo_;
    bool refreshing_ = false;

    // The points a running sweep has handed over from its thread.
    std::mutex pointsMutex_;
    std::vector<TSensitivityPoint> handed_;
    bool takePosted_ = false;

    QComboBox* cbInput_ = nullptr;
    QLineEdit* edFrom_ = nullptr;
    QLineEdit* edTo_ = nullptr;
    QSpinBox* sePoints_ = nullptr;
    QPushButton* btnCalc_ = nullptr;
    QChart* costChart_ = nullptr;
    QChart* thicknessChart_ = nullptr;
    QChartView* chCost_ = nullptr;
    QChartView* chThickness_ = nullptr;
    TChartLegend* lbLegend_ = nullptr;
    QLabel* lbNote_ = nullptr;
    QTableWidget* lvPoints_ = nullptr;
    QPushButton* btnSave_ = nullptr;
    QPushButton* btnPrint_ = nullptr;
    QPushButton* btnClose_ = nullptr;
    TKeptPlace place_;
};

// Shows the sensitivity window of `parent`, made the first time with these
// arguments (as for TSensitivityWindow) and kept when closed, so that it
// opens again with its last sweep, its inputs those of the design now.
TSensitivityWindow* ShowSensitivityWindow(TPrompts& prompts, TSelectionRun& run,
                                          const TSelectionSettings& settings,
                                          TSensitivityWindow::TDesignSource design,
                                          TSensitivityWindow::TFileSource projectFile,
                                          QWidget* parent);

}  // namespace durovia
