#include "MainWindow/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QUrlQuery>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>

#include "CadGlb.h"
#include "Calculator.h"
#include "Help/AboutDialog.h"
#include "Help/HelpLabel.h"
#include "Layers/CodifierDialog.h"
#include "Layers/LayerDialog.h"
#include "MainWindow/ApplicationsDialog.h"
#include "Materials.h"
#include "Messages.h"
#include "Platform/AppResources.h"
#include "Platform/AppSettings.h"
#include "Platform/AppVersion.h"
#include "Platform/Prompts.h"
#include "Platform/SettingsDialog.h"
#include "ProgramFiles.h"
#include "ProjectFile.h"
#include "Reports/ReportWindow.h"
#include "Selection.h"
#include "Selection/ProgressForm.h"
#include "Selection/SelectionOptionsDialog.h"
#include "Selection/VariantsWindow.h"

namespace durovia {

namespace {

// The filters of the project file dialogs.
QStringList ProjectFilters() {
    return {QStringLiteral("Файлы расчетов (*.rrc)"), QStringLiteral("Все файлы (*)")};
}

// A warning of the method, shown in a box when the command ends.
class TWarningBoxes : public TWarningSink {
  public:
    TWarningBoxes(TPrompts& prompts, QWidget* parent) : prompts_(prompts), parent_(parent) {}
    void ShowWarning(const std::string& text) override {
        prompts_.MsgBox(parent_, Qs(text), msg_button::Ok, TMsgIcon::Warning);
    }

  private:
    TPrompts& prompts_;
    QWidget* parent_;
};

// The tool bar's pictures live in the resources.
QIcon Picture(const char* name) {
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(QString::fromLatin1(name)));
}

}  // namespace

TMainWindow::TMainWindow(TPrompts& prompts, QWidget* parent)
    : QMainWindow(parent), prompts_(prompts) {
    InitAppResources();
    setObjectName(QStringLiteral("RUvadUdiRoveRevo"));
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setAcceptDrops(true);
    loading_ = true;  // nothing is stored while the controls are made

    CreateActions();
    CreateMenus();
    CreateToolBar();

    pageControl_ = new QTabWidget(this);
    pageControl_->setObjectName(QStringLiteral("PageControl"));
    pageControl_->addTab(CreateCommonTab(), QStringLiteral("Общие данные"));
    pageControl_->addTab(CreateLoadsTab(), QStringLiteral("Нагрузки"));
    pageControl_->addTab(CreateConstructionTab(), QStringLiteral("Конструкция дорожной одежды"));
    pageControl_->addTab(CreateDrainageTab(), QStringLiteral("Осушение"));
    pageControl_->setCurrentIndex(0);
    setCentralWidget(pageControl_);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->setSizeGripEnabled(false);

    // The client area below the menu is 607 × 497 and the window keeps it.
    setFixedSize(607, 497 + menuBar()->sizeHint().height());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }

    selectionSettings_.MaxCombinations = SavedMaxVariants();

    loading_ = false;
    design_.New();
    SetProjectFileName(QString::fromUtf8(kUntitledProjectName));
    LoadControls();
}

TMainWindow::~TMainWindow() = default;

