// The name every window shows for a design not yet saved.
#pragma once

namespace durovia {

// The name a design carries until it is first saved.
inline constexpr const char* kUntitledProjectName = "Без имени";

}  // namespace durovia
