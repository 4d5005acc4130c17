#include "engine/ExportData.h"

#include "engine/Balloon.h"
#include "engine/Model.h"
#include "mfc/Archive.h"

#include <cmath>

IMPLEMENT_SERIAL(CExportData, CObject, 1)

namespace {

constexpr std::int32_t exportArchiveVersion = 2;
constexpr std::int32_t versionWithDistance = 2;
constexpr double fullTurnDegrees = 360.0;
// The weights that fold the settings into one number each.
constexpr double thetaWeight = 1000.0;
constexpr double distanceWeight = 1000000.0;
constexpr double startWeight = 20000.0;
constexpr double densityWeight = 1000000.0;
constexpr double smoothingWeight = 1e9;
constexpr double optionWeight = 1e12;
constexpr double flagsWeight = 1e15;
constexpr double noIndexedLevel = -9999.9;
// A level index of more entries than this is not built: its counts cannot be meant.
constexpr std::size_t largestLevelIndex = std::size_t(1) << 26;

std::int32_t StepCount(double step)
{
    return 1 + static_cast<std::int32_t>(std::trunc(fullTurnDegrees / step));
}

// No balloon class exists here, so a stored balloon cannot be read back.
void RefuseStoredBalloon(std::int32_t present)
{
    if (present != 0)
        throw CArchiveException(CArchiveException::badClass, "export data holds a balloon");
}

}

CExportData::CExportData() = default;

CExportData::CExportData(const CExportData& other)
    : CObject(other)
    , m_pProcBalloon(other.m_pProcBalloon ? static_cast<XF_Balloon*>(other.m_pProcBalloon->Clone(nullptr)) : nullptr)
    , m_dPhiInc(other.m_dPhiInc)
    , m_nPhiCount(other.m_nPhiCount)
    , m_dThetaInc(other.m_dThetaInc)
    , m_nThetaCount(other.m_nThetaCount)
    , m_dExpMicDistM(other.m_dExpMicDistM)
    , m_dFrequency(other.m_dFrequency)
    , m_pXFGlobalMax(other.m_pXFGlobalMax ? std::make_unique<XferFxn>(*other.m_pXFGlobalMax) : nullptr)
    , m_nRevision(other.m_nRevision)
    , m_cDataSweep(other.m_cDataSweep)
    , m_cSweep(other.m_cSweep)
    , m_cSmoothing(other.m_cSmoothing)
    , m_dOption(other.m_dOption)
    , m_dGeometrySignature(other.m_dGeometrySignature)
    , m_dSettingsSignature(other.m_dSettingsSignature)
    , m_bRestart(other.m_bRestart.load())
{
    for (int i = 0; i < 3; ++i)
        m_bOptions[i] = other.m_bOptions[i];
}

CExportData::~CExportData()
{
    delete m_pProcBalloon;
}

void CExportData::SetGeometry(XF_Model* model, double phiStep, double thetaStep, double distance)
{
    if (model)
        m_pModel = model;
    m_dPhiInc = phiStep;
    m_dThetaInc = thetaStep;
    m_dExpMicDistM = distance;
    m_nPhiCount = StepCount(phiStep);
    m_nThetaCount = StepCount(thetaStep);
    m_dGeometrySignature = thetaStep * thetaWeight + phiStep + distance * distanceWeight;
}

void CExportData::SetDataSettings(const ExportDataSettings& settings)
{
    m_cDataSweep = settings.sweep;
    m_dFrequency = m_cDataSweep.SnapFrequency(m_dFrequency);
    m_cSmoothing = settings.smoothing;
    m_dOption = settings.option;
    int flags = 0;
    for (int i = 0; i < 3; ++i) {
        m_bOptions[i] = settings.flags[i];
        flags += settings.flags[i] ? 1 : 0;
    }
    m_dSettingsSignature = m_cDataSweep.m_StartF * startWeight + m_cDataSweep.m_StopF
        + m_cDataSweep.m_PointsPerOctave * densityWeight + m_cSmoothing.OctaveFraction * smoothingWeight
        + m_dOption * optionWeight + flags * flagsWeight;
}

bool CExportData::IsUpToDate() const
{
    return m_pModel && m_nRevision == m_pModel->ModelRev;
}

void CExportData::Abort(bool restart)
{
    m_bRestart = restart;
    m_bCancel = true;
}

void CExportData::ClearMarks()
{
    m_bCancel = false;
    m_bRestart = false;
}

// The old layout kept no more than the settings this data holds already.
void CExportData::UpgradeFromOldLayout()
{
}

