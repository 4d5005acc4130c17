#pragma once

#include "bridge/BridgeVariant.h"
#include "bridge/ConMonClient.h"
#include "mandolin/MandolinRing.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <sys/time.h>

// The daemon on the Dante module: the only path between the Dante network
// and the main processor. Frames from the network are staged and written to
// the SPI pipe unchanged; frames from the pipe go out as ConMon status (or
// metering) messages. Besides, the daemon answers MANDOLIN messages for the
// Dante module itself and reports the module's own state to the governor.

enum {
    BRIDGE_STAGING_BYTES = 65548,
    BRIDGE_LOCAL_RING_BYTES = 65548,
    // Longest frame from the pipe that may go on: 4 x L + 14 bytes.
    BRIDGE_PIPE_FRAME_MAX = 1536,
    BRIDGE_EVENT_PERIOD_MS = 10000,
    // The longest the main loop sleeps: the ConMon and Velmaric threads read
    // its clock, and the finest of their timers is the Velmaric API's 100 ms
    // turn, so the clock they read is never more than a fifth of that behind.
    BRIDGE_CLOCK_STEP_MS = 20,
    BRIDGE_NEVER_DUE = 0xFFFFFFFFu,
    BRIDGE_DEVICE_NAME_BYTES = 64,
    BRIDGE_PORT_STATUS_MAX = 6
};

// SET_SYSTEM_STATE types that the daemon originates.
enum BridgeStateEvent : uint32_t {
    BRIDGE_EVENT_DEVICE_NAME = 3,
    BRIDGE_EVENT_IP_ADDRESSES = 4,
    BRIDGE_EVENT_PORT_STATUS = 5
};

// Every frame bound for the governor passes through here; only the main loop
// empties it.
struct ConMonStagingBuffer {
    uint8_t bytes[BRIDGE_STAGING_BYTES];
    // Non-zero at the last byte of each producer's frame, so that the main
    // loop moves whole frames only.
    uint8_t frameEnd[BRIDGE_STAGING_BYTES];
    // Producers wait for room reading it without the lock.
    std::atomic<uint32_t> fill;
    // Bytes moved out since start-up: a frame that ended at moved + fill
    // when it was staged has reached the SPI transmit ring once moved has
    // grown to that count.
    uint64_t moved;
    std::mutex lock;
    // Made readable by the producers when they stage a frame, so that the
    // main loop sleeps until there is something to move.
    int wake = -1;
    // The ConMon module's queue lock.
    std::mutex queueLock;
    // Wall clock of the last periodic link check, and how many were made.
    timeval lastLinkCheck;
    uint32_t linkChecks;
};

// The side a message for the local handler came from; its answer goes back
// the same way.
enum BridgeSide {
    BRIDGE_SIDE_CONMON = 0,
    BRIDGE_SIDE_SPI = 1
};

struct BridgePort {
    BridgeSide side;
};

// The module's own state as ConMon and the port-status device report it.
struct BridgeModuleState {
    char deviceName[BRIDGE_DEVICE_NAME_BYTES];
    // Network order, first octet first; 0.0.0.0 while the link is down.
    uint8_t primaryIp[4];
    uint8_t secondaryIp[4];
    // MAC bytes 0 and 1 (byte 0 high), and bytes 2 to 5 (byte 2 highest).
    uint16_t macHigh;
    uint32_t macLow;
    uint16_t portStatus[BRIDGE_PORT_STATUS_MAX];
    uint8_t portCount;
    int portStatusDescriptor;
    // Counter values at which events 3, 4 and 5 were last sent.
    uint32_t eventTimer[6];
};

// The program's clock: only the main loop writes it.
extern std::atomic<uint32_t> bridge_millis;
extern ConMonStagingBuffer bridge_staging;
extern BridgeModuleState bridge_module;
// Guards the fields of bridge_module that the ConMon thread writes (name,
// addresses, MAC) and the event timers, which two threads restart.
extern std::mutex bridge_module_lock;
extern BridgePort bridge_conmon_port;
extern BridgePort bridge_spi_port;
extern CmcContext bridge_cmc;
// The client id of every frame that the daemon itself originates.
extern uint32_t bridge_own_client[2];
extern const uint8_t BRIDGE_VENDOR_ID[CONMON_VENDOR_ID_BYTES];

// printf-style, one line to standard output under the log lock.
void bridge_log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Start-up steps 1 to 9, then the main loop; never returns.
int bridge_main(const BridgeVariant* variant);
void bridge_startup(const BridgeVariant* variant);
// The state that start-up sets up without opening a device or starting a
// thread: clock, port records, local frame ring, staging and the ConMon
// context's configuration.
void bridge_core_init(const BridgeVariant* variant);
// One pass of the main loop without its sleep.
void bridge_loop_pass(void);
// The main loop's sleep after a pass: until the pipe delivers bytes, a frame
// is staged, the port-status device has a record or the next periodic event
// is due, at most BRIDGE_CLOCK_STEP_MS so that the other threads read a
// current clock; a millisecond while staged bytes wait for room in the pipe.
void bridge_loop_wait(void);
// Microseconds that bridge_loop_wait sleeps at most now.
unsigned bridge_loop_wait_us(void);
// The staged frames' wake-up after it was seen.
void bridge_staging_woken(void);

// Moves as many whole staged frames as the SPI transmit ring takes, oldest
// first, into the ring; the rest stay staged in order (a frame longer than
// the ring goes in pieces). Called under the staging lock; the moved bytes
// are copied to moved when it is not null.
uint32_t bridge_staging_to_pipe(uint8_t* moved);
// Main-loop step 2: the staged bytes that moved into the SPI transmit ring
// also go to the local handler, outside the staging lock (the handler may
// stage requests of its own).
void bridge_drain_staging(void);
void bridge_staging_init(void);
// Main-loop step 5: events 4, 3 and 5, each 10 s after it last went out.
void bridge_periodic_events(void);
// Milliseconds of the program's clock until step 5 sends an event (0 when
// one is due now); BRIDGE_NEVER_DUE in a build without them.
uint32_t bridge_periodic_events_due_ms(void);
// Takes one port-status record when the read returned 1; true when the
// stored state changed (event 5 is then due).
bool bridge_port_status_take(const uint8_t record[16], long readResult);

// Appends one frame to the staging buffer; callable from any thread.
void receive_callback(CmcContext* context, const uint8_t* bytes, uint32_t length);
// The system reset: stages the frame, then moves the staged frames into the
// SPI transmit ring until that frame is in it, waiting a while for the pipe
// to make room. What moved is not sent a second time.
void bridge_stage_into_pipe(const uint8_t* bytes, uint32_t length);
void bridge_stage(const uint8_t* bytes, uint32_t length);
void send_system_state_event(CmcContext* context, uint32_t type);
// Main loop only.
void route_conmon_to_local(const uint8_t* bytes, uint32_t length);
void route_spi_to_conmon(void);
// Sends SET_APPLICATION_PARAMETER group 2 with the link parameter of the
// build and the value 1 or 0.
void bridge_send_link_state(uint32_t linkUp);

// ConMon callbacks, run on the ConMon thread.
void conmon_handle_control_message(conmon_client* client, const conmon_message_info* head,
                                   const conmon_message_data* body);
void conmon_handle_networks_changed(conmon_client* client);
void conmon_handle_name_changed(conmon_client* client);
void conmon_handle_periodic(CmcContext* context);
// Microseconds until the periodic handler checks the link again.
long long conmon_handle_periodic_due_us(CmcContext* context);
