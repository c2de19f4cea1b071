#include "Selection/VariantsWindow.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QTreeView>
#include <QUrl>
#include <string>

#include "CadGlb.h"
#include "ConstructionDrawing.h"
#include "Drawing/CadView.h"
#include "Drawing/DrawingWindow.h"
#include "Drawings.h"
#include "Platform/ItemViewHelpers.h"
#include "Platform/ProjectName.h"
#include "Platform/Prompts.h"
#include "Platform/WindowHelpers.h"
#include "Reports/MarginsChart.h"
#include "Reports/RecordCommand.h"
#include "Reports/ReportWindow.h"
#include "ResultSheet.h"
#include "Selection/SelectionRun.h"
#include "StrengthMargins.h"
#include "VariantCheck.h"
#include "VariantsTable.h"

namespace durovia {

namespace {

constexpr int kCostColumnWidth = 80;
constexpr int kLayerColumnWidth = 100;
// The list, the preview and the margins chart under it at the window's
// smallest, which is the size it opens at the first time; a larger window
// gives the list two parts of the room it adds across and the preview and
// the chart one, and shares the room it adds downwards between the preview
// and the chart.
constexpr QSize kListSize(560, 320);
constexpr QSize kPreviewSize(360, 200);
constexpr QSize kChartSize(360, 280);
constexpr int kListStretch = 2;
constexpr int kPreviewStretch = 1;
// The preview drawings kept at most; beyond them the store starts again, so
// that walking a long list does not keep a drawing of every row.
constexpr std::size_t kPreviewCacheSize = 64;
// The longest object name a proposed file name takes, in characters: file
// names end at 255 bytes.
constexpr int kMaxObjectNameLength = 100;

// Runs `work` off the window's thread, with the hourglass and, when it takes
// longer than a moment, the progress window and "Стоп"; then shows the
// warnings it raised (TSelectionRun::RunCommand).
template <typename F>
void RunBusy(TPrompts& prompts, QWidget* parent, F&& work) {
    TSelectionRun(*parent, prompts).RunCommand(work);
}

// The object name inside a file name: without the characters file
// systems refuse and without control characters, blanks collapsed.
QString ObjectFileName(const QString& text) {
    static const QString kForbidden = QStringLiteral("/\\:*?\"<>|");
    QString clean;
    for (const QChar c : text) {
        if (c.isSpace()) {
            clean += u' ';
        } else if (!kForbidden.contains(c) && c.category() != QChar::Other_Control) {
            clean += c;
        }
    }
    clean = clean.simplified().left(kMaxObjectNameLength).trimmed();
    // "." and ".." name folders, not files.
    if (clean.count(u'.') == clean.size()) {
        clean.clear();
    }
    return clean;
}

// The list of the variants read straight from the selection's store: a cell
// is formatted when it is painted, so the window holds nothing per variant
// and opens and closes at once however many there are.
class TVariantsModel : public QAbstractTableModel {
  public:
    TVariantsModel(const TDesign& design, const TVariantList& variants, QObject* parent)
        : QAbstractTableModel(parent), table_(design, variants) {
        for (int c = 0; c < table_.ColumnCount(); ++c) {
            captions_ << Qs(table_.Caption(c));
        }
        tips_.resize(captions_.size());
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : table_.RowCount();
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(captions_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) {
            return {};
        }
        if (role != Qt::DisplayRole) {
            return {};
        }
        return Qs(table_.Cell(index.row(), index.column()));
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || section < 0 || section >= captions_.size()) {
            return {};
        }
        if (role == Qt::DisplayRole) {
            return captions_[section];
        }
        if (role == Qt::ToolTipRole && !tips_[section].isEmpty()) {
            return tips_[section];
        }
        return {};
    }

    // A caption cut by its column is shown whole as a hint.
    void SetCut(int section, bool cut) { tips_[section] = cut ? captions_[section] : QString(); }

  private:
    TVariantsTable table_;
    QStringList captions_;
    QStringList tips_;
};

}  // namespace

