#include "Platform/ItemViewHelpers.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QList>
#include <QStyle>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "Platform/AppSettings.h"

namespace durovia {

namespace {

// How many average characters wide a kept column comes back at least.
constexpr int kLeastColumnCharacters = 4;

// The standard delegate's filling of a cell's style option, which it keeps
// to itself.
class TOptionFiller : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::initStyleOption;
};

// The style option of a cell as the view paints it.
QStyleOptionViewItem CellOption(const QAbstractItemView& view, const QModelIndex& index) {
    QStyleOptionViewItem option;
    option.initFrom(view.viewport());
    option.font = view.font();
    option.fontMetrics = QFontMetrics(view.font());
    const int icon = view.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &view);
    option.decorationSize = view.iconSize().isValid() ? view.iconSize() : QSize(icon, icon);
    option.decorationPosition = QStyleOptionViewItem::Left;
    option.decorationAlignment = Qt::AlignCenter;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.textElideMode = view.textElideMode();
    option.locale = view.locale();
    option.locale.setNumberOptions(QLocale::OmitGroupSeparator);
    option.widget = &view;
    option.rect = view.visualRect(index);
    TOptionFiller().initStyleOption(&option, index);
    return option;
}

// TColumnWidths keeps the widths of one header's columns: a child of the
// header, it remembers each change the user makes and writes them when the
// header goes.
class TColumnWidths : public QObject {
  public:
    TColumnWidths(QHeaderView* header, const QString& key)
        : QObject(header), header_(header), key_(key), widths_(SavedColumnWidths(key)) {
        const int least = MinimumKeptColumnWidth(*header);
        const int count = std::min<int>(header->count(), static_cast<int>(widths_.size()));
        for (int column = 0; column < count; ++column) {
            if (widths_[column] > 0 && !header->isSectionHidden(column)) {
                header->resizeSection(column, std::max(widths_[column], least));
            }
        }
        connect(header, &QHeaderView::sectionResized, this, &TColumnWidths::Remember);
    }

    ~TColumnWidths() override {
        if (changed_) {
            SaveColumnWidths(key_, widths_);
        }
    }

    TColumnWidths(const TColumnWidths&) = delete;
    TColumnWidths& operator=(const TColumnWidths&) = delete;

  private:
    void Remember() {
        const int count = header_->count();
        // A header that is going has no columns left to tell of.
        if (count == 0) {
            return;
        }
        if (widths_.size() < count) {
            widths_.resize(count, 0);
        }
        for (int column = 0; column < count; ++column) {
            if (!header_->isSectionHidden(column)) {
                widths_[column] = header_->sectionSize(column);
            }
        }
        changed_ = true;
    }

    QHeaderView* header_;
    QString key_;
    QList<int> widths_;
    bool changed_ = false;
};

}  // namespace

QString CutCellText(const QAbstractItemView& view, const QModelIndex& index) {
    if (!index.isValid()) {
        return {};
    }
    const QStyleOptionViewItem option = CellOption(view, index);
    if (option.text.isEmpty() || !(option.features & QStyleOptionViewItem::HasDisplay)) {
        return {};
    }
    // The room the style gives the text, as it draws it: the text part of the
    // cell less a margin on each side.
    const QStyle* style = view.style();
    QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &option, &view);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    room.adjust(margin, 0, -margin, 0);
    const QFontMetricsF metrics(option.font);
    qreal needed = 0;
    QString lines = option.text;
    lines.replace(QChar::LineSeparator, u'\n');
    for (const QString& line : lines.split(u'\n')) {
        needed = std::max(needed, metrics.horizontalAdvance(line));
    }
    if (needed > room.width()) {
        return index.data(Qt::DisplayRole).toString();
    }
    // Whole in its column, the text may still run out of the part of the
    // list in view.
    const QRect text =
        QStyle::alignedRect(option.direction, option.displayAlignment & Qt::AlignHorizontal_Mask,
                            QSize(static_cast<int>(std::ceil(needed)), room.height()), room);
    const QRect shown = view.viewport()->rect();
    if (text.left() < shown.left() || text.right() > shown.right()) {
        return index.data(Qt::DisplayRole).toString();
    }
    return {};
}

bool TCutTextDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                 const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event == nullptr || view == nullptr || event->type() != QEvent::ToolTip ||
        index.data(Qt::ToolTipRole).isValid()) {
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    const QString text = CutCellText(*view, index);
    if (text.isEmpty()) {
        QToolTip::hideText();
    } else {
        QToolTip::showText(event->globalPos(), text, view->viewport(), view->visualRect(index));
    }
    return true;
}

void KeepColumnWidths(QHeaderView* header, const QString& key) {
    new TColumnWidths(header, key);
}

int MinimumKeptColumnWidth(const QHeaderView& header) {
    return std::max(header.minimumSectionSize(),
                    kLeastColumnCharacters * header.fontMetrics().averageCharWidth());
}

namespace {

// Answers the hint events of a field with its whole text when it is cut.
class TCutLineTip : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip) {
            return false;
        }
        auto* edit = static_cast<QLineEdit*>(watched);
        // The room the text has: the field less its frame and the margins
        // the style gives the text.
        const int room = edit->contentsRect().width() - edit->textMargins().left() -
                         edit->textMargins().right() -
                         2 * edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) - 4;
        if (edit->fontMetrics().horizontalAdvance(edit->text()) > room) {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), edit->text(), edit);
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
};

}  // namespace

void ShowCutTextAsTip(QLineEdit* edit) {
    edit->installEventFilter(new TCutLineTip(edit));
}

}  // namespace durovia
