/*
 * A modal dialog that lists construction variants, one row each with its cost and layer
 * thicknesses, and previews the section of the selected row. Selecting a row builds that row's
 * drawing once and keeps it in previews_, which the view only points into. The buttons run the
 * check report, fill the Word results sheet, or build and save the DXF drawing for the selected
 * row, each running its work through RunBusy inside RunGuarded. The last two ask for the output
 * file through AskOutputFile, which proposes a name from the object name and the project's folder.
 */
#include "DlgVariants.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTreeWidget>
#include <QUrl>
#include <exception>
#include <string>
#include <vector>

#include "CadGlb.h"
#include "CadView.h"
#include "Drawings.h"
#include "Prompts.h"
#include "RaroDudErider.h"
#include "ResultSheet.h"
#include "VariantCheck.h"
#include "ViewMsg.h"
#include "ZedeDarOdoZuvo.h"

namespace durovia {

namespace {

// Widths in pixels of the cost column and of each layer column. FillList also uses them to decide
// which captions need a tooltip.
constexpr int kCostColumnWidth = 80;
constexpr int kLayerColumnWidth = 100;
// The list and the preview get fixed sizes, which together with the fixed button sizes make the
// dialog's own size fixed.
constexpr QSize kListSize(560, 320);
constexpr QSize kPreviewSize(300, 320);
// The preview drawings kept at most; beyond them the store starts again, so
// that walking a long list does not keep a drawing of every row.
constexpr std::size_t kPreviewCacheSize = 64;
// The longest object name a proposed file name takes, in characters: file
// names end at 255 bytes.
constexpr int kMaxObjectNameLength = 100;

// The warnings of a command, kept to be shown once the hourglass is gone.
class TWarningList : public TWarningSink {
  public:
    // Only collects the texts; RunBusy shows them once the wait cursor is gone.
    void ShowWarning(const std::string& text) override { Texts.push_back(text); }
    std::vector<std::string> Texts;
};

// Runs `work` under the hourglass, then shows the warnings it raised, one box
// each, also when it fails; its error is raised again after them.
template <typename F>
void RunBusy(TPrompts& prompts, QWidget* parent, F&& work) {
    TWarningList warnings;
    TRunContext context;
    context.Warnings = &warnings;
    std::exception_ptr error;
    {
        // The inner scope ends the wait cursor before the warning boxes open. The error is held in
        // an exception_ptr so the boxes are shown even when `work` throws.
        TWaitCursor wait;
        try {
            work(context);
        } catch (...) {
            error = std::current_exception();
        }
    }
    // Warnings are shown in the order they were raised.
    for (const std::string& text : warnings.Texts) {
        prompts.MsgBox(parent, Qs(text), msg_button::Ok, TMsgIcon::Warning);
    }
    if (error) {
        std::rethrow_exception(error);
    }
}

// The object name inside a file name: without the characters file
// systems refuse and without control characters, blanks collapsed.
QString ObjectFileName(const QString& text) {
    static const QString kForbidden = QStringLiteral("/\\:*?\"<>|");
    // For example, "Дорога: A/B" loses ':' and '/' and becomes "Дорога AB". A tab or line break
    // first turns into a blank, and simplified then collapses runs of blanks.
    QString clean;
    for (const QChar c : text) {
        if (c.isSpace()) {
            clean += u' ';
        } else if (!kForbidden.contains(c) && c.category() != QChar::Other_Control) {
            clean += c;
        }
    }
    // trimmed runs after left because cutting at 100 characters can leave a blank at the end.
    clean = clean.simplified().left(kMaxObjectNameLength).trimmed();
    // "." and ".." name folders, not files.
    if (clean.count(u'.') == clean.size()) {
        clean.clear();
    }
    return clean;
}

}  // namespace

TVariantsDlg::TVariantsDlg(TPrompts& prompts, const TDesign& design, const TVariantList& variants,
                           QWidget* parent)
    : QDialog(parent),
      prompts_(prompts),
      design_(design),
      variants_(variants),
      sheetTemplate_(Qs(ResultSheetTemplatePath())) {
    setObjectName(QStringLiteral("VariantsDlg"));
    setWindowTitle(QStringLiteral("Конструкции дорожной одежды"));

    auto* caption = new QLabel(
        QStringLiteral("Варианты конструкции дорожной одежды, удовлетворяющие заданным условиям"),
        this);
    caption->setObjectName(QStringLiteral("lbVariants"));

    lvVariants_ = new QTreeWidget(this);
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
    lvVariants_->setFixedSize(kListSize);
    // The selected row keeps its colour when the list loses the focus to a
    // button.
    QPalette palette = lvVariants_->palette();
    // Copies the active highlight colours into the inactive group.
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText}) {
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    }
    lvVariants_->setPalette(palette);

    cvPreview_ = new CadView(this);
    cvPreview_->setObjectName(QStringLiteral("cvPreview"));
    cvPreview_->setFixedSize(kPreviewSize);
    cvPreview_->setToolTip(QStringLiteral("Разрез выбранного варианта конструкции"));

    stVarCount_ = new QLabel(this);
    stVarCount_->setObjectName(QStringLiteral("stVarCount"));

    btnReport_ = new QPushButton(QStringLiteral("Отчет..."), this);
    btnReport_->setObjectName(QStringLiteral("btnReport"));
    btnReport_->setToolTip(QStringLiteral("Полный отчет о расчете выбранного варианта"));
    bbResult_ = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                                QStringLiteral("Таблица"), this);
    bbResult_->setObjectName(QStringLiteral("bbResult"));
    bbResult_->setToolTip(QStringLiteral("Ведомость результатов выбранного варианта (Word)"));
    btnDrawings_ = new QPushButton(QStringLiteral("Чертеж"), this);
    btnDrawings_->setObjectName(QStringLiteral("btnDrawings"));
    btnDrawings_->setToolTip(QStringLiteral("Чертеж конструкции выбранного варианта (DXF)"));
    btnClose_ = new QPushButton(QStringLiteral("Закрыть"), this);
    btnClose_->setObjectName(QStringLiteral("btnClose"));

    connect(btnReport_, &QPushButton::clicked, this, &TVariantsDlg::btnReportClick);
    connect(bbResult_, &QPushButton::clicked, this, &TVariantsDlg::bbResultClick);
    connect(btnDrawings_, &QPushButton::clicked, this, &TVariantsDlg::btnDrawingsClick);
    connect(btnClose_, &QPushButton::clicked, this, &TVariantsDlg::reject);

    // The four buttons are of one size, the one with the picture included.
    QSize buttonSize;
    for (QPushButton* button : {btnReport_, bbResult_, btnDrawings_, btnClose_}) {
        buttonSize = buttonSize.expandedTo(button->sizeHint());
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(stVarCount_);
    buttons->addStretch(1);
    for (QPushButton* button : {btnReport_, bbResult_, btnDrawings_, btnClose_}) {
        button->setFixedSize(buttonSize);
        buttons->addWidget(button);
    }

    auto* grid = new QGridLayout(this);
    grid->addWidget(caption, 0, 0, 1, 2);
    grid->addWidget(lvVariants_, 1, 0);
    grid->addWidget(cvPreview_, 1, 1);
    grid->addLayout(buttons, 2, 0, 1, 2);

    // FillList runs before the selection signal is connected, so adding the rows builds no
    // preview. SelectRow then builds the first row's preview through the signal, and the second
    // call finds it cached. With an empty list SelectRow(-1) only clears the selection, and the
    // explicit call still sets the view.
    FillList();
    connect(lvVariants_, &QTreeWidget::itemSelectionChanged, this, &TVariantsDlg::UpdatePreview);
    SelectRow(variants_.Count() > 0 ? 0 : -1);
    UpdatePreview();
    lvVariants_->setFocus();

    // The dialog is fixed at its size hint and centred on its screen's available area; without a
    // screen it stays at (0, 0).
    QRect placed(QPoint(0, 0), sizeHint());
    setFixedSize(placed.size());
    if (const QScreen* screen = this->screen()) {
        placed.moveCenter(screen->availableGeometry().center());
    }
    setGeometry(placed);
}

