#include "mandolin/MandolinNames.h"

#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinTick.h"

#include <cstdio>
#include <cstring>

namespace {

struct NamedCode {
    uint32_t code;
    const char* text;
};

const char* const mandolin_idNames[] = {
    "INVALID", "PING", "ADVERTIZE_HARDWARE_INFO", "GET_HARDWARE_INFO", "GET_SOFTWARE_INFO", "REBOOT",
    "TRIGGER_SYSTEM_EVENT", "TRIGGER_APPLICATION_EVENT", "TEST", "GET_INFO", "FILE_OPEN", "FILE_CLOSE",
    "GET_FILE", "POST_FILE", "GET_SYSTEM_STATUS", "SET_SYSTEM_STATE", "RESET_SYSTEM_STATE",
    "SUBSCRIBE_SYSTEM_STATE", "GET_APPLICATION_PARAMETER", "SET_APPLICATION_PARAMETER",
    "RESET_APPLICATION_PARAMETER", "SUBSCRIBE_APPLICATION_PARAMETER", "CREATE_PARAMETER_LIST",
    "GET_APPLICATION_STRING", "SET_APPLICATION_STRING", "RESET_APPLICATION_STRING",
};

const NamedCode mandolin_systemEvents[] = {
    {0, " - CONNECT"}, {1, " - DISCONNECT"}, {2, " - LOCK_CHANGES"}, {3, " - UNLOCK_CHANGES"},
    {4, " - IDENTIFY"}, {6, " - SYNC_CURRENT_STATE"}, {8, " - BEGIN_UPDATE"}, {9, " - END_UPDATE"},
    {10, " - PROCESS_FILES"},
};

const NamedCode mandolin_applicationEvents[] = {
    {1, " - LOAD_SNAPSHOT"}, {2, " - STORE_SNAPSHOT"}, {3, " - DELETE_SNAPSHOT"}, {4, " - MOVE_SNAPSHOT"},
    {5, " - NAME_SNAPSHOT"}, {6, " - PUSH_SHOW"}, {7, " - PULL_SHOW"}, {9, " - NAME_SHOW"},
};

const NamedCode mandolin_getInfos[] = {
    {2, " - FILE"}, {3, " - LIST"}, {4, " - SNAPSHOT"}, {5, " - SHOW"},
};

const NamedCode mandolin_systemStates[] = {
    {1, " - BOOT_CODE"}, {2, " - MAX_MSG_WORDS"}, {3, " - SYSTEM_LABEL"}, {4, " - SYSTEM_IP_ADDRESS"},
};

const NamedCode mandolin_customs[] = {
    {1, " - MAKE_FACTORY"}, {2, " - ECHO"}, {3, " - FLASH_WRITE"}, {4, " - FLASH_ERASE"},
    {5, " - FLASH_VERIFY"}, {6, " - LINUX_COMMAND"}, {7, " - MICSWEEP"}, {8, " - MEMORY READ"},
    {9, " - MEMORY READ"}, {10, " - IRDA"}, {11, " - DIAGNOSTIC"}, {12, " - TIME"},
    {13, " - TILTSENSOR"}, {14, " - GET HW INFO DETAILS"}, {15, " - SET MODEL TYPE"},
    {16, " - UPDATE FROM LOCAL FILE"},
};

const char* const mandolin_errorNames[] = {
    "MANDOLIN_NO_ERROR_NO_FURTHER_REPLY", "MANDOLIN_NO_ERROR_FORWARD_IN_PLACE", "MANDOLIN_NO_ERROR",
    "MANDOLIN_ERROR", "MANDOLIN_ERROR_BUSY", "MANDOLIN_ERROR_LOCKED", "MANDOLIN_ERROR_OUT_OF_MEMORY",
    "MANDOLIN_ERROR_TIMEOUT", "MANDOLIN_ERROR_CHECKSUM_MISMATCH", "MANDOLIN_ERROR_LENGTH_MISMATCH",
    "MANDOLIN_ERROR_UNIMPLEMENTED_MSGID", "MANDOLIN_ERROR_INVALID_MSGID", "MANDOLIN_ERROR_INVALID_FLAGS",
    "MANDOLIN_ERROR_INVALID_ID", "MANDOLIN_ERROR_INVALID_DATA", "MANDOLIN_ERROR_FLASH_ERASE",
    "MANDOLIN_ERROR_FLASH_WRITE", "MANDOLIN_ERROR_FLASH_READ",
};

const char* const mandolin_nodeNames[] = {"None", "Brooklyn", "Govn", "DSP1", "DSP2"};

template <size_t N>
const char* mandolin_Find(const NamedCode (&table)[N], uint32_t code)
{
    for (const NamedCode& entry : table) {
        if (entry.code == code)
            return entry.text;
    }
    return "";
}

const MandolinSubIdName* mandolin_buildNames = nullptr;
size_t mandolin_buildNameCount = 0;

const char* mandolin_SubIdSuffix(uint32_t id, uint32_t subId)
{
    for (size_t i = 0; i < mandolin_buildNameCount; ++i) {
        if (mandolin_buildNames[i].id == id && mandolin_buildNames[i].subId == subId)
            return mandolin_buildNames[i].text;
    }
    switch (id) {
    case MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT:
        return mandolin_Find(mandolin_systemEvents, subId);
    case MANDOLIN_MSG_TRIGGER_APPLICATION_EVENT:
        return mandolin_Find(mandolin_applicationEvents, subId);
    case MANDOLIN_MSG_GET_INFO:
        return mandolin_Find(mandolin_getInfos, subId);
    case MANDOLIN_MSG_GET_SYSTEM_STATUS:
    case MANDOLIN_MSG_SET_SYSTEM_STATE:
        return mandolin_Find(mandolin_systemStates, subId);
    case MANDOLIN_MSG_CUSTOM:
        return mandolin_Find(mandolin_customs, subId);
    default:
        return "";
    }
}

void mandolin_Copy(char* buffer, size_t size, const char* text)
{
    if (size > 0)
        std::snprintf(buffer, size, "%s", text);
}

} // namespace

