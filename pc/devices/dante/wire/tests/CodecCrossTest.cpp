// The PC program and the loudspeaker daemons share nothing but bytes; this
// test links both message libraries to hold them to the same bytes.
#include "CodecTestSupport.h"

#include "devices/dante/wire/CMWrap.h"
#include "devices/dante/wire/MandolinHandlers.h"
#include "devices/dante/wire/MandolinMsg.h"

#include "mandolin/CMWrap.h"
#include "mandolin/MandolinBuild.h"
#include "mandolin/MandolinMsg.h"
#include "mandolin/MandolinMsgOps.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

const uint32_t clientHigh = 0x0A0B0CFF;
const uint32_t clientLow = 0xFE0D0E0F;

using PcRoom = zok::testing::MessageRoom;
using zok::testing::serialised;

struct DaemonRoom {
    ::MandolinMsg msg{};
    uint32_t words[512]{};
    DaemonRoom() { msg.payload = words; }
};

Bytes daemonBytes(const ::MandolinMsg& m)
{
    Bytes bytes(MANDOLIN_MsgSize(&m));
    MANDOLIN_Serialize(bytes.data(), &m);
    return bytes;
}

Bytes pcFrame(const zok::MandolinMsg& m)
{
    return zok::testing::wrapped(m, clientHigh, clientLow);
}

Bytes daemonFrame(const ::MandolinMsg& m)
{
    Bytes frame(3080);
    uint32_t size = uint32_t(frame.size());
    EXPECT_EQ(MANDOLIN_WrapInCMWrap(&m, clientHigh, clientLow, frame.data(), &size), 1);
    frame.resize(size);
    return frame;
}

// The daemons' reader over a PC frame: the message inside, serialised again.
Bytes readByDaemon(const Bytes& frame)
{
    static uint8_t storage[8192];
    CMWrapRing ring{};
    CMWrap_RingInit(&ring, sizeof storage, storage);
    RingBuffer_Put(&ring.ring, frame.data(), uint32_t(frame.size()));
    CMWrapReadError error{};
    if (CMWrap_ReadFrame(&ring, &error) == 0)
        return {};
    ::CMWrapFrame header{};
    uint8_t payload[4096];
    CMWrap_ExtractFrame(&ring, &header, payload);
    if (header.address1 != clientHigh || header.address2 != clientLow)
        return {};
    const uint8_t* cursor = header.payload;
    uint16_t remaining = uint16_t(4 * header.length);
    DaemonRoom parsed;
    if (MANDOLIN_ParseBuffer(&cursor, &remaining, &parsed.msg, parsed.words) == 0)
        return {};
    return daemonBytes(parsed.msg);
}

// The PC's reader over a daemon frame, the same way.
Bytes readByPc(const Bytes& frame, uint8_t* frameFlags = nullptr)
{
    static uint8_t storage[8192];
    zok::RecvRing ring{};
    zok::RecvRing_init(&ring, sizeof storage, storage);
    zok::RecvRing_put(&ring, frame.data(), uint32_t(frame.size()));
    zok::CMWrapError error{};
    if (zok::CMWrap_readFrame(&ring, &error) == 0)
        return {};
    zok::CMWrapFrame header{};
    uint8_t payload[4096];
    zok::CMWrap_extractFrame(&ring, &header, payload);
    if (header.addressHigh != clientHigh || header.addressLow != clientLow)
        return {};
    if (frameFlags)
        *frameFlags = header.flags;
    const uint8_t* cursor = header.payload;
    uint32_t remaining = 4u * header.length;
    PcRoom parsed;
    if (zok::MandolinMsg_parse(&cursor, &remaining, &parsed.msg, parsed.words) == 0)
        return {};
    return serialised(parsed.msg);
}

struct CrossCase {
    const char* name;
    std::function<bool(const zok::MandolinHandlers&, zok::MandolinMsg*)> pc;
    std::function<int(::MandolinMsg*)> daemon;
};

} // namespace

