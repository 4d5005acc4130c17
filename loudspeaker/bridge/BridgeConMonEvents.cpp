/*
 * Turns ConMon callbacks and the module's own state into frames for the governor. The callbacks
 * run on the ConMon thread and store name, addresses and MAC in bridge_module under its lock; the
 * main loop sends the same state again periodically. Events are copied out under that lock and
 * staged through receive_callback after it is released. A reset takes a path of its own, straight
 * into the SPI pipe. The link state last sent is kept in the ConMon context's spareWord, which the
 * network callback and the periodic check share.
 */
#include "bridge/Bridge.h"

#include "bridge/BridgeLocal.h"
#include "bridge/SpiPipe.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinMsg.h"
#include "mandolin/MandolinMsgOps.h"
#include "platform/PlatClock.h"

#include <algorithm>
#include <cstring>

namespace {

enum {
    EVENT_NAME_WORDS_MAX = BRIDGE_DEVICE_NAME_BYTES / 4,
    // Type, count and the values.
    EVENT_WORDS_MAX = 2 + EVENT_NAME_WORDS_MAX,
    // Sized for EVENT_WORDS_MAX = 2 + 64 / 4 = 18 words and one more, 76 bytes after the two
    // headers. The longest name event needs 17 words, a port-status event with six ports 8.
    EVENT_FRAME_BYTES = CMWRAP_HEADER_BYTES + MANDOLIN_HEADER_BYTES + 4 * (EVENT_WORDS_MAX + 1),
    // The count follows the record's six 16-bit values, which fill bytes 0 to 11.
    PORT_COUNT_BYTE = 12,
    LINK_CHECK_MS = 1000,
    LINK_CHECK_EVERY = 5,
    IDENTIFY_TYPE = CONMON_PLATFORM_IDENTIFY,
    RESET_TYPE = CONMON_PLATFORM_SYSTEM_RESET
};

// First octet highest, whatever the machine's byte order: octets 1, 2, 3, 4 give 0x01020304.
uint32_t events_Address(const uint8_t ip[4])
{
    return uint32_t(ip[0]) << 24 | uint32_t(ip[1]) << 16 | uint32_t(ip[2]) << 8 | ip[3];
}

// The name's bytes as they lie in memory, up to and including the first
// word that holds its end.
uint32_t events_NameWords(uint32_t* words)
{
    uint32_t count = 0;
    // A four-letter name takes two words, as its NUL lies in the second; an empty one still takes
    // one. The caller holds bridge_module_lock.
    while (count < EVENT_NAME_WORDS_MAX) {
        uint8_t bytes[4];
        std::memcpy(bytes, bridge_module.deviceName + 4 * count, 4);
        std::memcpy(&words[count++], bytes, 4);
        if (std::memchr(bytes, 0, 4))
            break;
    }
    return count;
}

// The frame's bytes, 0 when the message does not fit.
uint32_t events_Frame(MandolinMsg* message, uint8_t (&frame)[EVENT_FRAME_BYTES])
{
    MANDOLIN_FinalizeHeader(message, 0);
    uint32_t size = sizeof frame;
    return MANDOLIN_WrapInCMWrap(message, bridge_own_client[0], bridge_own_client[1], frame, &size) ? size : 0;
}

void events_StageMessage(CmcContext* context, MandolinMsg* message)
{
    uint8_t frame[EVENT_FRAME_BYTES];
    if (uint32_t size = events_Frame(message, frame))
        receive_callback(context, frame, size);
}

// Null when there is no client, no interface list or no entry at that index, so callers need only
// one test.
const conmon_interface_info* events_Interface(conmon_client* client, uint32_t index)
{
    const conmon_interface_list* networks = client ? conmon_client_interfaces(client) : nullptr;
    return networks && networks->count > index ? &networks->interfaces[index] : nullptr;
}

void events_LogMac(const uint8_t mac[6])
{
    bridge_log("MAC Address from networks changed = %2.2x:%2.2x:%2.2x:%2.2x:%2.2x:%2.2x\n", mac[0], mac[1], mac[2],
               mac[3], mac[4], mac[5]);
}

void events_KeepAddress(uint8_t out[4], const conmon_interface_info* network)
{
    if (network->linkUp)
        std::memcpy(out, network->ipv4, 4);
    else
        std::memset(out, 0, 4);
}

// An ordinary event is only staged and waits for the main loop. The reboot goes through
// bridge_stage_into_pipe, which moves the staged frames itself, and must do so before the flush,
// which acts on the pipe.
void events_Reset(void)
{
    bridge_log("Handling Sys Reset\n");
    uint32_t words[2] = {0, 0};
    MandolinMsg reboot{};
    reboot.id = MANDOLIN_MSG_REBOOT;
    reboot.flags = MANDOLIN_FLAG_NO_REPLY;
    reboot.length = 1;
    reboot.payload = words;
    uint8_t frame[EVENT_FRAME_BYTES];
    if (uint32_t size = events_Frame(&reboot, frame))
        bridge_stage_into_pipe(frame, size);
    SPIThreadDataTxFlush(&bridge_pipe);
}

} // namespace

