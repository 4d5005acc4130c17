#include "CodecTestSupport.h"
#include "DispatchRecorder.h"

#include "devices/dante/wire/CMWrap.h"
#include "devices/dante/wire/MandolinHandlers.h"

#include <gtest/gtest.h>

using namespace zok;
using zok::testing::DispatchRecorder;
using zok::testing::MessageRoom;
using zok::testing::wrapped;

namespace {

uint16_t be16(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint16_t(bytes[at] << 8 | bytes[at + 1]);
}

uint32_t sumOf(const std::vector<uint8_t>& bytes, size_t from, size_t to)
{
    uint32_t sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += bytes[i];
    return sum;
}

std::vector<uint8_t> setParametersFrame(uint8_t seq, uint32_t value)
{
    MessageRoom room;
    const uint32_t ids[1] = {40};
    MandolinHandlers().MandolinMsg_buildSetParameters(&room.msg, seq, 2, ids, &value, 1, false);
    return wrapped(room.msg);
}

struct Ring {
    uint8_t storage[4096];
    RecvRing ring{};
    explicit Ring(uint32_t capacity = sizeof storage) { RecvRing_init(&ring, capacity, storage); }
    void put(const std::vector<uint8_t>& bytes) { RecvRing_put(&ring, bytes.data(), uint32_t(bytes.size())); }
};

} // namespace

TEST(CMWrapTest, ThreeWordMessageWrapsIntoFortyBytes)
{
    const MandolinHandlers handlers;
    for (uint8_t flags : {uint8_t(0), uint8_t(1)}) {
        MessageRoom room;
        const uint32_t ids[1] = {40};
        const uint32_t values[1] = {7};
        handlers.MandolinMsg_buildSetParameters(&room.msg, 3, 2, ids, values, 1, false);
        room.msg.flags = flags;
        MandolinMsg_finalise(&room.msg, 3);
        const std::vector<uint8_t> frame = wrapped(room.msg);
        ASSERT_EQ(frame.size(), 40u);
        EXPECT_EQ(frame[0], 0xAC);
        EXPECT_EQ(frame[1], flags == 0 ? 2 : 3);
        EXPECT_EQ(be16(frame, 2), 6);
        EXPECT_EQ(std::vector<uint8_t>(frame.begin() + 4, frame.begin() + 12),
                  (std::vector<uint8_t>{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}));
        EXPECT_EQ(be16(frame, 12), uint16_t(~sumOf(frame, 16, 40)));
        EXPECT_EQ(be16(frame, 14), uint16_t(~sumOf(frame, 0, 14)));
        EXPECT_EQ(std::vector<uint8_t>(frame.begin() + 16, frame.end()), zok::testing::serialised(room.msg));
    }
}

TEST(CMWrapTest, WrapRefusesARoomTooSmallAndCopiesNothing)
{
    MessageRoom room;
    MandolinHandlers().MandolinMsg_buildReboot(&room.msg, 1, 2);
    std::vector<uint8_t> out(32, 0xEE);
    uint32_t size = 31;
    EXPECT_EQ(MandolinHandlers().CMWrap_wrap(&room.msg, 0, 0, out.data(), &size), 0);
    EXPECT_EQ(size, 31u);
    EXPECT_EQ(out, std::vector<uint8_t>(32, 0xEE));
    size = 32;
    EXPECT_EQ(MandolinHandlers().CMWrap_wrap(&room.msg, 0, 0, out.data(), &size), 1);
    EXPECT_EQ(size, 32u);
}

TEST(CMWrapTest, FinaliseAndSerialiseAnEmptyFrame)
{
    CMWrapFrame frame{};
    frame.flags = 2;
    frame.addressLow = 0x01020304;
    CMWrap_finalise(&frame);
    EXPECT_EQ(frame.sync, 0xAC);
    EXPECT_EQ(frame.payloadCheck, 0xFFFF);
    EXPECT_EQ(CMWrap_size(&frame), 16u);
    std::vector<uint8_t> bytes(16);
    EXPECT_EQ(CMWrap_serialise(bytes.data(), &frame), 16u);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0xAC, 2, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 0xFF, 0xFF, 0xFD, 0x49}));

    Ring ring;
    ring.put(bytes);
    CMWrapError error{};
    EXPECT_EQ(CMWrap_readFrame(&ring.ring, &error), 4u) << "a frame of length 0 is 4 words";
    CMWrapFrame taken{};
    EXPECT_EQ(CMWrap_extractFrame(&ring.ring, &taken, nullptr), 16u);
    EXPECT_EQ(taken.payload, nullptr);
    EXPECT_EQ(taken.addressLow, 0x01020304u);
    EXPECT_TRUE(RecvRing_isEmpty(&ring.ring));
}

