/*
 * Answers the small system messages. A handler either returns a status code for its caller to
 * answer with, or sends its own reply and returns the "no further reply" code so that the request
 * is not answered twice. Status answers are built in a local word array whose first word repeats
 * the id that was asked for; helpers fill in the words after it and return the total count. The
 * boot code set by one message is kept here for a later status request to read.
 */
#include "governor/MandolinSystem.h"

#include "governor/GovernorVariant.h"
#include "governor/Main.h"
#include "governor/MainLoop.h"
#include "governor/MandolinRequests.h"
#include "governor/MandolinSend.h"
#include "governor/ParamSnapshots.h"
#include "governor/ParamStateUpload.h"
#include "governor/PortDesc.h"
#include "governor/RecordLog.h"
#include "governor/UpgradeManager.h"
#include "mandolin/MandolinIds.h"

#include <cstdio>

namespace {

// The word counts include the leading id word: the queue status is 1 + 5 slots * 4 words = 21, and
// the transfer times are 1 + 5 = 6. They must change together with mandolin_statusSlots.
enum {
    mandolin_maxMessageWords = 2050,
    mandolin_softwareInfoWords = 13,
    mandolin_queueStatusWords = 21,
    mandolin_transferTimeWords = 6,
    mandolin_disconnectUpgrading = 4,
    mandolin_sysStatusCrc = 10,
    mandolin_sysStatusTransferTimes = 11,
    mandolin_sysStatusQueues = 12,
    mandolin_sysStateResync = 13,
    mandolin_recordFromDante = 6,
    // DSP 1's; each further DSP's type is one more.
    mandolin_recordFromDsp = 7,
    mandolin_notifySaveRecord = 11
};

// Zero until a SET_SYSTEM_STATE message stores a code; GET_SYSTEM_STATUS reads it back.
uint32_t mandolin_bootCode;

// The port slots of the status replies: two DSP slots, then Brooklyn and
// the sockets. A DSP the build lacks leaves its slot zero.
enum { mandolin_statusDspSlots = 2, mandolin_statusSlots = 5 };

// Gives null for a DSP slot without a port, so callers must check. Slots 2, 3 and 4 are Brooklyn,
// socket 0 and socket 1. The slot is not range-checked and must stay below mandolin_statusSlots.
PortDesc* mandolin_StatusPort(uint32_t slot)
{
    if (slot < mandolin_statusDspSlots)
        return PORTDESC_DspPort(slot);
    PortDesc* const others[] = {&g_PortBrooklyn, &g_PortSocket0, &g_PortSocket1};
    return others[slot - mandolin_statusDspSlots];
}

// The port type sits above the low byte and the index within it: type 2, index 1 gives 0x201. No
// owner gives 0.
uint32_t mandolin_LockWord(const PortDesc* owner)
{
    return owner ? (owner->portType << 8) + owner->portIndex : 0;
}

// A peer that asks for the message size is taking up contact: it learns
// first whether an upgrade or a lock keeps it out.
void mandolin_ConnectStep(PortDesc* port)
{
    if (!port || port->peer.connected)
        return;
    // The upgrade is tested first, so it wins over a lock. Both refusals leave the connected flag
    // clear, and the peer goes through these checks again the next time it asks.
    if (UPM_OwnerGet()) {
        MANDOLIN_SendDisconnect(port, mandolin_disconnectUpgrading, 0);
    } else if (UPM_LockFlag()) {
        MANDOLIN_SendLockChanges(port, true, mandolin_LockWord(UPM_LockValue()), 3);
    } else {
        // Once the flag is set, further size requests from this peer get their answer but no
        // second connect message.
        port->peer.connected = 1;
        MANDOLIN_SendConnect(port, 0);
    }
}

// Copies the label behind the id word up to and including its first zero word, and returns the
// count with the id word. A label of A, B, 0 fills words 1 to 3 and returns 4. The array must hold
// 1 + PRM_LABEL_WORDS words.
uint32_t mandolin_LabelAnswer(uint32_t* words)
{
    uint32_t label[PRM_LABEL_WORDS];
    PRM_SystemLabel(label);
    uint32_t count = 0;
    while (count < PRM_LABEL_WORDS) {
        words[1 + count] = label[count];
        if (label[count++] == 0)
            return 1 + count;
    }
    // Reached only when no label word was zero: clearing the top byte of the last one leaves a
    // zero byte in a label that fills all its words.
    words[PRM_LABEL_WORDS] &= 0x00FFFFFFu;
    return 1 + count;
}

uint32_t mandolin_IpAddressWord(void)
{
    char text[64];
    uint32_t number = 0;
    if (!SOCKETSRV_GetIPAddress(text, sizeof text, &number))
        return 0;
    // Reverses the byte order: 0xC0A80164 becomes 0x6401A8C0. A reply of 0 means that no address
    // could be read.
    return ((number & 0xFF) << 24) | ((number & 0xFF00) << 8) | ((number >> 8) & 0xFF00) | (number >> 24);
}

// How long each port's last complete current-state transfer took, in ms.
uint32_t mandolin_TransferTimes(uint32_t* words)
{
    for (uint32_t slot = 0; slot < mandolin_statusSlots; ++slot) {
        PortDesc* port = mandolin_StatusPort(slot);
        words[1 + slot] = port ? uint32_t(port->stateUpload.elapsed) : 0;
    }
    return mandolin_transferTimeWords;
}

// Each slot takes four words, the port and the fill of its three queues, so slot s starts at word
// 1 + 4 * s. An absent port writes four zeros, which keeps the later slots in place.
uint32_t mandolin_QueueStatus(uint32_t* words)
{
    uint32_t at = 1;
    for (uint32_t slot = 0; slot < mandolin_statusSlots; ++slot) {
        PortDesc* port = mandolin_StatusPort(slot);
        words[at++] = port ? (port->portType << 8) + port->portIndex : 0;
        words[at++] = port ? RingBuffer_Used(&port->mandolinRx) : 0;
        words[at++] = port ? RingBuffer_Used(&port->requestFifo) : 0;
        words[at++] = port ? RingBuffer_Used(&port->replyFifo) : 0;
    }
    return mandolin_queueStatusWords;
}

void mandolin_SaveRecord(uint8_t type)
{
    std::printf("SAVING A RECORD: TYPE=%d\n", type);
    RECLOG_AppendToEachLog(type);
}

} // namespace

