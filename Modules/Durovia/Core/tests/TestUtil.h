// Small helpers shared by the core tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CadGlb.h"
#include "CodePages.h"

namespace durovia::testing {

// The message of the program error `f` raises; "<no error>" when it raises
// none. Internal assertions are not program errors of the user's kind and
// fail the test.
template <typename F>
std::string ErrorText(F&& f) {
    try {
        f();
    } catch (const kadrix::EAssertionFailed& e) {
        ADD_FAILURE() << "internal assertion: " << e.what();
        return e.what();
    } catch (const kadrix::Exception& e) {
        return e.what();
    }
    return "<no error>";
}

// Keeps the process-wide decimal separator of a test from leaking into the
// next one.
class SeparatorGuard {
  public:
    explicit SeparatorGuard(char separator) : saved_(kadrix::DecimalSeparator()) {
        kadrix::SetDecimalSeparator(separator);
    }
    ~SeparatorGuard() { kadrix::SetDecimalSeparator(saved_); }
    SeparatorGuard(const SeparatorGuard&) = delete;
    SeparatorGuard& operator=(const SeparatorGuard&) = delete;

  private:
    char saved_;
};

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
