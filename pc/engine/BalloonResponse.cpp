// A balloon's response at a point: the two member planes nearest the point's
// direction, combined by the near-plane or the cross rule, then carried to the
// point's distance.

#include "engine/AngleTerms.h"
#include "engine/Balloon.h"
#include "engine/Model.h"
#include "engine/XferFxnOperations.h"

#include <cmath>

namespace {

// Planes at least this far apart are combined by the cross rule.
constexpr double crossRuleSeparation = 1.5607963267948965;
bool IsPolar(const XF_AcouSource* member)
{
    return dynamic_cast<const XF_Polar*>(member) != nullptr;
}

// The in-plane angle of a neighbour: the opposite half-plane reverses it.
double InPlaneAngle(double theta, bool flipped)
{
    // A point 30 degrees off the axis on the opposite half is at 330 degrees in the member's own
    // plane.
    return flipped ? angle_terms::fullTurn - theta : theta;
}

// The point at the distance and in-plane angle in the member's plane.
XFGL::vector PlanePoint(double r, double theta, const XF_AcouSource& member)
{
    // The first rotation sets the angle within the xy plane, the second turns that plane about the
    // x axis to the member's position. The other order would give a different point.
    return XFGL::vector(r, 0.0, 0.0).RotatedXY(theta).RotatedYZ(member.m_dMicAngle);
}

}

std::vector<const XF_AcouSource*> XF_Balloon::TakingMembers() const
{
    std::vector<const XF_AcouSource*> members;
    if (!m_pThisModel)
        return members;
    for (const auto& entry : m_pThisModel->Curves()) {
        const auto* source = dynamic_cast<const XF_AcouSource*>(entry.second);
        if (source && source->m_dMicDist > 0.0)
            members.push_back(source);
    }
    return members;
}

void XF_Balloon::Multipliers(
    const XF_AcouSource* lower, const XF_AcouSource* upper, XferFxn& belowFactor, XferFxn& aboveFactor) const
{
    // Held until both factors are copied out, so that an update on another thread cannot clear the
    // map between the search and the copy.
    const std::lock_guard<std::mutex> lock(m_AxialGuard);
    if (m_xfdAxialMult.empty())
        const_cast<XF_Balloon*>(this)->ComputeAxialData();
    // A member added to a filled map has no multiplier until the next forced update.
    const auto factorOf = [this](const XF_AcouSource* member) {
        const auto found = m_xfdAxialMult.find(member);
        return found == m_xfdAxialMult.end() ? XferFxn(1.0, 0.0) : found->second;
    };
    belowFactor = factorOf(lower);
    aboveFactor = factorOf(upper);
}

// Gives the blended response with its level referred to 1 m; ResponseAt adds spreading, travel
// time and air loss for the real distance.
XferFxn XF_Balloon::NearPlaneResponse(const Neighbour& lower, const Neighbour& upper, double theta, double r,
    double w, const XferFxn& belowFactor, const XferFxn& aboveFactor, bool bypassCache, bool flag) const
{
    // A polar answers on its own sweep and is asked at a unit direction, so that
    // its cache serves every distance.
    const auto respond = [&](const Neighbour& n) {
        XFGL::vector p = PlanePoint(r, InPlaneAngle(theta, n.flipped), *n.member);
        const bool polar = IsPolar(n.member);
        if (polar)
            p = p.Normalized();
        XferFxn h;
        n.member->ResponseAt(h, p, bypassCache, SweepDef::GetDefault(), flag);
        // Another source answers at distance r with its own spreading, which is scaled out here:
        // with r = 10 and a member distance of 2 the factor is 5.
        if (!polar)
            h *= XferFxn(r / n.member->m_dMicDist, 0.0);
        return h;
    };
    XferFxn below = respond(lower);
    below *= belowFactor;
    // The point lies in this member's plane, or no other plane was found, so there is nothing to
    // blend.
    if (lower.member == upper.member)
        return below;
    XferFxn above = respond(upper);
    above *= aboveFactor;
    // A weight of 0 gives the lower plane alone, 1 the upper one alone.
    return InterpolateXferFxn(below, above, w);
}

