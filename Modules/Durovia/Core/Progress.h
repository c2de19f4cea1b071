// The progress indicator of a long command (the selection, the results
// sheet): counting, a throttled refresh, the wait cursor and the user's stop,
// shown through a sink the face provides.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>

namespace durovia {

// TProgressSink shows the progress of a long command: a window with a bar and
// a "Стоп" button in the program, a line on the terminal in the command-line
// tool. The core decides when to show, refresh and close it; every call comes
// from the thread that runs the command.
class TProgressSink {
  public:
    virtual ~TProgressSink() = default;
    virtual void Open(const std::string& title, std::int64_t total) = 0;
    // `percent` is "%d%%", `elapsed` the elapsed time as the window shows it.
    virtual void Update(std::int64_t position, std::int64_t total, const std::string& percent,
                        const std::string& elapsed) = 0;
    // Whether the user asked to stop (or the program is closing). Asked at
    // each refresh and, through TProgress::CheckStop, between the steps of
    // every phase of a command, also while only the wait cursor shows; so it
    // must be cheap. A sink on another thread than the window answers from a
    // flag the window sets.
    virtual bool StopRequested() = 0;
    virtual void Close() = 0;
    virtual void SetWaitCursor(bool on) { (void)on; }
    // What the command is doing now, when it is more than counting steps
    // ("Упорядочение вариантов..."); shown until the sink closes.
    virtual void ShowStage(const std::string& text) { (void)text; }
};

// TProgress is the indicator of one run of a command. Calls nest: only the
// outermost BeginProgress opens the sink (when the total is at least 1) and
// only the outermost EndProgress closes it and clears the title. Steps count
// at the outermost level only. A refresh happens at most every 25 ms; at a
// refresh a stop request ends the running command silently (kadrix::EAbort).
// A command whose work is not counted in steps (a phase before or after the
// counting, a run short enough for the wait cursor alone) asks CheckStop now
// and then instead. Used from the one thread that runs the command; the
// workers of the selection count and stop through that thread.
class TProgress {
  public:
    // `sink` (nullptr: nothing is shown; the counting still works and no stop
    // is ever asked) must outlive the indicator.
    explicit TProgress(TProgressSink* sink = nullptr) : sink_(sink) {}
    TProgress(const TProgress&) = delete;
    TProgress& operator=(const TProgress&) = delete;

    // The caption of the next progress window; "Процесс" when none is set.
    void SetProgressTitle(std::string title) { title_ = std::move(title); }
    std::string ProgressTitle() const;

    void BeginProgress(std::int64_t total);
    void StepProgress(std::int64_t n = 1);
    void EndProgress();
    // Tells the open sink what the command is doing now.
    void SetStage(const std::string& text);
    // Raises kadrix::EAbort when the sink says the user asked to stop,
    // whether a progress window is open or not; does nothing without a sink.
    void CheckStop();
    void BeginWait();
    void EndWait();

    std::int64_t Position() const { return position_; }

  private:
    using Clock = std::chrono::steady_clock;

    TProgressSink* sink_;
    std::string title_;
    int depth_ = 0;
    int waitDepth_ = 0;
    bool open_ = false;
    std::int64_t total_ = 0;
    std::int64_t position_ = 0;
    Clock::time_point start_;
    Clock::time_point lastRefresh_;
};

// The elapsed time as the progress window shows it: "%d час. %d мин. %d
// сек.", "%d мин. %d сек." or "%d сек.".
std::string ElapsedText(std::chrono::seconds elapsed);

// Begins on construction and ends on destruction, also when the command
// stops with an error.
class TProgressScope {
  public:
    TProgressScope(TProgress& progress, std::int64_t total) : progress_(progress) {
        progress_.BeginProgress(total);
    }
    ~TProgressScope() { progress_.EndProgress(); }
    TProgressScope(const TProgressScope&) = delete;
    TProgressScope& operator=(const TProgressScope&) = delete;

  private:
    TProgress& progress_;
};

class TWaitScope {
  public:
    explicit TWaitScope(TProgress& progress) : progress_(progress) { progress_.BeginWait(); }
    ~TWaitScope() { progress_.EndWait(); }
    TWaitScope(const TWaitScope&) = delete;
    TWaitScope& operator=(const TWaitScope&) = delete;

  private:
    TProgress& progress_;
};

}  // namespace durovia
