/*
 * Checks how a polar turns members measured around a circle into a response for any angle,
 * distance or point in space. AngleResponse picks and blends the neighbouring members and corrects
 * for distance; ResponseAt and PointValue work out the angle from a point first, and ResponseAt
 * also caches. Update moves delays out of the members' values, and Calculate builds the members
 * from other sources. PolarOf marks its polar as normalised unless told otherwise, so most tests
 * see the member values untouched. SameResponse allows a tolerance, while SameBits demands
 * identical results.
 */
#include "ModelFixtures.h"
#include "PolarFixtures.h"

#include "engine/AcouSource.h"
#include "engine/FFT.h"
#include "engine/XferFxnOperations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double deg = radiansPerDegreeInTests;

// Takes degrees and reports a failed evaluation at once. Tests that expect a failure call
// AngleResponse themselves.
XferFxn Angle(const XF_Polar& polar, double degrees, double distance)
{
    XferFxn out;
    EXPECT_EQ(polar.AngleResponse(degrees * deg, distance, out), 0);
    return out;
}

// The reference points into the live member, so a later edit or Update shows through it; copy it
// to keep an earlier state. The key must exist, as the pointer is used unchecked.
const XferFxn& MemberAt(const XF_Polar& polar, int key)
{
    return polar.m_pThisModel->GetCurve(key)->m_XferFxn;
}

// A pure delay on the sweep, held in the values.
XferFxn DelayInValues(double delay, const SweepDef& sweep)
{
    // The delay is put into the phase of each value and t0 is not set, which leaves normalising
    // something to find.
    XferFxn r(sweep);
    for (int i = 0; i < r.GetNumPts(); ++i)
        r.At(i) = DelayFactor(delay, r.FrequencyAt(i));
    return r;
}

}

TEST(Polar, NeighboursAndTheirWeight)
{
    const auto model = RoomDocument();
    const XF_Polar* pair = PolarOf(*model, 0.0, {0.0, 10.0}, 1.0);
    // The weight is the share of the gap already crossed: (2.5 - 0) / 10 = 0.25 towards the second
    // member.
    EXPECT_TRUE(SameResponse(Angle(*pair, 2.5, 1.0), InterpolateXferFxn(MemberAt(*pair, 1), MemberAt(*pair, 2), 0.25)));
    // A wrong weight of 0.3 has to fail, which shows that the tolerance is fine enough to tell the
    // weights apart.
    EXPECT_FALSE(SameResponse(Angle(*pair, 2.5, 1.0), InterpolateXferFxn(MemberAt(*pair, 1), MemberAt(*pair, 2), 0.3)));
    // An angle met exactly takes that member alone.
    EXPECT_TRUE(SameResponse(Angle(*pair, 10.0, 1.0), MemberAt(*pair, 2)));

    // Key 36 lies at 350 degrees and key 1 at 0, so the gap between them spans the end of the
    // circle: 355 is half way, and -5 is the same direction.
    const XF_Polar* round = PolarOf(*model, 0.0, EveryTenDegrees(), 1.0);
    EXPECT_TRUE(
        SameResponse(Angle(*round, 355.0, 1.0), InterpolateXferFxn(MemberAt(*round, 36), MemberAt(*round, 1), 0.5)));
    EXPECT_TRUE(
        SameResponse(Angle(*round, -5.0, 1.0), InterpolateXferFxn(MemberAt(*round, 36), MemberAt(*round, 1), 0.5)));
}