int32_t MANDOLIN_handle_PING(PortDesc* port, MandolinContext* context)
{
    (void)port;
    const MandolinMsg* message = context->message;
    // The low 16 bits of the first word give the wanted reply length: 0x00010005 asks for 5 words.
    // A ping without payload gets an empty reply.
    uint32_t words = message->length > 0 ? message->payload[0] & 0xFFFF : 0;
    if (words > MANDOLIN_REPLY_WORDS)
        words = MANDOLIN_REPLY_WORDS;
    // The buffer is shared by the replies, so what an earlier one left there is cleared.
    for (uint32_t i = 0; i < words; ++i)
        MANDOLIN_ReplyPayload[i] = 0;
    MANDOLIN_SendReplyBuffer(context, words);
    return MANDOLIN_NO_ERROR_NO_FURTHER_REPLY;
}

int32_t MANDOLIN_handle_ADVERTIZE_HARDWARE_INFO(PortDesc* port, MandolinContext* context)
{
    (void)port;
    if (context->message->length == 0)
        return MANDOLIN_ERROR_INVALID_DATA;
    // The advertised data is not read; it only has to be present.
    const uint32_t taken = 1;
    return MANDOLIN_AnswerWords(context, &taken, 1);
}

int32_t MANDOLIN_handle_GET_HARDWARE_INFO(PortDesc* port, MandolinContext* context)
{
    (void)port;
    std::printf("Get hardware info message rx\n");
    if (context->message->length > 0)
        return MANDOLIN_ERROR_LENGTH_MISMATCH;
    uint32_t identity[2];
    MAIN_HardwareIdentityGet(identity);
    return MANDOLIN_AnswerWords(context, identity, 2);
}

int32_t MANDOLIN_handle_GET_SOFTWARE_INFO(PortDesc* port, MandolinContext* context)
{
    (void)port;
    if (context->message->length > 0)
        return MANDOLIN_ERROR_LENGTH_MISMATCH;
    const GovernorVariant* variant = governor_variant;
    // Six pairs of a value and a fixed number, then the build alone, which makes 13 words. The DSP
    // and Brooklyn versions are those already stored with their ports.
    const uint32_t words[mandolin_softwareInfoWords] = {
        variant->xmlVersion, 2, GOVERNOR_ApplicationVersion(variant), 4, MAIN_KernelVersion(), 7,
        g_PortSharc1.peer.softwareVersion, 7, 0, 6, g_PortBrooklyn.peer.softwareVersion, 5, variant->build};
    MANDOLIN_SendReplyData(context, words, mandolin_softwareInfoWords);
    // The DSPs are asked for their versions after the reply has been sent, so what they answer can
    // only show in a later reply.
    for (uint32_t dsp = 0; dsp < PORTDESC_DspCount(); ++dsp)
        BROOKLYN_SendGetSoftwareInfo(PORTDESC_DspPort(dsp));
    return MANDOLIN_NO_ERROR_NO_FURTHER_REPLY;
}

int32_t MANDOLIN_handle_REBOOT(PortDesc* port, MandolinContext* context)
{
    (void)port;
    const MandolinMsg* message = context->message;
    if (message->length == 0)
        return MANDOLIN_ERROR_INVALID_DATA;
    MAIN_RebootWithType(int(message->payload[0]));
    return MANDOLIN_NO_ERROR;
}

