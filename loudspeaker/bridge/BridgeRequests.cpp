#include "bridge/BridgeLocal.h"

#include "bridge/SpiPipe.h"
#include "mandolin/CMWrap.h"
#include "mandolin/MandolinBuild.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinMsgOps.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

enum {
    requests_PayloadWords = BRIDGE_GET_IDS_MAX + 2,
    requests_FrameBytes = CMWRAP_HEADER_BYTES + MANDOLIN_HEADER_BYTES + 4 * (requests_PayloadWords + 1),
    requests_NoticeWord = 11,
    requests_IdentifyMs = 10000,
    requests_DiagnosticChannels = 1,
    requests_MeterList = 1,
    requests_MeterGroup = 1,
    requests_MeterRate = 100,
    requests_PresetFirst = 1,
    requests_PresetLast = 10
};

// Shared by every request the daemon sends, from any thread.
std::atomic<uint8_t> requests_Sequence{0};

// The awaited reply: written by the main thread, taken by the waiting one.
struct RequestsCapture {
    std::mutex lock;
    bool awaiting;
    bool captured;
    uint8_t id;
    uint8_t sequence;
    MandolinMsg message;
    uint32_t payload[BRIDGE_CAPTURE_WORDS + 1];
};
RequestsCapture requests_Capture;

// A request on its way to the governor, built in the caller's own buffers.
struct RequestsMessage {
    MandolinMsg message;
    uint32_t payload[requests_PayloadWords + 1];
    uint8_t frame[requests_FrameBytes];

    RequestsMessage()
        : message{}
    {
        message.payload = payload;
    }
};

uint8_t requests_NextSequence()
{
    return requests_Sequence.fetch_add(1);
}

void requests_Finish(RequestsMessage* request, uint8_t id, uint8_t flags, const uint32_t* words, uint16_t count)
{
    MandolinMsg* message = &request->message;
    message->id = id;
    message->flags = flags;
    message->length = count;
    if (count > 0)
        std::memcpy(request->payload, words, 4u * count);
    MANDOLIN_FinalizeHeader(message, requests_NextSequence());
}

// The frame's bytes, 0 when the message does not fit.
uint32_t requests_Wrap(RequestsMessage* request)
{
    uint32_t size = sizeof request->frame;
    return MANDOLIN_WrapInCMWrap(&request->message, bridge_own_client[0], bridge_own_client[1], request->frame, &size)
               ? size
               : 0;
}

void requests_Stage(RequestsMessage* request)
{
    uint32_t size = requests_Wrap(request);
    if (size > 0)
        bridge_stage(request->frame, size);
}

bool requests_StageAndWait(RequestsMessage* request, MandolinMsg* reply, uint32_t* payload)
{
    uint32_t size = requests_Wrap(request);
    return size > 0
           && velmaric_api_wait_reply(request->message.id, request->message.sequence, request->frame, size, reply,
                                      payload);
}

} // namespace

void bridge_send_set_parameters(uint32_t group, const uint32_t* ids, const uint32_t* values, uint32_t count)
{
    if (count > BRIDGE_SET_PAIRS_MAX)
        count = BRIDGE_SET_PAIRS_MAX;
    RequestsMessage request;
    if (MANDOLIN_BuildSetParameters(&request.message, requests_NextSequence(), group, ids, values, count, true))
        requests_Stage(&request);
}

bool bridge_get_parameters(uint32_t group, const uint32_t* ids, uint32_t count, uint32_t* value)
{
    if (count == 0 || count > BRIDGE_GET_IDS_MAX)
        return false;
    RequestsMessage request;
    if (!MANDOLIN_BuildGetParameterPairs(&request.message, requests_NextSequence(), group, ids, count))
        return false;

    MandolinMsg reply{};
    uint32_t payload[BRIDGE_CAPTURE_WORDS + 1];
    if (!requests_StageAndWait(&request, &reply, payload) || (reply.flags & MANDOLIN_FLAG_NACK))
        return false;
    uint32_t replyIds[2];
    uint32_t replyValues[2];
    uint32_t replyGroup = 0;
    if (bridge_decode_parameters(&reply, replyIds, replyValues, 2, &replyGroup) != 1)
        return false;
    *value = replyValues[0];
    return true;
}

bool bridge_ping_governor(void)
{
    RequestsMessage request;
    if (!MANDOLIN_BuildPing(&request.message, requests_NextSequence()))
        return false;
    uint32_t size = requests_Wrap(&request);
    return size > 0 && velmaric_api_wait_reply(request.message.id, request.message.sequence, request.frame, size);
}

void bridge_send_identify(void)
{
    const uint32_t words[2] = {MANDOLIN_SE_IDENTIFY, requests_IdentifyMs};
    RequestsMessage request;
    requests_Finish(&request, MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT, MANDOLIN_FLAG_NO_REPLY, words, 2);
    requests_Stage(&request);
}

