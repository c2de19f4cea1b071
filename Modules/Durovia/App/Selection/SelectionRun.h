// The construction selection run from a window: on a thread of its own while
// the window waits in an event loop, so that it repaints and hears "Стоп".
#pragma once

#include <QString>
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
// as a sweep, at a time for `window`, which it disables (with the windows it
// owns) meanwhile and whose closing it turns into a stop. Both `window` and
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

    bool Running() const { return running_ != nullptr; }
    // During a run: stops it, and closes the window once it has ended.
    void StopAndClose();

  private:
    QWidget& window_;
    TPrompts& prompts_;
    TWindowProgress* running_ = nullptr;  // while a run is on
    bool closeAfterRun_ = false;
};

}  // namespace durovia
