#include "governor-builds/tests/BuildHarness.h"

#include "governor/Main.h"
#include "governor/MandolinSend.h"
#include "governor/ParamStore.h"
#include "governor/SpiDriverSharc.h"
#include "mandolin/MandolinBuild.h"
#include "platform/PlatClock.h"

#include <vector>

// The rules every build shares, run under each build's record: the DSP ports
// the build has, their meters, time-outs, forwarding and links, and the
// pace and identity the record gives.

namespace {

class EveryBuild : public BuildHarness, public testing::WithParamInterface<const GovernorVariant*> {
protected:
    EveryBuild() : BuildHarness(GetParam()) {}

    std::vector<PortDesc*> dsps() const
    {
        std::vector<PortDesc*> ports;
        for (uint32_t i = 0; i < PORTDESC_DspCount(); ++i)
            ports.push_back(PORTDESC_DspPort(i));
        return ports;
    }

    // Queues a ping on the port and lets the transmit step hand it to the link.
    static void requestOn(PortDesc* port)
    {
        MANDOLIN_SendEmptyRequest(port, MANDOLIN_NODE_NONE, MANDOLIN_BuildPing);
        PORTDESC_ServiceTxMsg(port);
        drain(port);
    }

    static std::vector<uint8_t> idsSent(PortDesc* port)
    {
        PORTDESC_ServiceTxMsg(port);
        std::vector<uint8_t> ids;
        for (const Bytes& message : messages(drain(port)))
            ids.push_back(message[5]);
        return ids;
    }
};

TEST_P(EveryBuild, PortsAreTheDspPortsThenBrooklynAndTheSocketsAndAreFoundByTypeAndIndex)
{
    std::string printed = printedBy([] { DEBUGLOG_Init(); });
    std::string expected = "PortDesc_Init Sharc1\n";
    if (isYub())
        expected += "PortDesc_Init Sharc2\n";
    expected += "PortDesc_Init Brooklyn\nPortDesc_Init 5:0\nPortDesc_Init 5:1\n";
    EXPECT_TRUE(contains(printed, expected)) << printed;

    EXPECT_EQ(PORTDESC_DspCount(), isYub() ? 2u : 1u);
    EXPECT_EQ(PORTDESC_FindPort(MANDOLIN_PORT_SHARC, 0), &g_PortSharc1);
    EXPECT_EQ(PORTDESC_FindPort(MANDOLIN_PORT_SHARC, 1), isYub() ? &g_PortSharc2 : nullptr);
    EXPECT_EQ(PORTDESC_FindPort(MANDOLIN_PORT_SHARC, 2), nullptr);
    EXPECT_EQ(PORTDESC_FindPort(MANDOLIN_PORT_BROOKLYN, 0), &g_PortBrooklyn);
    EXPECT_EQ(PORTDESC_FindPort(MANDOLIN_PORT_SOCKET, 1), &g_PortSocket1);
    EXPECT_EQ(PORTDESC_DspIndex(&g_PortBrooklyn), -1);
}

TEST_P(EveryBuild, EveryPortHoldsTheBuildsMeterNumbers)
{
    const uint32_t count = variant_->meterCount;
    const ParameterDefinition* row = prm_Definition(PRM_TARGET_METERS, count);
    const uint32_t start = row ? row->min : prm_FloatToWord(-40.0f);
    for (PortDesc* port : {&g_PortSharc1, &g_PortBrooklyn, &g_PortSocket0}) {
        EXPECT_EQ(port->meters.current[count], start) << count;
        if (count < PORTDESC_METER_NUMBERS_MAX) {
            EXPECT_EQ(port->meters.current[count + 1], 0u) << count;
        }
    }
}

TEST_P(EveryBuild, SixTimeOutsInARowMarkOnlyThatDspUnresponsive)
{
    for (PortDesc* failing : dsps()) {
        printedBy([] { DEBUGLOG_Init(); });
        for (int timeout = 0; timeout < PORTDESC_TIMEOUTS_TO_FAIL; ++timeout) {
            EXPECT_EQ(failing->transmitFailed, 0u) << timeout;
            requestOn(failing);
            ASSERT_TRUE(failing->awaitingReply);
            PORTDESC_TxTimeoutProcessMSec(failing, PORTDESC_REPLY_TIMEOUT_MS);
        }
        for (PortDesc* dsp : dsps())
            EXPECT_EQ(dsp->transmitFailed, dsp == failing ? 1u : 0u) << dsp->portIndex;
        EXPECT_EQ(g_PortBrooklyn.transmitFailed, 0u);
    }
}

// A request forwarded from the Dante module that one DSP must take again
// goes again to every DSP, which take a forwarded request as one.
TEST_P(EveryBuild, AForwardOneDspAsksForAgainGoesAgainOnEveryDsp)
{
    // A message's payload buffer holds its check word after the payload.
    uint32_t payload[3] = {MANDOLIN_SE_UNLOCK_CHANGES, 0, 0};
    MandolinMsg request{};
    request.id = MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT;
    request.length = 2;
    request.payload = payload;
    MandolinContext context{};
    context.portType = MANDOLIN_PORT_BROOKLYN;
    context.message = &request;
    const int mode = 1;
    PORTDESC_SetForwardState(&g_PortBrooklyn, mode, PORTDESC_FORWARD_SENT);
    MANDOLIN_ForwardMsg(&context, mode, 0);
    for (PortDesc* dsp : dsps())
        idsSent(dsp);
    EXPECT_FALSE(PORTDESC_ForwardDone(&g_PortBrooklyn, mode));

    // The last DSP asks for it again, the others took it; no DSP waits for
    // an answer any more.
    for (PortDesc* dsp : dsps()) {
        dsp->forwardState = PORTDESC_FORWARD_DONE;
        PORTDESC_TxTimeoutProcessMSec(dsp, PORTDESC_REPLY_TIMEOUT_MS);
    }
    dsps().back()->forwardState = PORTDESC_FORWARD_RETRY;
    PORTDESC_RetryForwardPorts(&g_PortBrooklyn, mode);
    for (PortDesc* dsp : dsps()) {
        EXPECT_EQ(idsSent(dsp), std::vector<uint8_t>{MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT}) << dsp->portIndex;
        EXPECT_EQ(dsp->forwardState, uint32_t(PORTDESC_FORWARD_SENT)) << dsp->portIndex;
    }
    // The sockets are not open: nothing reaches them, and they need not answer.
    EXPECT_TRUE(idsSent(&g_PortSocket0).empty());
    for (PortDesc* dsp : dsps())
        dsp->forwardState = PORTDESC_FORWARD_DONE;
    EXPECT_TRUE(PORTDESC_ForwardDone(&g_PortBrooklyn, mode));
    // Mode 0 reaches only the port itself.
    g_PortBrooklyn.forwardState = PORTDESC_FORWARD_SENT;
    EXPECT_FALSE(PORTDESC_ForwardDone(&g_PortBrooklyn, 0));
}

TEST_P(EveryBuild, ADisabledDspLinkPausesTheBuildsPauseAndLeavesItsLineUnread)
{
    PortDesc* last = dsps().back();
    last->active = 0;
    const int index = PORTDESC_DspIndex(last);
    unsigned long long before = PLAT_ClockPausedUs();
    std::string printed = printedBy([index] { SPIDriverSharc_Service(index); });
    EXPECT_EQ(PLAT_ClockPausedUs() - before, variant_->dspDisabledPauseUs + 1ull);
    // No ready line exists here: a read would have said so.
    EXPECT_EQ(printed, "");
}

TEST_P(EveryBuild, ALoopPassPausesTheBuildsPause)
{
    unsigned long long before = PLAT_ClockPausedUs();
    printedBy([] { MAIN_LoopPass(); });
    EXPECT_EQ(PLAT_ClockPausedUs() - before, variant_->loopPauseUs);
}

TEST_P(EveryBuild, ThereIsNoStartPulseForADspTheBuildLacks)
{
    root_.makeFolder("/sys/class/gpio/gpio39");
    root_.makeFolder("/sys/class/gpio/gpio45");
    std::string printed = printedBy([this] { MAIN_DspStartPulse(int(variant_->dspCount) + 1); });
    EXPECT_FALSE(root_.exists("/sys/class/gpio/gpio39/value"));
    MAIN_DspStartPulse(0);
    EXPECT_FALSE(root_.exists("/sys/class/gpio/gpio39/value"));
    EXPECT_EQ(printed, "");
}

// The identity from the stored address carries the build's product code;
// from the MAC address file, the platform's carries its model's.
TEST_P(EveryBuild, HardwareIdentityCarriesTheBuildsProductCode)
{
    struct Expected {
        const GovernorVariant* variant;
        uint32_t stored;
        uint32_t fromFileModel1;
        uint32_t fromFileModel2;
    };
    const Expected table[] = {{&GOVERNOR_VARIANT_LOSK, 0x2005001A, 0x2005001A, 0x2005001A},
                              {&GOVERNOR_VARIANT_DRUP, 0x2003001A, 0x2003001A, 0x2003001A},
                              {&GOVERNOR_VARIANT_YUB, 0x2006001A, 0x2002001A, 0x2006001A}};
    const uint32_t mac[2] = {0x001A, 0x2B3C4D5E};
    MAIN_MACWordsSet(mac);
    for (const Expected& row : table) {
        if (row.variant != variant_)
            continue;
        uint32_t identity[2];
        root_.write("/modelFile", "1");
        MAIN_ModelFileRead();
        MAIN_HardwareIdentityFromMAC(variant_->productCode);
        MAIN_HardwareIdentityGet(identity);
        EXPECT_EQ(identity[0], row.stored);
        EXPECT_EQ(identity[1], 0x2B3C4D5Eu);
        MAIN_HardwareIdentityFromMAC(MAIN_ProductCodeFromMacFile());
        MAIN_HardwareIdentityGet(identity);
        EXPECT_EQ(identity[0], row.fromFileModel1);
        root_.write("/modelFile", "2");
        MAIN_ModelFileRead();
        MAIN_HardwareIdentityFromMAC(MAIN_ProductCodeFromMacFile());
        MAIN_HardwareIdentityGet(identity);
        EXPECT_EQ(identity[0], row.fromFileModel2);
    }
    root_.write("/modelFile", "1");
    MAIN_ModelFileRead();
}

INSTANTIATE_TEST_SUITE_P(Builds, EveryBuild,
                         testing::Values(&GOVERNOR_VARIANT_LOSK, &GOVERNOR_VARIANT_DRUP, &GOVERNOR_VARIANT_YUB),
                         [](const testing::TestParamInfo<const GovernorVariant*>& info) {
                             return buildName(info.param);
                         });

} // namespace
