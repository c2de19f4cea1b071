/*
 * A window for sweeping one input of the current design: the designer picks the input, a range and
 * a count of points, runs the sweep through TSelectionRun, and sees the results as two charts, a
 * legend, a note and a table, which can be saved or printed. Calculate builds a fresh
 * TSweepFigures in figures_. The sweep's callback, running on another thread, pushes each point
 * into handed_ under pointsMutex_ and queues at most one TakePoints at a time. TakePoints moves
 * the points into figures_.Points, and ShowFigures redraws every view from figures_. refreshing_
 * and proposedFrom_/proposedTo_ decide when a range is proposed again rather than left as the
 * designer typed it.
 */
#include "Selection/SensitivityWindow.h"

#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <optional>

#include "CadGlb.h"
#include "Messages.h"
#include "Platform/ProjectName.h"
#include "Platform/Prompts.h"
#include "Reports/ReportWindow.h"
#include "Selection/SelectionRun.h"
#include "Selection/SensitivityPages.h"
#include "Sensitivity.h"

namespace durovia {

namespace {

// The spin box starts here, within its range of 2 to TSensitivity::kMaxPoints.
constexpr int kDefaultPoints = 11;

// A label with its letter, naming `buddy`.
QLabel* BuddyLabel(const QString& text, const char* name, QWidget* buddy, QWidget* parent) {
    // The text carries the & mnemonic; setBuddy makes Alt plus that letter move focus to `buddy`.
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setBuddy(buddy);
    return label;
}

// A chart on white, as on paper; the legend under the thickness chart
// joins it.
QChartView* ChartView(QChart* chart, const char* name, QWidget* parent) {
    // The view takes ownership of `chart`. Square corners and a white background match the white
    // pane that holds the thickness chart and its legend.
    auto* view = new QChartView(chart, parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(320, 240);
    view->setFrameShape(QFrame::NoFrame);
    view->setBackgroundBrush(Qt::white);
    chart->setBackgroundRoundness(0);
    return view;
}

// An empty name and the untitled name both give the untitled name; any other path gives its file
// name without the directory, e.g. "/work/Road.prj" gives "Road.prj".
QString ProjectNameOf(const QString& projectFile) {
    if (projectFile.isEmpty() || projectFile == QString::fromUtf8(kUntitledProjectName)) {
        return QString::fromUtf8(kUntitledProjectName);
    }
    return QFileInfo(projectFile).fileName();
}

}  // namespace

// `design` and `projectFile` are called each time they are needed, so every refresh and every
// sweep reads the design and file as they are at that moment.
TSensitivityWindow::TSensitivityWindow(TPrompts& prompts, TSelectionRun& run,
                                       const TSelectionSettings& settings, TDesignSource design,
                                       TFileSource projectFile, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      prompts_(prompts),
      run_(run),
      settings_(settings),
      design_(std::move(design)),
      projectFile_(std::move(projectFile)),
      place_(this, QStringLiteral("SensitivityWindow")) {
    setObjectName(QStringLiteral("SensitivityWindow"));
    setWindowTitle(QString::fromUtf8(kSensitivityCaption));
    setSizeGripEnabled(true);

    cbInput_ = new QComboBox(this);
    cbInput_->setObjectName(QStringLiteral("cbInput"));
    // The combo is sized for 28 characters rather than for its longest caption, which could make
    // the row very wide.
    cbInput_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbInput_->setMinimumContentsLength(28);
    edFrom_ = new QLineEdit(this);
    edFrom_->setObjectName(QStringLiteral("edFrom"));
    edTo_ = new QLineEdit(this);
    edTo_->setObjectName(QStringLiteral("edTo"));
    for (QLineEdit* edit : {edFrom_, edTo_}) {
        // The bounds' edits are capped at about 14 digits wide.
        edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0")) * 14);
    }
    sePoints_ = new QSpinBox(this);
    sePoints_->setObjectName(QStringLiteral("sePoints"));
    sePoints_->setRange(2, TSensitivity::kMaxPoints);
    sePoints_->setValue(kDefaultPoints);
    btnCalc_ = new QPushButton(QStringLiteral("&Рассчитать"), this);
    btnCalc_->setObjectName(QStringLiteral("btnCalc"));
    // Enter runs the calculation; the other buttons give up auto-default (see the loop below) so
    // that Enter never reaches them.
    btnCalc_->setDefault(true);

    auto* inputs = new QHBoxLayout;
    inputs->addWidget(BuddyLabel(QStringLiteral("&Исходное данное:"), "lbInput", cbInput_, this));
    inputs->addWidget(cbInput_, 1);
    inputs->addSpacing(8);
    inputs->addWidget(BuddyLabel(QStringLiteral("&От:"), "lbFrom", edFrom_, this));
    inputs->addWidget(edFrom_);
    inputs->addWidget(BuddyLabel(QStringLiteral("&До:"), "lbTo", edTo_, this));
    inputs->addWidget(edTo_);
    inputs->addSpacing(8);
    inputs->addWidget(BuddyLabel(QStringLiteral("&Число точек:"), "lbPoints", sePoints_, this));
    inputs->addWidget(sePoints_);
    inputs->addSpacing(8);
    inputs->addWidget(btnCalc_);

    // The charts have no parent: their views take them over.
    costChart_ = new QChart;
    thicknessChart_ = new QChart;
    chCost_ = ChartView(costChart_, "chCost", this);
    chThickness_ = ChartView(thicknessChart_, "chThickness", this);
    auto* charts = new QSplitter(Qt::Horizontal, this);
    charts->setObjectName(QStringLiteral("spCharts"));
    lbLegend_ = new TChartLegend(this);
    lbLegend_->setObjectName(QStringLiteral("lbLegend"));
    // The pane is painted white so the legend under the thickness chart shows on the same white as
    // the chart.
    auto* thicknessPane = new QWidget(this);
    QPalette white = thicknessPane->palette();
    white.setColor(QPalette::Window, Qt::white);
    thicknessPane->setPalette(white);
    thicknessPane->setAutoFillBackground(true);
    auto* thicknessLayout = new QVBoxLayout(thicknessPane);
    thicknessLayout->setContentsMargins(0, 0, 0, 0);
    thicknessLayout->addWidget(chThickness_, 1);
    thicknessLayout->addWidget(lbLegend_);
    charts->addWidget(chCost_);
    charts->addWidget(thicknessPane);
    charts->setChildrenCollapsible(false);
    charts->setSizes({500, 500});

    lbNote_ = new QLabel(this);
    lbNote_->setObjectName(QStringLiteral("lbNote"));
    lbNote_->setWordWrap(true);
    // The note is hidden until ShowFigures has text for it.
    lbNote_->hide();
    lvPoints_ = new QTableWidget(this);
    lvPoints_->setObjectName(QStringLiteral("lvPoints"));
    lvPoints_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvPoints_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvPoints_->verticalHeader()->hide();
    lvPoints_->verticalHeader()->setDefaultSectionSize(lvPoints_->fontMetrics().height() + 6);
    // Rows keep one line; the message column shows its full text as a tooltip.
    lvPoints_->setWordWrap(false);
    // A long caption shows its beginning, and whole as a hint.
    lvPoints_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lvPoints_->horizontalHeader()->setStretchLastSection(true);
    auto* figuresPane = new QWidget(this);
    auto* figuresLayout = new QVBoxLayout(figuresPane);
    figuresLayout->setContentsMargins(0, 0, 0, 0);
    figuresLayout->addWidget(lbNote_);
    figuresLayout->addWidget(lvPoints_, 1);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->setObjectName(QStringLiteral("spSweep"));
    split->addWidget(charts);
    split->addWidget(figuresPane);
    // The charts take most of the height; the table shows a few rows.
    split->setSizes({460, 180});
    split->setChildrenCollapsible(false);

    btnSave_ = new QPushButton(QStringLiteral("&Сохранить..."), this);
    btnSave_->setObjectName(QStringLiteral("btnSave"));
    btnPrint_ = new QPushButton(QStringLiteral("&Печатать..."), this);
    btnPrint_->setObjectName(QStringLiteral("btnPrint"));
    btnClose_ = new QPushButton(QStringLiteral("&Закрыть"), this);
    btnClose_->setObjectName(QStringLiteral("btnClose"));
    for (QPushButton* button : {btnSave_, btnPrint_, btnClose_}) {
        button->setAutoDefault(false);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnSave_);
    buttons->addWidget(btnPrint_);
    buttons->addStretch(1);
    buttons->addWidget(btnClose_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(inputs);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);

    // clear() and addItem() in RefreshInputs also fire this signal; refreshing_ makes InputChanged
    // ignore those calls.
    connect(cbInput_, &QComboBox::currentIndexChanged, this, &TSensitivityWindow::InputChanged);
    connect(sePoints_, &QSpinBox::valueChanged, this, &TSensitivityWindow::PointsChanged);
    connect(btnCalc_, &QPushButton::clicked, this, &TSensitivityWindow::btnCalcClick);
    connect(btnSave_, &QPushButton::clicked, this, &TSensitivityWindow::btnSaveClick);
    connect(btnPrint_, &QPushButton::clicked, this, &TSensitivityWindow::btnPrintClick);
    connect(btnClose_, &QPushButton::clicked, this, &QDialog::reject);

    // The combo is filled first, which proposes a range for the first input. ShowFigures then
    // shows the empty figures_: blank charts, an empty table, and Save and Print disabled.
    RefreshInputs();
    ShowFigures();
    // The client area, 1000 × 700, in the middle of the screen the first
    // time; then as it was last closed.
    CenterWindow(this, QSize(1000, 700));
    place_.Restore();
}

TSensitivityWindow::~TSensitivityWindow() = default;

// --- The input and its range

void TSensitivityWindow::RefreshInputs() {
    // The chosen input is read before the rebuild so it can be selected again. If the design no
    // longer offers it, index 0 is chosen and, because CurrentInput now differs, a range is
    // proposed.
    const std::string chosen = CurrentInput();
    const std::vector<TSensitivityInput> inputs = SensitivityInputs(design_());
    // This suppresses InputChanged for the whole rebuild; the single check at the end decides
    // instead.
    refreshing_ = true;
    cbInput_->clear();
    int index = 0;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        cbInput_->addItem(Qs(inputs[i].Caption), Qs(inputs[i].Name));
        if (inputs[i].Name == chosen) {
            index = static_cast<int>(i);
        }
    }
    cbInput_->setCurrentIndex(index);
    refreshing_ = false;
    if (CurrentInput() != chosen) {
        ProposeRange();
    }
}

std::string TSensitivityWindow::CurrentInput() const {
    return Ss(cbInput_->currentData().toString());
}

void TSensitivityWindow::InputChanged() {
    if (!refreshing_) {
        ProposeRange();
    }
}

// The proposed range depends on the point count, so a changed count proposes it again, but only
// while both edits still hold the last proposal.
void TSensitivityWindow::PointsChanged() {
    // Bounds the designer typed stay as typed.
    if (edFrom_->text() == proposedFrom_ && edTo_->text() == proposedTo_) {
        ProposeRange();
    }
}

// With an empty combo the input is empty and the edits stay as they are. The texts are kept so
// PointsChanged can tell a proposal from typed bounds.
void TSensitivityWindow::ProposeRange() {
    const std::string input = CurrentInput();
    if (input.empty()) {
        return;
    }
    const TSensitivityRange range = ProposedSensitivityRange(design_(), input, sePoints_->value());
    proposedFrom_ = Qs(range.FromText);
    proposedTo_ = Qs(range.ToText);
    edFrom_->setText(proposedFrom_);
    edTo_->setText(proposedTo_);
}

// The text is trimmed before StrToFloat. An empty or unparsable text throws ECadError naming the
// bound and, for bad numbers, the separator kadrix::DecimalSeparator reports.
long double TSensitivityWindow::Bound(QLineEdit* edit, const char* name) const {
    const std::string text = kadrix::Trim(Ss(edit->text()));
    std::string problem;
    if (text.empty()) {
        problem = kadrix::Format("Не задана граница диапазона \"%s\"", name);
    } else {
        try {
            return kadrix::StrToFloat(text);
        } catch (const kadrix::EConvertError&) {
            problem = kadrix::Format(
                "Граница диапазона \"%s\" - не число: \"%s\" (разделитель дробной части - "
                "\"%s\")",
                name, kadrix::VisibleText(text), std::string(1, kadrix::DecimalSeparator()));
        }
    }
    // Focus is set before the throw so the designer lands on the faulty bound once the message is
    // dismissed.
    edit->setFocus();
    edit->selectAll();
    throw kadrix::ECadError(problem);
}

// --- The calculation

void TSensitivityWindow::btnCalcClick() {
    // Every exception from Calculate, including the ECadError of Bound and a rethrown stop,
    // reaches RunGuarded.
    RunGuarded(prompts_, this, [this] { Calculate(); });
}

void TSensitivityWindow::Calculate() {
    // One copy of the design serves both the sweep and figures_, so later edits in the main window
    // do not change what the shown sweep describes.
    TDesign design = design_();
    const std::string input = CurrentInput();
    const std::vector<TSensitivityInput> inputs = SensitivityInputs(design);
    const auto offered = std::find_if(inputs.begin(), inputs.end(),
                                      [&](const TSensitivityInput& i) { return i.Name == input; });
    if (offered == inputs.end()) {
        // The design changed since the list was made.
        RefreshInputs();
        throw kadrix::ECadError(
            "Проект больше не содержит выбранного исходного данного: выберите его заново");
    }
    // From is read first, so when both bounds are bad only From is reported. Equal bounds are
    // refused; From greater than To is not checked here.
    const long double from = Bound(edFrom_, "От");
    const long double to = Bound(edTo_, "До");
    if (from == to) {
        edTo_->setFocus();
        edTo_->selectAll();
        throw kadrix::ECadError("Границы диапазона \"От\" и \"До\" совпадают");
    }
    // The planned points' texts come from the sweep before it runs, so the axis shows every point
    // while the values are still empty.
    const TSensitivity sweep(design, input, from, to, sePoints_->value());

    TSweepFigures figures;
    figures.Caption = offered->Caption;
    figures.AxisTitle = SensitivityAxisTitle(*offered);
    figures.Texts = sweep.PointTexts();
    figures.From = from;
    figures.To = to;
    figures.OwnValue = SensitivityInputValue(design, input);
    figures.Design = std::move(design);
    // Replacing figures_ empties Points and clears Stopped, so the ShowFigures below shows the
    // empty frame of the new sweep. sweptFile_ then names the saved files and the printed header.
    figures_ = std::move(figures);
    sweptFile_ = projectFile_();
    {
        // Points handed over but not taken from an earlier sweep would otherwise join this one.
        const std::lock_guard lock(pointsMutex_);
        handed_.clear();
    }
    ShowFigures();

    TSensitivityResult result;
    std::exception_ptr failure;
    // A QPointer, because the focused widget may be destroyed while the run goes on; focus returns
    // to it only if it still exists.
    const QPointer<QWidget> focus = focusWidget();
    try {
        run_.Execute(
            [&](const TRunContext& context) {
                result = sweep.Run(settings_, context, [this](int, const TSensitivityPoint& point) {
                    // From the sweep's thread: the window takes the points
                    // when it next handles its events.
                    const std::lock_guard lock(pointsMutex_);
                    // takePosted_ keeps at most one TakePoints queued; points arriving before it
                    // runs join the same batch. For example, three points handed over before the
                    // window handles its events are taken by one call.
                    handed_.push_back(point);
                    if (!takePosted_) {
                        takePosted_ = true;
                        // Queued with `this` as context, so TakePoints runs on the window's
                        // thread.
                        QMetaObject::invokeMethod(
                            this, [this] { TakePoints(); }, Qt::QueuedConnection);
                    }
                });
            },
            settings_.StartThread, {}, {}, this);
    } catch (const kadrix::EAbort&) {
        // The stop is recorded so SweepNote can mention it; the exception is still rethrown below.
        figures_.Stopped = true;
        failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    if (focus) {
        focus->setFocus();
    }
    if (failure) {
        // Stopped or failed: the points done so far stay shown.
        TakePoints();
        // This is called again because TakePoints returns early when nothing is pending, and
        // Stopped must show regardless.
        ShowFigures();
        // Rethrown so RunGuarded handles it after the partial results are on screen.
        std::rethrow_exception(failure);
    }
    {
        // The result's points replace the collected ones below, so anything still pending would be
        // a duplicate. A TakePoints still queued then finds nothing and only resets takePosted_.
        const std::lock_guard lock(pointsMutex_);
        handed_.clear();
    }
    // With invalid ranges nothing of the sweep is kept: the views are cleared and the report's
    // lines are shown instead.
    if (!result.RangesValid) {
        figures_ = {};
        ShowFigures();
        ShowMessages(prompts_, this, result.Report.Lines(),
                     QString::fromUtf8(kRangeMessagesCaption), sweptFile_);
        return;
    }
    // The result's full list replaces the points collected one by one.
    figures_.Points = std::move(result.Points);
    ShowFigures();
}

// The swap keeps the lock short. takePosted_ is reset under the same lock, so a point handed over
// after the swap queues a new call.
void TSensitivityWindow::TakePoints() {
    std::vector<TSensitivityPoint> taken;
    {
        const std::lock_guard lock(pointsMutex_);
        taken.swap(handed_);
        takePosted_ = false;
    }
    if (taken.empty()) {
        return;
    }
    for (TSensitivityPoint& point : taken) {
        figures_.Points.push_back(std::move(point));
    }
    ShowFigures();
    // Emitted after the redraw, with the number of points now shown.
    emit PointsShown(static_cast<int>(figures_.Points.size()));
}

// --- What shows

void TSensitivityWindow::ShowFigures() {
    // Every view is rebuilt from figures_ on each call, including once per batch of points during
    // a sweep.
    FillCostChart(*costChart_, figures_);
    FillThicknessChart(*thicknessChart_, figures_);
    const std::vector<TLegendEntry> legend = ThicknessLegend(figures_);
    lbLegend_->setVisible(!legend.empty());
    lbLegend_->SetEntries(legend);
    const QString note = SweepNote(figures_);
    lbNote_->setText(note);
    lbNote_->setVisible(!note.isEmpty());
    FillTable();
    const bool any = !figures_.Points.empty();
    // Save and Print need at least one point; their handlers check again.
    btnSave_->setEnabled(any);
    btnPrint_->setEnabled(any);
}

// The table is rebuilt whole. With no planned points it has no columns. While a sweep runs it has
// the header's columns and one row per point done.
void TSensitivityWindow::FillTable() {
    lvPoints_->clear();
    if (figures_.Empty()) {
        lvPoints_->setRowCount(0);
        lvPoints_->setColumnCount(0);
        return;
    }
    const std::vector<std::string> header =
        SensitivityTableHeader(figures_.Design, figures_.Caption);
    lvPoints_->setColumnCount(static_cast<int>(header.size()));
    QStringList captions;
    for (const std::string& caption : header) {
        captions << Qs(caption);
    }
    lvPoints_->setHorizontalHeaderLabels(captions);
    for (int c = 0; c < lvPoints_->columnCount(); ++c) {
        // The header is left-aligned and may cut a long caption, so the full caption is shown as a
        // tooltip.
        lvPoints_->horizontalHeaderItem(c)->setToolTip(captions[c]);
    }
    lvPoints_->setRowCount(static_cast<int>(figures_.Points.size()));
    for (std::size_t r = 0; r < figures_.Points.size(); ++r) {
        const std::vector<std::string> cells =
            SensitivityTableRow(figures_.Design, figures_.Points[r]);
        for (std::size_t c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(Qs(cells[c]));
            // The figures stand to the right, the message to the left.
            if (c + 1 < cells.size()) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            } else {
                item->setToolTip(item->text());
            }
            lvPoints_->setItem(int(r), int(c), item);
        }
    }
    // The figures' columns as wide as the figures, not as their long
    // captions, which show whole as hints.
    const int least = lvPoints_->fontMetrics().horizontalAdvance(QStringLiteral("0000000"));
    // Each figures' column is fitted to its contents, then clamped between seven zero-digit widths
    // and three times that (for the input's column) or twice that. If "0000000" is 49 px, column 0
    // gets 49 to 147 px and the others 49 to 98 px. The message column stretches.
    for (int c = 0; c + 1 < lvPoints_->columnCount(); ++c) {
        lvPoints_->resizeColumnToContents(c);
        lvPoints_->setColumnWidth(
            c, std::clamp(lvPoints_->columnWidth(c), least, c == 0 ? least * 3 : least * 2));
    }
}

// --- Files and paper

QString TSensitivityWindow::ProposedFileName() const {
    // The project the sweep came from is preferred; before any sweep, the current one is used.
    const QString project = sweptFile_.isEmpty() ? projectFile_() : sweptFile_;
    const QString name = ProjectNameOf(project);
    // completeBaseName drops only the last suffix: "Road.v2.prj" gives "Road.v2 -
    // чувствительность.csv". The untitled name is used as it is.
    const QString base =
        (name == QString::fromUtf8(kUntitledProjectName) ? name
                                                         : QFileInfo(name).completeBaseName()) +
        QStringLiteral(" - чувствительность.csv");
    // An untitled project gets a bare name with no directory; otherwise the file goes beside the
    // project.
    if (project.isEmpty() || project == QString::fromUtf8(kUntitledProjectName)) {
        return base;
    }
    return QFileInfo(project).dir().filePath(base);
}

void TSensitivityWindow::btnSaveClick() {
    if (figures_.Points.empty()) {
        return;
    }
    RunGuarded(prompts_, this, [this] {
        const QString path = prompts_.SaveFileName(
            this, QStringLiteral("Сохранить анализ чувствительности"),
            {QStringLiteral("Таблицы CSV (*.csv)"), QStringLiteral("Рисунки PNG (*.png)"),
             QStringLiteral("Рисунки SVG (*.svg)"), QStringLiteral("Документы PDF (*.pdf)")},
            QStringLiteral("csv"), ProposedFileName());
        // An empty path means the dialog was cancelled.
        if (path.isEmpty() || !ConfirmReplaceFile(prompts_, this, path)) {
            return;
        }
        // The kind of file is the one its name ends with.
        const QString suffix = QFileInfo(path).suffix().toLower();
        // The wait cursor lasts until the lambda returns.
        const TWaitCursor wait;
        QByteArray bytes;
        // The suffix typed decides the format, whatever filter was chosen; an unknown suffix
        // throws before any file is written.
        if (suffix == u"csv") {
            bytes = QByteArray::fromStdString(
                SensitivityCsv(figures_.Design, figures_.Caption, figures_.Points));
        } else if (suffix == u"png") {
            bytes = SweepChartsPng(figures_);
        } else if (suffix == u"svg") {
            bytes = SweepChartsSvg(figures_, windowTitle());
        } else if (suffix == u"pdf") {
            // The PDF header names the project the sweep came from, not the current one.
            bytes = SweepPdf(figures_, windowTitle(), ProjectNameOf(sweptFile_));
        } else {
            throw kadrix::ECadError(kadrix::Format(
                "Файл \"%s\" не записан: анализ сохраняется в файлы CSV, PNG, SVG и PDF - "
                "укажите одно из этих расширений",
                Ss(QDir::toNativeSeparators(path))));
        }
        // All the bytes are built before the write begins.
        kadrix::WriteFileAtomically(Ss(path),
                                    std::string_view(bytes.constData(), std::size_t(bytes.size())));
    });
}

void TSensitivityWindow::btnPrintClick() {
    if (figures_.Points.empty()) {
        return;
    }
    RunGuarded(prompts_, this, [this] {
        // HighResolution makes the printer's resolution, not the screen's, govern the page layout
        // in PaintSweepPages.
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(windowTitle());
        // A cancelled printer choice prints nothing.
        if (!prompts_.ChoosePrinter(this, printer)) {
            return;
        }
        const TWaitCursor wait;
        // A device failure raises EInOutError, which RunGuarded receives.
        PaintSweepPages(printer, figures_, windowTitle(), ProjectNameOf(sweptFile_));
    });
}

// --- The window

void TSensitivityWindow::changeEvent(QEvent* event) {
    // Back from the main window: the inputs the design offers now.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isEnabled()) {
        // The inputs are refreshed only when the window becomes active while enabled; the chosen
        // input stays if it is still offered.
        RefreshInputs();
    }
    QDialog::changeEvent(event);
}

void TSensitivityWindow::closeEvent(QCloseEvent* event) {
    // A running sweep ends first, with "Стоп".
    if (run_.Running()) {
        // The close is refused while the run goes on.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// There is one window per parent: an existing child is reused, and the arguments are used only
// when the window is first created. `parent` is dereferenced, so it must not be null.
TSensitivityWindow* ShowSensitivityWindow(TPrompts& prompts, TSelectionRun& run,
                                          const TSelectionSettings& settings,
                                          TSensitivityWindow::TDesignSource design,
                                          TSensitivityWindow::TFileSource projectFile,
                                          QWidget* parent) {
    auto* window = parent->findChild<TSensitivityWindow*>();
    if (window == nullptr) {
        window = new TSensitivityWindow(prompts, run, settings, std::move(design),
                                        std::move(projectFile), parent);
    }
    // The inputs are refreshed on every call, since the design may have changed while the window
    // was hidden.
    window->RefreshInputs();
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

}  // namespace durovia
