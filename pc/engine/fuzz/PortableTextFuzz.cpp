// An engine model file in the portable text form (".pglo"): the root curve as the
// single item "RootXferFxnDisplay".

#include "engine/PortableForms.h"
#include "engine/PortableTextArchive.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/serialization/nvp.hpp>

#include <memory>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        PortableTextIArchive ar(in);
        XferFxnDisplay* loaded = nullptr;
        ar >> boost::serialization::make_nvp("RootXferFxnDisplay", loaded);
        std::unique_ptr<XferFxnDisplay> root(loaded);
    } catch (const boost::archive::archive_exception&) {
    }
    return 0;
}
