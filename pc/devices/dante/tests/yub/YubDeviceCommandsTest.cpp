#include "devices/dante/tests/yub/YubRequestFixture.h"

#include "devices/dante/tests/names/NamesTestSupport.h"
#include "measurement/MeasurementParams.h"
#include "measurement/MicSweep.h"

#include <QElapsedTimer>

#include <algorithm>

#include <gtest/gtest.h>

namespace zok::yubtest {
namespace {

using YubDeviceCommandsTest = YubRequestFixture;

TEST_F(YubDeviceCommandsTest, TheClockIsSetOnceWithTheGlobalDefaultsAndTheApiQuery)
{
    LoudspeakerParameterFile dictionary;
    ASSERT_TRUE(dictionary.read(namestest::globalDictionaryXml({QStringLiteral("SMARTMUTETIME")})));
    shape([](ShapedProduct& product) { product.apiMinimum = QStringLiteral("1.0.21.0"); });
    shaped->useDictionary(dictionary);
    device->setManfVersions(firmware(1, 0, 21, 0));
    EXPECT_TRUE(shaped->setDeviceTime(2026, 12, 17, 10, 5, 9));
    EXPECT_TRUE(shaped->setDeviceTime(2027, 1, 1, 0, 0, 0));
    zok::testing::runEventLoopFor(200);
    const std::vector<SentFrame> frames = sent();
    shaped->messaging()->dictionary = nullptr;
    ASSERT_GE(frames.size(), 3u);
    EXPECT_EQ(frames[0].id, MANDOLIN_ID_CUSTOM);
    EXPECT_EQ(frames[0].payload,
              (std::vector<uint32_t>{MANDOLIN_CUSTOM_TIME, 1, 2026u << 16 | 12u << 8 | 17u, 10u << 16 | 5u << 8 | 9u}));
    // The global defaults (with the metering subscription they renew), then
    // the API query to the Dante module; nothing of the second call.
    EXPECT_TRUE(std::any_of(frames.begin() + 1, frames.end() - 1, [](const SentFrame& frame) {
        return frame.id == MANDOLIN_ID_SET_APPLICATION_PARAMETER;
    }));
    EXPECT_EQ(frames.back().id, MANDOLIN_ID_NESTED);
    EXPECT_EQ(nestedNode(frames.back()), 1u);
    EXPECT_EQ(frames.back().payload.back(), quint32(MANDOLIN_CUSTOM_GET_API_STATE));
    int times = 0;
    for (const SentFrame& frame : frames)
        times += !frame.payload.empty() && frame.payload[0] == MANDOLIN_CUSTOM_TIME ? 1 : 0;
    EXPECT_EQ(times, 1);
}

TEST_F(YubDeviceCommandsTest, TheApiQueryNeedsTheProductsMinimumFirmware)
{
    struct Row
    {
        QString minimum;
        bool versions;
        DanteManfVersions firmware;
        bool supported;
    };
    const Row rows[] = {{QStringLiteral("1.0.21.0"), true, firmware(1, 0, 21, 0), true},
                        {QStringLiteral("1.0.21.0"), true, firmware(1, 0, 22, 0), true},
                        {QStringLiteral("1.0.21.0"), true, firmware(1, 0, 20, 9), false},
                        {QStringLiteral("1.0.21.0"), false, {}, false},
                        {QString(), true, firmware(9, 0, 0, 0), false}};
    shape([](ShapedProduct&) {});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.minimum.toStdString() + " " + danteVersionText(row.firmware.firmwareVersion).toStdString());
        shaped->apiMinimum = row.minimum;
        DanteDevice owner(QStringLiteral("Api"), QStringLiteral("Api"), QStringLiteral("00:1d:c1:00:00:11"));
        if (row.versions)
            owner.setManfVersions(row.firmware);
        owner.setSpecifics(shaped);
        auto* specifics = static_cast<ShapedProduct*>(owner.specifics());
        EXPECT_EQ(specifics->supportsApiState(), row.supported);
    }
}

TEST_F(YubDeviceCommandsTest, IdentifyTiltAndRebootsGoOutInTheirOrder)
{
    shape([](ShapedProduct&) {});
    shaped->identify(true);
    shaped->identify(false);
    shaped->calibrateTiltTare(7);
    shaped->rebootNodes(1 | 2 | 4 | 8 | 16);
    std::vector<SentFrame> frames = sentWhenQueued(8);
    ASSERT_EQ(frames.size(), 8u);
    EXPECT_EQ(frames[0].payload, (std::vector<uint32_t>{MANDOLIN_EVENT_IDENTIFY, 10000}));
    EXPECT_EQ(frames[1].payload, (std::vector<uint32_t>{MANDOLIN_EVENT_IDENTIFY, 0}));
    EXPECT_EQ(frames[2].payload, (std::vector<uint32_t>{MANDOLIN_CUSTOM_TILTSENSOR, 2, 3}));
    // Dante module, governor, DSP1, DSP2, DSP3: one request each, in bit order.
    EXPECT_EQ(frames[3].id, MANDOLIN_ID_NESTED);
    EXPECT_EQ(nestedNode(frames[3]), 1u);
    EXPECT_EQ(frames[4].id, MANDOLIN_ID_REBOOT);
    EXPECT_EQ(frames[4].payload, (std::vector<uint32_t>{0}));
    EXPECT_EQ(nestedNode(frames[5]), 3u);
    EXPECT_EQ(nestedNode(frames[6]), 4u);
    EXPECT_EQ(frames[6].payload.back(), 2u);
    EXPECT_EQ(nestedNode(frames[7]), 5u);
    EXPECT_EQ(frames[7].payload.back(), 2u);

    QElapsedTimer timer;
    timer.start();
    shaped->resetTiltTare();
    EXPECT_GE(timer.elapsed(), 490);
    frames = sentAfter(8, 2);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].payload[0], quint32(MANDOLIN_CUSTOM_LINUX_COMMAND));
    EXPECT_EQ(frames[1].id, MANDOLIN_ID_REBOOT);
}