TEST(Polar, DistanceAirAndTravelTime)
{
    const auto model = RoomDocument();
    XF_Polar* polar = PolarOf(*model, 0.0, {0.0}, 2.0);
    const double c = polar->SpeedOfSound();
    // At the measuring distance no correction is due, so this response is the reference for the
    // other distances.
    const XferFxn atTwo = Angle(*polar, 0.0, 2.0);
    const SweepDef& s = atTwo.Sweep();

    struct Case {
        double distance;
        double gain;
        XferFxn air;
        double delay;
    };
    // From 2 to 4 metres the level halves, two more metres of air are added and the sound arrives
    // 2/c later. Going in to 1 metre reverses this: the level doubles, one metre of air is divided
    // out and the delay shrinks.
    const Case cases[] = {
        {4.0, 0.5, model->AirAbsorption(2.0, s), 2.0 / c},
        {1.0, 2.0, XferFxn(1.0, 0.0) / model->AirAbsorption(1.0, s), -1.0 / c},
    };
    for (const Case& k : cases) {
        XferFxn expected = atTwo * k.air * XferFxn(k.gain, 0.0);
        expected.t0 += k.delay;
        const XferFxn got = Angle(*polar, 0.0, k.distance);
        EXPECT_TRUE(SameResponse(got, expected)) << k.distance;
        // SameResponse applies the delays and would also accept one folded into the values; this
        // line checks that it is held in t0.
        EXPECT_NEAR(got.t0 - atTwo.t0, k.delay, 1e-15) << k.distance;
    }

    // Measured at 0 degrees Celsius: sound travelled slower, so the member stands
    // for a longer path in this room's air.
    XferFxnDisplay* member = polar->m_pThisModel->GetCurve(1);
    member->m_bSpecTemp = true;
    member->m_dMsmtTemp = 0.0;
    // The travel time over 2 metres in the colder air, turned into a path at the room's speed.
    // With 343 m/s against 331 it would be about 2.07 metres.
    const double measured = 2.0 * c / XF_Model::SpeedOfSoundAt(0.0);
    const XferFxn atMeasured = Angle(*polar, 0.0, measured);
    // Level, air and delay now start from that longer path, so only 4 - measured metres remain to
    // be added.
    XferFxn expected = atMeasured * model->AirAbsorption(4.0 - measured, s) * XferFxn(measured / 4.0, 0.0);
    expected.t0 += (4.0 - measured) / c;
    const XferFxn got = Angle(*polar, 0.0, 4.0);
    EXPECT_TRUE(SameResponse(got, expected));
    EXPECT_NEAR(got.t0 - atMeasured.t0, (4.0 - measured) / c, 1e-15);

    // Offsets come back into the delay.
    member->m_bSpecTemp = false;
    // With the temperature mark off again the member stands for its plain 2 metres, and the offset
    // is the only difference left.
    member->m_dOffsetDelay = 0.003;
    EXPECT_NEAR(Angle(*polar, 0.0, 2.0).t0 - atTwo.t0, 0.003, 1e-15);
}

TEST(Polar, AngleResponseWithoutDistanceOrMembers)
{
    const auto model = RoomDocument();
    const XF_Polar* polar = PolarOf(*model, 0.0, {0.0, 90.0}, 1.0);
    // The odd sweep makes any change to the output visible. A distance of zero or less fails and
    // clears the output, whereas a polar without members fails and leaves it as it was.
    XferFxn out(SweepDef(100.0, 200.0, 3.0));
    EXPECT_EQ(polar->AngleResponse(0.0, 0.0, out), -1);
    EXPECT_TRUE(out == XferFxn(0.0, 0.0));
    EXPECT_EQ(polar->AngleResponse(0.0, -1.0, out), -1);

    const XF_Polar* empty = PolarOf(*model, 0.0, {}, 1.0);
    const XferFxn before(SweepDef(100.0, 200.0, 3.0));
    out = before;
    EXPECT_EQ(empty->AngleResponse(0.0, 1.0, out), -1);
    EXPECT_TRUE(out == before);
}

TEST(Polar, MembersAtNoAngleAreSkipped)
{
    const auto model = RoomDocument();
    XF_Polar* polar = PolarOf(*model, 0.0, {0.0, 10.0, 20.0}, 1.0);
    // NaN and infinity give no direction. With keys 2 and 3 out, key 1 is the only member left and
    // answers for 5 degrees unblended.
    polar->m_pThisModel->GetCurve(2)->m_dMicAngle = std::numeric_limits<double>::quiet_NaN();
    polar->m_pThisModel->GetCurve(3)->m_dMicAngle = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(SameResponse(Angle(*polar, 5.0, 1.0), MemberAt(*polar, 1)));
    // Far from the circle's first turn, an angle still finds its neighbours.
    polar->m_pThisModel->GetCurve(3)->m_dMicAngle = 1e300;
    XferFxn out;
    // Only success is checked, since where 1e300 falls on the circle depends on how it is reduced.
    EXPECT_EQ(polar->AngleResponse(5.0 * deg, 1.0, out), 0);
}

