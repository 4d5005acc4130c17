/*
 * Checks which sweep object each product creates and how it rewrites the caller's measurement
 * parameters on the way. Losk, Dornet and Mirt decide from the parameters alone, so those tests
 * call createMicSweep directly. Drup first asks a DSP for its software versions, so its test runs
 * the call on a worker and answers from the main thread. The parameters are changed in place, so
 * the tests read results from the same object they passed in.
 */
#include "devices/dante/DanteDeviceSpecificsDornetHP.h"
#include "devices/dante/DanteDeviceSpecificsDrup.h"
#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "devices/dante/DanteDeviceSpecificsMIRT2.h"
#include "devices/dante/tests/products/ProductFixture.h"
#include "measurement/MicSweep.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <memory>

namespace zok {
namespace {

// The burst length, offset and repeat count are unlike the values the driver sweeps write (2000, 0
// and 4 to 10), so a test can tell a field that was set from one left alone.
CMeasurementParam entry(int channel, double level)
{
    CMeasurementParam parameter;
    parameter.channel = channel;
    parameter.burstLength = 40;
    parameter.signalOffset = 3;
    parameter.repeatCount = 99;
    parameter.levelDb = level;
    return parameter;
}

struct SweepRow
{
    int channel;
    double level;
    int repeats;
};

// Channel 0 is no driver; drivers count from 1, band after band. For Losk, 1 and 2 are low, 3 to 6
// mid and 7 to 14 high, with 10, 7 and 4 repeats. Drivers get -21 dB, apart from channel 2 with
// -26. Channels 0 and 15 lie outside the bands and keep their -5 dB and 99 repeats. The rows sit
// on the band edges to catch a count that is off by one.
TEST(MicSweepSetupTest, DriverSweepsSetLevelsAndStartValuesByBand)
{
    // Losk: 2 low, 4 mid, 8 high drivers; Dornet: 6 low, 30 high.
    const std::vector<std::pair<std::function<DanteDeviceSpecificsYub*()>, std::vector<SweepRow>>> products = {
        {[] { return new DanteDeviceSpecificsLosk; },
         {{0, -5.0, 99}, {1, -21.0, 10}, {2, -26.0, 10}, {3, -21.0, 7}, {6, -21.0, 7}, {7, -21.0, 4},
          {14, -21.0, 4}, {15, -21.0, 99}}},
        {[] { return new DanteDeviceSpecificsDornetHP; },
         {{0, -5.0, 99}, {2, -26.0, 10}, {6, -21.0, 10}, {7, -21.0, 4}, {36, -21.0, 4}, {37, -21.0, 99}}},
    };
    for (const auto& [make, rows] : products) {
        std::unique_ptr<DanteDeviceSpecificsYub> product(make());
        SCOPED_TRACE(product->productName().toStdString());
        CMeasurementParams parameters;
        for (const SweepRow& row : rows)
            parameters.params.push_back(entry(row.channel, -5.0));
        // Declared after the product and the parameters, so it is destroyed before both; the sweep
        // still points to its product.
        std::unique_ptr<IMicSweep> sweep(product->createMicSweep(&parameters));
        ASSERT_NE(dynamic_cast<CMicSweep*>(sweep.get()), nullptr);
        // The cast above would also accept a subclass; this demands the exact type. The cast has
        // to come first, since it stops the test on a null sweep.
        EXPECT_EQ(typeid(*sweep), typeid(CMicSweep));
        EXPECT_EQ(sweep->kind(), 1);
        EXPECT_EQ(sweep->sampleRate(), 48000u);
        EXPECT_EQ(sweep->specifics(), product.get());
        for (size_t i = 0; i < parameters.params.size(); ++i) {
            SCOPED_TRACE(rows[i].channel);
            EXPECT_EQ(parameters.params[i].levelDb, rows[i].level);
            EXPECT_EQ(parameters.params[i].repeatCount, rows[i].repeats);
            // Burst length and offset are set for each entry, even those outside the bands.
            EXPECT_EQ(parameters.params[i].burstLength, 2000);
            EXPECT_EQ(parameters.params[i].signalOffset, 0);
        }
    }
}

TEST(MicSweepSetupTest, MirtSweepsEveryEntryAtMinusTenAndNoParametersGiveNoSweep)
{
    for (DanteDeviceSpecificsYub* product :
         std::initializer_list<DanteDeviceSpecificsYub*>{new DanteDeviceSpecificsMIRT, new DanteDeviceSpecificsMIRT2}) {
        // Both products are created before the loop starts; each is owned from its own turn on.
        std::unique_ptr<DanteDeviceSpecificsYub> owned(product);
        CMeasurementParams parameters;
        parameters.params.push_back(entry(0, 3.0));
        parameters.params.push_back(entry(5, 3.0));
        std::unique_ptr<IMicSweep> sweep(product->createMicSweep(&parameters));
        ASSERT_NE(sweep, nullptr);
        EXPECT_EQ(typeid(*sweep), typeid(CMicSweep));
        EXPECT_EQ(parameters.params[0].levelDb, -10.0);
        EXPECT_EQ(parameters.params[1].levelDb, -10.0);
        // The Mirt sweep leaves the rest as the caller set it.
        EXPECT_EQ(parameters.params[1].burstLength, 40);
        EXPECT_EQ(product->createMicSweep(nullptr), nullptr);
    }
    DanteDeviceSpecificsLosk losk;
    DanteDeviceSpecificsDrup drup;
    EXPECT_EQ(losk.createMicSweep(nullptr), nullptr);
    EXPECT_EQ(drup.createMicSweep(nullptr), nullptr);
}

using DrupSweepTest = producttest::ProductFixture<DanteDeviceSpecificsDrup>;

// The on-device sweep is the fallback. Only a pair of kind 5 with version 9 brings the recorded
// one here: version 8 is too old, 12 under kind 6 does not count, and silence counts as no.
TEST_F(DrupSweepTest, DspOneApplicationVersionChoosesTheRecordedOrTheOnDeviceSweep)
{
    struct Case
    {
        // -1: no answer.
        int version;
        quint32 secondKind;
        bool recorded;
    };
    const Case cases[] = {{9, 5, true}, {8, 5, false}, {12, 6, false}, {-1, 5, false}};
    size_t queued = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        CMeasurementParams parameters;
        parameters.params.push_back(entry(1, -12.0));
        parameters.params.push_back(entry(2, -12.0));
        std::unique_ptr<IMicSweep> sweep;
        QElapsedTimer timer;
        timer.start();
        producttest::WorkerRun run([&](DanteThreadItem* item) {
            // Set before the call, so that createMicSweep has a worker on which to wait for the
            // DSP's answer.
            parameters.worker = item;
            sweep.reset(specifics->createMicSweep(&parameters));
        });
        const std::vector<producttest::SentFrame> frames = sentWhenQueued(++queued);
        ASSERT_EQ(frames.size(), queued);
        const producttest::SentFrame& request = frames.back();
        // GET_SOFTWARE_INFO, nested to DSP1.
        ASSERT_EQ(request.id, MANDOLIN_ID_NESTED);
        // The low half of the word is 3 and the high half the id of the nested request. The reply
        // repeats this word before its own data.
        EXPECT_EQ(request.payload, (std::vector<uint32_t>{3u | uint32_t(MANDOLIN_ID_GET_SOFTWARE_INFO) << 16}));
        if (c.version >= 0)
            receive(MANDOLIN_ID_NESTED, request.sequence,
                    {3u | uint32_t(MANDOLIN_ID_GET_SOFTWARE_INFO) << 16, 0x0102u, c.secondKind, uint32_t(c.version)});
        // Handles events while the worker waits, so the reply can reach it. The limit has to stay
        // above the wait of the unanswered case.
        zok::testing::runEventLoopUntil([&] { return run.done.load(); }, 5000);
        run.finish();
        ASSERT_NE(sweep, nullptr);
        EXPECT_EQ(sweep->sampleRate(), 48000u);
        EXPECT_EQ(sweep->specifics(), specifics);
        if (c.recorded) {
            ASSERT_EQ(typeid(*sweep), typeid(CMicSweepXfer));
            EXPECT_EQ(sweep->kind(), 2);
            // The static cast relies on the exact type check just before it.
            EXPECT_TRUE(static_cast<CMicSweepXfer*>(sweep.get())->results->empty());
            for (const CMeasurementParam& parameter : parameters.params) {
                EXPECT_EQ(parameter.levelDb, 0.0);
                EXPECT_EQ(parameter.gainDb, 40.0);
            }
        } else {
            ASSERT_EQ(typeid(*sweep), typeid(CMicSweepDrup));
            EXPECT_EQ(sweep->kind(), 0);
            // The on-device sweep leaves level and gain as the caller gave them, while the
            // recorded one above overwrites both.
            EXPECT_EQ(parameters.params[0].levelDb, -12.0);
            EXPECT_EQ(parameters.params[0].gainDb, 0.0);
        }
        if (c.version < 0) {
            // Shows that the fallback came after a real wait for the answer and not at once; the
            // timer was started before the worker.
            EXPECT_GE(timer.elapsed(), 2400);
        }
    }
}

} // namespace
} // namespace zok
