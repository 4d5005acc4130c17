#include "mandolin/MandolinBuild.h"

#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinMsgOps.h"

#include <cstring>

namespace {

enum {
    mandolin_SweepSubId = 7,
    mandolin_IrdaEchoSubId = 6,
    mandolin_IrdaInterrogateSubId = 5,
    mandolin_TiltReportSubId = 3,
    // The receiver opens for reading when word 0 is negative.
    mandolin_FileOpenReadMode = 0x80000000u,
    mandolin_FileOpenValueMask = 0xFFFFFF
};

int mandolin_Finish(MandolinMsg* message, uint8_t sequence, uint8_t id, uint8_t flags, uint16_t length)
{
    message->id = id;
    message->flags = flags;
    message->length = length;
    MANDOLIN_FinalizeHeader(message, sequence);
    return 1;
}

// A message whose words are all given.
int mandolin_Words(MandolinMsg* message, uint8_t sequence, uint8_t id, const uint32_t* words, uint16_t count)
{
    if (count > 0 && !message->payload)
        return 0;
    for (uint16_t i = 0; i < count; ++i)
        message->payload[i] = words[i];
    return mandolin_Finish(message, sequence, id, 0, count);
}

int mandolin_Event(MandolinMsg* message, uint8_t sequence, uint32_t subId)
{
    return mandolin_Words(message, sequence, MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT, &subId, 1);
}

int mandolin_EventValue(MandolinMsg* message, uint8_t sequence, uint32_t subId, uint32_t value)
{
    const uint32_t words[2] = {subId, value};
    return mandolin_Words(message, sequence, MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT, words, 2);
}

// Word 1 is the addressing word; the further ids follow it.
int mandolin_GetParameters(MandolinMsg* message, uint8_t sequence, uint32_t addressing, const uint32_t* numbers,
                           uint32_t count)
{
    if (count == 0 || count >= MANDOLIN_MAX_PAYLOAD_WORDS || !message->payload)
        return 0;
    message->payload[0] = numbers[0];
    message->payload[1] = addressing;
    for (uint32_t i = 1; i < count; ++i)
        message->payload[i + 1] = numbers[i];
    return mandolin_Finish(message, sequence, MANDOLIN_MSG_GET_APPLICATION_PARAMETER, 0, uint16_t(count + 1));
}

} // namespace

int MANDOLIN_BuildPing(MandolinMsg* message, uint8_t sequence)
{
    return mandolin_Words(message, sequence, MANDOLIN_MSG_PING, nullptr, 0);
}

int MANDOLIN_BuildGetHardwareInfo(MandolinMsg* message, uint8_t sequence)
{
    return mandolin_Words(message, sequence, MANDOLIN_MSG_GET_HARDWARE_INFO, nullptr, 0);
}

int MANDOLIN_BuildGetSoftwareInfo(MandolinMsg* message, uint8_t sequence)
{
    return mandolin_Words(message, sequence, MANDOLIN_MSG_GET_SOFTWARE_INFO, nullptr, 0);
}

int MANDOLIN_BuildReboot(MandolinMsg* message, uint8_t sequence, uint32_t rebootType)
{
    return mandolin_Words(message, sequence, MANDOLIN_MSG_REBOOT, &rebootType, 1);
}

int MANDOLIN_BuildSyncCurrentState(MandolinMsg* message, uint8_t sequence)
{
    return mandolin_Event(message, sequence, MANDOLIN_SE_SYNC_CURRENT_STATE);
}

int MANDOLIN_BuildLockChanges(MandolinMsg* message, uint8_t sequence, uint32_t value)
{
    return mandolin_EventValue(message, sequence, MANDOLIN_SE_LOCK_CHANGES, value);
}

int MANDOLIN_BuildUnlockChanges(MandolinMsg* message, uint8_t sequence, uint32_t value)
{
    return mandolin_EventValue(message, sequence, MANDOLIN_SE_UNLOCK_CHANGES, value);
}

int MANDOLIN_BuildIdentify(MandolinMsg* message, uint8_t sequence, uint32_t timeout)
{
    return mandolin_EventValue(message, sequence, MANDOLIN_SE_IDENTIFY, timeout);
}

