#pragma once

#include "conmon/ConMonSide.h"

// What the module's own files share and its owners never call.

uint32_t cmc_running(const CmcContext* context);
void cmc_lock(CmcContext* context);
void cmc_unlock(CmcContext* context);
// True while a message, a metering record or a subscription waits.
bool cmc_queued(CmcContext* context);
// Wakes the loop's wait; called under the queue lock by the producers.
void cmc_wake_locked(CmcContext* context);
void cmc_sleep(CmcContext* context, uint32_t milliseconds);
CmcTime cmc_now();
CmcTime cmc_side_now(const CmcSide* side);
bool cmc_time_before(CmcTime first, CmcTime second);
void cmc_report(const CmcSide* side, int line, const char* function, aud_result error);
// Clears running under the lock, so that a producer that read it as set
// either queued its record before the lists are taken here or finds it clear
// and drops the record; then frees everything still queued.
void cmc_free_queues(CmcContext* context);

aud_result cmc_wait_on_side(conmon_request_ref request, conmon_client* client, uint32_t timeoutMs,
                            const CmcSide* side);
// The two send passes; the subscription pass returns false when the side
// checks subscriptions and one was refused.
void cmc_send_pass(conmon_client* client, CmcContext* context, const CmcSide* side);
bool cmc_command_pass(conmon_client* client, CmcContext* context, const CmcSide* side);
