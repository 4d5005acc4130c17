// An engine model file in the engine's binary archive form (".glo"): the root curve
// as an object with its class record.

#include "engine/XferFxnDisplay.h"
#include "mfc/Archive.h"

#include <memory>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        CArchive ar(in);
        std::unique_ptr<XferFxnDisplay> root(ar.ReadObjectOf<XferFxnDisplay>());
    } catch (const CArchiveException&) {
    }
    return 0;
}