TEST(Polar, SidesOfThePlane)
{
    const auto model = RoomDocument();
    const XF_Polar* polar = PolarOf(*model, 0.0, EveryTenDegrees(), 1.0);
    const double r = 3.0;
    const double theta = 35.0 * deg;
    const double across = r * std::sin(theta);
    const double along = r * std::cos(theta);
    // The true argument forces a new evaluation, so no cached response can answer here.
    const auto respond = [&](const XFGL::vector& p) {
        XferFxn out;
        polar->ResponseAt(out, p, true, model->StdSweep, false);
        return out;
    };
    const auto angle = [&](double a) {
        XferFxn out;
        polar->AngleResponse(a, XFGL::vector(along, across, 0.0).Length(), out);
        return out;
    };
    // The square root of the square looks redundant, but the comparison is bit for bit, so the
    // angle has to go through the same rounding as in the polar.
    const double inPlane = std::atan2(std::sqrt(across * across), along);
    // Positive y takes the angle itself, 35 degrees, and negative y its mirror at 325. A point
    // straight above the plane belongs to neither side and gets an equal blend of both.
    EXPECT_TRUE(SameBits(respond(XFGL::vector(along, across, 0.0)), angle(inPlane)));
    EXPECT_TRUE(SameBits(respond(XFGL::vector(along, -across, 0.0)), angle(2.0 * M_PI - inPlane)));
    EXPECT_TRUE(SameBits(respond(XFGL::vector(along, 0.0, across)),
        InterpolateXferFxn(angle(2.0 * M_PI - inPlane), angle(inPlane), 0.5)));
}

TEST(Polar, PlaneAngleOwnResponseAndPointValue)
{
    const auto model = RoomDocument();
    XF_Polar* polar = PolarOf(*model, 90.0, EveryTenDegrees(), 1.0);
    polar->m_XferFxn = XferFxn(0.5, 0.0);
    // In the 90 degree plane the positive-y side has turned to +z.
    const XFGL::vector p(2.0, 0.0, 2.0);
    XferFxn out;
    polar->ResponseAt(out, p, true, model->StdSweep, false);
    XferFxn expected;
    // The point has equal parts along x and z, so its angle is 45 degrees at a distance of about
    // 2.83. The polar's own response of 0.5 multiplies the result.
    polar->AngleResponse(M_PI / 4.0, p.Length(), expected);
    EXPECT_TRUE(SameResponse(out, expected * XferFxn(0.5, 0.0)));

    ecomplex value;
    // The single-frequency path must agree with the full sweep read at the same frequency.
    polar->PointValue(value, 1000.0, p);
    const ecomplex direct = out.ValueAt(1000.0, true);
    EXPECT_NEAR((value - direct).Magnitude(), 0.0, 1e-12);
}

TEST(Polar, FailingEvaluationCachesNothingAndAGoodOneIsCached)
{
    const auto model = RoomDocument();
    XF_Polar* polar = PolarOf(*model, 0.0, {}, 1.0);
    const XFGL::vector p(2.0, 0.0, 0.0);
    XferFxn out;
    // Without members the evaluation yields zero. Had that zero been cached, the same call after
    // adding a member would still return it.
    polar->ResponseAt(out, p, false, model->StdSweep, false);
    EXPECT_TRUE(out == XferFxn(0.0, 0.0));

    auto* member = new XferFxnDisplay(AngleDependentResponse(0.0, model->StdSweep));
    member->m_dMicDist = 1.0;
    polar->m_pThisModel->AddCurve(member, polar->m_pThisModel);
    polar->ResponseAt(out, p, false, model->StdSweep, false);
    EXPECT_FALSE(IsZero(out));
    const XferFxn first = out;

    // The values change but the revision does not, so the cache has no sign of the edit: the plain
    // call returns the old bits and only the forced one sees the doubled level.
    member->m_XferFxn = member->m_XferFxn * XferFxn(2.0, 0.0);
    polar->ResponseAt(out, p, false, model->StdSweep, false);
    EXPECT_TRUE(SameBits(out, first));
    polar->ResponseAt(out, p, true, model->StdSweep, false);
    EXPECT_FALSE(SameBits(out, first));
}