TVariantsDlg::~TVariantsDlg() {
    // The view outlives the drawings it shows by a moment.
    cvPreview_->SetDrawing(nullptr);
}

void TVariantsDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The constructor fits the drawing before the dialog is shown; this repeats the fit once it is
    // shown.
    if (cvPreview_->Drawing() != nullptr) {
        cvPreview_->SolveLimits();
    }
}

void TVariantsDlg::FillList() {
    // Column 0 is the cost and columns 1 to `layers` are the layers. A variant layer beyond the
    // design's layer rows gets an empty name, giving a caption such as "Слой 3 - ".
    const int layers = variants_.LayerCount();
    auto* header = new QTreeWidgetItem;
    header->setText(0, QStringLiteral("Стоимость"));
    for (int i = 0; i < layers; ++i) {
        const std::string name = i < design_.LayerCount() ? design_.LayerRow(i).Name : "";
        header->setText(i + 1, Qs(kadrix::Format("Слой %d - %s", i + 1, name)));
    }
    lvVariants_->setColumnCount(layers + 1);
    lvVariants_->setHeaderItem(header);
    QHeaderView* view = lvVariants_->header();
    // The header margin is counted on both sides of the text.
    const int margins = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, view);
    for (int c = 0; c <= layers; ++c) {
        const int width = c == 0 ? kCostColumnWidth : kLayerColumnWidth;
        lvVariants_->setColumnWidth(c, width);
        // The layers' names are long: the whole caption is a hint away.
        const QString text = header->text(c);
        if (view->fontMetrics().horizontalAdvance(text) + margins > width) {
            header->setToolTip(c, text);
        }
    }

    QList<QTreeWidgetItem*> items;
    items.reserve(variants_.Count());
    for (std::int32_t row = 0; row < variants_.Count(); ++row) {
        auto* item = new QTreeWidgetItem;
        // The cost column shows the key of the index record at this row. The thicknesses for the
        // same row fill the columns from 1 on.
        item->setText(0, Qs(kadrix::FloatToStrFixed(variants_.Index.GetRec(row).Key, 0, 15)));
        int c = 1;
        for (const double h : variants_.GetVariantThicknesses(row)) {
            item->setText(c++, Qs(kadrix::FloatToStrGeneral(h)));
        }
        items.push_back(item);
    }
    lvVariants_->addTopLevelItems(items);
    stVarCount_->setText(Qs(kadrix::Format("Всего %d вариантов", variants_.Count())));
}

