#include "engine/RootCurveFiles.h"

#include "engine/PortableForms.h"
#include "engine/PortableTextArchive.h"
#include "mfc/Archive.h"

#include <boost/serialization/nvp.hpp>

// Classes a model file may hold that nothing else of a reader names: naming them
// here links them, and their registrations, into every program that reads model
// files.
extern const CRuntimeClass* const ModelFileCurveClasses[];
const CRuntimeClass* const ModelFileCurveClasses[] = {RUNTIME_CLASS(XF_Polar), RUNTIME_CLASS(XF_Balloon)};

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
