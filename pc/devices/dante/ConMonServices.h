#pragma once

#include "conmon/ConMonClient.h"
#include "platform/dante/DanteKit.h"

#include <cstdint>

namespace zok {

// The ConMon client module as the PC's Dante layer runs it: a host client of
// this machine's ConMon service, with the services only the PC's kit offers
// around it. The ConMon-manager client reports changes of the machine's
// Dante interface configuration (a change of either interface reopens
// ConMon, browsing and routing); browsing opens when the owner sets its
// device callback, routing when it sets its tick callback.

// The context with the ConMon-manager fields after the owner pointer.
struct CmcManagerContext : CmcContext {
    cmm_client* managerClient;
    uint32_t managerOptionsChanged;
    uint32_t managerConfigurationChanged;
    CmcContextFn* callbackOptionsChanged;
    CmcContextFn* callbackConfigurationChanged;
};

// The module's defaults with the manager client switched on.
void cmc_init_context(CmcManagerContext* context);
// Runs the whole life of the instance on the calling thread; returns 0 when
// the should-stop callback says so or a kit call failed (the code stays in
// lastError).
int cmc_thread_func(CmcManagerContext* context);

// The manager's event callback: the options and configuration flags, and
// the owner's callback for each when set.
void cmc_manager_event(cmm_client* manager, uint32_t events);
// Opening browsing on the ConMon client's interfaces (all of them without a
// client) and the routing collection, each only when the owner wants it.
aud_result initialize_browsing(CmcContext* context);
aud_result initialize_routing(CmcContext* context);

} // namespace zok
