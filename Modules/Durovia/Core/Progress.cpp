/*
 * Drives a progress indicator through a sink that may be null. Begin/End pairs nest: only the
 * outermost pair opens and closes the sink, and only steps at depth 1 count. Refreshes and stop
 * polling are throttled to one per 25 ms. A separate counter nests the wait-cursor calls.
 */
#include "Progress.h"

#include <algorithm>

#include "CadGlb.h"

namespace durovia {

namespace {

// The refresh of the indicator is throttled so that it costs little against
// the work it reports on.
constexpr auto kRefreshInterval = std::chrono::milliseconds(25);

}  // namespace

std::string TProgress::ProgressTitle() const {
    return title_.empty() ? "Процесс" : title_;
}

std::string ElapsedText(std::chrono::seconds elapsed) {
    // Example: 3725 s gives 1 hour, 2 minutes and 5 seconds, so all three parts are shown.
    const long long total = elapsed.count();
    const long long hours = total / 3600;
    const long long minutes = total % 3600 / 60;
    const long long seconds = total % 60;
    if (hours > 0) {
        return kadrix::Format("%d час. %d мин. %d сек.", hours, minutes, seconds);
    }
    if (minutes > 0) {
        return kadrix::Format("%d мин. %d сек.", minutes, seconds);
    }
    return kadrix::Format("%d сек.", seconds);
}

void TProgress::BeginProgress(std::int64_t total) {
    // Post-increment means only the first Begin resets the state; inner Begins only count.
    if (depth_++ > 0) {
        return;
    }
    total_ = total;
    position_ = 0;
    start_ = lastRefresh_ = Clock::now();
    // open_ guards every later sink call made through it, since a total of zero or a null sink
    // never opens the indicator.
    if (total >= 1 && sink_ != nullptr) {
        sink_->Open(ProgressTitle(), total);
        open_ = true;
    }
}

void TProgress::StepProgress(std::int64_t n) {
    // This ignores steps inside a nested Begin, and steps made before any Begin.
    if (depth_ != 1) {
        return;
    }
    // Clamping keeps the percentage at 100 or below. Example: position 37 of 200 gives 18%.
    position_ = std::min(position_ + n, total_);
    const Clock::time_point now = Clock::now();
    // A stop request is seen only on a refresh, so an abort may lag by up to one interval.
    if (now - lastRefresh_ <= kRefreshInterval) {
        return;
    }
    lastRefresh_ = now;
    if (!open_) {
        return;
    }
    if (sink_->StopRequested()) {
        throw kadrix::EAbort();
    }
    const std::int64_t percent = total_ > 0 ? position_ * 100 / total_ : 0;
    sink_->Update(position_, total_, kadrix::Format("%d%%", percent),
                  ElapsedText(std::chrono::duration_cast<std::chrono::seconds>(now - start_)));
}

void TProgress::EndProgress() {
    // An unmatched End at depth 0 is ignored instead of underflowing.
    if (depth_ == 0 || --depth_ > 0) {
        return;
    }
    if (open_) {
        open_ = false;
        sink_->Close();
    }
    // The next run shows "Процесс" unless a title is set again.
    title_.clear();
}

void TProgress::SetStage(const std::string& text) {
    if (open_) {
        sink_->ShowStage(text);
    }
}

void TProgress::CheckStop() {
    // Polls every time, unlike StepProgress: there is no throttle and no need for an open
    // indicator.
    if (sink_ != nullptr && sink_->StopRequested()) {
        throw kadrix::EAbort();
    }
}

void TProgress::BeginWait() {
    if (waitDepth_++ == 0 && sink_ != nullptr) {
        sink_->SetWaitCursor(true);
    }
}

void TProgress::EndWait() {
    if (waitDepth_ > 0 && --waitDepth_ == 0 && sink_ != nullptr) {
        sink_->SetWaitCursor(false);
    }
}

}  // namespace durovia
