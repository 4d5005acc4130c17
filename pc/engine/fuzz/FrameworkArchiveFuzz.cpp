// An engine model file in the framework's binary archive form (".glo"), read as
// opening a model file reads it.

#include "engine/RootCurveFiles.h"
#include "mfc/Archive.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        ReadFrameworkRootCurve(in);
    } catch (const CArchiveException&) {
    }
    return 0;
}
