#pragma once

#include "dantekit/ConMonKit.h"

#include <cstdint>

// The daemon's side of the Dante network: one context, one thread running
// the platform client's event loop, and rate-limited queues that the other
// threads fill. Records are handed to the platform a few at a time so that
// its request table never fills (twelve slots always stay free).

enum {
    CMC_BODY_MAX = CONMON_MESSAGE_MAX_BODY_SIZE,
    CMC_REQUEST_TABLE = 128,
    CMC_FREE_SLOTS = 12,
    CMC_SELECT_MAX = 1024,
    CMC_OPEN_WAIT_MS = 2000,
    CMC_DEVICE_NAME_BYTES = 64,
    CMC_SUBSCRIPTION_NAME_BYTES = 100
};

enum CmcMessageKind : uint16_t {
    CMC_KIND_CONTROL = 0,
    CMC_KIND_METERING = 1,
    CMC_KIND_STATUS = 2,
    CMC_KIND_LOCAL = 4
};

struct CmcMessage {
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

struct CmcTime {
    uint32_t seconds;
    uint32_t microseconds;
};

struct CmcContext;

typedef int CmcShouldStopFn(CmcContext* context);
typedef void CmcContextFn(CmcContext* context);
typedef void CmcRoutingFn(CmcContext* context, void* routing);
typedef void CmcSleepFn(CmcContext* context, uint32_t milliseconds);

// The daemon opens neither browsing nor routing, so their handles and
// callbacks stay null; they keep their places so that the record reads the
// same on every side of the network.
struct CmcContext {
    const uint8_t* vendorId;
    volatile uint32_t running;
    uint32_t useManagerClient;
    uint32_t useConMon;
    uint32_t transmitMetering;
    char localDeviceName[CMC_DEVICE_NAME_BYTES];
    uint8_t localMac[6];
    // The daemon keeps the network link state here.
    volatile uint32_t spareWord;
    uint32_t connectPending;
    uint32_t browseSocketsChanged;
    uint32_t routingSocketsChanged;
    uint32_t browseStateFlag;
    volatile uint32_t awaitingResponse;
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
    void* callbackBrowseDevice;
    CmcContextFn* callbackRoutingReset;
    CmcRoutingFn* callbackRoutingTick;
    CmcRoutingFn* callbackRoutingClosing;
    CmcContextFn* callbackPeriodic;
    CmcContextFn* callbackLock;
    CmcContextFn* callbackUnlock;
    CmcSleepFn* callbackSleep;
    aud_env* environment;
    conmon_client* client;
    void* browse;
    void* routing;
    float rate;
    CmcTime lastSendTime;
    void* owner;
};

void cmc_init_context(CmcContext* context);
// Runs the whole life of the instance on the calling thread; returns when the
// should-stop callback says so or a platform call fails (the code stays in
// lastError).
int cmc_thread_func(CmcContext* context);
// Copies the record (and its device name) into the queue; returns the
// running flag, so 0 when the record was dropped.
int cmc_enqueue_message(CmcContext* context, const CmcMessage* message);
aud_result cmc_wait_response(conmon_request_ref request, conmon_client* client, uint32_t timeoutMs);
void cmc_response_callback(conmon_client* client, conmon_request_ref request, aud_result result);
aud_result initialize_conmon(CmcContext* context);
void cmc_send_messages(conmon_client* client, CmcContext* context);
void do_all_commands(conmon_client* client, CmcContext* context);
CmcTime cmc_timeval_add(CmcTime first, CmcTime second);
// The pacing of both send passes: the pass interval for a rate in messages
// per millisecond (0 for a rate that is not positive), and how many records
// a pass may hand over now: none before the interval has passed since the
// last send, never so many that fewer than twelve request slots stay free.
uint32_t cmc_pass_interval_us(float rate);
uint32_t cmc_pass_count(float rate, CmcTime lastSend, CmcTime now, uint32_t tableSize, uint32_t inUse);

// The six ways the daemon sends: each builds one record and queues it.
// Bodies longer than CMC_BODY_MAX are refused (0), as are records offered
// while the loop is not running.
int cmc_send_control_message(CmcContext* context, const char* deviceName, const uint8_t* body, uint32_t length);
int cmc_send_control_message_audinate(CmcContext* context, const char* deviceName, const uint8_t* body,
                                      uint32_t length);
int cmc_send_status_message(CmcContext* context, const uint8_t* body, uint32_t length);
// Replaces a metering record that still waits.
int cmc_send_metering_message(CmcContext* context, const uint8_t* body, uint32_t length);
int cmc_send_local_message(CmcContext* context, const uint8_t* body, uint32_t length);
int cmc_send_local_message_audinate(CmcContext* context, const uint8_t* body, uint32_t length);
