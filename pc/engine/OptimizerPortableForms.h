#pragma once

// The portable form of the optimiser and its criteria: boost.serialization
// through its polymorphic archives, under their class names.

#include "engine/Optimizer.h"

#include <boost/serialization/export.hpp>
#include <boost/serialization/split_free.hpp>

namespace boost {
namespace serialization {

template <class Archive>
void serialize(Archive& ar, COptCriterion& v, unsigned version);
template <class Archive>
void save(Archive& ar, const XF_Optimizer& v, unsigned version);
// Nothing changes unless the whole record reads.
template <class Archive>
void load(Archive& ar, XF_Optimizer& v, unsigned version);

}
}

BOOST_SERIALIZATION_SPLIT_FREE(XF_Optimizer)

BOOST_CLASS_EXPORT_KEY2(COptCriterion, "COptCriterion")
BOOST_CLASS_EXPORT_KEY2(XF_Optimizer, "XF_Optimizer")