void send_system_state_event(CmcContext* context, uint32_t type)
{
    // Word 0 is the type and length counts the words in use; a type without a case below goes out
    // as that single word.
    uint32_t words[EVENT_WORDS_MAX + 1] = {type};
    uint32_t length = 1;
    std::unique_lock<std::mutex> held(bridge_module_lock);
    switch (type) {
    case BRIDGE_EVENT_DEVICE_NAME:
        length += events_NameWords(words + 1);
        bridge_module.eventTimer[BRIDGE_EVENT_DEVICE_NAME] = bridge_millis;
        break;
    // This timer is not restarted here but in bridge_periodic_events, so an address event sent on
    // a network change does not put off the next periodic one.
    case BRIDGE_EVENT_IP_ADDRESSES:
        words[1] = events_Address(bridge_module.primaryIp);
        words[2] = events_Address(bridge_module.secondaryIp);
        length = 3;
        break;
    case BRIDGE_EVENT_PORT_STATUS:
        words[1] = bridge_module.portCount;
        for (uint32_t i = 0; i < bridge_module.portCount; ++i)
            words[2 + i] = bridge_module.portStatus[i];
        length = 2u + bridge_module.portCount;
        bridge_module.eventTimer[BRIDGE_EVENT_PORT_STATUS] = bridge_millis;
        break;
    default:
        break;
    }
    // Released before staging, which may wait for room. Only the main loop makes room, and it
    // takes this lock too, so waiting with it held could stall both.
    held.unlock();
    MandolinMsg message{};
    message.id = MANDOLIN_MSG_SET_SYSTEM_STATE;
    message.flags = MANDOLIN_FLAG_NO_REPLY;
    message.length = uint16_t(length);
    message.payload = words;
    events_StageMessage(context, &message);
}

void bridge_periodic_events(void)
{
    if (!bridge_variant->periodicEvents)
        return;
    const uint32_t order[3] = {BRIDGE_EVENT_IP_ADDRESSES, BRIDGE_EVENT_DEVICE_NAME, BRIDGE_EVENT_PORT_STATUS};
    bool due[3];
    {
        std::lock_guard<std::mutex> held(bridge_module_lock);
        uint32_t now = bridge_millis;
        uint32_t* timer = bridge_module.eventTimer;
        // Unsigned subtraction stays right when the counter wraps: a timer at 0xFFFFFFFB and a
        // clock at 5 are 10 ms apart. Exactly 10000 ms is not yet due, 10001 is.
        for (int i = 0; i < 3; ++i)
            due[i] = now - timer[order[i]] > BRIDGE_EVENT_PERIOD_MS;
        if (due[0])
            timer[BRIDGE_EVENT_IP_ADDRESSES] = now;
    }
    // Sent outside the block above because send_system_state_event takes the same lock, which a
    // thread cannot take twice.
    for (int i = 0; i < 3; ++i) {
        if (due[i])
            send_system_state_event(&bridge_cmc, order[i]);
    }
}

