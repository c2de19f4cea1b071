// The report of a command: the lines it writes for the user, how they are
// saved, and the warnings of the method that reach the user while it runs.
#pragma once

#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "CadGlb.h"

namespace durovia {

// TReport holds the lines one command writes, in order; the command returns
// it and the face shows it (the report window, standard output) or saves it.
// A report belongs to the thread that fills it and is not guarded.
class TReport {
  public:
    // Appends one line; an empty text appends an empty line.
    void AddMessage(std::string_view text) { lines_.emplace_back(text); }

    // Appends one line formatted by the report rules of kadrix::Format: %f
    // without a precision prints two decimals, numbers use the user's decimal
    // separator.
    template <typename... Args>
    void AddMessageFmt(std::string_view format, const Args&... args) {
        AddMessage(kadrix::Format(format, args...));
    }

    void ClearMessages() { lines_.clear(); }
    const std::vector<std::string>& Lines() const { return lines_; }
    // Hands the lines over, leaving the report empty.
    std::vector<std::string> TakeLines() { return std::exchange(lines_, {}); }

  private:
    std::vector<std::string> lines_;
};

// The lines as a text file image: Windows-1251, each line ended by CR LF.
// A line Windows-1251 cannot hold raises ECadError.
std::string MessagesImage(const std::vector<std::string>& lines);

// Writes the lines to `path` (replacing an existing file) through a temporary
// file, so nothing is written when a line cannot be encoded or the write
// fails.
void SaveMessages(const std::string& path, const std::vector<std::string>& lines);

// TWarningSink shows a warning of the method that does not stop the
// calculation: a message box in the window, a line on standard error in the
// command-line tool. It is called on the thread that started the command,
// never while the core holds a lock, so it may take its time.
class TWarningSink {
  public:
    virtual ~TWarningSink() = default;
    virtual void ShowWarning(const std::string& text) = 0;
};

// TWarnings collects the warnings of one run of a command from any of its
// threads and keeps each distinct text once, in the order first raised: a
// selection that builds thousands of constructions warns once, not once per
// construction. It hands them to the sink when it is destroyed, on the thread
// that made it and outside its lock, also when the command ends with an
// error. Made by the command on its own thread; lives as long as the run.
class TWarnings {
  public:
    // `sink` (nullptr: the warnings are dropped) must outlive the collector.
    explicit TWarnings(TWarningSink* sink = nullptr) : sink_(sink) {}
    ~TWarnings();
    TWarnings(const TWarnings&) = delete;
    TWarnings& operator=(const TWarnings&) = delete;

    // Safe to call from any thread of the run.
    void ShowWarning(const std::string& text);
    // The distinct texts raised so far, in order.
    std::vector<std::string> Raised() const;

  private:
    TWarningSink* sink_;
    mutable std::mutex mutex_;
    std::set<std::string, std::less<>> seen_;
    std::vector<std::string> raised_;
};

}  // namespace durovia