void TMainWindow::CreateActions() {
    struct TItem {
        const char* Name;
        const char* Text;
        void (TMainWindow::*Slot)();
    };
    static constexpr TItem kItems[] = {
        {"miFileNew", "Новый", &TMainWindow::miFileNewClick},
        {"miFileOpen", "Открыть...", &TMainWindow::miFileOpenClick},
        {"miFileSave", "Сохранить", &TMainWindow::miFileSaveClick},
        {"miFileSaveAs", "Сохранить как...", &TMainWindow::miFileSaveAsClick},
        {"miFileSettings", "Параметры...", &TMainWindow::miFileSettingsClick},
        {"miFileExit", "Выход", nullptr},
        {"miCalcAll", "Подбор конструкции...", &TMainWindow::miCalcAllClick},
        {"miCalcLoadings", "Сбор нагрузки...", &TMainWindow::miCalcLoadingsClick},
        {"miCalcDeflect", "Расчет по упругому прогибу...", &TMainWindow::miCalcDeflectClick},
        {"miCalcDispl", "Расчет по сдвигу...", &TMainWindow::miCalcDisplClick},
        {"miCalcFrost", "Расчет на морозоустойчивость...", &TMainWindow::miCalcFrostClick},
        {"N2", "Расчет дренирования...", &TMainWindow::N2Click},
        {"miCalcBend", "Расчет монолитных слоев на растяжение при изгибе...",
         &TMainWindow::miCalcBendClick},
        {"miCalcStat", "Расчет на статичекую нагрузку...", &TMainWindow::miCalcStatClick},
        {"miHelpHelp", "Документация...", &TMainWindow::miHelpHelpClick},
        {"miHelpMaterials", "Кодификатор материалов...", &TMainWindow::miHelpMaterialsClick},
        {"miHelpHome", "Домашняя страница Stradion", &TMainWindow::miHelpHomeClick},
        {"miHelpMail", "Вопросы и предложения", &TMainWindow::miHelpMailClick},
        {"miHelpAbout", "О программе...", &TMainWindow::miHelpAboutClick},
    };
    for (const auto& item : kItems) {
        auto* action = new QAction(QString::fromUtf8(item.Text), this);
        action->setObjectName(QString::fromLatin1(item.Name));
        if (item.Slot) {
            connect(action, &QAction::triggered, this, item.Slot);
        }
    }
    connect(findChild<QAction*>(QStringLiteral("miFileExit")), &QAction::triggered, this,
            &QWidget::close);

    findChild<QAction*>(QStringLiteral("miFileNew"))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    findChild<QAction*>(QStringLiteral("miFileOpen"))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    findChild<QAction*>(QStringLiteral("miFileSave"))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    findChild<QAction*>(QStringLiteral("miHelpHelp"))->setShortcut(QKeySequence(Qt::Key_F10));
    // Two checks exist as commands but are not offered in the menu.
    findChild<QAction*>(QStringLiteral("miCalcBend"))->setVisible(false);
    findChild<QAction*>(QStringLiteral("miCalcStat"))->setVisible(false);

    static constexpr struct {
        const char* Action;
        const char* Picture;
        const char* Tip;
    } kPictures[] = {{"miFileNew", "new", "Новый"},
                     {"miFileOpen", "open", "Открыть"},
                     {"miFileSave", "save", "Сохранить"},
                     {"miCalcAll", "select", "Подбор конструкции"}};
    for (const auto& p : kPictures) {
        auto* action = findChild<QAction*>(QString::fromLatin1(p.Action));
        action->setIcon(Picture(p.Picture));
        action->setToolTip(QString::fromUtf8(p.Tip));
    }
}

void TMainWindow::CreateMenus() {
    auto action = [this](const char* name) {
        return findChild<QAction*>(QString::fromLatin1(name));
    };
    miFile_ = menuBar()->addMenu(QStringLiteral("Файл"));
    miFile_->setObjectName(QStringLiteral("miFile"));
    for (const char* name : {"miFileNew", "miFileOpen", "miFileSave", "miFileSaveAs"}) {
        miFile_->addAction(action(name));
    }
    miFile_->addSeparator();
    miFile_->addAction(action("miFileSettings"));
    recentSeparator_ = miFile_->addSeparator();
    for (int i = 0; i < kRecentFileCount; ++i) {
        auto* recent = new QAction(this);
        recent->setObjectName(QStringLiteral("miRecent%1").arg(i + 1));
        connect(recent, &QAction::triggered, this, [this, recent] {
            const QString path = recent->data().toString();
            RunGuardedCommand([&] {
                ConfirmSaveChanges();
                OpenProjectFile(path);
            });
        });
        miFile_->addAction(recent);
        recentActions_.push_back(recent);
    }
    miFile_->addSeparator();
    miFile_->addAction(action("miFileExit"));
    UpdateRecentMenu();

    QMenu* calc = menuBar()->addMenu(QStringLiteral("Расчет"));
    calc->setObjectName(QStringLiteral("miCalc"));
    calc->addAction(action("miCalcAll"));
    calc->addSeparator();
    for (const char* name : {"miCalcLoadings", "miCalcDeflect", "miCalcDispl", "miCalcFrost", "N2",
                             "miCalcBend", "miCalcStat"}) {
        calc->addAction(action(name));
    }

    QMenu* help = menuBar()->addMenu(QStringLiteral("?"));
    help->setObjectName(QStringLiteral("miHelp"));
    help->addAction(action("miHelpHelp"));
    help->addAction(action("miHelpMaterials"));
    help->addSeparator();
    help->addAction(action("miHelpHome"));
    help->addAction(action("miHelpMail"));
    help->addSeparator();
    help->addAction(action("miHelpAbout"));
}

