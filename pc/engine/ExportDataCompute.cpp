// The balloons of the export data, their level index and their isobars.

#include "engine/AcouSource.h"
#include "engine/AngleTerms.h"
#include "engine/Balloon.h"
#include "engine/ExportData.h"
#include "engine/Model.h"
#include "engine/Smoothing.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

constexpr int computed = 0;
constexpr int stopped = -1;
constexpr double rawPointsPerOctave = 6.0;
// Below every level a balloon holds.
constexpr double lowestLevel = -1e50;
// The isobar sweep is this many times finer than the data sweep, and no coarser
// than the finest.
constexpr double isobarDensity = 3.0;
constexpr double coarsestIsobarDensity = 6.0;
// A level index of more entries than this is not built: its counts cannot be meant.
constexpr std::size_t largestLevelIndex = std::size_t(1) << 26;

const char* const rawDescription = "Export Data Raw Balloon";
const char* const processedDescription = "Export Data Processed Balloon";

// The root's own response stands aside as the constant 1 while the balloon is
// sampled, and comes back however the sampling ends.
class RootResponseAside
{
public:
    explicit RootResponseAside(XferFxnDisplay* root)
        : m_root(root)
        , m_kept(root->m_XferFxn)
    {
        root->m_XferFxn = XferFxn(1.0, 0.0);
    }
    ~RootResponseAside() { m_root->m_XferFxn = std::move(m_kept); }

    // A second copy would also write a kept response back to the same root, so copying is ruled
    // out.
    RootResponseAside(const RootResponseAside&) = delete;
    RootResponseAside& operator=(const RootResponseAside&) = delete;

private:
    XferFxnDisplay* m_root;
    XferFxn m_kept;
};

// Counts the slices for the progress asked from other threads, and passes each on.
class SliceCounter : public ExportDataListener
{
public:
    SliceCounter(std::atomic<int>& count, ExportDataListener* next)
        : m_count(count)
        , m_next(next)
    {
    }
    void progressChanged() override
    {
        // Counted before it is passed on, so a listener that reads the count already finds this
        // slice in it.
        ++m_count;
        if (m_next)
            m_next->progressChanged();
    }

private:
    std::atomic<int>& m_count;
    ExportDataListener* m_next;
};

// Copies how a curve is shown and where its microphone stood, but not its response.
// DirectivityFactor later weights each processed point by the m_dMicAngle copied here.
void CopyDisplayAttributes(const XferFxnDisplay& from, XferFxnDisplay& to)
{
    to.description = from.description;
    to.color = from.color;
    to.PenWidth = from.PenWidth;
    to.visible = from.visible;
    to.DisplayView = from.DisplayView;
    to.m_dMicAngle = from.m_dMicAngle;
    to.m_dMicDist = from.m_dMicDist;
}

// Each value becomes its level (dB) and its phase (radians).
void ToLevelAndPhase(XferFxn& response)
{
    // For example 0 + 2i becomes 6.02 dB and pi/2. A value of zero becomes minus infinity, which
    // the maximum search passes over.
    for (ecomplex& v : response.m_xValue)
        v = ecomplex(20.0 * std::log10(v.Magnitude()), std::atan2(v.X, v.R));
}

}

// Samples the model into the raw balloon and returns computed or stopped as Calculate reports it.
// The first parameter is not used; the distance comes from m_dExpMicDistM.
int CExportData::ComputeRawBalloon(double, ExportDataListener* listener)
{
    if (!m_pModel)
        return stopped;
    {
        // The lock covers both the creation of the balloon and the copying of the stop flag, so
        // another thread holding it never meets a balloon without its flag.
        const std::lock_guard<std::mutex> lock(m_BalloonGuard);
        if (!m_pRawBalloon) {
            m_pRawBalloon = new XF_Balloon(m_pModel);
            m_pRawBalloon->description = rawDescription;
        }
        // A stop asked for before the balloons existed still counts.
        for (XF_Balloon* balloon : {m_pRawBalloon, m_pProcBalloon}) {
            if (balloon)
                balloon->m_bAbort = m_bCancel.load();
        }
    }
    m_bProcessingBalloon = false;
    m_nSlicesBegun = 0;
    SliceCounter counter(m_nSlicesBegun, listener);
    const SweepDef& standard = m_pModel->StdSweep;
    // The range is that of the model's standard sweep, but the density is fixed at 6 points per
    // octave, whatever the standard sweep uses.
    const SweepDef sweep(standard.m_StartF, standard.m_StopF, rawPointsPerOctave, SweepDef::Logarithmic);
    // Read before the sampling starts, so the balloon is tied to the revision the model had at
    // that moment.
    m_nRevision = m_pModel->ModelRev;
    int result;
    const XF_Model::CurveMap& curves = m_pModel->Curves();
    if (!curves.empty()) {
        XferFxnDisplay* root = curves.begin()->second;
        const auto* source = dynamic_cast<const XF_AcouSource*>(root);
        // Lives to the end of this block, so the root has its response back before the result is
        // looked at.
        const RootResponseAside aside(root);
        result = m_pRawBalloon->Calculate(m_pModel, source != nullptr, XF_Polar::SourceList{source}, m_dPhiInc,
            m_dExpMicDistM, m_dThetaInc, m_dThetaInc, sweep, nullptr, &counter);
    } else {
        result = m_pRawBalloon->Calculate(m_pModel, false, XF_Polar::SourceList{}, m_dPhiInc, m_dExpMicDistM,
            m_dThetaInc, m_dThetaInc, sweep, nullptr, &counter);
    }
    // A partly sampled balloon is not kept. Revision -1 is also what loading starts from, before a
    // stored balloon brings its own.
    if (result == stopped) {
        DeleteBalloons();
        m_nRevision = -1;
    }
    return result;
}

