// Small helpers shared by the core tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CadGlb.h"
#include "CodePages.h"
#include "KadrixTestUtil.h"

namespace durovia::testing {

using kadrix::testing::ErrorText;
using kadrix::testing::SeparatorGuard;

// A fresh empty folder for the files of one test, removed with it.
class TempDir {
  public:
    TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("durovia-" + std::string(info->test_suite_name()) + "-" + info->name());
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string File(const std::string& name) const { return (path_ / name).string(); }
    // Names of the files in the folder.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

  private:
    std::filesystem::path path_;
};

// Lines as a Windows-1251 text with CR LF after each.
inline std::string Cp1251Lines(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += kadrix::EncodeText(kadrix::CodePage::Windows1251, line) + "\r\n";
    }
    return bytes;
}

}  // namespace durovia::testing
