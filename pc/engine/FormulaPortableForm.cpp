// The portable form of the formula curve: its display part, the text, the error
// state and the revisions of its references.

#include "engine/PortableForms.h"

#include <boost/archive/polymorphic_iarchive.hpp>
#include <boost/archive/polymorphic_oarchive.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>

namespace boost {
namespace serialization {

template <class Archive>
void save(Archive& ar, const XF_Formula& v, unsigned)
{
    // Goes through a plain int here and in load, so the archive holds an int whatever type the
    // field has.
    const int errorState = v.m_nErrorState;
    ar << make_nvp("XferFxnDisplay", base_object<XferFxnDisplay>(v)) << make_nvp("Formula", v.Formula)
       << make_nvp("m_nErrorState", errorState) << make_nvp("m_mapDependency", v.m_mapDependency);
}

template <class Archive>
void load(Archive& ar, XF_Formula& v, unsigned)
{
    int errorState;
    // The order and names must match save, as the archive is read in sequence.
    ar >> make_nvp("XferFxnDisplay", base_object<XferFxnDisplay>(v)) >> make_nvp("Formula", v.Formula)
        >> make_nvp("m_nErrorState", errorState) >> make_nvp("m_mapDependency", v.m_mapDependency);
    v.m_nErrorState = errorState;
    // This map is not in the archive, and a null entry left from before the load would make
    // ParseReference report a missing curve.
    v.m_mapResolved.clear();
}

// The template bodies stand only in this source file, so both archive types are instantiated here
// for other units to link to.
template void save(archive::polymorphic_oarchive&, const XF_Formula&, unsigned);
template void load(archive::polymorphic_iarchive&, XF_Formula&, unsigned);

}
}

// Lets an archive write and read the formula curve through a base class pointer.
BOOST_CLASS_EXPORT_IMPLEMENT(XF_Formula)
