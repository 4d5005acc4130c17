// A balloon's axial data, and a balloon filled by slicing a model into polars.

#include "engine/AngleTerms.h"
#include "engine/Balloon.h"
#include "engine/EngineText.h"
#include "engine/ExportData.h"
#include "engine/Model.h"
#include "engine/XferFxnOperations.h"

#include <QCoreApplication>

#include <cmath>
#include <cstdint>

namespace {

// More slices than this are refused: so fine a step cannot be meant.
constexpr double mostSlices = 1800.0;

// One byte per member, so that loop workers can set neighbouring slots at the same time without
// touching each other's memory.
enum AxialKind : std::uint8_t { notTaking = 0, polarAxis = 1, sourceAxis = 2 };

// Runs body(i) for i below n over the loop workers, which see the calling
// thread's default sweep.
template <class Body>
void ForEachMember(int n, Body&& body)
{
    // Fetched here, on the calling thread, and handed to each worker, which adopts it for as long
    // as its adoption object lives.
    const ScopedDefaultSweep* scope = ScopedDefaultSweep::Current();
#pragma omp parallel if (n > 1)
    {
        const ScopedDefaultSweep::Adoption adopted(scope);
#pragma omp for schedule(dynamic)
        // Iterations differ widely in cost, as some return at once and others evaluate a whole
        // response; dynamic scheduling hands out the next one when a worker is free.
        for (int i = 0; i < n; ++i)
            body(i);
    }
}

// The running geometric mean, in the order given.
XferFxn AxialMean(const std::vector<XferFxn>& responses)
{
    // The list must not be empty. The weights 1/2, 1/3, 1/4 and so on give each response the same
    // share: the third enters with 1/3 and leaves 2/3 for the mean of the first two.
    XferFxn mean = responses.front();
    for (std::size_t k = 1; k < responses.size(); ++k)
        mean = InterpolateXferFxn(mean, responses[k], 1.0 / static_cast<double>(k + 1));
    return mean;
}

}

// The mutex is not recursive, so code that already holds m_AxialGuard has to call ComputeAxialData
// directly, as Multipliers does.
int XF_Balloon::UpdateAxialData()
{
    const std::lock_guard<std::mutex> lock(m_AxialGuard);
    ComputeAxialData();
    return 0;
}

void XF_Balloon::ComputeAxialData()
{
    if (!m_pThisModel)
        return;
    // An empty map skips the revision test and is always computed. A filled one is kept while the
    // sum of the members' revisions is unchanged.
    if (!m_xfdAxialMult.empty()) {
        // Summed as the 32-bit integer that is stored, wrapping.
        std::uint32_t sum = 0;
        for (const auto& entry : m_pThisModel->Curves())
            sum += static_cast<std::uint32_t>(entry.second->GetRevision());
        if (static_cast<std::int32_t>(sum) == m_nCheckSum)
            return;
        m_nCheckSum = static_cast<std::int32_t>(sum);
        m_xfdAxialMult.clear();
    }
    std::vector<const XF_AcouSource*> members;
    // A curve that is not a source gives a null entry, which keeps the indices of members, kinds,
    // axial and multipliers in step.
    for (const auto& entry : m_pThisModel->Curves())
        members.push_back(dynamic_cast<const XF_AcouSource*>(entry.second));
    const int n = static_cast<int>(members.size());
    const double d = m_dMicDist;
    const SweepDef standard = SweepDef::GetDefault();
    const XFGL::vector reference(d, 0.0, 0.0);

    // Each iteration writes only its own slot; the means are formed in key order,
    // so they do not depend on the number of workers.
    std::vector<XferFxn> axial(members.size());
    std::vector<AxialKind> kinds(members.size(), notTaking);
    ForEachMember(n, [&](int i) {
        const XF_AcouSource* member = members[static_cast<std::size_t>(i)];
        if (!member || !(member->m_dMicDist > 0.0))
            return;
        XferFxn& h = axial[static_cast<std::size_t>(i)];
        // A polar is asked on the axis at 1 m. Another source is asked at the balloon's distance d
        // and its level brought back to 1 m: with d = 4 the division by 1/4 raises it fourfold.
        if (dynamic_cast<const XF_Polar*>(member)) {
            member->ResponseAt(h, XFGL::vector(1.0, 0.0, 0.0), true, standard, false);
            kinds[static_cast<std::size_t>(i)] = polarAxis;
        } else {
            member->ResponseAt(h, reference, false, standard, false);
            h /= XferFxn(1.0 / d, 0.0);
            kinds[static_cast<std::size_t>(i)] = sourceAxis;
        }
    });
    std::vector<XferFxn> polars;
    std::vector<XferFxn> sources;
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (kinds[i] == polarAxis)
            polars.push_back(std::move(axial[i]));
        else if (kinds[i] == sourceAxis)
            sources.push_back(std::move(axial[i]));
    }
    // Sources that are not polars take precedence: with one of them present, the polars have no
    // part in the mean. With neither kind, the previous axial response stays.
    if (!sources.empty())
        m_xfAxialResponse = AxialMean(sources);
    else if (!polars.empty())
        m_xfAxialResponse = AxialMean(polars);
    m_xfdAxialMult.clear();

    const XferFxn zero(0.0, 0.0);
    const bool silent = m_xfAxialResponse == zero;
    // Level and travel time from 1 m out to d. For d = 4 this is a gain of 1/4 and the time sound
    // takes for 3 m.
    const XferFxn toOneMetre(1.0 / d, (d - 1.0) / m_pThisModel->SpeedOfSound());
    std::vector<XferFxn> multipliers(members.size());
    ForEachMember(n, [&](int i) {
        const XF_AcouSource* member = members[static_cast<std::size_t>(i)];
        if (kinds[static_cast<std::size_t>(i)] == notTaking)
            return;
        XferFxn& m = multipliers[static_cast<std::size_t>(i)];
        // With a silent axis the quotient below would be 0 for each member, or 0 over 0, so the
        // multipliers are set to 1.
        if (silent) {
            m = XferFxn(1.0, 0.0);
            return;
        }
        XferFxn h;
        member->ResponseAt(h, reference, false, standard, false);
        // If the axial response is 1 and a member reads 0.5 at d = 4, the member has 2 at 1 m and
        // gets the multiplier 0.5, which brings it level with the others on the axis.
        m = m_xfAxialResponse / (h / toOneMetre);
    });
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (kinds[i] != notTaking)
            m_xfdAxialMult[members[i]] = std::move(multipliers[i]);
    }
    ++revision;
}

