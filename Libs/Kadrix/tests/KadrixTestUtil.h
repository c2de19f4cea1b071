// Small helpers shared by the tests of the library and of the program.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>  // mkdtemp

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "CadGlb.h"

namespace kadrix::test_util {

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

// What the user is told of the error `f` raises (kadrix::UserMessage).
template <typename F>
std::string UserErrorText(F&& f) {
    try {
        f();
    } catch (const kadrix::Exception& e) {
        return e.UserMessage();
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

// A fresh empty folder for the files of one test, removed with it. The name
// carries the test's name for whoever looks into the temporary folder, and a
// unique ending, so that the same test run from two build trees at once
// works in two folders.
class TempDir {
  public:
    TempDir() {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("durovia-") + info->test_suite_name() + "-" + info->name();
        std::replace(name.begin(), name.end(), '/', '_');
        std::string path = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
        if (::mkdtemp(path.data()) == nullptr) {
            throw std::filesystem::filesystem_error(
                "cannot make a temporary folder", path,
                std::error_code(errno, std::generic_category()));
        }
        path_ = path;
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

}  // namespace kadrix::test_util
