#include "governor/MandolinRequests.h"

#include "governor/Main.h"
#include "governor/MandolinSend.h"
#include "governor/PortDesc.h"
#include "mandolin/MandolinBuild.h"
#include "mandolin/MandolinIds.h"

#include <cstdio>
#include <cstring>

namespace {

enum {
    mandolin_echoWords = 30,
    mandolin_echoPatternTop = 254
};

uint32_t mandolin_echoCounter;

int mandolin_SendBuilt(PortDesc* port, MandolinMsg* message, int mode)
{
    MandolinContext context{};
    context.portType = port->portType;
    context.portIndex = port->portIndex;
    context.message = message;
    return MANDOLIN_ForwardMsg(&context, mode, 0);
}

int mandolin_SendWords(PortDesc* port, uint8_t id, const uint32_t* words, uint32_t count, int mode)
{
    uint32_t payload[MANDOLIN_PAYLOAD_BUFFER_WORDS];
    if (count > MANDOLIN_MAX_PAYLOAD_WORDS)
        return 0;
    if (count > 0)
        std::memcpy(payload, words, 4u * count);
    MandolinMsg message{};
    message.id = id;
    message.length = uint16_t(count);
    message.payload = payload;
    return mandolin_SendBuilt(port, &message, mode);
}

int mandolin_SendCustom(PortDesc* port, const uint32_t* words, uint32_t count)
{
    return mandolin_SendWords(port, MANDOLIN_MSG_CUSTOM, words, count, 0);
}

bool mandolin_Answering(const PortDesc* port)
{
    return port->active && port->keepAlive != 0;
}

} // namespace

int MANDOLIN_SendPing(PortDesc* port)
{
    if (!port->active)
        return 0;
    return MANDOLIN_SendEmptyRequest(port, MANDOLIN_NODE_NONE, MANDOLIN_BuildPing);
}

int MandolinHandle(PortDesc* port)
{
    uint32_t words[mandolin_echoWords] = {MANDOLIN_CUSTOM_ECHO, mandolin_echoCounter};
    uint32_t value = 1;
    for (uint32_t i = 2; i < mandolin_echoWords; ++i) {
        for (int byte = 0; byte < 4; ++byte) {
            words[i] = (words[i] << 8) | value;
            value = value == mandolin_echoPatternTop ? 1 : value + 1;
        }
    }
    std::printf("MandolinHandle: Enqueuing Echo Message with sequence %x\n", mandolin_echoCounter);
    ++mandolin_echoCounter;
    return mandolin_SendCustom(port, words, mandolin_echoWords);
}

int MANDOLIN_SendConnect(PortDesc* port, uint32_t value)
{
    const uint32_t words[] = {MANDOLIN_SE_CONNECT, value};
    return mandolin_SendWords(port, MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT, words, 2, 0);
}

int MANDOLIN_SendDisconnect(PortDesc* port, uint32_t reason, int mode)
{
    const uint32_t words[] = {MANDOLIN_SE_DISCONNECT, reason};
    return mandolin_SendWords(port, MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT, words, 2, mode);
}

int MANDOLIN_SendLockChanges(PortDesc* port, bool lock, uint32_t value, int mode)
{
    uint32_t payload[3];
    MandolinMsg message{};
    message.payload = payload;
    if (lock)
        MANDOLIN_BuildLockChanges(&message, 0, value);
    else
        MANDOLIN_BuildUnlockChanges(&message, 0, value);
    return mandolin_SendBuilt(port, &message, mode);
}

int MANDOLIN_SendAdvertizeHardwareInfo(PortDesc* port)
{
    uint32_t identity[2];
    MAIN_HardwareIdentityGet(identity);
    return mandolin_SendWords(port, MANDOLIN_MSG_ADVERTIZE_HARDWARE_INFO, identity, 2, 0);
}