// For two planes about a quarter turn apart: each contributes its response at the point's
// projection, and the product over the axial response is the result. Behind the loudspeaker the
// angle beyond the side is brought in separately.
XferFxn XF_Balloon::CrossResponse(const XFGL::vector& local, const Neighbour& lower, const Neighbour& upper,
    double theta, double r, double w, const XferFxn& belowFactor, const XferFxn& aboveFactor, bool bypassCache,
    const SweepDef& sweep, bool flag) const
{
    // At the rear x is set to 0, so the projections describe the direction at the side, and the
    // side ratios further down carry the result on to the true angle.
    const bool rear = angle_terms::quarterTurn < theta && theta < 3.0 * angle_terms::quarterTurn;
    const double x = rear ? 0.0 : local.x;
    // The point projected onto the member's plane, keeping its angle from the
    // plane's side axis.
    const auto projected = [&](const Neighbour& n) {
        const double c = n.member->m_dMicAngle;
        const XFGL::vector v = XFGL::vector(x, local.y, local.z).RotatedYZ(-c);
        // Folds the part across the plane into the forward axis. In the member's frame (3, 5, 4)
        // becomes (5, 5, 0): the length and the side coordinate y are kept, hence also the angle
        // from the side axis. The projection cannot point backwards.
        const XFGL::vector u
            = XFGL::vector(std::sqrt(v.x * v.x + v.z * v.z), v.y, 0.0).RotatedYZ(c).Normalized();
        XferFxn h;
        if (IsPolar(n.member)) {
            n.member->ResponseAt(h, u, bypassCache, sweep, flag);
        } else {
            n.member->ResponseAt(h, r * u, bypassCache, sweep, flag);
            h *= XferFxn(r / n.member->m_dMicDist, 0.0);
        }
        return h;
    };
    // With an axial response of 2 and planes reading 2 and 1, the product 2 is divided by 2 and
    // gives 1. On the axis itself both planes read 2 and the result is 2 again, not 4.
    XferFxn g = projected(lower);
    g *= belowFactor;
    XferFxn above = projected(upper);
    above *= aboveFactor;
    g *= above;
    // The axis is in both planes' responses once.
    g /= m_xfAxialResponse;
    if (!rear)
        return g;
    // Each plane's response at the true in-plane angle over that at its side.
    const auto sideRatio = [&](const Neighbour& n) {
        const XFGL::vector q = PlanePoint(r, InPlaneAngle(theta, n.flipped), *n.member);
        // The reference point is on the side axis on the same side as q and at the same distance
        // r. Spreading and the member's multiplier would cancel in the quotient, so neither is
        // applied.
        const double s = std::atan2(q.y, q.x) < 0.0 ? -r : r;
        const XFGL::vector side = XFGL::vector(0.0, s, 0.0).RotatedYZ(n.member->m_dMicAngle);
        XferFxn t;
        n.member->ResponseAt(t, q, bypassCache, sweep, flag);
        XferFxn atSide;
        n.member->ResponseAt(atSide, side, bypassCache, sweep, flag);
        t /= atSide;
        return t;
    };
    const XferFxn below = sideRatio(lower);
    if (upper.member == lower.member) {
        g *= below;
        return g;
    }
    const XferFxn aboveRatio = sideRatio(upper);
    // Both forms give the lower ratio the share 1 - w and the upper one w; they differ in that the
    // nearer plane is passed second. With w = 0.25 the lower plane is second, with weight 0.75.
    g *= w < 0.5 ? InterpolateXferFxn(aboveRatio, below, 1.0 - w) : InterpolateXferFxn(below, aboveRatio, w);
    return g;
}

