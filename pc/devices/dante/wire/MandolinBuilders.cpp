#include "devices/dante/wire/MandolinHandlers.h"

#include <cstring>
#include <initializer_list>

namespace zok {

namespace {

enum : uint32_t {
    FILE_OPEN_READ = 0x80000000u,
    PAIR_ADDRESSING = 0x20000000u,
    SUBSCRIBE_ADDRESSING = 0x1F000000u,
    NODE_DANTE_MODULE = 1,
    NODE_DSP1 = 3,
    NODE_DSP2 = 4,
    NODE_DSP3 = 5
};

bool finish(MandolinMsg* message, uint8_t seq, uint8_t id, uint32_t length, uint8_t flags = 0)
{
    message->id = id;
    message->flags = flags;
    message->length = static_cast<uint16_t>(length);
    MandolinMsg_finalise(message, seq);
    return true;
}

bool words(MandolinMsg* message, uint8_t seq, uint8_t id, std::initializer_list<uint32_t> payload,
           uint8_t flags = 0)
{
    if (!message->payload)
        return false;
    uint32_t i = 0;
    for (uint32_t word : payload)
        message->payload[i++] = word;
    return finish(message, seq, id, i, flags);
}

// Bytes placed in wire order from a word boundary on, the last word padded with zeros.
uint32_t packBytes(uint32_t* out, const uint8_t* bytes, uint32_t count)
{
    const uint32_t wordCount = (count + 3) / 4;
    for (uint32_t w = 0; w < wordCount; ++w) {
        uint32_t word = 0;
        for (uint32_t b = 0; b < 4; ++b) {
            const uint32_t k = 4 * w + b;
            word = word << 8 | (k < count ? bytes[k] : 0u);
        }
        out[w] = word;
    }
    return wordCount;
}

// A text with at least one NUL behind it, zero-padded to a whole word.
uint32_t packText(uint32_t* out, const char* text)
{
    return packBytes(out, reinterpret_cast<const uint8_t*>(text), uint32_t(std::strlen(text) + 1));
}

bool micSweepStart(MandolinMsg* message, uint8_t seq, uint32_t command, uint32_t channel, float level,
                   uint32_t burst, uint32_t a, uint32_t b)
{
    uint32_t levelWord = 0;
    std::memcpy(&levelWord, &level, sizeof levelWord);
    return words(message, seq, MANDOLIN_ID_CUSTOM,
                 {MANDOLIN_CUSTOM_MICSWEEP, command, channel, levelWord, burst, a, b});
}

bool irdaWithValues(MandolinMsg* message, uint8_t seq, uint32_t command, uint32_t a1, uint32_t a2, uint32_t a3)
{
    if (a2 == 0 && a3 == 0)
        return words(message, seq, MANDOLIN_ID_CUSTOM, {MANDOLIN_CUSTOM_IRDA, command, a1});
    return words(message, seq, MANDOLIN_ID_CUSTOM, {MANDOLIN_CUSTOM_IRDA, command, a1, a2, a3});
}

bool nestedReboot(MandolinMsg* message, uint8_t seq, uint32_t node, uint32_t rebootType)
{
    return words(message, seq, MANDOLIN_ID_NESTED, {node | uint32_t(MANDOLIN_ID_REBOOT) << 16, rebootType});
}

} // namespace

bool MandolinHandlers::MandolinMsg_buildPing(MandolinMsg* message, uint8_t seq) const
{
    message->payload = nullptr;
    return finish(message, seq, MANDOLIN_ID_PING, 0);
}

bool MandolinHandlers::MandolinMsg_buildGetHardwareInfo(MandolinMsg* message, uint8_t seq, uint32_t a1) const
{
    if (a1 == 0)
        return finish(message, seq, MANDOLIN_ID_GET_HARDWARE_INFO, 0);
    return words(message, seq, MANDOLIN_ID_GET_HARDWARE_INFO, {a1});
}

bool MandolinHandlers::MandolinMsg_buildHardwareInfoReply(MandolinMsg* message, uint8_t seq, uint32_t a1,
                                                          uint32_t a2) const
{
    return words(message, seq, MANDOLIN_ID_GET_HARDWARE_INFO, {a1, a2}, MANDOLIN_FLAG_REPLY);
}

bool MandolinHandlers::MandolinMsg_buildGetSoftwareInfo(MandolinMsg* message, uint8_t seq) const
{
    return finish(message, seq, MANDOLIN_ID_GET_SOFTWARE_INFO, 0);
}

bool MandolinHandlers::MandolinMsg_buildReboot(MandolinMsg* message, uint8_t seq, uint32_t rebootType) const
{
    return words(message, seq, MANDOLIN_ID_REBOOT, {rebootType});
}

bool MandolinHandlers::MandolinMsg_buildSystemEvent(MandolinMsg* message, uint8_t seq, uint32_t event) const
{
    return words(message, seq, MANDOLIN_ID_TRIGGER_SYSTEM_EVENT, {event});
}

bool MandolinHandlers::MandolinMsg_buildConnect(MandolinMsg* message, uint8_t seq, uint32_t a1, uint32_t a2) const
{
    if (a1 == 0)
        return words(message, seq, MANDOLIN_ID_TRIGGER_SYSTEM_EVENT, {MANDOLIN_EVENT_CONNECT, a1});
    return words(message, seq, MANDOLIN_ID_TRIGGER_SYSTEM_EVENT, {MANDOLIN_EVENT_CONNECT, a1, a2});
}

bool MandolinHandlers::MandolinMsg_buildIdentify(MandolinMsg* message, uint8_t seq, uint32_t durationMs) const
{
    return words(message, seq, MANDOLIN_ID_TRIGGER_SYSTEM_EVENT, {MANDOLIN_EVENT_IDENTIFY, durationMs});
}

bool MandolinHandlers::MandolinMsg_buildSyncCurrentState(MandolinMsg* message, uint8_t seq) const
{
    return MandolinMsg_buildSystemEvent(message, seq, MANDOLIN_EVENT_SYNC_CURRENT_STATE);
}

bool MandolinHandlers::MandolinMsg_buildBeginUpdate(MandolinMsg* message, uint8_t seq) const
{
    return MandolinMsg_buildSystemEvent(message, seq, MANDOLIN_EVENT_BEGIN_UPDATE);
}

bool MandolinHandlers::MandolinMsg_buildEndUpdate(MandolinMsg* message, uint8_t seq) const
{
    return MandolinMsg_buildSystemEvent(message, seq, MANDOLIN_EVENT_END_UPDATE);
}

bool MandolinHandlers::MandolinMsg_buildProcessFiles(MandolinMsg* message, uint8_t seq) const
{
    return MandolinMsg_buildSystemEvent(message, seq, MANDOLIN_EVENT_PROCESS_FILES);
}

bool MandolinHandlers::MandolinMsg_buildLoadSnapshot(MandolinMsg* message, uint8_t seq, uint32_t snapshot) const
{
    return words(message, seq, MANDOLIN_ID_TRIGGER_APPLICATION_EVENT,
                 {MANDOLIN_APP_LOAD_SNAPSHOT, snapshot ? snapshot : 1});
}

bool MandolinHandlers::MandolinMsg_buildStoreSnapshot(MandolinMsg* message, uint8_t seq, uint32_t snapshot) const
{
    return words(message, seq, MANDOLIN_ID_TRIGGER_APPLICATION_EVENT,
                 {MANDOLIN_APP_STORE_SNAPSHOT, snapshot ? snapshot : 1});
}

bool MandolinHandlers::MandolinMsg_buildAppEvent67(MandolinMsg* message, uint8_t seq, uint32_t a1) const
{
    return words(message, seq, MANDOLIN_ID_TRIGGER_APPLICATION_EVENT, {MANDOLIN_APP_EVENT_67, a1});
}

bool MandolinHandlers::MandolinMsg_buildAppEvent69(MandolinMsg* message, uint8_t seq) const
{
    return words(message, seq, MANDOLIN_ID_TRIGGER_APPLICATION_EVENT, {MANDOLIN_APP_EVENT_69});
}

bool MandolinHandlers::MandolinMsg_buildTest128(MandolinMsg* message, uint8_t seq) const
{
    return words(message, seq, MANDOLIN_ID_TEST, {MANDOLIN_TEST_128});
}

bool MandolinHandlers::MandolinMsg_buildTest129(MandolinMsg* message, uint8_t seq, uint32_t a1) const
{
    if (a1 == 0)
        return words(message, seq, MANDOLIN_ID_TEST, {MANDOLIN_TEST_129});
    return words(message, seq, MANDOLIN_ID_TEST, {MANDOLIN_TEST_129, a1});
}

bool MandolinHandlers::MandolinMsg_buildGetFileInfo(MandolinMsg* message, uint8_t seq, uint32_t fileId) const
{
    return words(message, seq, MANDOLIN_ID_GET_INFO, {MANDOLIN_INFO_FILE, fileId});
}

bool MandolinHandlers::MandolinMsg_buildFileOpen(MandolinMsg* message, uint8_t seq, const char* name,
                                                 uint32_t value, bool write) const
{
    if (!message->payload)
        return false;
    message->payload[0] = (value & 0xFFFFFF) | (write ? 0u : uint32_t(FILE_OPEN_READ));
    const uint32_t nameWords = packText(message->payload + 1, name);
    return finish(message, seq, MANDOLIN_ID_FILE_OPEN, 1 + nameWords);
}

bool MandolinHandlers::MandolinMsg_buildFileOpenRaw(MandolinMsg* message, uint8_t seq, const uint8_t* bytes,
                                                    uint32_t count) const
{
    if (!message->payload)
        return false;
    return finish(message, seq, MANDOLIN_ID_FILE_OPEN, packBytes(message->payload, bytes, count));
}

bool MandolinHandlers::MandolinMsg_buildFileClose(MandolinMsg* message, uint8_t seq, uint32_t fileId) const
{
    return words(message, seq, MANDOLIN_ID_FILE_CLOSE, {fileId});
}

bool MandolinHandlers::MandolinMsg_buildGetFile(MandolinMsg* message, uint8_t seq, uint32_t a1, uint32_t a2,
                                                uint32_t a3, uint32_t a4) const
{
    return words(message, seq, MANDOLIN_ID_GET_FILE, {a1, a2, a3, a4});
}

bool MandolinHandlers::MandolinMsg_buildPostFile(MandolinMsg* message, uint8_t seq, uint32_t a1, uint32_t a2,
                                                 uint32_t a3, const uint8_t* bytes, uint32_t count) const
{
    if (!message->payload)
        return false;
    message->payload[0] = a1;
    message->payload[1] = a2;
    message->payload[2] = a3;
    message->payload[3] = count;
    return finish(message, seq, MANDOLIN_ID_POST_FILE, 4 + packBytes(message->payload + 4, bytes, count));
}

bool MandolinHandlers::MandolinMsg_buildGetMaxWords(MandolinMsg* message, uint8_t seq) const
{
    return words(message, seq, MANDOLIN_ID_GET_SYSTEM_STATUS, {MANDOLIN_STATUS_MAX_MSG_WORDS});
}

bool MandolinHandlers::MandolinMsg_buildMaxWordsReply(MandolinMsg* message, uint8_t seq, uint32_t maxWords) const
{
    return words(message, seq, MANDOLIN_ID_GET_SYSTEM_STATUS, {MANDOLIN_STATUS_MAX_MSG_WORDS, maxWords},
                 MANDOLIN_FLAG_REPLY);
}

bool MandolinHandlers::MandolinMsg_buildGetSystemStatus10(MandolinMsg* message, uint8_t seq) const
{
    return words(message, seq, MANDOLIN_ID_GET_SYSTEM_STATUS, {MANDOLIN_STATUS_10});
}

bool MandolinHandlers::MandolinMsg_buildGetParameters(MandolinMsg* message, uint8_t seq, uint32_t group,
                                                      const uint32_t* ids, uint32_t count) const
{
    if (!message->payload || count == 0)
        return false;
    message->payload[0] = ids[0];
    message->payload[1] = PAIR_ADDRESSING | group << 8;
    for (uint32_t i = 1; i < count; ++i)
        message->payload[i + 1] = ids[i];
    return finish(message, seq, MANDOLIN_ID_GET_APPLICATION_PARAMETER, count + 1);
}

bool MandolinHandlers::MandolinMsg_buildSetParameters(MandolinMsg* message, uint8_t seq, uint32_t group,
                                                      const uint32_t* ids, const uint32_t* values, uint32_t count,
                                                      bool noReply) const
{
    if (!message->payload || count == 0)
        return false;
    if (count > SET_PARAMETERS_MAX)
        count = SET_PARAMETERS_MAX;
    message->payload[0] = ids[0];
    message->payload[1] = PAIR_ADDRESSING | (group & 0xFF) << 8;
    message->payload[2] = values[0];
    for (uint32_t i = 1; i < count; ++i) {
        message->payload[2 * i + 1] = ids[i];
        message->payload[2 * i + 2] = values[i];
    }
    return finish(message, seq, MANDOLIN_ID_SET_APPLICATION_PARAMETER, 2 * count + 1,
                  noReply ? MANDOLIN_FLAG_NO_REPLY : 0);
}

bool MandolinHandlers::MandolinMsg_buildSubscribeParameters(MandolinMsg* message, uint8_t seq, uint32_t rate,
                                                            uint32_t listId, uint32_t group) const
{
    return words(message, seq, MANDOLIN_ID_SUBSCRIBE_APPLICATION_PARAMETER,
                 {listId, SUBSCRIBE_ADDRESSING | (group & 0xFF) << 8, (rate & 0xFFFF) << 16});
}

bool MandolinHandlers::MandolinMsg_buildCreateParameterList(MandolinMsg* message, uint8_t seq, uint32_t listId,
                                                            const uint32_t* values, uint32_t count) const
{
    if (count == 0)
        return words(message, seq, MANDOLIN_ID_CREATE_PARAMETER_LIST, {listId, 0});
    if (!message->payload)
        return false;
    message->payload[0] = listId;
    for (uint32_t i = 0; i < count; ++i)
        message->payload[i + 1] = values[i];
    return finish(message, seq, MANDOLIN_ID_CREATE_PARAMETER_LIST, count + 1);
}

bool MandolinHandlers::MandolinMsg_buildLinuxCommand(MandolinMsg* message, uint8_t seq, const char* command) const
{
    if (!message->payload)
        return false;
    message->payload[0] = MANDOLIN_CUSTOM_LINUX_COMMAND;
    return finish(message, seq, MANDOLIN_ID_CUSTOM, 1 + packText(message->payload + 1, command));
}

bool MandolinHandlers::MandolinMsg_buildMicSweep1(MandolinMsg* message, uint8_t seq, uint32_t channel, float level,
                                                  uint32_t burst, uint32_t a, uint32_t b) const
{
    return micSweepStart(message, seq, 1, channel, level, burst, a, b);
}

bool MandolinHandlers::MandolinMsg_buildMicSweep2(MandolinMsg* message, uint8_t seq) const
{
    return words(message, seq, MANDOLIN_ID_CUSTOM, {MANDOLIN_CUSTOM_MICSWEEP, 2});
}

bool MandolinHandlers::MandolinMsg_buildMicSweep3(MandolinMsg* message, uint8_t seq) const
{
    return words(message, seq, MANDOLIN_ID_CUSTOM, {MANDOLIN_CUSTOM_MICSWEEP, 3});
}

bool MandolinHandlers::MandolinMsg_buildMicSweep4(MandolinMsg* message, uint8_t seq, uint32_t channel, float level,
                                                  uint32_t burst, uint32_t a, uint32_t b) const
{
    return micSweepStart(message, seq, 4, channel, level, burst, a, b);
}

bool MandolinHandlers::MandolinMsg_buildMicSweep5(MandolinMsg* message, uint8_t seq) const
{
    return words(message, seq, MANDOLIN_ID_CUSTOM, {MANDOLIN_CUSTOM_MICSWEEP, 5});
}

bool MandolinHandlers::MandolinMsg_buildMicSweep6(MandolinMsg* message, uint8_t seq) const
{
    return words(message, seq, MANDOLIN_ID_CUSTOM, {MANDOLIN_CUSTOM_MICSWEEP, 6});
}

bool MandolinHandlers::MandolinMsg_buildMicSweep8(MandolinMsg* message, uint8_t seq) const
{
    return words(message, seq, MANDOLIN_ID_CUSTOM, {MANDOLIN_CUSTOM_MICSWEEP, 8});
}

bool MandolinHandlers::MandolinMsg_buildMicSweep9(MandolinMsg* message, uint8_t seq) const
{
    return words(message, seq, MANDOLIN_ID_CUSTOM, {MANDOLIN_CUSTOM_MICSWEEP, 9});
}

bool MandolinHandlers::MandolinMsg_buildIrda1(MandolinMsg* message, uint8_t seq) const
{
    return words(message, seq, MANDOLIN_ID_CUSTOM, {MANDOLIN_CUSTOM_IRDA, 1});
}

bool MandolinHandlers::MandolinMsg_buildIrda2(MandolinMsg* message, uint8_t seq) const
{
    return words(message, seq, MANDOLIN_ID_CUSTOM, {MANDOLIN_CUSTOM_IRDA, 2});
}

bool MandolinHandlers::MandolinMsg_buildIrda3(MandolinMsg* message, uint8_t seq, uint32_t a1, uint32_t a2,
                                              uint32_t a3) const
{
    return irdaWithValues(message, seq, 3, a1, a2, a3);
}

bool MandolinHandlers::MandolinMsg_buildIrda4(MandolinMsg* message, uint8_t seq, uint32_t a1, uint32_t a2,
                                              uint32_t a3) const
{
    return irdaWithValues(message, seq, 4, a1, a2, a3);
}

bool MandolinHandlers::MandolinMsg_buildGetDiagnostics(MandolinMsg* message, uint8_t seq, uint32_t a1) const
{
    return words(message, seq, MANDOLIN_ID_CUSTOM, {MANDOLIN_CUSTOM_DIAGNOSTIC, 1, a1 & 0xFF});
}

bool MandolinHandlers::MandolinMsg_buildSetTime(MandolinMsg* message, uint8_t seq, uint32_t year, uint32_t month,
                                                uint32_t day, uint32_t hour, uint32_t minute, uint32_t second) const
{
    const uint32_t date = (year & 0xFFFF) << 16 | (month & 0xFF) << 8 | (day & 0xFF);
    const uint32_t time = (hour & 0xFF) << 16 | (minute & 0xFF) << 8 | (second & 0xFF);
    return words(message, seq, MANDOLIN_ID_CUSTOM, {MANDOLIN_CUSTOM_TIME, 1, date, time});
}

bool MandolinHandlers::MandolinMsg_buildTiltCommand(MandolinMsg* message, uint8_t seq, uint32_t axes) const
{
    return words(message, seq, MANDOLIN_ID_CUSTOM, {MANDOLIN_CUSTOM_TILTSENSOR, 2, axes & 3});
}

bool MandolinHandlers::MandolinMsg_buildGetApiState(MandolinMsg* message, uint8_t seq) const
{
    return words(message, seq, MANDOLIN_ID_CUSTOM, {MANDOLIN_CUSTOM_GET_API_STATE});
}

bool MandolinHandlers::MandolinMsg_buildVelmaricApiEnable(MandolinMsg* message, uint8_t seq, bool on) const
{
    return words(message, seq, MANDOLIN_ID_CUSTOM, {MANDOLIN_CUSTOM_SET_API_STATE, on ? 1u : 0u});
}

bool MandolinHandlers::MandolinMsg_buildRebootNode1(MandolinMsg* message, uint8_t seq, uint32_t rebootType) const
{
    return nestedReboot(message, seq, NODE_DANTE_MODULE, rebootType);
}

bool MandolinHandlers::MandolinMsg_buildRebootNode3(MandolinMsg* message, uint8_t seq, uint32_t rebootType) const
{
    return nestedReboot(message, seq, NODE_DSP1, rebootType);
}

bool MandolinHandlers::MandolinMsg_buildRebootNode4(MandolinMsg* message, uint8_t seq, uint32_t rebootType) const
{
    return nestedReboot(message, seq, NODE_DSP2, rebootType);
}

bool MandolinHandlers::MandolinMsg_buildRebootNode5(MandolinMsg* message, uint8_t seq, uint32_t rebootType) const
{
    return nestedReboot(message, seq, NODE_DSP3, rebootType);
}

bool MandolinHandlers::MandolinMsg_buildNested(MandolinMsg* message, uint8_t seq, const MandolinMsg* inner,
                                               uint32_t node) const
{
    if (!message->payload || !inner)
        return false;
    message->payload[0] = (node & 0xFFFF) | uint32_t(inner->id) << 16;
    for (uint32_t i = 0; i < inner->length; ++i)
        message->payload[i + 1] = inner->payload[i];
    return finish(message, seq, MANDOLIN_ID_NESTED, inner->length + 1u);
}

} // namespace zok
