#include "PortableFile.h"

#include "engine/PortableForms.h"

#include <boost/archive/polymorphic_text_oarchive.hpp>
#include <boost/serialization/nvp.hpp>

#include <sstream>

std::string PortableFile(const XferFxnDisplay& root)
{
    std::ostringstream out;
    {
        boost::archive::polymorphic_text_oarchive ar(out);
        const XferFxnDisplay* pointer = &root;
        ar << boost::serialization::make_nvp("RootXferFxnDisplay", pointer);
    }
    return out.str();
}
