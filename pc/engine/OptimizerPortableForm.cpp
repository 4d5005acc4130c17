/*
 * Writes and reads the optimiser and its criteria as named fields of boost's polymorphic archives.
 * A criterion uses one function for both directions, while the optimiser has separate save and
 * load functions so that loading can go through local values.
 */
#include "engine/OptimizerPortableForms.h"

#include "engine/PortableLists.h"

#include <boost/archive/polymorphic_iarchive.hpp>
#include <boost/archive/polymorphic_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/vector.hpp>

namespace boost {
namespace serialization {

template <class Archive>
void serialize(Archive& ar, COptCriterion& v, unsigned)
{
    // The & operator writes or reads depending on the archive, so the field order cannot differ
    // between the two.
    ar & make_nvp("m_nResultKey", v.m_nResultKey) & make_nvp("m_nTargetKey", v.m_nTargetKey)
       & make_nvp("m_nShapeVsLevel", v.m_nShapeVsLevel) & make_nvp("m_nPriority", v.m_nPriority);
}

template <class Archive>
void save(Archive& ar, const XF_Optimizer& v, unsigned)
{
    ar << make_nvp("OptimizerMethod", v.OptimizerMethod) << make_nvp("ControlKey", v.ControlKey)
       << make_nvp("Criterion", v.Criterion);
}

template <class Archive>
void load(Archive& ar, XF_Optimizer& v, unsigned)
{
    std::int32_t method;
    std::vector<std::int32_t> keys;
    std::vector<COptCriterion> criteria;
    PortableList<std::int32_t> keyList(keys);
    PortableList<COptCriterion> criterionList(criteria);
    // Must name the fields in the order save writes them. The list wrappers are named variables
    // because make_nvp takes a reference it can bind to.
    ar >> make_nvp("OptimizerMethod", method) >> make_nvp("ControlKey", keyList)
        >> make_nvp("Criterion", criterionList);
    v.OptimizerMethod = method;
    v.ControlKey = std::move(keys);
    v.Criterion = std::move(criteria);
}

// The template bodies are visible only in this source, so other sources can link only to the
// archive types instantiated here.
template void serialize(archive::polymorphic_oarchive&, COptCriterion&, unsigned);
template void serialize(archive::polymorphic_iarchive&, COptCriterion&, unsigned);
template void save(archive::polymorphic_oarchive&, const XF_Optimizer&, unsigned);
template void load(archive::polymorphic_iarchive&, XF_Optimizer&, unsigned);

}
}

BOOST_CLASS_EXPORT_IMPLEMENT(COptCriterion)
BOOST_CLASS_EXPORT_IMPLEMENT(XF_Optimizer)
