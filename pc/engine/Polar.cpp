/*
 * Turns responses measured round a loudspeaker into a source that answers at any point. ResponseAt
 * normalises the members if that is still to be done, converts the point into an angle off the
 * axis and a distance, has AngleResponse blend the two neighbouring members, and multiplies by the
 * polar's own transfer function last; PointValue reads one frequency from that result. Update and
 * Normalize take equal member revisions as the sign that nothing has changed since the delays were
 * extracted. m_MemberGuard covers the normalisation started by an evaluation and the copying of
 * smoothed members.
 */
#include "engine/Polar.h"

#include "engine/AngleTerms.h"
#include "engine/FFT.h"
#include "engine/Model.h"
#include "engine/XferFxnOperations.h"
#include "mfc/Archive.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <typeinfo>

IMPLEMENT_SERIAL(XF_Polar, XF_Group, 1)

namespace {

constexpr std::int32_t versionWithNormalizedMark = 2;
constexpr std::int32_t lastVersionToNormalizeOnLoad = 4;
constexpr int polarEditThreshold = 99;
// Shorter time axes have their delay estimated on the whole response.
constexpr int longestTimeAxisEstimatedWhole = 1024;
constexpr int delayEstimatePoints = 1024;

// The term of one neighbour in the distance ratio; a neighbour measured at no
// distance adds nothing.
double DistanceTerm(double r, double measured)
{
    return measured == 0.0 ? 0.0 : r / measured;
}

}

XF_Polar::XF_Polar(XF_Model* owner)
    : XF_Group(owner)
{
}

XF_Polar::XF_Polar(const XF_Polar& other, XF_Model* model)
    : XF_Group(other, model)
    , m_bNormalized(other.m_bNormalized)
    , m_nObjectCount(other.m_nObjectCount)
{
}

XferFxnDisplay* XF_Polar::Clone(XF_Model* model) const
{
    return new XF_Polar(*this, model);
}

bool XF_Polar::IsRegularCurve() const
{
    return false;
}

int XF_Polar::Edit(int index)
{
    if (GetAccessLevel() < polarEditThreshold)
        return -1;
    return XF_Group::Edit(index);
}

bool XF_Polar::IsEqual(const XferFxnDisplay& other, bool& exactTypeCompared) const
{
    if (!exactTypeCompared)
        exactTypeCompared = typeid(*this) == typeid(XF_Polar);
    const auto* o = dynamic_cast<const XF_Polar*>(&other);
    return o && m_bNormalized == o->m_bNormalized && m_nObjectCount == o->m_nObjectCount
        && XF_Group::IsEqual(other, exactTypeCompared);
}

XferFxn XF_Polar::MemberResponse(XferFxnDisplay& member) const
{
    if (!member.m_bSmoothingActive)
        return *member.GetDisplayResponse();
    // The guard is not recursive, so Normalize, which NormalizeOnce runs while holding it, must
    // read the members directly and not through here.
    const std::lock_guard<std::mutex> lock(m_MemberGuard);
    return *member.GetDisplayResponse();
}

void XF_Polar::Normalize(bool force)
{
    if (!m_pThisModel)
        return;
    const int count = static_cast<int>(m_pThisModel->Curves().size());
    if (m_bNormalized && !force && m_nObjectCount == count)
        return;
    // Force gets past the early return but does not start the work by itself: in a normalised
    // polar with the same count and equal revisions, needed stays false.
    bool needed = false;
    if (!m_bNormalized || m_nObjectCount != count) {
        needed = true;
        m_nObjectCount = count;
    }
    int highest = -1;
    bool first = true;
    int firstRevision = 0;
    XF_Model::CurveStack stack;
    while (XferFxnDisplay* curve = m_pThisModel->NextCurveDeep(stack, nullptr, XF_Model::anyCurve)) {
        // Members without a measuring distance have no say in the revision test, yet their delay
        // is extracted below like the others.
        if (curve->m_dMicDist == 0.0)
            continue;
        const int r = curve->GetRevision();
        if (first)
            firstRevision = r;
        else if (r != firstRevision)
            needed = true;
        first = false;
        highest = std::max(highest, r);
    }
    if (!needed)
        return;
    stack.clear();
    while (XferFxnDisplay* curve = m_pThisModel->NextCurveDeep(stack, nullptr, XF_Model::anyCurve)) {
        XferFxn& x = *curve->GetDisplayResponse();
        const SweepDef time = m_pFFT->TimeSweepFor(x.Sweep());
        if (time.NumPts <= longestTimeAxisEstimatedWhole) {
            x.ExtractDelay();
        } else {
            const SweepDef shortTime(time.m_StartF, time.m_StartF + (delayEstimatePoints - 1) * time.m_LinSpc, 0.0,
                SweepDef::Linear, time.m_LinSpc);
            // t0 is set aside so that the estimate holds just the delay still contained in the
            // values. What the division below takes out of the values is added to t0, so the
            // response as a whole stays the same.
            XferFxn withoutDelay = x;
            withoutDelay.t0 = 0.0;
            XferFxn estimate(withoutDelay, m_pFFT->FrequencySweepFor(shortTime));
            const double d = estimate.ExtractDelay();
            if (d != 0.0) {
                const int n = std::min(x.GetNumPts(), static_cast<int>(x.m_xValue.size()));
                for (int i = 0; i < n; ++i)
                    x.At(i) = x.At(i) / DelayFactor(d, x.FrequencyAt(i));
            }
            x.t0 += d;
        }
        // One revision for all: 3, 3 and 5 become 6 each, so a member whose revision moves later
        // stands out.
        curve->revision = highest + 1;
    }
    m_bNormalized = true;
}

