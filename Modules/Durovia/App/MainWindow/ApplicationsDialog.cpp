#include "MainWindow/ApplicationsDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "CadGlb.h"
#include "Calculator.h"
#include "Design.h"
#include "Platform/Prompts.h"
#include "Platform/WindowHelpers.h"

namespace durovia {

namespace {

// The width the dialog is laid out for, so that its caption fits; it only
// grows when a font needs more.
constexpr int kDialogWidth = 400;
// The least modulus the dialog opens with: one that shows as 1 MPa.
constexpr long double kLeastShownModulus = 0.5L;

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

    const TOkCancel buttons = AddOkCancel(this);

    auto* lbCase = new QLabel(QStringLiteral("&Подбор по величине"), this);
    lbCase->setObjectName(QStringLiteral("lbCase"));
    lbCase->setBuddy(cbCase_);
    auto* lbModul = new QLabel(QStringLiteral("&") + QString::fromUtf8(kModulusCaption), this);
    lbModul->setObjectName(QStringLiteral("lbModul"));
    lbModul->setBuddy(edModul_);

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(lbCase, cbCase_);
    form->addRow(lbModul, edModul_);

    auto* main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addSpacing(6);
    main->addLayout(buttons.Row);

    setTabOrder(cbCase_, edModul_);
    setTabOrder(edModul_, buttons.Ok);
    setTabOrder(buttons.Ok, buttons.Cancel);

    if (value > 0) {
        // The dialog is not shown yet: the error box goes over the caller's
        // window.
        RunGuarded(prompts_, parent, [&] {
            // Few applications stand for a modulus below zero (one
            // application for about −350 MPa): no modulus to start from.
            const long double modulus = DesignModulusFromApplications(design_, value);
            if (std::isfinite(modulus) && modulus >= kLeastShownModulus) {
                edModul_->setText(Qs(kadrix::FloatToStrFixed(modulus, 0, 15)));
            }
        });
    }
    edModul_->setFocus();
    edModul_->selectAll();

    setFixedSize(QSize(kDialogWidth, 0).expandedTo(sizeHint()));
    CenterWindow(this, size());
}

void TApplicationsDialog::accept() {
    long double found = 0;
    const bool converted = RunGuarded(prompts_, this, [&] {
        found = DesignApplicationsFromModulus(design_, Ss(edModul_->text()),
                                              cbCase_->currentIndex() == 1
                                                  ? TModulusKind::SurfaceTotal
                                                  : TModulusKind::MinimumRequired);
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
