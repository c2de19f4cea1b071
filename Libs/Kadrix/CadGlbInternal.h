// What the sources of CadGlb share beyond CadGlb.h: the bracket of one logical
// change of a TArray, which the record arrays and the numeric arrays both
// use, and the switch the tests of the saves use. Private to those sources
// and their tests.
#pragma once

#include <exception>

#include "CadGlb.h"

namespace kadrix {

// With `on`, saves make their temporaries with a name from the start, as on a
// file system without unnamed files (O_TMPFILE). For the tests of that path.
void UseNamedTemporaries(bool on);

// Brackets one logical change; the outermost end notifies even when the
// change fails half-way, as the owner must learn that the rows may differ.
class TArray::UpdateScope {
  public:
    explicit UpdateScope(TArray& array) : array_(array), exceptions_(std::uncaught_exceptions()) {
        array_.BeginUpdate();
    }
    ~UpdateScope() noexcept(false) {
        if (std::uncaught_exceptions() > exceptions_) {
            try {
                array_.EndUpdate();
            } catch (...) {
                // the error already on its way out is the one to report
            }
        } else {
            array_.EndUpdate();
        }
    }
    UpdateScope(const UpdateScope&) = delete;
    UpdateScope& operator=(const UpdateScope&) = delete;

  private:
    TArray& array_;
    int exceptions_;
};

}  // namespace kadrix