TEST(CMWrapTest, RingWrapsAroundItsEnd)
{
    Ring ring(8);
    ring.put({1, 2, 3, 4, 5, 6});
    EXPECT_EQ(RecvRing_readByte(&ring.ring), 1);
    RecvRing_skip(&ring.ring, 4);
    ring.put({7, 8, 9, 10});
    EXPECT_EQ(RecvRing_used(&ring.ring), 5u);
    EXPECT_EQ(RecvRing_peek(&ring.ring, 0), 6);
    EXPECT_EQ(RecvRing_peek(&ring.ring, 4), 10);
    RecvRing_skip(&ring.ring, 100);
    EXPECT_TRUE(RecvRing_isEmpty(&ring.ring)) << "skip stops at the bytes in use";
}

TEST(CMWrapTest, ReaderHuntsPastGarbageAndBadHeadersAndWaitsForThePayload)
{
    const std::vector<uint8_t> frame = setParametersFrame(5, 99);
    std::vector<uint8_t> badHeader = frame;
    badHeader[15] ^= 0x10;

    Ring ring;
    ring.put({0x00, 0xAC, 0x13});
    ring.put(badHeader);
    ring.put(std::vector<uint8_t>(frame.begin(), frame.begin() + 20));
    CMWrapError error{};
    EXPECT_EQ(CMWrap_readFrame(&ring.ring, &error), 0u);
    EXPECT_TRUE(ring.ring.inFrame);
    EXPECT_EQ(RecvRing_used(&ring.ring), 20u) << "everything before the good header was dropped";
    ring.put(std::vector<uint8_t>(frame.begin() + 20, frame.end()));
    EXPECT_EQ(CMWrap_readFrame(&ring.ring, &error), frame.size() / 4);
    EXPECT_EQ(error.code, 0);
    EXPECT_EQ(RecvRing_used(&ring.ring), frame.size()) << "the frame stays until it is taken";
}

TEST(CMWrapTest, BadPayloadCheckReportsErrorSevenAndResynchronises)
{
    std::vector<uint8_t> broken = setParametersFrame(5, 99);
    broken[1] = 3;
    const uint16_t headerCheck = uint16_t(~sumOf(broken, 0, 14));
    broken[14] = uint8_t(headerCheck >> 8);
    broken[15] = uint8_t(headerCheck);
    broken[30] ^= 0xFF;
    const std::vector<uint8_t> good = setParametersFrame(6, 100);

    Ring ring;
    ring.put(broken);
    ring.put(good);
    CMWrapError error{};
    EXPECT_EQ(CMWrap_readFrame(&ring.ring, &error), 0u);
    EXPECT_EQ(error.code, 7);
    EXPECT_EQ(error.flags, 3);
    EXPECT_EQ(RecvRing_used(&ring.ring), broken.size() - 1 + good.size());
    EXPECT_EQ(CMWrap_readFrame(&ring.ring, &error), good.size() / 4);
    CMWrapFrame frame{};
    uint8_t payload[64];
    EXPECT_EQ(CMWrap_extractFrame(&ring.ring, &frame, payload), good.size());
    EXPECT_EQ(frame.addressHigh, 0x00112233u);
    EXPECT_EQ(frame.addressLow, 0x44556677u);
    EXPECT_EQ(frame.payload[1], 6) << "the sequence number of the good message";
}

// The steps that the device specifics take for each received body: a fresh
// ring, every complete frame taken out, its first message parsed and dispatched.
TEST(CMWrapTest, ReceiveStepsOverGarbageTwoFramesAndACutOffThird)
{
    std::vector<uint8_t> body = {0x11, 0xAC, 0x00, 0x42};
    for (uint32_t value : {1u, 2u}) {
        const std::vector<uint8_t> frame = setParametersFrame(uint8_t(value), value * 10);
        body.insert(body.end(), frame.begin(), frame.end());
    }
    const std::vector<uint8_t> third = setParametersFrame(3, 30);
    body.insert(body.end(), third.begin(), third.end() - 5);

    MandolinHandlers handlers;
    DispatchRecorder recorder;
    recorder.attachAll(handlers);
    Ring ring;
    ring.put(body);
    CMWrapError error{};
    uint8_t payload[4096];
    uint32_t words[1025];
    while (CMWrap_readFrame(&ring.ring, &error) != 0) {
        CMWrapFrame frame{};
        CMWrap_extractFrame(&ring.ring, &frame, payload);
        const uint8_t* cursor = frame.payload;
        uint32_t remaining = 4u * frame.length;
        MandolinMsg message{};
        ASSERT_NE(MandolinMsg_parse(&cursor, &remaining, &message, words), 0u);
        handlers.MandolinHandlers_dispatch(&message);
    }
    EXPECT_EQ(error.code, 0);
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{"parameters group=2 40:10 node=0", "any-request 19 node=0",
                                                        "parameters group=2 40:20 node=0", "any-request 19 node=0"}));
    EXPECT_EQ(RecvRing_used(&ring.ring), third.size() - 5);

    Ring fresh;
    fresh.put(std::vector<uint8_t>(third.end() - 5, third.end()));
    EXPECT_EQ(CMWrap_readFrame(&fresh.ring, &error), 0u) << "the rest of a split frame is lost in its own ring";
}