int32_t MANDOLIN_handle_GET_SYSTEM_STATUS(PortDesc* port, MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    if (!message->payload)
        return MANDOLIN_ERROR_INVALID_DATA;
    if (message->length == 0)
        return MANDOLIN_ERROR_LENGTH_MISMATCH;
    // The other words start at zero. The array has the size of the queue status, and every other
    // answer has to fit in it too.
    uint32_t words[mandolin_queueStatusWords] = {message->payload[0]};
    uint32_t count = 1;
    switch (message->payload[0]) {
    case MANDOLIN_SS_BOOT_CODE:
        words[1] = mandolin_bootCode;
        count = 2;
        break;
    case MANDOLIN_SS_MAX_MSG_WORDS:
        words[1] = mandolin_maxMessageWords;
        count = 2;
        break;
    case MANDOLIN_SS_SYSTEM_LABEL:
        count = mandolin_LabelAnswer(words);
        break;
    case MANDOLIN_SS_SYSTEM_IP_ADDRESS:
        words[1] = mandolin_IpAddressWord();
        count = 2;
        break;
    case mandolin_sysStatusCrc:
        words[1] = PRM_SnapshotCrc();
        count = 2;
        break;
    case mandolin_sysStatusTransferTimes:
        count = mandolin_TransferTimes(words);
        break;
    case mandolin_sysStatusQueues:
        count = mandolin_QueueStatus(words);
        break;
    // An unknown id is answered with the id alone.
    default:
        break;
    }
    MANDOLIN_SendReplyData(context, words, count);
    // The size goes out before any connect, lock or disconnect message.
    if (message->payload[0] == MANDOLIN_SS_MAX_MSG_WORDS)
        mandolin_ConnectStep(port);
    return MANDOLIN_NO_ERROR_NO_FURTHER_REPLY;
}

int32_t MANDOLIN_handle_SET_SYSTEM_STATE(PortDesc* port, MandolinContext* context)
{
    const MandolinMsg* message = context->message;
    if (!message->payload)
        return MANDOLIN_ERROR_INVALID_DATA;
    if (message->length == 0)
        return MANDOLIN_ERROR_LENGTH_MISMATCH;
    switch (message->payload[0]) {
    case MANDOLIN_SS_BOOT_CODE:
        if (message->length != 2)
            return MANDOLIN_ERROR_LENGTH_MISMATCH;
        mandolin_bootCode = message->payload[1];
        MAIN_RebootCodeSet(int(mandolin_bootCode));
        return MANDOLIN_NO_ERROR;
    // These values can be read but not set.
    case MANDOLIN_SS_MAX_MSG_WORDS:
    case MANDOLIN_SS_SYSTEM_IP_ADDRESS:
        return MANDOLIN_ERROR_INVALID_DATA;
    case MANDOLIN_SS_SYSTEM_LABEL:
        // Length 0 was turned away above, so the subtraction cannot wrap; a message with only the
        // id passes zero label words.
        PRM_SystemLabelSet(message->payload + 1, message->length - 1u);
        return MANDOLIN_NO_ERROR;
    case mandolin_sysStateResync:
        // Only an explicit second word of 0 starts the transfer; without it the message is
        // accepted and does nothing. The DSPs are restarted even when there is no port to send to.
        if (message->length > 1 && message->payload[1] == 0) {
            if (port)
                PRM_SendStateStart(port, PRM_UPLOAD_START);
            PRM_SendStateRestartDsps();
        }
        return MANDOLIN_NO_ERROR;
    default:
        return MANDOLIN_NO_ERROR;
    }
}

int32_t MANDOLIN_handle_RESET_SYSTEM_STATE(PortDesc* port, MandolinContext* context)
{
    (void)port;
    return context->message->length > 0 ? MANDOLIN_NO_ERROR : MANDOLIN_ERROR_INVALID_DATA;
}

int32_t MANDOLIN_handle_SUBSCRIBE_SYSTEM_STATE(PortDesc* port, MandolinContext* context)
{
    (void)port;
    return context->message->length > 0 ? MANDOLIN_NO_ERROR : MANDOLIN_ERROR_INVALID_DATA;
}

int32_t MANDOLIN_handle_NOTIFY_SYSTEM_EVENT(PortDesc* port, MandolinContext* context)
{
    std::printf("Handling MANDOLIN MSG NOTIFY SYSTEM EVENT message!\n");
    const MandolinMsg* message = context->message;
    if (message->length == 0)
        return MANDOLIN_ERROR_INVALID_DATA;
    if (message->payload[0] == mandolin_notifySaveRecord && port) {
        // A negative index means that the port is not a DSP. DSP index 1 gives record type 8, and
        // ports that are neither DSP nor Brooklyn save nothing.
        int dsp = PORTDESC_DspIndex(port);
        if (dsp >= 0)
            mandolin_SaveRecord(uint8_t(mandolin_recordFromDsp + dsp));
        else if (port->portType == MANDOLIN_PORT_BROOKLYN)
            mandolin_SaveRecord(mandolin_recordFromDante);
    }
    return MANDOLIN_NO_ERROR_NO_FURTHER_REPLY;
}
