// The portable form of the acoustic sources, directional sources, groups, polars
// and balloons.

#include "engine/ModelArchiveScope.h"
#include "engine/PortableForms.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/polymorphic_iarchive.hpp>
#include <boost/archive/polymorphic_oarchive.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/utility.hpp>

#include <algorithm>

namespace {

// A balloon's multipliers as the portable form holds them: keyed by references
// to the member sources written before.
using PortableMultipliers = std::map<XF_AcouSource*, XferFxn>;
// What the first form of the balloon held in their place; read and dropped.
using KeyedMultipliers = std::map<int, XferFxn>;
// Balloon archives below this class version hold integer keys. Only load branches on it, since
// save writes member keys in every case.
constexpr unsigned versionWithMemberKeys = 1;

}

namespace boost {
namespace serialization {

// One template serves both directions. Units and revision pass through int locals, which fixes
// their type in the archive; when saving, the assignments at the end merely put the same values
// back. The order of the fields is the format.
template <class Archive>
void serialize(Archive& ar, XF_AcouSource& v, unsigned)
{
    int units = v.Units;
    int revision = v.revision;
    ar& make_nvp("XF_Formula", base_object<XF_Formula>(v)) & make_nvp("Units", units)
        & make_nvp("distance", v.distance) & make_nvp("revision", revision) & make_nvp("rotation", v.rotation)
        & make_nvp("LastMicLoc", v.LastMicLoc) & make_nvp("loc", v.loc) & make_nvp("aim", v.aim);
    v.Units = units;
    v.revision = revision;
}

// The base part goes first and the fields follow in the order load expects. SourceType is written
// as a plain int, which load reads into a local before assigning it.
template <class Archive>
void save(Archive& ar, const XF_DirSource& v, unsigned)
{
    const int type = v.SourceType;
    ar << make_nvp("XF_AcouSource", base_object<XF_AcouSource>(v)) << make_nvp("SourceType", type)
       << make_nvp("r0", v.r0) << make_nvp("width", v.width) << make_nvp("height", v.height)
       << make_nvp("aimer", v.aimer) << make_nvp("mic_aimer", v.mic_aimer);
}

template <class Archive>
void load(Archive& ar, XF_DirSource& v, unsigned)
{
    int type;
    ar >> make_nvp("XF_AcouSource", base_object<XF_AcouSource>(v)) >> make_nvp("SourceType", type)
        >> make_nvp("r0", v.r0) >> make_nvp("width", v.width) >> make_nvp("height", v.height)
        >> make_nvp("aimer", v.aimer) >> make_nvp("mic_aimer", v.mic_aimer);
    v.SourceType = type;
    // The cache is cleared only after all the fields are in, so nothing computed from the earlier
    // ones outlives the read. The current caching state is handed on as 1 or 0.
    v.ClearCache(v.IsCaching() ? 1 : 0);
}

// Writes the model's id next to the pointer to it, so that load can register the model under that
// id. A group without a model writes id 0 and a null pointer.
template <class Archive>
void save(Archive& ar, const XF_Group& v, unsigned)
{
    const ModelArchiveScope scope;
    int id = 0;
    // An id already known to the archive scope wins; the model's own id is used only when the
    // scope has none.
    if (v.m_pThisModel && !ModelArchiveScope::IdOf(v.m_pThisModel, id))
        id = v.m_pThisModel->GetModelId();
    const int groupRev = v.GroupRev;
    XF_Model* model = v.m_pThisModel;
    ar << make_nvp("XF_DirSource", base_object<XF_DirSource>(v)) << make_nvp("m_bLocked", v.m_bLocked)
       << make_nvp("GroupRev", groupRev) << make_nvp("m_ModelID", id) << make_nvp("m_pThisModel", model);
}

// Reads a group and attaches its model last, after checking it. The earlier model is released
// before anything is read, so a failed read does not leave the group attached to it.
template <class Archive>
void load(Archive& ar, XF_Group& v, unsigned)
{
    const ModelArchiveScope scope;
    // Marks this group as being read for as long as the function runs. The check on the model
    // below asks the same log, so a model that encloses the group can be recognised.
    const CreatedCurveLog::ReadingMark reading(&v);
    v.ReleaseModel();
    int groupRev;
    int id;
    XF_Model* model = nullptr;
    ar >> make_nvp("XF_DirSource", base_object<XF_DirSource>(v)) >> make_nvp("m_bLocked", v.m_bLocked)
        >> make_nvp("GroupRev", groupRev) >> make_nvp("m_ModelID", id) >> make_nvp("m_pThisModel", model);
    v.GroupRev = groupRev;
    if (!model)
        return;
    // A model still being read encloses this group; what the reader did not
    // create as a model is no model.
    if (!CreatedCurveLog::IsCreated(model) || CreatedCurveLog::IsBeingRead(model))
        throw archive::archive_exception(archive::archive_exception::other_exception, "model nested in itself");
    // Comes after the check, so a refused model is neither registered nor shared with the group.
    ModelArchiveScope::Register(id, model);
    v.ShareModel(model);
}

template <class Archive>
void save(Archive& ar, const XF_Polar& v, unsigned)
{
    const int count = v.m_nObjectCount;
    ar << make_nvp("XF_Group", base_object<XF_Group>(v)) << make_nvp("m_bNormalized", v.m_bNormalized)
       << make_nvp("m_nObjectCount", count);
}

// The group part, including its model, is restored before the polar's own fields, in the order
// save wrote them.
template <class Archive>
void load(Archive& ar, XF_Polar& v, unsigned)
{
    int count;
    ar >> make_nvp("XF_Group", base_object<XF_Group>(v)) >> make_nvp("m_bNormalized", v.m_bNormalized)
        >> make_nvp("m_nObjectCount", count);
    v.m_nObjectCount = count;
}

// The group part must come first: it writes the members, so the multiplier keys that follow can be
// stored as references to objects already in the archive.
template <class Archive>
void save(Archive& ar, const XF_Balloon& v, unsigned)
{
    const int method = v.m_nInterpMethod;
    const std::int32_t checkSum = v.m_nCheckSum;
    ar << make_nvp("XF_Group", base_object<XF_Group>(v)) << make_nvp("m_nInterpMethod", method)
       << make_nvp("m_vMsmtLoc", v.m_vMsmtLoc) << make_nvp("m_nCheckSum", checkSum);
    PortableMultipliers multipliers;
    // The cast only fits the key type of the portable map; the sources are not changed through it.
    for (const auto& entry : v.m_xfdAxialMult)
        multipliers.emplace(const_cast<XF_AcouSource*>(entry.first), entry.second);
    ar << make_nvp("m_xfdAxialMult", multipliers);
    ar << make_nvp("m_xfAxialResponse", v.m_xfAxialResponse);
}

// Reads both forms of the multipliers. The group part has to be complete beforehand, since the
// keys are checked against the curves of the model it brings.
template <class Archive>
void load(Archive& ar, XF_Balloon& v, unsigned version)
{
    int method;
    std::int32_t checkSum;
    ar >> make_nvp("XF_Group", base_object<XF_Group>(v)) >> make_nvp("m_nInterpMethod", method)
        >> make_nvp("m_vMsmtLoc", v.m_vMsmtLoc) >> make_nvp("m_nCheckSum", checkSum);
    v.m_nInterpMethod = method;
    v.m_nCheckSum = checkSum;
    // Emptied first, so a balloon that is read over keeps no multiplier from before. After an
    // archive of the first form the map stays empty.
    v.m_xfdAxialMult.clear();
    if (version < versionWithMemberKeys) {
        KeyedMultipliers dropped;
        // The old entries are still read in full, because the axial response follows them in the
        // stream.
        ar >> make_nvp("m_xfdAxialMult", dropped);
    } else {
        PortableMultipliers multipliers;
        ar >> make_nvp("m_xfdAxialMult", multipliers);
        // A key is a reference the library resolves to whatever it read before: it
        // must name one of this balloon's members, and is compared, never followed.
        std::vector<const XF_AcouSource*> members;
        // Curves that are not acoustic sources enter the list as null. This is why a null key is
        // refused separately below: the search alone could find it among the members. A balloon
        // without a model has no members, so any entry makes the read fail.
        if (v.m_pThisModel) {
            for (const auto& entry : v.m_pThisModel->Curves())
                members.push_back(dynamic_cast<const XF_AcouSource*>(entry.second));
        }
        for (auto& entry : multipliers) {
            if (!entry.first || std::find(members.begin(), members.end(), entry.first) == members.end())
                throw archive::archive_exception(archive::archive_exception::other_exception,
                    "a balloon's multiplier names no member");
            v.m_xfdAxialMult[entry.first] = std::move(entry.second);
        }
    }
    ar >> make_nvp("m_xfAxialResponse", v.m_xfAxialResponse);
}

// The templates are defined in this source file, so other translation units can link only to the
// instantiations named here. A new split type needs a line below as well as its save and load.
#define SONO_PORTABLE_SPLIT_FORM(type)                                                        \
    template void save(archive::polymorphic_oarchive&, const type&, unsigned);               \
    template void load(archive::polymorphic_iarchive&, type&, unsigned);

// XF_AcouSource has a single serialize for both directions, so it is instantiated once per archive
// type instead of through the macro.
template void serialize(archive::polymorphic_iarchive&, XF_AcouSource&, unsigned);
template void serialize(archive::polymorphic_oarchive&, XF_AcouSource&, unsigned);
SONO_PORTABLE_SPLIT_FORM(XF_DirSource)
SONO_PORTABLE_SPLIT_FORM(XF_Group)
SONO_PORTABLE_SPLIT_FORM(XF_Polar)
SONO_PORTABLE_SPLIT_FORM(XF_Balloon)

#undef SONO_PORTABLE_SPLIT_FORM

}
}

// Registers the classes by name, so that an object reached through a base pointer is written and
// recreated as its real type.
BOOST_CLASS_EXPORT_IMPLEMENT(XF_AcouSource)
BOOST_CLASS_EXPORT_IMPLEMENT(XF_DirSource)
BOOST_CLASS_EXPORT_IMPLEMENT(XF_Group)
BOOST_CLASS_EXPORT_IMPLEMENT(XF_Polar)
BOOST_CLASS_EXPORT_IMPLEMENT(XF_Balloon)
