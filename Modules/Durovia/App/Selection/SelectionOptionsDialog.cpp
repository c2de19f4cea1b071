#include "Selection/SelectionOptionsDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "Platform/Prompts.h"
#include "Platform/WindowHelpers.h"
#include "VariantCheck.h"

namespace durovia {

namespace {

QCheckBox* OptionBox(QWidget* parent, const char* name, const char* text, int options, int bit) {
    auto* box = new QCheckBox(QString::fromUtf8(text), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked((options & bit) != 0);
    return box;
}

}  // namespace

TSelectionOptionsDialog::TSelectionOptionsDialog(int options, QWidget* parent) : QDialog(parent) {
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

    QDialogButtonBox* buttons = AddOkCancelBox(this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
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

bool RunCalcDialog(TPrompts& prompts, QWidget* parent, int& options) {
    TSelectionOptionsDialog dialog(options, parent);
    if (prompts.Exec(dialog) != QDialog::Accepted) {
        return false;
    }
    options = dialog.Options();
    return true;
}

}  // namespace durovia
