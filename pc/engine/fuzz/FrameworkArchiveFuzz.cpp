// An engine model file in the framework's binary archive form (".glo"), read as
// opening a model file reads it, its root curve's responses resampled as the
// prediction does; and the same bytes as an optimiser object, which the engine
// stores in that form too.

#include "Resampled.h"

#include "engine/Optimizer.h"
#include "engine/RootCurveFiles.h"
#include "mfc/Archive.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        std::istringstream in(bytes);
        Resample(ReadFrameworkRootCurve(in).get());
    } catch (const CArchiveException&) {
    }
    try {
        std::istringstream in(bytes);
        CArchive ar(in);
        const std::unique_ptr<XF_Optimizer> optimizer(ar.ReadObjectOf<XF_Optimizer>());
    } catch (const CArchiveException&) {
    }
    return 0;
}
