#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinNames.h"
#include "mandolin/MandolinTick.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

uint32_t namesTick = 0;

uint32_t currentNamesTick(void)
{
    return namesTick;
}

std::string idName(uint32_t id, uint32_t subId)
{
    char buffer[64];
    MANDOLIN_MsgIdName(buffer, sizeof buffer, id, subId);
    return buffer;
}

std::string text(uint8_t id, uint8_t sequence, uint8_t flags, std::vector<uint32_t> payload, uint32_t tick)
{
    namesTick = tick;
    MANDOLIN_Init(currentNamesTick);
    payload.push_back(0);
    MandolinMsg message{};
    message.id = id;
    message.sequence = sequence;
    message.flags = flags;
    message.length = uint16_t(payload.size() - 1);
    message.payload = payload.data();
    char buffer[256];
    MANDOLIN_MsgToText(buffer, sizeof buffer, &message);
    MANDOLIN_Init(nullptr);
    return buffer;
}

TEST(MandolinNames, IdNamesWithSubIdSuffixes)
{
    struct Case {
        uint32_t id, subId;
        const char* name;
    } cases[] = {
        {1, 0, "PING"},
        {25, 0, "RESET_APPLICATION_STRING"},
        {0, 0, "INVALID"},
        {26, 0, "INVALID"},
        {33, 0, "INVALID"},
        {113, 0, "INVALID"},
        {255, 0, "INVALID"},
        {6, 0, "TRIGGER_SYSTEM_EVENT - CONNECT"},
        {6, 5, "TRIGGER_SYSTEM_EVENT"},
        {6, 10, "TRIGGER_SYSTEM_EVENT - PROCESS_FILES"},
        {7, 0, "TRIGGER_APPLICATION_EVENT"},
        {7, 9, "TRIGGER_APPLICATION_EVENT - NAME_SHOW"},
        {8, 3, "TEST"},
        {9, 2, "GET_INFO - FILE"},
        {14, 4, "GET_SYSTEM_STATUS - SYSTEM_IP_ADDRESS"},
        {15, 3, "SET_SYSTEM_STATE - SYSTEM_LABEL"},
        {112, 8, "CUSTOM - MEMORY READ"},
        {112, 9, "CUSTOM - MEMORY READ"},
        {112, 16, "CUSTOM - UPDATE FROM LOCAL FILE"},
        {112, 17, "CUSTOM"},
        {19, 1, "SET_APPLICATION_PARAMETER"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(idName(c.id, c.subId), c.name) << c.id << ":" << c.subId;
}

TEST(MandolinNames, SubIdIdsErrorsNodesPortsAndValues)
{
    for (uint32_t id = 0; id < 256; ++id) {
        bool expected = (id >= 6 && id <= 9) || id == 14 || id == 15 || id == 112;
        EXPECT_EQ(MANDOLIN_HasSubId(id), expected) << id;
    }
    char buffer[64];
    struct Code {
        int32_t code;
        const char* name;
    } codes[] = {{0, "MANDOLIN_NO_ERROR"}, {5, "MANDOLIN_ERROR_TIMEOUT"}, {15, "MANDOLIN_ERROR_FLASH_READ"},
                 {-1, "MANDOLIN_NO_ERROR_FORWARD_IN_PLACE"}, {-2, "MANDOLIN_NO_ERROR_NO_FURTHER_REPLY"},
                 {16, "MANDOLIN_ERROR_UNKNOWN"}, {-3, "MANDOLIN_ERROR_UNKNOWN"}};
    for (const Code& c : codes) {
        MANDOLIN_ErrorName(buffer, sizeof buffer, c.code);
        EXPECT_STREQ(buffer, c.name) << c.code;
    }
    const char* nodes[] = {"None", "Brooklyn", "Govn", "DSP1", "DSP2", "Invalid"};
    for (uint32_t node = 0; node < 6; ++node) {
        MANDOLIN_NodeName(buffer, sizeof buffer, node);
        EXPECT_STREQ(buffer, nodes[node]);
    }
    MANDOLIN_PortName(buffer, sizeof buffer, MANDOLIN_PORT_SHARC, 0);
    EXPECT_STREQ(buffer, "Sharc1");
    MANDOLIN_PortName(buffer, sizeof buffer, MANDOLIN_PORT_BROOKLYN, 0);
    EXPECT_STREQ(buffer, "Brooklyn");
    MANDOLIN_PortName(buffer, sizeof buffer, MANDOLIN_PORT_SOCKET, 1);
    EXPECT_STREQ(buffer, "Socket 1");
    MANDOLIN_FormatValue(buffer, sizeof buffer, 0x3FC00000, 0);
    EXPECT_STREQ(buffer, " 1.500");
    MANDOLIN_FormatValue(buffer, sizeof buffer, 0xFFFFFFFF, 2);
    EXPECT_STREQ(buffer, "-1");
    MANDOLIN_FormatValue(buffer, sizeof buffer, 0xBEEF, 4);
    EXPECT_STREQ(buffer, "0000beef");
}

TEST(MandolinNames, MessageLines)
{
    struct Case {
        std::string line;
        const char* expected;
    } cases[] = {
        {text(112, 5, 0, {6}, 800), "msgid=0x70, seq=0x05, msec=800, CUSTOM - LINUX_COMMAND(0x06)"},
        {text(4, 0x11, 1, {}, 9000), "msgid=0x04, seq=0x11, msec=9000, REPLY: GET_SOFTWARE_INFO"},
        {text(19, 2, 0, {1, 2}, 5), "msgid=0x13, seq=0x02, msec=5, SET_APPLICATION_PARAMETER"},
        {text(40, 2, 0, {}, 5), "msgid=0x28, seq=0x02, msec=5, INVALID"},
        {text(18, 3, 5, {12}, 7), "msgid=0x12, seq=0x03, msec=7, ***NACK REPLY: GET_APPLICATION_PARAMETER, nack=12"},
        {text(112, 3, 5, {6, 9}, 7), "msgid=0x70, seq=0x03, msec=7, ***NACK REPLY: CUSTOM - LINUX_COMMAND, nack=9"},
        {text(112, 3, 5, {6}, 7), "msgid=0x70, seq=0x03, msec=7, ***NACK REPLY: CUSTOM - LINUX_COMMAND, nack=NONE"},
        {text(18, 3, 5, {}, 7), "msgid=0x12, seq=0x03, msec=7, ***NACK REPLY: GET_APPLICATION_PARAMETER, nack=NONE"},
        {text(113, 9, 0, {(4u << 16) | 2}, 1), "msgid=0x04, seq=0x09, msec=1- NESTED, GET_SOFTWARE_INFO"},
        {text(113, 9, 5, {(14u << 16) | 2, 3, 11}, 1),
         "msgid=0x0E, seq=0x09, msec=1- NESTED, ***NACK REPLY: GET_SYSTEM_STATUS - SYSTEM_LABEL, nack=11"},
        {text(113, 9, 0, {}, 1), "msgid=0x71, seq=0x09, msec=1, INVALID"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.line, c.expected);
}

} // namespace
