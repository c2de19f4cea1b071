/*
 * Sorts material codes into families, maps extra-material types to built-in codes, and converts
 * material and codifier records to and from the fixed byte layouts of the kadrix record arrays.
 * Each array's Rec copies a row into a zeroed buffer and unpacks it field by field; SetRec and
 * AddRec pack a struct into a fresh zeroed buffer first. The offset constants must match the
 * structure strings, which each constructor checks at its last field. The thickness-weighted
 * aggregates are compiled here for both TLayerRows and TMatArray and read rows through Self().Rec.
 */
#include "DataDefs.h"

#include <array>
#include <cstring>

#include "CodePages.h"

namespace durovia {

using kadrix::TArray;

// The ranges do not overlap, so the order of the tests does not matter. A code in a gap, such as
// 4000 or 5100, falls through to Extra even though it is below kFirstExtraCode.
TCodeFamily CodeFamily(std::int32_t code) {
    if (code >= 1000 && code <= 1899)
        return TCodeFamily::Asphalt;
    if (IsConcreteCode(code))
        return TCodeFamily::Concrete;
    if (code >= 2000 && code <= 2029)
        return TCodeFamily::GranularSoil;
    if (code >= 2030 && code <= 2099)
        return TCodeFamily::CohesiveSoil;
    if (code >= 2100 && code <= 3599)
        return TCodeFamily::SingleModulus;
    if (code >= 3600 && code <= 3699)
        return TCodeFamily::Sand;
    if (IsNonStructuralCode(code))
        return TCodeFamily::NonStructural;
    return TCodeFamily::Extra;
}

// Extra, and any value outside the enumerators, ends at the generic name after the switch.
const char* CodeFamilyName(TCodeFamily family) {
    switch (family) {
        case TCodeFamily::Asphalt:
            return "асфальтобетон и органоминеральные смеси";
        case TCodeFamily::Concrete:
            return "цементобетон";
        case TCodeFamily::GranularSoil:
            return "несвязный грунт земляного полотна";
        case TCodeFamily::CohesiveSoil:
            return "связный грунт земляного полотна";
        case TCodeFamily::SingleModulus:
            return "материал с одним модулем упругости";
        case TCodeFamily::Sand:
            return "песок дорожной одежды";
        case TCodeFamily::NonStructural:
            return "слой, не участвующий в расчете на прочность";
        case TCodeFamily::Extra:
            break;
    }
    return "дополнительный материал";
}

const std::vector<std::string>& MaterialTypeItems() {
    static const std::vector<std::string> items = {
        "неопределен",          "бетон",           "щебень, укрепленный",
        "щебень неукрепленный", "песок крупный",   "песок средний",
        "песок мелкий",         "грунт несвязный", "грунт связный",
    };
    return items;
}

// Only Type 1..8 uses the table, so its slot 0 is never read; Type 0 or a value out of range keeps
// the row's own code.
std::int32_t CodeClass(const TMatRec& rec) {
    // The built-in code whose tables an extra material of each type borrows.
    static constexpr std::array<std::int32_t, 9> kTypeClass = {0,    1100, 3040, 3400, 3600,
                                                               3610, 3620, 2000, 2030};
    // The table follows the order of MaterialTypeItems. Type 8 ("грунт связный") gives 2030, which
    // is in the CohesiveSoil range, and type 5 ("песок средний") gives 3610, in the Sand range.
    if (rec.Type >= 1 && rec.Type <= 8) {
        return kTypeClass[std::size_t(rec.Type)];
    }
    return rec.Code;
}

// ---------------------------------------------------------------------------
// TMatArray

namespace {

// Byte offsets of the fields in a stored record, as the structure packs them.
namespace mat {
// Code takes 4 bytes, so E1 starts at 4, and each double then takes 8 bytes. TYPE is a 4-byte int
// at 108, so PAR1 follows at 112. PAR3 ends at 128 + 8 = 136, which is kRecSize.
constexpr std::size_t kCode = 0, kE1 = 4, kE2 = 12, kE3 = 20, kE2st = 28, kPhi = 36, kPhiSt = 44,
                      kCn = 52, kCnSt = 60, kGamma = 68, kM = 76, kAlpha = 84, kR0 = 92, kH = 100,
                      kType = 108, kPar1 = 112, kPar2 = 120, kPar3 = 128;
}

// memcpy reads a value at any byte offset, such as the double at offset 4, without casting the
// byte pointer to the value's type.
template <typename T>
T Load(const std::uint8_t* record, std::size_t offset) {
    T value{};
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

template <typename T>
void Store(std::uint8_t* record, std::size_t offset, T value) {
    std::memcpy(record + offset, &value, sizeof value);
}

TMatRec UnpackMat(const std::uint8_t* r) {
    TMatRec rec;
    rec.Code = Load<std::int32_t>(r, mat::kCode);
    rec.E1 = Load<double>(r, mat::kE1);
    rec.E2 = Load<double>(r, mat::kE2);
    rec.E3 = Load<double>(r, mat::kE3);
    rec.E2st = Load<double>(r, mat::kE2st);
    rec.Phi = Load<double>(r, mat::kPhi);
    rec.PhiSt = Load<double>(r, mat::kPhiSt);
    rec.Cn = Load<double>(r, mat::kCn);
    rec.CnSt = Load<double>(r, mat::kCnSt);
    rec.Gamma = Load<double>(r, mat::kGamma);
    rec.M = Load<double>(r, mat::kM);
    rec.Alpha = Load<double>(r, mat::kAlpha);
    rec.R0 = Load<double>(r, mat::kR0);
    rec.H = Load<double>(r, mat::kH);
    rec.Type = Load<std::int32_t>(r, mat::kType);
    rec.Par1 = Load<double>(r, mat::kPar1);
    rec.Par2 = Load<double>(r, mat::kPar2);
    rec.Par3 = Load<double>(r, mat::kPar3);
    return rec;
}

std::array<std::uint8_t, TMatArray::kRecSize> PackMat(const TMatRec& rec) {
    // The buffer starts zeroed, so any byte no field covers is written as 0.
    std::array<std::uint8_t, TMatArray::kRecSize> r{};
    Store(r.data(), mat::kCode, rec.Code);
    Store(r.data(), mat::kE1, rec.E1);
    Store(r.data(), mat::kE2, rec.E2);
    Store(r.data(), mat::kE3, rec.E3);
    Store(r.data(), mat::kE2st, rec.E2st);
    Store(r.data(), mat::kPhi, rec.Phi);
    Store(r.data(), mat::kPhiSt, rec.PhiSt);
    Store(r.data(), mat::kCn, rec.Cn);
    Store(r.data(), mat::kCnSt, rec.CnSt);
    Store(r.data(), mat::kGamma, rec.Gamma);
    Store(r.data(), mat::kM, rec.M);
    Store(r.data(), mat::kAlpha, rec.Alpha);
    Store(r.data(), mat::kR0, rec.R0);
    Store(r.data(), mat::kH, rec.H);
    Store(r.data(), mat::kType, rec.Type);
    Store(r.data(), mat::kPar1, rec.Par1);
    Store(r.data(), mat::kPar2, rec.Par2);
    Store(r.data(), mat::kPar3, rec.Par3);
    return r;
}

}  // namespace

TMatArray::TMatArray() : TArray(kRecSize) {
    SetRecStructure(kStructure);
    // Ties the structure string to the packing constants: if a field is added or resized without
    // updating mat::, the PAR3 offset no longer matches and the assertion fires.
    KADRIX_ASSERT(Field(FieldIndex("PAR3")).offset == mat::kPar3);
}

TMatRec TMatArray::Rec(std::int32_t row) const {
    std::array<std::uint8_t, kRecSize> r{};
    GetRecord(row, r.data());
    return UnpackMat(r.data());
}

void TMatArray::SetRec(std::int32_t row, const TMatRec& rec) {
    PutRecord(row, PackMat(rec).data());
}

std::int32_t TMatArray::AddRec(const TMatRec& rec) {
    return Add(PackMat(rec).data());
}

// Scans from the end so that the last row with the code wins when codes repeat. An empty array
// gives −1.
std::int32_t TMatArray::FindByCode(std::int32_t code) const {
    for (std::int32_t i = RowCount() - 1; i >= 0; --i) {
        if (Load<std::int32_t>(RowData(i), mat::kCode) == code) {
            return i;
        }
    }
    return -1;
}

// Each row is unpacked through Rec, so the result does not change when the array is edited later.
TLayerRows TMatArray::Rows() const {
    TLayerRows rows;
    for (std::int32_t i = 0; i < RowCount(); ++i) {
        rows.AddRec(Rec(i));
    }
    return rows;
}

// ---------------------------------------------------------------------------
// TLayerRows

const TMatRec& TLayerRows::Rec(std::int32_t row) const {
    KADRIX_ASSERT(row >= 0 && row < RowCount());
    return rows_[std::size_t(row)];
}

// ---------------------------------------------------------------------------
// The aggregates of both tables

template <typename Table>
double TLayerAggregates<Table>::WeightedMean(std::int32_t n, double TMatRec::*field) const {
    // Both sums are kept in long double. Example: rows with H 10 and E2 1000 and H 20 and E2 400
    // give (10000 + 8000) / 30 = 600; a non-structural row between them changes nothing. n is not
    // clamped to RowCount.
    long double sum = 0;
    long double thickness = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        const TMatRec& rec = Self().Rec(i);
        if (IsNonStructuralCode(rec.Code)) {
            continue;
        }
        sum += static_cast<long double>(rec.*field) * rec.H;
        thickness += rec.H;
    }
    // n = 0, or only non-structural rows, makes the thickness 0, and the result is 0 instead of a
    // division by zero.
    return thickness > 0 ? static_cast<double>(sum / thickness) : 0.0;
}

template <typename Table>
double TLayerAggregates<Table>::MeanShearModulus(std::int32_t n) const {
    return WeightedMean(n, &TMatRec::E2);
}

template <typename Table>
double TLayerAggregates<Table>::MeanStaticModulus(std::int32_t n) const {
    return WeightedMean(n, &TMatRec::E2st);
}

template <typename Table>
double TLayerAggregates<Table>::MeanBendingModulus(std::int32_t n) const {
    return WeightedMean(n, &TMatRec::E3);
}

template <typename Table>
double TLayerAggregates<Table>::MeanUnitWeight(std::int32_t n) const {
    return WeightedMean(n, &TMatRec::Gamma);
}

template <typename Table>
double TLayerAggregates<Table>::TotalThickness(std::int32_t n) const {
    long double total = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        const TMatRec& rec = Self().Rec(i);
        if (!IsNonStructuralCode(rec.Code)) {
            total += rec.H;
        }
    }
    return static_cast<double>(total);
}