TEST(Polar, NormalisingMovesEachMembersDelayOutOfItsValues)
{
    const auto model = RoomDocument();
    // A short grid has its delay estimated whole, a long one on a shorter copy.
    for (const SweepDef& sweep : {SweepDef(100.0, 10000.0, 24.0), SweepDef(0.0, 20000.0, 0.0, SweepDef::Linear, 5.0)}) {
        // Guards the choice of sweeps: the linear one must exceed 1024 time points and the other
        // must not, or one of the two ways of estimating would go untested.
        ASSERT_EQ(CFFT().TimeSweepFor(sweep).NumPts > 1024, sweep.m_SweepType == SweepDef::Linear);
        auto* polar = new XF_Polar;
        model->AddCurve(polar);
        for (int i = 0; i < 3; ++i) {
            auto* member = new XferFxnDisplay(DelayInValues(0.0005, sweep));
            member->m_dMicAngle = i * 10.0 * deg;
            member->m_dMicDist = 1.0;
            member->revision = i;
            polar->m_pThisModel->AddCurve(member, polar->m_pThisModel);
        }
        // A copy, because Update rewrites the member behind the reference.
        const XferFxn before = MemberAt(*polar, 2);
        EXPECT_GT(polar->Update(false), 0);
        EXPECT_TRUE(polar->m_bNormalized);
        EXPECT_EQ(polar->m_nObjectCount, 3);
        for (int key = 1; key <= 3; ++key) {
            // The members start at revisions 0, 1 and 2, and all end at one above the highest, 3.
            // After the edit to 10 below they all move to 11.
            EXPECT_EQ(polar->m_pThisModel->GetCurve(key)->revision, 3);
            EXPECT_NEAR(MemberAt(*polar, key).t0, 0.0005, 2e-5);
        }
        // The response itself stays what it was.
        EXPECT_TRUE(SameResponse(MemberAt(*polar, 2), before, 1e-9));

        // An edit after normalising: the next update normalises again.
        const int revision = polar->revision;
        XferFxnDisplay* edited = polar->m_pThisModel->GetCurve(2);
        // The new response carries its delay in the values again, and the raised revision is what
        // tells Update that the earlier normalising no longer holds.
        edited->m_XferFxn = DelayInValues(0.001, sweep);
        edited->revision = 10;
        polar->Update(false);
        EXPECT_GT(polar->revision, revision);
        EXPECT_TRUE(polar->m_bNormalized);
        EXPECT_NEAR(MemberAt(*polar, 2).t0, 0.001, 2e-5);
        for (int key = 1; key <= 3; ++key)
            EXPECT_EQ(polar->m_pThisModel->GetCurve(key)->revision, 11);
    }
}

TEST(Polar, FirstEvaluationNormalises)
{
    const auto model = RoomDocument();
    // The last argument leaves the polar unnormalised, so ResponseAt has to do it before
    // evaluating. The 1 ms then shows up in t0 without any call to Update here.
    XF_Polar* polar = PolarOf(*model, 0.0, {0.0, 10.0}, 1.0, false);
    polar->m_pThisModel->GetCurve(1)->m_XferFxn = DelayInValues(0.001, SweepDef(100.0, 10000.0, 48.0));
    XferFxn out;
    polar->ResponseAt(out, XFGL::vector(1.0, 0.0, 0.0), false, model->StdSweep, false);
    EXPECT_TRUE(polar->m_bNormalized);
    EXPECT_NEAR(MemberAt(*polar, 1).t0, 0.001, 2e-5);
}