// Turns the raw samples into levels and phases on the data sweep, gathers the maximum over all
// points, then builds the index and the isobars. It needs a raw balloon; m_bValid becomes true
// only when the whole run ends without a stop.
int CExportData::ComputeProcessedBalloon(ExportDataListener* listener)
{
    m_bProcessingBalloon = true;
    // Qt takes ownership of a posted event and deletes it after delivery, and posting is allowed
    // from any thread, so this may run outside the receiver's thread.
    if (m_pNoticeReceiver && m_pModel)
        QCoreApplication::postEvent(m_pNoticeReceiver, new ExportDataEvent(0, m_pModel));
    if (listener)
        listener->progressChanged();
    m_bValid = false;
    // The index holds pointers into the values of the processed balloon, so it has to be emptied
    // before that balloon is deleted below.
    m_LevelIndex.clear();
    DeleteIsobars();
    {
        const std::lock_guard<std::mutex> lock(m_BalloonGuard);
        delete m_pProcBalloon;
        m_pProcBalloon = new XF_Balloon(m_pModel);
        m_pProcBalloon->description = processedDescription;
        m_pProcBalloon->m_bAbort = m_bCancel.load();
    }
    // Starting below every real level lets the first point replace the start value at each
    // frequency without a special case.
    m_pXFGlobalMax = std::make_unique<XferFxn>(XferFxn(ecomplex(lowestLevel, 0.0), 0.0), m_cDataSweep);
    XF_Model* processed = m_pProcBalloon->m_pThisModel;
    if (m_pModel)
        processed->SetAirLoss(m_pModel->IsAirLossEnabled());
    if (!m_pRawBalloon || !m_pRawBalloon->m_pThisModel)
        return stopped;
    // Smoothing is left out when its width is no more than half a step of the data sweep. At 24
    // points per octave the limit is 1/48 octave: 1/24 smooths, 1/48 does not.
    const bool smooth = m_cSmoothing.OctaveFraction > 0.5 / m_cDataSweep.m_PointsPerOctave;
    CSmoothDef wider = m_cSmoothing;
    // SmoothXferFxn gets twice the set fraction, so a setting of 1/3 octave goes in as 2/3. The
    // member itself stays as set.
    wider.OctaveFraction *= 2.0;
    XferFxn& maximum = *m_pXFGlobalMax;
    for (const auto& slice : m_pRawBalloon->m_pThisModel->Curves()) {
        const auto* rawPolar = dynamic_cast<const XF_Polar*>(slice.second);
        if (!rawPolar || !rawPolar->m_pThisModel)
            continue;
        auto* polar = new XF_Polar(processed);
        CopyDisplayAttributes(*rawPolar, *polar);
        // The slice keeps its raw key, and so does each point below, so both balloons are
        // addressed alike.
        processed->AddCurve(polar, nullptr, slice.first);
        for (const auto& entry : rawPolar->m_pThisModel->Curves()) {
            // The break leaves only this slice. While the flag stays set, later slices still get a
            // polar, but without points.
            if (m_pProcBalloon->m_bAbort)
                break;
            // Resampling puts each point on the same grid as the maximum, so index k means one
            // frequency in both.
            XferFxn response(*entry.second->GetDisplayResponse(), m_cDataSweep);
            if (smooth)
                response = SmoothXferFxn(response, wider);
            // Must follow the smoothing, which works on the complex response and not on decibels.
            ToLevelAndPhase(response);
            const int n = std::min(response.GetNumPts(), maximum.GetNumPts());
            for (int k = 0; k < n; ++k) {
                // Level and phase are raised separately and may come from different points: 90 dB
                // at 0.5 and 94 dB at 0.2 give 94 and 0.5.
                ecomplex& highest = maximum.At(k);
                highest.R = std::max(highest.R, response.At(k).R);
                highest.X = std::max(highest.X, response.At(k).X);
            }
            auto* point = new XferFxnDisplay(response);
            CopyDisplayAttributes(*entry.second, *point);
            polar->m_pThisModel->AddCurve(point, polar->m_pThisModel, entry.first);
        }
    }
    if (m_bCancel)
        return stopped;
    BuildLevelIndex();
    BuildIsobars();
    if (m_bCancel)
        return stopped;
    m_bValid = true;
    return computed;
}

