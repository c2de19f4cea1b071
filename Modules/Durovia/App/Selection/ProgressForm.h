// The progress window of a long command and the sink through which a command
// running off the window's thread drives it.
#pragma once

#include <QDialog>
#include <QString>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

#include "Progress.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace durovia {

// TProgressForm shows a running command: the caption ("Расчет..."), a bar,
// the percentage, the elapsed time and "Стоп", which Escape presses too. It
// has no close button and cannot be closed otherwise; it blocks the other
// windows of the program while it is shown.
class TProgressForm : public QDialog {
    Q_OBJECT

  public:
    explicit TProgressForm(const QString& title, QWidget* owner = nullptr);

    void SetProgress(std::int64_t position, std::int64_t total, const QString& percent,
                     const QString& elapsed);
    // What the command does now, under the bar; repainted at once, as the
    // window's thread may be busy with it next.
    void SetStage(const QString& text);
    // The command has ended and its result is being shown: the bar is full
    // and there is nothing left to stop.
    void SetFinishing(const QString& text);
    // A command that does not count its steps: the bar runs to and fro and
    // the elapsed time counts on by itself, until SetProgress.
    void SetBusy();

  signals:
    void StopPressed();

  public slots:
    // Escape and "Стоп" ask the command to stop; the window stays until the
    // command has ended.
    void reject() override;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QProgressBar* bar_ = nullptr;
    QLabel* lbPercent_ = nullptr;
    QLabel* lbTime_ = nullptr;
    QLabel* lbStage_ = nullptr;
    QPushButton* btnStop_ = nullptr;
    QTimer* busyTimer_ = nullptr;  // while SetBusy shows the elapsed time
};

// TWindowProgress is the progress sink of a command that runs on a worker
// thread while the window's thread waits in an event loop. The command calls
// it on its own thread; everything it shows is handed to the window's thread,
// the latest refresh only. The stop request is a flag the window's thread
// sets. Lives on the window's thread and must outlive the command.
class TWindowProgress : public QObject, public TProgressSink {
    Q_OBJECT

  public:
    explicit TWindowProgress(QWidget* owner);
    ~TWindowProgress() override;

    // From the command's thread.
    void Open(const std::string& title, std::int64_t total) override;
    void Update(std::int64_t position, std::int64_t total, const std::string& percent,
                const std::string& elapsed) override;
    // The command asks this often; when it runs on the window's thread (no
    // thread was to be had) the question also lets the window handle its
    // events now and then, so it repaints and hears "Стоп".
    bool StopRequested() override;
    void Close() override;
    void SetWaitCursor(bool on) override;
    void ShowStage(const std::string& text) override;

    // From the window's thread.
    void RequestStop() { stop_.store(true); }
    // The command runs on the window's thread: StopRequested handles the
    // window's events.
    void RunsOnWindowThread() { onWindowThread_ = true; }
    // When the command closes the progress, the window stays, saying
    // `text`, until Finish: for a result that takes a moment to show.
    void HoldOnClose(const QString& text) { holdText_ = text; }
    // For a command that shows no progress of its own: the hourglass at
    // once and, while the command runs on after `delay` without a progress
    // window, one captioned `title` with a running bar and "Стоп".
    void ShowBusy(const QString& title, std::chrono::milliseconds delay);
    // Closes what is still shown (the window, the cursor); call once the
    // command has ended.
    void Finish();
    // The progress window while it is shown, else nullptr.
    TProgressForm* Form() const { return form_; }

  private:
    void ApplyUpdate();
    void ApplyWait(bool on);

    QWidget* owner_;
    std::atomic<bool> stop_{false};
    TProgressForm* form_ = nullptr;                     // window's thread only
    QString holdText_;                                  // window's thread only
    bool waitCursor_ = false;                           // window's thread only
    bool finished_ = false;                             // window's thread only
    bool onWindowThread_ = false;                       // set before the command starts
    std::chrono::steady_clock::time_point lastEvents_;  // window's thread only

    std::mutex mutex_;  // guards what follows
    struct TRefresh {
        std::int64_t Position = 0;
        std::int64_t Total = 0;
        std::string Percent;
        std::string Elapsed;
    } refresh_;
    bool refreshPosted_ = false;
};

}  // namespace durovia