int MANDOLIN_BuildBeginUpdate(MandolinMsg* message, uint8_t sequence)
{
    return mandolin_Event(message, sequence, MANDOLIN_SE_BEGIN_UPDATE);
}

int MANDOLIN_BuildEndUpdate(MandolinMsg* message, uint8_t sequence)
{
    return mandolin_Event(message, sequence, MANDOLIN_SE_END_UPDATE);
}

int MANDOLIN_BuildProcessFiles(MandolinMsg* message, uint8_t sequence)
{
    return mandolin_Event(message, sequence, MANDOLIN_SE_PROCESS_FILES);
}

int MANDOLIN_BuildApplicationEvent(MandolinMsg* message, uint8_t sequence, uint32_t value)
{
    if (!message->payload)
        return 0;
    message->payload[0] = value;
    return mandolin_Finish(message, sequence, MANDOLIN_MSG_TRIGGER_APPLICATION_EVENT, 0, 2);
}

int MANDOLIN_BuildGetFileInfo(MandolinMsg* message, uint8_t sequence, uint32_t fileId)
{
    const uint32_t words[2] = {MANDOLIN_GI_FILE, fileId};
    return mandolin_Words(message, sequence, MANDOLIN_MSG_GET_INFO, words, 2);
}

int MANDOLIN_SetStringPayload(MandolinMsg* message, uint8_t sequence, uint32_t value, const char* name,
                              const void* data)
{
    if (!message->payload || !name)
        return 0;
    uint32_t nameBytes = uint32_t(std::strlen(name)) + 1;
    uint32_t words = (4 + nameBytes + 3) / 4;
    message->payload[0] = (value & mandolin_FileOpenValueMask) | (data ? 0u : uint32_t(mandolin_FileOpenReadMode));
    MANDOLIN_PackBytes(message->payload + 1, reinterpret_cast<const uint8_t*>(name), nameBytes);
    return mandolin_Finish(message, sequence, MANDOLIN_MSG_FILE_OPEN, 0, uint16_t(words));
}

int MANDOLIN_BuildFileClose(MandolinMsg* message, uint8_t sequence, uint32_t fileId)
{
    return mandolin_Words(message, sequence, MANDOLIN_MSG_FILE_CLOSE, &fileId, 1);
}

int MANDOLIN_BuildGetFile(MandolinMsg* message, uint8_t sequence, uint32_t fileId, uint32_t word1, uint32_t offset,
                          uint32_t count)
{
    const uint32_t words[4] = {fileId, word1, offset, count};
    return mandolin_Words(message, sequence, MANDOLIN_MSG_GET_FILE, words, 4);
}

int MANDOLIN_BuildPostFileEnd(MandolinMsg* message, uint8_t sequence, uint32_t fileId)
{
    const uint32_t words[4] = {fileId, 0, 0, 0};
    return mandolin_Words(message, sequence, MANDOLIN_MSG_POST_FILE, words, 4);
}

int MANDOLIN_BuildPostFile(MandolinMsg* message, uint8_t sequence, uint32_t fileId, uint32_t totalSize,
                           uint32_t position, const uint8_t* bytes, uint32_t count)
{
    uint32_t length = (count + 3) / 4 + 4;
    if (!message->payload || (count > 0 && !bytes) || length > MANDOLIN_MAX_PAYLOAD_WORDS)
        return 0;
    const uint32_t head[4] = {fileId, totalSize, position, count};
    std::memcpy(message->payload, head, sizeof head);
    MANDOLIN_PackBytes(message->payload + 4, bytes, count);
    return mandolin_Finish(message, sequence, MANDOLIN_MSG_POST_FILE, 0, uint16_t(length));
}

int MANDOLIN_BuildGetParameters(MandolinMsg* message, uint8_t sequence, uint32_t target, const uint32_t* numbers,
                                uint32_t count)
{
    return mandolin_GetParameters(message, sequence, target << 8, numbers, count);
}

int MANDOLIN_BuildGetParameterPairs(MandolinMsg* message, uint8_t sequence, uint32_t target, const uint32_t* numbers,
                                    uint32_t count)
{
    return mandolin_GetParameters(message, sequence, MANDOLIN_SET_PAIR_MODE | (target << 8), numbers, count);
}

