/*
 * Drains a port's receive queue and sorts each message into one's own reflection, a reply to a
 * pending request, or a request from a neighbour. A reflection or reply ends the wait recorded in
 * irdamgr_WaitingReason and irdamgr_WaitingResponse and leaves its outcome in irdamgr_WaitResult;
 * an echo or interrogation request is answered on the same port. Each accepted sender also enters
 * the neighbour table. The receive and answer buffers are shared by the ports, so two ports must
 * not be processed at the same time.
 */
#include "governor/IrdaManager.h"

#include "governor/IrdaManagerState.h"
#include "governor/Main.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinMsgOps.h"

#include <cstdio>

namespace {

// A frame taken from a receive queue; the buffer holds the longest payload
// the reader accepts, so no queue content can overrun it.
MandolinMsg irdamgr_rxMessage;
uint32_t irdamgr_rxPayload[MANDOLIN_PAYLOAD_BUFFER_WORDS];
MandolinMsg irdamgr_answer;
// Holds the answer's header and the data of the longest echo accepted, which is that request
// without its own header, with one word over.
uint32_t irdamgr_answerPayload[IRDAMGR_ANSWER_WORDS + IRDAMGR_ECHO_WORDS_MAX - IRDAMGR_REQUEST_WORDS + 1];

void irdamgr_Filtered(int port, const MandolinMsg* message)
{
    std::printf("IRDAMGR_ProcessRxMessage: Filtered-Mismatched PORT=%d, id=%2.2x, mstick=%d\n", port, message->id,
                int(MAIN_TickGet()));
}

// Which of the sender's positions can face the receiving port: a top
// window sees a bottom one, a side window any side.
bool irdamgr_SenderAccepted(int port, uint32_t sender)
{
    switch (port) {
    case IRDAMGR_POS_TOP:
    case IRDAMGR_POS_TOP2:
        return sender == IRDAMGR_POS_BOTTOM || sender == IRDAMGR_POS_BOTTOM2;
    case IRDAMGR_POS_BOTTOM:
    case IRDAMGR_POS_BOTTOM2:
        return sender == IRDAMGR_POS_TOP || sender == IRDAMGR_POS_TOP2;
    case IRDAMGR_POS_LEFT:
    case IRDAMGR_POS_RIGHT:
    case IRDAMGR_POS_FRONT:
    case IRDAMGR_POS_BACK:
        // Counts on the side positions being consecutive from LEFT to BACK, with no top or bottom
        // value between them.
        return sender >= IRDAMGR_POS_LEFT && sender <= IRDAMGR_POS_BACK;
    default:
        return false;
    }
}

// Reads the payload, so the callers first make sure that the message is long enough.
bool irdamgr_IsIrda(const MandolinMsg* message)
{
    return message->id == MANDOLIN_MSG_CUSTOM && message->payload[IRDAMGR_WORD_SUBID] == MANDOLIN_CUSTOM_IRDA;
}

// The data words of an answer or a reflection against the test data sent:
// as many words as the sent bytes fill, and each sent byte equal to the
// one received after the given change.
bool irdamgr_DataMatches(int port, const MandolinMsg* message, uint32_t firstWord, uint8_t inversion,
                         bool logPairs)
{
    const IrdaTestData* test = &irdamgr_TestData[port];
    // Rounded up to whole words: 5 test bytes fill 2 words, so exactly 2 data words must come
    // back.
    uint32_t sentWords = (test->byteLength + 3) / 4;
    if (message->length - firstWord != sentWords) {
        if (logPairs)
            std::printf("IRDAMGR_ProcessRxMessage: failed on length %d not equal %d\n",
                    int(4 * (message->length - firstWord)), int(test->byteLength));
        return false;
    }
    // Runs over the bytes and not the words, so the padding in a last, partly filled word is not
    // compared.
    for (uint32_t i = 0; i < test->byteLength; ++i) {
        // An echo comes back inverted: 0x5A is received as 0xA5, and 0xA5 ^ 0xFF gives 0x5A again.
        // A reflection is compared with a change of 0, as it is.
        uint8_t received = uint8_t(MANDOLIN_PayloadByte(message->payload + firstWord, i) ^ inversion);
        uint8_t sent = MANDOLIN_PayloadByte(test->words + IRDAMGR_WORD_DATA, i);
        if (logPairs)
            std::printf("IRDAMGR_ProcessRxMessage: %2.2x %2.2x\n", sent, received);
        if (received != sent) {
            if (logPairs)
                std::printf("IRDAMGR_ProcessRxMessage: does not match \n");
            return false;
        }
    }
    return true;
}

void irdamgr_Reflected(int port, const MandolinMsg* message)
{
    std::printf("IRDAMGR_ProcessRxMessage: MANDOLIN_CUSTOM_IRDA_SELFTEST Reflected back\n");
    // Both the reason and the flag must fit, so a late or repeated reflection cannot overwrite the
    // result of another wait.
    if (irdamgr_WaitingReason[port] != IRDAMGR_REASON_SELFTEST || !irdamgr_WaitingResponse[port]) {
        std::printf("IRDAMGR_ProcessRxMessage: was not waiting for selftest\n");
        return;
    }
    // The wait ends whether or not the data match; the result tells the two apart.
    irdamgr_WaitingResponse[port] = 0;
    bool matches = irdamgr_DataMatches(port, message, IRDAMGR_WORD_DATA, 0, true);
    std::printf(matches ? "IRDAMGR_ProcessRxMessage: success\n" : "IRDAMGR_ProcessRxMessage: fail\n");
    irdamgr_WaitResult[port] = matches ? IRDAMGR_DONE : IRDAMGR_FAILED;
}

void irdamgr_Answered(int port, const MandolinMsg* message)
{
    const uint32_t* words = message->payload;
    uint32_t identity[2];
    MAIN_HardwareIdentityGet(identity);
    // An answer names the request it answers in words 5 to 7; a shorter one
    // answers nothing.
    if (message->length < IRDAMGR_ANSWER_WORDS || words[IRDAMGR_WORD_REQUEST_PORT] != uint32_t(port)
        || words[IRDAMGR_WORD_REQUEST_HARDWARE0] != identity[0] || words[IRDAMGR_WORD_REQUEST_HARDWARE1] != identity[1]
        || !irdamgr_IsIrda(message))
        return;
    std::printf("IRDAMGR_ProcessRxMessage: PORT=%d msg=MANDOLIN_CUSTOM_IRDA irdamgr_WaitingReason=%s, "
                "irdamgr_WaitingResponse=%s\n",
                port, irdamgr_ReasonName(irdamgr_WaitingReason[port]),
                irdamgr_WaitingResponse[port] ? "True" : "False");
    switch (words[IRDAMGR_WORD_COMMAND]) {
    case CUSTOM_IRDA_INTERROGATE_NEIGHBOR:
        std::printf("IRDAMGR_ProcessRxMessage: PORT=%d msg=MANDOLIN_CUSTOM_IRDA_INTERROGATE_NEIGHBOR Reply\n", port);
        // An interrogation has no data to compare: the reply itself is the success. Without a
        // matching wait it changes nothing.
        if (irdamgr_WaitingReason[port] == IRDAMGR_REASON_INTERROGATE && irdamgr_WaitingResponse[port]) {
            irdamgr_WaitingResponse[port] = 0;
            irdamgr_WaitResult[port] = IRDAMGR_DONE;
        }
        break;
    case CUSTOM_IRDA_ECHO: {
        if (irdamgr_WaitingReason[port] != IRDAMGR_REASON_ECHO || !irdamgr_WaitingResponse[port])
            break;
        irdamgr_WaitingResponse[port] = 0;
        // The data of an answer begin behind the copied request identity, hence a later first word
        // than for a reflection.
        bool matches = irdamgr_DataMatches(port, message, IRDAMGR_WORD_ANSWER_DATA, 0xFF, false);
        std::printf(matches ? "IRDAMGR_ProcessRxMessage: PORT=%d msg=MANDOLIN_CUSTOM_IRDA_ECHO Reply MATCH\n"
                            : "IRDAMGR_ProcessRxMessage: PORT=%d msg=MANDOLIN_CUSTOM_IRDA_ECHO Reply NOT MATCH\n",
                    port);
        irdamgr_WaitResult[port] = matches ? IRDAMGR_DONE : IRDAMGR_FAILED;
        break;
    }
    default:
        break;
    }
}

// Answers an echo or an interrogation on the port it came in on.
void irdamgr_Answer(int port, const MandolinMsg* request)
{
    const uint32_t* words = request->payload;
    uint32_t command = words[IRDAMGR_WORD_COMMAND];
    bool refused = false;
    uint32_t dataWords = 0;
    if (command == CUSTOM_IRDA_ECHO) {
        // An echo too long for the answer buffer is refused with a NACK that carries the header
        // alone.
        refused = request->length > IRDAMGR_ECHO_WORDS_MAX;
        // Cannot wrap below zero, because irdamgr_ProcessMessage has dropped messages shorter than
        // IRDAMGR_REQUEST_WORDS.
        dataWords = refused ? 0 : request->length - uint32_t(IRDAMGR_REQUEST_WORDS);
    } else if (command != CUSTOM_IRDA_INTERROGATE_NEIGHBOR) {
        // Other commands get no answer, a self-test from another unit among them.
        return;
    }
    uint32_t identity[2];
    MAIN_HardwareIdentityGet(identity);
    uint32_t* answer = irdamgr_answerPayload;
    answer[IRDAMGR_WORD_SUBID] = MANDOLIN_CUSTOM_IRDA;
    answer[IRDAMGR_WORD_COMMAND] = command;
    answer[IRDAMGR_WORD_PORT] = uint32_t(port);
    answer[IRDAMGR_WORD_HARDWARE0] = identity[0];
    answer[IRDAMGR_WORD_HARDWARE1] = identity[1];
    // The requester's own port and hardware words go back to it; irdamgr_Answered on its side
    // compares them to know its answer.
    answer[IRDAMGR_WORD_REQUEST_PORT] = words[IRDAMGR_WORD_PORT];
    answer[IRDAMGR_WORD_REQUEST_HARDWARE0] = words[IRDAMGR_WORD_HARDWARE0];
    answer[IRDAMGR_WORD_REQUEST_HARDWARE1] = words[IRDAMGR_WORD_HARDWARE1];
    for (uint32_t i = 0; i < dataWords; ++i)
        answer[IRDAMGR_WORD_ANSWER_DATA + i] = ~words[IRDAMGR_WORD_DATA + i];
    // The message is reused, so it is reset first to keep nothing of the previous answer.
    irdamgr_answer = MandolinMsg{};
    irdamgr_answer.id = MANDOLIN_MSG_CUSTOM;
    irdamgr_answer.flags = refused ? uint8_t(MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK) : uint8_t(MANDOLIN_FLAG_REPLY);
    irdamgr_answer.length = uint16_t(IRDAMGR_ANSWER_WORDS + dataWords);
    irdamgr_answer.payload = answer;
    // The request's sequence is handed on with the answer.
    irdamgr_SendMsgChecked(port, &irdamgr_answer, request->sequence);
}

// The order of the tests matters. Refusals and short messages go first, since the later tests read
// the header words; one's own messages go next, so that a unit never lists itself as its
// neighbour. Only a sender whose position can face the port reaches the table and the command
// handling.
void irdamgr_ProcessMessage(int port, const MandolinMsg* message)
{
    const uint32_t* words = message->payload;
    const uint8_t refusal = MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK;
    // Both bits must be set: a plain reply passes on to irdamgr_Answered.
    if ((message->flags & refusal) == refusal) {
        std::printf("IRDAMGR_ProcessRxMessage: received a NACK\n");
        irdamgr_Filtered(port, message);
        return;
    }
    if (message->length < IRDAMGR_REQUEST_WORDS) {
        irdamgr_Filtered(port, message);
        return;
    }
    uint32_t identity[2];
    MAIN_HardwareIdentityGet(identity);
    // The same hardware on another port is not taken for a reflection; such a message goes through
    // the position check like a stranger's.
    if (words[IRDAMGR_WORD_PORT] == uint32_t(port) && words[IRDAMGR_WORD_HARDWARE0] == identity[0]
        && words[IRDAMGR_WORD_HARDWARE1] == identity[1]) {
        std::printf("IRDAMGR_ProcessRxMessage: Self PORT=%d, id=%2.2x, mstick=%d\n", port, message->id,
                    int(MAIN_TickGet()));
        if (irdamgr_IsIrda(message) && words[IRDAMGR_WORD_COMMAND] == CUSTOM_IRDA_SELFTEST) {
            irdamgr_Reflected(port, message);
            return;
        }
        std::printf("IRDAMGR_ProcessRxMessage: Filtered-Self PORT=%d, id=%2.2x, mstick=%d\n", port, message->id,
                    int(MAIN_TickGet()));
        return;
    }
    if (!irdamgr_SenderAccepted(port, words[IRDAMGR_WORD_PORT])) {
        irdamgr_Filtered(port, message);
        return;
    }
    // irdamgr_NeighborUpdate takes no lock itself. The table is updated before the kind of message
    // is looked at, so replies and messages of other kinds keep it current as well.
    irdamgr_Lock();
    irdamgr_NeighborUpdate(port, words[IRDAMGR_WORD_HARDWARE0], words[IRDAMGR_WORD_HARDWARE1],
                           words[IRDAMGR_WORD_PORT]);
    irdamgr_Unlock();
    std::printf("IRDAMGR_ProcessRxMessage: Process PORT=%d, id=%2.2x,custom=%2.2x, irda=%2.2x\n pos=%d, hardware "
                "info=%8.8x-%8.8x, mstick=%d\n",
                port, message->id, words[IRDAMGR_WORD_SUBID], words[IRDAMGR_WORD_COMMAND],
                int(words[IRDAMGR_WORD_PORT]),
                words[IRDAMGR_WORD_HARDWARE0], words[IRDAMGR_WORD_HARDWARE1], int(MAIN_TickGet()));
    // A reply is never answered, which keeps two units from answering each other without end.
    if (message->flags & MANDOLIN_FLAG_REPLY) {
        irdamgr_Answered(port, message);
        return;
    }
    if (irdamgr_IsIrda(message))
        irdamgr_Answer(port, message);
}

} // namespace

void IRDAMGR_ProcessRxMessage(int port)
{
    if (port < 0 || port >= IRDAMGR_PORTS)
        return;
    RingBuffer* queue = &irdamgr_RxQueue[port];
    if (RingBuffer_IsEmpty(queue))
        return;
    MandolinReadError error;
    // Each turn reuses the same message and payload buffer, so a message must be dealt with
    // completely before the next is taken. The loop ends when the queue yields none.
    while (MANDOLIN_TakeFromRing(queue, &irdamgr_rxMessage, irdamgr_rxPayload, &error) != 0)
        irdamgr_ProcessMessage(port, &irdamgr_rxMessage);
}
