/*
 * Tests the setting that divides air absorption out of the bridge's responses: that the division
 * is exact and can be undone, and that threads computing points during a change get one of the two
 * valid results. Both tests read points through the bridge and switch the setting with a helper
 * that waits until the bridge has taken it in. The setting lives in the process-wide workspace, so
 * the fixture turns it off again after each test.
 */
#include "BridgeFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

class WithoutAirAbsorption : public ::testing::Test
{
protected:
    // GoogleTest runs this after a failed ASSERT too, so a test that stops halfway does not leave
    // the setting on for the next one.
    void TearDown() override { EXPECT_TRUE(SetWithoutAirAbsorption(field.bridge, false)); }

    XferFxn At(int band, double x, double y, double z)
    {
        XferFxn out;
        field.bridge.calcTransferFunctionAt(out, band, false, x, y, z, 1.0);
        return out;
    }

    TwoSourceBridge field;
};

TEST_F(WithoutAirAbsorption, TheAbsorptionFromTheReferencePositionIsDividedOutOnTheConvertedSweep)
{
    field.bridge.privateImpl().referencePosition = XFGL::vector(1.0, 2.0, 0.5);
    // The distance from the reference is 0 here, so this response must come back unchanged once
    // the setting is on. The other point differs by 10 in y, which gives the 10.0 handed to
    // AirAbsorption below.
    const XferFxn atReference = At(GLModelInterface::bandThirdOctave, 1.0, 2.0, 0.5);
    const XferFxn away = At(GLModelInterface::band12PerOctave, 1.0, 12.0, 0.5);
    const XferFxn awayRaw = At(GLModelInterface::bandRaw, 1.0, 12.0, 0.5);

    ASSERT_TRUE(SetWithoutAirAbsorption(field.bridge, true));
    // The very next point sees the change, from the cached response.
    EXPECT_TRUE(SameBits(At(GLModelInterface::bandThirdOctave, 1.0, 2.0, 0.5), atReference));
    const XferFxn divided = At(GLModelInterface::band12PerOctave, 1.0, 12.0, 0.5);
    // The divisor is taken on the converted sweep, so the bridge has to convert first and divide
    // afterwards to match bit for bit.
    const XferFxn expected = away / field.RootModel().AirAbsorption(10.0, away.Sweep());
    EXPECT_TRUE(SameBits(divided, expected));
    EXPECT_EQ(divided.Sweep(), field.bridge.privateImpl().sweep12);
    // Absorption grows with frequency: dividing it out lifts the top more.
    const int top = divided.GetNumPts() - 1;
    EXPECT_GT(divided.At(top).Magnitude() / away.At(top).Magnitude(), 1.01);
    EXPECT_LT(divided.At(0).Magnitude() / away.At(0).Magnitude(), 1.0001);

    const XferFxn dividedRaw = At(GLModelInterface::bandRaw, 1.0, 12.0, 0.5);
    EXPECT_TRUE(SameBits(dividedRaw, awayRaw / field.RootModel().AirAbsorption(10.0, awayRaw.Sweep())));

    // The setting stays on, but a model without air loss leaves nothing to divide out.
    field.RootModel().SetAirLoss(false);
    EXPECT_TRUE(SameBits(At(GLModelInterface::band12PerOctave, 1.0, 12.0, 0.5), away));
    field.RootModel().SetAirLoss(true);

    ASSERT_TRUE(SetWithoutAirAbsorption(field.bridge, false));
    EXPECT_TRUE(SameBits(At(GLModelInterface::band12PerOctave, 1.0, 12.0, 0.5), away));
    // One computation for each of the two positions; changes of band, setting and air loss are
    // answered from the cache.
    EXPECT_EQ(field.counting->calls, 2);
}

TEST_F(WithoutAirAbsorption, PointsOnOtherThreadsFollowTheSettingWhileItChanges)
{
    field.bridge.privateImpl().referencePosition = XFGL::vector(0.0, 0.0, 0.0);
    const XferFxn kept = At(GLModelInterface::bandOctave, 20.0, 0.0, 0.0);
    ASSERT_TRUE(SetWithoutAirAbsorption(field.bridge, true));
    const XferFxn removed = At(GLModelInterface::bandOctave, 20.0, 0.0, 0.0);
    // If both curves were equal, the workers could not tell a wrong result from a right one.
    ASSERT_FALSE(SameBits(kept, removed));

    std::atomic<bool> done{false};
    std::atomic<int> strays{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&] {
            while (!done) {
                const XferFxn seen = At(GLModelInterface::bandOctave, 20.0, 0.0, 0.0);
                if (!SameBits(seen, kept) && !SameBits(seen, removed))
                    ++strays;
            }
        });
    }
    bool on = true;
    for (int i = 0; i < 20; ++i) {
        on = !on;
        // An ASSERT would return while the workers are still joinable, and destroying a joinable
        // std::thread terminates the process.
        EXPECT_TRUE(SetWithoutAirAbsorption(field.bridge, on));
    }
    done = true;
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(strays, 0);
}
