// MainFrm, RUvadUdiRoveRevo: the main window: the inputs of one design on four tabs, its file, its
// construction layers and the calculation commands.
#pragma once

#include <QMainWindow>
#include <QString>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "Design.h"
#include "MainWindow/DesignDocument.h"
#include "Selection.h"
#include "Selection/SelectionRun.h"
#include "VariantCheck.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QUrl;

namespace durovia {

class TPrompts;
class THelpLabel;
class TWindowProgress;

// The user manual in the program's data folder ("Документация...").
inline constexpr const char* kManualFile = "OrvexDurovia_doc.pdf";
// What the window says when the desktop cannot open the manual, the home
// page or the mail program.
inline constexpr const char* kAppLoadError = "Ошибка загрузки приложения";

// The caption's first part, before the file name.
inline constexpr const char* kMainCaption = "Расчет жесткой дорожной одежды";

// TMainWindow is the main window. It edits the design of its TDesignDocument:
// each control writes its input through the document as the user changes it,
// and after New and Open the controls are filled from the design while the
// document's Loading is set, so that filling them marks nothing modified. The
// document holds the editing session (file name, modified mark, file stamp).
class TMainWindow : public QMainWindow {
    Q_OBJECT

  public:
    // `prompts` answers every question and file choice; it must outlive the
    // window. The catalogue must be loaded before.
    explicit TMainWindow(TPrompts& prompts, QWidget* parent = nullptr);
    ~TMainWindow() override;

    const TDesignDocument& Document() const { return document_; }
    const TDesign& Design() const { return document_.Design(); }

    // The file commands. Each shows its own errors and answers whether it
    // went through (false after Cancel or an error).
    bool NewProject();
    bool OpenProjectFile(const QString& path);
    bool SaveProjectCommand();
    bool SaveProjectAs();
    // Asks ""Сохранить изменения в файле..."" when the design is modified; raises the
    // silent abort on Cancel, and on No to replacing a file another program
    // changed.
    void ConfirmSaveChanges();

    // The enabling rules for one changed input, or for all when `input` is
    // nullptr. Does nothing while the document's Loading is set.
    void UpdateControls(QObject* input = nullptr);

    // Runs a single-check command and shows its report.
    void RunCheck(TCheckCommand command);

    // How the selection runs (workers, the limit). The limit is the saved
    // "Наибольшее число вариантов", taken at start and after OK in
    // "Параметры..."; tests may narrow it.
    TSelectionSettings& SelectionSettings() { return selectionSettings_; }

  public slots:
    void miFileNewClick();
    void miFileOpenClick();
    void miFileSaveClick();
    void miFileSaveAsClick();
    // The calculation record of the design at its maximum thicknesses, as a
    // PDF (SaveRecordCommand).
    void miFileSaveRecordClick();
    void miFileSettingsClick();
    void miCalcAllClick();
    // The sensitivity window, made once and shown again (TSensitivityWindow).
    void miCalcSensitivityClick();
    void miCalcLoadingsClick();
    void miHelpMaterialsClick();
    void miHelpHelpClick();
    void miHelpHomeClick();
    void miHelpMailClick();
    void miHelpAboutClick();
    void sbCalcSNpClick();
    void miCalcDeflectClick();
    void miCalcDisplClick();
    void miCalcFrostClick();
    void N2Click();
    void miCalcBendClick();
    void miCalcStatClick();
    void btnAddClick();
    void dtnDeleteClick();
    void btnEditClick();
    void btnMoveUpClick();
    void btnMoveDownClick();
    void HelpLabelClick(const QString& keyword);

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    // How a control holds its input.
    struct TBinding {
        enum class TKind { Choice, Text, Flag, Kn } Kind;
        int Id = 0;
        TFlag Flag = TFlag::Kb;
    };
    // The "(?)" of an input, for the enabling rules and for F1; its caption
    // label is the label whose buddy it is.
    struct TDecor {
        THelpLabel* Help = nullptr;
    };

    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    // The shortcuts of the commands, and F1 for the help of the input that
    // has the focus.
    void CreateKeys();
    // The help topic of the focused input, as its "(?)" opens it; the help's
    // contents when the input has none.
    void ShowFocusedHelp();
    QWidget* CreateCommonTab();
    QWidget* CreateLoadsTab();
    QWidget* CreateConstructionTab();
    QWidget* CreateDrainageTab();

