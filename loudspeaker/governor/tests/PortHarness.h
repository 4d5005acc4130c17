#pragma once

#include "governor/DebugLog.h"
#include "governor/MainLoop.h"
#include "governor/MandolinReceive.h"
#include "governor/PortDesc.h"
#include "governor/tests/GovernorFixture.h"
#include "governor/tests/PayloadWords.h"
#include "mandolin/CMWrap.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/tests/MandolinTestSupport.h"
#include "platform/PlatClock.h"
#include "sim/loudspeaker/SimFrames.h"

#include <cstring>
#include <string>
#include <vector>

typedef std::vector<uint8_t> Bytes;

// The flags of an acknowledging and of a refusing reply.
const uint8_t ack = MANDOLIN_FLAG_REPLY;
const uint8_t nack = MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK;

const char snapshotFolder[] = "/home/user/LoskGovernorApp/Snapshot/";

// The first payload word of a NESTED message: the inner message's id and its node.
inline uint32_t nestedWord(uint32_t innerId, uint32_t node)
{
    return (innerId << 16) + node;
}

// The governor's ports in the test process: bytes go into a port's receive
// ring as its link thread would put them, main-loop passes run under the
// manual clock, and what the transmit path hands to the link comes back.
class PortHarness : public GovernorFixture {
protected:
    void SetUp() override
    {
        root_.makeFolder("/DebugLogs");
        PLAT_ClockSetManual(1);
        for (uint32_t type : {MANDOLIN_PORT_BROOKLYN, MANDOLIN_PORT_SHARC, MANDOLIN_PORT_SOCKET})
            DEBUGLOG_SetLevels(type, DEBUGLOG_DEFAULT_LEVEL, 2);
        printedBy([] { DEBUGLOG_Init(); });
        MAIN_LoopInit();
        MANDOLIN_NestedPendingClear();
    }
    void TearDown() override
    {
        MANDOLIN_NestedPendingClear();
        for (uint32_t type : {MANDOLIN_PORT_BROOKLYN, MANDOLIN_PORT_SHARC, MANDOLIN_PORT_SOCKET})
            DEBUGLOG_SetLevels(type, DEBUGLOG_DEFAULT_LEVEL, DEBUGLOG_DEFAULT_LEVEL);
        PLAT_ClockSetManual(0);
    }

    static RingBuffer* rxRing(PortDesc* port)
    {
        return port->framing == PORTDESC_FRAMING_CMWRAP ? &port->cmwrapRx.ring : &port->mandolinRx;
    }

    static void feed(PortDesc* port, const Bytes& bytes)
    {
        RingBuffer_Put(rxRing(port), bytes.data(), uint32_t(bytes.size()));
        port->receivePending = 1;
    }

    // What a link has put into the port's receive ring and the main loop has
    // not taken yet; the ring is left as it is.
    static Bytes unread(PortDesc* port)
    {
        RingBuffer* ring = rxRing(port);
        Bytes bytes(RingBuffer_Used(ring));
        for (uint32_t i = 0; i < bytes.size(); ++i)
            bytes[i] = RingBuffer_Peek(ring, i);
        return bytes;
    }

    // Puts bytes into the port's transmit buffer as the main loop's transmit
    // step does, for the port's link to send.
    static void queueTx(PortDesc* port, const Bytes& bytes)
    {
        TxMsgBuffer& buffer = port->bTxMsgBuffer;
        pthread_mutex_lock(&port->transmitMutex);
        std::memcpy(buffer.writePointer, bytes.data(), bytes.size());
        buffer.writePointer += bytes.size();
        buffer.bTxMsgBufferEmpty = false;
        pthread_mutex_unlock(&port->transmitMutex);
    }

    // What the link thread would send of a port now.
    static Bytes drain(PortDesc* port)
    {
        Bytes out(port->bTxMsgBuffer.size);
        out.resize(PORTDESC_TxBufferTake(port, out.data(), uint32_t(out.size())));
        return out;
    }

    // Runs passes without time passing; returns what each port sent.
    Bytes passes(PortDesc* port, int count, std::string* printed = nullptr)
    {
        Bytes sent;
        std::string out = printedBy([&] {
            for (int i = 0; i < count; ++i) {
                MAIN_LoopPass();
                Bytes more = drain(port);
                sent.insert(sent.end(), more.begin(), more.end());
                drain(port == &g_PortBrooklyn ? &g_PortSharc1 : &g_PortBrooklyn);
            }
        });
        if (printed)
            *printed = out;
        return sent;
    }

    // One pass after the given milliseconds.
    std::string passAfter(int ms)
    {
        return printedBy([&] {
            PLAT_ClockAdvanceUs(1000LL * ms);
            MAIN_LoopPass();
        });
    }

    static Bytes frame(uint8_t flags, uint64_t client, const Bytes& payload)
    {
        return sim::SimCMWrapFrame(flags, client, payload);
    }

    // Splits a stream of CMWrap frames or of bare messages.
    static std::vector<Bytes> frames(const Bytes& stream)
    {
        return split(stream, [](const uint8_t* at) { return 4u * ((at[2] << 8 | at[3]) + 4); });
    }
    static std::vector<Bytes> messages(const Bytes& stream)
    {
        return split(stream, [](const uint8_t* at) {
            uint32_t length = at[2] << 8 | at[3];
            return length == 0 ? 8u : 4u * (length + 3);
        });
    }

    template <typename SizeOf>
    static std::vector<Bytes> split(const Bytes& stream, SizeOf sizeOf)
    {
        std::vector<Bytes> parts;
        size_t at = 0;
        while (at + 8 <= stream.size()) {
            size_t size = sizeOf(stream.data() + at);
            parts.emplace_back(stream.begin() + at, stream.begin() + std::min(stream.size(), at + size));
            at += size;
        }
        return parts;
    }

    // The payloads of the meter messages among frames to a subscriber: each a
    // metering frame around a SET that wants no reply.
    static std::vector<std::vector<uint32_t>> meterMessagesIn(const std::vector<Bytes>& framesOut)
    {
        std::vector<std::vector<uint32_t>> found;
        for (const Bytes& each : framesOut) {
            Bytes message(each.begin() + CMWRAP_HEADER_BYTES, each.end());
            if (message[5] != MANDOLIN_MSG_SET_APPLICATION_PARAMETER)
                continue;
            EXPECT_EQ(each, frame(CMWRAP_FLAG_METERING | CMWRAP_FLAG_REQUEST, 0, message));
            EXPECT_EQ(message[4], MANDOLIN_FLAG_NO_REPLY);
            found.push_back(payloadOf(message));
        }
        return found;
    }

    static Bytes concat(std::initializer_list<Bytes> parts)
    {
        Bytes all;
        for (const Bytes& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }
};
