/*
 * Tests single sources: spreading and delay, numbered parameters, directional patterns, aiming
 * frames, the response cache and the stored bytes. Tests that need a sweep or a speed of sound add
 * the source to a RoomDocument model, while pattern and frame tests use a source standing alone.
 * Many comparisons are exact, because a frame or cached response left over from slightly different
 * geometry would slip through a tolerance.
 */
#include "ModelFixtures.h"
#include "NoticeLog.h"

#include "engine/AcouSource.h"
#include "engine/DirSource.h"
#include "engine/Model.h"
#include "engine/XferFxnOperations.h"
#include "mfc/Archive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <utility>

namespace {

// This is 331.4 * sqrt(293 / 273) rounded to four decimals, hence the tolerance of 5e-5 where it
// is compared.
constexpr double c20 = 343.3247;

}

TEST(AcousticSource, SpeedOfSound)
{
    const auto model = RoomDocument();
    auto* source = new XF_AcouSource;
    model->AddCurve(source);
    EXPECT_NEAR(source->SpeedOfSound(), c20, 5e-5);
    EXPECT_NEAR(model->SpeedOfSound(), 331.4 * std::sqrt(293.0 / 273.0), 1e-12);
}

// The receiver is 2 away, so every value is 1 / 2, which a double holds exactly. The values stay
// real because the travel time is kept apart in t0; PointValue instead returns a single number
// with the delay turned into phase.
TEST(AcousticSource, SpreadingAndDelayWithoutAirLoss)
{
    const auto model = RoomDocument();
    model->SetAirLoss(false);
    auto* source = new XF_AcouSource;
    model->AddCurve(source);
    source->SetPosition(XFGL::vector(1, 1, 0));
    XferFxn out;
    source->ResponseAt(out, XFGL::vector(1, 3, 0), false, model->StdSweep, false);
    EXPECT_EQ(out.Sweep(), model->StdSweep);
    for (const ecomplex& v : out.m_xValue)
        EXPECT_EQ(v, ecomplex(0.5, 0.0));
    EXPECT_DOUBLE_EQ(out.t0, 2.0 / source->SpeedOfSound());
    EXPECT_EQ(source->distance, 2.0);
    EXPECT_EQ(source->LastMicLoc, XFGL::vector(1, 3, 0));

    ecomplex value;
    source->PointValue(value, 1000.0, XFGL::vector(1, 3, 0));
    EXPECT_NEAR(value.Magnitude(), 0.5, 1e-12);
    // The delay is several whole turns at this frequency (1000 * 2 / 343.3 is about 5.8), so the
    // remainder removes full turns before the phases are compared.
    EXPECT_NEAR(std::remainder(value.Phase() + 2.0 * M_PI * 1000.0 * 2.0 / source->SpeedOfSound(), 2.0 * M_PI), 0.0,
        1e-9);
}

TEST(AcousticSource, PositionParameters)
{
    const auto model = RoomDocument();
    auto* source = new XF_AcouSource;
    model->AddCurve(source);
    // Indices 0 to 2 are the coordinates and the formula's two parameters follow as 3 and 4. Index
    // 4 is thus the formula's own parameter 1, whose value here is 3.
    source->Formula = "{2}*{3,1,5}";
    EXPECT_EQ(source->GetParameterCount(), 5);
    source->SetParameterValue(1, 4.5);
    EXPECT_EQ(source->loc, XFGL::vector(0, 4.5, 0));
    EXPECT_EQ(source->GetParameterValue(1), 4.5);
    EXPECT_EQ(source->GetParameterValue(4), 3.0);
    EXPECT_EQ(source->GetParameterRange(4), source->XF_Formula::GetParameterRange(1));
    const SweepDef range = source->GetParameterRange(2);
    EXPECT_EQ(range.m_SweepType, SweepDef::Linear);
    // The ends are checked to within one step. The step is a twentieth of the wavelength at the
    // top of the sweep, taking 345 as the speed of sound: a sweep ending at 20000 would give
    // 0.0008625.
    EXPECT_NEAR(range.m_StartF, -1000.0, range.m_LinSpc);
    EXPECT_NEAR(range.m_StopF, 1000.0, range.m_LinSpc);
    EXPECT_DOUBLE_EQ(range.m_LinSpc, (345.0 / model->StdSweep.m_StopF) / 20.0);
    // A directional source has its formula's parameters only.
    XF_DirSource directional;
    directional.Formula = "{2}";
    EXPECT_EQ(directional.GetParameterCount(), 1);
}

