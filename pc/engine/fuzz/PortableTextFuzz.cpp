// An engine model file in the portable text form (".pglo"), read as opening a
// model file reads it.

#include "engine/RootCurveFiles.h"

#include <boost/archive/archive_exception.hpp>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        ReadPortableRootCurve(in);
    } catch (const boost::archive::archive_exception&) {
    }
    return 0;
}