uint32_t bridge_periodic_events_due_ms(void)
{
    if (!bridge_variant->periodicEvents)
        return BRIDGE_NEVER_DUE;
    const uint32_t kinds[3] = {BRIDGE_EVENT_IP_ADDRESSES, BRIDGE_EVENT_DEVICE_NAME, BRIDGE_EVENT_PORT_STATUS};
    std::lock_guard<std::mutex> held(bridge_module_lock);
    uint32_t now = bridge_millis;
    uint32_t earliest = BRIDGE_NEVER_DUE;
    for (uint32_t kind : kinds) {
        // Due once more than the period has gone by, in the counter's
        // wrapping arithmetic as the step counts it.
        uint32_t since = now - bridge_module.eventTimer[kind];
        // The extra millisecond matches the strict comparison in bridge_periodic_events: 9990 ms
        // gone by leaves 11, 10000 leaves 1, and 10001 leaves 0.
        uint32_t left = since > BRIDGE_EVENT_PERIOD_MS ? 0 : BRIDGE_EVENT_PERIOD_MS + 1 - since;
        earliest = std::min(earliest, left);
    }
    return earliest;
}

bool bridge_port_status_take(const uint8_t record[16], long readResult)
{
    uint8_t count = record[PORT_COUNT_BYTE];
    // A count past the record's six values cannot be read; such a record is
    // left alone like a failed read.
    if (readResult != 1 || count > BRIDGE_PORT_STATUS_MAX)
        return false;
    uint16_t values[BRIDGE_PORT_STATUS_MAX];
    std::memcpy(values, record, sizeof values);
    // Only the first count values are compared and stored; entries past the count keep older
    // values, and send_system_state_event does not read them.
    bool changed = count != bridge_module.portCount
                   || std::memcmp(values, bridge_module.portStatus, count * sizeof values[0]) != 0;
    bridge_module.portCount = count;
    std::memcpy(bridge_module.portStatus, values, count * sizeof values[0]);
    return changed;
}

void bridge_send_link_state(uint32_t linkUp)
{
    uint32_t value = linkUp ? 1 : 0;
    if (bridge_variant->logLinkParameter)
        bridge_log("HANDLING network link: %d\n", int(value));
    uint32_t id = bridge_variant->linkParameter;
    bridge_send_set_parameters(2, &id, &value, 1);
}

// Messages under the daemon's own vendor id are staged unchanged. Of the platform's own messages
// only identify and system reset have an effect, and other vendors' messages are ignored.
void conmon_handle_control_message(conmon_client* /*client*/, const conmon_message_info* head,
                                   const conmon_message_data* body)
{
    uint16_t size = head->bodySize;
    if (std::memcmp(head->vendorId, bridge_cmc.vendorId, CONMON_VENDOR_ID_BYTES) == 0) {
        receive_callback(&bridge_cmc, body->data, size);
        return;
    }
    if (std::memcmp(head->vendorId, CONMON_VENDOR_ID_AUDINATE, CONMON_VENDOR_ID_BYTES) != 0)
        return;
    uint16_t type = conmon_platform_message_type(body->data, size);
    if (type == IDENTIFY_TYPE)
        bridge_send_identify();
    else if (type == RESET_TYPE)
        events_Reset();
}

