// The concrete slab in tensile bending: the design strength of the slab's
// concrete. The check itself and the bending stress are members of
// TCalculator (Calculator.h), written in SlabCheck.cpp.
#pragma once

namespace durovia {

// Design tensile strength in bending of the slab concrete `code`, MPa, in the
// road-climatic zone `zone` (item index 0..13) under `snp` design load
// applications: kz · Btb · ky · 0.95, with Btb the class strength of the
// concrete table, kz = 1.2 in the zones I-1 … III-3 and 1.0 in IV and V, and
// the fatigue coefficient ky = 1.08 · snp^(−0.063). A code outside the concrete
// table raises its no-data error; `snp` of 0 or below raises ECadError.
long double ConcreteDesignStrength(int code, int zone, long double snp);

// The refusals of a strength coefficient without a value: a stress of
// exactly 0 (the moment coefficient vanishes where r = 1.89 · l), and a
// coefficient beyond any number.
inline constexpr const char* kZeroSlabStress =
    "Невозможно вычислить коэффициент прочности плиты: напряжение растяжения при изгибе равно "
    "нулю";
inline constexpr const char* kSlabFactorUndefined =
    "Невозможно вычислить коэффициент прочности плиты";

}  // namespace durovia
