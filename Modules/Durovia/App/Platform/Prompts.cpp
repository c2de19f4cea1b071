#include "Platform/Prompts.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QUrl>

#include "CadGlb.h"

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
    return Qs(kApplicationTitle);
}

QString ErrorBoxText(const QString& message) {
    if (!message.isEmpty() && message.back().unicode() > u'.') {
        return message + u'.';
    }
    return message;
}

int TQtPrompts::MsgBox(QWidget* parent, const QString& text, int buttons, TMsgIcon icon,
                       const QString& caption) {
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
    box.setStandardButtons(qtButtons ? qtButtons : QMessageBox::Ok);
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
    return (buttons & msg_button::No) ? msg_button::No : msg_button::Ok;
}

QString TQtPrompts::OpenFileName(QWidget* parent, const QString& title, const QStringList& filters,
                                 const QString& suffix) {
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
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
    if (!proposed.isEmpty()) {
        dialog.selectFile(proposed);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().front();
}

bool TQtPrompts::ChoosePrinter(QWidget* parent, QPrinter& printer) {
    QPrintDialog dialog(&printer, parent);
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
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

TWaitCursor::~TWaitCursor() {
    QApplication::restoreOverrideCursor();
}

void ShowErrorBox(TPrompts& prompts, QWidget* parent, const QString& message) {
    prompts.MsgBox(parent, ErrorBoxText(message), msg_button::Ok, TMsgIcon::Error,
                   Qs(kApplicationTitle));
}

bool RunGuarded(TPrompts& prompts, QWidget* parent, const std::function<void()>& command) {
    try {
        command();
        return true;
    } catch (const kadrix::EAbort&) {
        return false;
    } catch (const std::exception& e) {
        // The program's own errors say more to the user than their message
        // (a number that does not convert names its input).
        ShowErrorBox(prompts, parent, Qs(kadrix::UserMessage(e)));
    } catch (...) {
        ShowErrorBox(prompts, parent, QStringLiteral("Неизвестная ошибка"));
    }
    return false;
}

}  // namespace durovia
