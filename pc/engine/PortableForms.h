#pragma once

// The portable form of the engine values: boost.serialization through its
// polymorphic archives, under the engine's export keys and item names.

#include "engine/AcouSource.h"
#include "engine/Balloon.h"
#include "engine/Complex.h"
#include "engine/DirSource.h"
#include "engine/Dsa.h"
#include "engine/Sub.h"
#include "engine/ExportData.h"
#include "engine/Formula.h"
#include "engine/Group.h"
#include "engine/Model.h"
#include "engine/Polar.h"
#include "engine/ResponsePoint.h"
#include "engine/SmoothDef.h"
#include "engine/SweepDef.h"
#include "engine/TimeWindow.h"
#include "engine/Transform.h"
#include "engine/Vector.h"
#include "engine/XferFxn.h"
#include "engine/XferFxnDisplay.h"

#include <boost/archive/polymorphic_iarchive.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/split_free.hpp>
#include <boost/serialization/version.hpp>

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
template <class Archive>
void save(Archive& ar, const XF_TWnd& v, unsigned version);
template <class Archive>
void load(Archive& ar, XF_TWnd& v, unsigned version);
template <class Archive>
void serialize(Archive& ar, XF_AcouSource& v, unsigned version);
template <class Archive>
void save(Archive& ar, const XF_DirSource& v, unsigned version);
template <class Archive>
void load(Archive& ar, XF_DirSource& v, unsigned version);
template <class Archive>
void save(Archive& ar, const XF_Group& v, unsigned version);
template <class Archive>
void load(Archive& ar, XF_Group& v, unsigned version);
template <class Archive>
void save(Archive& ar, const XF_Dsa& v, unsigned version);
template <class Archive>
void load(Archive& ar, XF_Dsa& v, unsigned version);
template <class Archive>
void save(Archive& ar, const XF_Sub& v, unsigned version);
template <class Archive>
void load(Archive& ar, XF_Sub& v, unsigned version);
template <class Archive>
void save(Archive& ar, const XF_Polar& v, unsigned version);
template <class Archive>
void load(Archive& ar, XF_Polar& v, unsigned version);
template <class Archive>
void save(Archive& ar, const XF_Balloon& v, unsigned version);
template <class Archive>
void load(Archive& ar, XF_Balloon& v, unsigned version);
template <class Archive>
void save(Archive& ar, const XF_Model& v, unsigned version);
template <class Archive>
void load(Archive& ar, XF_Model& v, unsigned version);
template <class Archive>
void save(Archive& ar, const CExportData& v, unsigned version);
template <class Archive>
void load(Archive& ar, CExportData& v, unsigned version);

}
}

// The library creates the object of a stored pointer, and when reading its
// contents fails it neither destroys nor frees it. Curves, models and export data
// it creates are logged while a CreatedCurveLog is alive on the thread, so that
// the reader of a model file can delete what was read halfway.
class CreatedCurveLog
{
public:
    CreatedCurveLog();
    ~CreatedCurveLog();

    CreatedCurveLog(const CreatedCurveLog&) = delete;
    CreatedCurveLog& operator=(const CreatedCurveLog&) = delete;

    // The first curve created since the log began, or null.
    XferFxnDisplay* First() const { return m_curves.empty() ? nullptr : m_curves.front(); }
    // Deletes what no other object created took over: curves outside any model,
    // models without groups and export data without a model. For a read that
    // failed.
    void DeleteOrphans();

    static void Note(XferFxnDisplay* curve);
    static void Note(XF_Model* model);
    static void Note(CExportData* data);
    static void Note(XferFxn* response);
    // The library resolves a stored reference to any object it read before,
    // whatever its class; a reader asks these before it uses what a pointer names.
    // Without a log on the thread nothing can be told, and every answer is true.
    static std::size_t CurvesCreated();
    static bool IsCurveCreatedAt(std::size_t index, const XferFxnDisplay* curve);
    static bool IsCreated(const XF_Model* model);
    static bool IsCreated(const CExportData* data);
    // True for a response this read created through a pointer, which the caller
    // then owns: the log lets it go. Without a log, true.
    static bool TakeCreated(XferFxn* response);
    // The groups and models whose contents are being read on this thread: a
    // stored reference to one of them would nest it in itself.
    static bool IsBeingRead(const void* object);

