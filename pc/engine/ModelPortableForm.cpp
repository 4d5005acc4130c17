// The portable form of the engine document and its export data.

#include "engine/ModelArchiveScope.h"
#include "engine/PortableForms.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/polymorphic_iarchive.hpp>
#include <boost/archive/polymorphic_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>

// The model's private fields, for its portable form.
struct ModelPortableForm {
    static std::mutex& Guard(const XF_Model& model) { return model.m_ExportGuard; }
    static CExportData* ExportData(const XF_Model& model) { return model.m_pExportData; }
    static double& Interference(XF_Model& model) { return model.m_dInterferenceWidth; }
    static const double& Interference(const XF_Model& model) { return model.m_dInterferenceWidth; }
    static XF_Model::CurveMap& Curves(XF_Model& model) { return model.m_Curves; }
    // Goes through ReplaceExportData, which takes the export guard itself; a caller must not hold
    // that guard already.
    static void Replace(XF_Model& model, CExportData* data) { model.ReplaceExportData(data); }
};

// The export data's private parts, for its portable form.
struct ExportDataPortableForm {
    // Brings the object to a state without results before a load, so that balloons the archive
    // leaves out are absent afterwards instead of left over from earlier. The revision stays -1
    // unless a raw balloon brings its own.
    static void Empty(CExportData& data)
    {
        data.DeleteBalloons();
        data.m_pXFGlobalMax.reset();
        data.m_LevelIndex.clear();
        data.DeleteIsobars();
        data.m_nRevision = -1;
        data.m_bValid = false;
    }
    static void SetRaw(CExportData& data, XF_Balloon* balloon) { data.TakeBalloon(data.m_pRawBalloon, balloon); }
    static void SetProcessed(CExportData& data, XF_Balloon* balloon)
    {
        data.TakeBalloon(data.m_pProcBalloon, balloon);
    }
};

namespace {

// Ends the load by throwing, so the code after a call can rely on the condition just tested.
void Refuse(const char* fault)
{
    throw boost::archive::archive_exception(boost::archive::archive_exception::other_exception, fault);
}

// A balloon this very item creates, which the export data then owns; a stored
// reference to anything read before is another object's.
template <class Archive>
XF_Balloon* LoadBalloon(Archive& ar, const char* name)
{
    XF_Balloon* balloon = nullptr;
    // Both are taken before the read: the count serves to test whether this item created the
    // balloon, the mark to drop what was read with it from the log.
    const std::size_t created = CreatedCurveLog::CurvesCreated();
    const CreatedCurveLog::Mark mark = CreatedCurveLog::Now();
    ar >> boost::serialization::make_nvp(name, balloon);
    if (!balloon)
        Refuse("export data marks a balloon it does not hold");
    // The archive may resolve a stored pointer to an object it has already read. Owning such a
    // balloon here as well would delete it twice, so it must be new, without a model and not still
    // in the middle of its own load.
    if (!CreatedCurveLog::IsCurveCreatedAt(created, balloon) || balloon->m_pModel
        || CreatedCurveLog::IsBeingRead(balloon))
        Refuse("export data refers to a balloon read before");
    // Everything read since the mark belongs to the balloon, which the export
    // data deletes with it.
    CreatedCurveLog::ForgetSince(mark);
    return balloon;
}

}