void TMainWindow::CreateToolBar() {
    auto* bar = addToolBar(QStringLiteral("Панель инструментов"));
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(20, 20));
    bar->toggleViewAction()->setEnabled(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    static constexpr struct {
        const char* Action;
        const char* Button;
    } kButtons[] = {{"miFileNew", "tbNew"},
                    {"miFileOpen", "tbOpen"},
                    {"miFileSave", "tbSave"},
                    {nullptr, nullptr},
                    {"miCalcAll", "tbCalcAll"}};
    for (const auto& b : kButtons) {
        if (!b.Action) {
            bar->addSeparator();
            continue;
        }
        auto* action = findChild<QAction*>(QString::fromLatin1(b.Action));
        bar->addAction(action);
        bar->widgetForAction(action)->setObjectName(QString::fromLatin1(b.Button));
    }
}

// --- Inputs

void TMainWindow::StoreInput(QWidget* input) {
    const TBinding& b = bindings_.at(input);
    switch (b.Kind) {
        case TBinding::TKind::Choice:
            design_.SetItemIndex(b.Id, static_cast<QComboBox*>(input)->currentIndex());
            break;
        case TBinding::TKind::Text:
            design_.SetText(b.Id, Ss(static_cast<QLineEdit*>(input)->text()));
            break;
        case TBinding::TKind::Flag:
            design_.SetFlag(b.Flag, static_cast<QCheckBox*>(input)->isChecked());
            break;
        case TBinding::TKind::Kn:
            design_.SetKn(Ss(static_cast<QComboBox*>(input)->currentText()));
            break;
    }
}

void TMainWindow::DataChanged(QObject* input) {
    if (loading_) {
        return;
    }
    auto* widget = static_cast<QWidget*>(input);
    StoreInput(widget);
    if (!bindings_.at(widget).Silent) {
        MarkModified();
    }
    UpdateControls(input);
}

void TMainWindow::MarkModified() {
    design_.SetProjectModified(true);
}

void TMainWindow::LoadControls() {
    loading_ = true;
    for (const auto& [widget, b] : bindings_) {
        switch (b.Kind) {
            case TBinding::TKind::Choice: {
                auto* box = static_cast<QComboBox*>(widget);
                if (b.Id != param::LoadingGroup) {
                    box->setCurrentIndex(design_.ItemIndex(b.Id));
                }
                break;
            }
            case TBinding::TKind::Text: {
                auto* edit = static_cast<QLineEdit*>(widget);
                const QString text = Qs(design_.Text(b.Id));
                if (edit->text() != text) {
                    edit->setText(text);
                }
                edit->setCursorPosition(0);
                break;
            }
            case TBinding::TKind::Flag:
                static_cast<QCheckBox*>(widget)->setChecked(design_.Flag(b.Flag));
                break;
            case TBinding::TKind::Kn: {
                auto* box = static_cast<QComboBox*>(widget);
                const QString text = Qs(design_.Kn());
                box->setCurrentIndex(box->findText(text));
                box->setEditText(text);
                break;
            }
        }
    }
    RefreshLoadGroups();
    FillLayerList();
    loading_ = false;
    UpdateControls(nullptr);
}

void TMainWindow::RefreshLoadGroups() {
    auto* box = findChild<QComboBox*>(QStringLiteral("cbLoadingGroup"));
    const bool wasLoading = std::exchange(loading_, true);
    box->clear();
    for (const std::string& item : design_.ChoiceItems(param::LoadingGroup)) {
        box->addItem(Qs(item));
    }
    box->setCurrentIndex(design_.ItemIndex(param::LoadingGroup));
    loading_ = wasLoading;
}