TEST_F(YubDeviceCommandsTest, SoftwareInfoListsEachPresentNodeInBitOrder)
{
    shape([](ShapedProduct& product) {
        product.mask = DanteDeviceSpecificsYub::GovernorBit | DanteDeviceSpecificsYub::Dsp1Bit;
    });
    std::vector<quint32> applications{9};
    std::vector<quint32> versions{9};
    int result = -1;
    // No DSP3: nothing to ask.
    EXPECT_TRUE(shaped->softwareInfo(DanteDeviceSpecificsYub::Dsp3Bit, applications, versions, result, nullptr));
    EXPECT_TRUE(applications.empty());
    EXPECT_TRUE(versions.empty());
    EXPECT_TRUE(sent().empty());

    RunningRequest info([&](DanteThreadItem* item) {
        return shaped->softwareInfo(31, applications, versions, result, item) ? 1 : 0;
    });
    std::vector<SentFrame> frames = sentWhenQueued(1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(nestedNode(frames[0]), 2u);
    receiveShaped(nestedReply(2, MANDOLIN_ID_GET_SOFTWARE_INFO, {0x100, 7, 0x10203, 8, 0x20304}, frames[0].sequence));
    frames = sentAfter(1, 1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(nestedNode(frames[0]), 3u);
    // An odd word count: the pair that is not whole is not read.
    receiveShaped(nestedReply(3, MANDOLIN_ID_GET_SOFTWARE_INFO, {0x200, 4, 0x1, 5}, frames[0].sequence));
    EXPECT_EQ(info.finish(), 1);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(applications, (std::vector<quint32>{quint32(-1), 7, 8, quint32(-1), 4}));
    EXPECT_EQ(versions, (std::vector<quint32>{0x100, 0x10203, 0x20304, 0x200, 0x1}));
}

TEST_F(YubDeviceCommandsTest, SoftwareInfoGivesUpWhenCancelled)
{
    shape([](ShapedProduct& product) { product.mask = DanteDeviceSpecificsYub::GovernorBit; });
    std::vector<quint32> applications;
    std::vector<quint32> versions;
    int result = -1;
    RunningRequest info([&](DanteThreadItem* item) {
        return shaped->softwareInfo(DanteDeviceSpecificsYub::GovernorBit, applications, versions, result, item) ? 1
                                                                                                                 : 0;
    });
    ASSERT_EQ(sentWhenQueued(1).size(), 1u);
    info.item.cancel();
    EXPECT_EQ(info.finish(), 0);
    EXPECT_LE(sent().size(), 2u);
}

TEST_F(YubDeviceCommandsTest, SweepSampleCountsFollowTheDriverKindOfEachChannel)
{
    struct Recorded
    {
        std::vector<CMeasurementParam> entries;
        bool calibrate = false;
        DanteThreadItem* worker = nullptr;
    };
    static Recorded recorded;
    class RecordingSweep : public CMicSweep
    {
    public:
        explicit RecordingSweep(MicSweepLink* link) : CMicSweep(link) {}
        bool doSweep(CMeasurementParams* parameters) override
        {
            recorded.entries = parameters->params;
            recorded.calibrate = parameters->calibrate;
            recorded.worker = parameters->worker;
            return true;
        }
    };
    class SweepingProduct : public ShapedProduct
    {
    public:
        DanteDeviceSpecifics* clone() const override { return new SweepingProduct(*this); }
        IMicSweep* createMicSweep(CMeasurementParams*) override { return new RecordingSweep(this); }
    };
    SweepingProduct product;
    product.drivers[0] = 2;
    product.drivers[1] = 1;
    product.drivers[2] = 1;
    DanteThreadItem worker;
    EXPECT_FALSE(product.runMicSweep(nullptr, {1}, false));
    ASSERT_TRUE(product.runMicSweep(&worker, {1, 0, -2, 2, 3, 4, 5}, false));
    EXPECT_FALSE(recorded.calibrate);
    EXPECT_EQ(recorded.worker, &worker);
    std::vector<std::pair<int, int>> samples;
    for (const CMeasurementParam& entry : recorded.entries)
        samples.emplace_back(entry.channel, entry.sampleCount);
    EXPECT_EQ(samples, (std::vector<std::pair<int, int>>{{1, 1024}, {2, 1024}, {3, 2048}, {4, 8192}, {5, 8192}}));
    const CMeasurementParam& first = recorded.entries.front();
    EXPECT_EQ(first.burstLength, 40);
    EXPECT_EQ(first.repeatCount, 10);
    EXPECT_EQ(first.passCount, 2);
    EXPECT_EQ(first.signalOffset, 0);
    EXPECT_EQ(first.levelDb, -10.0);
    EXPECT_EQ(first.gainDb, 0.0);

    ASSERT_TRUE(product.runMicSweep(&worker, {9, 1}, true));
    EXPECT_TRUE(recorded.calibrate);
    // A first channel above all counts has no sample count and adds nothing.
    ASSERT_EQ(recorded.entries.size(), 1u);
    EXPECT_EQ(recorded.entries[0].channel, 1);
    // Without a sweep object there is nothing to run.
    ShapedProduct bare;
    bare.drivers[0] = 1;
    EXPECT_FALSE(bare.runMicSweep(&worker, {1}, false));
}

} // namespace
} // namespace zok::yubtest
