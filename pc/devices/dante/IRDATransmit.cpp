/*
 * Two pool tasks make the loudspeakers send their neighbour information, each picking the devices
 * it serves from the query's targets. They can run side by side, while the query passes its stop
 * flag on to them and waits until both are done.
 */
#include "devices/dante/IRDATransmit.h"

#include "devices/dante/DanteDeviceSpecificsDornetHP.h"
#include "devices/dante/DanteDeviceSpecificsDrup.h"
#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "devices/dante/DanteDeviceSpecificsMIRT.h"
#include "devices/dante/IRDAQuery.h"

#include <vector>

namespace zok {

namespace {

// Bit n of a mask is the governor's window n: top and left, then bottom
// and right.
const int mirtMasks[] = {5, 10};
// Bits 0 to 7, whereas 5 above is bits 0 and 2, and 10 is bits 1 and 3.
const int drupMask = 255;
enum { Passes = 3, SendSpacingMs = 10, PassPauses = 10, PassPauseMs = 100, DrupDeviceSpacingMs = 300 };

// False for a target without specifics, so the caller may use the pointer after a true result.
bool announcesThroughMirtTask(const IRDAQuery::Target& target)
{
    DanteDeviceSpecifics* specifics = target.specifics.data();
    if (dynamic_cast<DanteDeviceSpecificsMIRT*>(specifics) || dynamic_cast<DanteDeviceSpecificsLosk*>(specifics))
        return true;
    // From that firmware on the Dornet line announces itself.
    return dynamic_cast<DanteDeviceSpecificsDornetHP*>(specifics) && target.olderFirmware;
}

} // namespace

IRDATransmitBase::IRDATransmitBase(IRDAQuery* owner) : query(owner)
{
    setAutoDelete(false);
}

void IRDATransmitMirt::run()
{
    for (int mask : mirtMasks) {
        for (int pass = 0; pass < Passes && !stopFlag; ++pass) {
            for (const IRDAQuery::Target& target : query->targets()) {
                if (stopFlag)
                    break;
                if (!announcesThroughMirtTask(target))
                    continue;
                target.specifics->transmitNeighbourInfo(mask, false);
                query->pause(SendSpacingMs);
            }
            // Ten waits of 100 ms make a second after each pass, sliced so that a stop is noticed
            // early. Two masks of three passes thus pause for six seconds in all.
            for (int i = 0; i < PassPauses && !stopFlag; ++i)
                query->pause(PassPauseMs);
        }
    }
    done = true;
}

void IRDATransmitDrup::run()
{
    std::vector<DanteDeviceSpecifics*> drups;
    for (const IRDAQuery::Target& target : query->targets())
        if (dynamic_cast<DanteDeviceSpecificsDrup*>(target.specifics.data()))
            drups.push_back(target.specifics.data());
    for (DanteDeviceSpecifics* specifics : drups) {
        if (stopFlag)
            break;
        for (int i = 0; i < Passes && !stopFlag; ++i) {
            specifics->transmitNeighbourInfo(drupMask, false);
            query->pause(SendSpacingMs);
        }
        // Each Drup takes at least 3 times 10 ms plus 300 ms, so 330 ms.
        if (!stopFlag)
            query->pause(DrupDeviceSpacingMs);
    }
    // Must stay the last statement, as the query may destroy the task once this reads true.
    done = true;
}

} // namespace zok
