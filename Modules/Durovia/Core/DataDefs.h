// The record types of the material catalogue and of the layer parameter
// table, the material code families and the classification of a row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CadGlb.h"

namespace durovia {

// ---------------------------------------------------------------------------
// Material codes

// Codes below this are built in; the user's extra materials start here.
inline constexpr std::int32_t kFirstExtraCode = 10000;

// The families of the built-in codes; a code outside all of them names an
// extra material.
enum class TCodeFamily {
    Asphalt,        // 1000–1899: moduli by zone, fatigue parameters
    Concrete,       // 1900–1999: the cement-concrete slab
    GranularSoil,   // 2000–2029: non-cohesive subgrade soils
    CohesiveSoil,   // 2030–2099: cohesive subgrade soils, by design humidity
    SingleModulus,  // 2100–3599: materials described by one modulus
    Sand,           // 3600–3699: sands of the pavement
    NonStructural,  // 5000–5099: layers outside the strength calculations
    Extra,          // every other code
};

TCodeFamily CodeFamily(std::int32_t code);
// The family as a designer reads it, for listings.
const char* CodeFamilyName(TCodeFamily family);

inline bool IsConcreteCode(std::int32_t code) {
    return code >= 1900 && code <= 1999;
}
inline bool IsNonStructuralCode(std::int32_t code) {
    return code >= 5000 && code <= 5099;
}
// Whether a layer of the material takes no thickness range: the subgrade
// soils (2000–2039) and the layers outside the strength calculations
// (5000–5098). The layer dialog gives such a layer 0 for its thicknesses,
// its step and its price.
inline bool TakesNoThicknessRange(std::int32_t code) {
    return (code >= 2000 && code <= 2039) || (code >= 5000 && code <= 5098);
}

// ---------------------------------------------------------------------------
// Material records

// One material's design parameters: a row of the extra-materials file or of
// the layer parameter table of a construction.
struct TMatRec {
    std::int32_t Code = 0;
    double E1 = 0;          // modulus for the elastic deflection, MPa
    double E2 = 0;          // modulus for the shear calculation, MPa
    double E3 = 0;          // modulus for the tensile bending, MPa
    double E2st = 0;        // modulus for the static load, MPa
    double Phi = 0;         // angle of internal friction, degrees
    double PhiSt = 0;       // the same under static load
    double Cn = 0;          // cohesion, MPa
    double CnSt = 0;        // the same under static load
    double Gamma = 0;       // unit weight, kg/m³
    double M = 0;           // fatigue parameter m; for concrete its class strength
    double Alpha = 0;       // fatigue parameter α
    double R0 = 0;          // strength, MPa
    double H = 0;           // layer thickness, cm (layer parameter table only)
    std::int32_t Type = 0;  // type of an extra material, 0..8
    double Par1 = 0;        // the design humidity W of a cohesive soil layer
    double Par2 = 0;
    double Par3 = 0;

    bool operator==(const TMatRec&) const = default;
};

// The type names of an extra material, by Type.
const std::vector<std::string>& MaterialTypeItems();

// Whether a row carries the asphalt-concrete fatigue parameters.
inline bool IsAsphaltConcrete(const TMatRec& rec) {
    return rec.Alpha > 0 && rec.R0 > 0;
}
inline bool HasShearParameters(const TMatRec& rec) {
    return rec.Phi > 0 && rec.Cn > 0;
}
// The built-in code whose tables stand in for a row: by Type for an extra
// material, the row's own code otherwise.
std::int32_t CodeClass(const TMatRec& rec);

// The aggregates of a layer parameter table, the slab first, over any table
// that offers RowCount() and Rec(row): written once for the plain rows the
// checks read (TLayerRows) and the record array (TMatArray).
template <typename Table>
class TLayerAggregates {
  public:
    // Thickness-weighted means over rows 0..n−1, skipping non-structural
    // rows; 0 when the thicknesses add up to 0 or less.
    double MeanShearModulus(std::int32_t n) const;
    double MeanStaticModulus(std::int32_t n) const;
    double MeanBendingModulus(std::int32_t n) const;
    double MeanUnitWeight(std::int32_t n) const;
    double TotalThickness(std::int32_t n) const;
    // Leading rows that are asphalt concrete or non-structural.
    std::int32_t AsphaltTopCount() const;
    // Raises "Материал не является асфальтобетоном" unless the row is asphalt
    // concrete; yields the row of the bending coefficient table (3).
    int RequireAsphaltConcrete(std::int32_t row) const;