    // Control factories: each names the control, binds it to its input and
    // connects its change to DataChanged.
    QLineEdit* TextEdit(const char* name, int id);
    QComboBox* ChoiceBox(const char* name, int id);
    QCheckBox* FlagBox(const char* name, const QString& text, TFlag flag);
    THelpLabel* HelpMark(const QString& keyword);
    THelpLabel* CaptionLabel(const QString& text, const QString& keyword, bool handCursor);
    void Decorate(QWidget* input, QLabel* label, THelpLabel* help);
    void SetInputEnabled(QWidget* input, bool on);
    void SetHelpEnabled(QWidget* input, bool on);

    // The change handler of every input.
    void DataChanged(QObject* input);
    // Writes the control's state into the design through the document.
    void StoreInput(QWidget* input);
    // Fills every control from the design while the document's Loading is set.
    void LoadControls();
    void RefreshLoadGroups();
    void FillLayerList();
    int CurrentLayerRow() const;
    void SelectLayerRow(int row);
    // Names the project file `path` in the caption.
    void ShowProjectFileName(const QString& path);
    // Saves the design over its own file. A file another program changed
    // since the document read or wrote it is replaced only after "Заменить его?"
    // is answered Yes; No raises the silent abort, file and design untouched.
    void SaveOverProjectFile();
    void UpdateRecentMenu();
    // RunGuarded over the window; `doing` as RunGuarded names it.
    void RunGuardedCommand(const std::function<void()>& command, std::string_view doing = {});
    // Hands `url` to the desktop; says so when the desktop cannot open it.
    void OpenOnDesktop(const QUrl& url);
    // Runs the selection off this thread and waits for it, the window alive;
    // the design's layers have passed CheckSelectionLayers.
    // `prepare` makes what shows the result while the progress window still
    // says so; it is not called when the selection failed or was stopped.
    // `cheapest` is as for TSelectionRun::Run.
    TSelectionResult RunSelection(std::int64_t cheapest,
                                  const std::function<void(const TSelectionResult&)>& prepare);
    void ShowReport(const std::vector<std::string>& lines, const QString& caption);
    // The check made when the user leaves a numeric field.
    void CheckOnLeave(QLineEdit* edit);
    // The status bar text of the field's check: empty for a number or an
    // empty text, else "Неверное значение "%s"".
    std::string FieldCheck(QLineEdit* edit) const;
    // A field's text changed: the status bar message about its text goes once
    // the text is a number.
    void FieldTextChanged(QLineEdit* edit);

    TPrompts& prompts_;
    TDesignDocument document_;
    // The document's design, to read; every change goes through the document.
    const TDesign& design_ = document_.Design();
    bool returningFocus_ = false;
    // The field whose text the status bar's message names; null when it shows
    // no such message.
    QLineEdit* statusField_ = nullptr;
    TSelectionSettings selectionSettings_;
    TSelectionRun selectionRun_{*this, prompts_};
    std::map<QWidget*, TBinding> bindings_;
    std::map<QWidget*, TDecor> decor_;
    std::map<QLineEdit*, bool> numericFields_;  // true for real, false for integer
    QTabWidget* pageControl_ = nullptr;
    QTreeWidget* lvLayers_ = nullptr;
    QTabWidget* pcMethod_ = nullptr;
    QMenu* miFile_ = nullptr;
    QAction* recentSeparator_ = nullptr;
    std::vector<QAction*> recentActions_;
};

}  // namespace durovia
