// The MFC form of the export data.

#include "engine/Balloon.h"
#include "engine/ExportData.h"
#include "engine/RegistryText.h"
#include "mfc/Archive.h"

namespace {

constexpr std::int32_t currentLayout = 2;
constexpr std::int32_t oldLayout = 1;
constexpr std::int32_t absent = 0;
constexpr std::int32_t present = 1;
const char* const oldLayoutKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\ZOK\\Glimno\\ExportOld";
const char* const oldLayoutValue = "Old";
const char* const oldLayoutOn = "TRUE";

// A balloon the stream holds as a new object; one it refers back to is another
// object's.
XF_Balloon* ReadBalloon(CArchive& ar)
{
    // A presence marker promises a balloon, so a null object is an error as well and callers get a
    // non-null pointer.
    auto* balloon = ar.ReadObjectOf<XF_Balloon>();
    if (balloon && !ar.WasLastObjectNew())
        throw CArchiveException(CArchiveException::badIndex, "export data refers to a balloon read before");
    if (!balloon)
        throw CArchiveException(CArchiveException::badClass, "export data marks a balloon it does not hold");
    return balloon;
}

}

void CExportData::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The registry is asked at each save: the text TRUE selects layout 1, which ends without
        // m_dExpMicDistM, and other text selects layout 2.
        const std::int32_t version
            = GetRegistryText(oldLayoutKey, oldLayoutValue, "") == oldLayoutOn ? oldLayout : currentLayout;
        ar << version;
        // When this is false both balloons are stored as absent, while layout 2 still ends with
        // the distance.
        const bool current = IsUpToDate();
        if (m_pRawBalloon && current) {
            ar << present;
            ar.WriteObject(m_pRawBalloon);
            ar << m_nRevision;
        } else {
            ar << absent;
        }
        if (m_pProcBalloon && current) {
            ar << present;
            ar.WriteObject(m_pProcBalloon);
            // The reader expects a maximum after each processed balloon, so a missing one goes out
            // as a default XferFxn to keep the stream in step.
            XferFxn maximum = m_pXFGlobalMax ? *m_pXFGlobalMax : XferFxn();
            maximum.Serialize(ar);
            ar << m_dPhiInc << m_nPhiCount << m_dThetaInc << m_nThetaCount;
            m_cDataSweep.Serialize(ar);
        } else {
            ar << absent;
        }
        if (version > oldLayout)
            ar << m_dExpMicDistM;
        return;
    }
    std::int32_t version;
    ar >> version;
    // The old state goes before the new is read, and m_bValid stays false to the end, so a throw
    // part-way cannot leave the data marked valid.
    DeleteBalloons();
    m_pXFGlobalMax.reset();
    m_LevelIndex.clear();
    DeleteIsobars();
    m_nRevision = -1;
    m_bValid = false;
    std::int32_t raw;
    ar >> raw;
    if (raw != absent) {
        TakeBalloon(m_pRawBalloon, ReadBalloon(ar));
        ar >> m_nRevision;
    }
    std::int32_t processed;
    ar >> processed;
    if (processed != absent) {
        TakeBalloon(m_pProcBalloon, ReadBalloon(ar));
        auto maximum = std::make_unique<XferFxn>();
        maximum->Serialize(ar);
        m_pXFGlobalMax = std::move(maximum);
        ar >> m_dPhiInc >> m_nPhiCount >> m_dThetaInc >> m_nThetaCount;
        m_cDataSweep.Serialize(ar);
    }
    // Layout 1 carries no distance, so m_dExpMicDistM keeps the value it had before loading.
    if (version > oldLayout)
        ar >> m_dExpMicDistM;
    // Neither table is in the stream. The index comes first because BuildIsobars returns at once
    // when it is empty.
    if (m_pProcBalloon) {
        BuildLevelIndex();
        BuildIsobars();
    }
    m_bValid = m_pRawBalloon && m_pProcBalloon;
}
