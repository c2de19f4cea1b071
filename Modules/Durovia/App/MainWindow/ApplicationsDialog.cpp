#include "MainWindow/ApplicationsDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>

#include "CadGlb.h"
#include "Calcs.h"
#include "DbTables.h"
#include "Design.h"
#include "Platform/Prompts.h"

namespace durovia {

namespace {

// The width the dialog is laid out for, so that its caption fits; it only
// grows when a font needs more.
constexpr int kDialogWidth = 400;

// The design load as the number of applications needs it.
struct TLoadGroup {
    int Group = 0;
    long double WheelLoad = 0;  // kN; only "Другая" reads it
    int Selector = 0;
};

// The load group of the design; the wheel load is read only for "Другая",
// the last item of the group list. Raises the inputs' own messages.
TLoadGroup ReadLoadGroup(const TDesign& design) {
    TLoadGroup load;
    load.Group = design.GetIntParam(param::LoadingGroup);
    load.Selector = design.ItemIndex(param::LoadingGroupSelector);
    const auto other = static_cast<int>(design.ChoiceItems(param::LoadingGroup).size()) - 1;
    if (load.Group == other) {
        load.WheelLoad = design.GetFloatParam(param::Qrst);
    }
    return load;
}

}  // namespace

TApplicationsDialog::TApplicationsDialog(TPrompts& prompts, const TDesign& design,
                                         long double value, QWidget* parent)
    : QDialog(parent), prompts_(prompts), design_(design), value_(value) {
    setObjectName(QStringLiteral("CalcSNpDlg"));
    setWindowTitle(QStringLiteral("Подбор количества приложений нагрузки"));

    cbCase_ = new QComboBox(this);
    cbCase_->setObjectName(QStringLiteral("cbCase"));
    cbCase_->addItem(QStringLiteral("Минимальный требуемый модуль"));
    cbCase_->addItem(QStringLiteral("Общий модуль на поверхности"));
    cbCase_->setCurrentIndex(0);

    edModul_ = new QLineEdit(this);
    edModul_->setObjectName(QStringLiteral("edModul"));

    auto* okBtn = new QPushButton(QStringLiteral("OK"), this);
    okBtn->setObjectName(QStringLiteral("OkBtn"));
    okBtn->setDefault(true);
    auto* cancelBtn = new QPushButton(QStringLiteral("Отмена"), this);
    cancelBtn->setObjectName(QStringLiteral("CancelBtn"));

    auto* lbCase = new QLabel(QStringLiteral("Подбор по величине"), this);
    lbCase->setObjectName(QStringLiteral("lbCase"));
    lbCase->setBuddy(cbCase_);
    auto* lbModul = new QLabel(QStringLiteral("Значение модуля, МПа"), this);
    lbModul->setObjectName(QStringLiteral("lbModul"));
    lbModul->setBuddy(edModul_);

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(lbCase, cbCase_);
    form->addRow(lbModul, edModul_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okBtn);
    buttons->addWidget(cancelBtn);

    auto* main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addSpacing(6);
    main->addLayout(buttons);

    setTabOrder(cbCase_, edModul_);
    setTabOrder(edModul_, okBtn);
    setTabOrder(okBtn, cancelBtn);

    connect(okBtn, &QPushButton::clicked, this, &TApplicationsDialog::accept);
    connect(cancelBtn, &QPushButton::clicked, this, &TApplicationsDialog::reject);

    if (value > 0) {
        // The dialog is not shown yet: the error box goes over the caller's
        // window.
        RunGuarded(prompts_, parent, [&] {
            const TLoadGroup load = ReadLoadGroup(design_);
            const long double modulus =
                ModulusFromApplications(load.Group, value, load.WheelLoad, load.Selector);
            if (std::isfinite(modulus)) {
                edModul_->setText(Qs(kadrix::FloatToStrFixed(modulus, 0, 15)));
            }
        });
    }
    edModul_->setFocus();
    edModul_->selectAll();

    QRect placed(QPoint(0, 0), QSize(kDialogWidth, 0).expandedTo(sizeHint()));
    setFixedSize(placed.size());
    if (const QScreen* screen = this->screen()) {
        placed.moveCenter(screen->availableGeometry().center());
    }
    setGeometry(placed);
}

void TApplicationsDialog::accept() {
    long double found = 0;
    const bool converted = RunGuarded(prompts_, this, [&] {
        const TLoadGroup load = ReadLoadGroup(design_);
        long double modulus = kadrix::StrToFloatAny(Ss(edModul_->text()));
        if (cbCase_->currentIndex() == 1) {
            modulus /= RequiredStrengthFactor(design_.GetReliability());
        }
        found = ApplicationsFromModulus(load.Group, modulus, load.WheelLoad, load.Selector);
    });
    if (!converted) {
        return;
    }
    value_ = found;
    QDialog::accept();
}

bool PickApplicationsByModulus(TPrompts& prompts, QWidget* parent, const TDesign& design,
                               long double& value) {
    TApplicationsDialog dialog(prompts, design, value, parent);
    if (prompts.Exec(dialog) != QDialog::Accepted) {
        return false;
    }
    value = dialog.Value();
    return true;
}

}  // namespace durovia