TVariantsWindow::TVariantsWindow(TPrompts& prompts, const TDesign& design,
                                 const TVariantList& variants, const QString& projectFile,
                                 QWidget* parent)
    : QDialog(parent),
      prompts_(prompts),
      design_(design),
      variants_(variants),
      projectFile_(projectFile),
      sheetTemplate_(Qs(ResultSheetTemplatePath())),
      place_(this, QStringLiteral("VariantsWindow")) {
    setObjectName(QStringLiteral("VariantsDlg"));
    setWindowTitle(QStringLiteral("Конструкции дорожной одежды"));

    auto* caption = new QLabel(
        QStringLiteral("&Варианты конструкции дорожной одежды, удовлетворяющие заданным условиям"),
        this);
    caption->setObjectName(QStringLiteral("lbVariants"));

    lvVariants_ = new QTreeView(this);
    lvVariants_->setObjectName(QStringLiteral("lvVariants"));
    caption->setBuddy(lvVariants_);
    lvVariants_->setRootIsDecorated(false);
    lvVariants_->setItemsExpandable(false);
    lvVariants_->setUniformRowHeights(true);
    lvVariants_->setAllColumnsShowFocus(true);
    lvVariants_->setSelectionMode(QAbstractItemView::SingleSelection);
    lvVariants_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvVariants_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvVariants_->header()->setStretchLastSection(false);
    lvVariants_->header()->setSectionsMovable(false);
    lvVariants_->setMinimumSize(kListSize);
    // A cell its column cuts shows whole as a hint.
    lvVariants_->setItemDelegate(new TCutTextDelegate(lvVariants_));
    // The selected row keeps its colour when the list loses the focus to a
    // button.
    QPalette palette = lvVariants_->palette();
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText}) {
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    }
    lvVariants_->setPalette(palette);

    cvPreview_ = new CadView(this);
    cvPreview_->setObjectName(QStringLiteral("cvPreview"));
    cvPreview_->setMinimumSize(kPreviewSize);
    cvPreview_->SetPreview(true);
    cvPreview_->setToolTip(QStringLiteral("Разрез выбранного варианта конструкции"));

    chMargins_ = new TMarginsView(this);
    chMargins_->setObjectName(QStringLiteral("chMarginsView"));
    chMargins_->setMinimumSize(kChartSize);

    stVarCount_ = new QLabel(this);
    stVarCount_->setObjectName(QStringLiteral("stVarCount"));
    stNote_ = new QLabel(this);
    stNote_->setObjectName(QStringLiteral("stNote"));
    stNote_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    stNote_->hide();

    btnReport_ = new QPushButton(QStringLiteral("&Отчет..."), this);
    btnReport_->setObjectName(QStringLiteral("btnReport"));
    btnReport_->setToolTip(QStringLiteral("Полный отчет о расчете выбранного варианта"));
    // Enter in the list shows the report of the variant chosen.
    btnReport_->setDefault(true);
    bbResult_ = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                                QStringLiteral("&Таблица"), this);
    bbResult_->setObjectName(QStringLiteral("bbResult"));
    bbResult_->setToolTip(QStringLiteral("Ведомость результатов выбранного варианта (Word)"));
    btnDrawings_ = new QPushButton(QStringLiteral("&Чертеж"), this);
    btnDrawings_->setObjectName(QStringLiteral("btnDrawings"));
    btnDrawings_->setToolTip(QStringLiteral("Чертеж конструкции выбранного варианта (DXF)"));
    btnRecord_ = new QPushButton(QStringLiteral("&PDF"), this);
    btnRecord_->setObjectName(QStringLiteral("btnRecord"));
    btnRecord_->setToolTip(
        QStringLiteral("Расчет выбранного варианта для пояснительной записки (PDF)"));
    btnClose_ = new QPushButton(QStringLiteral("&Закрыть"), this);
    btnClose_->setObjectName(QStringLiteral("btnClose"));

    connect(btnReport_, &QPushButton::clicked, this, &TVariantsWindow::btnReportClick);
    connect(bbResult_, &QPushButton::clicked, this, &TVariantsWindow::bbResultClick);
    connect(btnDrawings_, &QPushButton::clicked, this, &TVariantsWindow::btnDrawingsClick);
    connect(btnRecord_, &QPushButton::clicked, this, &TVariantsWindow::btnRecordClick);
    connect(btnClose_, &QPushButton::clicked, this, &TVariantsWindow::reject);

    // The buttons are of one size, the one with the picture included.
    QSize buttonSize;
    for (QPushButton* button : {btnReport_, bbResult_, btnDrawings_, btnRecord_, btnClose_}) {
        buttonSize = buttonSize.expandedTo(button->sizeHint());
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(stVarCount_);
    buttons->addStretch(1);
    for (QPushButton* button : {btnReport_, bbResult_, btnDrawings_, btnRecord_, btnClose_}) {
        button->setFixedSize(buttonSize);
        buttons->addWidget(button);
    }

    auto* grid = new QGridLayout(this);
    grid->addWidget(caption, 0, 0, 1, 2);
    grid->addWidget(lvVariants_, 1, 0, 2, 1);
    grid->addWidget(cvPreview_, 1, 1);
    grid->addWidget(chMargins_, 2, 1);
    grid->addWidget(stNote_, 3, 0, 1, 2);
    grid->addLayout(buttons, 4, 0, 1, 2);
    grid->setColumnStretch(0, kListStretch);
    grid->setColumnStretch(1, kPreviewStretch);
    grid->setRowStretch(1, 1);
    grid->setRowStretch(2, 1);

    FillList();
    connect(lvVariants_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TVariantsWindow::UpdatePreview);
    connect(lvVariants_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TVariantsWindow::UpdateMargins);
    SelectRow(variants_.Count() > 0 ? 0 : -1);
    UpdatePreview();
    UpdateMargins();
    lvVariants_->setFocus();

    setMinimumSize(sizeHint());
    CenterWindow(this, minimumSize());
    place_.Restore();
}

