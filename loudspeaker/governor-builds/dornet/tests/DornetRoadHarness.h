#pragma once

#include "governor-builds/dornet/DornetDispatch.h"
#include "governor-builds/dornet/tests/DornetHarness.h"
#include "governor/CMWrapPort.h"
#include "governor/MandolinFiles.h"
#include "governor/ParamStateUpload.h"
#include "governor/ParamStore.h"
#include "governor/UpgradeManager.h"
#include "mandolin/CMWrap.h"
#include "mandolin/MandolinMsgOps.h"

#include <utility>

typedef std::vector<uint32_t> Words;

// One message as it went out.
struct Sent {
    uint8_t sequence;
    uint8_t flags;
    uint8_t id;
    Words words;
};

// The display build's message road in the test process: requests reach a
// port as its link delivers them, the loop's passes run under the manual
// clock, and what each port's link would send comes back as messages (the
// Dante module's unwrapped from their CMWrap frames, with their client).
class DornetRoadHarness : public DornetHarness {
protected:
    static constexpr uint64_t client = 0x1122334455667788ull;
    static constexpr uint8_t ack = MANDOLIN_FLAG_REPLY;
    static constexpr uint8_t nack = MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK;

    void SetUp() override
    {
        DornetHarness::SetUp();
        // Errors and the RX lines reach the logs.
        setLevels(1, DEBUGLOG_DEFAULT_LEVEL);
        root_.makeFolder("/home/user");
        printedBy([] {
            PRM_Init();
            PRM_CurrentStateRead();
            UPM_Init();
            MANDOLIN_FilesInit();
        });
        DORNET_NestedPendingClear();
        DORNET_StatusInit();
        for (PortDesc* port : {&g_PortBrooklyn, &g_PortSharc1, &g_PortSharc2, &g_PortSharc3})
            PRM_SendStateReset(port);
    }
    void TearDown() override
    {
        DORNET_NestedPendingClear();
        DORNET_SetStatusHooks(nullptr);
        g_CMWrapRxContext = CMWrapRxContext{};
        DornetHarness::TearDown();
    }

    // Every link has spoken, so no first contact adds to what a test sees.
    static void linksUp()
    {
        for (int link = 0; link < DORNET_LINKS; ++link)
            DORNET_SetLinkUp(DornetLink(link), true);
    }

    struct Traffic {
        std::vector<Sent> dante;
        std::vector<uint64_t> clients;
        std::vector<Sent> dsp[3];
        std::string printed;
    };

    // Passes without time passing; every peer takes each request at once.
    // The Dante module's port serves its two queues on alternate passes.
    Traffic run(int count = 8)
    {
        Bytes dante;
        Bytes dsp[3];
        Traffic traffic;
        traffic.printed = printedBy([&] {
            for (int i = 0; i < count; ++i) {
                DORNET_LoopPass();
                Bytes more = drain(&g_PortBrooklyn);
                dante.insert(dante.end(), more.begin(), more.end());
                g_PortBrooklyn.awaitingReply = 0;
                for (int n = 0; n < 3; ++n) {
                    more = drain(PORTDESC_DspPort(uint32_t(n)));
                    dsp[n].insert(dsp[n].end(), more.begin(), more.end());
                    PORTDESC_DspPort(uint32_t(n))->awaitingReply = 0;
                }
            }
        });
        int bad = 0;
        for (const Bytes& message : sim::SimCMWrapMessages(dante, &bad))
            traffic.dante.push_back(parse(message));
        traffic.clients = clientsOf(dante);
        for (int n = 0; n < 3; ++n)
            for (const Bytes& message : sim::SimMandolinMessages(dsp[n]))
                traffic.dsp[n].push_back(parse(message));
        return traffic;
    }

    Traffic fromDante(uint8_t sequence, uint8_t id, uint8_t flags, Words words = {}, uint64_t from = client)
    {
        const uint8_t kind = (flags & MANDOLIN_FLAG_REPLY) ? CMWRAP_FLAG_REPLY : CMWRAP_FLAG_REQUEST;
        feed(&g_PortBrooklyn, sim::SimCMWrapFrame(kind, from, sim::SimMandolinMessage(sequence, id, flags, words)));
        return run();
    }
    Traffic fromDsp(int number, uint8_t sequence, uint8_t id, uint8_t flags, Words words = {})
    {
        feed(PORTDESC_DspPort(uint32_t(number - 1)), sim::SimMandolinMessage(sequence, id, flags, words));
        return run();
    }

    static Sent parse(const Bytes& bytes)
    {
        Words payload(MANDOLIN_MAX_PAYLOAD_WORDS + 1);
        MandolinMsg message{};
        const uint8_t* at = bytes.data();
        uint16_t remaining = uint16_t(bytes.size());
        if (MANDOLIN_ParseBuffer(&at, &remaining, &message, payload.data()) == 0)
            return Sent{0, 0, 0, {}};
        return Sent{message.sequence, message.flags, message.id,
                    Words(payload.begin(), payload.begin() + message.length)};
    }

    // The client of each CMWrap frame of a stream.
    static std::vector<uint64_t> clientsOf(const Bytes& stream)
    {
        std::vector<uint64_t> found;
        for (size_t at = 0; at + 16 <= stream.size();) {
            // The low half of the client comes first.
            uint64_t low = 0;
            uint64_t high = 0;
            for (int i = 0; i < 4; ++i) {
                low = low << 8 | stream[at + 4 + i];
                high = high << 8 | stream[at + 8 + i];
            }
            found.push_back(high << 32 | low);
            at += 4u * ((stream[at + 2] << 8 | stream[at + 3]) + 4);
        }
        return found;
    }

    static std::vector<Sent> requests(const std::vector<Sent>& messages)
    {
        std::vector<Sent> found;
        for (const Sent& message : messages)
            if ((message.flags & MANDOLIN_FLAG_REPLY) == 0)
                found.push_back(message);
        return found;
    }

    static std::vector<uint8_t> ids(const std::vector<Sent>& messages)
    {
        std::vector<uint8_t> found;
        for (const Sent& message : messages)
            found.push_back(message.id);
        return found;
    }
};
