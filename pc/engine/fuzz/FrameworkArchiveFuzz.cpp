// An engine model file in the boost framework's own binary archive: the root curve
// under the item name of the portable form.

#include "engine/PortableForms.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/polymorphic_binary_iarchive.hpp>
#include <boost/serialization/nvp.hpp>

#include <memory>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        boost::archive::polymorphic_binary_iarchive ar(in);
        XferFxnDisplay* loaded = nullptr;
        ar >> boost::serialization::make_nvp("RootXferFxnDisplay", loaded);
        std::unique_ptr<XferFxnDisplay> root(loaded);
    } catch (const boost::archive::archive_exception&) {
    }
    return 0;
}