void TMainWindow::SetInputEnabled(QWidget* input, bool on) {
    input->setEnabled(on);
    if (auto it = decor_.find(input); it != decor_.end()) {
        if (it->second.Label) {
            it->second.Label->setEnabled(on);
        }
        if (it->second.Help) {
            it->second.Help->setEnabled(on);
        }
    }
}

void TMainWindow::SetHelpEnabled(QWidget* input, bool on) {
    if (auto it = decor_.find(input); it != decor_.end() && it->second.Help) {
        it->second.Help->setEnabled(on);
    }
}

void TMainWindow::UpdateControls(QObject* input) {
    if (loading_) {
        return;
    }
    auto child = [this](const char* name) {
        return findChild<QWidget*>(QString::fromLatin1(name));
    };
    auto is = [&](const char* name) { return input == nullptr || input == child(name); };
    auto checked = [&](const char* name) {
        return static_cast<QCheckBox*>(child(name))->isChecked();
    };

    const bool selectorChanged = is("cbLoadingGroupSelector");
    if (selectorChanged) {
        RefreshLoadGroups();
    }
    if (selectorChanged || is("cbLoadingGroup")) {
        const int group = design_.ItemIndex(param::LoadingGroup);
        const int count = static_cast<int>(design_.ChoiceItems(param::LoadingGroup).size());
        const bool other = group >= 0 && group == count - 1;
        SetInputEnabled(child("edQrst"), other);
        const bool pressure = other && design_.ItemIndex(param::LoadingGroupSelector) == 0;
        SetInputEnabled(child("edP"), pressure);
        SetHelpEnabled(child("edP"), other);
    }
    const bool snpChanged = is("cbEnterSNp");
    if (snpChanged) {
        const bool s = checked("cbEnterSNp");
        child("edSnp")->setEnabled(s);
        SetHelpEnabled(child("edSnp"), s);
        child("sbCalcSNp")->setEnabled(s);
        for (const char* name : {"edQ", "edT", "edTsl"}) {
            SetInputEnabled(child(name), !s);
        }
        child("cbEnterNp")->setEnabled(!s);
    }
    if (snpChanged || is("cbEnterNp")) {
        QWidget* enterNp = child("cbEnterNp");
        const bool n = checked("cbEnterNp") && enterNp->isEnabled();
        child("edNp")->setEnabled(n);
        SetHelpEnabled(child("edNp"), n);
        pcMethod_->setEnabled(enterNp->isEnabled() && !n);
    }
    if (is("cbDrenage2")) {
        const bool on = checked("cbDrenage2");
        for (const char* name : {"edRovB", "edRovH", "edRovD"}) {
            SetInputEnabled(child(name), on);
        }
    }
}

// --- The check on leaving a numeric field