void conmon_handle_networks_changed(conmon_client* client)
{
    bridge_log("conmon_handle_networks_changed\n");
    const conmon_interface_info* first = events_Interface(client, 0);
    if (!first)
        return;
    const uint8_t* mac = first->mac;
    // A MAC of 01:02:03:04:05:06 becomes macHigh 0x0102 and macLow 0x03040506.
    uint16_t macHigh = uint16_t(mac[0] << 8 | mac[1]);
    uint32_t macLow = uint32_t(mac[2]) << 24 | uint32_t(mac[3]) << 16 | uint32_t(mac[4]) << 8 | mac[5];
    bool full = bridge_variant->fullNetworks;
    uint8_t ip[4];
    events_KeepAddress(ip, first);
    {
        std::lock_guard<std::mutex> held(bridge_module_lock);
        bridge_module.macHigh = macHigh;
        bridge_module.macLow = macLow;
        // Every build keeps the address its CoAP server binds; only the full
        // one reports it to the governor.
        std::memcpy(bridge_module.primaryIp, ip, 4);
    }
    events_LogMac(mac);
    bridge_log(full ? "conmon_handle_networks_changed mac: %8.8X-%8.8X\n" : "conmon_handle_networks_changed: %8.8X-%8.8X\n",
               unsigned(macHigh), unsigned(macLow));
    if (full)
        bridge_log("conmon_handle_networks_changed ip: %d.%d.%d.%d\n", ip[0], ip[1], ip[2], ip[3]);
    uint32_t link = first->linkUp ? 1 : 0;
    // Sent only on a change from the state last sent; conmon_handle_periodic updates the same
    // word, so a change seen by one is not sent again as new by the other.
    if (link != bridge_cmc.spareWord) {
        bridge_cmc.spareWord = link;
        bridge_send_link_state(link);
    }
    if (!full)
        return;
    if (const conmon_interface_info* second = events_Interface(client, 1)) {
        const uint8_t* other = second->mac;
        events_LogMac(other);
        bridge_log("conmon_handle_networks_changed mac secondary: %8.8X-%8.8X\n", unsigned(other[0] << 8 | other[1]),
                   unsigned(uint32_t(other[2]) << 24 | uint32_t(other[3]) << 16 | uint32_t(other[4]) << 8 | other[5]));
        events_KeepAddress(ip, second);
        // Held to the end of this block only, as the event sent below takes the lock again.
        // Without a second interface the stored secondary address stays as it was.
        std::lock_guard<std::mutex> held(bridge_module_lock);
        std::memcpy(bridge_module.secondaryIp, ip, 4);
    }
    send_system_state_event(&bridge_cmc, BRIDGE_EVENT_IP_ADDRESSES);
}

void conmon_handle_name_changed(conmon_client* client)
{
    // A null or empty name leaves the stored one in place and sends no event.
    const char* name = conmon_client_device_name(client);
    if (!name || !*name)
        return;
    // Always ends within the 64 bytes, so the event and every reader stop
    // there.
    {
        std::lock_guard<std::mutex> held(bridge_module_lock);
        // strncpy fills the rest with NULs, so a shorter name leaves nothing of a longer earlier
        // one in the words the event copies.
        std::strncpy(bridge_module.deviceName, name, BRIDGE_DEVICE_NAME_BYTES - 1);
        bridge_module.deviceName[BRIDGE_DEVICE_NAME_BYTES - 1] = '\0';
    }
    send_system_state_event(&bridge_cmc, BRIDGE_EVENT_DEVICE_NAME);
}

// Works out to 1000000 less the microseconds gone by: 400000 gone leaves 600000. The handler can
// already be due at 1000.5 ms: from .999600 to .000100 two seconds on it counts 2000 - 999 = 1001.
// A clock set back gives 0, as the handler then acts at once.
long long conmon_handle_periodic_due_us(CmcContext* /*context*/)
{
    timeval now;
    PLAT_ClockNow(&now);
    const timeval& last = bridge_staging.lastLinkCheck;
    long long since = (now.tv_sec - last.tv_sec) * 1000000LL + (now.tv_usec - last.tv_usec);
    // The handler counts whole milliseconds, rounding the microseconds'
    // difference towards zero: a millisecond early is never late.
    long long left = (LINK_CHECK_MS + 1) * 1000LL - since - 1000;
    return since < 0 || left < 0 ? 0 : left;
}

void conmon_handle_periodic(CmcContext* context)
{
    ConMonStagingBuffer* block = &bridge_staging;
    timeval now;
    PLAT_ClockNow(&now);
    long long since = (now.tv_sec - block->lastLinkCheck.tv_sec) * 1000LL
                      + (now.tv_usec - block->lastLinkCheck.tv_usec) / 1000;
    // A wall clock set back counts as a second gone by.
    if (since >= 0 && since <= LINK_CHECK_MS)
        return;
    // The next second counts from this check, not from when it was due, so late calls do not pile
    // up.
    block->lastLinkCheck = now;
    uint32_t checks = block->linkChecks++;
    const conmon_interface_info* first = events_Interface(context->client, 0);
    uint32_t link = first && first->linkUp ? 1 : 0;
    // Checks 0, 5, 10 and so on send the state even when unchanged, so the first check sends one
    // and a governor that missed a change hears it again about five seconds later. A missing
    // interface counts as link down.
    if (checks % LINK_CHECK_EVERY == 0 || link != context->spareWord) {
        context->spareWord = link;
        bridge_send_link_state(link);
    }
}
