#pragma once

#include "mandolin/MandolinMsg.h"

#include <cstdint>

struct PortDesc;

// The context of one message being handled or sent. A node other than 0
// wraps the message NESTED for that node when it is sent.
struct MandolinContext {
    uint32_t replyFlag;
    uint32_t forwarded;
    uint32_t portType;
    uint32_t portIndex;
    uint32_t node;
    MandolinMsg* message;
};

enum {
    MANDOLIN_REPLY_WORDS = MANDOLIN_MAX_PAYLOAD_WORDS
};

// The shared reply: its header, its payload buffer (with room for the check
// word) and its context.
extern MandolinMsg MANDOLIN_ReplyMsg;
extern uint32_t MANDOLIN_ReplyPayload[MANDOLIN_REPLY_WORDS + 1];
extern MandolinContext MANDOLIN_ReplyContext;

uint8_t MANDOLIN_NextSequence(PortDesc* port);
int MANDOLIN_SendMsg(MandolinContext* context);
// Mode 0 sends to the context's port; any other mode to the Dante-module
// port and, except in modes 3 and 4, each DSP port in turn, leaving out the
// port the message came from.
int MANDOLIN_ForwardMsg(MandolinContext* context, int mode, int metering);
int MANDOLIN_SendMsgToPort(PortDesc* port, MandolinMsg* message);
// A request without payload from one of the builders, wrapped for the node
// when it is not 0.
int MANDOLIN_SendEmptyRequest(PortDesc* port, uint32_t node, int (*build)(MandolinMsg*, uint8_t));
int MANDOLIN_TransmitToPort(MandolinContext* context, PortDesc* port, bool replyExpected);
int MANDOLIN_TransmitToOpenPort(MandolinContext* context, PortDesc* port, bool replyExpected);
int MANDOLIN_ForwardToPort(MandolinContext* context, uint32_t portType, uint32_t portIndex, uint16_t length,
                           uint32_t* payload);
// A copy of the message goes on unchanged to the port as that port's own
// request; the message itself keeps the number it arrived with.
int MANDOLIN_PassOnAsRequest(MandolinContext* context, PortDesc* to);

// Answers on the request's port and node, keeping its id and sequence.
int MANDOLIN_SendAck(MandolinContext* request);
int MANDOLIN_SendAckWord(MandolinContext* request, uint32_t word);
int MANDOLIN_SendNack(MandolinContext* request, int32_t code);
int MANDOLIN_SendNackSub(MandolinContext* request, uint32_t subId, int32_t code);
int MANDOLIN_SendReplyData(MandolinContext* request, const uint32_t* words, uint32_t count);
int MANDOLIN_SendReplyWords(MandolinContext* request, const uint32_t* words, uint32_t count, bool refusal);
// Answers with the words and returns "no further reply" for the handler to
// pass on.
int32_t MANDOLIN_AnswerWords(MandolinContext* request, const uint32_t* words, uint32_t count);
// The words are already in MANDOLIN_ReplyPayload.
int MANDOLIN_SendReplyBuffer(MandolinContext* request, uint32_t count);
// The shared reply as a one-word refusal of a dropped message; not sent.
MandolinMsg* MANDOLIN_MakeNack(const MandolinReadError* result);