bool TMainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // A menu or another window taking the focus is not leaving the field,
        // nor is the focus going back to a refused field.
        if (edit && numericFields_.count(edit) && !returningFocus_ &&
            reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            CheckOnLeave(edit);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainWindow::CheckOnLeave(QLineEdit* edit) {
    statusBar()->clearMessage();
    const std::string text = Ss(edit->text());
    const std::string message = numericFields_.at(edit) ? CheckFloat(text) : CheckInteger(text);
    if (message.empty()) {
        return;
    }
    statusBar()->showMessage(Qs(message));
    prompts_.Beep();
    // The focus goes back once the change of focus under way has ended.
    QTimer::singleShot(0, edit, [this, edit] {
        for (int i = 0; i < pageControl_->count(); ++i) {
            if (pageControl_->widget(i)->isAncestorOf(edit)) {
                pageControl_->setCurrentIndex(i);
            }
        }
        returningFocus_ = true;
        edit->setFocus(Qt::OtherFocusReason);
        returningFocus_ = false;
    });
}

// --- Help

void TMainWindow::HelpLabelClick(const QString& keyword) {
    ShowHelpTopic(prompts_, this, HelpTopicPath(keyword));
}

// --- The file commands

void TMainWindow::SetProjectFileName(const QString& path) {
    design_.SetProjectFileName(Ss(path));
    const QString name =
        path == QString::fromUtf8(kUntitledProjectName) ? path : QFileInfo(path).fileName();
    setWindowTitle(QStringLiteral("%1 - %2").arg(QString::fromUtf8(kMainCaption), name));
}

void TMainWindow::RunGuardedCommand(const std::function<void()>& command) {
    RunGuarded(prompts_, this, command);
}

void TMainWindow::ConfirmSaveChanges() {
    if (!design_.ProjectModified()) {
        return;
    }
    const int answer = prompts_.MsgBox(
        this,
        QStringLiteral("Сохранить изменения в файле \"%1\"?").arg(Qs(design_.ProjectFileName())),
        msg_button::Yes | msg_button::No | msg_button::Cancel, TMsgIcon::Question);
    if (answer == msg_button::Cancel) {
        throw kadrix::EAbort();
    }
    if (answer == msg_button::Yes) {
        // A cancelled Save As dialog saves nothing, and the command goes on.
        if (design_.ProjectFileName() == kUntitledProjectName) {
            SaveProjectAs();
        } else {
            SaveOverProjectFile();
        }
    }
}

bool TMainWindow::NewProject() {
    return RunGuarded(prompts_, this, [this] {
        ConfirmSaveChanges();
        design_.New();
        SetProjectFileName(QString::fromUtf8(kUntitledProjectName));
        LoadControls();
        statusBar()->clearMessage();
    });
}

bool TMainWindow::OpenProjectFile(const QString& path) {
    return RunGuarded(prompts_, this, [&] {
        // All or nothing: a file that cannot be read raises before anything
        // changed, and the window goes on with its design, its name, its
        // modified mark and its controls as they were.
        OpenProject(design_, Ss(path));
        SetProjectFileName(Qs(design_.ProjectFileName()));
        LoadControls();
        statusBar()->clearMessage();
        AddRecentFile(path);
        UpdateRecentMenu();
    });
}

bool TMainWindow::SaveProjectCommand() {
    if (design_.ProjectFileName() == kUntitledProjectName) {
        return SaveProjectAs();
    }
    return RunGuarded(prompts_, this, [this] { SaveOverProjectFile(); });
}

void TMainWindow::SaveOverProjectFile() {
    // Two windows on one project: the later save would silently replace what
    // the other saved.
    if (ProjectFileChanged(design_) &&
        prompts_.MsgBox(this,
                        QStringLiteral("Файл \"%1\" был изменен другой программой. Заменить его?")
                            .arg(Qs(design_.ProjectFileName())),
                        msg_button::Yes | msg_button::No, TMsgIcon::Question) != msg_button::Yes) {
        throw kadrix::EAbort();
    }
    SaveProject(design_);
}

bool TMainWindow::SaveProjectAs() {
    const QString path = prompts_.SaveFileName(
        this, QStringLiteral("Сохранить как"), ProjectFilters(),
        QString::fromLatin1(kProjectExtension), Qs(design_.ProjectFileName()));
    if (path.isEmpty()) {
        return false;
    }
    if (QFileInfo::exists(path) &&
        prompts_.MsgBox(this, QStringLiteral("Файл \"%1\" уже существует. Заменить?").arg(path),
                        msg_button::Yes | msg_button::No, TMsgIcon::Question) != msg_button::Yes) {
        return false;
    }
    const QString previous = Qs(design_.ProjectFileName());
    SetProjectFileName(path);
    const bool saved = RunGuarded(prompts_, this, [this] { SaveProject(design_); });
    if (!saved) {
        // The design stays what it was: its old name, its modified mark.
        SetProjectFileName(previous);
        return false;
    }
    AddRecentFile(path);
    UpdateRecentMenu();
    return true;
}

void TMainWindow::UpdateRecentMenu() {
    const QStringList files = RecentFiles();
    for (int i = 0; i < static_cast<int>(recentActions_.size()); ++i) {
        QAction* action = recentActions_[i];
        const bool used = i < files.size();
        action->setVisible(used);
        if (used) {
            action->setText(
                QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(files[i]).fileName()));
            action->setToolTip(files[i]);
            action->setData(files[i]);
        }
    }
    recentSeparator_->setVisible(!files.isEmpty());
}