template <typename Table>
std::int32_t TLayerAggregates<Table>::AsphaltTopCount() const {
    // A non-structural row does not end the run. Example: asphalt, 5000, asphalt, then a granular
    // row gives 3. An empty table gives 0.
    std::int32_t count = 0;
    while (count < Self().RowCount()) {
        const TMatRec& rec = Self().Rec(count);
        if (!IsAsphaltConcrete(rec) && !IsNonStructuralCode(rec.Code)) {
            break;
        }
        ++count;
    }
    return count;
}

template <typename Table>
int TLayerAggregates<Table>::RequireAsphaltConcrete(std::int32_t row) const {
    // The returned 3 does not depend on the row; the row only decides whether the check raises.
    kadrix::Check(IsAsphaltConcrete(Self().Rec(row)), "Материал не является асфальтобетоном");
    return 3;
}

// These are the only instantiations; the header declares them extern template, so other files link
// to these copies.
template class TLayerAggregates<TLayerRows>;
template class TLayerAggregates<TMatArray>;

// ---------------------------------------------------------------------------
// TTreeArray

namespace {
namespace tree {
// NAME takes 64 bytes, 8..71, and TAG ends at 76 + 4 = 80, which is kRecSize.
constexpr std::size_t kLevel = 0, kCode = 4, kName = 8, kFlags = 72, kTag = 76;
}
}  // namespace

