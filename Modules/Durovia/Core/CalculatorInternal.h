// What the calculator's fast path keeps between the thickness vectors of a
// selection, shared by the files of the checks.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <vector>

#include "Calculator.h"

namespace durovia {

struct TCalculator::TFastState {
    // A value made on first need, or the error making it raised.
    template <typename T>
    struct TSlot {
        bool Done = false;
        T Value{};
        std::exception_ptr Error;
    };
    TSlot<std::vector<std::int32_t>> Codes;
    // A layer's row; a cohesive soil's depends on the depth of its top, so it
    // has one per depth met.
    std::vector<TSlot<TMatRec>> Rows;
    std::vector<std::map<double, TSlot<TMatRec>>> DepthRows;
    // The table in layers_ was built whole from these thicknesses.
    std::vector<double> Built;
    bool HasBuilt = false;

    // The quantities of the inputs alone.
    TSlot<long double> StampDiameter;
    TSlot<long double> DynamicDiameter;
    TSlot<long double> Pressure;
    TSlot<long double> WheelLoad;
    TSlot<long double> Intensity;
    TSlot<long double> Applications;
    TSlot<long double> StrengthFactor;
    // The frost check past the layer table depends on the thickness above the
    // subgrade alone.
    std::map<long double, TSlot<TCheckResult>> Frost;
    // The strength of the slab's concrete.
    TSlot<long double> SlabStrength;
    // Each drainage scheme's result for the first vector: what it requires
    // does not depend on the thicknesses.
    std::array<TSlot<TCheckResult>, 4> Drainage;
    // Set while a drainage scheme runs its full path for the slot above.
    bool Filling = false;
};

// The value `slot` keeps, made by `make` on first need; the error making it
// raised is kept as well and raised again on every later call.
template <typename Slot, typename Make>
const auto& KeptValue(Slot& slot, Make&& make) {
    if (!slot.Done) {
        try {
            slot.Value = make();
        } catch (...) {
            slot.Error = std::current_exception();
        }
        slot.Done = true;
    }
    if (slot.Error) {
        std::rethrow_exception(slot.Error);
    }
    return slot.Value;
}

}  // namespace durovia