void TMainWindow::miFileNewClick() {
    NewProject();
}

void TMainWindow::miFileOpenClick() {
    RunGuardedCommand([this] {
        ConfirmSaveChanges();
        const QString path =
            prompts_.OpenFileName(this, QStringLiteral("Открыть"), ProjectFilters(),
                                  QString::fromLatin1(kProjectExtension));
        if (!path.isEmpty()) {
            OpenProjectFile(path);
        }
    });
}

void TMainWindow::miFileSaveClick() {
    SaveProjectCommand();
}

void TMainWindow::miFileSaveAsClick() {
    SaveProjectAs();
}

void TMainWindow::miFileSettingsClick() {
    TSettingsDialog dialog(this);
    if (prompts_.Exec(dialog) == QDialog::Accepted) {
        selectionSettings_.MaxCombinations = SavedMaxVariants();
    }
}

void TMainWindow::closeEvent(QCloseEvent* event) {
    if (running_ != nullptr) {
        // A selection is running: it stops first, and the window closes
        // when it has ended.
        closeAfterRun_ = true;
        running_->RequestStop();
        event->ignore();
        return;
    }
    if (RunGuarded(prompts_, this, [this] { ConfirmSaveChanges(); })) {
        event->accept();
    } else {
        event->ignore();
    }
}

void TMainWindow::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() == 1 && urls.front().isLocalFile()) {
        event->acceptProposedAction();
    }
}

void TMainWindow::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) {
        return;
    }
    event->acceptProposedAction();
    const QString path = urls.front().toLocalFile();
    // The drop ends first, so that the question is not asked inside it.
    QTimer::singleShot(0, this, [this, path] {
        RunGuardedCommand([&] {
            ConfirmSaveChanges();
            OpenProjectFile(path);
        });
    });
}

// --- The calculation commands

void TMainWindow::ShowReport(const std::vector<std::string>& lines, const QString& caption) {
    ShowMessages(prompts_, this, lines, caption, Qs(design_.ProjectFileName()));
}

void TMainWindow::RunCheck(TCheckCommand command) {
    RunGuardedCommand([&] {
        TWarningBoxes warnings(prompts_, this);
        TRunContext context;
        context.Warnings = &warnings;
        TCheckReport result = RunCheckCommand(design_, command, context);
        ShowReport(result.Report.Lines(), Qs(CheckCommandCaption(command)));
    });
}

void TMainWindow::miCalcLoadingsClick() {
    RunGuardedCommand([this] {
        const TReport report = CalcLoadings(design_);
        ShowReport(report.Lines(), QString::fromUtf8(kLoadCollectionCaption));
    });
}

// --- The construction selection

