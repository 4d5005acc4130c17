#pragma once

#include "devices/dante/ConMonClient.h"

// What the module's own files share and its owners never call.
namespace zok {

uint32_t cmc_running(const CmcContext* context);
void cmc_lock(CmcContext* context);
void cmc_unlock(CmcContext* context);
void cmc_sleep(CmcContext* context, uint32_t milliseconds);
CmcTime cmc_now();
bool cmc_time_before(CmcTime first, CmcTime second);
// Clears running under the lock, so that a producer that read it as set
// either queued its record before the lists are taken here or finds it clear
// and drops the record; then frees everything still queued.
void cmc_free_queues(CmcContext* context);

// Connects the manager client and takes its first timer.
aud_result cmc_open_manager(CmcContext* context, timeval* managerTimer);
// Each closes its service when open and clears its handle; routing calls
// the owner's closing callback first.
void cmc_close_conmon(CmcContext* context);
void cmc_close_browsing(CmcContext* context);
void cmc_close_routing(CmcContext* context);
void cmc_close_manager(CmcContext* context);
void cmc_routing_reset(CmcContext* context);

} // namespace zok
