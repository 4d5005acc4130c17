/*
 * Builds the daemon's answers to MANDOLIN requests and sends them back to the side the request
 * came from. The reply functions fill one shared record and payload; send_to_conmon then checks
 * the size, nests the reply if the request was nested, wraps it and hands it to ConMon or the SPI
 * pipe. These buffers are static and have no lock, so filling and sending must follow each other
 * on the main thread. An answer too long to go out gives way to a one-word refusal.
 */
#include "bridge/BridgeLocal.h"

#include "bridge/SpiPipe.h"
#include "mandolin/CMWrap.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinMsgOps.h"

#include <cstring>

namespace {

enum {
    // What one frame may take on each side: a ConMon message body, and the
    // SPI transmit ring whole.
    answers_ConMonFrameMax = CMC_BODY_MAX,
    answers_SpiFrameMax = SPI_PIPE_RING_BYTES - 1,
    answers_FrameBytes = SPI_PIPE_RING_BYTES
};

// One answer at a time: the handler and its answers run on the main thread
// only.
MandolinMsg answers_Reply;
uint32_t answers_Payload[BRIDGE_REPLY_WORDS + 1];
uint32_t answers_NestedPayload[BRIDGE_NESTED_WORDS + 1];
uint8_t answers_Frame[answers_FrameBytes];

// Bytes of the wrapped frame for a payload of that many words: one word makes 4 x (1 + 3) = 16
// message bytes plus the wrapper's header.
uint32_t answers_FrameSize(uint32_t length)
{
    uint32_t messageBytes = length == 0 ? uint32_t(MANDOLIN_HEADER_BYTES) : 4u * (length + 3);
    return CMWRAP_HEADER_BYTES + messageBytes;
}

// Fills the reply record: the request's id, flags with the reply bit (and
// the negative-reply bit).
void answers_Fill(const MandolinMsg* request, bool nack, uint32_t count, const uint32_t* words)
{
    // Words already built in answers_Payload stay where they are; memmove also allows a source
    // that overlaps it.
    if (count > 0 && words && words != answers_Payload)
        std::memmove(answers_Payload, words, 4u * count);
    answers_Reply.id = request->id;
    answers_Reply.flags = uint8_t(request->flags | MANDOLIN_FLAG_REPLY | (nack ? MANDOLIN_FLAG_NACK : 0));
    answers_Reply.length = uint16_t(count);
    answers_Reply.payload = answers_Payload;
}

// Puts a refusal in place of an answer too long to go out; false when the
// request wants no refusal either.
bool answers_Refuse(const MandolinMsg* request, uint32_t words)
{
    bridge_log("send_to_conmon: answer of %u words to id %u refused, too long\n", words, request->id);
    if (request->flags & MANDOLIN_FLAG_NO_REPLY)
        return false;
    const uint32_t code = uint32_t(MANDOLIN_ERROR_INVALID_DATA);
    answers_Fill(request, true, 1, &code);
    return true;
}

} // namespace

void mandolin_reply_bytes(BridgeMandolinContext* context, bool nack, uint32_t count, const uint32_t* words)
{
    // Tested before answers_Fill copies anything, as a larger count could overrun answers_Payload.
    if (count > BRIDGE_REPLY_WORDS) {
        if (answers_Refuse(context->message, count))
            send_to_conmon(context, false);
        return;
    }
    answers_Fill(context->message, nack, count, words);
    send_to_conmon(context, false);
}

// Unlike an ack or a nack, data goes out without a test of the no-reply flag.
void mandolin_reply_data(BridgeMandolinContext* context, const uint32_t* words, uint32_t count)
{
    mandolin_reply_bytes(context, false, count, words);
}

void mandolin_reply_ack(BridgeMandolinContext* context)
{
    if (!(context->message->flags & MANDOLIN_FLAG_NO_REPLY))
        mandolin_reply_bytes(context, false, 0, nullptr);
}

void mandolin_reply_ack_subid(BridgeMandolinContext* context, uint32_t subId)
{
    if (!(context->message->flags & MANDOLIN_FLAG_NO_REPLY))
        mandolin_reply_bytes(context, false, 1, &subId);
}

void mandolin_reply_nack(BridgeMandolinContext* context, uint32_t code)
{
    if (!(context->message->flags & MANDOLIN_FLAG_NO_REPLY))
        mandolin_reply_bytes(context, true, 1, &code);
}

// Sends what answers_Fill last put in the reply record, so that must come first. Despite the name,
// the port's side picks the way out: metering chooses between two ConMon calls, but towards the
// pipe it only sets a wrapper flag.
void send_to_conmon(BridgeMandolinContext* context, bool metering)
{
    const MandolinMsg* request = context->message;
    bool toConMon = context->port->side == BRIDGE_SIDE_CONMON;
    uint32_t limit = toConMon ? uint32_t(answers_ConMonFrameMax) : uint32_t(answers_SpiFrameMax);
    uint32_t length = answers_Reply.length + (context->nested ? 1u : 0u);
    if (answers_FrameSize(length) > limit) {
        if (!answers_Refuse(request, answers_Reply.length))
            return;
        // The refusal has replaced the reply record, so the length is taken again: 1 word, or 2
        // when nested.
        length = answers_Reply.length + (context->nested ? 1u : 0u);
    }

    MandolinMsg nested;
    MandolinMsg* answer = &answers_Reply;
    if (context->nested) {
        nested = answers_Reply;
        nested.id = MANDOLIN_MSG_NESTED;
        nested.length = uint16_t(length);
        nested.payload = answers_NestedPayload;
        // The inner id goes in the high half, so id 0x0102 gives 0x01020000 with BRIDGE_NODE in
        // the low half; the inner payload follows from the second word.
        answers_NestedPayload[0] = (uint32_t(answers_Reply.id) << 16) | BRIDGE_NODE;
        std::memcpy(answers_NestedPayload + 1, answers_Payload, 4u * answers_Reply.length);
        answer = &nested;
    }
    MANDOLIN_FinalizeHeader(answer, request->sequence);

    uint8_t flags = uint8_t((answer->flags & MANDOLIN_FLAG_REPLY) | (metering ? CMWRAP_FLAG_METERING : 0));
    // The buffer's capacity going in, the frame's length coming out.
    uint32_t size = sizeof answers_Frame;
    if (!MANDOLIN_WrapInCMWrapFlags(answer, flags, context->client[0], context->client[1], answers_Frame, &size))
        return;
    if (toConMon) {
        if (metering)
            cmc_send_metering_message(&bridge_cmc, answers_Frame, size);
        else
            cmc_send_status_message(&bridge_cmc, answers_Frame, size);
    } else if (!spi_pipe_put(&bridge_pipe, answers_Frame, size)) {
        // The answer is dropped here; nothing keeps it for another try.
        bridge_log("send_to_conmon: no room in SPI Tx for the answer to id %u\n", request->id);
    }
}