TEST(DirectionalSource, PatternsOnAxisAreExactlyOne)
{
    const int types[] = {XF_DirSource::sourcePiston, 2};
    for (int type : types) {
        XF_DirSource source;
        source.SourceType = type;
        for (double f : {20.0, 1000.0, 19999.0})
            EXPECT_EQ(source.PatternAt(XFGL::vector(1, 0, 0), f, c20), ecomplex(1.0, 0.0)) << type << " " << f;
        EXPECT_LT(source.PatternAt(XFGL::vector(0, 1, 0), 5000.0, c20).R, 0.5) << type;
    }
}

// The receiver lies off the axis, so bit equality requires the pattern factor to be exactly one in
// every direction, not just straight ahead.
TEST(DirectionalSource, PistonWithoutRadiusIsTheAcousticSource)
{
    const auto model = RoomDocument();
    auto* piston = DirSourceAt(XFGL::vector(0.5, -1, 2), XF_DirSource::sourcePiston, 0.0);
    auto* plain = new XF_AcouSource;
    plain->SetPosition(XFGL::vector(0.5, -1, 2));
    model->AddCurve(piston);
    model->AddCurve(plain);
    XferFxn a;
    XferFxn b;
    piston->ResponseAt(a, XFGL::vector(7, 3, -1), false, model->StdSweep, true);
    plain->ResponseAt(b, XFGL::vector(7, 3, -1), false, model->StdSweep, true);
    EXPECT_TRUE(SameBits(a, b));
}

TEST(DirectionalSource, AimingUpTurnsAPointAboveOntoTheAxis)
{
    XF_DirSource source;
    source.SetPosition(XFGL::vector(1, 2, 3));
    source.SetOrientation(XFGL::vector(0, 0, 1));
    // The point is 2 above a source aimed up, so in the source's frame it lies 2 along the x axis.
    const XFGL::vector p = source.aimer.Transform(XFGL::vector(1, 2, 5));
    EXPECT_NEAR(p.x, 2.0, 1e-12);
    EXPECT_NEAR(p.y, 0.0, 1e-12);
    EXPECT_NEAR(p.z, 0.0, 1e-12);
    // The opposite direction: the source's forward axis becomes straight up. The result is z = 1
    // and not 4, so the source's position takes no part in this transform.
    const XFGL::vector back = source.mic_aimer.Transform(XFGL::vector(1, 0, 0));
    EXPECT_NEAR(back.z, 1.0, 1e-12);
}

// The frames are those a fresh source computes for the same geometry, through any
// number of moves and back, and an update puts the computed frames back over ones
// written from elsewhere (a file).
TEST(DirectionalSource, FramesFollowEveryMove)
{
    const auto framesAt = [](const XFGL::vector& at, const XFGL::vector& aim, double rotation) {
        XF_DirSource fresh;
        fresh.SetPosition(at);
        fresh.SetOrientation(aim);
        fresh.SetRotation(rotation);
        return std::make_pair(fresh.aimer, fresh.mic_aimer);
    };
    XF_DirSource source;
    const XFGL::vector first(1, 2, 3);
    // The next double above 3 is the smallest possible move. Going there and back shows that the
    // frames are tied to the exact position.
    const XFGL::vector second(1, 2, std::nextafter(3.0, 4.0));
    const XFGL::vector aim(1, 0.5, -0.25);
    source.SetOrientation(aim);
    source.SetRotation(0.3);
    for (const XFGL::vector& at : {first, second, first}) {
        source.SetPosition(at);
        EXPECT_EQ(std::make_pair(source.aimer, source.mic_aimer), framesAt(at, aim, 0.3));
    }
    source.SetRotation(-0.0);
    EXPECT_EQ(std::make_pair(source.aimer, source.mic_aimer), framesAt(first, aim, -0.0));
    const quaternion computed = source.aimer;
    // The frames are overwritten while position, aim and rotation stay the same. Update must
    // therefore restore them even though none of its inputs has changed.
    source.aimer = quaternion(2.0);
    source.mic_aimer = quaternion(3.0);
    source.Update(false);
    EXPECT_EQ(source.aimer, computed);
    EXPECT_EQ(std::make_pair(source.aimer, source.mic_aimer), framesAt(first, aim, -0.0));
}

