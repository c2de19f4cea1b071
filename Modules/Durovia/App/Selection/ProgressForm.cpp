/*
 * Shows the progress of a long command and collects its stop request. TProgressForm is the window,
 * which shows either a counted bar or a busy bar with a ticking timer. TWindowProgress drives that
 * window. Open, Update, ShowStage, Close and SetWaitCursor post queued calls to the object's
 * thread, so a command running on another thread can report. Update merges frequent refreshes into
 * one pending call under a mutex. StopRequested returns the stop flag. ShowBusy opens an uncounted
 * window after a delay, and Finish removes the window for good.
 */
#include "Selection/ProgressForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "Platform/Prompts.h"
#include "Platform/WindowHelpers.h"

namespace durovia {

// The title bar carries no close button, and the window blocks the whole application while it is
// shown.
TProgressForm::TProgressForm(const QString& title, QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("ProgressForm"));
    setWindowTitle(title);
    setWindowModality(Qt::ApplicationModal);

    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("pbProgress"));
    bar_->setTextVisible(false);
    // The bar works in tenths of a percent: position 3 of 8 gives 3 × 1000 / 8 = 375.
    bar_->setRange(0, 1000);
    lbPercent_ = new QLabel(QStringLiteral("0%"), this);
    lbPercent_->setObjectName(QStringLiteral("lbPercent"));
    lbTime_ = new QLabel(QStringLiteral("0 сек."), this);
    lbTime_->setObjectName(QStringLiteral("lbTime"));
    lbStage_ = new QLabel(this);
    lbStage_->setObjectName(QStringLiteral("lbStage"));
    lbStage_->hide();
    btnStop_ = new QPushButton(QStringLiteral("Стоп"), this);
    btnStop_->setObjectName(QStringLiteral("btnStop"));
    btnStop_->setDefault(true);
    connect(btnStop_, &QPushButton::clicked, this, &TProgressForm::reject);

    auto* texts = new QHBoxLayout;
    texts->addWidget(lbPercent_);
    texts->addStretch(1);
    texts->addWidget(lbTime_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnStop_);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar_);
    layout->addLayout(texts);
    layout->addWidget(lbStage_);
    layout->addLayout(buttons);
    // The window is at least 340 wide; its height comes from the layout.
    setFixedSize(QSize(340, 0).expandedTo(sizeHint()));

    // In the middle of the program's window, or of the screen.
    CenterWindow(this, size(), owner ? owner->frameGeometry() : QRect());
}

void TProgressForm::SetProgress(std::int64_t position, std::int64_t total, const QString& percent,
                                const QString& elapsed) {
    // SetBusy left a busy bar (range 0..0), a hidden percent label and a ticking timer; the first
    // counted update undoes all three.
    if (busyTimer_ != nullptr) {
        // The command counts its steps now.
        delete busyTimer_;
        busyTimer_ = nullptr;
        bar_->setRange(0, 1000);
        lbPercent_->show();
    }
    // The product is taken in 64 bits before the division; a total of 0 leaves the bar empty.
    bar_->setValue(total > 0 ? static_cast<int>(position * 1000 / total) : 0);
    lbPercent_->setText(percent);
    lbTime_->setText(elapsed);
}

void TProgressForm::SetStage(const QString& text) {
    lbStage_->setText(text);
    // The stage label starts hidden; its first text makes the window taller while keeping its
    // width.
    if (lbStage_->isHidden()) {
        lbStage_->show();
        setFixedSize(QSize(width(), 0).expandedTo(sizeHint()));
    }
    // repaint paints at once rather than scheduling a paint, so the stage shows even while events
    // wait.
    repaint();
}

// Stop is disabled here; the window stays until Close or Finish removes it.
void TProgressForm::SetFinishing(const QString& text) {
    bar_->setValue(bar_->maximum());
    lbPercent_->setText(QStringLiteral("100%"));
    btnStop_->setEnabled(false);
    SetStage(text);
}

void TProgressForm::SetBusy() {
    bar_->setRange(0, 0);
    lbPercent_->hide();
    // The timer is a child of the form; SetProgress deletes it when counting starts.
    busyTimer_ = new QTimer(this);
    const auto start = std::chrono::steady_clock::now();
    connect(busyTimer_, &QTimer::timeout, this, [this, start] {
        lbTime_->setText(Qs(ElapsedText(std::chrono::duration_cast<std::chrono::seconds>(
            std::chrono::steady_clock::now() - start))));
    });
    busyTimer_->start(1000);
}

// Stop and Escape only disable the button and signal; the window stays open.
void TProgressForm::reject() {
    btnStop_->setEnabled(false);
    emit StopPressed();
}

