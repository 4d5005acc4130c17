/*
 * Reads and writes the engine's value types through Boost's polymorphic archives, and keeps track
 * of what a reading creates. Types that need conversion or a check after reading have separate
 * save and load functions, the others one serialize for both directions. The load functions for
 * sweeps and responses end in ThrowIfUnsound, so bad stored data stops the reading with an archive
 * exception. CreatedCurveLog records new objects for the current thread, so that DeleteOrphans can
 * remove those that found no owner.
 */
#include "engine/PortableForms.h"

#include "engine/PortableLists.h"
#include "engine/StoredForms.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/polymorphic_iarchive.hpp>
#include <boost/archive/polymorphic_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/wrapper.hpp>

#include <algorithm>
#include <cstdint>
#include <set>

namespace {

// A null fault means that the check found nothing wrong.
void ThrowIfUnsound(const char* fault)
{
    if (fault)
        throw boost::archive::archive_exception(boost::archive::archive_exception::other_exception, fault);
}

}

namespace {

// Both are kept per thread, so readings on different threads do not see each other's objects.
thread_local CreatedCurveLog* currentCurveLog = nullptr;
thread_local std::set<const void*> objectsBeingRead;

}

// Logs nest: the new one receives all notes until its destructor puts the previous one back. They
// must therefore end in reverse order, on the thread that made them.
CreatedCurveLog::CreatedCurveLog()
    : m_previous(currentCurveLog)
{
    currentCurveLog = this;
}

// Deletes nothing by itself; orphans go only when DeleteOrphans is called.
CreatedCurveLog::~CreatedCurveLog()
{
    currentCurveLog = m_previous;
}

void CreatedCurveLog::Note(XferFxnDisplay* curve)
{
    if (currentCurveLog)
        currentCurveLog->m_curves.push_back(curve);
}

void CreatedCurveLog::Note(XF_Model* model)
{
    if (currentCurveLog)
        currentCurveLog->m_models.push_back(model);
}

void CreatedCurveLog::Note(CExportData* data)
{
    if (currentCurveLog)
        currentCurveLog->m_exportData.push_back(data);
}

// A curve or export data without m_pModel, or a model without owners, counts as an orphan. If a
// curve was taken by a model that nobody owns, only the model is deleted here, and the curve is
// left to it.
void CreatedCurveLog::DeleteOrphans()
{
    // Decided for all before any goes: an owner takes what it owns with it.
    std::vector<XferFxnDisplay*> curves;
    for (XferFxnDisplay* curve : m_curves) {
        if (!curve->m_pModel)
            curves.push_back(curve);
    }
    std::vector<XF_Model*> models;
    for (XF_Model* model : m_models) {
        if (model->Owners().empty())
            models.push_back(model);
    }
    std::vector<CExportData*> exportData;
    for (CExportData* data : m_exportData) {
        if (!data->m_pModel)
            exportData.push_back(data);
    }
    // A response nobody took is owned by nobody.
    std::vector<XferFxn*> responses;
    // The lists are emptied before the first delete, so the log holds no dangling pointers and a
    // second call finds nothing to do.
    responses.swap(m_responses);
    m_curves.clear();
    m_models.clear();
    m_exportData.clear();
    for (XferFxnDisplay* curve : curves)
        delete curve;
    for (XF_Model* model : models)
        delete model;
    for (CExportData* data : exportData)
        delete data;
    for (XferFxn* response : responses)
        delete response;
}

std::size_t CreatedCurveLog::CurvesCreated()
{
    return currentCurveLog ? currentCurveLog->m_curves.size() : 0;
}

// With CurvesCreated() taken before a read as the index, true means that the curve is the first
// one noted since then, not an object met earlier.
bool CreatedCurveLog::IsCurveCreatedAt(std::size_t index, const XferFxnDisplay* curve)
{
    // Without a log there is nothing to compare with, so the answer is yes; the other queries on
    // created objects do the same.
    if (!currentCurveLog)
        return true;
    const auto& curves = currentCurveLog->m_curves;
    return index < curves.size() && curves[index] == curve;
}

bool CreatedCurveLog::IsCreated(const XF_Model* model)
{
    if (!currentCurveLog)
        return true;
    const auto& models = currentCurveLog->m_models;
    return std::find(models.begin(), models.end(), model) != models.end();
}

