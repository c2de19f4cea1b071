// The main window's file commands: New, Open, Save, Save As, the calculation
// record in PDF, the recent files, closing, and a project dropped on the
// window.
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

#include "CadGlb.h"
#include "MainWindow/MainWindow.h"
#include "Platform/AppSettings.h"
#include "Platform/Prompts.h"
#include "Platform/SettingsDialog.h"
#include "Platform/WindowHelpers.h"
#include "ProjectFile.h"
#include "Reports/RecordCommand.h"

namespace durovia {

namespace {

// The filters of the project file dialogs.
QStringList ProjectFilters() {
    return {QStringLiteral("Файлы расчетов (*.rrc)"), QStringLiteral("Все файлы (*)")};
}

}  // namespace

void TMainWindow::ShowProjectFileName(const QString& path) {
    const QString name =
        path == QString::fromUtf8(kUntitledProjectName) ? path : QFileInfo(path).fileName();
    setWindowTitle(QStringLiteral("%1 - %2").arg(QString::fromUtf8(kMainCaption), name));
}

void TMainWindow::RunGuardedCommand(const std::function<void()>& command, std::string_view doing) {
    RunGuarded(prompts_, this, command, doing);
}

void TMainWindow::miFileSaveRecordClick() {
    SaveRecordCommand(prompts_, this, design_, nullptr, -1,
                      ProposedRecordFile(Qs(document_.FileName())),
                      [this](const std::function<void(const TRunContext&)>& make) {
                          selectionRun_.RunCommand(make);
                      });
}

void TMainWindow::ConfirmSaveChanges() {
    if (!document_.Modified()) {
        return;
    }
    const int answer = prompts_.MsgBox(
        this, QStringLiteral("Сохранить изменения в файле \"%1\"?").arg(Qs(document_.FileName())),
        msg_button::Yes | msg_button::No | msg_button::Cancel, TMsgIcon::Question);
    if (answer == msg_button::Cancel) {
        throw kadrix::EAbort();
    }
    if (answer == msg_button::Yes) {
        // A cancelled Save As dialog saves nothing, and the command goes on.
        if (document_.Untitled()) {
            SaveProjectAs();
        } else {
            SaveOverProjectFile();
        }
    }
}

bool TMainWindow::NewProject() {
    return RunGuarded(prompts_, this, [this] {
        ConfirmSaveChanges();
        document_.New();
        ShowProjectFileName(QString::fromUtf8(kUntitledProjectName));
        LoadControls();
        statusBar()->clearMessage();
    });
}

bool TMainWindow::OpenProjectFile(const QString& path) {
    return RunGuarded(
        prompts_, this,
        [&] {
            // All or nothing: a file that cannot be read raises before anything
            // changed, and the window goes on with its design, its name, its
            // modified mark and its controls as they were.
            document_.Open(Ss(path));
            ShowProjectFileName(Qs(document_.FileName()));
            LoadControls();
            statusBar()->clearMessage();
            AddRecentFile(path);
            UpdateRecentMenu();
        },
        "чтения файла проекта");
}

bool TMainWindow::SaveProjectCommand() {
    if (document_.Untitled()) {
        return SaveProjectAs();
    }
    return RunGuarded(prompts_, this, [this] { SaveOverProjectFile(); });
}

void TMainWindow::SaveOverProjectFile() {
    // Two windows on one project: the later save would silently replace what
    // the other saved.
    if (document_.FileChanged() &&
        prompts_.MsgBox(this,
                        QStringLiteral("Файл \"%1\" был изменен другой программой. Заменить его?")
                            .arg(Qs(document_.FileName())),
                        msg_button::Yes | msg_button::No, TMsgIcon::Question) != msg_button::Yes) {
        throw kadrix::EAbort();
    }
    document_.Save();
}

bool TMainWindow::SaveProjectAs() {
    const QString path =
        prompts_.SaveFileName(this, QStringLiteral("Сохранить как"), ProjectFilters(),
                              QString::fromLatin1(kProjectExtension), Qs(document_.FileName()));
    if (path.isEmpty()) {
        return false;
    }
    if (!ConfirmReplaceFile(prompts_, this, path)) {
        return false;
    }
    // The caption names the new file while it is written.
    const QString previous = Qs(document_.FileName());
    ShowProjectFileName(path);
    const bool saved = RunGuarded(prompts_, this, [&] { document_.SaveAs(Ss(path)); });
    if (!saved) {
        // The document stays what it was: its old name, its modified mark.
        ShowProjectFileName(previous);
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
            // The number is the item's letter; an "&" of the name is shown
            // as it is.
            QString name = QFileInfo(files[i]).fileName();
            name.replace(u'&', QStringLiteral("&&"));
            action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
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
    if (selectionRun_.Running()) {
        // A selection is running: it stops first, and the window closes
        // when it has ended.
        selectionRun_.StopAndClose();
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

}  // namespace durovia
