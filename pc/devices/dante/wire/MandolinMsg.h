#pragma once

#include <cstdint>

namespace zok {

// One MANDOLIN message as the PC program keeps it. The payload is the
// caller's buffer of host-order words with room for length + 1 words: the
// payload check is kept as the word right behind the payload.
struct MandolinMsg {
    uint8_t sync;
    uint8_t sequence;
    uint16_t length;
    uint8_t flags;
    uint8_t id;
    uint16_t headerCheck;
    uint32_t* payload;
};

enum MandolinMsgId : uint8_t {
    MANDOLIN_ID_PING = 1,
    MANDOLIN_ID_GET_HARDWARE_INFO = 3,
    MANDOLIN_ID_GET_SOFTWARE_INFO = 4,
    MANDOLIN_ID_REBOOT = 5,
    MANDOLIN_ID_TRIGGER_SYSTEM_EVENT = 6,
    MANDOLIN_ID_TRIGGER_APPLICATION_EVENT = 7,
    MANDOLIN_ID_TEST = 8,
    MANDOLIN_ID_GET_INFO = 9,
    MANDOLIN_ID_FILE_OPEN = 10,
    MANDOLIN_ID_FILE_CLOSE = 11,
    MANDOLIN_ID_GET_FILE = 12,
    MANDOLIN_ID_POST_FILE = 13,
    MANDOLIN_ID_GET_SYSTEM_STATUS = 14,
    MANDOLIN_ID_SET_SYSTEM_STATE = 15,
    MANDOLIN_ID_GET_APPLICATION_PARAMETER = 18,
    MANDOLIN_ID_SET_APPLICATION_PARAMETER = 19,
    MANDOLIN_ID_SUBSCRIBE_APPLICATION_PARAMETER = 21,
    MANDOLIN_ID_CREATE_PARAMETER_LIST = 22,
    MANDOLIN_ID_SET_APPLICATION_STRING = 24,
    MANDOLIN_ID_CUSTOM = 112,
    MANDOLIN_ID_NESTED = 113
};

// Sub-ids in payload word 0, for the messages that carry one.
enum MandolinSubId : uint32_t {
    MANDOLIN_EVENT_CONNECT = 0,
    MANDOLIN_EVENT_IDENTIFY = 4,
    MANDOLIN_EVENT_SYNC_CURRENT_STATE = 6,
    MANDOLIN_EVENT_BEGIN_UPDATE = 8,
    MANDOLIN_EVENT_END_UPDATE = 9,
    MANDOLIN_EVENT_PROCESS_FILES = 10,
    MANDOLIN_APP_LOAD_SNAPSHOT = 1,
    MANDOLIN_APP_STORE_SNAPSHOT = 2,
    MANDOLIN_APP_EVENT_67 = 67,
    MANDOLIN_APP_EVENT_69 = 69,
    MANDOLIN_TEST_128 = 128,
    MANDOLIN_TEST_129 = 129,
    MANDOLIN_INFO_FILE = 2,
    MANDOLIN_STATUS_MAX_MSG_WORDS = 2,
    MANDOLIN_STATUS_10 = 10,
    MANDOLIN_CUSTOM_LINUX_COMMAND = 6,
    MANDOLIN_CUSTOM_MICSWEEP = 7,
    MANDOLIN_CUSTOM_IRDA = 10,
    MANDOLIN_CUSTOM_DIAGNOSTIC = 11,
    MANDOLIN_CUSTOM_TIME = 12,
    MANDOLIN_CUSTOM_TILTSENSOR = 13,
    MANDOLIN_CUSTOM_GET_API_STATE = 39,
    MANDOLIN_CUSTOM_SET_API_STATE = 40
};

enum MandolinMsgFlag : uint8_t {
    MANDOLIN_FLAG_REPLY = 1,
    MANDOLIN_FLAG_NACK = 4,
    MANDOLIN_FLAG_NO_REPLY = 8
};

enum : uint32_t {
    MANDOLIN_SYNC = 0xAB,
    MANDOLIN_HEADER_SIZE = 8,
    MANDOLIN_MAX_LENGTH = 10240
};

// Parse errors: 6 and 7 are the MANDOLIN result codes, the others the codec's own.
enum MandolinParseError : int {
    MANDOLIN_PARSE_INCOMPLETE = 0,
    MANDOLIN_PARSE_CHECKSUM_MISMATCH = 6,
    MANDOLIN_PARSE_LENGTH_MISMATCH = 7,
    MANDOLIN_PARSE_TOO_SHORT = 17,
    MANDOLIN_PARSE_BAD_SYNC = 18,
    MANDOLIN_PARSE_BAD_HEADER_CHECK = 19
};

void MandolinMsg_finalise(MandolinMsg* message, uint8_t seq);
uint16_t MandolinMsg_headerCheck(const MandolinMsg* message);
uint32_t MandolinMsg_size(const MandolinMsg* message);
uint32_t MandolinMsg_serialise(uint8_t* out, const MandolinMsg* message);
// The size of the message at the cursor, which is then consumed; 0 with an
// error code, or 0 and code 0 while the message is not complete. Nothing is
// consumed on 0. The buffer needs room for the payload and its check word.
uint32_t MandolinMsg_parse(const uint8_t** cursor, uint32_t* remaining, MandolinMsg* message, uint32_t* buffer,
                           int* error);
uint32_t MandolinMsg_parse(const uint8_t** cursor, uint32_t* remaining, MandolinMsg* message, uint32_t* buffer);

} // namespace zok