TEST(CodecCrossTest, BothSidesBuildTheSameBytesAndReadEachOthersFrames)
{
    const uint32_t ids[3] = {5, 9, 12};
    const uint32_t values[3] = {100, 0xFFFFFFFF, 0x3F800000};
    const uint8_t chunk[7] = {'c', 'h', 'u', 'n', 'k', 0, 9};
    uint32_t manyIds[150], manyValues[150];
    for (uint32_t i = 0; i < 150; ++i) {
        manyIds[i] = i + 1;
        manyValues[i] = i * 0x01010101u;
    }
    using H = const zok::MandolinHandlers&;
    using P = zok::MandolinMsg*;
    using D = ::MandolinMsg*;
    const std::vector<CrossCase> cases = {
        {"ping", [](H h, P m) { return h.MandolinMsg_buildPing(m, 1); }, [](D m) { return MANDOLIN_BuildPing(m, 1); }},
        {"get hardware info", [](H h, P m) { return h.MandolinMsg_buildGetHardwareInfo(m, 2, 0); },
         [](D m) { return MANDOLIN_BuildGetHardwareInfo(m, 2); }},
        {"get software info", [](H h, P m) { return h.MandolinMsg_buildGetSoftwareInfo(m, 3); },
         [](D m) { return MANDOLIN_BuildGetSoftwareInfo(m, 3); }},
        {"reboot", [](H h, P m) { return h.MandolinMsg_buildReboot(m, 4, 2); },
         [](D m) { return MANDOLIN_BuildReboot(m, 4, 2); }},
        {"sync current state", [](H h, P m) { return h.MandolinMsg_buildSyncCurrentState(m, 5); },
         [](D m) { return MANDOLIN_BuildSyncCurrentState(m, 5); }},
        {"identify", [](H h, P m) { return h.MandolinMsg_buildIdentify(m, 6, 3000); },
         [](D m) { return MANDOLIN_BuildIdentify(m, 6, 3000); }},
        {"begin update", [](H h, P m) { return h.MandolinMsg_buildBeginUpdate(m, 7); },
         [](D m) { return MANDOLIN_BuildBeginUpdate(m, 7); }},
        {"end update", [](H h, P m) { return h.MandolinMsg_buildEndUpdate(m, 8); },
         [](D m) { return MANDOLIN_BuildEndUpdate(m, 8); }},
        {"process files", [](H h, P m) { return h.MandolinMsg_buildProcessFiles(m, 9); },
         [](D m) { return MANDOLIN_BuildProcessFiles(m, 9); }},
        {"load snapshot", [](H h, P m) { return h.MandolinMsg_buildLoadSnapshot(m, 10, 3); },
         [](D m) {
             m->payload[1] = 3;
             return MANDOLIN_BuildApplicationEvent(m, 10, 1);
         }},
        {"get file info", [](H h, P m) { return h.MandolinMsg_buildGetFileInfo(m, 11, 17); },
         [](D m) { return MANDOLIN_BuildGetFileInfo(m, 11, 17); }},
        {"file open for reading", [](H h, P m) { return h.MandolinMsg_buildFileOpen(m, 12, "sweep_3.dat", 0, false); },
         [](D m) { return MANDOLIN_SetStringPayload(m, 12, 0, "sweep_3.dat", nullptr); }},
        {"file open for writing", [](H h, P m) { return h.MandolinMsg_buildFileOpen(m, 13, "pkg.zokfw", 4, true); },
         [&](D m) { return MANDOLIN_SetStringPayload(m, 13, 4, "pkg.zokfw", chunk); }},
        {"file close", [](H h, P m) { return h.MandolinMsg_buildFileClose(m, 14, 17); },
         [](D m) { return MANDOLIN_BuildFileClose(m, 14, 17); }},
        {"get file", [](H h, P m) { return h.MandolinMsg_buildGetFile(m, 15, 17, 9000, 4096, 4096); },
         [](D m) { return MANDOLIN_BuildGetFile(m, 15, 17, 9000, 4096, 4096); }},
        {"post file", [&](H h, P m) { return h.MandolinMsg_buildPostFile(m, 16, 17, 907, 900, chunk, 7); },
         [&](D m) { return MANDOLIN_BuildPostFile(m, 16, 17, 907, 900, chunk, 7); }},
        {"get parameters", [&](H h, P m) { return h.MandolinMsg_buildGetParameters(m, 17, 2, ids, 3); },
         [&](D m) { return MANDOLIN_BuildGetParameterPairs(m, 17, 2, ids, 3); }},
        {"set parameters", [&](H h, P m) { return h.MandolinMsg_buildSetParameters(m, 18, 3, ids, values, 3, true); },
         [&](D m) { return MANDOLIN_BuildSetParameters(m, 18, 3, ids, values, 3, true); }},
        {"set 150 parameters",
         [&](H h, P m) { return h.MandolinMsg_buildSetParameters(m, 19, 0, manyIds, manyValues, 150, false); },
         [&](D m) { return MANDOLIN_BuildSetParameters(m, 19, 0, manyIds, manyValues, 150, false); }},
        {"subscribe", [](H h, P m) { return h.MandolinMsg_buildSubscribeParameters(m, 20, 250, 2, 1); },
         [](D m) { return MANDOLIN_BuildSubscribe(m, 20, 2, 1, 250); }},
        {"create parameter list", [&](H h, P m) { return h.MandolinMsg_buildCreateParameterList(m, 21, 2, ids, 3); },
         [&](D m) { return MANDOLIN_BuildCreateParameterList(m, 21, 2, ids, 3); }},
        {"create empty parameter list",
         [&](H h, P m) { return h.MandolinMsg_buildCreateParameterList(m, 22, 2, ids, 0); },
         [&](D m) { return MANDOLIN_BuildCreateParameterList(m, 22, 2, ids, 0); }},
        {"irda reset", [](H h, P m) { return h.MandolinMsg_buildIrda1(m, 23); },
         [](D m) { return MANDOLIN_BuildIrdaCommand(m, 23, 1, 0); }},
        {"irda list", [](H h, P m) { return h.MandolinMsg_buildIrda2(m, 24); },
         [](D m) { return MANDOLIN_BuildIrdaCommand(m, 24, 2, 0); }},
        {"irda transmit", [](H h, P m) { return h.MandolinMsg_buildIrda3(m, 25, 15, 0, 0); },
         [](D m) { return MANDOLIN_BuildIrdaCommand(m, 25, 3, 15); }},
        {"irda request", [](H h, P m) { return h.MandolinMsg_buildIrda4(m, 26, 15, 0, 0); },
         [](D m) { return MANDOLIN_BuildIrdaCommand(m, 26, 4, 15); }},
        {"reboot the Dante module", [](H h, P m) { return h.MandolinMsg_buildRebootNode1(m, 27, 2); },
         [](D m) {
             DaemonRoom inner;
             MANDOLIN_BuildReboot(&inner.msg, 0, 2);
             return MANDOLIN_BuildNested(m, 27, 1, &inner.msg);
         }},
        {"nested software info for DSP1",
         [](H h, P m) {
             PcRoom inner;
             h.MandolinMsg_buildGetSoftwareInfo(&inner.msg, 0);
             return h.MandolinMsg_buildNested(m, 28, &inner.msg, 3);
         },
         [](D m) {
             DaemonRoom inner;
             MANDOLIN_BuildGetSoftwareInfo(&inner.msg, 0);
             return MANDOLIN_BuildNested(m, 28, 3, &inner.msg);
         }},
        {"nested parameters for DSP2",
         [&](H h, P m) {
             PcRoom inner;
             h.MandolinMsg_buildSetParameters(&inner.msg, 0, 1, ids, values, 2, false);
             return h.MandolinMsg_buildNested(m, 29, &inner.msg, 4);
         },
         [&](D m) {
             DaemonRoom inner;
             MANDOLIN_BuildSetParameters(&inner.msg, 0, 1, ids, values, 2, false);
             return MANDOLIN_BuildNested(m, 29, 4, &inner.msg);
         }},
        // The daemons build no time message: their finalising and writing of the same words.
        {"set time", [](H h, P m) { return h.MandolinMsg_buildSetTime(m, 30, 2026, 12, 16, 13, 45, 7); },
         [](D m) {
             const uint32_t words[4] = {12, 1, 2026u << 16 | 12 << 8 | 16, 13u << 16 | 45 << 8 | 7};
             for (int i = 0; i < 4; ++i)
                 m->payload[i] = words[i];
             m->id = 112;
             m->flags = 0;
             m->length = 4;
             MANDOLIN_FinalizeHeader(m, 30);
             return 1;
         }},
    };
    const zok::MandolinHandlers handlers;
    for (const CrossCase& c : cases) {
        PcRoom pc;
        DaemonRoom daemon;
        ASSERT_TRUE(c.pc(handlers, &pc.msg)) << c.name;
        ASSERT_EQ(c.daemon(&daemon.msg), 1) << c.name;
        const Bytes pcMessage = serialised(pc.msg);
        EXPECT_EQ(pcMessage, daemonBytes(daemon.msg)) << c.name;
        const Bytes frame = pcFrame(pc.msg);
        EXPECT_EQ(frame, daemonFrame(daemon.msg)) << c.name;
        EXPECT_EQ(readByDaemon(frame), pcMessage) << c.name;
        EXPECT_EQ(readByPc(daemonFrame(daemon.msg)), daemonBytes(daemon.msg)) << c.name;
    }
}

