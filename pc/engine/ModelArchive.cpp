// The engine document in the framework's binary archive.

#include "engine/Model.h"

#include "engine/ModelArchiveScope.h"
#include "engine/XferFxnDisplay.h"
#include "mfc/Archive.h"

#include <cstdint>
#include <limits>

namespace {

constexpr std::int32_t modelArchiveVersion = 10;
constexpr std::int32_t versionWithPressure = 7;
constexpr std::int32_t versionWithRevision = 5;
constexpr std::int32_t versionWithDescription = 6;
constexpr std::int32_t versionWithInterference = 8;
constexpr std::int32_t versionWithExportData = 9;
// Records up to this version run straight from the humidity to the sweep, with none of the fields
// in between.
constexpr std::int32_t lastVersionWithoutSettings = 4;
constexpr int revisionOfOldFiles = 1;
// A stored key and the shortest object record.
constexpr std::size_t smallestCurveEntry = sizeof(std::uint16_t) + sizeof(std::uint16_t);

}

void XF_Model::Serialize(CArchive& ar)
{
    const ModelArchiveScope scope;
    if (ar.IsStoring()) {
        // Keys are stored in 16 bits; any other would read back as another key.
        for (const auto& entry : m_Curves) {
            // The whole map is checked before this call writes anything, so a refusal leaves none
            // of this model's fields in the archive. Cast to 16 bits, key 65537 would come back as
            // 1.
            if (entry.first < 0 || entry.first > std::numeric_limits<std::uint16_t>::max())
                throw CArchiveException(CArchiveException::genericException,
                    "curve key " + std::to_string(entry.first) + " cannot be stored");
        }
        ar << modelArchiveVersion << static_cast<std::int32_t>(NextCurveKey) << m_temperature << m_humidity << m_pressure
           << static_cast<std::int32_t>(ModelRev) << description << m_dInterferenceWidth;
        {
            // Holding the guard keeps a calculation that ends meanwhile from deleting the export
            // data while it is being written.
            const std::lock_guard<std::mutex> lock(m_ExportGuard);
            m_pExportData->Serialize(ar);
        }
        StdSweep.Serialize(ar);
        ar.WriteCount(m_Curves.size());
        for (const auto& entry : m_Curves) {
            ar << static_cast<std::uint16_t>(entry.first);
            ar.WriteObject(entry.second);
        }
        m_bRecalculating = false;
        return;
    }
    std::int32_t version;
    std::int32_t nextKey;
    ar >> version >> nextKey >> m_temperature >> m_humidity;
    NextCurveKey = nextKey;
    ModelRev = revisionOfOldFiles;
    description.clear();
    if (version > lastVersionWithoutSettings) {
        // The pressure comes first in the record although it needs a higher version than the two
        // fields after it: a version 6 record yields revision and description but leaves
        // m_pressure as it was.
        if (version >= versionWithPressure)
            ar >> m_pressure;
        if (version >= versionWithRevision) {
            std::int32_t revision;
            ar >> revision;
            ModelRev = revision;
        }
        if (version >= versionWithDescription)
            ar >> description;
        if (version >= versionWithInterference)
            ar >> m_dInterferenceWidth;
        if (version >= versionWithExportData) {
            const std::lock_guard<std::mutex> lock(m_ExportGuard);
            m_pExportData->Serialize(ar);
            m_pExportData->m_pModel = this;
            if (version == versionWithExportData)
                m_pExportData->UpgradeFromOldLayout();
        }
    }
    StdSweep.Serialize(ar);
    const std::uint64_t count = ar.ReadCount();
    // An entry takes at least 2 + 2 = 4 bytes; the count is held against that before the loop runs
    // on it.
    ar.CheckCount(count, smallestCurveEntry);
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint16_t key;
        ar >> key;
        // Taken before the curve is read, so that it covers the curve and the objects read inside
        // it.
        const std::size_t mark = ar.ObjectMark();
        auto* curve = static_cast<XferFxnDisplay*>(ar.ReadObject(XferFxnDisplay::GetThisClass()));
        if (!curve)
            continue;
        // A curve read before belongs to the model that read it first.
        if (!ar.WasLastObjectNew())
            throw CArchiveException(CArchiveException::badIndex, "archive stores one curve twice");
        // The first curve under a key stays. A later one is deleted, and its objects are struck
        // from the archive's list beforehand so that no later reference resolves to freed memory.
        if (!m_Curves.emplace(key, curve).second) {
            ar.ForgetObjectsSince(mark);
            delete curve;
            continue;
        }
        curve->m_pModel = this;
    }
    m_bRecalculating = false;
}