void MANDOLIN_SetBuildSubIdNames(const MandolinSubIdName* names, size_t count)
{
    mandolin_buildNames = names;
    mandolin_buildNameCount = names ? count : 0;
}

bool MANDOLIN_HasSubId(uint32_t id)
{
    return (id >= MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT && id <= MANDOLIN_MSG_GET_INFO)
           || id == MANDOLIN_MSG_GET_SYSTEM_STATUS || id == MANDOLIN_MSG_SET_SYSTEM_STATE
           || id == MANDOLIN_MSG_CUSTOM;
}

uint32_t MANDOLIN_SubId(const MandolinMsg* message)
{
    return MANDOLIN_HasSubId(message->id) && message->length > 0 ? message->payload[0] : 0;
}

void MANDOLIN_MsgIdName(char* buffer, size_t size, uint32_t id, uint32_t subId)
{
    const size_t known = sizeof mandolin_idNames / sizeof mandolin_idNames[0];
    const char* name = "INVALID";
    if (id < known)
        name = mandolin_idNames[id];
    else if (id == MANDOLIN_MSG_CUSTOM)
        name = "CUSTOM";
    if (size > 0)
        std::snprintf(buffer, size, "%s%s", name, mandolin_SubIdSuffix(id, subId));
}

void MANDOLIN_ErrorName(char* buffer, size_t size, int32_t code)
{
    const int32_t lowest = MANDOLIN_NO_ERROR_NO_FURTHER_REPLY;
    const int32_t count = int32_t(sizeof mandolin_errorNames / sizeof mandolin_errorNames[0]);
    bool known = code >= lowest && code < lowest + count;
    mandolin_Copy(buffer, size, known ? mandolin_errorNames[code - lowest] : "MANDOLIN_ERROR_UNKNOWN");
}

void MANDOLIN_NodeName(char* buffer, size_t size, uint32_t node)
{
    const uint32_t count = sizeof mandolin_nodeNames / sizeof mandolin_nodeNames[0];
    mandolin_Copy(buffer, size, node < count ? mandolin_nodeNames[node] : "Invalid");
}

void MANDOLIN_PortName(char* buffer, size_t size, uint32_t portType, uint32_t portIndex)
{
    if (size == 0)
        return;
    if (portType == MANDOLIN_PORT_SHARC)
        std::snprintf(buffer, size, "Sharc%u", portIndex + 1);
    else if (portType == MANDOLIN_PORT_BROOKLYN)
        std::snprintf(buffer, size, "Brooklyn");
    else
        std::snprintf(buffer, size, "Socket %u", portIndex);
}

void MANDOLIN_FormatValue(char* buffer, size_t size, uint32_t value, uint32_t kind)
{
    if (size == 0)
        return;
    if (kind == 0) {
        float real;
        std::memcpy(&real, &value, sizeof real);
        std::snprintf(buffer, size, "%6.3f", double(real));
    } else if (kind <= 3) {
        std::snprintf(buffer, size, "%d", int32_t(value));
    } else {
        std::snprintf(buffer, size, "%8.8x", value);
    }
}

void MANDOLIN_MsgToText(char* buffer, size_t size, const MandolinMsg* message)
{
    if (size == 0)
        return;
    const uint32_t* payload = message->length > 0 ? message->payload : nullptr;
    uint32_t length = message->length;
    uint32_t id = message->id;
    char prefix[96];
    if (message->id == MANDOLIN_MSG_NESTED && length > 0) {
        id = payload[0] >> 16;
        ++payload;
        --length;
        std::snprintf(prefix, sizeof prefix, "msgid=0x%2.2X, seq=0x%2.2X, msec=%u- NESTED", id,
                      message->sequence, MANDOLIN_Tick());
    } else {
        std::snprintf(prefix, sizeof prefix, "msgid=0x%2.2X, seq=0x%2.2X, msec=%u", id, message->sequence,
                      MANDOLIN_Tick());
    }
    bool hasSubId = MANDOLIN_HasSubId(id);
    uint32_t subId = hasSubId && length > 0 ? payload[0] : 0;
    char name[64];
    MANDOLIN_MsgIdName(name, sizeof name, id, subId);

    bool reply = (message->flags & MANDOLIN_FLAG_REPLY) != 0;
    bool refusal = reply && (message->flags & MANDOLIN_FLAG_NACK) != 0;
    if (refusal) {
        uint32_t codeWord = hasSubId ? 1 : 0;
        if (codeWord < length)
            std::snprintf(buffer, size, "%s, ***NACK REPLY: %s, nack=%d", prefix, name, int32_t(payload[codeWord]));
        else
            std::snprintf(buffer, size, "%s, ***NACK REPLY: %s, nack=NONE", prefix, name);
    } else if (reply) {
        std::snprintf(buffer, size, "%s, REPLY: %s", prefix, name);
    } else if (id == MANDOLIN_MSG_CUSTOM) {
        std::snprintf(buffer, size, "%s, %s(0x%2.2X)", prefix, name, subId);
    } else {
        std::snprintf(buffer, size, "%s, %s", prefix, name);
    }
}
