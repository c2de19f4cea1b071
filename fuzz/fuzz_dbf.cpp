// Feeds arbitrary bytes to the dBASE reader for both catalogue layouts: it
// must raise its own errors and never crash or reserve absurd memory.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "CadGlb.h"
#include "Dbf.h"

namespace {
constexpr const char* kTree = "(LEVEL,N,12),(CODE,N,12),(NAME,C,64),(FLAGS,N,12),(TAG,N,12)";
constexpr const char* kExtra =
    "(CODE,N,12),(E1,N,12,2),(E2,N,12,2),(E3,N,12,2),(E2ST,N,12,2),(PHI,N,12,3),"
    "(PHIST,N,12,3),(CN,N,12,3),(CNST,N,12,3),(GAMMA,N,12,3),(M,N,12,3),(ALPHA,N,12,3),"
    "(R0,n,12,3),(H,N,12,2),(TYPE,N,12),(PAR1,N,12,3),(PAR2,N,12,3),(PAR3,N,12,3)";

void LoadInto(const char* structure, std::int32_t recSize, std::string_view bytes) {
    kadrix::TArray array(recSize);
    array.SetRecStructure(structure);
    try {
        kadrix::LoadFromDbfBytes(array, bytes, "fuzz.dbf");
        // Whatever loaded must write out again.
        (void)kadrix::DbfImage(array, 2026, 1, 1);
    } catch (const kadrix::Exception&) {
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    LoadInto(kTree, 80, bytes);
    LoadInto(kExtra, 136, bytes);
    return 0;
}
