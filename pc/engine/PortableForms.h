#pragma once

// The portable form of the engine values: boost.serialization through its
// polymorphic archives, under the engine's export keys and item names.

#include "engine/Complex.h"
#include "engine/Formula.h"
#include "engine/ResponsePoint.h"
#include "engine/SmoothDef.h"
#include "engine/SweepDef.h"
#include "engine/Transform.h"
#include "engine/Vector.h"
#include "engine/XferFxn.h"
#include "engine/XferFxnDisplay.h"

#include <boost/archive/polymorphic_iarchive.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/split_free.hpp>

#include <type_traits>
#include <vector>

namespace boost {
namespace serialization {

template <class Archive>
void serialize(Archive& ar, ecomplex& v, unsigned version);
// These take the place of the library's vector loader for the samples of a
// response and for lists of points.
template <class Archive>
void load(Archive& ar, std::vector<ecomplex>& values, unsigned version);
template <class Archive>
void load(Archive& ar, std::vector<XFGL::vector>& points, unsigned version);
template <class Archive>
void serialize(Archive& ar, ResponsePoint& v, unsigned version);
template <class Archive>
void save(Archive& ar, const SweepDef& v, unsigned version);
template <class Archive>
void load(Archive& ar, SweepDef& v, unsigned version);
template <class Archive>
void save(Archive& ar, const XferFxn& v, unsigned version);
template <class Archive>
void load(Archive& ar, XferFxn& v, unsigned version);
template <class Archive>
void serialize(Archive& ar, CSmoothDef& v, unsigned version);
template <class Archive>
void serialize(Archive& ar, XFGL::vector& v, unsigned version);
template <class Archive>
void serialize(Archive& ar, quaternion& v, unsigned version);
template <class Archive>
void save(Archive& ar, const XferFxnDisplay& v, unsigned version);
template <class Archive>
void load(Archive& ar, XferFxnDisplay& v, unsigned version);
template <class Archive>
void save(Archive& ar, const XF_Formula& v, unsigned version);
template <class Archive>
void load(Archive& ar, XF_Formula& v, unsigned version);

}
}

// The library creates the object of a stored pointer, and when reading its
// contents fails it neither destroys nor frees it. Curves it creates are logged
// while a CreatedCurveLog is alive on the thread, so that the reader of a model
// file can delete the curve read halfway.
class CreatedCurveLog
{
public:
    CreatedCurveLog();
    ~CreatedCurveLog();

    CreatedCurveLog(const CreatedCurveLog&) = delete;
    CreatedCurveLog& operator=(const CreatedCurveLog&) = delete;

    // The first curve created since the log began, or null.
    XferFxnDisplay* First() const { return m_curves.empty() ? nullptr : m_curves.front(); }
    static void Note(XferFxnDisplay* curve);

private:
    std::vector<XferFxnDisplay*> m_curves;
    CreatedCurveLog* m_previous;
};

// Found by argument-dependent lookup for every curve class the portable archive
// creates through a pointer.
template <class Curve>
std::enable_if_t<std::is_base_of<XferFxnDisplay, Curve>::value> load_construct_data(
    boost::archive::polymorphic_iarchive&, Curve* curve, unsigned)
{
    ::new (curve) Curve();
    CreatedCurveLog::Note(curve);
}

BOOST_SERIALIZATION_SPLIT_FREE(SweepDef)
BOOST_SERIALIZATION_SPLIT_FREE(XferFxn)
BOOST_SERIALIZATION_SPLIT_FREE(XferFxnDisplay)
BOOST_SERIALIZATION_SPLIT_FREE(XF_Formula)

BOOST_CLASS_EXPORT_KEY2(ecomplex, "ecomplex")
BOOST_CLASS_EXPORT_KEY2(SweepDef, "SweepDef")
BOOST_CLASS_EXPORT_KEY2(XferFxn, "XferFxn")
BOOST_CLASS_EXPORT_KEY2(CSmoothDef, "CSmoothDef")
BOOST_CLASS_EXPORT_KEY2(XFGL::vector, "XFGL::vector")
BOOST_CLASS_EXPORT_KEY2(quaternion, "quaternion")
BOOST_CLASS_EXPORT_KEY2(XferFxnDisplay, "XferFxnDisplay")
BOOST_CLASS_EXPORT_KEY2(XF_Formula, "XF_Formula")