bool CExportData::IsEqual(const CExportData& o) const
{
    bool flags = true;
    for (int i = 0; i < 3; ++i)
        flags = flags && m_bOptions[i] == o.m_bOptions[i];
    return flags && m_dExpMicDistM == o.m_dExpMicDistM && m_nIsobarCount == o.m_nIsobarCount
        && m_cSweep == o.m_cSweep && m_cSmoothing == o.m_cSmoothing && m_dOption == o.m_dOption
        && m_bRestart.load() == o.m_bRestart.load() && m_dGeometrySignature == o.m_dGeometrySignature
        && m_dSettingsSignature == o.m_dSettingsSignature && m_bValid == o.m_bValid;
}

// The balloon stages come with the balloon classes; until then there is nothing
// to compute and no balloon to keep, and the listener only hears the start.
int CExportData::ComputeRawBalloon(double, ExportDataListener*)
{
    return 0;
}

int CExportData::ComputeProcessedBalloon(ExportDataListener* listener)
{
    if (listener)
        listener->progressChanged();
    return 0;
}

void CExportData::BuildLevelIndex()
{
    m_LevelIndex.clear();
    const std::int32_t frequencies = m_cDataSweep.NumPts;
    if (m_nPhiCount <= 0 || m_nThetaCount <= 0 || frequencies <= 0)
        return;
    const std::size_t phis = static_cast<std::size_t>(m_nPhiCount);
    const std::size_t thetas = static_cast<std::size_t>(m_nThetaCount);
    const std::size_t entries = thetas * phis * static_cast<std::size_t>(frequencies);
    if (entries / thetas / phis != static_cast<std::size_t>(frequencies) || entries > largestLevelIndex)
        return;
    m_LevelIndex.assign(entries, nullptr);
    if (!m_pProcBalloon || m_pProcBalloon->m_bAbort || !m_pProcBalloon->m_pThisModel)
        return;
    const auto place = [&](std::size_t k, std::size_t a, std::size_t b) { return (phis * k + a) * thetas + b; };
    for (std::size_t a = 0; a < phis; ++a) {
        const XferFxnDisplay* slice = m_pProcBalloon->m_pThisModel->GetCurve(static_cast<int>(a) + 1);
        const auto* polar = dynamic_cast<const XF_Polar*>(slice);
        if (!polar || !polar->m_pThisModel)
            continue;
        for (std::size_t b = 0; b < thetas; ++b) {
            const XferFxnDisplay* point = polar->m_pThisModel->GetCurve(static_cast<int>(b) + 1);
            if (!point)
                continue;
            const XferFxn& values = point->m_XferFxn;
            for (std::int32_t k = 0; k < frequencies; ++k) {
                const double n = std::round(values.Sweep().IndexOf(m_cDataSweep.FrequencyAt(k)));
                if (!(n >= 0.0 && n < static_cast<double>(values.m_xValue.size())))
                    continue;
                const double* level = &values.m_xValue[static_cast<std::size_t>(n)].R;
                const auto f = static_cast<std::size_t>(k);
                m_LevelIndex[place(f, a, b)] = level;
                const std::size_t opposite = a + (phis - 1) / 2;
                if (b >= thetas / 2 && opposite < phis)
                    m_LevelIndex[place(f, opposite, thetas - 1 - b)] = level;
            }
        }
    }
}

double CExportData::GetIndexedLevel(int frequency, int phi, int theta, bool normalise) const
{
    if (!m_pXFGlobalMax || frequency < 0 || phi < 0 || theta < 0 || phi >= m_nPhiCount || theta >= m_nThetaCount)
        return noIndexedLevel;
    const std::size_t at = (static_cast<std::size_t>(m_nPhiCount) * static_cast<std::size_t>(frequency)
                               + static_cast<std::size_t>(phi))
            * static_cast<std::size_t>(m_nThetaCount)
        + static_cast<std::size_t>(theta);
    if (at >= m_LevelIndex.size() || !m_LevelIndex[at])
        return noIndexedLevel;
    double level = *m_LevelIndex[at];
    if (normalise)
        level -= m_pXFGlobalMax->ValueAtIndex(frequency, false).R;
    return level;
}

void CExportData::Serialize(CArchive& ar)
{
    constexpr std::int32_t absent = 0;
    if (ar.IsStoring()) {
        ar << exportArchiveVersion << absent << absent << m_dExpMicDistM;
        return;
    }
    std::int32_t version;
    std::int32_t raw;
    ar >> version >> raw;
    m_nRevision = -1;
    RefuseStoredBalloon(raw);
    std::int32_t processed;
    ar >> processed;
    RefuseStoredBalloon(processed);
    if (version >= versionWithDistance)
        ar >> m_dExpMicDistM;
    m_bValid = false;
}
