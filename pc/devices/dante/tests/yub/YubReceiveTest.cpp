#include "devices/dante/tests/yub/YubTestSupport.h"

#include "testing/MessageCapture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <map>
#include <thread>

namespace zok::yubtest {
namespace {

using Pairs = std::vector<std::pair<quint32, quint32>>;

const quint64 otherPc = 0x0011223344550000ull | 4242u;

class YubReceiveTest : public YubFixture
{
protected:
    // A SET_APPLICATION_PARAMETER push of meter group 0, as the governor
    // sends it by itself.
    Bytes setPush(quint64 client, quint32 id, quint32 value, quint8 seq = 7)
    {
        Message push;
        build(push, seq, [&](const MandolinHandlers& codec, MandolinMsg* message) {
            codec.MandolinMsg_buildSetParameters(message, seq, 0, &id, &value, 1, false);
        });
        return frameOf(push.message, client);
    }

    // The Dante module's answer to the API state query.
    Bytes apiStateReply(quint64 client, bool on, quint8 seq = 9)
    {
        Message reply;
        buildWords(reply, seq, MANDOLIN_ID_CUSTOM, {MANDOLIN_CUSTOM_GET_API_STATE, on ? 1u : 0u},
                   MANDOLIN_FLAG_REPLY);
        return frameOf(reply.message, client);
    }
};

TEST_F(YubReceiveTest, SequenceNumbersRunFromOneTo255AndNeverZero)
{
    DanteDeviceSpecificsYub::PrivateImpl* impl = specifics->messaging();
    std::vector<int> numbers;
    for (int i = 0; i < 600; ++i)
        numbers.push_back(impl->nextSequence());
    for (int i = 0; i < 600; ++i)
        ASSERT_EQ(numbers[size_t(i)], i % 255 + 1) << "request " << i;

    // 4 × 1020 takes are 16 full rounds: every number exactly 16 times.
    std::vector<std::vector<int>> taken(4);
    std::vector<std::thread> senders;
    for (auto& list : taken)
        senders.emplace_back([&list, impl] {
            for (int i = 0; i < 1020; ++i)
                list.push_back(impl->nextSequence());
        });
    for (auto& sender : senders)
        sender.join();
    std::map<int, int> counts;
    for (const auto& list : taken)
        for (int number : list)
            ++counts[number];
    EXPECT_EQ(counts.count(0), 0u);
    ASSERT_EQ(counts.size(), 255u);
    for (const auto& [number, count] : counts)
        EXPECT_EQ(count, 16) << "number " << number;
    // The counter went on from where the first loop left it.
    EXPECT_EQ(impl->nextSequence(), 600 % 255 + 1);
}

TEST_F(YubReceiveTest, SentFramesCarryTheClientIdAndTheirNumber)
{
    const quint64 own = DanteDeviceSpecificsYub::mandolinClientId();
    EXPECT_EQ(own & 0xFFFFu, quint64(QCoreApplication::applicationPid()) & 0xFFFFu);
    EXPECT_EQ(DanteDeviceSpecificsYub::mandolinClientId(), own);

    DanteDeviceSpecificsYub::PrivateImpl* impl = specifics->messaging();
    Message ping;
    const quint8 seq = impl->nextSequence();
    build(ping, seq, [&](const MandolinHandlers& codec, MandolinMsg* message) {
        codec.MandolinMsg_buildPing(message, seq);
    });
    impl->send(&ping.message);

    const std::vector<SentFrame> frames = sent();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].client, own);
    EXPECT_EQ(frames[0].sequence, seq);
    EXPECT_EQ(frames[0].id, MANDOLIN_ID_PING);
}

struct ClientCase
{
    const char* what;
    bool reply;
    quint64 client;
    bool dispatched;
};

TEST_F(YubReceiveTest, RepliesForAnotherPcAreDroppedWhileGovernorRequestsAlwaysPass)
{
    const ClientCase cases[] = {
        {"reply for another PC", true, otherPc, false},
        {"reply without client", true, 0, true},
        {"reply for this PC", true, DanteDeviceSpecificsYub::mandolinClientId(), true},
        {"SET push for another PC", false, otherPc, true},
        {"SET push without client", false, 0, true},
    };
    quint32 id = 100;
    for (const ClientCase& c : cases) {
        SCOPED_TRACE(c.what);
        const bool apiBefore = specifics->apiEnabled();
        meters.values.clear();
        ++id;
        receive(c.reply ? apiStateReply(c.client, !apiBefore) : setPush(c.client, id, 5));
        if (c.reply)
            EXPECT_EQ(specifics->apiEnabled(), c.dispatched ? !apiBefore : apiBefore);
        else
            EXPECT_EQ(meters.values, (Pairs{{id, 5}}));
    }
}