int MANDOLIN_BuildSetParameters(MandolinMsg* message, uint8_t sequence, uint32_t target, const uint32_t* numbers,
                                const uint32_t* values, uint32_t count, bool noReply)
{
    if (count == 0 || count > MANDOLIN_SET_PAIRS_MAX || !message->payload)
        return 0;
    uint32_t* words = message->payload;
    words[0] = numbers[0];
    words[1] = MANDOLIN_SET_PAIR_MODE | (target << 8);
    words[2] = values[0];
    for (uint32_t i = 1; i < count; ++i) {
        words[2 * i + 1] = numbers[i];
        words[2 * i + 2] = values[i];
    }
    uint8_t flags = noReply ? uint8_t(MANDOLIN_FLAG_NO_REPLY) : uint8_t(0);
    return mandolin_Finish(message, sequence, MANDOLIN_MSG_SET_APPLICATION_PARAMETER, flags, uint16_t(2 * count + 1));
}

int MANDOLIN_BuildSubscribe(MandolinMsg* message, uint8_t sequence, uint32_t listId, uint32_t target,
                            uint32_t rate)
{
    const uint32_t words[3] = {listId, MANDOLIN_SUBSCRIBE_MODE | (target << 8), rate << 16};
    return mandolin_Words(message, sequence, MANDOLIN_MSG_SUBSCRIBE_APPLICATION_PARAMETER, words, 3);
}

int MANDOLIN_BuildCreateParameterList(MandolinMsg* message, uint8_t sequence, uint32_t listId,
                                      const uint32_t* entries, uint32_t count)
{
    if (!message->payload || count >= MANDOLIN_MAX_PAYLOAD_WORDS)
        return 0;
    message->payload[0] = listId;
    message->payload[1] = 0;
    for (uint32_t i = 0; i < count; ++i)
        message->payload[i + 1] = entries[i];
    uint32_t length = count == 0 ? 2 : count + 1;
    return mandolin_Finish(message, sequence, MANDOLIN_MSG_CREATE_PARAMETER_LIST, 0, uint16_t(length));
}

int MANDOLIN_BuildNested(MandolinMsg* message, uint8_t sequence, uint32_t node, const MandolinMsg* inner)
{
    if (!message->payload || inner->length >= MANDOLIN_MAX_PAYLOAD_WORDS)
        return 0;
    message->payload[0] = (node & 0xFFFF) + (uint32_t(inner->id) << 16);
    if (inner->length > 0)
        std::memmove(message->payload + 1, inner->payload, 4u * inner->length);
    return mandolin_Finish(message, sequence, MANDOLIN_MSG_NESTED, 0, uint16_t(inner->length + 1));
}

int MANDOLIN_BuildMakeFactory(MandolinMsg* message, uint8_t sequence)
{
    const uint32_t word = MANDOLIN_CUSTOM_MAKE_FACTORY;
    return mandolin_Words(message, sequence, MANDOLIN_MSG_CUSTOM, &word, 1);
}

int MANDOLIN_BuildSweepDspStart(MandolinMsg* message, uint8_t sequence, const uint32_t arguments[5])
{
    uint32_t words[7] = {MANDOLIN_CUSTOM_MICSWEEP, mandolin_SweepSubId};
    std::memcpy(words + 2, arguments, 5 * sizeof(uint32_t));
    return mandolin_Words(message, sequence, MANDOLIN_MSG_CUSTOM, words, 7);
}

int MANDOLIN_BuildMicsweepDspStart(MandolinMsg* message, uint8_t sequence, uint32_t channel, uint32_t level,
                                   uint32_t burstLength)
{
    const uint32_t words[5] = {MANDOLIN_CUSTOM_MICSWEEP, mandolin_SweepSubId, channel, level, burstLength};
    return mandolin_Words(message, sequence, MANDOLIN_MSG_CUSTOM, words, 5);
}

int MANDOLIN_BuildSweepDspProgress(MandolinMsg* message, uint8_t sequence)
{
    const uint32_t words[2] = {MANDOLIN_CUSTOM_MICSWEEP, 8};
    return mandolin_Words(message, sequence, MANDOLIN_MSG_CUSTOM, words, 2);
}

