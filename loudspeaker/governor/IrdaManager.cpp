/*
 * Serves the infra-red link calls on a board where no link passes the presence test. The test at
 * start marks each port absent, and the exchanges then finish in the call that starts them: failed
 * when the mask names a port, done when it names none. Init, the presence flags and the neighbour
 * table belong together, so IRDAMGR_Init has to run before the flags and the table are asked for.
 * The table is cleared and read under the IrDA mutex, which lives with the process-wide locks.
 */
#include "governor/IrdaManager.h"

#include "governor/Main.h"

#include <cstdio>

namespace {

const char* const irdamgr_positionNames[IRDAMGR_PORTS] = {"TOP", "BOTTOM", "LEFT", "RIGHT"};

struct IrdaNeighbour {
    uint32_t hardware[2];
    uint32_t changes;
};

bool irdamgr_present[IRDAMGR_PORTS];
IrdaNeighbour irdamgr_neighbours[IRDAMGR_PORTS];

// The UART chips answer only on the board's I2C bus, which this daemon does
// not drive, so no link passes.
void irctlr_TestPortPresent(void)
{
    std::printf("IRCTLR_TestPortPresent: Testing to see if IRDA chips are present\n");
    for (bool& present : irdamgr_present)
        present = false;
}

// Exchanges run only over links that passed the presence test, and none
// does here: an exchange that names a link fails, one that names none has
// nothing left to do.
int irdamgr_Exchange(uint32_t* result, uint32_t mask)
{
    // Bits outside IRDAMGR_PORT_MASK name no link, so a mask made only of such bits also gives 100
    // percent and done.
    bool nothingToDo = (mask & IRDAMGR_PORT_MASK) == 0;
    *result = nothingToDo ? 100 : 0;
    return nothingToDo ? IRDAMGR_DONE : IRDAMGR_FAILED;
}

int irdamgr_PositionExchange(const char* operation, uint32_t* result, int32_t position)
{
    // The check comes before the shift below, since shifting by a negative count is undefined.
    // Positions 4 to 7 of IrdaPosition have no port here and end in this failure as well.
    if (position < 0 || position >= IRDAMGR_PORTS) {
        std::printf("%s: FAIL: port %d not in range\n", operation, int(position));
        *result = 0;
        return IRDAMGR_FAILED;
    }
    // Turns the position into its mask bit: position 2 gives mask 4.
    return irdamgr_Exchange(result, 1u << position);
}

} // namespace

void IRDAMGR_Init(void)
{
    irctlr_TestPortPresent();
    irdamgr_Lock();
    for (IrdaNeighbour& neighbour : irdamgr_neighbours)
        neighbour = IrdaNeighbour{};
    irdamgr_Unlock();
    std::printf("IRDAMGR_Init: Results for IRDA chip present\n");
    for (int port = 0; port < IRDAMGR_PORTS; ++port)
        std::printf("IRDAMGR_Init: Port %d-%s %s\n", port, irdamgr_positionNames[port],
                    irdamgr_present[port] ? "PASSED" : "FAILED");
}

int IRCTLR_ChipCount(void)
{
    int count = 0;
    for (bool present : irdamgr_present)
        count += present ? 1 : 0;
    return count;
}

// Nothing arrives and nothing waits for an answer without a fitted link.
void IRDAMGR_ProcessRxPorts(void)
{
}

void IRDAMGR_ProcessMSec(int elapsedMs)
{
    (void)elapsedMs;
}

void IRDAMGR_StartHardwareInfoBroadcast(void)
{
    // Builds one bit per present port: ports 0 and 2 would give 5. With no port present the mask
    // is 0, and the transmit reports done without sending.
    uint32_t mask = 0;
    for (int port = 0; port < IRDAMGR_PORTS; ++port)
        mask |= irdamgr_present[port] ? 1u << port : 0;
    uint32_t result;
    IRDAMGR_NeigborTransmit(&result, mask, 0, 0);
}

int IRDAMGR_GetNeighbours(uint32_t hardware[][2], uint32_t* status, int limit)
{
    // Packs the filled entries at the front: with ports 1 and 3 filled they land in slots 0 and 1,
    // so a slot number is not a port number. An entry with both hardware words zero counts as
    // empty. A limit of zero or less copies nothing and returns 0.
    int count = 0;
    irdamgr_Lock();
    for (int port = 0; port < IRDAMGR_PORTS && count < limit; ++port) {
        const IrdaNeighbour& neighbour = irdamgr_neighbours[port];
        if (neighbour.hardware[0] == 0 && neighbour.hardware[1] == 0)
            continue;
        hardware[count][0] = neighbour.hardware[0];
        hardware[count][1] = neighbour.hardware[1];
        status[count] = neighbour.changes;
        ++count;
    }
    irdamgr_Unlock();
    return count;
}

int IRDAMGR_NeigborTransmit(uint32_t* result, uint32_t mask, uint32_t startMs, uint32_t endMs)
{
    std::printf("IRDAMGR_NeigborTransmit POS=%d, starttime=%u, endtime=%u\n", int(mask), startMs, endMs);
    int code = irdamgr_Exchange(result, mask);
    std::printf("IRDAMGR_NeigborTransmit POS=%d SUCCESS=%d\n", int(mask), code);
    return code;
}

int IRDAMGR_NeigborRequest(uint32_t* result, uint32_t mask, uint32_t startMs, uint32_t endMs)
{
    std::printf("IRDAMGR_NeigborRequest started. MASK=%4.4x, starttime=%u, endtime=%u\n", mask, startMs, endMs);
    return irdamgr_Exchange(result, mask);
}

int IRDAMGR_SendEcho(uint32_t* result, int32_t position, const uint8_t* bytes, uint32_t count)
{
    (void)bytes;
    (void)count;
    return irdamgr_PositionExchange("IRDAMGR_SendEcho", result, position);
}

int IRDAMGR_SendSelfTest(uint32_t* result, int32_t position)
{
    return irdamgr_PositionExchange("IRDAMGR_SendSelfTest", result, position);
}