TEST_F(YubReceiveTest, EveryWholeFrameOfABodyIsDispatchedPastABadOne)
{
    Bytes broken = setPush(0, 2, 22);
    broken.back() ^= 0x5A;

    receive(setPush(0, 1, 11) + broken + apiStateReply(0, true));
    EXPECT_EQ(meters.values, (Pairs{{1, 11}}));
    EXPECT_TRUE(specifics->apiEnabled());

    // A frame cut over two bodies is lost with the first body's ring.
    meters.values.clear();
    const Bytes whole = setPush(0, 3, 33);
    const size_t half = whole.size() / 2;
    receive(Bytes(whole.begin(), whole.begin() + long(half)));
    receive(Bytes(whole.begin() + long(half), whole.end()));
    EXPECT_TRUE(meters.values.empty());
}

TEST_F(YubReceiveTest, AFrameOver2048WordsIsSkippedWholeWithALogLine)
{
    std::vector<uint8_t> payload(4u * 2049, 0xAB);
    CMWrapFrame frame{};
    frame.length = 2049;
    frame.payload = payload.data();
    CMWrap_finalise(&frame);
    Bytes tooLong(CMWrap_size(&frame));
    CMWrap_serialise(tooLong.data(), &frame);
    // What it holds would pass as a frame of its own, were it read at all.
    const Bytes hidden = setPush(0, 8, 88);
    std::copy(hidden.begin(), hidden.end(), tooLong.begin() + CMWRAP_HEADER_SIZE);
    frame.payload = tooLong.data() + CMWRAP_HEADER_SIZE;
    CMWrap_finalise(&frame);
    CMWrap_serialise(tooLong.data(), &frame);

    zok::testing::MessageCapture log;
    receive(tooLong + setPush(0, 9, 99));

    EXPECT_EQ(log.lines, QStringList{"Message is dumped because too long, length=2049, max=2048"});
    EXPECT_EQ(meters.values, (Pairs{{9, 99}}));
}

TEST_F(YubReceiveTest, TiltPushesAndDiagnosticsUpdateTheDeviceState)
{
    auto bits = [](float value) {
        uint32_t word = 0;
        std::memcpy(&word, &value, sizeof word);
        return word;
    };
    Message tilt;
    buildWords(tilt, 3, MANDOLIN_ID_CUSTOM, {MANDOLIN_CUSTOM_TILTSENSOR, 3, bits(1.5f), bits(-2.25f)}, 0);
    receive(frameOf(tilt.message, otherPc));
    EXPECT_FLOAT_EQ(specifics->tiltX(), 1.5f);
    EXPECT_FLOAT_EQ(specifics->tiltY(), -2.25f);

    Message diagnostic;
    // Channel 0: protect and DSP unresponsive, 40 °C; channel 1: too hot, no
    // temperature value, impedance -3.
    buildWords(diagnostic, 4, MANDOLIN_ID_CUSTOM,
               {MANDOLIN_CUSTOM_DIAGNOSTIC, 1, 0, 0x41, 40u << 16, 8u << 16, 1, 0x10, 0x80u << 16, 0xFDu << 16},
               MANDOLIN_FLAG_REPLY);
    receive(frameOf(diagnostic.message, 0));
    EXPECT_EQ(specifics->amplifierProtect, (std::vector<quint8>{1, 0}));
    EXPECT_EQ(specifics->dspUnresponsive, (std::vector<bool>{true, false}));
    EXPECT_EQ(specifics->temperatureFault, (std::vector<bool>{false, true}));
    EXPECT_EQ(specifics->amplifierTemperature, (std::vector<qint8>{40, -128}));
    EXPECT_EQ(specifics->amplifierImpedance, (std::vector<qint8>{8, -3}));
}

TEST_F(YubReceiveTest, AClonesHandlersServeTheCloneAndItKeepsTheCounter)
{
    DanteDeviceSpecificsYub::PrivateImpl* impl = specifics->messaging();
    for (int i = 0; i < 10; ++i)
        impl->nextSequence();
    auto* copy = static_cast<YubTestProduct*>(specifics->clone());

    EXPECT_EQ(copy->messaging()->nextSequence(), 11);
    Message tilt;
    buildWords(tilt, 3, MANDOLIN_ID_CUSTOM, {MANDOLIN_CUSTOM_TILTSENSOR, 3, 0x3F800000u, 0x40000000u}, 0);
    const Bytes body = frameOf(tilt.message, 0);
    copy->handleVendorMessage(body.data(), int(body.size()));
    EXPECT_FLOAT_EQ(copy->tiltX(), 1.0f);
    EXPECT_FLOAT_EQ(specifics->tiltX(), 0.0f);
    copy->destroy();
}

} // namespace
} // namespace zok::yubtest
