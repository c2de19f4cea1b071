/*
 * Holds the helpers shared by windows and dialogs. Several of them work by event filters:
 * TKeptPlace watches its own window to learn that it was shown, and OnKeyPress puts a
 * TKeyPressFilter, owned by the widget, in front of it. RunWithWarnings ties TWarningBoxes to a
 * command: warnings gather in the run context while the command runs and appear as boxes only
 * after it returns or throws.
 */
#include "Platform/WindowHelpers.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <exception>
#include <utility>

#include "Platform/AppSettings.h"
#include "Platform/Prompts.h"

namespace durovia {

namespace {

// The key presses of one widget, to a handler before the widget.
class TKeyPressFilter : public QObject {
  public:
    // Parenting to the widget deletes the filter together with it.
    TKeyPressFilter(QWidget* widget, std::function<bool(const QKeyEvent&)> handler)
        : QObject(widget), handler_(std::move(handler)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        // The cast is valid because the type was checked first; returning true consumes the press.
        if (event->type() == QEvent::KeyPress && handler_(*static_cast<QKeyEvent*>(event))) {
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<bool(const QKeyEvent&)> handler_;
};

}  // namespace

void CenterWindow(QWidget* window, const QSize& size, const QRect& area) {
    QRect placed(QPoint(0, 0), size);
    QRect free = area;
    // Example: size 400x300 in area 0,0 1920x1080 gives the centre 959,539, so the window is
    // placed at 760,390.
    if (!free.isValid()) {
        if (const QScreen* screen = window->screen()) {
            free = screen->availableGeometry();
        }
    }
    if (!free.isValid()) {
        window->resize(size);
        return;
    }
    placed.moveCenter(free.center());
    window->setGeometry(placed);
}

TKeptPlace::TKeptPlace(QWidget* window, const QString& key, TKept kept)
    : window_(window), key_(key), kept_(kept) {
    // The filter only watches for the Show event that sets shown_.
    window_->installEventFilter(this);
}

TKeptPlace::~TKeptPlace() {
    // A window never shown keeps nothing, so its default size does not overwrite the saved one.
    if (shown_) {
        Save();
    }
}

bool TKeptPlace::Restore() {
    if (kept_ == TKept::Size) {
        QSize size = SavedWindowSize(key_);
        if (!size.isValid()) {
            return false;
        }
        // Example: saved 3000x900, minimum 400x300 and a free screen area of 1920x1040 give
        // 1920x900.
        size = size.expandedTo(window_->minimumSize()).boundedTo(window_->maximumSize());
        if (const QScreen* screen = window_->screen()) {
            size = size.boundedTo(screen->availableGeometry().size());
        }
        window_->resize(size);
        return true;
    }
    const QByteArray geometry = SavedWindowGeometry(key_);
    // An empty value returns false without touching the window; restoreGeometry also returns false
    // on data it cannot read.
    return !geometry.isEmpty() && window_->restoreGeometry(geometry);
}

void TKeptPlace::Save() const {
    if (kept_ == TKept::Size) {
        SaveWindowSize(key_, window_->size());
    } else {
        SaveWindowGeometry(key_, window_->saveGeometry());
    }
}

bool TKeptPlace::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Show) {
        shown_ = true;
    }
    // Returning false lets the Show event still reach the window.
    return false;
}

TOkCancel AddOkCancel(QDialog* dialog, const char* okName, const char* cancelName) {
    TOkCancel buttons;
    buttons.Ok = new QPushButton(QStringLiteral("OK"), dialog);
    buttons.Ok->setObjectName(QLatin1String(okName));
    // As the default button, OK is pressed by Enter.
    buttons.Ok->setDefault(true);
    buttons.Cancel = new QPushButton(QStringLiteral("Отмена"), dialog);
    buttons.Cancel->setObjectName(QLatin1String(cancelName));
    QObject::connect(buttons.Ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(buttons.Cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // The row has no parent, so the caller must add it to a layout, which then owns it.
    buttons.Row = new QHBoxLayout;
    buttons.Row->addStretch(1);
    buttons.Row->addWidget(buttons.Ok);
    buttons.Row->addWidget(buttons.Cancel);
    return buttons;
}

QDialogButtonBox* AddOkCancelBox(QDialog* dialog) {
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OkBtn"));
    box->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

void EnableWithLabel(QWidget* input, bool on) {
    input->setEnabled(on);
    // Labels anywhere in the window are searched, not only the input's siblings.
    for (QLabel* label : input->window()->findChildren<QLabel*>()) {
        if (label->buddy() == input) {
            label->setEnabled(on);
        }
    }
}

void OnKeyPress(QWidget* widget, std::function<bool(const QKeyEvent&)> handler) {
    // Each call adds one more filter, and Qt runs the filter installed last first.
    widget->installEventFilter(new TKeyPressFilter(widget, std::move(handler)));
}

bool IsPlainEnter(const QKeyEvent& event) {
    // Masking the keypad flag lets keypad Enter count, while Shift+Enter or Ctrl+Enter does not.
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
           (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

QString OneLine(QString text) {
    // CRLF is replaced first, so it becomes one blank rather than two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar lineBreak : {QChar(u'\n'), QChar(u'\r'), QChar(QChar::ParagraphSeparator),
                            QChar(QChar::LineSeparator)}) {
        text.replace(lineBreak, u' ');
    }
    return text;
}

bool ConfirmReplaceFile(TPrompts& prompts, QWidget* parent, const QString& path) {
    // Only an existing file raises the question.
    return !QFileInfo::exists(path) ||
           prompts.MsgBox(parent, QStringLiteral("Файл \"%1\" уже существует. Заменить?").arg(path),
                          msg_button::Yes | msg_button::No, TMsgIcon::Question) == msg_button::Yes;
}

void TWarningBoxes::ShowBoxes(TPrompts& prompts, QWidget* parent) {
    // The list is moved out before the loop, so a second call shows nothing, and a warning added
    // while a box is open waits for the next call.
    for (const std::string& text : std::exchange(texts_, {})) {
        prompts.MsgBox(parent, Qs(text), msg_button::Ok, TMsgIcon::Warning);
    }
}

void RunWithWarnings(TPrompts& prompts, QWidget* parent,
                     const std::function<void(const TRunContext&)>& command) {
    TWarningBoxes warnings;
    TRunContext context;
    context.Warnings = &warnings;
    // Any exception is held so the boxes still show before it is rethrown with its own type.
    std::exception_ptr error;
    try {
        command(context);
    } catch (...) {
        error = std::current_exception();
    }
    warnings.ShowBoxes(prompts, parent);
    if (error) {
        std::rethrow_exception(error);
    }
}

}  // namespace durovia