TEST(DirectionalSource, FacetWithoutASpeedOfSoundFallsBack)
{
    NoticeLog log;
    XF_DirSource facet;
    facet.SourceType = 2;
    const XFGL::vector direction = XFGL::vector(1, 0.3, 0.2).Normalized();
    // A speed of 100 has to give the same pattern as 345. After the further call with 800, the log
    // must hold the notice a single time.
    EXPECT_EQ(facet.PatternAt(direction, 2000.0, 100.0), facet.PatternAt(direction, 2000.0, 345.0));
    facet.PatternAt(direction, 2000.0, 800.0);
    EXPECT_EQ(log.Shown(), QStringList{"Uninitialized speed of sound in XFDirSource"});
}

// The third argument of ResponseAt chooses whether the cache is bypassed. Writing r0 directly
// leaves the stored response in place, so old and new radius tell a cached answer from a computed
// one.
TEST(DirectionalSource, ResponseCacheNeedsTheSamePointAndSweep)
{
    const auto model = RoomDocument();
    auto* source = DirSourceAt(XFGL::vector(0, 0, 0));
    model->AddCurve(source);
    XferFxn first;
    source->ResponseAt(first, XFGL::vector(3, 1, 0), false, model->StdSweep, false);
    // A changed radius shows only where the cache is not used.
    source->r0 = 0.3;
    XferFxn cached;
    XferFxn bypassed;
    source->ResponseAt(cached, XFGL::vector(3, 1, 0), false, model->StdSweep, false);
    source->ResponseAt(bypassed, XFGL::vector(3, 1, 0), true, model->StdSweep, false);
    EXPECT_TRUE(SameBits(first, cached));
    EXPECT_FALSE(SameBits(first, bypassed));
    XferFxn nearby;
    // One double step in x is enough to miss the cache. The response is then computed with the
    // changed radius, which makes the difference visible.
    source->ResponseAt(nearby, XFGL::vector(std::nextafter(3.0, 4.0), 1, 0), false, model->StdSweep, false);
    EXPECT_FALSE(SameBits(first, nearby));
    const SweepDef other(100.0, 1000.0, 6.0);
    XferFxn onOther;
    source->ResponseAt(onOther, XFGL::vector(3, 1, 0), false, other, false);
    EXPECT_EQ(onOther.Sweep(), other);
    source->ClearCache(0);
    EXPECT_FALSE(source->IsCaching());
}

// Each matrix takes 8 ignored bytes plus 16 doubles of 8 bytes, so 8 + 128 = 136, and the two
// together fill the last 272 bytes of the record.
TEST(DirectionalSource, MatricesAreStoredIn136Bytes)
{
    XF_DirSource source;
    source.SetOrientation(XFGL::vector(1, 1, 0.5));
    std::ostringstream out;
    {
        // The inner block ends the archive's life before the stream's bytes are read.
        CArchive ar(out);
        source.Serialize(ar);
    }
    const std::string bytes = out.str();
    constexpr std::size_t matrices = 2 * 136;
    // The matrices end the record; the elements follow their 8 ignored bytes.
    double first;
    std::memcpy(&first, bytes.data() + bytes.size() - matrices + 8, sizeof first);
    EXPECT_EQ(first, source.aimer.elem[0][0]);
    double last;
    std::memcpy(&last, bytes.data() + bytes.size() - sizeof last, sizeof last);
    EXPECT_EQ(last, source.mic_aimer.elem[3][3]);
    std::string forged = bytes;
    // This changes the first ignored byte of the first matrix. Loading must still give a source
    // that compares as exactly equal.
    forged[bytes.size() - matrices] = '\x7f';
    XF_DirSource loaded;
    std::istringstream in(forged);
    CArchive ar(in);
    loaded.Serialize(ar);
    bool exact = false;
    EXPECT_TRUE(loaded.IsEqual(source, exact));
    EXPECT_TRUE(exact);
}