// Builds a flat table of pointers to levels, with frequency outermost, then phi, then theta. With
// 4 phis and 5 thetas, frequency 2, phi 1, theta 3 lies at (4 * 2 + 1) * 5 + 3 = 48. The pointers
// hold only while the processed balloon lives and its values stay in place.
void CExportData::BuildLevelIndex()
{
    m_LevelIndex.clear();
    const std::int32_t frequencies = m_cDataSweep.NumPts;
    if (m_nPhiCount <= 0 || m_nThetaCount <= 0 || frequencies <= 0)
        return;
    const std::size_t phis = static_cast<std::size_t>(m_nPhiCount);
    const std::size_t thetas = static_cast<std::size_t>(m_nThetaCount);
    const std::size_t entries = thetas * phis * static_cast<std::size_t>(frequencies);
    // Dividing the product back shows whether it wrapped around; the test must come before the
    // table is allocated.
    if (entries / thetas / phis != static_cast<std::size_t>(frequencies) || entries > largestLevelIndex)
        return;
    // Null marks a direction without a level, which GetIndexedLevel answers with NoIndexedLevel.
    m_LevelIndex.assign(entries, nullptr);
    if (!m_pProcBalloon || m_pProcBalloon->m_bAbort || !m_pProcBalloon->m_pThisModel)
        return;
    const auto place = [&](std::size_t k, std::size_t a, std::size_t b) { return (phis * k + a) * thetas + b; };
    for (std::size_t a = 0; a < phis; ++a) {
        // Curve numbers start at 1, table positions at 0.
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
                // Written as a negation so that a NaN index is refused as well.
                if (!(n >= 0.0 && n < static_cast<double>(values.m_xValue.size())))
                    continue;
                const double* level = &values.m_xValue[static_cast<std::size_t>(n)].R;
                const auto f = static_cast<std::size_t>(k);
                m_LevelIndex[place(f, a, b)] = level;
                // The far half of a slice is also the near half of the slice half a turn on. With
                // 73 phis and 73 thetas in 5 degree steps, a = 10 and b = 50 (50 and 250 degrees)
                // also fill slice 46, point 22 (230 and 110 degrees). If that slice has points of
                // its own, the later pass overwrites these.
                const std::size_t opposite = a + (phis - 1) / 2;
                if (b >= thetas / 2 && opposite < phis)
                    m_LevelIndex[place(f, opposite, thetas - 1 - b)] = level;
            }
        }
    }
}

void CExportData::BuildIsobars()
{
    DeleteIsobars();
    // Without the index there is nothing to search, however many angles are told.
    if (m_LevelIndex.empty() || !(m_dPhiInc > 0.0) || !std::isfinite(m_dPhiInc))
        return;
    // Slices cover half a turn, since each runs around both sides: steps of 5 degrees give 36.
    const double slices = std::round(angle_terms::halfTurnDegrees / m_dPhiInc);
    // A slice the level index cannot hold has no levels to search.
    if (!(slices > 0.0) || slices > static_cast<double>(m_nPhiCount))
        return;
    // A data sweep of 24 points per octave gives 72 here; one of 1 point gives 6, the lower limit.
    const SweepDef isobarSweep(m_cDataSweep.m_StartF, m_cDataSweep.m_StopF,
        std::max(coarsestIsobarDensity, isobarDensity * m_cDataSweep.m_PointsPerOctave), SweepDef::Logarithmic);
    m_nIsobarCount = static_cast<std::int32_t>(slices);
    for (int s = 0; s < IsobarSetCount; ++s) {
        auto& set = m_Isobars[s];
        set.resize(static_cast<std::size_t>(m_nIsobarCount));
        for (int i = 0; i < m_nIsobarCount; ++i) {
            CIsobarData& isobar = set[static_cast<std::size_t>(i)];
            // Each isobar gets this object to search, so the index must be complete before
            // Calculate runs.
            isobar.Init(IsobarLevels[s], i, this, m_cDataSweep, isobarSweep);
            isobar.Calculate();
        }
    }
}
