// The portable form of a subwoofer array holds only its steerable-array part:
// the steering tables are computed again from the design.

#include "engine/PortableForms.h"
#include "engine/Sub.h"

#include <boost/archive/polymorphic_iarchive.hpp>
#include <boost/archive/polymorphic_oarchive.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/nvp.hpp>

namespace boost {
namespace serialization {

template <class Archive>
void save(Archive& ar, const XF_Sub& v, unsigned)
{
    ar << make_nvp("XF_Dsa", base_object<XF_Dsa>(v));
}

template <class Archive>
void load(Archive& ar, XF_Sub& v, unsigned)
{
    ar >> make_nvp("XF_Dsa", base_object<XF_Dsa>(v));
}

template void save(archive::polymorphic_oarchive&, const XF_Sub&, unsigned);
template void load(archive::polymorphic_iarchive&, XF_Sub&, unsigned);

}
}

BOOST_CLASS_EXPORT_IMPLEMENT(XF_Sub)
