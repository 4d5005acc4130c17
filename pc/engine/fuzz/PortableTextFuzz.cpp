// An engine model file in the portable text form (".pglo"), read as opening a
// model file reads it, its root curve's responses resampled as the prediction
// does; and the same text as an optimiser, an item the engine stores in that form
// too.

#include "Resampled.h"

#include "engine/OptimizerPortableForms.h"
#include "engine/PortableTextArchive.h"
#include "engine/RootCurveFiles.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/serialization/nvp.hpp>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        std::istringstream in(text);
        Resample(ReadPortableRootCurve(in).get());
    } catch (const boost::archive::archive_exception&) {
    }
    try {
        std::istringstream in(text);
        PortableTextIArchive ar(in);
        XF_Optimizer optimizer;
        ar >> boost::serialization::make_nvp("Optimizer", optimizer);
    } catch (const boost::archive::archive_exception&) {
    }
    return 0;
}
