// What the lists and grids of the window share: the whole text of a cell
// that its column cuts, shown as a hint, and the widths the user gives the
// columns, kept between sessions.
#pragma once

#include <QString>
#include <QStyledItemDelegate>

class QAbstractItemView;
class QHeaderView;
class QLineEdit;
class QModelIndex;

namespace durovia {

// The whole text of the cell at `index` when `view` shows it cut: elided by
// its column, or running out of the visible part of the list. Empty when the
// cell shows its text whole or has none.
QString CutCellText(const QAbstractItemView& view, const QModelIndex& index);

// TCutTextDelegate draws the cells as the standard delegate does; over a cell
// whose text is cut (CutCellText) the hint shows the whole text, over a cell
// shown whole there is no hint, since it would only repeat what is seen. A
// cell with a hint of its own (Qt::ToolTipRole) shows that one.
class TCutTextDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

// Keeps the widths the user gives the columns of `header` between sessions,
// under the list's name `key`: the widths kept are given to the columns now,
// column by column from the first; a column beyond those kept, or hidden,
// keeps the width it has. A kept width is never given below a few characters,
// so no column comes back too narrow to see or to take hold of. When the
// header goes, the widths are kept if the user changed one; the widths kept
// for columns the list no longer has stay for a list that has them again.
// Call it once the columns have their first widths.
void KeepColumnWidths(QHeaderView* header, const QString& key);

// The narrowest a kept width is given back to a column of `header`.
int MinimumKeptColumnWidth(const QHeaderView& header);

// A field whose text is wider than the field shows the whole text as its hint,
// as a cut cell does; a text shown whole has none. For fields without a hint
// of their own.
void ShowCutTextAsTip(QLineEdit* edit);

}  // namespace durovia
