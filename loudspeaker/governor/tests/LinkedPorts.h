#pragma once

#include "governor/Main.h"
#include "governor/MainLoop.h"
#include "governor/ParamStore.h"
#include "governor/UpgradeManager.h"
#include "governor/tests/PortHarness.h"

#include <string>
#include <vector>

// Both links already answering, a fresh parameter store and no upgrade, so
// that only what a test sends produces traffic.
class LinkedPorts : public PortHarness {
protected:
    static constexpr uint64_t client = 0x1122334455667788ull;

    void SetUp() override
    {
        PortHarness::SetUp();
        MAIN_NoteLinkMessage(MANDOLIN_PORT_SHARC);
        MAIN_NoteLinkMessage(MANDOLIN_PORT_BROOKLYN);
        printedBy([] {
            PRM_Init();
            PRM_CurrentStateRead();
            UPM_Init();
        });
    }
    void TearDown() override
    {
        printedBy([] {
            UPM_UpgradeEnd(nullptr);
            UPM_Init();
        });
        MAIN_ExclusiveOwnerSet(nullptr);
        PortHarness::TearDown();
    }

    // What the ports sent during a few passes: frames to the Dante module,
    // messages to the DSP, and the printed lines.
    struct Sent {
        std::vector<Bytes> dante;
        std::vector<Bytes> dsp;
        std::string printed;
    };

    Sent fromDante(const Bytes& message)
    {
        feed(&g_PortBrooklyn, frame(CMWRAP_FLAG_REQUEST, client, message));
        return run();
    }
    Sent fromDsp(const Bytes& message)
    {
        feed(&g_PortSharc1, message);
        return run();
    }
    Sent run()
    {
        Bytes dante;
        Bytes dsp;
        Sent sent;
        sent.printed = printedBy([&] {
            for (int i = 0; i < 8; ++i) {
                MAIN_LoopPass();
                Bytes more = drain(&g_PortBrooklyn);
                dante.insert(dante.end(), more.begin(), more.end());
                more = drain(&g_PortSharc1);
                dsp.insert(dsp.end(), more.begin(), more.end());
            }
        });
        sent.dante = frames(dante);
        sent.dsp = messages(dsp);
        return sent;
    }

    // The frame of one answer to the client, or of a request of the
    // governor's own, which carries no client.
    static Bytes toClient(uint8_t sequence, uint8_t id, uint8_t flags, const std::vector<uint32_t>& words = {})
    {
        bool reply = (flags & MANDOLIN_FLAG_REPLY) != 0;
        return frame(reply ? CMWRAP_FLAG_REPLY : CMWRAP_FLAG_REQUEST, reply ? client : 0,
                     mandolinBytes(sequence, id, flags, words));
    }
};
