/*
 * Implements the Qt side of TPrompts and the error path of commands. MsgBox translates msg_button
 * bits to QMessageBox buttons through one table and maps the pressed button back through the same
 * table. The two file dialogs call PrepareFileDialog before exec and KeepFileDialogSize after it,
 * so the size lives in the program's own INI settings. ShowErrorBox and RunGuarded take any
 * TPrompts, so a test implementation receives the same calls as the real boxes.
 */
#include "Platform/Prompts.h"

#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QHeaderView>
#include <QLocale>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QSettings>
#include <QTreeView>
#include <QUrl>

#include "CadGlb.h"
#include "Platform/AppSettings.h"
#include "SystemErrors.h"

namespace durovia {

QString MsgBoxCaption(TMsgIcon icon) {
    switch (icon) {
        case TMsgIcon::Question:
            return QStringLiteral("Пожалуйста, подтвердите");
        case TMsgIcon::Information:
            return QStringLiteral("Информация");
        case TMsgIcon::Error:
            return QStringLiteral("Ошибка");
        case TMsgIcon::Warning:
            return QStringLiteral("Внимание");
        case TMsgIcon::None:
            break;
    }
    // TMsgIcon::None and any value outside the enum fall through to the application title.
    return Qs(kApplicationTitle);
}

QString ErrorBoxText(const QString& message) {
    // Compares UTF-16 code units with '.': "Файл не найден" ends in a Cyrillic letter above it and
    // gains a full stop, while "Готово!" ('!' is below) and an empty message come back unchanged.
    if (!message.isEmpty() && message.back().unicode() > u'.') {
        return message + u'.';
    }
    return message;
}

int TQtPrompts::MsgBox(QWidget* parent, const QString& text, int buttons, TMsgIcon icon,
                       const QString& caption) {
    // One table serves both directions, so a button added here is both offered and answered.
    static constexpr struct {
        int Button;
        QMessageBox::StandardButton Qt;
    } kButtons[] = {{msg_button::Ok, QMessageBox::Ok},
                    {msg_button::Yes, QMessageBox::Yes},
                    {msg_button::No, QMessageBox::No},
                    {msg_button::Cancel, QMessageBox::Cancel}};
    QMessageBox::Icon qtIcon = QMessageBox::NoIcon;
    switch (icon) {
        case TMsgIcon::Question:
            qtIcon = QMessageBox::Question;
            break;
        case TMsgIcon::Information:
            qtIcon = QMessageBox::Information;
            break;
        case TMsgIcon::Error:
            qtIcon = QMessageBox::Critical;
            break;
        case TMsgIcon::Warning:
            qtIcon = QMessageBox::Warning;
            break;
        case TMsgIcon::None:
            break;
    }
    QMessageBox box(qtIcon, caption.isEmpty() ? MsgBoxCaption(icon) : caption, text,
                    QMessageBox::NoButton, parent);
    QMessageBox::StandardButtons qtButtons;
    for (const auto& b : kButtons) {
        if (buttons & b.Button) {
            qtButtons |= b.Qt;
        }
    }
    // A mask with no known bit, such as 0 or 16, still gets OK so the box can be closed; pressing
    // it answers msg_button::Ok.
    box.setStandardButtons(qtButtons ? qtButtons : QMessageBox::Ok);
    // Escape takes the most cautious button offered: Cancel, else No; with only Ok, Qt's own
    // choice applies.
    if (buttons & msg_button::Cancel) {
        box.setEscapeButton(QMessageBox::Cancel);
    } else if (buttons & msg_button::No) {
        box.setEscapeButton(QMessageBox::No);
    }
    const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const auto& b : kButtons) {
        if (pressed == b.Qt) {
            return b.Button;
        }
    }
    // Closed by the window manager: the safest answer the box offers.
    if (buttons & msg_button::Cancel) {
        return msg_button::Cancel;
    }
    // Yes|No closed this way answers No; Ok alone answers Ok.
    return (buttons & msg_button::No) ? msg_button::No : msg_button::Ok;
}

namespace {

// Shared by PrepareFileDialog and KeepFileDialogSize; it is stored in the program's INI settings,
// not in Qt's.
constexpr const char* kFileDialogSizeKey = "FileDialog/Size";

// Qt keeps the columns of its file dialog in its own settings, once a dialog
// has been closed.
bool QtKeepsFileDialogColumns() {
    // Checks the settings under the "QtProject" organisation for a stored header of the dialog's
    // list.
    return QSettings(QSettings::UserScope, QStringLiteral("QtProject"))
        .contains(QStringLiteral("FileDialog/treeViewHeader"));
}

}  // namespace