void XF_Polar::NormalizeOnce(bool force) const
{
    const std::lock_guard<std::mutex> lock(m_MemberGuard);
    // Tested under the lock, so threads that waited here find the mark set by the first one and do
    // not extract the delays again.
    if (!m_bNormalized)
        const_cast<XF_Polar*>(this)->Normalize(force);
}

int XF_Polar::Update(bool force)
{
    if (m_bNormalized && m_pThisModel) {
        bool seen = false;
        int highest = 0;
        for (const auto& entry : m_pThisModel->Curves()) {
            const XferFxnDisplay* member = entry.second;
            if (member->m_dMicDist == 0.0)
                continue;
            const int r = member->GetRevision();
            // Normalize leaves equal revisions behind, so 6, 6, 7 means that the third member has
            // changed; clearing the mark makes the block below normalise again.
            if (seen && r != highest) {
                ++revision;
                m_bNormalized = false;
            }
            highest = seen ? std::max(highest, r) : r;
            seen = true;
        }
    }
    int changed = 0;
    const int count = m_pThisModel ? static_cast<int>(m_pThisModel->Curves().size()) : 0;
    if (!m_bNormalized || force || m_nObjectCount != count) {
        Normalize(force);
        m_tModified = std::time(nullptr);
        changed = 1;
    }
    return std::max(changed, XF_Group::Update(force));
}

int XF_Polar::AngleResponse(double angle, double distance, XferFxn& out) const
{
    // Written as a negation so that a NaN distance is refused too.
    if (!(distance > 0.0)) {
        out = XferFxn(0.0, 0.0);
        return -1;
    }
    if (!m_pThisModel)
        return -1;
    XferFxnDisplay* lower = nullptr;
    XferFxnDisplay* upper = nullptr;
    double below = angle_terms::fullTurn;
    double above = angle_terms::fullTurn;
    for (const auto& entry : m_pThisModel->Curves()) {
        double t = entry.second->m_dMicAngle;
        if (!angle_terms::NearAngle(angle, t))
            continue;
        // Whole turns are taken off, then added, until the member lies just below and then just
        // above the angle. For 10 degrees with members at 350 and 20, 350 becomes -10 and lies 20
        // below, while 20 lies 10 above; w is then 20/30, and the upper member weighs two thirds.
        // A member exactly at the angle is both neighbours at once, and the zero sum gives w = 0.
        while (angle < t)
            t -= angle_terms::fullTurn;
        if (angle - t < below) {
            below = angle - t;
            lower = entry.second;
        }
        while (angle > t)
            t += angle_terms::fullTurn;
        if (t - angle < above) {
            above = t - angle;
            upper = entry.second;
        }
    }
    // Rounding can leave one side without a neighbour; the other then answers alone.
    if (!lower && !upper)
        return -1;
    if (!lower) {
        lower = upper;
        below = 0.0;
    } else if (!upper) {
        upper = lower;
        above = 0.0;
    }
    const double sum = above + below;
    const double w = sum == 0.0 ? 0.0 : below / sum;
    const XferFxn responseBelow = MemberResponse(*lower);
    XferFxn responseAbove = MemberResponse(*upper);
    responseAbove.SetWideSweep(out.IsWideSweep());
    out = InterpolateXferFxn(responseBelow, responseAbove, w);

    // Level falls with distance: asked for 2 m with both members measured at 1 m, q is 2 and the
    // result is halved.
    const double q = (1.0 - w) * DistanceTerm(distance, lower->m_dMicDist)
        + w * DistanceTerm(distance, upper->m_dMicDist);
    const double c = SpeedOfSound();
    const auto speedFactor = [c](const XferFxnDisplay& member) {
        return member.m_bSpecTemp ? c / XF_Model::SpeedOfSoundAt(member.m_dMsmtTemp) : 1.0;
    };
    // Scaling by the ratio of sound speeds makes remaining / c a difference of travel times:
    // distance / c minus the measuring distance over the speed at the member's own temperature.
    const double measured
        = (1.0 - w) * speedFactor(*lower) * lower->m_dMicDist + w * speedFactor(*upper) * upper->m_dMicDist;
    const double remaining = distance - measured;
    XferFxn air(1.0, 0.0);
    if (m_pModel) {
        const SweepDef airSweep = out.Sweep().m_SweepType == SweepDef::Single ? SweepDef::GetDefault() : out.Sweep();
        // Nearer than measured, the member holds the absorption of a longer path, so the surplus
        // is divided out.
        air = remaining > 0.0 ? m_pModel->AirAbsorption(remaining, airSweep)
                              : XferFxn(1.0, 0.0) / m_pModel->AirAbsorption(-remaining, airSweep);
    }
    out = out * (air / XferFxn(q, 0.0));
    out.t0 += remaining / c;
    // Calculate moves distance / c from a member's t0 into m_dOffsetDelay; adding the offset here
    // restores the full travel time.
    out.t0 = (1.0 - w) * lower->m_dOffsetDelay + w * upper->m_dOffsetDelay + out.t0;
    return 0;
}

