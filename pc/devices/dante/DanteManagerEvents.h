#pragma once

#include "devices/dante/ConMonServices.h"
#include "devices/dante/DanteManager.h"

namespace zok {

// "ZOK" followed by five zero bytes: the vendor id of the program's own
// messages.
extern const uint8_t danteOwnVendorId[CONMON_VENDOR_ID_BYTES];

// The manager worker's handlers of the ConMon client's callbacks; each runs
// on the ConMon thread and reaches the worker through the context's owner.
namespace danteevents {

// A type-5 message when the tick timer is invalid or more than a second
// has passed since the last one.
void postPollTickWhenDue(DanteManager::PrivateImpl* worker);
// Takes the first queued job, if any, and runs it with the context after
// the job lock is released.
void runOneJob(DanteManager::PrivateImpl* worker);

int shouldStop(CmcContext* context);
void periodic(CmcContext* context);
void sleepFor(CmcContext* context, uint32_t milliseconds);
void lockQueues(CmcContext* context);
void unlockQueues(CmcContext* context);
void controlMessage(conmon_client* client, const conmon_message_info* head, const conmon_message_data* body);
void monitoringMessage(conmon_client* client, const conmon_message_info* head, const conmon_message_data* body);
void networksChanged(conmon_client* client);
void browseDevice(dante_browse* browse, const dante_browse_device* device, uint32_t event);
void routingReset(CmcContext* context);

} // namespace danteevents

} // namespace zok
