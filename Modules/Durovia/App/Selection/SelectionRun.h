// The construction selection, and every other command of a window that may
// take longer than a moment, run from a window: on a thread of its own while
// the window waits in an event loop, so that it repaints and hears "Стоп".
#pragma once

#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

#include "Design.h"
#include "RunContext.h"
#include "Selection.h"

class QWidget;

namespace durovia {

class TPrompts;
class TWindowProgress;

// TSelectionRun runs one selection, or another long command of the core such
// as a sweep or a check, at a time for `window`, which it disables (with the
// windows it owns) meanwhile and whose closing it turns into a stop; the
// control that had the keyboard focus gets it back. Both `window` and
// `prompts` must outlive it.
class TSelectionRun {
  public:
    TSelectionRun(QWidget& window, TPrompts& prompts) : window_(window), prompts_(prompts) {}

    // Selects among the combinations of `design` (a copy: the window's design
    // may change meanwhile) with "Расчет..." and "Стоп". Once every
    // combination is checked, the progress window says "Подготовка списка
    // вариантов..." while `prepare` makes what shows the result, on the
    // window's thread. The run's warnings come up after it, one box each.
    // Raises the run's error, and the silent abort after a stop or when the
    // window was closed during the run (it closes once the run has ended).
    // A `cheapest` above 0 asks for the first `cheapest` variants of the list
    // only, found cheapest first (SelectCheckedCheapestConstructions); 0
    // checks every combination.
    TSelectionResult Run(TDesign design, const TSelectionSettings& settings,
                         const std::function<void(const TSelectionResult&)>& prepare,
                         std::int64_t cheapest = 0);

    // Runs any long command of the core the same way: `command` gets the run
    // context of the progress window "Расчет..." (shown over `progressOwner`,
    // the window when nullptr) and of the warnings, on a thread that
    // `startThread` starts (std::thread when empty; on this thread when it
    // refuses). `prepare`, when given, runs on the window's thread once the
    // command has ended well, the progress window saying `holdText` meanwhile
    // when it is not empty. Warnings, errors, the stop and the window's
    // closing as for Run.
    void Execute(const std::function<void(const TRunContext&)>& command,
                 const std::function<std::thread(std::function<void()>)>& startThread,
                 const QString& holdText = {}, const std::function<void()>& prepare = {},
                 QWidget* progressOwner = nullptr);

    // Runs `command` (a check, a report, a drawing, a sheet) the same way.
    // It works on data of its own (a copy of the design), not the window's.
    // The hourglass shows at once; a command that has not opened a progress
    // window of its own within kBusyDelay gets the progress window
    // "Расчет..." with a running bar and "Стоп", which stops it at its next
    // question (kadrix::EAbort). Warnings and errors as for Run.
    void RunCommand(const std::function<void(const TRunContext&)>& command);

    // What a command may take before its progress window shows.
    static constexpr std::chrono::milliseconds kBusyDelay{400};

    bool Running() const { return running_ != nullptr; }
    // During a run: stops it, and closes the window once it has ended.
    void StopAndClose();

  private:
    struct TOptions {
        // Said by the progress window while `prepare` runs (HoldOnClose).
        QString HoldText;
        // The caption of the progress window of a command without one of its
        // own (ShowBusy); empty: none.
        QString BusyTitle;
        std::function<std::thread(std::function<void()>)> StartThread;
        // The window the progress window shows over; nullptr: `window`.
        QWidget* ProgressOwner = nullptr;
    };
    // Runs `work` on a thread of its own (on this one from the loop's first
    // event when no thread is to be had), then `prepare`, if given, on this
    // one.
    void ExecuteWith(const TOptions& options, const std::function<void(const TRunContext&)>& work,
                     const std::function<void()>& prepare);

    QWidget& window_;
    TPrompts& prompts_;
    TWindowProgress* running_ = nullptr;  // while a run is on
    bool closeAfterRun_ = false;
};

}  // namespace durovia
