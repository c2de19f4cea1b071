/*
 * Builds the fixed-size About box, which shows a picture rendered from SVG, the program title, the
 * method line, the version and one OK button. ShowAbout creates the dialog on the stack and runs
 * it modally, so the dialog is destroyed when the call returns.
 */
#include "Help/AboutDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include "Platform/AppResources.h"
#include "Platform/Prompts.h"
#include "Platform/WindowHelpers.h"

namespace durovia {

namespace {

// The label's own font is copied and only its weight is changed, so the other font settings stay
// as they are.
QLabel* CentredLabel(const QString& text, bool bold, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

}  // namespace

TAboutDialog::TAboutDialog(QWidget* parent, TProgramVersion version) : QDialog(parent) {
    InitAppResources();
    setObjectName(QStringLiteral("AboutDlg"));
    setWindowTitle(QStringLiteral("О программе"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 12);
    layout->setSpacing(6);

    // The start picture, smaller.
    const qreal ratio = devicePixelRatioF();
    // The pixmap is allocated in device pixels, so the 280 × 177 logical picture stays sharp; a
    // ratio of 2 gives 560 × 354 pixels.
    QPixmap pixmap(QSize(280, 177) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    {
        // The painter lives in its own block so that painting ends before the pixmap is handed to
        // the label.
        QPainter painter(&pixmap);
        QSvgRenderer(QStringLiteral(":/pictures/splash.svg"))
            .render(&painter, QRectF(0, 0, 280, 177));
    }
    auto* picture = new QLabel(this);
    picture->setPixmap(pixmap);
    layout->addWidget(picture, 0, Qt::AlignHCenter);
    layout->addSpacing(6);

    auto* title = CentredLabel(QStringLiteral("Расчет жестких дорожных одежд"), true, this);
    title->setObjectName(QStringLiteral("lbTitle"));
    layout->addWidget(title);
    auto* method =
        CentredLabel(QStringLiteral("по МР 21.03-99 (с учетом ОДН 218.046-01)"), true, this);
    method->setObjectName(QStringLiteral("lbMethod"));
    layout->addWidget(method);
    // Kept in version_ so that VersionLabel() can return it.
    version_ = CentredLabel(VersionText(kAboutVersionFormat, version), false, this);
    version_->setObjectName(QStringLiteral("lbVersion"));
    layout->addWidget(version_);
    layout->addSpacing(8);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    buttons->setCenterButtons(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);

    // SetFixedSize locks the dialog to its layout's size hint, and adjustSize applies that size
    // before the dialog is centred.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    CenterWindow(this, sizeHint());
}

void ShowAbout(TPrompts& prompts, QWidget* parent) {
    TAboutDialog dialog(parent);
    prompts.Exec(dialog);
}

}  // namespace durovia
