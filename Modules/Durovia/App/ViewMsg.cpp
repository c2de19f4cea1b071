/*
 * Builds a tool dialog that shows text lines one per list row, which the user can select, copy,
 * print or save. The constructor turns the std::string lines into rows with Qs, and Lines turns
 * them back with Ss for SaveMessages. Printing draws the row texts page by page. Copy and Enter on
 * the list are caught by the event filter, and Copy is caught again in keyPressEvent when the
 * focus is elsewhere. The print and save commands run inside RunGuarded, so a thrown EInOutError
 * is shown and the dialog stays open.
 */
#include "ViewMsg.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "CadGlb.h"
#include "Messages.h"
#include "Prompts.h"

namespace durovia {

namespace {

// Rows as tall as a line of the list's font, with no padding: a report is
// read like a text, not like a menu.
class TCompactRowDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The width stays the base hint, and the height is exactly one line spacing of the list's
        // font.
        size.setHeight(option.fontMetrics.lineSpacing());
        return size;
    }
};

// Enter from the keypad counts as Enter. Any other modifier, such as Shift+Enter, does not, and
// that key goes to the list.
bool IsEnter(const QKeyEvent& event) {
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
           (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

TViewMsgDlg::TViewMsgDlg(TPrompts& prompts, const QString& caption,
                         const std::vector<std::string>& lines, QWidget* parent)
    : QDialog(parent), prompts_(prompts) {
    setWindowFlag(Qt::Tool);
    setWindowTitle(caption);

    lbMsg_ = new QListWidget(this);
    lbMsg_->setObjectName(QStringLiteral("lbMsg"));
    // Extended selection lets Shift and Ctrl pick several lines for copying.
    lbMsg_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Uniform sizes are safe because every row gets the same height from the delegate.
    lbMsg_->setUniformItemSizes(true);
    lbMsg_->setItemDelegate(new TCompactRowDelegate(lbMsg_));
    lbMsg_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    for (const std::string& line : lines) {
        lbMsg_->addItem(Qs(line));
    }
    // The filter sees the list's keys before the list does, so Copy and Enter are not consumed by
    // it.
    lbMsg_->installEventFilter(this);

    btnPrint_ = new QPushButton(QStringLiteral("Печатать..."), this);
    btnPrint_->setObjectName(QStringLiteral("btnPrint"));
    btnSave_ = new QPushButton(QStringLiteral("Сохранить..."), this);
    btnSave_->setObjectName(QStringLiteral("btnSave"));
    btnClose_ = new QPushButton(QStringLiteral("Закрыть"), this);
    btnClose_->setObjectName(QStringLiteral("btnClose"));
    btnClose_->setDefault(true);

    connect(btnPrint_, &QPushButton::clicked, this, &TViewMsgDlg::btnPrintClick);
    connect(btnSave_, &QPushButton::clicked, this, &TViewMsgDlg::btnSaveClick);
    connect(btnClose_, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnPrint_);
    buttons->addWidget(btnSave_);
    buttons->addWidget(btnClose_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbMsg_, 1);
    layout->addLayout(buttons);

    lbMsg_->setFocus();
    // The client area, 480 × 307, in the middle of the screen.
    QRect placed(0, 0, 480, 307);
    // Without a screen the rectangle stays at the origin.
    if (const QScreen* screen = this->screen()) {
        placed.moveCenter(screen->availableGeometry().center());
    }
    setGeometry(placed);
}

std::vector<std::string> TViewMsgDlg::Lines() const {
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(lbMsg_->count()));
    for (int i = 0; i < lbMsg_->count(); ++i) {
        lines.push_back(Ss(lbMsg_->item(i)->text()));
    }
    return lines;
}

void TViewMsgDlg::PrintLines(QPrinter& printer) const {
    QPainter painter;
    // A printer that refuses the document throws, and btnPrintClick's RunGuarded shows the error.
    if (!painter.begin(&printer)) {
        throw kadrix::EInOutError("Ошибка печати: принтер не принял документ");
    }
    // The painter's own font is the printer's default, scaled to its
    // resolution; the painter's origin is the top left of the printable area.
    const int lineHeight = painter.fontMetrics().lineSpacing();
    const int pageWidth = printer.width();
    const int pageHeight = printer.height();
    int y = 0;
    for (int i = 0; i < lbMsg_->count(); ++i) {
        // Requiring y > 0 keeps at least one line on each page, even when a line is taller than
        // the page. With pageHeight 1000 and lineHeight 60, 16 lines fit (960), and the 17th,
        // needing 1020, starts a new page.
        if (y > 0 && y + lineHeight > pageHeight) {
            if (!printer.newPage()) {
                throw kadrix::EInOutError("Ошибка печати: не удалось начать новую страницу");
            }
            y = 0;
        }
        // A line longer than the page is cut at its right edge, never wrapped.
        painter.drawText(QRect(0, y, pageWidth, lineHeight),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextExpandTabs,
                         lbMsg_->item(i)->text());
        y += lineHeight;
    }
    if (!painter.end()) {
        throw kadrix::EInOutError("Ошибка печати: документ не завершен");
    }
}

void TViewMsgDlg::btnPrintClick() {
    RunGuarded(prompts_, this, [&] {
        // High resolution makes the painter's default font scale to the printer's dots.
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(windowTitle());
        // A cancelled printer choice prints nothing.
        if (!prompts_.ChoosePrinter(this, printer)) {
            return;
        }
        PrintLines(printer);
    });
}

void TViewMsgDlg::btnSaveClick() {
    RunGuarded(prompts_, this, [&] {
        const QString path = prompts_.SaveFileName(this, QStringLiteral("Сохранить отчет"),
                                                   {QStringLiteral("текстовые файлы (*.txt)")},
                                                   QStringLiteral("txt"), QString());
        // An empty path means the save dialog was cancelled.
        if (path.isEmpty()) {
            return;
        }
        // The lines are taken from the list as it is now, not from the vector the dialog was built
        // with.
        SaveMessages(Ss(path), Lines());
    });
}

void TViewMsgDlg::keyPressEvent(QKeyEvent* event) {
    // This catches Copy when the focus is on a button; on the list, the event filter has already
    // handled it.
    if (event->matches(QKeySequence::Copy)) {
        CopySelection();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TViewMsgDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lbMsg_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy)) {
            CopySelection();
            return true;
        }
        if (IsEnter(*key)) {
            // Enter on the list acts as Close, which rejects the dialog.
            btnClose_->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Selected rows are joined with "\n" in list order, not in the order they were picked. With
// nothing selected, the clipboard is left as it was.
void TViewMsgDlg::CopySelection() const {
    QStringList selected;
    for (int i = 0; i < lbMsg_->count(); ++i) {
        if (lbMsg_->item(i)->isSelected()) {
            selected.append(lbMsg_->item(i)->text());
        }
    }
    if (!selected.isEmpty()) {
        QGuiApplication::clipboard()->setText(selected.join(u'\n'));
    }
}

void ShowMessages(TPrompts& prompts, QWidget* parent, const std::vector<std::string>& lines,
                  const QString& caption) {
    TViewMsgDlg dialog(prompts, caption, lines, parent);
    // The dialog is modal, and its result is not used.
    dialog.exec();
}

}  // namespace durovia