TEST(Polar, EditNeedsTheHighestAccess)
{
    const auto model = RoomDocument();
    XF_Polar* polar = PolarOf(*model, 0.0, {0.0}, 1.0);
    model->SetAccessLevel(98);
    // An access level of 98 is already too low: Edit gives up with -1.
    EXPECT_EQ(polar->Edit(0), -1);
    EXPECT_FALSE(polar->IsRegularCurve());
}

TEST(Polar, CloneKeepsMembersAndMarks)
{
    const auto model = RoomDocument();
    XF_Polar* polar = PolarOf(*model, 30.0, {0.0, 10.0}, 1.5);
    // Clone hands back a raw pointer that the caller owns; the cast below is only a view into it.
    std::unique_ptr<XferFxnDisplay> copy(polar->Clone(model.get()));
    auto* clone = dynamic_cast<XF_Polar*>(copy.get());
    ASSERT_TRUE(clone);
    bool exact = false;
    EXPECT_TRUE(clone->IsEqual(*polar, exact));
    EXPECT_TRUE(exact);
    EXPECT_EQ(clone->m_pThisModel->Curves().size(), 2u);
    clone->m_nObjectCount = 5;
    // Reset first, because IsEqual reports through this flag and the true from the earlier call
    // would linger. The object count alone is enough to make two polars unequal.
    exact = false;
    EXPECT_FALSE(clone->IsEqual(*polar, exact));
}

TEST(PolarCalculate, EqualStepsGiveSeventyThreeMembersInAngleOrder)
{
    const auto source = RoomDocument();
    source->AddCurve(new XF_AcouSource);
    // The polar lives in a different model from the sources it measures, so source and owner
    // cannot be confused unnoticed.
    const auto owner = RoomDocument();
    auto* polar = new XF_Polar;
    owner->AddCurve(polar);
    ASSERT_EQ(polar->Calculate(source.get(), false, {}, 0.0, 2.0, 5.0, 5.0, source->StdSweep), 0);
    const auto& members = polar->m_pThisModel->Curves();
    // Both 0 and 360 degrees get a member: 360 / 5 + 1 = 73, with 180 at key 37.
    ASSERT_EQ(members.size(), 73u);
    const double c = source->SpeedOfSound();
    int key = 1;
    for (const auto& entry : members) {
        EXPECT_EQ(entry.first, key);
        const double degrees = (key - 1) * 5.0;
        const XferFxnDisplay* member = entry.second;
        EXPECT_NEAR(member->m_dMicAngle, degrees * deg, 1e-15);
        EXPECT_EQ(member->description, "Mic angle: " + std::to_string(static_cast<int>(degrees)));
        EXPECT_EQ(member->m_dMicDist, 2.0);
        EXPECT_TRUE(member->m_bSpecTemp);
        EXPECT_EQ(member->m_dMsmtTemp, source->m_temperature);
        // The travel time over 2 metres sits in the offset and the response keeps none.
        // AngleResponse adds the offset back, so a delay left in both places would count twice.
        EXPECT_DOUBLE_EQ(member->m_dOffsetDelay, 2.0 / c);
        // The omnidirectional source's travel time went into the offset.
        EXPECT_NEAR(member->m_XferFxn.t0, 0.0, 1e-15);
        EXPECT_FALSE(member->visible);
        ++key;
    }
    EXPECT_EQ(polar->m_pThisModel->GetCurve(37)->m_dMicAngle, 180.0 * deg);
    EXPECT_TRUE(polar->m_bNormalized);
    EXPECT_FALSE(polar->visible);
    EXPECT_EQ(polar->m_dMicDist, 2.0);
    EXPECT_EQ(polar->m_dMsmtTemp, source->m_temperature);

    // A polar at the measuring distance answers what was measured there.
    XferFxn out;
    // This point lies at 90 degrees, which is key 19, and at the measuring distance, so neither
    // blending nor distance correction is needed.
    polar->ResponseAt(out, XFGL::vector(0.0, 2.0, 0.0), true, source->StdSweep, false);
    XferFxn direct;
    source->ResponseAt(direct, XFGL::vector(0.0, 2.0, 0.0), true, source->StdSweep);
    EXPECT_TRUE(SameResponse(out, direct, 1e-6));
}