int XF_Balloon::Calculate(XF_Model* model, bool useSourceList, const XF_Polar::SourceList& sources,
    double sliceDegrees, double distance, double stepAtAxis, double stepAtRear, const SweepDef& sweep,
    QObject* progressReceiver, ExportDataListener* listener)
{
    // Written as a negated comparison so that NaN is refused too. This test and the one on the
    // slice count come before anything is deleted, so a refused call leaves the members as they
    // were.
    if (!m_pThisModel || !model || !(sliceDegrees > 0.0) || !std::isfinite(sliceDegrees))
        return -1;
    // 90 degrees a whole number of slices.
    const double slice = angle_terms::quarterTurnDegrees / std::round(angle_terms::quarterTurnDegrees / sliceDegrees);
    // A request of 7 degrees gives 90 / 7 = 12.86, rounded to 13, so the slice is 6.92 degrees and
    // 26 of them fill the half turn. A half turn is enough, because the opposite half of a plane
    // serves the rest.
    const double slices = std::round(angle_terms::halfTurnDegrees / slice);
    if (slices > mostSlices)
        return -1;
    {
        // The map's keys point to the members deleted below, so it has to be emptied before they
        // go.
        const std::lock_guard<std::mutex> lock(m_AxialGuard);
        m_xfdAxialMult.clear();
    }
    EmptyCache();
    m_pThisModel->DeleteCurves();
    const int n = static_cast<int>(slices);
    // Steps of 90 degrees give two planes and the linear method, which lets ResponseAt use the
    // cross rule. With three or more the sine-squared blend of neighbouring planes is used.
    m_nInterpMethod = n > 2 ? interpolateSineSquared : interpolateLinear;
    for (int i = 0; i < n; ++i) {
        // Looked at between slices. Slices already finished stay in the model, without new axial
        // data.
        if (m_bAbort)
            return -1;
        // The event has to come from new, since the Qt event queue takes ownership of it and
        // deletes it.
        if (progressReceiver)
            QCoreApplication::postEvent(progressReceiver, new ExportDataEvent(0, model));
        if (listener)
            listener->progressChanged();
        auto* polar = new XF_Polar(m_pThisModel);
        // Until AddCurve the polar belongs to this loop, which therefore deletes it on failure.
        if (polar->Calculate(model, useSourceList, sources, i * slice, distance, stepAtAxis, stepAtRear, sweep) != 0) {
            delete polar;
            return -1;
        }
        polar->description = "Slice: " + DoubleToString(i * slice);
        m_pThisModel->AddCurve(polar);
    }
    // The map was emptied above, so this computes the axial data whatever the revisions are.
    UpdateAxialData();
    return 0;
}