    // How much the log holds; a reader that deletes what it read since a mark
    // takes it off the log first, so that no later pointer passes for it.
    struct Mark {
        std::size_t curves = 0;
        std::size_t models = 0;
        std::size_t exportData = 0;
    };
    static Mark Now();
    static void ForgetSince(const Mark& mark);

    // Marks an object as being read for the lifetime of the mark.
    class ReadingMark
    {
    public:
        explicit ReadingMark(const void* object);
        ~ReadingMark();

        ReadingMark(const ReadingMark&) = delete;
        ReadingMark& operator=(const ReadingMark&) = delete;

    private:
        const void* m_object;
    };

private:
    std::vector<XferFxnDisplay*> m_curves;
    std::vector<XF_Model*> m_models;
    std::vector<CExportData*> m_exportData;
    std::vector<XferFxn*> m_responses;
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

// The model a stored pointer names starts as the archive factory's model.
inline void load_construct_data(boost::archive::polymorphic_iarchive&, XF_Model* model, unsigned)
{
    ::new (model) XF_Model();
    CreatedCurveLog::Note(model);
}

inline void load_construct_data(boost::archive::polymorphic_iarchive&, CExportData* data, unsigned)
{
    ::new (data) CExportData();
    CreatedCurveLog::Note(data);
}

inline void load_construct_data(boost::archive::polymorphic_iarchive&, XferFxn* response, unsigned)
{
    ::new (response) XferFxn();
    CreatedCurveLog::Note(response);
}

BOOST_SERIALIZATION_SPLIT_FREE(SweepDef)
BOOST_SERIALIZATION_SPLIT_FREE(XferFxn)
BOOST_SERIALIZATION_SPLIT_FREE(XferFxnDisplay)
BOOST_SERIALIZATION_SPLIT_FREE(XF_Formula)
BOOST_SERIALIZATION_SPLIT_FREE(XF_TWnd)
BOOST_SERIALIZATION_SPLIT_FREE(XF_DirSource)
BOOST_SERIALIZATION_SPLIT_FREE(XF_Group)
BOOST_SERIALIZATION_SPLIT_FREE(XF_Dsa)
BOOST_SERIALIZATION_SPLIT_FREE(XF_Sub)
BOOST_SERIALIZATION_SPLIT_FREE(XF_Polar)
BOOST_SERIALIZATION_SPLIT_FREE(XF_Balloon)
BOOST_SERIALIZATION_SPLIT_FREE(XF_Model)
BOOST_SERIALIZATION_SPLIT_FREE(CExportData)

BOOST_CLASS_EXPORT_KEY2(ecomplex, "ecomplex")
BOOST_CLASS_EXPORT_KEY2(SweepDef, "SweepDef")
BOOST_CLASS_EXPORT_KEY2(XferFxn, "XferFxn")
BOOST_CLASS_EXPORT_KEY2(CSmoothDef, "CSmoothDef")
BOOST_CLASS_EXPORT_KEY2(XFGL::vector, "XFGL::vector")
BOOST_CLASS_EXPORT_KEY2(quaternion, "quaternion")
BOOST_CLASS_EXPORT_KEY2(XferFxnDisplay, "XferFxnDisplay")
BOOST_CLASS_EXPORT_KEY2(XF_Formula, "XF_Formula")
BOOST_CLASS_EXPORT_KEY2(XF_TWnd, "XF_TWnd")
BOOST_CLASS_EXPORT_KEY2(XF_AcouSource, "XF_AcouSource")
BOOST_CLASS_EXPORT_KEY2(XF_DirSource, "XF_DirSource")
BOOST_CLASS_EXPORT_KEY2(XF_Group, "XF_Group")
BOOST_CLASS_EXPORT_KEY2(XF_Dsa, "XF_Dsa")
BOOST_CLASS_EXPORT_KEY2(XF_Sub, "XF_Sub")
BOOST_CLASS_EXPORT_KEY2(XF_Polar, "XF_Polar")
BOOST_CLASS_EXPORT_KEY2(XF_Balloon, "XF_Balloon")
// Its multiplier map is keyed by the members since version 1.
BOOST_CLASS_VERSION(XF_Balloon, 1)
BOOST_CLASS_EXPORT_KEY2(XF_Model, "XF_Model")
BOOST_CLASS_EXPORT_KEY2(CExportData, "CExportData")
