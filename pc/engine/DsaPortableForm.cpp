// The portable form of a steerable array: its group, its settings by name and
// the stored section targets.

#include "engine/Dsa.h"
#include "engine/PortableForms.h"

#include <boost/archive/polymorphic_iarchive.hpp>
#include <boost/archive/polymorphic_oarchive.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>

namespace boost {
namespace serialization {

// The names and their order are the stored format. load reads the same sequence, so a field added
// or moved here has to be added or moved there too.
template <class Archive>
void save(Archive& ar, const XF_Dsa& v, unsigned)
{
    const int beamMode = v.m_nBeamMode;
    const int mixPosition = v.m_nMixPosition;
    // The count stored is the capacity, not m_nSections, because the loop below writes unused
    // slots as well. It has to equal the number of elements in m_Sections, or load would read too
    // few or too many entries.
    const int sections = XF_Dsa::MaxSections;
    ar << make_nvp("XF_Group", base_object<XF_Group>(v)) << make_nvp("m_nBeamMode", beamMode)
       << make_nvp("m_dBeamwidth", v.m_dBeamwidth) << make_nvp("m_dSteeringAngle", v.m_dSteeringAngle)
       << make_nvp("m_dAsymmetry", v.m_dAsymmetry) << make_nvp("m_dFocalDist", v.m_dFocalDist)
       << make_nvp("m_sClusterType", v.m_sClusterType) << make_nvp("m_sClusterFilename", v.m_sClusterFilename)
       << make_nvp("m_dProjection", v.m_dProjection) << make_nvp("m_dMaxAllowableGain", v.m_dMaxAllowableGain)
       << make_nvp("m_vectVenuePoints", v.m_vectVenuePoints) << make_nvp("m_dFreqLimit", v.m_dFreqLimit)
       << make_nvp("m_bSteeringType", v.m_bSteeringType) << make_nvp("m_bTradGrnd", v.m_bTradGrnd)
       << make_nvp("m_bTradCeil", v.m_bTradCeil) << make_nvp("m_bInvtGrnd", v.m_bInvtGrnd)
       << make_nvp("m_bInvtCeil", v.m_bInvtCeil) << make_nvp("m_nMixPosition", mixPosition)
       << make_nvp("max_sections", sections);
    for (const DsaSection& section : v.m_Sections) {
        const int key = section.m_nSourceKey;
        ar << make_nvp("m_nSourceKey", key) << make_nvp("m_dXOArrivalTime", section.m_dXOArrivalTime)
           << make_nvp("m_xfTarget", section.m_xfTarget);
    }
}

// Reads in two stages: first the group and the settings, then the section targets, which can be
// placed only once the sections have been found again.
template <class Archive>
void load(Archive& ar, XF_Dsa& v, unsigned)
{
    int beamMode;
    int mixPosition;
    ar >> make_nvp("XF_Group", base_object<XF_Group>(v)) >> make_nvp("m_nBeamMode", beamMode)
        >> make_nvp("m_dBeamwidth", v.m_dBeamwidth) >> make_nvp("m_dSteeringAngle", v.m_dSteeringAngle)
        >> make_nvp("m_dAsymmetry", v.m_dAsymmetry) >> make_nvp("m_dFocalDist", v.m_dFocalDist)
        >> make_nvp("m_sClusterType", v.m_sClusterType) >> make_nvp("m_sClusterFilename", v.m_sClusterFilename)
        >> make_nvp("m_dProjection", v.m_dProjection) >> make_nvp("m_dMaxAllowableGain", v.m_dMaxAllowableGain)
        >> make_nvp("m_vectVenuePoints", v.m_vectVenuePoints) >> make_nvp("m_dFreqLimit", v.m_dFreqLimit)
        >> make_nvp("m_bSteeringType", v.m_bSteeringType) >> make_nvp("m_bTradGrnd", v.m_bTradGrnd)
        >> make_nvp("m_bTradCeil", v.m_bTradCeil) >> make_nvp("m_bInvtGrnd", v.m_bInvtGrnd)
        >> make_nvp("m_bInvtCeil", v.m_bInvtCeil) >> make_nvp("m_nMixPosition", mixPosition);
    v.m_nBeamMode = beamMode;
    v.m_nMixPosition = mixPosition;
    // The pointers to crossovers, sources and cells are not stored, so they are looked up in the
    // nested model. This has to come before the entries are read, because the scan resets the
    // sections and the matching below needs their source keys.
    v.ScanSections(nullptr, false);
    int sections;
    ar >> make_nvp("max_sections", sections);
    // Entries are read in full even if no section takes them, since the archive is sequential and
    // the next entry starts where this one ends.
    for (int i = 0; i < sections; ++i) {
        int key;
        DsaSection entry;
        ar >> make_nvp("m_nSourceKey", key) >> make_nvp("m_dXOArrivalTime", entry.m_dXOArrivalTime)
            >> make_nvp("m_xfTarget", entry.m_xfTarget);
        // Matched by source key, not by position: an entry stored third with key 7 goes to the
        // first slot if the source found there has key 7. An entry whose key no section has is
        // dropped.
        for (DsaSection& section : v.m_Sections) {
            if (section.m_nSourceKey == key) {
                section.m_dXOArrivalTime = entry.m_dXOArrivalTime;
                section.m_xfTarget = std::move(entry.m_xfTarget);
                break;
            }
        }
    }
}

// The templates are defined in this source file, so other code can link against just the
// instantiations listed here. Another archive type needs its own pair.
template void save(archive::polymorphic_oarchive&, const XF_Dsa&, unsigned);
template void load(archive::polymorphic_iarchive&, XF_Dsa&, unsigned);

}
}

// Registers the class with the polymorphic archives included above, so that an array held through
// a base class pointer is stored and restored as an XF_Dsa.
BOOST_CLASS_EXPORT_IMPLEMENT(XF_Dsa)
