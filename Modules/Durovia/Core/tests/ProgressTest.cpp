// The progress indicator of a long command: nesting, the throttled refresh,
// the stop, the wait cursor and the elapsed time.
#include "Progress.h"

#include <gtest/gtest.h>

#include <thread>

#include "TestUtil.h"

namespace durovia {
namespace {

using test_util::ErrorText;
using test_util::RecordingProgress;

TEST(ProgressTest, NestsThrottlesAndStops) {
    RecordingProgress sink;
    TProgress progress(&sink);
    progress.SetProgressTitle("Расчет...");
    progress.BeginProgress(200);
    progress.BeginProgress(5);  // nested: neither opens nor counts
    progress.StepProgress(3);
    progress.EndProgress();
    progress.StepProgress(1);  // within 25 ms of the start: counted, not shown
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    progress.StepProgress(1);
    sink.stop = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(ErrorText([&] { progress.StepProgress(1); }), kadrix::EAbort().what());
    progress.EndProgress();
    EXPECT_EQ(progress.ProgressTitle(), "Процесс");
    progress.BeginProgress(0);  // nothing to count: no window
    progress.EndProgress();
    progress.BeginWait();
    progress.BeginWait();
    progress.EndWait();
    progress.EndWait();
    EXPECT_EQ(sink.log, (std::vector<std::string>{"open Расчет... 200", "update 2 1%", "close",
                                                  "wait", "nowait"}));
}

// Without a sink the indicator still counts, and nothing asks it to stop.
TEST(ProgressTest, WithoutASinkCountsAndNeverStops) {
    TProgress progress;
    progress.BeginProgress(10);
    progress.StepProgress(4);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    progress.StepProgress(40);  // never beyond the total
    EXPECT_EQ(progress.Position(), 10);
    progress.EndProgress();
}

TEST(ProgressTest, ElapsedTime) {
    using std::chrono::seconds;
    EXPECT_EQ(ElapsedText(seconds(0)), "0 сек.");
    EXPECT_EQ(ElapsedText(seconds(59)), "59 сек.");
    EXPECT_EQ(ElapsedText(seconds(60)), "1 мин. 0 сек.");
    EXPECT_EQ(ElapsedText(seconds(3725)), "1 час. 2 мин. 5 сек.");
}

}  // namespace
}  // namespace durovia
