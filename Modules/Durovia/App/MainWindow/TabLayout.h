// What the four tabs of the main window share: the layouts of their rows and
// groups. The tabs themselves are members of the main window, one file each.
#pragma once

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QWidget>
#include <vector>

namespace durovia::tab_layout {

inline QFrame* Separator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

inline QGridLayout* CompactGrid(QWidget* parent) {
    auto* grid = new QGridLayout(parent);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    return grid;
}

inline void MakeBold(QWidget* widget) {
    QFont f = widget->font();
    f.setBold(true);
    widget->setFont(f);
}

// One label, its "(?)" and its input, laid out on a line with others.
struct TPairCell {
    QLabel* Label;
    QLabel* Help;
    QWidget* Input;
};

inline QHBoxLayout* PairRow(const std::vector<TPairCell>& cells) {
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    bool first = true;
    for (const TPairCell& cell : cells) {
        if (!first) {
            row->addSpacing(14);
        }
        first = false;
        cell.Label->setMinimumWidth(cell.Label->sizeHint().width());
        row->addWidget(cell.Label);
        row->addWidget(cell.Help);
        cell.Input->setFixedWidth(64);
        row->addWidget(cell.Input);
    }
    row->addStretch(1);
    return row;
}

}  // namespace durovia::tab_layout