TEST(PolarCalculate, GrowingStepsEndAtTheRear)
{
    const auto source = RoomDocument();
    source->AddCurve(new XF_AcouSource);
    const auto owner = RoomDocument();
    auto* polar = new XF_Polar;
    owner->AddCurve(polar);
    ASSERT_EQ(polar->Calculate(source.get(), false, {}, 90.0, 1.0, 2.0, 10.0, source->StdSweep), 0);
    const auto& members = polar->m_pThisModel->Curves();
    // The rear half mirrors the front around 180 degrees, so the count is odd and the middle key
    // is the rear: 73 members would put it at 37.
    ASSERT_EQ(members.size() % 2, 1u);
    const int rear = static_cast<int>(members.size() / 2) + 1;
    EXPECT_EQ(polar->m_pThisModel->GetCurve(rear)->description, "Mic angle: 180");
    EXPECT_EQ(polar->m_pThisModel->GetCurve(static_cast<int>(members.size()))->description, "Mic angle: 360");
    EXPECT_EQ(polar->m_dMicAngle, M_PI / 2.0);
    const auto angle = [&](int key) { return polar->m_pThisModel->GetCurve(key)->m_dMicAngle / deg; };
    // The tolerances leave room for steps that are adjusted to land exactly on 180 instead of
    // meeting 2 and 10 degrees to the digit.
    EXPECT_NEAR(angle(2), 2.0, 0.5);
    EXPECT_NEAR(angle(rear) - angle(rear - 1), 10.0, 1.0);
    for (int key = 2; key <= rear; ++key)
        EXPECT_GT(angle(key) - angle(key - 1), 0.0);
    // Mirrored behind the axis.
    EXPECT_NEAR(angle(rear + 1), 360.0 - angle(rear - 1), 1e-12);

    auto* refused = new XF_Polar;
    owner->AddCurve(refused);
    // A step of zero would never reach the rear, and NaN has no size at all. Both are refused, and
    // no members are left behind.
    EXPECT_EQ(refused->Calculate(source.get(), false, {}, 0.0, 1.0, 0.0, 10.0, source->StdSweep), -1);
    EXPECT_EQ(refused->Calculate(source.get(), false, {}, 0.0, 1.0, 5.0, std::nan(""), source->StdSweep), -1);
    EXPECT_TRUE(refused->m_pThisModel->Curves().empty());
}

TEST(PolarCalculate, SumOfListedSources)
{
    const auto model = RoomDocument();
    auto* near = new XF_AcouSource;
    auto* far = new XF_AcouSource;
    model->AddCurve(near);
    model->AddCurve(far);
    // The point is 1 metre from one source and 2 metres from the other, so the two responses
    // differ in level and delay and their order of arrival matters.
    far->SetPosition(XFGL::vector(-1.0, 0.0, 0.0));
    const XFGL::vector p(1.0, 0.0, 0.0);
    XferFxn a;
    XferFxn b;
    near->ResponseAt(a, p, false, model->StdSweep, false);
    far->ResponseAt(b, p, false, model->StdSweep, false);

    XferFxn sum;
    XF_Polar::SumResponsesAt(sum, {near, far}, p, model->StdSweep, 0.0);
    EXPECT_TRUE(SameResponse(sum, a + b));
    // The 0.5 given here matches a 1.0 in PartiallyCoherentSum for the pair, while 0.0 above is
    // the plain complex sum.
    XF_Polar::SumResponsesAt(sum, {near, far}, p, model->StdSweep, 0.5);
    EXPECT_TRUE(SameResponse(sum, PartiallyCoherentSum(a, b, 1.0)));
    XF_Polar::SumResponsesAt(sum, {near}, p, model->StdSweep, 0.5);
    // One source has nothing to combine with, so its response passes through bit for bit even with
    // 0.5.
    EXPECT_TRUE(SameBits(sum, a));
    XF_Polar::SumResponsesAt(sum, {}, p, model->StdSweep, 0.0);
    // An empty list gives the constant (0, 1e10), not zero, so callers cannot test for silence
    // here.
    EXPECT_TRUE(sum == XferFxn(0.0, 1e10));
}
