#pragma once

#include "conmon/ConMonClient.h"

#include <sys/time.h>

// What sets one program's instance of the module apart. The PC is a host
// client of its machine's ConMon service and opens its kit's further
// services around ConMon; the bridge sends records on the local channel,
// loses ConMon when a subscription is refused, reports kit failures and
// reads the daemons' clock. A null side is the module without differences.

enum CmcSideFlags : uint32_t {
    // The network reaches the client by its name; browsing does not list it.
    CMC_SIDE_HOST_CLIENT = 1u << 0,
    // Records of CMC_KIND_LOCAL go out on the local channel; without this
    // flag they are freed unsent.
    CMC_SIDE_LOCAL_CHANNEL = 1u << 1,
    // A refused subscription or unsubscription is kept as the last error,
    // which ends the loop; without this flag send results are ignored.
    CMC_SIDE_CHECKED_SUBSCRIPTIONS = 1u << 2
};

struct CmcLoop;

// The services a side opens beside the ConMon client, run at fixed points
// of the loop. A hook that returns false has met a kit failure and stored
// its code as the context's last error; that ends the loop.
struct CmcServices {
    // Before initialize_conmon, and after it.
    bool (*openBefore)(CmcContext* context, CmcLoop* loop);
    bool (*openAfter)(CmcContext* context, CmcLoop* loop);
    // Adds the services' sockets to the sets and shortens the wait
    // (microseconds) to the earliest of their timers.
    bool (*watch)(CmcContext* context, CmcLoop* loop, CmcSelectSets* sets, long long* waitUs);
    // After select: before the ConMon client processes (it may reopen the
    // client), and after.
    bool (*serveBefore)(CmcContext* context, CmcLoop* loop, const CmcSelectSets* ready);
    void (*serveAfter)(CmcContext* context, CmcLoop* loop, const CmcSelectSets* ready);
    // At the end, before the ConMon client closes.
    void (*close)(CmcContext* context, CmcLoop* loop);
};

struct CmcSide {
    uint32_t flags;
    // Null reads the system clock.
    void (*clock)(timeval* now);
    // Told the module's source line, the step that failed and the kit's
    // code; null stays silent.
    void (*report)(int line, const char* function, aud_result error);
    // Null opens ConMon alone.
    const CmcServices* services;
};

// One run of the loop: the side it runs with, the side's own state for its
// services, and the ConMon client's next timer.
struct CmcLoop {
    const CmcSide* side;
    void* services;
    timeval conmonTimer;
};

// Runs the whole life of the instance on the calling thread; returns 0 when
// the should-stop callback says so or a kit call failed (the code stays in
// lastError). Each program's cmc_thread_func is this with its side.
int cmc_run(CmcContext* context, const CmcSide* side, void* servicesState);

// What the services share with the loop: opening the ConMon client as the
// side opens it, closing it (and clearing its handle), and the time until a
// timer falls due on the side's clock (0 when due).
aud_result cmc_open_conmon(CmcContext* context, const CmcSide* side);
void cmc_close_conmon(CmcContext* context);
long long cmc_due_in(const CmcSide* side, const timeval& timer);