XferFxn& XF_Polar::ResponseAt(
    XferFxn& out, const XFGL::vector& point, bool bypassCache, const SweepDef&, bool flag) const
{
    NormalizeOnce(bypassCache);
    XferFxn w(1.0, 0.0);
    w.SetWideSweep(flag);
    const bool caching = IsCaching();
    if (!bypassCache && caching && FindCached(point, w)) {
        w.SetWideSweep(flag);
    } else {
        const XFGL::vector l = aimer.Transform(point).RotatedYZ(-m_dMicAngle);
        double phi = std::atan2(l.z, l.y);
        if (phi < 0.0)
            phi += angle_terms::fullTurn;
        // A tiny negative phi plus a full turn can round to exactly a full turn, which this brings
        // back to 0.
        if (phi >= angle_terms::fullTurn)
            phi -= angle_terms::fullTurn;
        const double theta = std::atan2(std::sqrt(l.y * l.y + l.z * l.z), l.x);
        const double r = l.Length();
        // 1 in the plane on the positive-y side, 0 on the negative-y side.
        const double front = std::cos(phi) * 0.5 + 0.5;
        int status = 0;
        if (front == 1.0) {
            status = AngleResponse(theta, r, w);
        } else if (front == 0.0) {
            status = AngleResponse(angle_terms::fullTurn - theta, r, w);
        } else {
            // Off the plane both sides contribute: phi of 60 degrees gives front 0.75, so three
            // quarters come from theta and one quarter from its mirror angle.
            XferFxn inFront = w;
            XferFxn behind = w;
            status = AngleResponse(theta, r, inFront) | AngleResponse(angle_terms::fullTurn - theta, r, behind);
            if (status == 0)
                w = InterpolateXferFxn(behind, inFront, front);
        }
        if (status != 0) {
            out = XferFxn(0.0, 0.0);
            out.SetWideSweep(flag);
            return out;
        }
        // Stored without the polar's own transfer function, which cached and new results alike
        // receive below, once.
        if (caching)
            StoreCached(point, w);
    }
    w *= XferFxn(m_XferFxn, w.Sweep());
    out = std::move(w);
    return out;
}

// ResponseAt has applied the polar's own transfer function already.
ecomplex& XF_Polar::PointValue(ecomplex& out, double frequency, const XFGL::vector& point) const
{
    XferFxn response;
    ResponseAt(response, point, false, SweepDef::GetDefault(), false);
    out = response.ValueAt(frequency, true);
    return out;
}

void XF_Polar::Serialize(CArchive& ar)
{
    XF_Group::Serialize(ar);
    if (ar.IsStoring()) {
        ar << currentVersion << static_cast<std::uint8_t>(m_bNormalized ? 1 : 0) << m_nObjectCount;
        return;
    }
    ar >> m_nVersion;
    if (m_nVersion >= versionWithNormalizedMark) {
        std::uint8_t normalized;
        ar >> normalized >> m_nObjectCount;
        m_bNormalized = normalized == 1;
    }
    // XF_Group::Serialize must have read the members by now, since Normalize walks them. A version
    // 3 archive has its mark read and then cleared, version 1 holds neither mark nor count, and
    // version 5 keeps the mark it stored.
    if (m_nVersion <= lastVersionToNormalizeOnLoad) {
        m_bNormalized = false;
        Normalize(false);
        m_nVersion = currentVersion;
    }
}
