#include "devices/dante/wire/MandolinHandlers.h"

#include "devices/dante/wire/CMWrap.h"

#include <cstring>

namespace zok {

namespace {

enum : uint32_t {
    TILT_REPORT = 3,
    DIAGNOSTIC_DATA = 1,
    MIC_SWEEP_RUNNING = 2,
    MIC_SWEEP_RESULT_WORDS = 26,
    MIC_SWEEP_RESULT_FIRST_WORD = 4
};

float floatOf(uint32_t word)
{
    float value = 0;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

} // namespace

void MandolinHandlers::MandolinHandlers_clear()
{
    m_table = Table{};
    m_lastNode = 0;
}

void MandolinHandlers::MandolinHandlers_setParameterValues(ParameterValuesFn callback, void* user)
{
    m_table.parameterValues = {callback, user};
}

void MandolinHandlers::MandolinHandlers_setStringValues(StringValuesFn callback, void* user)
{
    m_table.stringValues = {callback, user};
}

void MandolinHandlers::MandolinHandlers_setFileOpenResult(FileOpenResultFn callback, void* user)
{
    m_table.fileOpenResult = callback;
    m_table.fileOpenUser = user;
}

void MandolinHandlers::MandolinHandlers_setFileOpenCode(FileOpenCodeFn callback, void* user)
{
    m_table.fileOpenCode = callback;
    m_table.fileOpenUser = user;
}

void MandolinHandlers::MandolinHandlers_setProcessFilesReply(ProcessFilesReplyFn callback, void* user)
{
    m_table.processFilesReply = {callback, user};
}

void MandolinHandlers::MandolinHandlers_setFileInfoReply(FileInfoReplyFn callback, void* user)
{
    m_table.fileInfoReply = {callback, user};
}

void MandolinHandlers::MandolinHandlers_setAnyRequest(AnyRequestFn callback, void* user)
{
    m_table.anyRequest = {callback, user};
}

void MandolinHandlers::MandolinHandlers_setAnyReply(AnyReplyFn callback, void* user)
{
    m_table.anyReply = {callback, user};
}

void MandolinHandlers::MandolinHandlers_setSoftwareInfoReply(SoftwareInfoReplyFn callback, void* user)
{
    m_table.softwareInfoReply = {callback, user};
}

void MandolinHandlers::MandolinHandlers_setHardwareInfoReply(HardwareInfoReplyFn callback, void* user)
{
    m_table.hardwareInfoReply = {callback, user};
}

void MandolinHandlers::MandolinHandlers_setFileDataReply(FileDataReplyFn callback, void* user)
{
    m_table.fileDataReply = {callback, user};
}

void MandolinHandlers::MandolinHandlers_setDiagnosticReply(DiagnosticReplyFn callback, void* user)
{
    m_table.diagnosticReply = {callback, user};
}

void MandolinHandlers::MandolinHandlers_setTiltRequest(TiltRequestFn callback, void* user)
{
    m_table.tiltRequest = {callback, user};
}

void MandolinHandlers::MandolinHandlers_setMicSweepReply(MicSweepReplyFn callback, void* user)
{
    m_table.micSweepReply = {callback, user};
}

void MandolinHandlers::MandolinHandlers_setSystemEventReply(SystemEventReplyFn callback, void* user)
{
    m_table.systemEventReply = {callback, user};
}

void MandolinHandlers::MandolinHandlers_setTestRequest(TestRequestFn callback, void* user)
{
    m_table.testRequest = {callback, user};
}

void MandolinHandlers::MandolinHandlers_setApiStateReply(ApiStateReplyFn callback, void* user)
{
    m_table.apiStateReply = {callback, user};
}

uint32_t MandolinHandlers::MandolinHandlers_lastNode() const
{
    return m_lastNode;
}

int MandolinHandlers::MandolinHandlers_dispatch(const MandolinMsg* message)
{
    m_lastNode = 0;
    MandolinMsg inner;
    if (message->id == MANDOLIN_ID_NESTED && message->payload && message->length > 0) {
        const uint32_t word0 = message->payload[0];
        inner = *message;
        inner.id = uint8_t(word0 >> 16);
        inner.length = uint16_t(message->length - 1);
        inner.payload = inner.length > 0 ? message->payload + 1 : nullptr;
        m_lastNode = word0 & 0xFFFF;
        message = &inner;
    }
    if (message->flags & MANDOLIN_FLAG_REPLY) {
        if (!dispatchReply(message) && m_table.anyReply.callback)
            m_table.anyReply.callback(message, m_table.anyReply.user);
        return 0;
    }
    dispatchRequest(message);
    if (!m_table.anyRequest.callback)
        return 0;
    return m_table.anyRequest.callback(message, m_table.anyRequest.user);
}

bool MandolinHandlers::dispatchReply(const MandolinMsg* message)
{
    const uint32_t length = message->payload ? message->length : 0;
    const uint32_t* words = message->payload;
    switch (message->id) {
    case MANDOLIN_ID_GET_HARDWARE_INFO: {
        if (!m_table.hardwareInfoReply.callback)
            return false;
        uint32_t top = 0, middle = 0, low = 0, word1 = 0, word2 = 0, word3 = 0;
        if (!MandolinMsg_decodeInfoWord(message, &top, &middle, &low, &word1, &word2, &word3))
            return false;
        m_table.hardwareInfoReply.callback(message, top, middle, low, word1, word2, word3,
                                           m_table.hardwareInfoReply.user);
        return true;
    }
    case MANDOLIN_ID_GET_SOFTWARE_INFO: {
        int32_t first[SOFTWARE_INFO_ENTRIES];
        uint32_t second[SOFTWARE_INFO_ENTRIES];
        uint32_t count = 0;
        if (!m_table.softwareInfoReply.callback
            || !MandolinMsg_decodePairs(message, first, second, &count, SOFTWARE_INFO_ENTRIES))
            return false;
        m_table.softwareInfoReply.callback(message, first, second, count, m_table.softwareInfoReply.user);
        return true;
    }
    case MANDOLIN_ID_TRIGGER_SYSTEM_EVENT:
        if (length == 0)
            return false;
        if (words[0] == MANDOLIN_EVENT_PROCESS_FILES && m_table.processFilesReply.callback && length >= 2
            && (words[1] != 2 || length >= 3)) {
            m_table.processFilesReply.callback(message, words[1], words[1] == 2 ? words[2] : 0,
                                               m_table.processFilesReply.user);
            return true;
        }
        if (!m_table.systemEventReply.callback)
            return false;
        m_table.systemEventReply.callback(message, words[0], m_table.systemEventReply.user);
        return true;
    case MANDOLIN_ID_GET_INFO:
        if (!m_table.fileInfoReply.callback)
            return false;
        if (length >= 5) {
            if (words[0] != MANDOLIN_INFO_FILE)
                return false;
            m_table.fileInfoReply.callback(message, int32_t(words[3]), int32_t(words[4]), int32_t(words[2]),
                                           m_table.fileInfoReply.user);
            return true;
        }
        m_table.fileInfoReply.callback(message, 0,
                                       length >= 2 && words[0] == MANDOLIN_INFO_FILE ? int32_t(words[1]) : -1, -1,
                                       m_table.fileInfoReply.user);
        return true;
    case MANDOLIN_ID_FILE_OPEN:
        if (m_table.fileOpenResult) {
            if (length < 2)
                return false;
            m_table.fileOpenResult(message, words[0] == 1, words[1], m_table.fileOpenUser);
            return true;
        }
        if (!m_table.fileOpenCode || length < 1)
            return false;
        m_table.fileOpenCode(message, words[0], m_table.fileOpenUser);
        return true;
    case MANDOLIN_ID_GET_FILE:
        if (!m_table.fileDataReply.callback || length < 4)
            return false;
        m_table.fileDataReply.callback(message, words[0], words[1], words[2], words[3],
                                       length > 4 ? words + 4 : nullptr, m_table.fileDataReply.user);
        return true;
    case MANDOLIN_ID_GET_APPLICATION_PARAMETER: {
        if ((message->flags & MANDOLIN_FLAG_NACK) || !m_table.parameterValues.callback)
            return false;
        uint32_t group = 0, count = 0;
        uint32_t ids[PARAMETER_ENTRIES];
        uint32_t values[PARAMETER_ENTRIES];
        if (!MandolinMsg_decodeParameterReply(message, &group, ids, values, &count, PARAMETER_ENTRIES))
            return false;
        m_table.parameterValues.callback(message, group, ids, values, count, m_table.parameterValues.user);
        return true;
    }
    case MANDOLIN_ID_CUSTOM:
        return length >= 2 && dispatchCustomReply(message);
    default:
        return false;
    }
}

bool MandolinHandlers::dispatchCustomReply(const MandolinMsg* message)
{
    const uint32_t* words = message->payload;
    switch (words[0]) {
    case MANDOLIN_CUSTOM_MICSWEEP:
        return dispatchMicSweepReply(message);
    case MANDOLIN_CUSTOM_DIAGNOSTIC:
        if (!m_table.diagnosticReply.callback || words[1] != DIAGNOSTIC_DATA || message->length <= 2)
            return false;
        m_table.diagnosticReply.callback(message, words + 2, message->length - 2u, m_table.diagnosticReply.user);
        return true;
    case MANDOLIN_CUSTOM_GET_API_STATE:
        if (!m_table.apiStateReply.callback)
            return false;
        m_table.apiStateReply.callback(message, words[1] != 0, m_table.apiStateReply.user);
        return true;
    // The infra-red, time and tilt answers belong to the any-reply slot.
    case MANDOLIN_CUSTOM_IRDA:
    case MANDOLIN_CUSTOM_TIME:
    case MANDOLIN_CUSTOM_TILTSENSOR:
    default:
        return false;
    }
}

bool MandolinHandlers::dispatchMicSweepReply(const MandolinMsg* message)
{
    const uint32_t* words = message->payload;
    const uint32_t length = message->length;
    if (!m_table.micSweepReply.callback || length < 3)
        return false;
    switch (words[1]) {
    case 1:
    case 3:
    case 4:
    case 6:
    case 7:
    case 9:
        m_table.micSweepReply.callback(message, words[2], 0, nullptr, m_table.micSweepReply.user);
        return true;
    case 2:
    case 5:
    case 8: {
        const bool running = words[2] == MIC_SWEEP_RUNNING;
        if (running && length < 4)
            return false;
        uint8_t results[MIC_SWEEP_RESULT_BYTES] = {};
        if (running && length == MIC_SWEEP_RESULT_WORDS) {
            for (uint32_t i = 0; i < MIC_SWEEP_RESULT_BYTES; ++i)
                results[i] = uint8_t(words[MIC_SWEEP_RESULT_FIRST_WORD + i / 4] >> (24 - 8 * (i % 4)));
        }
        m_table.micSweepReply.callback(message, words[2], running ? words[3] : 0, results,
                                       m_table.micSweepReply.user);
        return true;
    }
    default:
        return false;
    }
}

void MandolinHandlers::dispatchRequest(const MandolinMsg* message)
{
    const uint32_t length = message->payload ? message->length : 0;
    const uint32_t* words = message->payload;
    switch (message->id) {
    case MANDOLIN_ID_TEST:
        if (m_table.testRequest.callback)
            m_table.testRequest.callback(message, m_table.testRequest.user);
        break;
    case MANDOLIN_ID_SET_APPLICATION_PARAMETER: {
        uint32_t group = 0, count = 0;
        uint32_t ids[PARAMETER_ENTRIES];
        uint32_t values[PARAMETER_ENTRIES];
        if (m_table.parameterValues.callback
            && MandolinMsg_decodeParameterSet(message, &group, ids, values, &count, PARAMETER_ENTRIES))
            m_table.parameterValues.callback(message, group, ids, values, count, m_table.parameterValues.user);
        break;
    }
    case MANDOLIN_ID_SET_APPLICATION_STRING: {
        uint32_t group = 0, count = 0;
        uint32_t ids[STRING_ENTRIES_MAX];
        const char* texts[STRING_ENTRIES_MAX];
        uint32_t lengths[STRING_ENTRIES_MAX];
        char storage[STRING_STORAGE];
        if (m_table.stringValues.callback
            && MandolinMsg_decodeStrings(message, &group, ids, texts, lengths, &count, storage))
            m_table.stringValues.callback(message, group, ids, texts, lengths, count, m_table.stringValues.user);
        break;
    }
    case MANDOLIN_ID_CUSTOM:
        if (m_table.tiltRequest.callback && length >= 4 && words[0] == MANDOLIN_CUSTOM_TILTSENSOR
            && words[1] == TILT_REPORT)
            m_table.tiltRequest.callback(message, floatOf(words[2]), floatOf(words[3]), m_table.tiltRequest.user);
        break;
    default:
        break;
    }
}

int MandolinHandlers::CMWrap_wrap(const MandolinMsg* message, uint32_t clientHigh, uint32_t clientLow, uint8_t* out,
                                  uint32_t* size) const
{
    const uint32_t messageSize = MandolinMsg_size(message);
    if (CMWRAP_HEADER_SIZE + messageSize > *size)
        return 0;
    CMWrapFrame frame{};
    frame.flags = uint8_t((message->flags & MANDOLIN_FLAG_REPLY) | CMWRAP_FLAG_CARRIER);
    frame.length = uint16_t(messageSize / 4);
    frame.addressHigh = clientHigh;
    frame.addressLow = clientLow;
    frame.payload = out + CMWRAP_HEADER_SIZE;
    MandolinMsg_serialise(frame.payload, message);
    CMWrap_finalise(&frame);
    *size = CMWrap_serialise(out, &frame);
    return 1;
}

} // namespace zok
