/*
 * Reads and writes a single root curve in two stream forms, the framework's binary archive and the
 * portable text archive. Each function builds its archive on the caller's stream for one object,
 * and the readers hand the result to the caller as a unique_ptr. The portable reader also keeps a
 * log of created objects, so that a failed read can be undone.
 */
#include "engine/RootCurveFiles.h"

#include "engine/Filter.h"
#include "engine/FilterAirlossCtrl.h"
#include "engine/FilterAllpassCtrl.h"
#include "engine/FilterDynEQCtrl.h"
#include "engine/FilterGainDelayCtrl.h"
#include "engine/FilterHPLPCtrl.h"
#include "engine/FilterLimiterCtrl.h"
#include "engine/FilterPEQCtrl.h"
#include "engine/FilterSwitchCtrls.h"
#include "engine/IsobarData.h"
#include "engine/PortableForms.h"
#include "engine/PortableTextArchive.h"
#include "mfc/Archive.h"

#include <boost/archive/polymorphic_text_oarchive.hpp>
#include <boost/serialization/nvp.hpp>

// Classes a model file may hold that nothing else of a reader names: naming them
// here links them, and their registrations for both archive forms, into every
// program that reads model files.
extern const CRuntimeClass* const ModelFileClasses[];
// A const array at namespace scope has internal linkage by default; the extern declaration above
// makes this one external, so it is emitted although nothing here reads it.
const CRuntimeClass* const ModelFileClasses[] = {RUNTIME_CLASS(XF_Polar), RUNTIME_CLASS(XF_Balloon), RUNTIME_CLASS(XF_Dsa),
    RUNTIME_CLASS(XF_Sub),
    RUNTIME_CLASS(XF_Filter), RUNTIME_CLASS(CFilterHPLPCtrl), RUNTIME_CLASS(CFilterGainCtrl),
    RUNTIME_CLASS(CFilterDelayCtrl), RUNTIME_CLASS(CFilterAirlossCtrl), RUNTIME_CLASS(CFilterPEQCtrl),
    RUNTIME_CLASS(CFilterLimiterCtrl), RUNTIME_CLASS(CFilterMuteCtrl), RUNTIME_CLASS(CFilterInvertCtrl),
    RUNTIME_CLASS(CFilterOnlineCtrl), RUNTIME_CLASS(CFilterDynEQCtrl), RUNTIME_CLASS(CFilterAllpassCtrl),
    RUNTIME_CLASS(CIsobarData)};

std::unique_ptr<XferFxnDisplay> ReadFrameworkRootCurve(std::istream& in)
{
    CArchive ar(in);
    return std::unique_ptr<XferFxnDisplay>(ar.ReadObjectOf<XferFxnDisplay>());
}

std::unique_ptr<XferFxnDisplay> ReadPortableRootCurve(std::istream& in)
{
    PortableTextIArchive ar(in);
    // Must be alive before the read starts, because load_construct_data notes each object in the
    // log of the current thread.
    CreatedCurveLog created;
    XferFxnDisplay* root = nullptr;
    try {
        ar >> boost::serialization::make_nvp("RootXferFxnDisplay", root);
    } catch (...) {
        // root cannot be relied on after a throw, so cleanup goes by the log instead.
        created.DeleteOrphans();
        throw;
    }
    return std::unique_ptr<XferFxnDisplay>(root);
}

void WriteFrameworkRootCurve(std::ostream& out, const XferFxnDisplay* root)
{
    CArchive ar(out);
    ar.WriteObject(root);
}

void WritePortableRootCurve(std::ostream& out, const XferFxnDisplay* root)
{
    boost::archive::polymorphic_text_oarchive ar(out);
    // A text archive writes the pointed-to value but not the item name.
    ar << boost::serialization::make_nvp("RootXferFxnDisplay", root);
}
