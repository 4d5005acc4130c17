#pragma once

#include "governor-builds/dornet/DornetBuild.h"
#include "governor-builds/dornet/DornetHealth.h"
#include "governor-builds/dornet/DornetReadings.h"
#include "governor/DebugLog.h"
#include "governor/MainLoop.h"
#include "governor/MandolinSend.h"
#include "governor/PortDesc.h"
#include "governor/tests/GovernorFixture.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinMsg.h"
#include "platform/PlatClock.h"
#include "sim/loudspeaker/SimFrames.h"

#include <string>
#include <vector>

typedef std::vector<uint8_t> Bytes;

// The display build's ports and loop in the test process, in a fresh root on
// the manual clock, with the build's record, names and parser lines from
// before the ports are made until after the test.
class DornetHarness : public GovernorFixture {
protected:
    void SetUp() override
    {
        root_.makeFolder("/DebugLogs");
        PLAT_ClockSetManual(1);
        DORNET_UseBuild();
        setLevels(DEBUGLOG_DEFAULT_LEVEL, DEBUGLOG_DEFAULT_LEVEL);
        initPorts();
        DORNET_LoopInit();
        MANDOLIN_Init();
        DORNET_HEALTH_Init();
    }
    void TearDown() override
    {
        DORNET_SetFrontPanelStep(nullptr);
        DORNET_SetDedarEvu(false);
        setLevels(DEBUGLOG_DEFAULT_LEVEL, DEBUGLOG_DEFAULT_LEVEL);
        DORNET_LeaveBuild();
        PLAT_ClockSetManual(0);
    }

    // The start's debug logs and ports; what it printed.
    std::string initPorts()
    {
        return printedBy([] {
            DEBUGLOG_Init();
            DORNET_PortTableApply();
        });
    }

    static void setLevels(int logLevel, int echoLevel)
    {
        for (uint32_t type : {MANDOLIN_PORT_BROOKLYN, MANDOLIN_PORT_SHARC, MANDOLIN_PORT_SOCKET})
            DEBUGLOG_SetLevels(type, logLevel, echoLevel);
    }

    static RingBuffer* rxRing(PortDesc* port)
    {
        return port->framing == PORTDESC_FRAMING_CMWRAP ? &port->cmwrapRx.ring : &port->mandolinRx;
    }

    // Bytes as the port's link thread delivers them.
    static void feed(PortDesc* port, const Bytes& bytes)
    {
        PORTDESC_RxDeliver(port, bytes.data(), uint32_t(bytes.size()));
    }

    // What the link thread would send of a port now.
    static Bytes drain(PortDesc* port)
    {
        Bytes out(port->bTxMsgBuffer.size);
        out.resize(PORTDESC_TxBufferTake(port, out.data(), uint32_t(out.size())));
        return out;
    }

    // Passes one millisecond apart, every port's buffer emptied as its link
    // would; what they printed.
    std::string passes(int count, int stepUs = 1000)
    {
        return printedBy([&] {
            for (int i = 0; i < count; ++i) {
                PLAT_ClockAdvanceUs(stepUs);
                DORNET_LoopPass();
                drainAll();
            }
        });
    }

    static void drainAll()
    {
        for (PortDesc* port : {&g_PortBrooklyn, &g_PortSharc1, &g_PortSharc2, &g_PortSharc3})
            drain(port);
    }
};
