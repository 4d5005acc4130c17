/*
 * Keeps the settings, balloons and derived data of a balloon export, and decides whether they are
 * current or equal to another set. The setters store their values and fold them into signatures,
 * but leave existing balloons alone; Reset discards those. The balloon pointers are shared with
 * Abort, which may run on another thread, so deleting, placing and aborting balloons go through
 * one mutex. The cancel and restart marks are atomics, to be cleared before each round.
 */
#include "engine/ExportData.h"

#include "engine/AngleTerms.h"
#include "engine/Balloon.h"
#include "engine/Model.h"

#include <cmath>

IMPLEMENT_SERIAL(CExportData, CObject, 1)

namespace {

// The weights that fold the settings into one number each.
constexpr double thetaWeight = 1000.0;
constexpr double distanceWeight = 1000000.0;
constexpr double startWeight = 20000.0;
constexpr double densityWeight = 1000000.0;
constexpr double smoothingWeight = 1e9;
constexpr double optionWeight = 1e12;
constexpr double flagsWeight = 1e15;

std::int32_t StepCount(double step)
{
    // Both ends of the turn are counted: a step of 5 degrees gives 1 + 72 = 73. A step that does
    // not divide the turn is cut down, so 7 degrees gives 52. The step must not be zero.
    return 1 + static_cast<std::int32_t>(std::trunc(angle_terms::fullTurnDegrees / step));
}

XF_Balloon* CloneOf(const XF_Balloon* balloon)
{
    return balloon ? static_cast<XF_Balloon*>(balloon->Clone(nullptr)) : nullptr;
}

// Both absent, the same object, or of one class and equal by their own test.
bool SameBalloon(const XF_Balloon* a, const XF_Balloon* b)
{
    if (a == b)
        return true;
    // The null tests come first because typeid of a dereferenced null pointer throws.
    if (!a || !b || typeid(*a) != typeid(*b))
        return false;
    bool exact = false;
    return a->IsEqual(*b, exact);
}

bool SameMaximum(const std::unique_ptr<XferFxn>& a, const std::unique_ptr<XferFxn>& b)
{
    return (!a && !b) || (a && b && *a == *b);
}

}

constexpr double CExportData::IsobarLevels[IsobarSetCount];

CExportData::CExportData() = default;

// The isobars and the level index point into the balloons, so a copy makes them
// again when it needs them.
CExportData::CExportData(const CExportData& other)
    : CObject(other)
    , m_pRawBalloon(CloneOf(other.m_pRawBalloon))
    , m_pProcBalloon(CloneOf(other.m_pProcBalloon))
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
    DeleteBalloons();
}

void CExportData::DeleteBalloons()
{
    // Deleting and clearing under one lock keeps Abort from marking a balloon that is already
    // gone.
    const std::lock_guard<std::mutex> lock(m_BalloonGuard);
    delete m_pRawBalloon;
    m_pRawBalloon = nullptr;
    delete m_pProcBalloon;
    m_pProcBalloon = nullptr;
}

void CExportData::TakeBalloon(XF_Balloon*& slot, XF_Balloon* balloon)
{
    // The slot's old pointer is overwritten without a delete, so a balloon still in it would leak.
    const std::lock_guard<std::mutex> lock(m_BalloonGuard);
    slot = balloon;
}

void CExportData::DeleteIsobars()
{
    for (auto& set : m_Isobars)
        set.clear();
    m_nIsobarCount = 0;
}

void CExportData::SetGeometry(XF_Model* model, double phiStep, double thetaStep, double distance)
{
    // A null model keeps the one set earlier, so the steps can change alone.
    if (model)
        m_pModel = model;
    m_dPhiInc = phiStep;
    m_dThetaInc = thetaStep;
    m_dExpMicDistM = distance;
    m_nPhiCount = StepCount(phiStep);
    m_nThetaCount = StepCount(thetaStep);
    // Steps of 5 and 5 with a distance of 20 give 5000 + 5 + 20000000 = 20005005.
    m_dGeometrySignature = thetaStep * thetaWeight + phiStep + distance * distanceWeight;
}

