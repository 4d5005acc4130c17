#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "devices/dante/tests/products/ProductFixture.h"
#include "measurement/MicSweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace zok {
namespace {

TEST(WindowHannTest, RisesFromZeroToOneAndBackSymmetrically)
{
    const CWindowHann window;
    const std::vector<double> five = window.coefficients(5);
    const std::vector<double> expected = {0.0, 0.5, 1.0, 0.5, 0.0};
    ASSERT_EQ(five.size(), expected.size());
    for (size_t i = 0; i < five.size(); ++i)
        EXPECT_NEAR(five[i], expected[i], 1e-12) << i;
    EXPECT_EQ(window.coefficients(1), (std::vector<double>{1.0}));
    EXPECT_TRUE(window.coefficients(0).empty());
}

using MicSweepRunTest = producttest::ProductFixture<DanteDeviceSpecificsLosk>;

uint32_t floatBits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

CMeasurementParam channelEntry(int channel, double level, int burst, int first, int second)
{
    CMeasurementParam parameter;
    parameter.channel = channel;
    parameter.level = level;
    parameter.burstLength = burst;
    parameter.firstStartValue = first;
    parameter.secondStartValue = second;
    parameter.resultCount = 3;
    return parameter;
}

// Runs the sweep on a worker of its own, as a service view does.
std::unique_ptr<producttest::WorkerRun> startSweep(IMicSweep& sweep, CMicSweepParams& parameters, bool& result)
{
    return std::make_unique<producttest::WorkerRun>([&sweep, &parameters, &result](DanteThreadItem* item) {
        parameters.worker = item;
        result = sweep.doSweep(&parameters);
    });
}

TEST_F(MicSweepRunTest, EachChannelStartsWithItsOwnValuesAndTheCalibrationFlagPicksTheCommand)
{
    size_t queued = 0;
    for (const bool calibrate : {false, true}) {
        SCOPED_TRACE(calibrate);
        CMicSweepParams parameters;
        parameters.calibrate = calibrate;
        parameters.append(channelEntry(1, -21.0, 2000, 0, 10));
        parameters.append(channelEntry(5, -26.5, 1500, 2, 7));
        CMicSweepXfer sweep(2, CMicSweep::SampleRate, specifics);
        bool result = false;
        const std::unique_ptr<producttest::WorkerRun> run = startSweep(sweep, parameters, result);
        const uint32_t command = calibrate ? 1 : 4;
        for (const CMeasurementParam& parameter : parameters) {
            const std::vector<producttest::SentFrame> frames = sentWhenQueued(++queued);
            ASSERT_EQ(frames.size(), queued);
            const producttest::SentFrame& start = frames.back();
            EXPECT_EQ(start.id, MANDOLIN_ID_CUSTOM);
            EXPECT_EQ(start.payload,
                      (std::vector<uint32_t>{7, command, uint32_t(parameter.channel), floatBits(float(parameter.level)),
                                             uint32_t(parameter.burstLength), uint32_t(parameter.firstStartValue),
                                             uint32_t(parameter.secondStartValue)}));
            receive(MANDOLIN_ID_CUSTOM, start.sequence, {7, command, 1});
        }
        run->finish();
        EXPECT_TRUE(result);
        ASSERT_EQ(sweep.results.size(), 2);
        EXPECT_EQ(sweep.results[5].size(), 3u);
    }
}

TEST_F(MicSweepRunTest, ARefusedStartEndsTheSweepWithFailure)
{
    CMicSweepParams parameters;
    parameters.append(channelEntry(1, -21.0, 2000, 0, 10));
    parameters.append(channelEntry(2, -21.0, 2000, 0, 10));
    CMicSweep sweep(1, CMicSweep::SampleRate, specifics);
    bool result = true;
    const std::unique_ptr<producttest::WorkerRun> run = startSweep(sweep, parameters, result);
    const std::vector<producttest::SentFrame> frames = sentWhenQueued(1);
    ASSERT_EQ(frames.size(), 1u);
    receive(MANDOLIN_ID_CUSTOM, frames[0].sequence, {7, 3}, MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK);
    run->finish();
    EXPECT_FALSE(result);
    // The second channel was never started.
    EXPECT_EQ(sent().size(), 1u);
    EXPECT_FALSE(sweep.doSweep(nullptr));
}

} // namespace
} // namespace zok
