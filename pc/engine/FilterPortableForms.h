#pragma once

// The portable form of the filter chain and its controls: boost.serialization
// through its polymorphic archives, each control under its class name, its base
// part under "CFilterCtrl". Each control's file defines its own.

#include "engine/Filter.h"
#include "engine/FilterAirlossCtrl.h"
#include "engine/FilterAllpassCtrl.h"
#include "engine/FilterControls.h"
#include "engine/FilterDynEQCtrl.h"
#include "engine/FilterGainDelayCtrl.h"
#include "engine/FilterHPLPCtrl.h"
#include "engine/FilterLimiterCtrl.h"
#include "engine/FilterPEQCtrl.h"
#include "engine/FilterSwitchCtrls.h"
#include "engine/PortableForms.h"

#include <boost/archive/polymorphic_iarchive.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/split_free.hpp>

#include <cstddef>
#include <type_traits>
#include <vector>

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
template <class Archive>
void serialize(Archive& ar, CFilterLimiterCtrl& v, unsigned version);
template <class Archive>
void serialize(Archive& ar, CFilterMuteCtrl& v, unsigned version);
template <class Archive>
void serialize(Archive& ar, CFilterInvertCtrl& v, unsigned version);
template <class Archive>
void serialize(Archive& ar, CFilterOnlineCtrl& v, unsigned version);
template <class Archive>
void serialize(Archive& ar, CFilterDynEQCtrl& v, unsigned version);
template <class Archive>
void serialize(Archive& ar, CFilterAllpassCtrl& v, unsigned version);
template <class Archive>
void save(Archive& ar, const XF_Filter& v, unsigned version);
template <class Archive>
void load(Archive& ar, XF_Filter& v, unsigned version);

}
}

// The library creates the object of a stored pointer and, when reading its
// contents fails, neither destroys nor frees it; and it resolves a stored
// reference to any object read before, whatever its class. While a chain reads
// its list, the controls the archive creates are logged, so that the chain takes
// only the control each item created and deletes, when the read fails, those it
// did not take.
class CreatedControlLog
{
public:
    CreatedControlLog();
    // Deletes the logged controls no chain took.
    ~CreatedControlLog();

    CreatedControlLog(const CreatedControlLog&) = delete;
    CreatedControlLog& operator=(const CreatedControlLog&) = delete;

    static void Note(CFilterCtrl* control);
    // How many controls the log of this thread holds; 0 without one.
    static std::size_t Created();
    // Whether the control is the one logged at that place. Without a log nothing
    // can be told, and the answer is true.
    static bool IsCreatedAt(std::size_t index, const CFilterCtrl* control);

private:
    std::vector<CFilterCtrl*> m_controls;
    CreatedControlLog* m_previous;
};

// Found by argument-dependent lookup for every control class the portable
// archive creates through a pointer.
template <class Control>
std::enable_if_t<std::is_base_of<CFilterCtrl, Control>::value> load_construct_data(
    boost::archive::polymorphic_iarchive&, Control* control, unsigned)
{
    ::new (control) Control();
    CreatedControlLog::Note(control);
}

BOOST_SERIALIZATION_SPLIT_FREE(XF_Filter)

BOOST_CLASS_EXPORT_KEY2(CFilterCtrl, "CFilterCtrl")
BOOST_CLASS_EXPORT_KEY2(CFilterHPLPCtrl, "CFilterHPLPCtrl")
BOOST_CLASS_EXPORT_KEY2(CFilterGainCtrl, "CFilterGainCtrl")
BOOST_CLASS_EXPORT_KEY2(CFilterDelayCtrl, "CFilterDelayCtrl")
BOOST_CLASS_EXPORT_KEY2(CFilterAirlossCtrl, "CFilterAirlossCtrl")
BOOST_CLASS_EXPORT_KEY2(CFilterPEQCtrl, "CFilterPEQCtrl")
BOOST_CLASS_EXPORT_KEY2(CFilterLimiterCtrl, "CFilterLimiterCtrl")
BOOST_CLASS_EXPORT_KEY2(CFilterMuteCtrl, "CFilterMuteCtrl")
BOOST_CLASS_EXPORT_KEY2(CFilterInvertCtrl, "CFilterInvertCtrl")
BOOST_CLASS_EXPORT_KEY2(CFilterOnlineCtrl, "CFilterOnlineCtrl")
BOOST_CLASS_EXPORT_KEY2(CFilterDynEQCtrl, "CFilterDynEQCtrl")
BOOST_CLASS_EXPORT_KEY2(CFilterAllpassCtrl, "CFilterAllpassCtrl")
BOOST_CLASS_EXPORT_KEY2(XF_Filter, "XF_Filter")
