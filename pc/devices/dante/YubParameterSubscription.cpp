/*
 * Starts and stops the regular meter messages of a loudspeaker. Starting takes two messages in a
 * fixed order: one creates the list of meter ids, the next subscribes to that list by its id with
 * an interval. Both are sent without waiting for a reply.
 */
#include "devices/dante/DanteDeviceSpecificsYub.h"

#include "definitions/ZokDefinitionFile.h"
#include "devices/dante/DanteDeviceSpecificsYubPrivate.h"
#include "devices/dante/YubParameterTransfer.h"

#include <vector>

namespace zok {

namespace {

// The one metering list this program keeps on a loudspeaker.
const uint32_t MeterListId = 0x23571113u;
// Used while no definition is loaded or the firmware text is empty.
const uint32_t DefaultMeterIntervalMs = 500;

} // namespace

// False does nothing; stopping is the job of stopParameterSubscription.
void DanteDeviceSpecificsYub::subscribeParameterList(bool on)
{
    if (!on)
        return;
    const int count = groupIdsKnown ? meterCount : 0;
    std::vector<uint32_t> ids;
    // Meter ids are taken to run from 1 to the count without gaps. With unknown group ids the list
    // is empty.
    for (int id = 1; id <= count; ++id)
        ids.push_back(uint32_t(id));
    std::vector<uint32_t> room(ids.size() + 3);
    MandolinMsg list{};
    list.payload = room.data();
    d->codec.MandolinMsg_buildCreateParameterList(&list, d->nextSequence(), MeterListId, ids.data(),
                                                  uint32_t(ids.size()));
    d->send(&list);

    uint32_t interval = DefaultMeterIntervalMs;
    const QString firmware = manfFirmwareText();
    if (d->definition && !firmware.isEmpty())
        interval = uint32_t(d->definition->meterInterval(firmware));
    yubtransfer::MessageRoom subscribe;
    d->codec.MandolinMsg_buildSubscribeParameters(&subscribe.message, d->nextSequence(), interval, MeterListId,
                                                  uint32_t(groupIdsKnown ? meterGroup : 0));
    d->send(&subscribe.message);
}

// Subscribes to the same list again with an interval of 0.
void DanteDeviceSpecificsYub::stopParameterSubscription()
{
    yubtransfer::MessageRoom subscribe;
    d->codec.MandolinMsg_buildSubscribeParameters(&subscribe.message, d->nextSequence(), 0, MeterListId,
                                                  uint32_t(groupIdsKnown ? meterGroup : 0));
    d->send(&subscribe.message);
}

} // namespace zok