TVariantsWindow::~TVariantsWindow() {
    // The view outlives the drawings it shows by a moment.
    cvPreview_->SetDrawing(nullptr);
    // The list's header outlives the window's own part by a moment too.
    lvVariants_->header()->disconnect(this);
}

void TVariantsWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (cvPreview_->Drawing() != nullptr) {
        cvPreview_->SolveLimits();
    }
}

void TVariantsWindow::FillList() {
    auto* model = new TVariantsModel(design_, variants_, lvVariants_);
    lvVariants_->setModel(model);
    for (int c = 0; c < model->columnCount(); ++c) {
        lvVariants_->setColumnWidth(c, c == 0 ? kCostColumnWidth : kLayerColumnWidth);
    }
    // The columns are the cost and the layers from the top: a width the user
    // gives one stays with the column of that place.
    KeepColumnWidths(lvVariants_->header(), QStringLiteral("lvVariants"));
    UpdateCaptionTips();
    connect(lvVariants_->header(), &QHeaderView::sectionResized, this,
            &TVariantsWindow::UpdateCaptionTips);
    stVarCount_->setText(Qs(TVariantsTable(design_, variants_).CountText()));
}

void TVariantsWindow::UpdateCaptionTips() {
    // The layers' names are long: a caption its column cuts is a hint away.
    auto* model = static_cast<TVariantsModel*>(lvVariants_->model());
    QHeaderView* view = lvVariants_->header();
    const int margins = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, view);
    for (int c = 0; c < model->columnCount(); ++c) {
        const QString text = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        model->SetCut(c,
                      view->fontMetrics().horizontalAdvance(text) + margins > view->sectionSize(c));
    }
}

int TVariantsWindow::SelectedRow() const {
    const QModelIndexList selected = lvVariants_->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.front().row();
}

