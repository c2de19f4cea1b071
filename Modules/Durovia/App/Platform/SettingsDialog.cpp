/*
 * Builds the settings dialog with a separator choice and a spin box for the largest number of
 * variants, each preset from the saved value when the dialog opens. On OK, accept() writes both
 * back and applies the separator, while Cancel leaves everything untouched. The combo's item index
 * is turned into a separator through kSeparators, so its three items must stay in the order of
 * that table.
 */
#include "Platform/SettingsDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "CadGlb.h"
#include "Platform/AppSettings.h"
#include "Platform/WindowHelpers.h"

namespace durovia {

namespace {

// The items of the separator choice and the separator each stands for.
constexpr char kSeparators[] = {'\0', ',', '.'};

}  // namespace

TSettingsDialog::TSettingsDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Параметры"));
    cbDecimalSeparator_ = new QComboBox(this);
    cbDecimalSeparator_->setObjectName(QStringLiteral("cbDecimalSeparator"));
    cbDecimalSeparator_->addItem(QStringLiteral("Как в системе (%1)")
                                     .arg(QChar::fromLatin1(kadrix::LocaleDecimalSeparator())));
    cbDecimalSeparator_->addItem(QStringLiteral("Запятая (,)"));
    cbDecimalSeparator_->addItem(QStringLiteral("Точка (.)"));
    cbDecimalSeparator_->setToolTip(
        QStringLiteral("Разделитель целой и дробной части в отчетах и толщинах слоев"));
    const char saved = SavedDecimalSeparator();
    // The count 3 is the number of items added above and of entries in kSeparators. A saved value
    // matching none of them leaves the first item, the system choice, selected.
    for (int i = 0; i < 3; ++i) {
        if (kSeparators[i] == saved) {
            cbDecimalSeparator_->setCurrentIndex(i);
        }
    }

    edMaxVariants_ = new QSpinBox(this);
    edMaxVariants_->setObjectName(QStringLiteral("edMaxVariants"));
    // A saved value outside this range is clamped by the spin box when it is set, so OK never
    // writes one back.
    edMaxVariants_->setRange(static_cast<int>(kMinMaxVariants), static_cast<int>(kMaxMaxVariants));
    edMaxVariants_->setValue(static_cast<int>(SavedMaxVariants()));
    edMaxVariants_->setToolTip(
        QStringLiteral("Подбор конструкции с большим числом сочетаний толщин не выполняется "
                       "(по умолчанию %1)")
            .arg(MaxVariantCount));

    auto* form = new QFormLayout;
    auto* label = new QLabel(QStringLiteral("&Десятичный разделитель"), this);
    label->setBuddy(cbDecimalSeparator_);
    form->addRow(label, cbDecimalSeparator_);
    auto* limitLabel = new QLabel(QStringLiteral("&Наибольшее число вариантов"), this);
    limitLabel->setBuddy(edMaxVariants_);
    form->addRow(limitLabel, edMaxVariants_);

    QDialogButtonBox* buttons = AddOkCancelBox(this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Taken after the layout is complete, so the dialog is exactly as large as its contents need
    // and cannot be resized.
    setFixedSize(sizeHint());
}

void TSettingsDialog::accept() {
    // The index maps straight into kSeparators; item 0 gives '\0', item 1 ',' and item 2 '.'.
    SaveDecimalSeparator(kSeparators[cbDecimalSeparator_->currentIndex()]);
    ApplyDecimalSeparator();
    // A number typed but not yet confirmed counts as typed.
    edMaxVariants_->interpretText();
    SaveMaxVariants(edMaxVariants_->value());
    QDialog::accept();
}

}  // namespace durovia