  private:
    double WeightedMean(std::int32_t n, double TMatRec::*field) const;
    const Table& Self() const { return static_cast<const Table&>(*this); }
};

// The layer parameter table of a calculation as plain records, the slab
// first: what the checks read, many times over for each thickness vector.
class TLayerRows : public TLayerAggregates<TLayerRows> {
  public:
    std::int32_t RowCount() const { return static_cast<std::int32_t>(rows_.size()); }
    const TMatRec& Rec(std::int32_t row) const;
    void Clear() { rows_.clear(); }
    void AddRec(const TMatRec& rec) { rows_.push_back(rec); }

  private:
    std::vector<TMatRec> rows_;
};

// TMatArray holds material records in the dBASE layout of the
// extra-materials file: code, moduli, strength, fatigue and reserve fields.
class TMatArray : public kadrix::TArray, public TLayerAggregates<TMatArray> {
  public:
    static constexpr const char* kStructure =
        "(CODE,N,12),(E1,N,12,2),(E2,N,12,2),(E3,N,12,2),(E2ST,N,12,2),(PHI,N,12,3),"
        "(PHIST,N,12,3),(CN,N,12,3),(CNST,N,12,3),(GAMMA,N,12,3),(M,N,12,3),(ALPHA,N,12,3),"
        "(R0,n,12,3),(H,N,12,2),(TYPE,N,12),(PAR1,N,12,3),(PAR2,N,12,3),(PAR3,N,12,3)";
    static constexpr std::int32_t kRecSize = 136;

    TMatArray();

    TMatRec Rec(std::int32_t row) const;
    void SetRec(std::int32_t row, const TMatRec& rec);
    std::int32_t AddRec(const TMatRec& rec);

    // The last row with the code, or −1.
    std::int32_t FindByCode(std::int32_t code) const;

    // The rows as plain records.
    TLayerRows Rows() const;
};

extern template class TLayerAggregates<TLayerRows>;
extern template class TLayerAggregates<TMatArray>;

// One row of the codifier.
struct TTreeRec {
    std::int32_t Level = 0;  // 1 = top level
    std::int32_t Code = 0;   // > 0 for a material, group headings otherwise
    std::string Name;        // UTF-8, trailing blanks removed
    std::int32_t Flags = 0;  // bit 0: hidden from the layer dialog
    std::int32_t Tag = 0;

    bool operator==(const TTreeRec&) const = default;
};

inline constexpr std::int32_t kTreeHidden = 1;

// TTreeArray is the codifier: groups and materials in depth-first order, the
// children of a row following it one level deeper.
class TTreeArray : public kadrix::TArray {
  public:
    static constexpr const char* kStructure =
        "(LEVEL,N,12),(CODE,N,12),(NAME,C,64),(FLAGS,N,12),(TAG,N,12)";
    static constexpr std::int32_t kRecSize = 80;
    static constexpr int kNameWidth = 64;

    TTreeArray();

    TTreeRec Rec(std::int32_t row) const;
    // The name is stored in code page 866, cut to 64 characters; a character
    // the code page lacks raises.
    void SetRec(std::int32_t row, const TTreeRec& rec);
    std::int32_t AddRec(const TTreeRec& rec);

    // The first row with the code, or −1.
    std::int32_t FindByCode(std::int32_t code) const;
};

}  // namespace durovia