TEST(CodecCrossTest, DaemonRepliesAndReportsReachThePcSlots)
{
    const zok::MandolinHandlers builders;
    PcRoom request;
    const uint32_t ids[2] = {7, 8};
    ASSERT_TRUE(builders.MandolinMsg_buildGetParameters(&request.msg, 42, 1, ids, 2));
    DaemonRoom daemonRequest;
    const Bytes requestFrame = pcFrame(request.msg);
    ASSERT_FALSE(readByDaemon(requestFrame).empty());
    const uint8_t* cursor = requestFrame.data() + 16;
    uint16_t remaining = uint16_t(requestFrame.size() - 16);
    ASSERT_NE(MANDOLIN_ParseBuffer(&cursor, &remaining, &daemonRequest.msg, daemonRequest.words), 0u);

    struct Seen {
        std::vector<uint32_t> parameters;
        float tilt[2] = {0, 0};
        int nacks = 0;
    } seen;
    zok::MandolinHandlers handlers;
    handlers.MandolinHandlers_setParameterValues(
        [](const zok::MandolinMsg*, uint32_t group, const uint32_t* ids, const uint32_t* values, uint32_t count,
           void* user) {
            auto* s = static_cast<Seen*>(user);
            s->parameters.push_back(group);
            for (uint32_t i = 0; i < count; ++i) {
                s->parameters.push_back(ids[i]);
                s->parameters.push_back(values[i]);
            }
        },
        &seen);
    handlers.MandolinHandlers_setTiltRequest(
        [](const zok::MandolinMsg*, float x, float y, void* user) {
            static_cast<Seen*>(user)->tilt[0] = x;
            static_cast<Seen*>(user)->tilt[1] = y;
        },
        &seen);
    handlers.MandolinHandlers_setAnyReply(
        [](const zok::MandolinMsg* m, void* user) {
            if (m->flags & zok::MANDOLIN_FLAG_NACK)
                ++static_cast<Seen*>(user)->nacks;
        },
        &seen);

    auto dispatchDaemonFrame = [&](const ::MandolinMsg& m) {
        uint8_t frameFlags = 0;
        const Bytes message = readByPc(daemonFrame(m), &frameFlags);
        ASSERT_FALSE(message.empty());
        EXPECT_EQ(frameFlags & 1, m.flags & 1);
        const uint8_t* at = message.data();
        uint32_t left = uint32_t(message.size());
        PcRoom parsed;
        ASSERT_NE(zok::MandolinMsg_parse(&at, &left, &parsed.msg, parsed.words), 0u);
        handlers.MandolinHandlers_dispatch(&parsed.msg);
    };

    DaemonRoom reply;
    const uint32_t answer[4] = {7, 0x20000100, 0x41200000, 8};
    const uint32_t withValue[5] = {answer[0], answer[1], answer[2], answer[3], 55};
    ASSERT_EQ(MANDOLIN_MakeReply(&reply.msg, &daemonRequest.msg, withValue, 5), 1);
    EXPECT_EQ(reply.msg.sequence, 42);
    dispatchDaemonFrame(reply.msg);
    EXPECT_EQ(seen.parameters, (std::vector<uint32_t>{1, 7, 0x41200000, 8, 55}));

    DaemonRoom report;
    ASSERT_EQ(MANDOLIN_BuildTiltReport(&report.msg, 3, 0x3FC00000, 0xC0000000, true), 1);
    dispatchDaemonFrame(report.msg);
    EXPECT_FLOAT_EQ(seen.tilt[0], 1.5f);
    EXPECT_FLOAT_EQ(seen.tilt[1], -2.0f);

    DaemonRoom refusal;
    const uint32_t code = 12;
    ASSERT_EQ(MANDOLIN_MakeReply(&refusal.msg, &daemonRequest.msg, &code, 1), 1);
    refusal.msg.flags |= MANDOLIN_FLAG_NACK;
    MANDOLIN_FinalizeHeader(&refusal.msg, refusal.msg.sequence);
    dispatchDaemonFrame(refusal.msg);
    EXPECT_EQ(seen.nacks, 1);
    EXPECT_EQ(seen.parameters.size(), 5u) << "a refusal does not reach the parameter slot";
}
