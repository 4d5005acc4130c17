#pragma once

// The portable form of the filter controls: boost.serialization through its
// polymorphic archives, each control under its class name, its base part under
// "CFilterCtrl". Each control's file defines its own.

#include "engine/FilterAirlossCtrl.h"
#include "engine/FilterControls.h"
#include "engine/FilterGainDelayCtrl.h"
#include "engine/FilterHPLPCtrl.h"
#include "engine/FilterPEQCtrl.h"

#include <boost/serialization/export.hpp>

namespace boost {
namespace serialization {

template <class Archive>
void serialize(Archive& ar, CFilterCtrl& v, unsigned version);
template <class Archive>
void serialize(Archive& ar, CFilterHPLPCtrl& v, unsigned version);
template <class Archive>
void serialize(Archive& ar, CFilterGainCtrl& v, unsigned version);
template <class Archive>
void serialize(Archive& ar, CFilterDelayCtrl& v, unsigned version);
template <class Archive>
void serialize(Archive& ar, CFilterAirlossCtrl& v, unsigned version);
template <class Archive>
void serialize(Archive& ar, CFilterPEQCtrl& v, unsigned version);

}
}

BOOST_CLASS_EXPORT_KEY2(CFilterCtrl, "CFilterCtrl")
BOOST_CLASS_EXPORT_KEY2(CFilterHPLPCtrl, "CFilterHPLPCtrl")
BOOST_CLASS_EXPORT_KEY2(CFilterGainCtrl, "CFilterGainCtrl")
BOOST_CLASS_EXPORT_KEY2(CFilterDelayCtrl, "CFilterDelayCtrl")
BOOST_CLASS_EXPORT_KEY2(CFilterAirlossCtrl, "CFilterAirlossCtrl")
BOOST_CLASS_EXPORT_KEY2(CFilterPEQCtrl, "CFilterPEQCtrl")