void bridge_request_diagnostics(void)
{
    const uint32_t words[3] = {MANDOLIN_CUSTOM_DIAGNOSTIC, requests_DiagnosticChannels, 0};
    RequestsMessage request;
    requests_Finish(&request, MANDOLIN_MSG_CUSTOM, MANDOLIN_FLAG_NO_REPLY, words, 3);
    requests_Stage(&request);
}

bool bridge_load_snapshot(uint32_t number)
{
    RequestsMessage request;
    request.payload[1] = number;
    if (!MANDOLIN_BuildApplicationEvent(&request.message, requests_NextSequence(), MANDOLIN_AE_LOAD_SNAPSHOT))
        return false;
    MandolinMsg reply{};
    uint32_t payload[BRIDGE_CAPTURE_WORDS + 1];
    return requests_StageAndWait(&request, &reply, payload) && !(reply.flags & MANDOLIN_FLAG_NACK);
}

void bridge_recall_preset(uint32_t number)
{
    if (number >= requests_PresetFirst && number <= requests_PresetLast)
        bridge_load_snapshot(number);
}

void bridge_subscribe_input_meters(void)
{
    RequestsMessage request;
    if (MANDOLIN_BuildSubscribe(&request.message, requests_NextSequence(), requests_MeterList, requests_MeterGroup,
                                requests_MeterRate))
        requests_Stage(&request);
}

void bridge_send_startup_notice(void)
{
    RequestsMessage request;
    MandolinMsg* message = &request.message;
    message->id = MANDOLIN_MSG_NOTIFY_SYSTEM_EVENT;
    message->flags = MANDOLIN_FLAG_NO_REPLY;
    message->length = 1;
    request.payload[0] = requests_NoticeWord;
    MANDOLIN_FinalizeHeader(message, 0);
    uint32_t size = sizeof request.frame;
    if (MANDOLIN_WrapInCMWrapFlags(message, 0, bridge_own_client[0], bridge_own_client[1], request.frame, &size))
        spi_pipe_put(&bridge_pipe, request.frame, size);
}

void expect_reply(uint8_t id, uint8_t sequence)
{
    std::lock_guard<std::mutex> hold(requests_Capture.lock);
    requests_Capture.awaiting = true;
    requests_Capture.captured = false;
    requests_Capture.id = id;
    requests_Capture.sequence = sequence;
}

void bridge_capture_reply(const MandolinMsg* message)
{
    if (!(message->flags & MANDOLIN_FLAG_REPLY) || message->length >= BRIDGE_CAPTURE_LIMIT_WORDS)
        return;
    std::lock_guard<std::mutex> hold(requests_Capture.lock);
    if (!requests_Capture.awaiting || message->id != requests_Capture.id
        || message->sequence != requests_Capture.sequence)
        return;
    requests_Capture.message = *message;
    requests_Capture.message.payload = requests_Capture.payload;
    if (message->length > 0)
        std::memcpy(requests_Capture.payload, message->payload, 4u * message->length);
    requests_Capture.captured = true;
}

bool take_expected_reply(MandolinMsg* message, uint32_t* payload, uint32_t limit)
{
    std::lock_guard<std::mutex> hold(requests_Capture.lock);
    const MandolinMsg& captured = requests_Capture.message;
    if (!requests_Capture.captured || captured.id != requests_Capture.id
        || captured.sequence != requests_Capture.sequence || 4u * captured.length >= limit)
        return false;
    *message = captured;
    message->payload = payload;
    if (captured.length > 0)
        std::memcpy(payload, requests_Capture.payload, 4u * captured.length);
    requests_Capture.awaiting = false;
    requests_Capture.captured = false;
    return true;
}

bool velmaric_api_wait_reply(uint8_t id, uint8_t sequence, const uint8_t* bytes, uint32_t length,
                             MandolinMsg* reply, uint32_t* payload)
{
    expect_reply(id, sequence);
    bridge_stage(bytes, length);
    for (int attempt = 0; attempt < BRIDGE_WAIT_TRIES; ++attempt) {
        if (take_expected_reply(reply, payload, BRIDGE_CAPTURE_LIMIT_BYTES))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(BRIDGE_WAIT_SLICE_MS));
    }
    std::lock_guard<std::mutex> hold(requests_Capture.lock);
    requests_Capture.awaiting = false;
    return false;
}

bool velmaric_api_wait_reply(uint8_t id, uint8_t sequence, const uint8_t* bytes, uint32_t length)
{
    MandolinMsg reply{};
    uint32_t payload[BRIDGE_CAPTURE_WORDS + 1];
    return velmaric_api_wait_reply(id, sequence, bytes, length, &reply, payload);
}
