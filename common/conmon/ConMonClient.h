#pragma once

#include "dantekit/ConMonKit.h"

#include <cstdint>
#include <sys/select.h>

// One connection to the Dante platform services and their event loop on one
// thread: the ConMon client, and on the PC also the ConMon-manager client,
// device browsing and the routing API's device collection. Other threads
// drop message records and metering subscriptions into the context's queues;
// the loop hands them to the kit a few at a time, so that its request table
// never fills (twelve slots always stay free). The owner configures
// everything through the context: flags say which services open, function
// pointers are the callbacks into the owner. Each program runs the loop
// with what sets its side apart (ConMonSide.h).

enum {
    CMC_BODY_MAX = CONMON_MESSAGE_MAX_BODY_SIZE,
    CMC_REQUEST_TABLE = 128,
    CMC_FREE_SLOTS = 12,
    CMC_SELECT_MAX = 1024,
    CMC_OPEN_WAIT_MS = 2000,
    CMC_DEVICE_NAME_BYTES = 64,
    CMC_SUBSCRIPTION_NAME_BYTES = 100
};

// The name every client the module opens registers under.
inline constexpr char CMC_CLIENT_NAME[] = "ConMonClient LIB";

enum CmcMessageKind : uint16_t {
    CMC_KIND_CONTROL = 0,
    CMC_KIND_METERING = 1,
    CMC_KIND_STATUS = 2,
    // Only a side that sends on the local channel hands these to the kit.
    CMC_KIND_LOCAL = 4
};

struct CmcMessage {
    // The own vendor id, or the Audinate id.
    const uint8_t* vendorId;
    uint16_t kind;
    // Control messages: the target device; the queue keeps its own copy.
    char* deviceName;
    uint8_t body[CMC_BODY_MAX];
    uint16_t length;
    CmcMessage* next;
};

enum CmcSubscriptionKind : uint32_t {
    CMC_SUBSCRIBE = 0,
    CMC_UNSUBSCRIBE = 1
};

// Always for the metering channel.
struct CmcSubscription {
    uint32_t kind;
    char deviceName[CMC_SUBSCRIPTION_NAME_BYTES];
    CmcSubscription* next;
};

// Seconds and microseconds since 1970, from the system clock.
struct CmcTime {
    uint32_t seconds;
    uint32_t microseconds;
};

// Handles of the services only the PC's kit offers; the module keeps them
// and hands them to the owner's callbacks, and never looks inside.
struct dante_browse;
struct dante_browse_device;
struct dr_devices;

struct CmcContext;

typedef int CmcShouldStopFn(CmcContext* context);
typedef void CmcContextFn(CmcContext* context);
typedef void CmcRoutingFn(CmcContext* context, dr_devices* routing);
typedef void CmcSleepFn(CmcContext* context, uint32_t milliseconds);
typedef long long CmcDueFn(CmcContext* context);
typedef void CmcBrowseDeviceFn(dante_browse* browse, const dante_browse_device* device, uint32_t event);

// The whole record on the bridge; the PC's owner extends it with the
// ConMon-manager fields, which follow the owner pointer.
struct CmcContext {
    const uint8_t* vendorId;
    // Producers on other threads read it before they take the queue lock,
    // so it is read and written as an atomic word.
    uint32_t running;
    uint32_t useManagerClient;
    uint32_t useConMon;
    uint32_t transmitMetering;
    char localDeviceName[CMC_DEVICE_NAME_BYTES];
    uint8_t localMac[6];
    // The bridge keeps its network link state here.
    uint32_t spareWord;
    uint32_t connectPending;
    uint32_t browseSocketsChanged;
    uint32_t routingSocketsChanged;
    uint32_t browseStateFlag;
    uint32_t awaitingResponse;
    conmon_request_ref awaitedRequest;
    aud_result responseResult;
    aud_result lastError;
    CmcMessage* messageList;
    CmcMessage* latestMetering;
    CmcSubscription* subscriptionList;
    CmcShouldStopFn* callbackShouldStop;
    conmon_message_handler* callbackControlMessage;
    conmon_message_handler* callbackMonitoringMessage;
    conmon_event_handler* callbackNetworksChanged;
    conmon_event_handler* callbackNameChanged;
    CmcBrowseDeviceFn* callbackBrowseDevice;
    CmcContextFn* callbackRoutingReset;
    CmcRoutingFn* callbackRoutingTick;
    CmcRoutingFn* callbackRoutingClosing;
    CmcContextFn* callbackPeriodic;
    // Microseconds until the periodic callback has work again (0 when it has
    // now). A side that gives it lets the loop sleep, while nothing is
    // queued, until then, until a socket is ready or until a record is
    // queued; without it the loop keeps its millisecond pace.
    CmcDueFn* callbackPeriodicDueUs;
    CmcContextFn* callbackLock;
    CmcContextFn* callbackUnlock;
    CmcSleepFn* callbackSleep;
    aud_env* environment;
    conmon_client* client;
    dante_browse* browse;
    dr_devices* routing;
    float rate;
    CmcTime lastSendTime;
    // An event the producers signal when they queue a record, open while the
    // loop runs (-1 otherwise).
    int wakeDescriptor;
    void* owner;
};

// What select waits on; each set holds at most CMC_SELECT_MAX sockets.
struct CmcSelectSets {
    fd_set read;
    uint32_t count;
    int highest;
};

// The defaults of a fresh instance. This record has no manager fields, so
// the manager client is off; the PC's extended record switches it on.
void cmc_init_context(CmcContext* context);

// Copies the record (and its device name) into the queue; a metering record
// replaces the one still waiting. Returns the running flag, so 0 when the
// record was dropped; a body longer than CMC_BODY_MAX is refused with 0.
int cmc_enqueue_message(CmcContext* context, const CmcMessage* message);
// Appends a metering subscription (CMC_SUBSCRIBE) or its end
// (CMC_UNSUBSCRIBE); the UTF-8 name is cut at a character boundary to at
// most 99 bytes. Returns 1 when queued, 0 when not running or refused.
int cmc_enqueue_subscription(CmcContext* context, uint32_t kind, const char* deviceName);

aud_result cmc_wait_response(conmon_request_ref request, conmon_client* client, uint32_t timeoutMs);
void cmc_response_callback(conmon_client* client, conmon_request_ref request, aud_result result);

// The opening step and the two send passes as the loop runs them on a side
// without differences (ConMonSide.h runs them with the side's).
aud_result initialize_conmon(CmcContext* context);
void cmc_send_messages(conmon_client* client, CmcContext* context);
void do_all_commands(conmon_client* client, CmcContext* context);

// The pacing both send passes share: the pass interval for a rate in
// messages per millisecond (0 for a rate that is not positive), and how many
// records a pass may hand over now: none before the interval has passed
// since the last send (a last send after now, a clock set back, counts as
// passed), never so many that fewer than twelve slots stay free.
uint32_t cmc_pass_interval_us(float rate);
uint32_t cmc_pass_count(float rate, CmcTime lastSend, CmcTime now, uint32_t tableSize, uint32_t inUse);

CmcTime cmc_timeval_add(CmcTime first, CmcTime second);
void cmc_sockets_clear(CmcSelectSets* sets);
// Ignored when the socket is already there or the set is full.
void cmc_socket_add(CmcSelectSets* sets, int socket);
void cmc_socket_remove(CmcSelectSets* sets, int socket);
void cmc_sockets_merge(const conmon_socket_list* sockets, CmcSelectSets* sets);
// Leaves in the list only the sockets select reported ready.
void cmc_sockets_keep_ready(conmon_socket_list* sockets, const CmcSelectSets* ready);