void PrepareFileDialog(QFileDialog& dialog) {
    // Qt's own dialog: the desktop's may not speak Russian, and it is the
    // one the program's tests and pictures show.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // An absent key gives an invalid QSize, which selects the computed first size below.
    const QSize saved =
        QSettings(QSettings::IniFormat, QSettings::UserScope,
                  QString::fromUtf8(kSettingsOrganization), QString::fromUtf8(kSettingsApplication))
            .value(kFileDialogSizeKey)
            .toSize();
    const QFontMetrics metrics = dialog.fontMetrics();
    // The widest texts of the columns of size, type and date, which the
    // dialog writes in the system's language.
    const QLocale locale = QLocale::system();
    // Sample values with many digits stand in for the widest texts these columns are likely to
    // show.
    const QString size = locale.formattedDataSize(999'999'999);
    const QString type = QStringLiteral("Текстовый документ");
    const QString date =
        locale.toString(QDateTime(QDate(2028, 12, 28), QTime(23, 58)), QLocale::ShortFormat);
    // Three average characters of slack per column keep the sample texts from being elided.
    const int padding = 3 * metrics.averageCharWidth();
    const int sizeWidth = metrics.horizontalAdvance(size) + padding;
    const int typeWidth = metrics.horizontalAdvance(type) + padding;
    const int dateWidth = metrics.horizontalAdvance(date) + padding;
    const int nameWidth = 36 * metrics.averageCharWidth();
    // A stored size wins; otherwise the width is the four columns plus 220 pixels for the places
    // panel and frame, and the height 28 text lines.
    if (saved.isValid()) {
        dialog.resize(saved);
    } else {
        // The side panel of places, the list and the frame around them.
        dialog.resize(nameWidth + sizeWidth + typeWidth + dateWidth + 220, 28 * metrics.height());
    }
    // Only when the dialog has a QTreeView child of that name are columns sized; without one the
    // dialog keeps Qt's widths.
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    // Skipped once Qt keeps a header of its own, so the widths the user set are not overwritten
    // each time.
    if (list && !QtKeepsFileDialogColumns()) {
        QHeaderView* header = list->header();
        // Sections 0 to 3 are taken as name, size, type and date, matching the widths computed
        // above.
        header->resizeSection(0, nameWidth);
        header->resizeSection(1, sizeWidth);
        header->resizeSection(2, typeWidth);
        header->resizeSection(3, dateWidth);
    }
}

void KeepFileDialogSize(const QFileDialog& dialog) {
    QSettings(QSettings::IniFormat, QSettings::UserScope, QString::fromUtf8(kSettingsOrganization),
              QString::fromUtf8(kSettingsApplication))
        .setValue(kFileDialogSizeKey, dialog.size());
}

QString TQtPrompts::OpenFileName(QWidget* parent, const QString& title, const QStringList& filters,
                                 const QString& suffix) {
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(suffix);
    PrepareFileDialog(dialog);
    const int result = dialog.exec();
    // Kept after a cancel too, so the next dialog opens at whatever size the user left.
    KeepFileDialogSize(dialog);
    // The empty text is how callers learn of a cancel.
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().front();
}

QString TQtPrompts::SaveFileName(QWidget* parent, const QString& title, const QStringList& filters,
                                 const QString& suffix, const QString& proposed) {
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The caller asks its own question before a file is replaced.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(suffix);
    // Preselects the proposed name in the name field; without one the field starts empty.
    if (!proposed.isEmpty()) {
        dialog.selectFile(proposed);
    }
    PrepareFileDialog(dialog);
    const int result = dialog.exec();
    KeepFileDialogSize(dialog);
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().front();
}

bool TQtPrompts::ChoosePrinter(QWidget* parent, QPrinter& printer) {
    QPrintDialog dialog(&printer, parent);
    // The dialog writes the user's choices into the caller's printer; false leaves the caller to
    // skip printing.
    return dialog.exec() == QDialog::Accepted;
}

bool TQtPrompts::OpenExternal(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

void TQtPrompts::Beep() {
    QApplication::beep();
}

int TQtPrompts::Exec(QDialog& dialog) {
    return dialog.exec();
}

TWaitCursor::TWaitCursor() {
    // Qt stacks override cursors, so nested TWaitCursor objects restore in reverse order.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

TWaitCursor::~TWaitCursor() {
    // Pops exactly the cursor the constructor pushed, also during stack unwinding.
    QApplication::restoreOverrideCursor();
}

void ShowErrorBox(TPrompts& prompts, QWidget* parent, const QString& message) {
    // The title is passed explicitly so the caption is the application title, not the "Ошибка"
    // that the error icon would pick.
    prompts.MsgBox(parent, ErrorBoxText(message), msg_button::Ok, TMsgIcon::Error,
                   Qs(kApplicationTitle));
}

bool RunGuarded(TPrompts& prompts, QWidget* parent, const std::function<void()>& command,
                std::string_view doing) {
    try {
        // Any exception leaves the lambda here; kadrix::EAbort is caught first so an abort is
        // never reported.
        command();
        return true;
    } catch (const kadrix::EAbort&) {
        return false;
    } catch (...) {
        // The program's own errors say more to the user than their message
        // (a number that does not convert names its input); the standard
        // library's are said in Russian. The memory the command took is
        // freed by now, so the box can be shown and the window goes on.
        ShowErrorBox(prompts, parent, Qs(kadrix::CurrentErrorMessage(doing)));
    }
    // Reached only after the error box, so every failure, shown or silent, answers false.
    return false;
}

}  // namespace durovia