// Returns -1 when nothing is selected. The list is flat and filled in variant order, so the item's
// index is also the variant's row.
int TVariantsDlg::SelectedRow() const {
    const QList<QTreeWidgetItem*> selected = lvVariants_->selectedItems();
    return selected.isEmpty() ? -1 : lvVariants_->indexOfTopLevelItem(selected.front());
}

void TVariantsDlg::SelectRow(int row) {
    // topLevelItem gives nullptr for a row out of range, -1 included, and the selection is then
    // cleared instead.
    QTreeWidgetItem* item = lvVariants_->topLevelItem(row);
    if (item == nullptr) {
        lvVariants_->clearSelection();
        return;
    }
    lvVariants_->setCurrentItem(item);
    item->setSelected(true);
    lvVariants_->scrollToItem(item);
}

void TVariantsDlg::UpdatePreview() {
    const int row = SelectedRow();
    const kadrix::TDrawing* shown = nullptr;
    if (row >= 0) {
        auto found = previews_.find(row);
        if (found == previews_.end()) {
            // When the store holds 64 drawings and a 65th row is asked for, all of them are
            // dropped. The view is detached first so it never points into a freed drawing.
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
            // A failed build stores a null drawing under the row, so that row is not built again
            // and keeps showing an empty view.
            found = previews_.emplace(row, std::move(drawing)).first;
        }
        shown = found->second.get();
    }
    // Passes null when no row is selected or that row's build failed.
    cvPreview_->SetDrawing(shown);
    if (shown != nullptr) {
        cvPreview_->SolveLimits();
    }
}

