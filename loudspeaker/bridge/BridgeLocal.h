#pragma once

#include "bridge/Bridge.h"
#include "mandolin/MandolinMsg.h"

#include <cstdint>
#include <mutex>

// The Dante module as a MANDOLIN node of its own (node 1): the answers to
// messages addressed to it, the two tables it keeps from the governor's
// messages, and the requests the daemon itself sends to the governor.

enum {
    BRIDGE_NODE = 1,
    BRIDGE_REPLY_WORDS = 4126,
    BRIDGE_NESTED_WORDS = 4095,
    BRIDGE_CAPTURE_WORDS = 255,
    BRIDGE_WAIT_TRIES = 200,
    BRIDGE_WAIT_SLICE_MS = 10,
    BRIDGE_SET_PAIRS_MAX = 20,
    // The governor answers at most 98 ids of one GET.
    BRIDGE_GET_IDS_MAX = 98,
    BRIDGE_METER_PAIRS_MAX = 200,
    // Replies of this many words or more are never captured.
    BRIDGE_CAPTURE_LIMIT_WORDS = 256,
    BRIDGE_CAPTURE_LIMIT_BYTES = 1024
};

// The message the handler works on, where it came from and for whom the
// answer is.
struct BridgeMandolinContext {
    uint32_t client[2];
    bool nested;
    MandolinMsg* message;
    BridgePort* port;
};

struct ChannelStatusRecord {
    uint8_t channel;
    bool temperatureFault;
    bool impedanceFault;
    bool ampProtect;
    bool limiterOn;
    bool ampMute;
    bool dspUnresponsive;
    int8_t temperature;
    int8_t impedance;
};

struct ChannelStatusTable {
    uint32_t timestamp;
    ChannelStatusRecord records[BRIDGE_CHANNEL_RECORDS_MAX];
};

struct InputMeterTable {
    uint32_t timestamp;
    uint32_t values[BRIDGE_METER_VALUES_MAX];
};

void mandolin_handle_local_message(BridgePort* port, BridgeMandolinContext* context);

// Answers; each goes back to the side the request came from.
void mandolin_reply_data(BridgeMandolinContext* context, const uint32_t* words, uint32_t count);
void mandolin_reply_ack(BridgeMandolinContext* context);
void mandolin_reply_ack_subid(BridgeMandolinContext* context, uint32_t subId);
void mandolin_reply_nack(BridgeMandolinContext* context, uint32_t code);
// Without words, the reply buffer's words go out as they stand. An answer
// that the reply buffer or the side's frame limit cannot carry is replaced
// by a refusal with MANDOLIN_ERROR_INVALID_DATA.
void mandolin_reply_bytes(BridgeMandolinContext* context, bool nack, uint32_t count, const uint32_t* words);
void send_to_conmon(BridgeMandolinContext* context, bool metering);

// The (id, value) pairs of a SET_APPLICATION_PARAMETER payload, or of the
// reply to a GET, at most max of them; -1 when the payload cannot be read.
int32_t bridge_decode_parameters(const MandolinMsg* message, uint32_t* ids, uint32_t* values, uint32_t max,
                                 uint32_t* group);

// The daemon's own requests to the governor, on the caller's thread.
void bridge_send_set_parameters(uint32_t group, const uint32_t* ids, const uint32_t* values, uint32_t count);
// True only when the reply carries exactly one value.
bool bridge_get_parameters(uint32_t group, const uint32_t* ids, uint32_t count, uint32_t* value);
// True when the governor answered at all.
bool bridge_ping_governor(void);
void bridge_send_identify(void);
void bridge_request_diagnostics(void);
// True when the governor acknowledged; a refusal is no load.
bool bridge_load_snapshot(uint32_t number);
void bridge_recall_preset(uint32_t number);
void bridge_subscribe_input_meters(void);
// Written straight into the SPI transmit ring (start-up only).
void bridge_send_startup_notice(void);

void expect_reply(uint8_t id, uint8_t sequence);
// Keeps the message when it is the awaited reply (main thread).
void bridge_capture_reply(const MandolinMsg* message);
// The captured reply: its header and payload words (payload of less than
// limit bytes; the payload buffer holds BRIDGE_CAPTURE_WORDS + 1 words).
bool take_expected_reply(MandolinMsg* message, uint32_t* payload, uint32_t limit);
// Stages the request frame and waits about 2 s for its reply.
bool velmaric_api_wait_reply(uint8_t id, uint8_t sequence, const uint8_t* bytes, uint32_t length);
// The same, keeping the reply.
bool velmaric_api_wait_reply(uint8_t id, uint8_t sequence, const uint8_t* bytes, uint32_t length,
                             MandolinMsg* reply, uint32_t* payload);

// Copies of the tables; each returns the table's timestamp.
uint32_t copy_channel_table(ChannelStatusTable* out);
uint32_t copy_meter_table(InputMeterTable* out);
// Empties both tables (start-up, tests).
void bridge_tables_reset(void);
