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
    static void Replace(XF_Model& model, CExportData* data) { model.ReplaceExportData(data); }
};

namespace {

void Refuse(const char* fault)
{
    throw boost::archive::archive_exception(boost::archive::archive_exception::other_exception, fault);
}

}

namespace boost {
namespace serialization {

template <class Archive>
void save(Archive& ar, const XF_Model& v, unsigned)
{
    const ModelArchiveScope scope;
    const int nextKey = v.NextCurveKey;
    const int revision = v.ModelRev;
    ar << make_nvp("NextCurveKey", nextKey) << make_nvp("m_temperature", v.m_temperature)
       << make_nvp("m_humidity", v.m_humidity) << make_nvp("m_pressure", v.m_pressure)
       << make_nvp("ModelRev", revision) << make_nvp("description", v.description)
       << make_nvp("m_dInterferenceWidth", ModelPortableForm::Interference(v));
    {
        const std::lock_guard<std::mutex> lock(ModelPortableForm::Guard(v));
        const CExportData* data = ModelPortableForm::ExportData(v);
        ar << make_nvp("m_pExportData", data);
    }
    const int count = static_cast<int>(v.Curves().size());
    ar << make_nvp("StdSweep", v.StdSweep) << make_nvp("CurveMap.Size", count);
    for (const auto& entry : v.Curves()) {
        const int key = entry.first;
        const XferFxnDisplay* curve = entry.second;
        ar << make_nvp("XferFxnDisplay_Key", key) << make_nvp("XferFxnDisplay", curve);
    }
}

template <class Archive>
void load(Archive& ar, XF_Model& v, unsigned)
{
    const ModelArchiveScope scope;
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
    if (data) {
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
        if (!curves.emplace(key, curve).second) {
            // Everything read since the mark belongs to the dropped curve.
            CreatedCurveLog::ForgetSince(mark);
            delete curve;
            continue;
        }
        curve->m_pModel = &v;
    }
}

template <class Archive>
void save(Archive& ar, const CExportData& v, unsigned)
{
    // No balloon is ever held here, so none is written.
    const bool absent = false;
    ar << make_nvp("SaveRawBalloon", absent) << make_nvp("SaveProcBalloon", absent)
       << make_nvp("m_dExpMicDistM", v.m_dExpMicDistM);
}

template <class Archive>
void load(Archive& ar, CExportData& v, unsigned)
{
    bool raw;
    bool processed;
    ar >> make_nvp("SaveRawBalloon", raw) >> make_nvp("SaveProcBalloon", processed);
    if (raw || processed)
        throw archive::archive_exception(archive::archive_exception::unregistered_class);
    ar >> make_nvp("m_dExpMicDistM", v.m_dExpMicDistM);
    v.m_nRevision = -1;
}

#define SONO_PORTABLE_SPLIT_FORM(type)                                                        \
    template void save(archive::polymorphic_oarchive&, const type&, unsigned);               \
    template void load(archive::polymorphic_iarchive&, type&, unsigned);

SONO_PORTABLE_SPLIT_FORM(XF_Model)
SONO_PORTABLE_SPLIT_FORM(CExportData)

#undef SONO_PORTABLE_SPLIT_FORM

}
}

BOOST_CLASS_EXPORT_IMPLEMENT(XF_Model)
BOOST_CLASS_EXPORT_IMPLEMENT(CExportData)