void TVariantsWindow::SelectRow(int row) {
    const QModelIndex index = lvVariants_->model()->index(row, 0);
    if (!index.isValid()) {
        lvVariants_->clearSelection();
        return;
    }
    lvVariants_->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    lvVariants_->scrollTo(index);
}

void TVariantsWindow::UpdatePreview() {
    const int row = SelectedRow();
    const kadrix::TDrawing* shown = nullptr;
    if (row >= 0) {
        auto found = previews_.find(row);
        if (found == previews_.end()) {
            if (previews_.size() >= kPreviewCacheSize) {
                cvPreview_->SetDrawing(nullptr);
                previews_.clear();
            }
            std::unique_ptr<kadrix::TDrawing> drawing;
            // A preview that cannot be drawn stays empty; the commands tell
            // why when they are asked.
            try {
                auto built = std::make_unique<kadrix::TDrawing>();
                BuildConstructionDrawing(design_, variants_.GetVariantThicknesses(row), row + 1,
                                         *built);
                drawing = std::move(built);
            } catch (...) {
            }
            found = previews_.emplace(row, std::move(drawing)).first;
        }
        shown = found->second.get();
    }
    cvPreview_->SetDrawing(shown);
    if (shown != nullptr) {
        cvPreview_->SolveLimits();
    }
}

void TVariantsWindow::UpdateMargins() {
    const int row = SelectedRow();
    if (row < 0) {
        chMargins_->ShowText({});
        return;
    }
    auto found = margins_.find(row);
    if (found == margins_.end()) {
        if (margins_.size() >= kPreviewCacheSize) {
            margins_.clear();
        }
        // The checks run as for the report, on a copy of the design, their
        // warnings left for the report to tell; an error takes the chart's
        // place.
        TRowMargins shown;
        try {
            shown.Margins = StrengthMargins(
                RunVariantChecks(design_, variants_.GetVariantThicknesses(row)).Checks);
        } catch (const std::exception& e) {
            shown.Error = ErrorBoxText(Qs(kadrix::UserMessage(e)));
        } catch (...) {
            shown.Error = QStringLiteral("Неизвестная ошибка");
        }
        found = margins_.emplace(row, std::move(shown)).first;
    }
    if (found->second.Error.isEmpty()) {
        chMargins_->ShowMargins(found->second.Margins);
    } else {
        chMargins_->ShowText(found->second.Error);
    }
}

void TVariantsWindow::SetNote(const QString& text) {
    stNote_->setText(text);
    stNote_->setVisible(!text.isEmpty());
    // The window makes room for the note.
    setMinimumSize(minimumSize().expandedTo(sizeHint()));
    resize(size().expandedTo(minimumSize()));
}

QString TVariantsWindow::ProposedFileName(int row, const QString& suffix) const {
    QString object = ObjectFileName(Qs(design_.GetTextParam(param::ObjName)));
    if (object.isEmpty()) {
        object = QString::fromUtf8(kUntitledProjectName);
    }
    const QString name = QStringLiteral("%1 - вариант %2.%3").arg(object).arg(row + 1).arg(suffix);
    if (projectFile_.isEmpty() || projectFile_ == QString::fromUtf8(kUntitledProjectName)) {
        return name;
    }
    return QDir(QFileInfo(projectFile_).absolutePath()).filePath(name);
}

QString TVariantsWindow::AskOutputFile(int row, const QString& title, const QStringList& filters,
                                       const QString& suffix) {
    const QString path =
        prompts_.SaveFileName(this, title, filters, suffix, ProposedFileName(row, suffix));
    if (path.isEmpty() || !ConfirmReplaceFile(prompts_, this, path)) {
        return {};
    }
    return path;
}

