/*
 * Takes the received messages out of a port's FIFO, filters them and acts on them.
 * IRDAMGR_ProcessRxMessage hands each one to irdamgr_Handle, which drops refusals, short messages,
 * the cabinet's own reflections and senders that can't face the port, then updates the neighbour
 * entry. A reply goes on to irdamgr_Replied and may end the wait opened by a request; a request
 * goes to irdamgr_Requested, which queues the answer. The message and reply buffers are shared by
 * all ports, so messages are handled strictly one after another.
 */
#include "governor-builds/BuildIrdaManager.h"

#include "governor/Main.h"
#include "mandolin/MandolinDump.h"
#include "mandolin/MandolinIds.h"

#include <cstdio>
#include <cstring>

namespace {

// The message being handled, in a buffer for the longest one a receive
// FIFO delivers, and the reply with the longest echo reply's payload.
MandolinMsg irdamgr_rxMessage;
uint32_t irdamgr_rxPayload[IRDAMGR_RX_PAYLOAD_WORDS];
MandolinMsg irdamgr_reply;
// The longest echo accepted has 105 words and its reply 108, which leaves one word for the check.
uint32_t irdamgr_replyPayload[IRDAMGR_ECHO_REFUSED_WORDS + 3];

const char* irdamgr_ReasonName(uint32_t reason)
{
    switch (reason) {
    case IRDAMGR_REASON_NONE:
        return "None";
    case IRDAMGR_REASON_ECHO:
        return "Echo";
    case IRDAMGR_REASON_INTERROGATE:
        return "Interrogate";
    case IRDAMGR_REASON_SELFTEST:
        return "SelfTest";
    default:
        return "Unknown";
    }
}

void irdamgr_Print(const char* text, int port)
{
    // The text is used as a format with the port as its one argument; a text that doesn't name the
    // port simply leaves it out.
    if (text)
        std::printf(text, port);
}

void irdamgr_Reject(int port, const MandolinMsg* message)
{
    std::printf("IRDAMGR_ProcessRxMessage: not passed filter PORT=%d, id=%2.2x, mstick=%d\n", port, message->id,
                int(MAIN_TickGet()));
    MANDOLIN_DumpMsg(message);
}

// A position and this cabinet's hardware id from the given word on.
bool irdamgr_IsOwn(const uint32_t* words, uint32_t first, int port)
{
    // Compares three words in a row: from word 2 on they name the sender, from word 5 on the
    // request a reply answers. The caller must have checked that the message is long enough.
    uint32_t identity[2];
    MAIN_HardwareIdentityGet(identity);
    return words[first] == uint32_t(port) && words[first + 1] == identity[0] && words[first + 2] == identity[1];
}

bool irdamgr_IsIrda(const MandolinMsg* message)
{
    return message->id == MANDOLIN_MSG_CUSTOM && message->payload[IRDAMGR_WORD_CUSTOM] == MANDOLIN_CUSTOM_IRDA;
}

bool irdamgr_IsSelfTest(const MandolinMsg* message)
{
    return irdamgr_IsIrda(message) && message->payload[IRDAMGR_WORD_IRDA] == CUSTOM_IRDA_SELFTEST;
}

void irdamgr_UpdateEntry(int port, const uint32_t* words)
{
    // IRDAMGR_NeighborListGet copies the entries under the same lock, so it can't see a
    // half-written one.
    irdamgr_Lock();
    irdamgr_NeighborUpdate(port, words);
    irdamgr_Unlock();
}

// The data of an echo reply against what was sent: as many words as the
// sent bytes fill, each byte the complement of the one sent.
bool irdamgr_EchoMatches(int port, const MandolinMsg* reply)
{
    // Five bytes sent fill (5 + 3) / 4 = 2 words, so the reply must have 8 + 2 words. The padding
    // in the last word is not compared. irdamgr_Replied has already ruled out fewer than 8 words,
    // so the subtraction can't wrap.
    uint32_t length = irdamgr_EchoLength[port];
    if (reply->length - uint32_t(IRDAMGR_REPLY_WORDS) != (length + 3) / 4)
        return false;
    const uint8_t* sent = reinterpret_cast<const uint8_t*>(irdamgr_EchoPayload[port] + IRDAMGR_WORD_DATA);
    const uint8_t* returned = reinterpret_cast<const uint8_t*>(reply->payload + IRDAMGR_WORD_REPLY_DATA);
    for (uint32_t i = 0; i < length; ++i) {
        // The complement is worked out as an int, so without the cast 0xFE would give 0xFFFFFF01
        // and never equal the 0x01 sent.
        if (uint8_t(~returned[i]) != sent[i])
            return false;
    }
    return true;
}

// The self-test message back in the port it left: its data against what
// was sent, byte by byte in memory order. A test waits only while its own
// reason and wait are open, so no reflection ends any other wait.
void irdamgr_Reflected(int port, const MandolinMsg* message)
{
    std::printf("IRDAMGR_ProcessRxMessage: MANDOLIN_CUSTOM_IRDA_SELFTEST Reflected back\n");
    if (irdamgr_WaitingReason[port] != IRDAMGR_REASON_SELFTEST || !irdamgr_WaitingResponse[port]) {
        std::printf("IRDAMGR_ProcessRxMessage: was not waiting for selftest\n");
        return;
    }
    // The wait is closed before the data is weighed, so a bad reflection ends the test as well as
    // a good one.
    irdamgr_WaitingResponse[port] = 0;
    std::printf("IRDAMGR_ProcessRxMessage: was waiting for selftest and now checking values\n");
    // Seven words give 4 * (7 - 5) = 8 bytes. irdamgr_Handle lets no message of fewer than five
    // words through.
    uint32_t length = 4 * (uint32_t(message->length) - IRDAMGR_WORD_DATA);
    // Stands for each early return below; the last line alone turns it into a success.
    irdamgr_Result[port] = IRDAMGR_FAILED;
    if (length != irdamgr_EchoLength[port]) {
        std::printf("IRDAMGR_ProcessRxMessage: failed on length %d not equal %d\n", int(length),
                    int(irdamgr_EchoLength[port]));
        std::printf("IRDAMGR_ProcessRxMessage: fail\n");
        return;
    }
    const uint8_t* sent = reinterpret_cast<const uint8_t*>(irdamgr_EchoPayload[port] + IRDAMGR_WORD_DATA);
    const uint8_t* returned = reinterpret_cast<const uint8_t*>(message->payload + IRDAMGR_WORD_DATA);
    for (uint32_t i = 0; i < length; ++i) {
        std::printf("IRDAMGR_ProcessRxMessage: %d: %2.2x with %2.2x\n", int(i), sent[i], returned[i]);
        if (sent[i] != returned[i]) {
            std::printf("IRDAMGR_ProcessRxMessage: does not match \n");
            std::printf("IRDAMGR_ProcessRxMessage: fail\n");
            return;
        }
    }
    std::printf("IRDAMGR_ProcessRxMessage: success\n");
    irdamgr_Result[port] = IRDAMGR_DONE;
}

// Ends a wait when both the reason and the open wait match the reply's kind. A reply that comes
// after the time-out therefore leaves the result as it is. The reason stays set until the caller's
// poll collects the result.
void irdamgr_Replied(int port, const MandolinMsg* message)
{
    const uint32_t* words = message->payload;
    const IrdamgrTexts* texts = irdamgr_profile->texts;
    // A reply names the request it answers in words 5 to 7.
    if (message->length < IRDAMGR_REPLY_WORDS || !irdamgr_IsIrda(message)
        || !irdamgr_IsOwn(words, IRDAMGR_WORD_REQUEST_POSITION, port))
        return;
    std::printf("IRDAMGR_ProcessRxMessage: irdamgr_WaitingReason=%s, irdamgr_WaitingResponse=%s\n",
                irdamgr_ReasonName(irdamgr_WaitingReason[port]), irdamgr_WaitingResponse[port] ? "True" : "False");
    switch (words[IRDAMGR_WORD_IRDA]) {
    case CUSTOM_IRDA_INTERROGATE_NEIGHBOR:
        irdamgr_Print(texts->interrogationReply, port);
        if (irdamgr_WaitingReason[port] == IRDAMGR_REASON_INTERROGATE && irdamgr_WaitingResponse[port]) {
            irdamgr_WaitingResponse[port] = 0;
            irdamgr_UpdateEntry(port, words);
            irdamgr_Result[port] = IRDAMGR_DONE;
        }
        break;
    case CUSTOM_IRDA_ECHO:
        irdamgr_Print(texts->echoReply, port);
        if (irdamgr_WaitingReason[port] == IRDAMGR_REASON_ECHO && irdamgr_WaitingResponse[port]) {
            irdamgr_WaitingResponse[port] = 0;
            irdamgr_Result[port] = irdamgr_EchoMatches(port, message) ? IRDAMGR_DONE : IRDAMGR_FAILED;
        }
        break;
    default:
        break;
    }
}

// Answers echoes and interrogations under the request's own sequence. An announcement updates the
// neighbour entry and gets no reply.
void irdamgr_Requested(int port, const MandolinMsg* request)
{
    if (!irdamgr_IsIrda(request))
        return;
    const uint32_t* words = request->payload;
    const IrdamgrTexts* texts = irdamgr_profile->texts;
    uint32_t length = IRDAMGR_REPLY_WORDS;
    uint8_t flags = MANDOLIN_FLAG_REPLY;
    switch (words[IRDAMGR_WORD_IRDA]) {
    case CUSTOM_IRDA_ECHO:
        irdamgr_Print(texts->echoRequest, port);
        // A request of 105 words is answered with 108, the three more being the words that name
        // the request. From 106 words on, the answer is a refusal of 8 words without data.
        if (request->length >= IRDAMGR_ECHO_REFUSED_WORDS)
            flags = MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK;
        else
            length = request->length + 3u;
        break;
    case CUSTOM_IRDA_SENDHARDWAREINFO:
        irdamgr_Print(texts->announcement, port);
        irdamgr_UpdateEntry(port, words);
        return;
    case CUSTOM_IRDA_INTERROGATE_NEIGHBOR:
        irdamgr_Print(texts->interrogation, port);
        irdamgr_UpdateEntry(port, words);
        break;
    default:
        return;
    }
    uint32_t identity[2];
    MAIN_HardwareIdentityGet(identity);
    uint32_t* reply = irdamgr_replyPayload;
    reply[IRDAMGR_WORD_CUSTOM] = words[IRDAMGR_WORD_CUSTOM];
    reply[IRDAMGR_WORD_IRDA] = words[IRDAMGR_WORD_IRDA];
    reply[IRDAMGR_WORD_POSITION] = uint32_t(port);
    reply[IRDAMGR_WORD_HARDWARE0] = identity[0];
    reply[IRDAMGR_WORD_HARDWARE1] = identity[1];
    reply[IRDAMGR_WORD_REQUEST_POSITION] = words[IRDAMGR_WORD_POSITION];
    reply[IRDAMGR_WORD_REQUEST_HARDWARE0] = words[IRDAMGR_WORD_HARDWARE0];
    reply[IRDAMGR_WORD_REQUEST_HARDWARE1] = words[IRDAMGR_WORD_HARDWARE1];
    // Reply word 8 answers request word 5: 0x01020304 goes back as 0xFEFDFCFB. At a length of 8,
    // as for an interrogation or a refusal, nothing is copied.
    for (uint32_t i = IRDAMGR_REPLY_WORDS; i < length; ++i)
        reply[i] = ~words[i - 3];
    irdamgr_reply = MandolinMsg{};
    irdamgr_reply.id = request->id;
    irdamgr_reply.flags = flags;
    irdamgr_reply.length = uint16_t(length);
    irdamgr_reply.payload = reply;
    irdamgr_Queue(port, &irdamgr_reply, request->sequence);
}

void irdamgr_Handle(int port, const MandolinMsg* message)
{
    const uint8_t refused = MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK;
    // Both bits have to be set; a plain reply has just one of them and goes on.
    if ((message->flags & refused) == refused) {
        std::printf("IRDAMGR_ProcessRxMessage: received a NACK\n");
        irdamgr_Reject(port, message);
        return;
    }
    // Words 0 to 4 are read below without a further check.
    if (message->length < IRDAMGR_REQUEST_WORDS) {
        irdamgr_Reject(port, message);
        return;
    }
    const uint32_t* words = message->payload;
    // The cabinet's own message, back from something in front of the window:
    // only a self test is meant to come back.
    if (irdamgr_IsOwn(words, IRDAMGR_WORD_POSITION, port)) {
        if (irdamgr_profile->selfTest && irdamgr_IsSelfTest(message))
            irdamgr_Reflected(port, message);
        return;
    }
    // This test couldn't keep the cabinet's own reflections out: the eight-port profile lets a
    // side port face any side, its own position included. The own-message check has to come before
    // it, or the cabinet would be entered as its own neighbour.
    if (!irdamgr_profile->faces(port, words[IRDAMGR_WORD_POSITION])) {
        irdamgr_Reject(port, message);
        return;
    }
    // Whatever the message's kind, a sender that can face the port is entered. The updates further
    // down then meet the same words and add no change, unless the list was cleared in between.
    irdamgr_UpdateEntry(port, words);
    std::printf("IRDAMGR_ProcessRxMessage: PORT=%d, id=%2.2x,custom=%2.2x, irda=%2.2x\n pos=%d, hardware "
                "info=%8.8x-%8.8x, mstick=%d\n",
                port, message->id, words[IRDAMGR_WORD_CUSTOM], words[IRDAMGR_WORD_IRDA],
                int(words[IRDAMGR_WORD_POSITION]), words[IRDAMGR_WORD_HARDWARE0], words[IRDAMGR_WORD_HARDWARE1],
                int(MAIN_TickGet()));
    if (message->flags & MANDOLIN_FLAG_REPLY)
        irdamgr_Replied(port, message);
    else
        irdamgr_Requested(port, message);
}

} // namespace

// Empties the FIFO message by message until MANDOLIN_TakeFromRing gives 0. Each message overwrites
// the one before, so nothing may keep a pointer into it after irdamgr_Handle returns.
void IRDAMGR_ProcessRxMessage(int port)
{
    if (port < 0 || port >= irdamgr_profile->ports)
        return;
    RingBuffer* fifo = &irdamgr_RxFifo[port];
    MandolinReadError error;
    while (MANDOLIN_TakeFromRing(fifo, &irdamgr_rxMessage, irdamgr_rxPayload, &error) != 0)
        irdamgr_Handle(port, &irdamgr_rxMessage);
}
