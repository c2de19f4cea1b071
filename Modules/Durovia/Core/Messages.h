// The message list: the report lines every calculation appends to and every
// command shows when it ends. One list for the whole program.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "CadGlb.h"

namespace durovia {

// Appends one line; an empty text appends an empty line.
void AddMessage(std::string_view text);

// Appends one line formatted by the report rules of kadrix::Format: %f without
// a precision prints two decimals, numbers use the user's decimal separator.
template <typename... Args>
void AddMessageFmt(std::string_view format, const Args&... args) {
    AddMessage(kadrix::Format(format, args...));
}

void ClearMessages();

// The lines appended since the last ClearMessages. Not guarded: the list is
// used from one thread, and a calculation without a report never touches it.
const std::vector<std::string>& Messages();

// The lines as a text file image: Windows-1251, each line ended by CR LF.
// A line Windows-1251 cannot hold raises ECadError.
std::string MessagesImage(const std::vector<std::string>& lines);

// Writes the lines to `path` (replacing an existing file) through a temporary
// file, so nothing is written when a line cannot be encoded or the write
// fails.
void SaveMessages(const std::string& path, const std::vector<std::string>& lines = Messages());

// A warning that must reach the user while the calculation goes on: the
// window shows it in a message box, the command-line tool prints it on stderr.
// Without a handler it is dropped. Handlers are called one at a time, from
// whichever thread calculates.
using TWarningHandler = std::function<void(const std::string& text)>;
void SetWarningHandler(TWarningHandler handler);
void ShowWarning(const std::string& text);

// While one exists, each distinct warning text reaches the handler only once:
// a long command that builds many constructions warns once, not per
// construction. Scopes nest.
class TWarningOnceScope {
  public:
    TWarningOnceScope();
    ~TWarningOnceScope();
    TWarningOnceScope(const TWarningOnceScope&) = delete;
    TWarningOnceScope& operator=(const TWarningOnceScope&) = delete;
};

}  // namespace durovia