TSelectionResult TMainWindow::RunSelection(
    const std::function<void(const TSelectionResult&)>& prepare) {
    // The selection runs on the core's workers; this thread waits in an event
    // loop, so the window repaints and "Стоп" is heard. Nothing of the window
    // can be used meanwhile.
    TWindowProgress progress(this);
    progress.HoldOnClose(QStringLiteral("Подготовка списка вариантов..."));
    TSelectionResult result;
    std::exception_ptr error;
    QEventLoop loop;
    TDesign design = design_;
    const std::function<void()> run = [&] {
        try {
            TRunContext context;
            context.Progress = &progress;
            context.Warnings = &progress;
            result = SelectConstructions(std::move(design), selectionSettings_, context);
        } catch (...) {
            error = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    };
    // A machine out of threads refuses this one too: the selection then runs
    // on this thread, as the tool's does, from the loop's first event, with
    // whatever workers the core still gets; its progress handles the
    // window's events as it goes, so the window still repaints and hears
    // "Стоп".
    std::thread worker;
    try {
        worker =
            selectionSettings_.StartThread ? selectionSettings_.StartThread(run) : std::thread(run);
    } catch (const std::system_error&) {
        progress.RunsOnWindowThread();
        QMetaObject::invokeMethod(&loop, run, Qt::QueuedConnection);
    }
    // Nothing of this thread runs until the loop does, so these are set before
    // the first event of the run is seen.
    setEnabled(false);
    running_ = &progress;
    loop.exec();
    if (worker.joinable()) {
        worker.join();
    }
    running_ = nullptr;
    if (!error && !closeAfterRun_) {
        try {
            prepare(result);
        } catch (...) {
            error = std::current_exception();
        }
    }
    progress.Finish();
    setEnabled(true);
    for (const std::string& text : progress.TakeWarnings()) {
        prompts_.MsgBox(this, Qs(text), msg_button::Ok, TMsgIcon::Warning);
    }
    if (closeAfterRun_) {
        // The program was closed during the run: it closes now.
        closeAfterRun_ = false;
        QTimer::singleShot(0, this, &QWidget::close);
        throw kadrix::EAbort();
    }
    if (error) {
        std::rethrow_exception(error);
    }
    return result;
}

void TMainWindow::miCalcAllClick() {
    RunGuardedCommand([this] {
        kadrix::Check(design_.LayerCount() > 0, "Не заданы слои дорожной одежды");
        TReport ranges;
        if (!ValidateLayers(design_, ranges)) {
            ShowReport(ranges.Lines(), QString::fromUtf8(kRangeMessagesCaption));
            return;
        }
        int options = design_.CalcOptions();
        if (!RunCalcDialog(prompts_, this, options)) {
            return;
        }
        design_.SetCalcOptions(options);

        std::unique_ptr<TVariantsWindow> list;
        TSelectionResult result = RunSelection([&](const TSelectionResult& run) {
            if (run.Outcome == TSelectionOutcome::Found) {
                list = std::make_unique<TVariantsWindow>(prompts_, design_, *run.Variants, this);
            }
        });
        switch (result.Outcome) {
            case TSelectionOutcome::InvalidRanges:
                ShowReport(result.Report.Lines(), QString::fromUtf8(kRangeMessagesCaption));
                break;
            case TSelectionOutcome::TooMany:
                prompts_.MsgBox(this, Qs(result.Message), msg_button::Ok, TMsgIcon::None);
                break;
            case TSelectionOutcome::NoneFound:
                prompts_.MsgBox(this, QString::fromUtf8(kNoVariantMessage), msg_button::Ok,
                                TMsgIcon::None);
                // An error of the report takes the report's place in the error box.
                if (result.ReportError) {
                    std::rethrow_exception(result.ReportError);
                }
                ShowReport(result.Report.Lines(), QString::fromUtf8(kMaxThicknessCaption));
                break;
            case TSelectionOutcome::Found:
                prompts_.Exec(*list);
                break;
        }
    });
}

void TMainWindow::miHelpMaterialsClick() {
    RunGuardedCommand([this] {
        if (RunMatLibDialog(prompts_, this)) {
            // Only the tables whose copy changed are written.
            SaveModifiedCatalogue();
        }
    });
}

void TMainWindow::OpenOnDesktop(const QUrl& url) {
    if (!prompts_.OpenExternal(url)) {
        prompts_.MsgBox(this, QString::fromUtf8(kAppLoadError), msg_button::Ok, TMsgIcon::None);
    }
}

void TMainWindow::miHelpHelpClick() {
    const QString manual = Qs(ProgramDataFile(kManualFile));
    if (!QFileInfo(manual).isFile()) {
        prompts_.MsgBox(this, QString::fromUtf8(kAppLoadError), msg_button::Ok, TMsgIcon::None);
        return;
    }
    OpenOnDesktop(QUrl::fromLocalFile(manual));
}

void TMainWindow::miHelpHomeClick() {
    OpenOnDesktop(QUrl::fromUserInput(HomePageAddress()));
}

void TMainWindow::miHelpMailClick() {
    QUrl mail(QStringLiteral("mailto:") + SupportMailAddress());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), QString::fromUtf8(kApplicationTitle) + u' ' +
                                                      VersionText("%d.%d (%s)", ProgramVersion()));
    mail.setQuery(query);
    OpenOnDesktop(mail);
}

void TMainWindow::miHelpAboutClick() {
    ShowAbout(prompts_, this);
}

