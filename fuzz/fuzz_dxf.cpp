// Feeds arbitrary bytes to the DXF reader: it must raise its own errors and
// never crash, hang or reserve absurd memory; writing what it read may fail
// only with the writer's own errors.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "CadGlb.h"
#include "Drawings.h"
#include "DxfReader.h"
#include "DxfWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    kadrix::TDrawing drawing;
    try {
        kadrix::LoadFromDxfBytes(drawing, bytes, "fuzz.dxf");
    } catch (const kadrix::Exception&) {
        return 0;
    }
    try {
        // Texts of another code page may not fit Windows-1251, and a huge text
        // height may put a start point beyond the reals.
        (void)kadrix::DxfImage(drawing);
    } catch (const kadrix::Exception&) {
    }
    return 0;
}
