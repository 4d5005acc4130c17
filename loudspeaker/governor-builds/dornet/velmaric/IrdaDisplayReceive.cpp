#include "governor-builds/dornet/velmaric/IrdaDisplay.h"

#include "governor/Main.h"
#include "mandolin/MandolinDump.h"
#include "mandolin/MandolinIds.h"

#include <cstdio>
#include <cstring>

namespace {

// The message being handled, in a buffer for the longest one a receive ring
// delivers, and the answer with the longest echo answer's payload.
MandolinMsg irdaReceive_message;
uint32_t irdaReceive_payload[IRDADSP_RX_PAYLOAD_WORDS + 1];
uint32_t irdaReceive_answer[IRDADSP_RX_PAYLOAD_WORDS + 4];

void irdaReceive_Filtered(int port, const MandolinMsg* message)
{
    std::printf("IRDAMGR_ProcessRxMessage: not passed filter PORT=%d, id=%2.2x, mstick=%d\n", port, message->id,
                int(MAIN_TickGet()));
    MANDOLIN_DumpMsg(message);
}

bool irdaReceive_IsIrda(const MandolinMsg* message)
{
    return message->id == MANDOLIN_MSG_CUSTOM && message->payload[IRDADSP_WORD_SUBID] == MANDOLIN_CUSTOM_IRDA;
}

// The cabinet's own port and identifier in words 2 to 4.
bool irdaReceive_IsOwn(const uint32_t* words, int port)
{
    uint32_t identity[2];
    MAIN_HardwareIdentityGet(identity);
    return words[IRDADSP_WORD_PORT] == uint32_t(port) && words[IRDADSP_WORD_HARDWARE0] == identity[0]
           && words[IRDADSP_WORD_HARDWARE1] == identity[1];
}

// The self-test message came back through the window it left.
void irdaReceive_Reflected(int port, const MandolinMsg* message)
{
    if (irdaReceive_IsIrda(message) && message->payload[IRDADSP_WORD_REQUEST] == CUSTOM_IRDA_SELFTEST)
        std::printf("IRDAMGR_ProcessRxMessage: MANDOLIN_CUSTOM_IRDA_SELFTEST Reflected back\n");
    else
        return;
    IrdaPortTest* test = &irdamgr_PortTest[port];
    if (!test->waiting || test->reason != IRDADSP_TEST_SELF)
        return;
    test->waiting = 0;
    const uint32_t length = 4 * (uint32_t(message->length) - IRDADSP_WORD_DATA);
    const bool same = length == test->byteLength
                      && std::memcmp(message->payload + IRDADSP_WORD_DATA, test->payload + IRDADSP_WORD_DATA,
                                     test->byteLength) == 0;
    test->result = same ? IRDADSP_RESULT_PASSED : IRDADSP_RESULT_FAILED;
}

// The answer's first eight words: this cabinet's, then the requester's.
void irdaReceive_AnswerHead(int port, const uint32_t* request, uint32_t* answer)
{
    uint32_t identity[2];
    MAIN_HardwareIdentityGet(identity);
    answer[IRDADSP_WORD_SUBID] = MANDOLIN_CUSTOM_IRDA;
    answer[IRDADSP_WORD_REQUEST] = request[IRDADSP_WORD_REQUEST];
    answer[IRDADSP_WORD_PORT] = uint32_t(port);
    answer[IRDADSP_WORD_HARDWARE0] = identity[0];
    answer[IRDADSP_WORD_HARDWARE1] = identity[1];
    answer[5] = request[IRDADSP_WORD_PORT];
    answer[6] = request[IRDADSP_WORD_HARDWARE0];
    answer[7] = request[IRDADSP_WORD_HARDWARE1];
}

void irdaReceive_Answer(int port, const MandolinMsg* request, uint8_t flags, uint32_t words)
{
    MandolinMsg answer{};
    answer.id = request->id;
    answer.flags = flags;
    answer.length = uint16_t(words);
    answer.payload = irdaReceive_answer;
    IRDAMGR_SendMsg(port, &answer, request->sequence, 0);
}

void irdaReceive_Request(int port, const MandolinMsg* request)
{
    const uint32_t* words = request->payload;
    switch (words[IRDADSP_WORD_REQUEST]) {
    case CUSTOM_IRDA_INTERROGATE_NEIGHBOR:
        irdamgr_SetNeighborInfo(port, words[IRDADSP_WORD_HARDWARE0], words[IRDADSP_WORD_HARDWARE1],
                                words[IRDADSP_WORD_PORT]);
        irdaReceive_AnswerHead(port, words, irdaReceive_answer);
        irdaReceive_Answer(port, request, MANDOLIN_FLAG_REPLY, IRDADSP_ANSWER_WORDS);
        break;
    case CUSTOM_IRDA_ECHO: {
        irdaReceive_AnswerHead(port, words, irdaReceive_answer);
        const uint32_t length = request->length;
        if ((length + 4) * 4 > IRDADSP_ECHO_ANSWER_BYTES_MAX) {
            irdaReceive_Answer(port, request, MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK, IRDADSP_ANSWER_WORDS);
            break;
        }
        for (uint32_t i = IRDADSP_WORD_DATA; i < length; ++i)
            irdaReceive_answer[i + 3] = ~words[i];
        irdaReceive_Answer(port, request, MANDOLIN_FLAG_REPLY, length + 3);
        break;
    }
    case CUSTOM_IRDA_SENDHARDWAREINFO:
        irdamgr_SetNeighborInfo(port, words[IRDADSP_WORD_HARDWARE0], words[IRDADSP_WORD_HARDWARE1],
                                words[IRDADSP_WORD_PORT]);
        if (!(request->flags & MANDOLIN_FLAG_NO_REPLY))
            irdamgr_AnswerWithRequest(port, request);
        // Just asked: a full interval before this cabinet asks itself.
        irdamgr_PortState[port].beaconStart = MAIN_TickGet();
        break;
    case CUSTOM_IRDA_VELMARIC:
        if (request->length < IRDADSP_RECORD_WORDS)
            irdaReceive_Filtered(port, request);
        else
            irdamgr_ProcessVelmaricMsg(port, request);
        break;
    default:
        break;
    }
}

void irdaReceive_Reply(int port, const MandolinMsg* reply)
{
    const uint32_t* words = reply->payload;
    if (words[IRDADSP_WORD_REQUEST] == CUSTOM_IRDA_ECHO) {
        std::printf("GOT AN ECHO BACK\n");
        IrdaPortTest* test = &irdamgr_PortTest[port];
        if (!test->waiting || test->reason != IRDADSP_TEST_ECHO)
            return;
        test->waiting = 0;
        bool same = reply->length >= IRDADSP_ANSWER_WORDS
                    && 4 * (uint32_t(reply->length) - IRDADSP_ANSWER_WORDS) == test->byteLength;
        const uint8_t* sent = reinterpret_cast<const uint8_t*>(test->payload + IRDADSP_WORD_DATA);
        const uint8_t* returned = reinterpret_cast<const uint8_t*>(words + IRDADSP_WORD_ANSWER_DATA);
        for (uint32_t i = 0; same && i < test->byteLength; ++i)
            same = uint8_t(~returned[i]) == sent[i];
        test->result = same ? IRDADSP_RESULT_PASSED : IRDADSP_RESULT_FAILED;
        return;
    }
    IrdaPortState* state = &irdamgr_PortState[port];
    if (words[IRDADSP_WORD_REQUEST] == CUSTOM_IRDA_SENDHARDWAREINFO && state->waitReply
        && state->waitSequence == reply->sequence && state->waitSubId == CUSTOM_IRDA_SENDHARDWAREINFO)
        state->waitReply = 0;
}

void irdaReceive_Handle(int port, const MandolinMsg* message)
{
    const uint8_t refused = MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK;
    if ((message->flags & refused) == refused) {
        std::printf("IRDAMGR_ProcessRxMessage: received a NACK\n");
        irdaReceive_Filtered(port, message);
        return;
    }
    if (message->length < IRDADSP_REQUEST_WORDS) {
        irdaReceive_Filtered(port, message);
        return;
    }
    const uint32_t* words = message->payload;
    if (irdaReceive_IsOwn(words, port)) {
        irdaReceive_Reflected(port, message);
        return;
    }
    // Port 0 faces the cabinet above, whose port 1 sends; port 1 faces one
    // whose port 0 does.
    if (words[IRDADSP_WORD_PORT] != uint32_t(1 - port)) {
        std::printf("MSG: seq = %d, sz=%d, sub id= %d  sub_sub_id = %d, port =  %d\n", message->sequence,
                    message->length, int(words[IRDADSP_WORD_SUBID]), int(words[IRDADSP_WORD_REQUEST]),
                    int(words[IRDADSP_WORD_PORT]));
        irdaReceive_Filtered(port, message);
        return;
    }
    irdamgr_PortState[port].lastReceive = MAIN_TickGet();
    irdamgr_SetNeighborInfo(port, words[IRDADSP_WORD_HARDWARE0], words[IRDADSP_WORD_HARDWARE1],
                            words[IRDADSP_WORD_PORT]);
    if (!irdaReceive_IsIrda(message))
        return;
    if (message->flags & MANDOLIN_FLAG_REPLY)
        irdaReceive_Reply(port, message);
    else
        irdaReceive_Request(port, message);
}

} // namespace

void IRDAMGR_ProcessRxMessage(int port)
{
    if (port < 0 || port >= IRDADSP_PORTS)
        return;
    MandolinReadError error;
    for (;;) {
        const uint32_t size = MANDOLIN_TakeFromRing(&irdamgr_RxRing[port], &irdaReceive_message, irdaReceive_payload,
                                                    &error);
        if (error.code != 0)
            std::printf("IRDAMGR: Parsed RX messages RES = %d, error = %d\n", int(size), int(error.code));
        // A damaged message is dropped and the ones after it are still read.
        if (size == 0 && error.code == 0)
            return;
        if (size != 0)
            irdaReceive_Handle(port, &irdaReceive_message);
    }
}

void IRDAMGR_ProcessRxPorts(void)
{
    for (int port = 0; port < IRDADSP_PORTS; ++port)
        IRDAMGR_ProcessRxMessage(port);
}
