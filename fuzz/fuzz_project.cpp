// Feeds arbitrary bytes to the project file reader. It must raise its own
// errors and never crash, and whatever it reads must write out and read back
// to the very same design. The load collection then runs over the result: a
// choice read from a file must never index outside a table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "CadGlb.h"
#include "Calculator.h"
#include "ProjectFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    durovia::TDesign design;
    try {
        durovia::TProjectReader(design).Read(bytes);
    } catch (const kadrix::EAssertionFailed&) {
        std::abort();
    } catch (const kadrix::Exception&) {
        return 0;
    }
    // Every byte decodes to a character Windows-1251 holds, so this cannot
    // be refused.
    const std::string image = durovia::TProjectWriter(design).Write();
    durovia::TDesign again;
    durovia::TProjectReader(again).Read(image);
    if (!again.SameInputs(design) || durovia::TProjectWriter(again).Write() != image) {
        std::abort();
    }
    try {
        durovia::CalcLoadings(design);
    } catch (const kadrix::EAssertionFailed&) {
        std::abort();
    } catch (const kadrix::Exception&) {
    }
    return 0;
}