void CreatedCurveLog::Note(XferFxn* response)
{
    if (currentCurveLog)
        currentCurveLog->m_responses.push_back(response);
}

// Hands ownership to the caller: the entry is removed, so DeleteOrphans leaves the response alone
// and a second take of the same pointer fails while a log is current.
bool CreatedCurveLog::TakeCreated(XferFxn* response)
{
    if (!currentCurveLog)
        return true;
    auto& created = currentCurveLog->m_responses;
    const auto found = std::find(created.begin(), created.end(), response);
    if (found == created.end())
        return false;
    created.erase(found);
    return true;
}

bool CreatedCurveLog::IsCreated(const CExportData* data)
{
    if (!currentCurveLog)
        return true;
    const auto& created = currentCurveLog->m_exportData;
    return std::find(created.begin(), created.end(), data) != created.end();
}

CreatedCurveLog::Mark CreatedCurveLog::Now()
{
    if (!currentCurveLog)
        return Mark{};
    // Responses are not part of a mark; they leave the log through TakeCreated or DeleteOrphans.
    return Mark{currentCurveLog->m_curves.size(), currentCurveLog->m_models.size(),
        currentCurveLog->m_exportData.size()};
}

void CreatedCurveLog::ForgetSince(const Mark& mark)
{
    if (!currentCurveLog)
        return;
    // Forgetting does not delete: from here on someone else must answer for the dropped objects.
    // The smaller size is used because resize could also grow a list: with a mark of 5 and 3
    // curves left, it would add two null pointers, which DeleteOrphans would then dereference.
    auto& log = *currentCurveLog;
    log.m_curves.resize(std::min(log.m_curves.size(), mark.curves));
    log.m_models.resize(std::min(log.m_models.size(), mark.models));
    log.m_exportData.resize(std::min(log.m_exportData.size(), mark.exportData));
}

bool CreatedCurveLog::IsBeingRead(const void* object)
{
    return objectsBeingRead.count(object) != 0;
}

// Marks the object for the lifetime of this guard, also when an exception ends the reading. The
// set holds an object once, so one object should carry one mark at a time.
CreatedCurveLog::ReadingMark::ReadingMark(const void* object)
    : m_object(object)
{
    objectsBeingRead.insert(object);
}

CreatedCurveLog::ReadingMark::~ReadingMark()
{
    objectsBeingRead.erase(m_object);
}

