#include "engine/RootCurveFiles.h"

#include "engine/PortableForms.h"
#include "engine/PortableTextArchive.h"
#include "mfc/Archive.h"

#include <boost/serialization/nvp.hpp>

std::unique_ptr<XferFxnDisplay> ReadFrameworkRootCurve(std::istream& in)
{
    CArchive ar(in);
    return std::unique_ptr<XferFxnDisplay>(ar.ReadObjectOf<XferFxnDisplay>());
}

std::unique_ptr<XferFxnDisplay> ReadPortableRootCurve(std::istream& in)
{
    PortableTextIArchive ar(in);
    CreatedCurveLog created;
    XferFxnDisplay* root = nullptr;
    try {
        ar >> boost::serialization::make_nvp("RootXferFxnDisplay", root);
    } catch (...) {
        created.DeleteOrphans();
        throw;
    }
    return std::unique_ptr<XferFxnDisplay>(root);
}
