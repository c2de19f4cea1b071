// What the face that runs a command gives it: where its progress is shown and
// where its warnings go.
#pragma once

#include "Messages.h"
#include "Progress.h"

namespace durovia {

// TRunContext is passed down to every command by the window or the
// command-line tool, which own both sinks; each may be nullptr (nothing shown,
// no stop asked, warnings dropped). The command makes its own indicator
// (TProgress) and warnings collector (TWarnings) over them, so nothing of a
// run lives in process-wide variables, and a command may run off the thread
// that paints the window.
struct TRunContext {
    TProgressSink* Progress = nullptr;
    TWarningSink* Warnings = nullptr;
};

}  // namespace durovia
