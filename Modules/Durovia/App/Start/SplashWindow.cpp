/*
 * Provides a fixed-size splash window that paints the start picture over its whole area and
 * carries a bold version label near the bottom. ShowSplash creates it, runs a local event loop for
 * the given time and then deletes it, so the start waits that long.
 */
#include "Start/SplashWindow.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>
#include <QTimer>

#include "Platform/AppResources.h"
#include "Platform/AppVersion.h"
#include "Platform/WindowHelpers.h"

namespace durovia {

namespace {
constexpr int kWidth = 420;
constexpr int kHeight = 265;
}  // namespace

TSplashWindow::TSplashWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    InitAppResources();
    setObjectName(QStringLiteral("StartImageForm"));
    setFixedSize(kWidth, kHeight);

    version_ = new QLabel(VersionText(kSplashVersionFormat, ProgramVersion()), this);
    version_->setObjectName(QStringLiteral("lbVersion"));
    QFont bold = version_->font();
    bold.setBold(true);
    version_->setFont(bold);
    version_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    version_->setAttribute(Qt::WA_TranslucentBackground);
    QPalette palette = version_->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    version_->setPalette(palette);
    const int labelHeight = version_->sizeHint().height();
    // The label has 12 px margins left, right and below, and is 4 px taller than its hint. A hint
    // of 16 gives y = 265 - 12 - 16 - 4 = 233, a height of 20 and a width of 396.
    version_->setGeometry(12, kHeight - 12 - labelHeight - 4, kWidth - 24, labelHeight + 4);

    CenterWindow(this, size());
}

void TSplashWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The picture is loaded again at each paint and drawn into the whole window rectangle.
    QSvgRenderer picture(QStringLiteral(":/pictures/splash.svg"));
    picture.render(&painter, QRectF(rect()));
}

void ShowSplash(int milliseconds) {
    auto* splash = new TSplashWindow;
    splash->show();
    // repaint paints at once, without waiting for the event loop.
    splash->repaint();
    // The wait keeps the events flowing, so the splash is drawn on every
    // platform before it goes.
    QEventLoop wait;
    QTimer::singleShot(milliseconds, &wait, &QEventLoop::quit);
    wait.exec();
    // The splash is deleted as soon as the timer ends the local loop.
    delete splash;
}

}  // namespace durovia
