// Small helpers shared by the core tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "CadGlb.h"
#include "Calculator.h"
#include "CodePages.h"
#include "Design.h"
#include "KadrixTestUtil.h"
#include "Messages.h"
#include "Progress.h"

namespace durovia::test_util {

using kadrix::test_util::ErrorText;
using kadrix::test_util::SeparatorGuard;
using kadrix::test_util::TempDir;
using kadrix::test_util::UserErrorText;

// The fixture of the calculator's tests: a design that the test's constructor
// fills, an empty table of the user's materials, the calculator over both,
// and the point as the decimal separator for as long as the test runs.
class CalculatorFixture : public ::testing::Test {
  protected:
    SeparatorGuard separator_{'.'};
    TDesign design_;
    TMatArray extra_;
    TCalculator calc_{design_, extra_};

    // The report of the fixture's calculator.
    const std::vector<std::string>& Messages() const { return calc_.Report().Lines(); }
    void ClearMessages() { calc_.Report().ClearMessages(); }
    void AddMessage(std::string_view text) { calc_.Report().AddMessage(text); }
};

// A progress sink that records what it is asked to show. With `stop` it asks
// to stop at the first refresh, and waits a little when it opens so that the
// next step refreshes.
class RecordingProgress : public TProgressSink {
  public:
    explicit RecordingProgress(bool logUpdates = true) : logUpdates_(logUpdates) {}

    void Open(const std::string& title, std::int64_t total) override {
        log.push_back("open " + title + " " + std::to_string(total));
        if (stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
    }
    void Update(std::int64_t position, std::int64_t, const std::string& percent,
                const std::string&) override {
        if (logUpdates_) {
            log.push_back("update " + std::to_string(position) + " " + percent);
        }
    }
    bool StopRequested() override { return stop; }
    void Close() override { log.push_back("close"); }
    void SetWaitCursor(bool on) override { log.push_back(on ? "wait" : "nowait"); }

    std::vector<std::string> log;
    bool stop = false;

  private:
    bool logUpdates_;
};

// A warning sink that records the warnings and the threads they reach it on.
class RecordingWarnings : public TWarningSink {
  public:
    void ShowWarning(const std::string& text) override {
        const std::lock_guard lock(mutex_);
        texts.push_back(text);
        threads.push_back(std::this_thread::get_id());
    }

    std::vector<std::string> texts;
    std::vector<std::thread::id> threads;

  private:
    std::mutex mutex_;
};

// Lines as a Windows-1251 text with CR LF after each.
inline std::string Cp1251Lines(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += kadrix::EncodeText(kadrix::CodePage::Windows1251, line) + "\r\n";
    }
    return bytes;
}

// Output (standard error included) and exit status of a shell command.
inline std::pair<std::string, int> RunCommand(const std::string& command) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return {"popen failed", -1};
    }
    std::string output;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe) != nullptr) {
        output += buf;
    }
    return {output, pclose(pipe)};
}

// The lines of a text; a final line end starts no further line.
inline std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

#ifdef TEST_DATA_DIR
// A document as python-docx reads it (tests/data/docx_dump.py): "P: …" for a
// paragraph, "T<n>: cell | cell …" for a table row.
inline std::vector<std::string> DocxDump(const std::string& docx) {
    const auto [output, status] = RunCommand("/usr/bin/python3 " + std::string(TEST_DATA_DIR) +
                                             "/docx_dump.py '" + docx + "'");
    EXPECT_EQ(status, 0) << output;
    return SplitLines(output);
}
#endif

// The site most tests stand on: the zone and humidity scheme (item indexes)
// given, plain relief, an embankment, Delta2 = 0 and the reliability 0.95
// (required strength coefficient 1, normal deviation 1.71).
inline void SetPlainSite(TDesign& design, int zone, int scheme) {
    design.SetItemIndex(param::Zone, zone);
    design.SetItemIndex(param::TerraType, scheme);
    design.SetItemIndex(param::ReliefType, 0);
    design.SetItemIndex(param::GruntType, 0);
    design.SetText(param::Delta2, "0");
    design.SetKn("0.95");
}

// The total number of design load applications given directly.
inline void GiveApplications(TDesign& design, const char* snp) {
    design.SetFlag(TFlag::EnterSNp, true);
    design.SetText(param::Snp, snp);
}

// A category IV road with 100 very heavy trucks a day on two lanes under the
// load A2 of ОДН 218.046-01, growth 1.05 over 20 years, district 2: the
// reduced intensity is 68.75 and ΣNp = 302 267.253.
inline void SetSampleTraffic(TDesign& design) {
    design.SetItemIndex(param::LoadingGroupSelector, 0);
    design.SetItemIndex(param::LoadingGroup, 2);
    design.SetItemIndex(param::NumStrips, 1);
    design.SetItemIndex(param::NStrip, 0);
    design.SetText(param::Num4, "100");
    design.SetText(param::Q, "1.05");
    design.SetText(param::Tsl, "20");
    design.SetText(param::T, "1");
    design.SetItemIndex(param::Category, 3);
    design.SetItemIndex(param::RoadbedType, 0);
    design.SetItemIndex(param::NDistrict, 1);
}

// A layer row that only names its material; its range and price are 0.
inline void AddCodeLayer(TDesign& design, std::int32_t code, const std::string& name = "слой") {
    design.AddLayerRow({name, {"0", "0", "0", "0", std::to_string(code)}});
}

// One input a check needs: the message when it is missing, and how a test
// gives it.
struct TMissingInput {
    const char* Message;
    void (*Give)(TDesign&);
};

// The six inputs of a cohesive soil's humidity, in the order they are read,
// all unset by UnsetHumidityInputs.
inline const std::vector<TMissingInput>& HumidityInputs() {
    static const std::vector<TMissingInput> inputs = {
        {"Не задан тип местности по рельефу",
         [](TDesign& d) { d.SetItemIndex(param::ReliefType, 0); }},
        {"Не задан тип земляного полотна", [](TDesign& d) { d.SetItemIndex(param::GruntType, 0); }},
        {"Не задана надежность", [](TDesign& d) { d.SetKn("0.95"); }},
        {"Не задана поправка на влажность", [](TDesign& d) { d.SetText(param::Delta2, "0"); }},
        {"Не задана схема увлажнения рабочего слоя",
         [](TDesign& d) { d.SetItemIndex(param::TerraType, 0); }},
        {"Не задана дорожно-климатическая зона",
         [](TDesign& d) { d.SetItemIndex(param::Zone, 6); }},
    };
    return inputs;
}

inline void UnsetHumidityInputs(TDesign& design) {
    design.SetItemIndex(param::ReliefType, -1);
    design.SetItemIndex(param::GruntType, -1);
    design.SetKn("");
    design.SetText(param::Delta2, "");
    design.SetItemIndex(param::TerraType, -1);
    design.SetItemIndex(param::Zone, -1);
}

}  // namespace durovia::test_util