namespace boost {
namespace serialization {

// More specialised than Boost's own vector template, so overload resolution picks this for these
// items and reading goes through LoadPortableItems.
template <class Archive>
void load(Archive& ar, std::vector<ecomplex>& values, unsigned)
{
    LoadPortableItems(ar, values);
}

template <class Archive>
void load(Archive& ar, std::vector<XFGL::vector>& points, unsigned)
{
    LoadPortableItems(ar, points);
}

template <class Archive>
void serialize(Archive& ar, ecomplex& v, unsigned)
{
    ar& make_nvp("R", v.R) & make_nvp("X", v.X);
}

template <class Archive>
void serialize(Archive& ar, ResponsePoint& v, unsigned)
{
    ar& make_nvp("f", v.f) & make_nvp("V", v.V);
}

template <class Archive>
void save(Archive& ar, const SweepDef& v, unsigned)
{
    // make_nvp keeps a reference, so the converted values need named variables. Plain ints also
    // keep the stored form independent of the types of the members.
    const int type = v.m_SweepType;
    const int count = v.NumPts;
    ar << make_nvp("m_SweepType", type) << make_nvp("m_StartF", v.m_StartF) << make_nvp("m_StopF", v.m_StopF)
       << make_nvp("m_PointsPerOctave", v.m_PointsPerOctave) << make_nvp("m_LinSpc", v.m_LinSpc)
       << make_nvp("NumPts", count);
    // Written last and only for a list; load has read the type by then and knows whether to expect
    // it.
    if (type == SweepDef::List)
        ar << make_nvp("m_dFreq", v.m_dFreq);
}

template <class Archive>
void load(Archive& ar, SweepDef& v, unsigned)
{
    int type;
    int count;
    double pointsPerOctave;
    ar >> make_nvp("m_SweepType", type) >> make_nvp("m_StartF", v.m_StartF) >> make_nvp("m_StopF", v.m_StopF)
        >> make_nvp("m_PointsPerOctave", pointsPerOctave) >> make_nvp("m_LinSpc", v.m_LinSpc)
        >> make_nvp("NumPts", count);
    v.m_SweepType = type;
    v.NumPts = count;
    // A sweep that is not a list must not keep frequencies from its earlier contents.
    v.m_dFreq.clear();
    if (type == SweepDef::List) {
        PortableList<double> frequencies(v.m_dFreq);
        ar >> make_nvp("m_dFreq", frequencies);
    }
    // Goes through the setter, after type, limits and count are in place, so the check below sees
    // the finished sweep. If it throws, v has already been overwritten.
    v.SetPointsPerOctave(pointsPerOctave);
    ThrowIfUnsound(UnsoundStoredSweep(v));
}

template <class Archive>
void save(Archive& ar, const XferFxn& v, unsigned)
{
    // The sweep is stored under the name m_dFreq; load has to use the same name and order, since
    // archives with tags compare the names.
    ar << make_nvp("t0", v.t0) << make_nvp("m_xValue", v.m_xValue) << make_nvp("m_dFreq", v.m_Sweep);
}

template <class Archive>
void load(Archive& ar, XferFxn& v, unsigned)
{
    ar >> make_nvp("t0", v.t0) >> make_nvp("m_xValue", v.m_xValue) >> make_nvp("m_dFreq", v.m_Sweep);
    // The wide-sweep flag is not stored, so a response that is read starts without it.
    v.SetWideSweep(false);
    ThrowIfUnsound(UnsoundStoredResponse(v));
}

template <class Archive>
void serialize(Archive& ar, CSmoothDef& v, unsigned)
{
    // The one chain serves both directions, so changing its order or names changes the stored
    // form.
    ar& make_nvp("OctaveFraction", v.OctaveFraction) & make_nvp("SmoothType", v.SmoothType)
        & make_nvp("WindowShape", v.WindowShape) & make_nvp("LinLogSmoothing", v.LinLogSmoothing)
        & make_nvp("FrequencyWidth", v.FrequencyWidth) & make_nvp("TrackT0", v.TrackT0);
}

template <class Archive>
void serialize(Archive& ar, XFGL::vector& v, unsigned)
{
    ar& make_nvp("x", v.x) & make_nvp("y", v.y) & make_nvp("z", v.z);
}

template <class Archive>
void serialize(Archive& ar, quaternion& v, unsigned)
{
    ar& make_nvp("elem", v.elem);
}

template <class Archive>
void save(Archive& ar, const XferFxnDisplay& v, unsigned)
{
    const int displayView = v.DisplayView;
    const unsigned long color = v.color;
    const int penWidth = v.PenWidth;
    const long descLocX = v.DescLocX;
    const long descLocY = v.DescLocY;
    const int revision = v.revision;
    // The owning model is not written; a curve that has been read belongs to whoever takes it.
    // Every item here has its counterpart at the same place in load.
    ar << make_nvp("DisplayView", displayView) << make_nvp("description", v.description)
       << make_nvp("ConciseID", v.ConciseID) << make_nvp("color", color) << make_nvp("PenWidth", penWidth)
       << make_nvp("smoothing", v.smoothing) << make_nvp("DescLocX", descLocX) << make_nvp("DescLocY", descLocY)
       << make_nvp("revision", revision) << make_nvp("visible", v.visible)
       << make_nvp("LockDescription", v.LockDescription) << make_nvp("PreventDelete", v.PreventDelete)
       << make_nvp("m_bSmoothingActive", v.m_bSmoothingActive) << make_nvp("m_dMicDist", v.m_dMicDist)
       << make_nvp("m_dMicAngle", v.m_dMicAngle) << make_nvp("m_dMsmtTemp", v.m_dMsmtTemp)
       << make_nvp("m_dMsmtHumidity", v.m_dMsmtHumidity) << make_nvp("m_bSpecTemp", v.m_bSpecTemp)
       << make_nvp("m_dOffsetDelay", v.m_dOffsetDelay) << make_nvp("m_szHistory", v.m_szHistory)
       << make_nvp("m_XferFxn", v.m_XferFxn) << make_nvp("m_Impulse", v.m_Impulse)
       << make_nvp("m_SmoothDef", v.m_SmoothDef);
}

template <class Archive>
void load(Archive& ar, XferFxnDisplay& v, unsigned)
{
    int displayView;
    unsigned long color;
    int penWidth;
    long descLocX;
    long descLocY;
    int revision;
    ar >> make_nvp("DisplayView", displayView) >> make_nvp("description", v.description)
        >> make_nvp("ConciseID", v.ConciseID) >> make_nvp("color", color) >> make_nvp("PenWidth", penWidth)
        >> make_nvp("smoothing", v.smoothing) >> make_nvp("DescLocX", descLocX) >> make_nvp("DescLocY", descLocY)
        >> make_nvp("revision", revision) >> make_nvp("visible", v.visible)
        >> make_nvp("LockDescription", v.LockDescription) >> make_nvp("PreventDelete", v.PreventDelete)
        >> make_nvp("m_bSmoothingActive", v.m_bSmoothingActive) >> make_nvp("m_dMicDist", v.m_dMicDist)
        >> make_nvp("m_dMicAngle", v.m_dMicAngle) >> make_nvp("m_dMsmtTemp", v.m_dMsmtTemp)
        >> make_nvp("m_dMsmtHumidity", v.m_dMsmtHumidity) >> make_nvp("m_bSpecTemp", v.m_bSpecTemp)
        >> make_nvp("m_dOffsetDelay", v.m_dOffsetDelay) >> make_nvp("m_szHistory", v.m_szHistory)
        >> make_nvp("m_XferFxn", v.m_XferFxn) >> make_nvp("m_Impulse", v.m_Impulse)
        >> make_nvp("m_SmoothDef", v.m_SmoothDef);
    // These are copied only after the whole record has been read, so a failed read leaves them
    // unchanged, while the fields read in place may already be overwritten. Colour and label
    // position travel as long, whose width depends on the platform, and are narrowed to 32 bits
    // here.
    v.DisplayView = displayView;
    v.color = static_cast<std::uint32_t>(color);
    v.PenWidth = penWidth;
    v.DescLocX = static_cast<std::int32_t>(descLocX);
    v.DescLocY = static_cast<std::int32_t>(descLocY);
    v.revision = revision;
}

// The template bodies are visible only in this source file, so code elsewhere links against these
// instantiations. A new type needs a line below, and another kind of archive needs its own
// instantiation.
#define SONO_PORTABLE_FORM(function, type)                                                   \
    template void function(archive::polymorphic_iarchive&, type&, unsigned);                 \
    template void function(archive::polymorphic_oarchive&, type&, unsigned);

SONO_PORTABLE_FORM(serialize, ecomplex)
SONO_PORTABLE_FORM(serialize, ResponsePoint)
SONO_PORTABLE_FORM(serialize, CSmoothDef)
SONO_PORTABLE_FORM(serialize, XFGL::vector)
SONO_PORTABLE_FORM(serialize, quaternion)

#undef SONO_PORTABLE_FORM

#define SONO_PORTABLE_SPLIT_FORM(type)                                                        \
    template void save(archive::polymorphic_oarchive&, const type&, unsigned);               \
    template void load(archive::polymorphic_iarchive&, type&, unsigned);

SONO_PORTABLE_SPLIT_FORM(SweepDef)
SONO_PORTABLE_SPLIT_FORM(XferFxn)
SONO_PORTABLE_SPLIT_FORM(XferFxnDisplay)

template void load(archive::polymorphic_iarchive&, std::vector<ecomplex>&, unsigned);
template void load(archive::polymorphic_iarchive&, std::vector<XFGL::vector>&, unsigned);

#undef SONO_PORTABLE_SPLIT_FORM

}
}

// Registers the types for reading and writing through base class pointers. The macro has to stand
// at global scope and covers the archive classes whose headers are included above it.
BOOST_CLASS_EXPORT_IMPLEMENT(ecomplex)
BOOST_CLASS_EXPORT_IMPLEMENT(SweepDef)
BOOST_CLASS_EXPORT_IMPLEMENT(XferFxn)
BOOST_CLASS_EXPORT_IMPLEMENT(CSmoothDef)
BOOST_CLASS_EXPORT_IMPLEMENT(XFGL::vector)
BOOST_CLASS_EXPORT_IMPLEMENT(quaternion)
BOOST_CLASS_EXPORT_IMPLEMENT(XferFxnDisplay)