XferFxn& XF_Balloon::ResponseAt(
    XferFxn& out, const XFGL::vector& point, bool bypassCache, const SweepDef& sweep, bool flag) const
{
    const XferFxn zero(0.0, 0.0);
    // A balloon whose own transfer function is zero is silent everywhere, so no member is asked.
    if (m_XferFxn == zero) {
        out = zero;
        return out;
    }
    XferFxn g(sweep);
    const XFGL::vector local = aimer.Transform(point);
    const bool caching = IsCaching();
    // The cache is looked up by the point as given, not by the local one. What it holds lacks the
    // balloon's own transfer function, which is applied at the end to cached and new responses
    // alike.
    if (bypassCache || !caching || !FindCached(point, g)) {
        const std::vector<const XF_AcouSource*> members = TakingMembers();
        // The members' caches follow the balloon's setting; the cast is needed because evaluation
        // is const.
        for (const XF_AcouSource* member : members) {
            auto* directional = const_cast<XF_DirSource*>(dynamic_cast<const XF_DirSource*>(member));
            if (directional && directional->IsCaching() != caching)
                directional->SetCaching(caching);
        }
        // A plane and its opposite half are the same plane, so phi is folded into 0 to below a
        // half turn and theta is reversed each time. A point at phi -90 and theta 30 degrees
        // becomes phi 90 and theta -30, which the last loop turns into 330.
        double phi = std::atan2(local.z, local.y);
        double theta = std::atan2(std::sqrt(local.y * local.y + local.z * local.z), local.x);
        while (phi < 0.0) {
            phi += angle_terms::halfTurn;
            theta = -theta;
        }
        while (phi >= angle_terms::halfTurn) {
            phi -= angle_terms::halfTurn;
            theta = -theta;
        }
        while (theta > angle_terms::fullTurn)
            theta -= angle_terms::fullTurn;
        while (theta < 0.0)
            theta += angle_terms::fullTurn;
        const double r = local.Length();
        // A single member answers for the whole space at the local point. Its response is used as
        // it is, without multiplier, spreading or air loss from here, and is not stored in the
        // balloon's cache.
        if (members.size() == 1) {
            members.front()->ResponseAt(g, local, bypassCache, sweep, flag);
        } else if (members.size() > 1) {
            Neighbour lower;
            Neighbour upper;
            // Both gaps start at a full turn, the widest possible, and shrink as nearer planes
            // turn up.
            double below = angle_terms::fullTurn;
            double above = angle_terms::fullTurn;
            for (const XF_AcouSource* member : members) {
                double c = member->m_dMicAngle;
                if (!angle_terms::NearAngle(phi, c))
                    continue;
                // Brings the plane to phi or below it, so that d is its gap downwards. The
                // opposite half of the plane competes as a plane of its own, a half turn further
                // on.
                while (c > phi)
                    c -= angle_terms::fullTurn;
                const double d = phi - c;
                if (d < below) {
                    lower = Neighbour{member, false};
                    below = d;
                }
                if (phi > c + angle_terms::halfTurn && d - angle_terms::halfTurn < below) {
                    lower = Neighbour{member, true};
                    below = d - angle_terms::halfTurn;
                }
                // The same search upwards. A member at 0 degrees, tried with phi at 150, becomes
                // 360; its opposite half at 180 is then only 30 above and is entered as flipped. A
                // member exactly at phi is neither lowered nor raised and can be both neighbours,
                // with gaps of 0.
                while (c < phi)
                    c += angle_terms::fullTurn;
                const double u = c - phi;
                if (u <= above) {
                    upper = Neighbour{member, false};
                    above = u;
                }
                if (c - angle_terms::halfTurn > phi && c - angle_terms::halfTurn - phi < above) {
                    upper = Neighbour{member, true};
                    above = c - angle_terms::halfTurn - phi;
                }
            }
            // Only members at no angle: the first stands for both planes.
            if (!lower.member)
                lower = upper.member ? upper : Neighbour{members.front(), false};
            // Without an upper neighbour the lower one takes both places, which the near-plane
            // rule answers with that member alone.
            if (!upper.member)
                upper = lower;
            // The sum is 0 when both gaps are, and w is then set to 0 to avoid dividing 0 by 0.
            // With 15 degrees below and 30 above, w is 1/3.
            const double sum = above + below;
            double w = sum == 0.0 ? 0.0 : below / sum;
            // Turns 1/3 into the squared sine of 30 degrees, 0.25, while 0, 0.5 and 1 stay as they
            // are.
            if (m_nInterpMethod == interpolateSineSquared)
                w = std::pow(std::sin(w * angle_terms::quarterTurn), 2.0);
            XferFxn belowFactor;
            XferFxn aboveFactor;
            Multipliers(lower.member, upper.member, belowFactor, aboveFactor);
            // The limit is 0.01 radian short of a quarter turn, so planes meant to be 90 degrees
            // apart still reach the cross rule after rounding.
            const bool nearPlanes = m_nInterpMethod == interpolateSineSquared
                || std::fabs(lower.member->m_dMicAngle - upper.member->m_dMicAngle) < crossRuleSeparation;
            g = nearPlanes ? NearPlaneResponse(lower, upper, theta, r, w, belowFactor, aboveFactor, bypassCache, flag)
                           : CrossResponse(local, lower, upper, theta, r, w, belowFactor, aboveFactor, bypassCache,
                               sweep, flag);
            // Carries the result from 1 m to the point: at r = 5 the level falls to 0.2 and the
            // travel time of 4 m is added.
            g *= XferFxn(1.0 / r, (r - 1.0) / SpeedOfSound());
            // The air loss counts from the reference distance, not from 1 m, and is taken on the
            // sweep of g, which under the near-plane rule need not be the one asked for.
            if (m_pModel)
                g *= m_pModel->AirAbsorption(r - m_dMicDist, g.Sweep());
            if (caching)
                StoreCached(point, g);
        }
    }
    // Applied after storing, so that the cached responses stay free of it. The balloon's transfer
    // function is first brought to the sweep of g.
    g *= XferFxn(m_XferFxn, g.Sweep());
    out = std::move(g);
    return out;
}