// For example, object "Дорога", row 0 and suffix "docx" give "Дорога - вариант 1.docx", placed in
// the project's folder when the project has a real file name. kUntitledProjectName stands in both
// for an empty object name and, as a project name, for an unsaved project.
QString TVariantsDlg::ProposedFileName(int row, const QString& suffix) const {
    QString object = ObjectFileName(Qs(design_.GetTextParam(param::ObjName)));
    if (object.isEmpty()) {
        object = QString::fromUtf8(kUntitledProjectName);
    }
    const QString name = QStringLiteral("%1 - вариант %2.%3").arg(object).arg(row + 1).arg(suffix);
    const std::string& project = design_.ProjectFileName();
    if (project.empty() || project == kUntitledProjectName) {
        return name;
    }
    return QDir(QFileInfo(Qs(project)).absolutePath()).filePath(name);
}

QString TVariantsDlg::AskOutputFile(int row, const QString& title, const QStringList& filters,
                                    const QString& suffix) {
    const QString path =
        prompts_.SaveFileName(this, title, filters, suffix, ProposedFileName(row, suffix));
    // An empty path means the user cancelled the save dialog.
    if (path.isEmpty()) {
        return {};
    }
    // Any answer but Yes keeps the existing file, and the empty result tells the caller to do
    // nothing.
    if (QFileInfo::exists(path) &&
        prompts_.MsgBox(this, QStringLiteral("Файл \"%1\" уже существует. Заменить?").arg(path),
                        msg_button::Yes | msg_button::No, TMsgIcon::Question) != msg_button::Yes) {
        return {};
    }
    return path;
}

void TVariantsDlg::btnReportClick() {
    const int row = SelectedRow();
    if (row < 0) {
        return;
    }
    // The report is shown after RunBusy returns, so the wait cursor and the warning boxes have
    // gone by then.
    RunGuarded(prompts_, this, [&] {
        TCheckReport result;
        RunBusy(prompts_, this, [&](const TRunContext& context) {
            result = RunVariantCheck(design_, variants_.GetVariantThicknesses(row), context);
        });
        ShowMessages(prompts_, this, result.Report.Lines(),
                     QString::fromUtf8(kVariantReportCaption));
    });
}

void TVariantsDlg::bbResultClick() {
    const int row = SelectedRow();
    if (row < 0) {
        return;
    }
    // The file is asked for before anything is computed, so a cancel costs nothing.
    const QString path =
        AskOutputFile(row, QStringLiteral("Сохранить таблицу результатов"),
                      {QStringLiteral("Документы Word (*.docx)"), QStringLiteral("Все файлы (*)")},
                      QStringLiteral("docx"));
    if (path.isEmpty()) {
        return;
    }
    const bool filled = RunGuarded(prompts_, this, [&] {
        RunBusy(prompts_, this, [&](const TRunContext& context) {
            FillResultSheet(design_, variants_.GetVariantThicknesses(row), Ss(path),
                            Ss(sheetTemplate_), context);
        });
    });
    // The sheet is opened with the system's handler only when RunGuarded returns true; a failure
    // to open is reported separately.
    if (filled && !QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        ShowErrorBox(prompts_, this, QStringLiteral("Не удается открыть файл \"%1\"").arg(path));
    }
}

void TVariantsDlg::btnDrawingsClick() {
    const int row = SelectedRow();
    if (row < 0) {
        return;
    }
    QString path;
    // The drawing is built before the save dialog, so a build error is shown without asking for a
    // file. The wait cursor returns only while the DXF is written.
    const bool saved = RunGuarded(prompts_, this, [&] {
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
    });
    // path stays empty when the save dialog was cancelled or the existing file was kept, so
    // nothing is shown then.
    if (saved && !path.isEmpty()) {
        ShowDrawing(prompts_, this, path);
    }
}

void ShowVariants(TPrompts& prompts, QWidget* parent, const TDesign& design,
                  const TVariantList& variants) {
    // exec blocks until the dialog is closed, and the dialog is destroyed on return.
    TVariantsDlg dialog(prompts, design, variants, parent);
    dialog.exec();
}

}  // namespace durovia
