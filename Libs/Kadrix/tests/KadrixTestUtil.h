// Small helpers shared by the tests of the library and of the program.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "CadGlb.h"

namespace kadrix::testing {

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

}  // namespace kadrix::testing