void TMainWindow::sbCalcSNpClick() {
    RunGuardedCommand([this] {
        // An empty field stops here with its message.
        long double value = design_.GetFloatParam(param::Snp);
        if (PickApplicationsByModulus(prompts_, this, design_, value)) {
            findChild<QLineEdit*>(QStringLiteral("edSnp"))
                ->setText(Qs(kadrix::FloatToStrFixed(value, 0, 14)));
        }
    });
}

void TMainWindow::miCalcDeflectClick() {
    RunCheck(TCheckCommand::Deflect);
}
void TMainWindow::miCalcDisplClick() {
    RunCheck(TCheckCommand::Shear);
}
void TMainWindow::miCalcFrostClick() {
    RunCheck(TCheckCommand::Frost);
}
void TMainWindow::N2Click() {
    RunCheck(TCheckCommand::Drainage);
}
void TMainWindow::miCalcBendClick() {
    RunCheck(TCheckCommand::Bending);
}
void TMainWindow::miCalcStatClick() {
    RunCheck(TCheckCommand::Static);
}

// --- The construction layers

void TMainWindow::FillLayerList() {
    const int current = lvLayers_->currentIndex().row();
    lvLayers_->clear();
    for (int row = 0; row < design_.LayerCount(); ++row) {
        const TLayerRow& layer = design_.LayerRow(row);
        auto* item = new QTreeWidgetItem(lvLayers_);
        item->setText(0, Qs(layer.Name));
        item->setToolTip(0, Qs(layer.Name));
        for (int c = 0; c < 5; ++c) {
            item->setText(c + 1, Qs(layer.Values[c]));
        }
    }
    if (design_.LayerCount() > 0) {
        SelectLayerRow(std::clamp(current, 0, design_.LayerCount() - 1));
    }
}

int TMainWindow::CurrentLayerRow() const {
    const QModelIndex index = lvLayers_->currentIndex();
    return index.isValid() ? index.row() : -1;
}

void TMainWindow::SelectLayerRow(int row) {
    QTreeWidgetItem* item = lvLayers_->topLevelItem(row);
    if (item) {
        lvLayers_->setCurrentItem(item);
        item->setSelected(true);
    }
}

void TMainWindow::btnAddClick() {
    RunGuardedCommand([this] {
        const std::optional<TLayer> layer = EditLayer(prompts_, this, false);
        if (!layer) {
            return;
        }
        const int row = design_.AddLayerRow();
        design_.WriteLayerRow(row, *layer);
        MarkModified();
        FillLayerList();
        SelectLayerRow(row);
    });
}

void TMainWindow::dtnDeleteClick() {
    const int row = CurrentLayerRow();
    if (row < 0) {
        return;
    }
    const int answer = prompts_.MsgBox(
        this, QStringLiteral("Удалить слой \"%1\"?").arg(Qs(design_.LayerRow(row).Name)),
        msg_button::Yes | msg_button::No, TMsgIcon::Question, Qs(kApplicationTitle));
    MarkModified();
    if (answer == msg_button::Yes) {
        design_.DeleteLayerRow(row);
        FillLayerList();
    }
}

void TMainWindow::btnEditClick() {
    const int row = CurrentLayerRow();
    if (row < 0) {
        return;
    }
    RunGuardedCommand([this, row] {
        // The dialog takes the row's texts, not its numbers: a row opens
        // whatever it holds, so a value that does not read can be put right.
        const std::optional<TLayer> layer = EditLayer(prompts_, this, true, design_.LayerRow(row));
        if (!layer) {
            return;
        }
        design_.WriteLayerRow(row, *layer);
        MarkModified();
        FillLayerList();
        SelectLayerRow(row);
    });
}

void TMainWindow::btnMoveUpClick() {
    const int row = CurrentLayerRow();
    if (row <= 0) {
        return;
    }
    design_.SwapLayerRows(row, row - 1);
    MarkModified();
    FillLayerList();
    SelectLayerRow(row - 1);
}

void TMainWindow::btnMoveDownClick() {
    const int row = CurrentLayerRow();
    if (row < 0 || row >= design_.LayerCount() - 1) {
        return;
    }
    design_.SwapLayerRows(row, row + 1);
    MarkModified();
    FillLayerList();
    SelectLayerRow(row + 1);
}

}  // namespace durovia