namespace boost {
namespace serialization {

template <class Archive>
void save(Archive& ar, const XF_Model& v, unsigned)
{
    // Stays open while the curves are written, so nested models reached through group curves share
    // one registry.
    const ModelArchiveScope scope;
    const int nextKey = v.NextCurveKey;
    const int revision = v.ModelRev;
    ar << make_nvp("NextCurveKey", nextKey) << make_nvp("m_temperature", v.m_temperature)
       << make_nvp("m_humidity", v.m_humidity) << make_nvp("m_pressure", v.m_pressure)
       << make_nvp("ModelRev", revision) << make_nvp("description", v.description)
       << make_nvp("m_dInterferenceWidth", ModelPortableForm::Interference(v));
    {
        // Keeps a calculation that ends meanwhile from replacing and deleting the export data
        // during the write.
        const std::lock_guard<std::mutex> lock(ModelPortableForm::Guard(v));
        const CExportData* data = ModelPortableForm::ExportData(v);
        ar << make_nvp("m_pExportData", data);
    }
    const int count = static_cast<int>(v.Curves().size());
    ar << make_nvp("StdSweep", v.StdSweep) << make_nvp("CurveMap.Size", count);
    for (const auto& entry : v.Curves()) {
        const int key = entry.first;
        // Written through a pointer to the base class; the archive records the actual class with
        // it, so that load creates the same kind of curve.
        const XferFxnDisplay* curve = entry.second;
        ar << make_nvp("XferFxnDisplay_Key", key) << make_nvp("XferFxnDisplay", curve);
    }
}

template <class Archive>
void load(Archive& ar, XF_Model& v, unsigned)
{
    const ModelArchiveScope scope;
    // Marks this model as being read until the function ends, the loads of nested objects
    // included.
    const CreatedCurveLog::ReadingMark reading(&v);
    int nextKey;
    int revision;
    ar >> make_nvp("NextCurveKey", nextKey) >> make_nvp("m_temperature", v.m_temperature)
        >> make_nvp("m_humidity", v.m_humidity) >> make_nvp("m_pressure", v.m_pressure)
        >> make_nvp("ModelRev", revision) >> make_nvp("description", v.description)
        >> make_nvp("m_dInterferenceWidth", ModelPortableForm::Interference(v));
    v.NextCurveKey = nextKey;
    v.ModelRev = revision;
    CExportData* data = nullptr;
    ar >> make_nvp("m_pExportData", data);
    // Null leaves the model with the export data it already has.
    if (data) {
        // Replace sets m_pModel, so if two models refer to one stored object, the second finds the
        // pointer set and is refused. Otherwise both would delete it.
        if (!CreatedCurveLog::IsCreated(data) || data->m_pModel)
            Refuse("export data of two models");
        ModelPortableForm::Replace(v, data);
    }
    int count;
    ar >> make_nvp("StdSweep", v.StdSweep) >> make_nvp("CurveMap.Size", count);
    XF_Model::CurveMap& curves = ModelPortableForm::Curves(v);
    for (int i = 0; i < count; ++i) {
        int key;
        XferFxnDisplay* curve = nullptr;
        ar >> make_nvp("XferFxnDisplay_Key", key);
        // Taken anew for each entry, after its key, so that the test and the mark concern this
        // curve and what it contains.
        const std::size_t created = CreatedCurveLog::CurvesCreated();
        const CreatedCurveLog::Mark mark = CreatedCurveLog::Now();
        ar >> make_nvp("XferFxnDisplay", curve);
        if (!curve)
            continue;
        // Only a curve this very item created is a curve of this model: a
        // reference to anything read before is another object's, of any class.
        if (!CreatedCurveLog::IsCurveCreatedAt(created, curve) || curve->m_pModel
            || CreatedCurveLog::IsBeingRead(curve))
            Refuse("a curve refers to an object read before");
        // The first curve under a key wins: if key 3 comes twice, the second curve is deleted and
        // the loop goes on with the next entry.
        if (!curves.emplace(key, curve).second) {
            // Everything read since the mark belongs to the dropped curve.
            CreatedCurveLog::ForgetSince(mark);
            delete curve;
            continue;
        }
        // Set only once the map holds the curve. A later entry that refers to the same curve is
        // then refused by the m_pModel test above.
        curve->m_pModel = &v;
    }
}

template <class Archive>
void save(Archive& ar, const CExportData& v, unsigned)
{
    // Asked once, so both flags rest on the same answer. Balloons that are out of date are not
    // written, and the loaded object then has none.
    const bool current = v.IsUpToDate();
    const bool raw = v.m_pRawBalloon && current;
    const bool processed = v.m_pProcBalloon && current;
    // The flags go first because load needs them to know which of the following blocks are there.
    ar << make_nvp("SaveRawBalloon", raw) << make_nvp("SaveProcBalloon", processed);
    if (raw) {
        const XF_Balloon* balloon = v.m_pRawBalloon;
        // The revision travels with the raw balloon alone. With only a processed balloon stored,
        // the loaded object keeps the -1 that Empty sets.
        const int revision = v.m_nRevision;
        ar << make_nvp("m_pRawBalloon", balloon) << make_nvp("m_nRevision", revision);
    }
    if (processed) {
        const XF_Balloon* balloon = v.m_pProcBalloon;
        // May be null; the archive stores a null pointer as such, and load accepts it.
        const XferFxn* maximum = v.m_pXFGlobalMax.get();
        const int phiCount = v.m_nPhiCount;
        const int thetaCount = v.m_nThetaCount;
        ar << make_nvp("m_pProcBalloon", balloon) << make_nvp("m_pXFGlobalMax", maximum)
           << make_nvp("m_dPhiInc", v.m_dPhiInc) << make_nvp("m_nPhiCount", phiCount)
           << make_nvp("m_dThetaInc", v.m_dThetaInc) << make_nvp("m_nThetaCount", thetaCount)
           << make_nvp("m_cDataSweep", v.m_cDataSweep);
    }
    // Written whether or not a balloon is, so it must stay outside both blocks here and in load.
    ar << make_nvp("m_dExpMicDistM", v.m_dExpMicDistM);
}

template <class Archive>
void load(Archive& ar, CExportData& v, unsigned)
{
    ExportDataPortableForm::Empty(v);
    bool raw;
    bool processed;
    ar >> make_nvp("SaveRawBalloon", raw) >> make_nvp("SaveProcBalloon", processed);
    if (raw) {
        // Handed over as soon as it is read, so that the export data already owns the balloon if a
        // later item throws.
        ExportDataPortableForm::SetRaw(v, LoadBalloon(ar, "m_pRawBalloon"));
        int revision;
        ar >> make_nvp("m_nRevision", revision);
        v.m_nRevision = revision;
    }
    if (processed) {
        ExportDataPortableForm::SetProcessed(v, LoadBalloon(ar, "m_pProcBalloon"));
        XferFxn* maximum = nullptr;
        ar >> make_nvp("m_pXFGlobalMax", maximum);
        // The unique_ptr below becomes the owner, so a response this load did not create, which
        // may belong to another object, is refused.
        if (maximum && !CreatedCurveLog::TakeCreated(maximum))
            Refuse("export data refers to a response read before");
        v.m_pXFGlobalMax.reset(maximum);
        int phiCount;
        int thetaCount;
        // Step sizes, counts and sweep come only with a processed balloon; without one the object
        // keeps the values it had.
        ar >> make_nvp("m_dPhiInc", v.m_dPhiInc) >> make_nvp("m_nPhiCount", phiCount)
            >> make_nvp("m_dThetaInc", v.m_dThetaInc) >> make_nvp("m_nThetaCount", thetaCount)
            >> make_nvp("m_cDataSweep", v.m_cDataSweep);
        v.m_nPhiCount = phiCount;
        v.m_nThetaCount = thetaCount;
    }
    ar >> make_nvp("m_dExpMicDistM", v.m_dExpMicDistM);
}

// Instantiates both templates for the polymorphic archives, so their bodies can stay in this
// source file while other sources link to them.
#define SONO_PORTABLE_SPLIT_FORM(type)                                                        \
    template void save(archive::polymorphic_oarchive&, const type&, unsigned);               \
    template void load(archive::polymorphic_iarchive&, type&, unsigned);

SONO_PORTABLE_SPLIT_FORM(XF_Model)
SONO_PORTABLE_SPLIT_FORM(CExportData)

#undef SONO_PORTABLE_SPLIT_FORM

}
}

// Registers the class with the archives, so that an object stored through a base pointer can be
// created again by its recorded name.
BOOST_CLASS_EXPORT_IMPLEMENT(XF_Model)
BOOST_CLASS_EXPORT_IMPLEMENT(CExportData)
