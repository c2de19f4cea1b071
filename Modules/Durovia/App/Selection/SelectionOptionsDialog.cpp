/*
 * Builds the selection options dialog from an options bit mask and a saved "cheapest" choice, and
 * reads both back from its controls. The constructor turns each of four calc_option bits into a
 * check box and adds a row of a check box, a spin box and a label for the limit on cheapest
 * variants. The spin box is enabled only while its box is checked. Options rebuilds the mask from
 * the boxes alone, so any bit without a box comes back cleared. RunCalcDialog seeds the dialog
 * from the settings, and only on acceptance writes the mask, saves the choice and reports the
 * count.
 */
#include "Selection/SelectionOptionsDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "Platform/Prompts.h"
#include "Platform/WindowHelpers.h"
#include "VariantCheck.h"

namespace durovia {

namespace {

// Starts checked when `bit` is set in `options`: with options 5 and bit 4, 5 & 4 = 4, so the box
// is checked. The object name is read as Latin-1. The text is read as UTF-8 and may carry an &
// mnemonic.
QCheckBox* OptionBox(QWidget* parent, const char* name, const char* text, int options, int bit) {
    auto* box = new QCheckBox(QString::fromUtf8(text), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked((options & bit) != 0);
    return box;
}

}  // namespace

TSelectionOptionsDialog::TSelectionOptionsDialog(int options, const TCheapestChoice& cheapest,
                                                 QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("CalcDlg"));
    setWindowTitle(QStringLiteral("Подбор конструкции"));
    auto* group = new QGroupBox(QStringLiteral("Выполняемые расчеты"), this);
    cbDefl_ = OptionBox(group, "cbDefl", "по &упругому прогибу", options, calc_option::Slab);
    cbDispl_ = OptionBox(group, "cbDispl", "по &сдвигу", options, calc_option::Shear);
    cbFrost_ =
        OptionBox(group, "cbFrost", "проверка &морозоустойчивости", options, calc_option::Frost);
    cbDrenage_ =
        OptionBox(group, "cbDrenage", "расчет &дренирующего слоя", options, calc_option::Drainage);
    auto* boxes = new QVBoxLayout(group);
    for (QCheckBox* box : {cbDefl_, cbDispl_, cbFrost_, cbDrenage_}) {
        boxes->addWidget(box);
    }

    // "Только [N] самых дешевых" reads as one phrase on one line.
    cbCheapest_ = new QCheckBox(QStringLiteral("&Только"), this);
    cbCheapest_->setObjectName(QStringLiteral("cbCheapest"));
    cbCheapest_->setChecked(cheapest.On);
    const QString tip = QStringLiteral(
        "Сочетания толщин проверяются от дешевых к дорогим, пока не найдены N "
        "первых вариантов полного списка; \"Наибольшее число вариантов\" тогда "
        "ограничивает число проверенных сочетаний");
    cbCheapest_->setToolTip(tip);
    edCheapest_ = new QSpinBox(this);
    edCheapest_->setObjectName(QStringLiteral("edCheapest"));
    edCheapest_->setRange(1, static_cast<int>(kMaxCheapestCount));
    // A saved count outside 1..kMaxCheapestCount, such as 0, falls back to kDefaultCheapestCount
    // instead of being clamped by the spin box.
    edCheapest_->setValue(static_cast<int>(
        cheapest.Count >= 1 && cheapest.Count <= kMaxCheapestCount ? cheapest.Count
                                                                   : kDefaultCheapestCount));
    edCheapest_->setToolTip(tip);
    auto* cheapestLabel = new QLabel(QStringLiteral("самых деше&вых"), this);
    cheapestLabel->setObjectName(QStringLiteral("lbCheapest"));
    // The label's mnemonic moves the focus to the spin box.
    cheapestLabel->setBuddy(edCheapest_);
    auto* cheapestRow = new QHBoxLayout;
    cheapestRow->addWidget(cbCheapest_);
    cheapestRow->addWidget(edCheapest_);
    cheapestRow->addWidget(cheapestLabel);
    cheapestRow->addStretch(1);
    // The toggled connection below reacts only to later changes, so the starting state is set here
    // from the saved choice.
    EnableWithLabel(edCheapest_, cheapest.On);
    connect(cbCheapest_, &QCheckBox::toggled, this,
            [this](bool on) { EnableWithLabel(edCheapest_, on); });

    QDialogButtonBox* buttons = AddOkCancelBox(this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(cheapestRow);
    layout->addWidget(buttons);
    // The size is fixed to the layout's hint, at least 280 wide.
    setFixedSize(sizeHint().expandedTo(QSize(280, 0)));
}

int TSelectionOptionsDialog::Options() const {
    int options = 0;
    options |= cbDefl_->isChecked() ? calc_option::Slab : 0;
    options |= cbDispl_->isChecked() ? calc_option::Shear : 0;
    options |= cbFrost_->isChecked() ? calc_option::Frost : 0;
    options |= cbDrenage_->isChecked() ? calc_option::Drainage : 0;
    return options;
}

TCheapestChoice TSelectionOptionsDialog::Cheapest() const {
    // A number typed but not yet confirmed counts as typed.
    edCheapest_->interpretText();
    // The count is returned even when the box is unchecked, so the saved choice keeps N for the
    // next time.
    return {cbCheapest_->isChecked(), edCheapest_->value()};
}

bool RunCalcDialog(TPrompts& prompts, QWidget* parent, int& options, std::int64_t* cheapest) {
    TSelectionOptionsDialog dialog(options, SavedCheapestChoice(), parent);
    if (prompts.Exec(dialog) != QDialog::Accepted) {
        return false;
    }
    options = dialog.Options();
    const TCheapestChoice choice = dialog.Cheapest();
    // The choice is saved whether or not the limit is on. `cheapest` gets 0 when the box is
    // unchecked.
    SaveCheapestChoice(choice);
    if (cheapest != nullptr) {
        *cheapest = choice.On ? choice.Count : 0;
    }
    return true;
}

}  // namespace durovia