void CExportData::SetDataSettings(const ExportDataSettings& settings)
{
    m_cDataSweep = settings.sweep;
    // The new sweep has to be stored before this line, since the chosen frequency is snapped to
    // that sweep.
    m_dFrequency = m_cDataSweep.SnapFrequency(m_dFrequency);
    m_cSmoothing = settings.smoothing;
    m_dOption = settings.option;
    int flags = 0;
    for (int i = 0; i < 3; ++i) {
        m_bOptions[i] = settings.flags[i];
        // The signature takes in how many flags are set; which ones they are is kept in
        // m_bOptions, and IsEqual compares those singly.
        flags += settings.flags[i] ? 1 : 0;
    }
    m_dSettingsSignature = m_cDataSweep.m_StartF * startWeight + m_cDataSweep.m_StopF
        + m_cDataSweep.m_PointsPerOctave * densityWeight + m_cSmoothing.OctaveFraction * smoothingWeight
        + m_dOption * optionWeight + flags * flagsWeight;
}

bool CExportData::IsUpToDate() const
{
    // This compares model revisions alone; changed settings do not make it false.
    return m_pModel && m_nRevision == m_pModel->ModelRev;
}

void CExportData::Abort(bool restart)
{
    // Restart is stored before cancel, so a thread that sees the cancel mark also finds the
    // restart choice that belongs to it.
    m_bRestart = restart;
    {
        const std::lock_guard<std::mutex> lock(m_BalloonGuard);
        for (XF_Balloon* balloon : {m_pRawBalloon, m_pProcBalloon}) {
            if (balloon)
                balloon->m_bAbort = true;
        }
    }
    m_bCancel = true;
}

void CExportData::ClearMarks()
{
    m_bCancel = false;
    m_bRestart = false;
}

void CExportData::Reset()
{
    DeleteBalloons();
    m_pXFGlobalMax.reset();
    // The index holds pointers into the processed balloon just deleted, so it has to be emptied as
    // well.
    m_LevelIndex.clear();
    DeleteIsobars();
    // The counts drop to 0 while the angle steps stay, so SetGeometry has to run before the counts
    // can be used again.
    m_nPhiCount = 0;
    m_nThetaCount = 0;
    m_nRevision = -1;
    m_bValid = false;
}

// The old layout kept no more than the settings this data holds already.
void CExportData::UpgradeFromOldLayout()
{
}

bool CExportData::IsEqual(const CExportData& o) const
{
    if (!SameBalloon(m_pRawBalloon, o.m_pRawBalloon))
        return false;
    // Revisions matter only if this object has a raw balloon that is current with its model.
    if (m_pRawBalloon && IsUpToDate() && m_nRevision != o.m_nRevision)
        return false;
    // The processed data is compared only while this object is current; for outdated data,
    // differences in it are passed over.
    if (m_pProcBalloon && IsUpToDate()) {
        if (!SameBalloon(m_pProcBalloon, o.m_pProcBalloon) || !SameMaximum(m_pXFGlobalMax, o.m_pXFGlobalMax)
            || m_dPhiInc != o.m_dPhiInc || m_nPhiCount != o.m_nPhiCount || m_dThetaInc != o.m_dThetaInc
            || m_nThetaCount != o.m_nThetaCount || m_cDataSweep != o.m_cDataSweep)
            return false;
    }
    for (int s = 0; s < IsobarSetCount; ++s) {
        const auto& mine = m_Isobars[s];
        const auto& theirs = o.m_Isobars[s];
        if (mine.size() != theirs.size())
            return false;
        // The sizes are equal at this point, so one index serves both lists.
        for (std::size_t i = 0; i < mine.size(); ++i) {
            if (!mine[i].IsEqual(theirs[i]))
                return false;
        }
    }
    bool flags = true;
    for (int i = 0; i < 3; ++i)
        flags = flags && m_bOptions[i] == o.m_bOptions[i];
    // Floating-point settings are compared exactly, without a tolerance.
    return flags && m_dExpMicDistM == o.m_dExpMicDistM && m_nIsobarCount == o.m_nIsobarCount
        && m_cSweep == o.m_cSweep && m_cSmoothing == o.m_cSmoothing && m_dOption == o.m_dOption
        && m_bRestart.load() == o.m_bRestart.load() && m_dGeometrySignature == o.m_dGeometrySignature
        && m_dSettingsSignature == o.m_dSettingsSignature && m_bValid == o.m_bValid;
}