int MANDOLIN_BuildSweepDspStop(MandolinMsg* message, uint8_t sequence)
{
    const uint32_t words[2] = {MANDOLIN_CUSTOM_MICSWEEP, 9};
    return mandolin_Words(message, sequence, MANDOLIN_MSG_CUSTOM, words, 2);
}

int MANDOLIN_BuildIrdaCommand(MandolinMsg* message, uint8_t sequence, uint32_t command, uint32_t value)
{
    if (command < 1 || command > 4)
        return 0;
    const uint32_t words[3] = {MANDOLIN_CUSTOM_IRDA, command, value};
    return mandolin_Words(message, sequence, MANDOLIN_MSG_CUSTOM, words, command <= 2 ? 2 : 3);
}

int MANDOLIN_BuildIrdaInterrogate(MandolinMsg* message, uint8_t sequence, const uint32_t arguments[3])
{
    const uint32_t words[5] = {MANDOLIN_CUSTOM_IRDA, mandolin_IrdaInterrogateSubId, arguments[0], arguments[1],
                               arguments[2]};
    return mandolin_Words(message, sequence, MANDOLIN_MSG_CUSTOM, words, 5);
}

int MANDOLIN_BuildIrdaEcho(MandolinMsg* message, uint8_t sequence, uint32_t position, const uint8_t* bytes,
                           uint32_t count)
{
    uint32_t length = (count + 3) / 4 + 3;
    if (!message->payload || (count > 0 && !bytes) || length > MANDOLIN_MAX_PAYLOAD_WORDS)
        return 0;
    message->payload[0] = MANDOLIN_CUSTOM_IRDA;
    message->payload[1] = mandolin_IrdaEchoSubId;
    message->payload[2] = position;
    MANDOLIN_PackBytes(message->payload + 3, bytes, count);
    return mandolin_Finish(message, sequence, MANDOLIN_MSG_CUSTOM, 0, uint16_t(length));
}

int MANDOLIN_BuildIrdaEchoShort(MandolinMsg* message, uint8_t sequence, const uint8_t* bytes, uint32_t count)
{
    uint32_t length = count / 4 + 2;
    if (!message->payload || (count > 0 && !bytes) || length > MANDOLIN_MAX_PAYLOAD_WORDS)
        return 0;
    message->payload[0] = MANDOLIN_CUSTOM_IRDA;
    message->payload[1] = mandolin_IrdaEchoSubId;
    for (uint32_t i = 0; i < count / 4; ++i)
        message->payload[2 + i] = bytes[4 * i];
    return mandolin_Finish(message, sequence, MANDOLIN_MSG_CUSTOM, 0, uint16_t(length));
}

int MANDOLIN_BuildTiltReport(MandolinMsg* message, uint8_t sequence, uint32_t value1, uint32_t value2,
                             bool noReply)
{
    if (!message->payload)
        return 0;
    const uint32_t words[4] = {MANDOLIN_CUSTOM_TILTSENSOR, mandolin_TiltReportSubId, value1, value2};
    std::memcpy(message->payload, words, sizeof words);
    uint8_t flags = noReply ? uint8_t(MANDOLIN_FLAG_NO_REPLY) : uint8_t(0);
    return mandolin_Finish(message, sequence, MANDOLIN_MSG_CUSTOM, flags, 4);
}

int MANDOLIN_TestArgumentCount(uint32_t testId)
{
    switch (testId) {
    case 1: case 3: case 7: case 8: case 9: case 71: case 76: case 79:
        return 1;
    case 5: case 6: case 72: case 73:
        return 2;
    case 2: case 75:
        return 3;
    case 77:
        return 6;
    case 4: case 10: case 65: case 66: case 67: case 68: case 69: case 70: case 74: case 78: case 80: case 81:
    case 82:
        return 0;
    default:
        return -1;
    }
}

int MANDOLIN_BuildTest(MandolinMsg* message, uint8_t sequence, uint32_t testId, const uint32_t* arguments)
{
    int count = MANDOLIN_TestArgumentCount(testId);
    if (count < 0 || !message->payload || (count > 0 && !arguments))
        return 0;
    message->payload[0] = testId;
    for (int i = 0; i < count; ++i)
        message->payload[1 + i] = arguments[i];
    return mandolin_Finish(message, sequence, MANDOLIN_MSG_TEST, 0, uint16_t(count + 1));
}