int BROOKLYN_SendGetHardwareInfo(PortDesc* port)
{
    if (port == &g_PortBrooklyn && port->framing == PORTDESC_FRAMING_CMWRAP)
        std::printf("Sending Get Hardware Info directed at Brooklyn\n");
    return MANDOLIN_SendEmptyRequest(port, MANDOLIN_NODE_BROOKLYN, MANDOLIN_BuildGetHardwareInfo);
}

int BROOKLYN_SendGetSoftwareInfo(PortDesc* port)
{
    if (!mandolin_Answering(port))
        return 0;
    uint32_t node = MANDOLIN_NODE_NONE;
    if (port == &g_PortBrooklyn) {
        std::printf("Sending Get Software Info directed at Brooklyn\n");
        node = MANDOLIN_NODE_BROOKLYN;
    }
    return MANDOLIN_SendEmptyRequest(port, node, MANDOLIN_BuildGetSoftwareInfo);
}

int MANDOLIN_SendGetSystemStatus(PortDesc* port, uint32_t subId)
{
    return mandolin_SendWords(port, MANDOLIN_MSG_GET_SYSTEM_STATUS, &subId, 1, 0);
}

int MANDOLIN_SendReboot(PortDesc* port, uint32_t rebootType)
{
    if (!port->active) {
        std::printf("Reboot error, port not enabled\n");
        return 0;
    }
    if (port->keepAlive == 0) {
        std::printf("Reboot error, keep alive 0\n");
        return 0;
    }
    uint32_t payload[2];
    MandolinMsg message{};
    message.payload = payload;
    MANDOLIN_BuildReboot(&message, 0, rebootType);
    return mandolin_SendBuilt(port, &message, 0);
}

int MANDOLIN_SendFlashErase(PortDesc* port, uint32_t address, uint32_t count)
{
    const uint32_t words[] = {MANDOLIN_CUSTOM_FLASH_ERASE, address, count};
    return mandolin_SendCustom(port, words, count != 0 ? 3 : 2);
}

int MANDOLIN_SendFlashWrite(PortDesc* port, uint32_t address, uint32_t count, const uint16_t* values)
{
    uint32_t words[MANDOLIN_MAX_PAYLOAD_WORDS] = {MANDOLIN_CUSTOM_FLASH_WRITE, address, count};
    if (count == 0)
        return mandolin_SendCustom(port, words, 2);
    uint32_t pairs = count / 2;
    if (pairs + 3 > MANDOLIN_MAX_PAYLOAD_WORDS)
        return 0;
    for (uint32_t i = 0; i < pairs; ++i)
        words[3 + i] = (uint32_t(values[2 * i]) << 16) | values[2 * i + 1];
    return mandolin_SendCustom(port, words, pairs + 3);
}

int MANDOLIN_SendFlashVerify(PortDesc* port, uint32_t address, uint32_t a, uint32_t b, uint32_t c)
{
    const uint32_t words[] = {MANDOLIN_CUSTOM_FLASH_VERIFY, address, a & 0xFFFF, (b & 0xFFFF) + ((c & 0xFFFF) << 16)};
    return mandolin_SendCustom(port, words, 4);
}

int MANDOLIN_SendFlashVerifyPoll(PortDesc* port, uint32_t address)
{
    const uint32_t words[] = {MANDOLIN_CUSTOM_FLASH_VERIFY, address};
    return mandolin_SendCustom(port, words, 2);
}

int MANDOLIN_SendShowEvent(PortDesc* port, bool push, int mode)
{
    const uint32_t word = push ? MANDOLIN_AE_PUSH_SHOW : MANDOLIN_AE_PULL_SHOW;
    return mandolin_SendWords(port, MANDOLIN_MSG_TRIGGER_APPLICATION_EVENT, &word, 1, mode);
}

int MANDOLIN_SendApplicationEvent(PortDesc* port, uint32_t subId, uint32_t value, int mode)
{
    const uint32_t words[] = {subId, value};
    return mandolin_SendWords(port, MANDOLIN_MSG_TRIGGER_APPLICATION_EVENT, words, 2, mode);
}
