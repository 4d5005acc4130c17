// Bytes from the neighbours' windows into both ports' receive rings of the
// display build's infra-red manager, handled in every phase of the array
// function. Byte 0 picks the phase, byte 1 which neighbours are known and
// whether settings are applied, byte 2 where the rest splits between the
// top and the bottom port. Whatever arrives, the handling ends, the array
// function keeps a phase and a place that add up, and every message the
// cabinet queued in return is a whole message the pump can frame.

#include "governor-builds/BuildIrdaController.h"
#include "governor-builds/dornet/DornetBuild.h"
#include "governor-builds/dornet/velmaric/IrdaDisplay.h"
#include "governor-builds/dornet/velmaric/VelmaricManager.h"
#include "governor/ParamStore.h"
#include "governor/fuzz/FuzzedGovernor.h"
#include "platform/PlatClock.h"

#include <algorithm>
#include <cstdlib>

namespace {

enum { IRDA_FUZZ_HEADER = 3, IRDA_FUZZ_PHASES = 5 };

const uint32_t irdaFuzz_neighbour0 = 0x20061234, irdaFuzz_neighbour1 = 0x56789ABC;

void irdaFuzz_Prepare(uint8_t phase, uint8_t flags)
{
    IRDAMGR_VelmaricInit();
    irdamgr_PortsReset();
    for (int port = 0; port < IRDADSP_PORTS; ++port) {
        if (flags & (1 << port))
            irdamgr_SetNeighborInfo(port, irdaFuzz_neighbour0 + uint32_t(port), irdaFuzz_neighbour1, uint32_t(1 - port));
    }
    VelmaricArrayState* array = IRDAMGR_VelmaricArray();
    array->phase = phase;
    if (flags & 4) {
        array->phase = VELMARIC_PHASE_READY;
        IRDAMGR_SetVelmaricSettingsInternal(0, 1, 1, 1, 0, 3.0f, 5.0f, 25.0f, VELMARIC_EAR_SEATED);
        array->phase = phase;
    }
}

void irdaFuzz_Feed(int port, const uint8_t* bytes, size_t size)
{
    RingBuffer* ring = &irdamgr_RxRing[port];
    while (size > 0) {
        const uint32_t room = std::min<uint32_t>(RingBuffer_Space(ring), uint32_t(size));
        if (room == 0) {
            IRDAMGR_ProcessRxMessage(port);
            if (RingBuffer_Space(ring) == 0)
                return;
            continue;
        }
        RingBuffer_Put(ring, bytes, room);
        bytes += room;
        size -= room;
        IRDAMGR_ProcessRxMessage(port);
    }
}

// The transmit rings hold whole messages only.
void irdaFuzz_CheckQueued(void)
{
    static uint32_t payload[IRDADSP_RX_PAYLOAD_WORDS + 1];
    for (RingBuffer& ring : irdamgr_TxRing) {
        MandolinMsg message;
        MandolinReadError error;
        while (MANDOLIN_TakeFromRing(&ring, &message, payload, &error) != 0) {}
        if (error.code != 0 || RingBuffer_Used(&ring) != 0)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = [] {
        DORNET_UseBuild();
        if (!startFuzzedGovernor())
            return false;
        DORNET_PortTableApply();
        PRM_Init();
        irctlr_board = &IRCTLR_BOARD_DORNET;
        return true;
    }();
    if (!started || size < IRDA_FUZZ_HEADER)
        return 0;
    irdaFuzz_Prepare(uint8_t(data[0] % IRDA_FUZZ_PHASES + 1), data[1]);
    const uint8_t* rest = data + IRDA_FUZZ_HEADER;
    const size_t restSize = size - IRDA_FUZZ_HEADER;
    const size_t top = restSize * data[2] / 255;
    irdaFuzz_Feed(IRDADSP_TOP, rest, top);
    irdaFuzz_Feed(IRDADSP_BOTTOM, rest + top, restSize - top);
    // A few services after it: delayed answers and the phase machine.
    for (int ms = 0; ms < 3; ++ms) {
        PLAT_ClockAdvanceUs(1000);
        MAIN_TickAdvance(1);
        IRDAMGR_ProcessMSec(1);
    }
    const VelmaricArrayState* array = IRDAMGR_VelmaricArray();
    if (array->phase < VELMARIC_PHASE_NEIGHBOURS || array->phase > VELMARIC_PHASE_SYNCHRONISING
        || array->foundCount < 1 || array->foundPosition >= array->foundCount
        || array->foundAbove + array->foundBelow + 1 != array->foundCount)
        std::abort();
    irdaFuzz_CheckQueued();
    return 0;
}