void TProgressForm::closeEvent(QCloseEvent* event) {
    // Only the end of the command closes the window.
    event->ignore();
}

TWindowProgress::TWindowProgress(QWidget* owner) : owner_(owner) {}

TWindowProgress::~TWindowProgress() {
    Finish();
}

bool TWindowProgress::StopRequested() {
    // A tenth of a second between rounds of events: the window answers at
    // once to the eye, and the command hardly slows.
    constexpr auto kEventsInterval = std::chrono::milliseconds(100);
    // Events are processed only when the call comes on this object's thread and onWindowThread_ is
    // set, at most every 100 ms; other threads just read the flag.
    if (onWindowThread_ && QThread::currentThread() == thread()) {
        const auto now = std::chrono::steady_clock::now();
        if (now - lastEvents_ >= kEventsInterval) {
            lastEvents_ = now;
            QCoreApplication::processEvents();
        }
    }
    return stop_.load();
}

void TWindowProgress::Open(const std::string& title, std::int64_t total) {
    const QString caption = Qs(title);
    QMetaObject::invokeMethod(
        this,
        [this, caption, total] {
            // A second Open while a window exists is ignored.
            if (form_ != nullptr) {
                return;
            }
            form_ = new TProgressForm(caption, owner_);
            connect(form_, &TProgressForm::StopPressed, this, [this] { RequestStop(); });
            form_->SetProgress(0, total, QStringLiteral("0%"), QStringLiteral("0 сек."));
            form_->show();
        },
        Qt::QueuedConnection);
}

void TWindowProgress::Update(std::int64_t position, std::int64_t total, const std::string& percent,
                             const std::string& elapsed) {
    std::lock_guard lock(mutex_);
    refresh_ = {position, total, percent, elapsed};
    // One refresh waits at a time: the window shows the latest when it gets
    // to it, and a fast command cannot flood the queue.
    if (!refreshPosted_) {
        refreshPosted_ = true;
        QMetaObject::invokeMethod(
            this, [this] { ApplyUpdate(); }, Qt::QueuedConnection);
    }
}

// The values are copied and the flag cleared under the lock, so the next Update posts again; the
// window is updated outside the lock.
void TWindowProgress::ApplyUpdate() {
    TRefresh refresh;
    {
        std::lock_guard lock(mutex_);
        refresh = refresh_;
        refreshPosted_ = false;
    }
    if (form_ != nullptr) {
        form_->SetProgress(refresh.Position, refresh.Total, Qs(refresh.Percent),
                           Qs(refresh.Elapsed));
    }
}

void TWindowProgress::ShowStage(const std::string& text) {
    const QString stage = Qs(text);
    QMetaObject::invokeMethod(
        this,
        [this, stage] {
            if (form_ != nullptr) {
                form_->SetStage(stage);
            }
        },
        Qt::QueuedConnection);
}

void TWindowProgress::Close() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            // With holdText_ set, the window stays and shows the finishing text instead of
            // closing.
            if (form_ != nullptr && !holdText_.isEmpty()) {
                form_->SetFinishing(holdText_);
            } else if (form_ != nullptr) {
                // Gone at once, not at some later turn of the event loop:
                // the run may end before that turn comes.
                form_->hide();
                delete form_;
                form_ = nullptr;
            }
        },
        Qt::QueuedConnection);
}

void TWindowProgress::SetWaitCursor(bool on) {
    QMetaObject::invokeMethod(
        this, [this, on] { ApplyWait(on); }, Qt::QueuedConnection);
}

void TWindowProgress::ApplyWait(bool on) {
    // waitCursor_ records whether an override cursor is pushed, so repeated calls push or pop it
    // only once.
    if (on && !waitCursor_) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (!on && waitCursor_) {
        QApplication::restoreOverrideCursor();
    }
    waitCursor_ = on;
}

void TWindowProgress::ShowBusy(const QString& title, std::chrono::milliseconds delay) {
    // The wait cursor appears at once; the window appears only if the delay passes before Finish
    // and no window exists yet.
    ApplyWait(true);
    QTimer::singleShot(delay, this, [this, title] {
        if (finished_ || form_ != nullptr) {
            return;
        }
        // The progress window has the default cursor, as the counted one.
        ApplyWait(false);
        form_ = new TProgressForm(title, owner_);
        connect(form_, &TProgressForm::StopPressed, this, [this] { RequestStop(); });
        form_->SetBusy();
        form_->show();
    });
}

void TWindowProgress::Finish() {
    // finished_ stops a pending ShowBusy timer from opening a window after the end; the destructor
    // calls Finish too.
    finished_ = true;
    ApplyWait(false);
    if (form_ != nullptr) {
        form_->hide();
        delete form_;
        form_ = nullptr;
    }
}

}  // namespace durovia
