/*
 * Builds the main window, with its actions, menus, tool bar, keys and four input tabs, and keeps
 * the inputs in step with the design. Each bound widget has a TBinding in bindings_. DataChanged
 * takes a changed input to StoreInput, which writes its value into document_, and then to
 * UpdateControls, which enables or disables the inputs that depend on it. LoadControls goes the
 * other way: it copies design_ into every widget while document_ is marked as loading, so
 * DataChanged stores nothing meanwhile. Numeric fields are checked on losing the focus, and the
 * calculation commands run through selectionRun_ on a copy of the design and show their reports.
 */
#include "MainWindow/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QUrlQuery>
#include <memory>

#include "CadGlb.h"
#include "Calculator.h"
#include "Help/AboutDialog.h"
#include "Help/HelpLabel.h"
#include "Layers/CodifierDialog.h"
#include "MainWindow/ApplicationsDialog.h"
#include "Materials.h"
#include "Messages.h"
#include "Platform/AppResources.h"
#include "Platform/AppSettings.h"
#include "Platform/AppVersion.h"
#include "Platform/Prompts.h"
#include "Platform/WindowHelpers.h"
#include "ProgramFiles.h"
#include "Reports/ReportWindow.h"
#include "Selection.h"
#include "Selection/SelectionOptionsDialog.h"
#include "Selection/SensitivityWindow.h"
#include "Selection/VariantsWindow.h"

namespace durovia {

namespace {

// The tool bar's pictures live in the resources.
QIcon Picture(const char* name) {
    // For example, Picture("new") loads ":/icons/new.svg" from the resources.
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(QString::fromLatin1(name)));
}

}  // namespace

TMainWindow::TMainWindow(TPrompts& prompts, QWidget* parent)
    : QMainWindow(parent), prompts_(prompts) {
    // Resources are initialised first, because CreateActions loads the tool bar pictures from
    // them.
    InitAppResources();
    setObjectName(QStringLiteral("RUvadUdiRoveRevo"));
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setAcceptDrops(true);
    document_.SetLoading(true);  // nothing is stored while the controls are made

    // The order matters. CreateMenus, CreateToolBar and CreateKeys find the actions by object
    // name, so CreateActions must run first.
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateKeys();

    // The tabs must exist before LoadControls and UpdateControls run, since those find the inputs
    // by object name.
    pageControl_ = new QTabWidget(this);
    pageControl_->setObjectName(QStringLiteral("PageControl"));
    pageControl_->addTab(CreateCommonTab(), QStringLiteral("&Общие данные"));
    pageControl_->addTab(CreateLoadsTab(), QStringLiteral("&Нагрузки"));
    pageControl_->addTab(CreateConstructionTab(), QStringLiteral("&Конструкция дорожной одежды"));
    pageControl_->addTab(CreateDrainageTab(), QStringLiteral("О&сушение"));
    pageControl_->setCurrentIndex(0);
    setCentralWidget(pageControl_);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->setSizeGripEnabled(false);
    // statusField_ names the field whose check message is on the bar. Once the bar is cleared by
    // any means, that field is forgotten, so the next CheckOnLeave may clear the bar again.
    connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString& message) {
        if (message.isEmpty()) {
            statusField_ = nullptr;
        }
    });

    // The client area below the menu is 607 × 497 and the window keeps it.
    setFixedSize(607, 497 + menuBar()->sizeHint().height());
    // The window is centred at its final, fixed size.
    CenterWindow(this, size());

    // The variant limit comes from the saved settings, and miFileSettingsClick reloads it after
    // the settings dialog is accepted. LimitPlace is the text that names where that limit is set.
    selectionSettings_.MaxCombinations = SavedMaxVariants();
    selectionSettings_.LimitPlace = "\"Наибольшее число вариантов\" (Файл → Параметры...)";

    document_.SetLoading(false);
    document_.New();
    ShowProjectFileName(QString::fromUtf8(kUntitledProjectName));
    LoadControls();
}

TMainWindow::~TMainWindow() = default;