void TVariantsWindow::btnReportClick() {
    const int row = SelectedRow();
    if (row < 0) {
        return;
    }
    RunGuarded(
        prompts_, this,
        [&] {
            TVariantChecks result;
            RunBusy(prompts_, this, [&](const TRunContext& context) {
                result = RunVariantChecks(design_, variants_.GetVariantThicknesses(row), context);
            });
            // The printed report ends with the margins chart of the same checks.
            ShowVariantReport(prompts_, this, result.Report.Lines(), StrengthMargins(result.Checks),
                              projectFile_);
        },
        "построения отчета");
}

void TVariantsWindow::bbResultClick() {
    const int row = SelectedRow();
    if (row < 0) {
        return;
    }
    const QString path =
        AskOutputFile(row, QStringLiteral("Сохранить таблицу результатов"),
                      {QStringLiteral("Документы Word (*.docx)"), QStringLiteral("Все файлы (*)")},
                      QStringLiteral("docx"));
    if (path.isEmpty()) {
        return;
    }
    const bool filled = RunGuarded(
        prompts_, this,
        [&] {
            RunBusy(prompts_, this, [&](const TRunContext& context) {
                FillResultSheet(design_, variants_.GetVariantThicknesses(row), Ss(path),
                                Ss(sheetTemplate_), context);
            });
        },
        "заполнения ведомости результатов");
    // The sheet is saved; a desktop without a program for it is no error of
    // the sheet.
    if (filled && !prompts_.OpenExternal(QUrl::fromLocalFile(path))) {
        prompts_.MsgBox(this,
                        QStringLiteral("Ведомость результатов сохранена в файл \"%1\". Открыть ее "
                                       "не удалось: на компьютере не задана программа для "
                                       "документов Word (.docx).")
                            .arg(QDir::toNativeSeparators(path)),
                        msg_button::Ok, TMsgIcon::Information);
    }
}

void TVariantsWindow::btnDrawingsClick() {
    const int row = SelectedRow();
    if (row < 0) {
        return;
    }
    QString path;
    const bool saved = RunGuarded(
        prompts_, this,
        [&] {
            kadrix::TDrawing drawing;
            RunBusy(prompts_, this, [&](const TRunContext& context) {
                BuildConstructionDrawing(design_, variants_.GetVariantThicknesses(row), row + 1,
                                         drawing, context);
            });
            path = AskOutputFile(
                row, QStringLiteral("Сохранить чертеж"),
                {QStringLiteral("Файлы чертежа (*.dxf)"), QStringLiteral("Все файлы (*)")},
                QStringLiteral("dxf"));
            if (!path.isEmpty()) {
                TWaitCursor wait;
                drawing.SaveToDxf(Ss(path));
            }
        },
        "построения чертежа");
    if (saved && !path.isEmpty()) {
        ShowDrawing(prompts_, this, path);
    }
}

void TVariantsWindow::btnRecordClick() {
    const int row = SelectedRow();
    if (row < 0) {
        return;
    }
    SaveRecordCommand(prompts_, this, design_, &variants_, row,
                      ProposedFileName(row, QStringLiteral("pdf")),
                      [this](const std::function<void(const TRunContext&)>& make) {
                          RunBusy(prompts_, this, make);
                      });
}

QString SelectionNote(const TSelectionResult& result, std::int64_t cheapest) {
    if (cheapest <= 0 || !result.Variants) {
        return {};
    }
    const std::int64_t found = result.Variants->Count();
    if (result.LimitReached) {
        return Qs(CheapestLimitNote(result.Checked, found, cheapest));
    }
    // Fewer than asked: every combination was checked, the list is whole.
    if (found < cheapest) {
        return {};
    }
    return QStringLiteral(
               "Показаны только самые дешевые варианты, не более %1; проверено сочетаний "
               "толщин - %2 из %3.")
        .arg(cheapest)
        .arg(result.Checked)
        .arg(result.Combinations);
}

void ShowVariants(TPrompts& prompts, QWidget* parent, const TDesign& design,
                  const TVariantList& variants, const QString& projectFile) {
    TVariantsWindow dialog(prompts, design, variants, projectFile, parent);
    prompts.Exec(dialog);
}

}  // namespace durovia