TTreeArray::TTreeArray() : TArray(kRecSize) {
    SetRecStructure(kStructure);
    // Same guard as for TMatArray: TAG is the last field, so any change to the layout shows up in
    // its offset.
    KADRIX_ASSERT(Field(FieldIndex("TAG")).offset == tree::kTag);
}

TTreeRec TTreeArray::Rec(std::int32_t row) const {
    std::array<std::uint8_t, kRecSize> r{};
    GetRecord(row, r.data());
    TTreeRec rec;
    rec.Level = Load<std::int32_t>(r.data(), tree::kLevel);
    rec.Code = Load<std::int32_t>(r.data(), tree::kCode);
    rec.Name = kadrix::OemToText(reinterpret_cast<const char*>(r.data() + tree::kName), kNameWidth);
    rec.Flags = Load<std::int32_t>(r.data(), tree::kFlags);
    rec.Tag = Load<std::int32_t>(r.data(), tree::kTag);
    return rec;
}

namespace {

std::array<std::uint8_t, TTreeArray::kRecSize> PackTree(const TTreeRec& rec) {
    std::array<std::uint8_t, TTreeArray::kRecSize> r{};
    Store(r.data(), tree::kLevel, rec.Level);
    Store(r.data(), tree::kCode, rec.Code);
    // Cut by characters before encoding, so a long name keeps its first 64.
    std::string_view name = rec.Name;
    std::size_t chars = 0;
    std::size_t end = 0;
    // Steps through the UTF-8 text by lead byte (below 0x80 one byte, below 0xE0 two, below 0xF0
    // three, otherwise four) until 64 characters are counted. Seventy Cyrillic letters, two bytes
    // each, stop at end = 128 with chars = 64.
    while (end < name.size() && chars < TTreeArray::kNameWidth) {
        const auto lead = static_cast<unsigned char>(name[end]);
        end += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        ++chars;
    }
    // end can run past the string when the last sequence is cut short, so it is clamped to the
    // string's size.
    kadrix::TextToOem(name.substr(0, std::min(end, name.size())),
                      reinterpret_cast<char*>(r.data() + tree::kName), TTreeArray::kNameWidth);
    Store(r.data(), tree::kFlags, rec.Flags);
    Store(r.data(), tree::kTag, rec.Tag);
    return r;
}

}  // namespace

void TTreeArray::SetRec(std::int32_t row, const TTreeRec& rec) {
    PutRecord(row, PackTree(rec).data());
}

std::int32_t TTreeArray::AddRec(const TTreeRec& rec) {
    return Add(PackTree(rec).data());
}

// Scans forward and returns the first match, whereas TMatArray::FindByCode returns the last.
std::int32_t TTreeArray::FindByCode(std::int32_t code) const {
    for (std::int32_t i = 0; i < RowCount(); ++i) {
        if (Load<std::int32_t>(RowData(i), tree::kCode) == code) {
            return i;
        }
    }
    return -1;
}

}  // namespace durovia