// Each action is parented to the window and found later only by object name. Each name in kItems
// must therefore be unique and match the names used by CreateMenus, CreateToolBar and CreateKeys.
void TMainWindow::CreateActions() {
    struct TItem {
        const char* Name;
        const char* Text;
        void (TMainWindow::*Slot)();
    };
    static constexpr TItem kItems[] = {
        {"miFileNew", "&Новый", &TMainWindow::miFileNewClick},
        {"miFileOpen", "&Открыть...", &TMainWindow::miFileOpenClick},
        {"miFileSave", "&Сохранить", &TMainWindow::miFileSaveClick},
        {"miFileSaveAs", "Сохранить &как...", &TMainWindow::miFileSaveAsClick},
        {"miFileSaveRecord", "Сохранить &расчет в PDF...", &TMainWindow::miFileSaveRecordClick},
        {"miFileSettings", "&Параметры...", &TMainWindow::miFileSettingsClick},
        {"miFileExit", "&Выход", nullptr},
        {"miCalcAll", "&Подбор конструкции...", &TMainWindow::miCalcAllClick},
        {"miCalcSensitivity", "&Анализ чувствительности...", &TMainWindow::miCalcSensitivityClick},
        {"miCalcLoadings", "&Сбор нагрузки...", &TMainWindow::miCalcLoadingsClick},
        {"miCalcDeflect", "Расчет по &упругому прогибу...", &TMainWindow::miCalcDeflectClick},
        {"miCalcDispl", "Расчет по сд&вигу...", &TMainWindow::miCalcDisplClick},
        {"miCalcFrost", "Расчет на &морозоустойчивость...", &TMainWindow::miCalcFrostClick},
        {"N2", "Расчет &дренирования...", &TMainWindow::N2Click},
        {"miCalcBend", "Расчет монолитных слоев на растяжение при и&згибе...",
         &TMainWindow::miCalcBendClick},
        {"miCalcStat", "Расчет на с&татичекую нагрузку...", &TMainWindow::miCalcStatClick},
        {"miHelpHelp", "&Документация...", &TMainWindow::miHelpHelpClick},
        {"miHelpMaterials", "&Кодификатор материалов...", &TMainWindow::miHelpMaterialsClick},
        {"miHelpHome", "Домашняя &страница Stradion", &TMainWindow::miHelpHomeClick},
        {"miHelpMail", "&Вопросы и предложения", &TMainWindow::miHelpMailClick},
        {"miHelpAbout", "&О программе...", &TMainWindow::miHelpAboutClick},
    };
    for (const auto& item : kItems) {
        auto* action = new QAction(QString::fromUtf8(item.Text), this);
        action->setObjectName(QString::fromLatin1(item.Name));
        if (item.Slot) {
            connect(action, &QAction::triggered, this, item.Slot);
        }
    }
    // miFileExit has no slot in the table and is tied to close here, so quitting goes through
    // closeEvent and its save question.
    connect(findChild<QAction*>(QStringLiteral("miFileExit")), &QAction::triggered, this,
            &QWidget::close);

    // Two checks exist as commands but are not offered in the menu.
    findChild<QAction*>(QStringLiteral("miCalcBend"))->setVisible(false);
    findChild<QAction*>(QStringLiteral("miCalcStat"))->setVisible(false);

    // Only the four actions on the tool bar get a picture and a short tip.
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

// Must run after CreateActions; the helper returns the action with the given object name.
void TMainWindow::CreateMenus() {
    auto action = [this](const char* name) {
        return findChild<QAction*>(QString::fromLatin1(name));
    };
    miFile_ = menuBar()->addMenu(QStringLiteral("&Файл"));
    miFile_->setObjectName(QStringLiteral("miFile"));
    for (const char* name : {"miFileNew", "miFileOpen", "miFileSave", "miFileSaveAs"}) {
        miFile_->addAction(action(name));
    }
    miFile_->addSeparator();
    miFile_->addAction(action("miFileSaveRecord"));
    miFile_->addSeparator();
    miFile_->addAction(action("miFileSettings"));
    // The separator before the recent files is kept so UpdateRecentMenu can hide it when the list
    // is empty.
    recentSeparator_ = miFile_->addSeparator();
    // kRecentFileCount actions are made up front with no text. UpdateRecentMenu fills in their
    // captions and paths (in data()) and hides the unused ones.
    for (int i = 0; i < kRecentFileCount; ++i) {
        auto* recent = new QAction(this);
        recent->setObjectName(QStringLiteral("miRecent%1").arg(i + 1));
        // The path is read from the action when it fires, so it is the one UpdateRecentMenu set
        // last. The save question comes first; Cancel throws EAbort, which skips OpenProjectFile.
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
    // Called here once, to fill the used recent items from the saved list and hide the rest.
    UpdateRecentMenu();

    QMenu* calc = menuBar()->addMenu(QStringLiteral("&Расчет"));
    calc->setObjectName(QStringLiteral("miCalc"));
    calc->addAction(action("miCalcAll"));
    calc->addAction(action("miCalcSensitivity"));
    calc->addSeparator();
    // This order matches Ctrl+1 to Ctrl+5 as set in CreateKeys. The last two actions were hidden
    // by CreateActions.
    for (const char* name : {"miCalcLoadings", "miCalcDeflect", "miCalcDispl", "miCalcFrost", "N2",
                             "miCalcBend", "miCalcStat"}) {
        calc->addAction(action(name));
    }

    QMenu* help = menuBar()->addMenu(QStringLiteral("&?"));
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
    // Disabling the bar's toggle action and the window's context menu leaves no way to hide the
    // tool bar.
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
    // A null entry stands for a separator. Every other entry names the tool button the bar made
    // for its action.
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
    // at() throws std::out_of_range for a widget with no binding, so only bound inputs may be
    // passed. The kind decides how the widget is cast and which document setter receives its
    // value.
    const TBinding& b = bindings_.at(input);
    switch (b.Kind) {
        case TBinding::TKind::Choice:
            document_.SetItemIndex(b.Id, static_cast<QComboBox*>(input)->currentIndex());
            break;
        case TBinding::TKind::Text:
            document_.SetText(b.Id, Ss(static_cast<QLineEdit*>(input)->text()));
            break;
        case TBinding::TKind::Flag:
            document_.SetFlag(b.Flag, static_cast<QCheckBox*>(input)->isChecked());
            break;
        // A Kn box is stored by its current text rather than its index, so a typed value that is
        // not in the list is kept too.
        case TBinding::TKind::Kn:
            document_.SetKn(Ss(static_cast<QComboBox*>(input)->currentText()));
            break;
    }
}

// Ignored while loading, so that LoadControls and RefreshLoadGroups, which set many widgets at
// once, do not write those values back into the document.
void TMainWindow::DataChanged(QObject* input) {
    if (document_.Loading()) {
        return;
    }
    StoreInput(static_cast<QWidget*>(input));
    // The changed input is passed on, so UpdateControls touches only the inputs that depend on it.
    UpdateControls(input);
}

void TMainWindow::LoadControls() {
    document_.SetLoading(true);
    for (const auto& [widget, b] : bindings_) {
        switch (b.Kind) {
            case TBinding::TKind::Choice: {
                auto* box = static_cast<QComboBox*>(widget);
                // LoadingGroup is skipped in the loop because its items depend on the selector;
                // RefreshLoadGroups fills it and sets its index afterwards.
                if (b.Id != param::LoadingGroup) {
                    box->setCurrentIndex(design_.ItemIndex(b.Id));
                }
                break;
            }
            case TBinding::TKind::Text: {
                auto* edit = static_cast<QLineEdit*>(widget);
                const QString text = Qs(design_.Text(b.Id));
                // The text is replaced only when it differs. The cursor is then put at 0, so a
                // long value shows from its start.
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
                // findText returns -1 for a value that is not in the list, leaving no item
                // selected. setEditText still shows the stored text.
                box->setCurrentIndex(box->findText(text));
                box->setEditText(text);
                break;
            }
        }
    }
    RefreshLoadGroups();
    FillLayerList();
    document_.SetLoading(false);
    // Called with nullptr once the flag is cleared, UpdateControls rechecks every dependency for
    // the loaded design.
    UpdateControls(nullptr);
}

void TMainWindow::RefreshLoadGroups() {
    auto* box = findChild<QComboBox*>(QStringLiteral("cbLoadingGroup"));
    // The caller's flag is saved and restored. LoadControls calls this while loading and
    // UpdateControls calls it while not, and DataChanged must store nothing during the clear and
    // refill in either case.
    const bool wasLoading = document_.Loading();
    document_.SetLoading(true);
    box->clear();
    for (const std::string& item : design_.ChoiceItems(param::LoadingGroup)) {
        box->addItem(Qs(item));
    }
    // The index is read from the design after the list is rebuilt, because clear() drops the
    // previous selection.
    box->setCurrentIndex(design_.ItemIndex(param::LoadingGroup));
    document_.SetLoading(wasLoading);
}

// Enables or disables the input together with its label and its help mark.
void TMainWindow::SetInputEnabled(QWidget* input, bool on) {
    EnableWithLabel(input, on);
    SetHelpEnabled(input, on);
}

// An input with no entry in decor_, or whose entry has no help mark, is left unchanged.
void TMainWindow::SetHelpEnabled(QWidget* input, bool on) {
    if (auto it = decor_.find(input); it != decor_.end() && it->second.Help) {
        it->second.Help->setEnabled(on);
    }
}

// input is the widget that changed, or nullptr to update everything. Each block below runs only
// when its source input is the one that changed.
void TMainWindow::UpdateControls(QObject* input) {
    if (document_.Loading()) {
        return;
    }
    auto child = [this](const char* name) {
        return findChild<QWidget*>(QString::fromLatin1(name));
    };
    // With input null, is() is true for every name, so all the blocks run.
    auto is = [&](const char* name) { return input == nullptr || input == child(name); };
    auto checked = [&](const char* name) {
        return static_cast<QCheckBox*>(child(name))->isChecked();
    };

    const bool selectorChanged = is("cbLoadingGroupSelector");
    if (selectorChanged) {
        RefreshLoadGroups();
    }
    if (selectorChanged || is("cbLoadingGroup")) {
        const bool own = UsesOwnLoad(design_);
        SetInputEnabled(child("edQrst"), own);
        SetInputEnabled(child("edP"), UsesOwnPressure(design_));
        // This comes after SetInputEnabled, so the help mark of edP follows the own-load choice
        // even while the pressure field itself is disabled.
        SetHelpEnabled(child("edP"), own);
    }
    // This block must come first, because it changes whether cbEnterNp is enabled, which the next
    // block reads. For example, checking cbEnterSNp turns edSnp and sbCalcSNp on and turns edQ,
    // edT, edTsl and cbEnterNp off. n is then false whatever cbEnterNp holds, so edNp and
    // pcMethod_ both go off.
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
        // The method tabs are usable only when cbEnterNp is enabled but unchecked. For example,
        // with both check boxes off, edNp is disabled and pcMethod_ is enabled.
        pcMethod_->setEnabled(enterNp->isEnabled() && !n);
    }
    // The trench size fields are usable only with the cbDrenage2 method.
    if (is("cbDrenage2")) {
        const bool on = checked("cbDrenage2");
        for (const char* name : {"edRovB", "edRovH", "edRovD"}) {
            SetInputEnabled(child(name), on);
        }
    }
}

// --- The check on leaving a numeric field

bool TMainWindow::eventFilter(QObject* watched, QEvent* event) {
    // The event is always passed on to QMainWindow afterwards, so the check never swallows the
    // change of focus.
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

// numericFields_ maps each checked field to true for a fractional number (CheckFloat) or false for
// a whole one (CheckInteger). An empty result means the text is accepted.
std::string TMainWindow::FieldCheck(QLineEdit* edit) const {
    const std::string text = Ss(edit->text());
    return numericFields_.at(edit) ? CheckFloat(text) : CheckInteger(text);
}

void TMainWindow::CheckOnLeave(QLineEdit* edit) {
    // The message of another field stays until that field is put right.
    if (statusField_ == nullptr || statusField_ == edit) {
        // For example, while field A's error is shown, leaving a valid field B keeps A's message
        // on the bar.
        statusBar()->clearMessage();
    }
    const std::string message = FieldCheck(edit);
    if (message.empty()) {
        return;
    }
    statusBar()->showMessage(Qs(message));
    // The field is remembered so later checks keep this message; the messageChanged handler in the
    // constructor forgets it once the bar is cleared.
    statusField_ = edit;
    prompts_.Beep();
    // The focus goes back once the change of focus under way has ended.
    QTimer::singleShot(0, edit, [this, edit] {
        // The tab holding the field is brought forward first, because a widget on a hidden page
        // cannot take the focus.
        for (int i = 0; i < pageControl_->count(); ++i) {
            if (pageControl_->widget(i)->isAncestorOf(edit)) {
                pageControl_->setCurrentIndex(i);
            }
        }
        // While the flag is set, the FocusOut that this setFocus causes in another numeric field
        // is not checked, so two bad fields cannot keep passing the focus back and forth.
        returningFocus_ = true;
        edit->setFocus(Qt::OtherFocusReason);
        returningFocus_ = false;
    });
}

// --- Help

void TMainWindow::HelpLabelClick(const QString& keyword) {
    // F1 also reaches this through ShowFocusedHelp; the keyword is turned into a topic path.
    ShowHelpTopic(prompts_, this, HelpTopicPath(keyword));
}

// --- The calculation commands

void TMainWindow::ShowReport(const std::vector<std::string>& lines, const QString& caption) {
    // The report window takes the caption given and the project's file name.
    ShowMessages(prompts_, this, lines, caption, Qs(document_.FileName()));
}

void TMainWindow::RunCheck(TCheckCommand command) {
    RunGuardedCommand(
        [&] {
            // Off this thread, on a copy of the design, as the selection.
            TCheckReport result;
            // The design is captured by value, so edits made in the window meanwhile do not reach
            // the run. result is captured by reference and read once RunCommand returns.
            selectionRun_.RunCommand([&, design = design_](const TRunContext& context) {
                result = RunCheckCommand(design, command, context);
            });
            ShowReport(result.Report.Lines(), Qs(CheckCommandCaption(command)));
        },
        CheckCommandDoing(command));
}

void TMainWindow::miCalcLoadingsClick() {
    RunGuardedCommand(
        [this] {
            TReport report;
            // The load collection, too, works on a copy of the design.
            selectionRun_.RunCommand(
                [&, design = design_](const TRunContext&) { report = CalcLoadings(design); });
            ShowReport(report.Lines(), QString::fromUtf8(kLoadCollectionCaption));
        },
        "сбора нагрузки");
}

// --- The construction selection

TSelectionResult TMainWindow::RunSelection(
    std::int64_t cheapest, const std::function<void(const TSelectionResult&)>& prepare) {
    // Uses design_ and the current settings. prepare receives the run's result, and cheapest
    // carries the value from the options dialog.
    return selectionRun_.Run(design_, selectionSettings_, prepare, cheapest);
}

void TMainWindow::miCalcAllClick() {
    RunGuardedCommand([this] {
        // The range problems come before the options dialog; the selection
        // does not check the layers again.
        TReport ranges;
        if (!CheckSelectionLayers(design_, ranges)) {
            ShowReport(ranges.Lines(), QString::fromUtf8(kRangeMessagesCaption));
            return;
        }
        // The dialog edits a local copy of the options, which reaches the document only when the
        // dialog is accepted.
        int options = design_.CalcOptions();
        std::int64_t cheapest = 0;
        if (!RunCalcDialog(prompts_, this, options, &cheapest)) {
            return;
        }
        document_.SetCalcOptions(options);

        std::unique_ptr<TVariantsWindow> list;
        // The variants window is made inside prepare, and only for a Found run; for every other
        // outcome list stays empty. Exec below is reached only on Found.
        TSelectionResult result = RunSelection(cheapest, [&](const TSelectionResult& run) {
            if (run.Outcome == TSelectionOutcome::Found) {
                list = std::make_unique<TVariantsWindow>(prompts_, design_, *run.Variants,
                                                         Qs(document_.FileName()), this);
                list->SetNote(SelectionNote(run, cheapest));
            }
        });
        switch (result.Outcome) {
            case TSelectionOutcome::InvalidRanges:
                KADRIX_ASSERT(false && "the layers were checked before the selection");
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
                // This relies on prepare having made list for this Found result.
                prompts_.Exec(*list);
                break;
        }
    });
}

void TMainWindow::miCalcSensitivityClick() {
    // The window gets getters rather than values, so it reads the design and the file name as they
    // are whenever it asks.
    ShowSensitivityWindow(
        prompts_, selectionRun_, selectionSettings_, [this]() -> const TDesign& { return design_; },
        [this] { return Qs(document_.FileName()); }, this);
}

void TMainWindow::miHelpMaterialsClick() {
    RunGuardedCommand([this] {
        if (RunMatLibDialog(prompts_, this)) {
            // Only the tables whose copy changed are written.
            SaveModifiedCatalogue();
        }
    });
}

// When the address cannot be handed to the desktop, the load-error message is shown instead.
void TMainWindow::OpenOnDesktop(const QUrl& url) {
    if (!prompts_.OpenExternal(url)) {
        prompts_.MsgBox(this, QString::fromUtf8(kAppLoadError), msg_button::Ok, TMsgIcon::None);
    }
}

void TMainWindow::miHelpHelpClick() {
    // The manual must exist as a file; otherwise the same message appears as for a failed open.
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
    // The mail subject carries the application title followed by its version text.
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
        // An empty field opens the dialog with no modulus; a text that is
        // no number stops here with its message.
        long double value =
            design_.Text(param::Snp).empty() ? 0 : design_.GetFloatParam(param::Snp);
        if (PickApplicationsByModulus(prompts_, this, design_, value)) {
            // The field is rewritten only when the dialog returns true.
            findChild<QLineEdit*>(QStringLiteral("edSnp"))
                ->setText(Qs(kadrix::FloatToStrFixed(value, 0, 14)));
        }
    });
}

// Each check command is RunCheck with its own TCheckCommand, so the hidden items miCalcBend and
// miCalcStat still reach Bending and Static this way.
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

}  // namespace durovia
