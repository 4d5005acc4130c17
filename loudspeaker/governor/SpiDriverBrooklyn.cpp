#include "governor/SpiDriverBrooklyn.h"

#include "governor/DebugLog.h"
#include "governor/GovernorVariant.h"
#include "governor/Gpio.h"
#include "governor/Main.h"
#include "governor/PortDesc.h"
#include "governor/SpiDevice.h"
#include "platform/PlatClock.h"
#include "platform/PlatDevice.h"
#include "platform/PlatPinControl.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

const uint8_t spibrooklyn_letters[4] = {'D', 'N', 'T', 'E'};
const unsigned spibrooklyn_pollUs = 3000;
const unsigned spibrooklyn_inactiveUs = 100000;
// The watch tells of every level the pin controller's model writes and the
// port of every byte queued: the bound only keeps a notice that never comes
// from holding the link for good.
const unsigned spibrooklyn_watchedWaitUs = 10000000;

// The module packet being assembled: header and payload.
struct SpiBrooklynRxPacket {
    uint8_t bytes[SPIBROOKLYN_HEADER_BYTES + SPIBROOKLYN_PAYLOAD_MAX];
    uint32_t position;
    uint32_t length;
};

// Used only by the link thread (or by one test driving single passes).
struct SpiBrooklynLink {
    int descriptor;
    uint8_t transmit[SPIBROOKLYN_HEADER_BYTES + SPIBROOKLYN_TRANSFER_MAX];
    uint8_t receive[SPIBROOKLYN_HEADER_BYTES + SPIBROOKLYN_TRANSFER_MAX];
    SpiBrooklynRxPacket packet;
    uint32_t bytesExpected;
    uint32_t minimumRead;
};

SpiBrooklynLink spibrooklyn_link = {-1, {}, {}, {}, 0, SPIBROOKLYN_MIN_READ_DEFAULT};
std::atomic<bool> spibrooklyn_run{false};
// Readable once the main loop queues bytes for the module, or the thread is
// stopped; -1 while no thread runs.
int spibrooklyn_txWake = -1;
// Readable when the module's ready line may have changed; -1 where it cannot
// be watched (the hardware's own registers) or while no thread runs.
int spibrooklyn_readyWatch = -1;

void spibrooklyn_Deliver(const uint8_t* payload, uint32_t length)
{
    if (!PORTDESC_RxDeliver(&g_PortBrooklyn, payload, length))
        return;
    // Level 0 lines reach the file or the screen only at setting 0.
    char line[80];
    std::snprintf(line, sizeof line, "Rx from Brooklyn, enqueuing bytes: %u bytes\r\n", length);
    DEBUGLOG_WriteText(&g_PortBrooklyn, line, 0, true);
    DEBUGLOG_WriteHex(&g_PortBrooklyn, payload, length, 0, true);
}

// Takes one clocked-in byte; index is its place in the transfer.
void spibrooklyn_Parse(SpiBrooklynRxPacket* packet, uint8_t byte, uint32_t index)
{
    uint32_t position = packet->position;
    if (position >= 1 && position <= 3 && byte != spibrooklyn_letters[position]) {
        std::printf("SPIDriverBrooklyn_ReadWriteData: pos=%u, headerpos=%u, rx=%2.2x want=%2.2x \n", index, position,
                    byte, spibrooklyn_letters[position]);
        packet->position = position = 0;
    }
    if (position == 0) {
        if (byte == spibrooklyn_letters[0])
            packet->bytes[packet->position++] = byte;
        return;
    }
    packet->bytes[packet->position++] = byte;
    if (position == 5) {
        packet->length = uint32_t(packet->bytes[4]) << 8 | byte;
        if (packet->length > SPIBROOKLYN_PAYLOAD_MAX) {
            std::printf("SPIDriverBrooklyn_ReadWriteData: ERROR: SPI packet size too large: %u > %d\n",
                        packet->length, SPIBROOKLYN_PAYLOAD_MAX);
            packet->position = 0;
            if (byte == spibrooklyn_letters[0])
                packet->bytes[packet->position++] = byte;
        }
        return;
    }
    if (position == 7 && byte != SPIBROOKLYN_PIPE_ID)
        std::printf("SPIDriverBrooklyn_ReadWriteData: PIPE ID %u != %d\n", byte, SPIBROOKLYN_PIPE_ID);
    if (packet->position < SPIBROOKLYN_HEADER_BYTES || packet->position - SPIBROOKLYN_HEADER_BYTES < packet->length)
        return;
    packet->position = 0;
    if (packet->length != 0)
        spibrooklyn_Deliver(packet->bytes + SPIBROOKLYN_HEADER_BYTES, packet->length);
}

uint32_t spibrooklyn_BytesExpected(const SpiBrooklynRxPacket* packet)
{
    if (packet->position == 0)
        return 0;
    if (packet->position < SPIBROOKLYN_HEADER_BYTES)
        return SPIBROOKLYN_HEADER_BYTES - packet->position;
    if (packet->position > packet->length + SPIBROOKLYN_HEADER_BYTES) {
        std::printf("We have a problem expected length = %u, current pos =%u, pos should have been resetted\n",
                    packet->length, packet->position);
        return 0;
    }
    return packet->length + SPIBROOKLYN_HEADER_BYTES - packet->position;
}

void spibrooklyn_SetPortWake(int wake)
{
    pthread_mutex_lock(&g_PortBrooklyn.transmitMutex);
    g_PortBrooklyn.txWake = wake;
    pthread_mutex_unlock(&g_PortBrooklyn.transmitMutex);
}

void spibrooklyn_CloseWake(void)
{
    spibrooklyn_SetPortWake(-1);
    if (spibrooklyn_txWake >= 0)
        close(spibrooklyn_txWake);
    if (spibrooklyn_readyWatch >= 0)
        close(spibrooklyn_readyWatch);
    spibrooklyn_txWake = -1;
    spibrooklyn_readyWatch = -1;
}

void spibrooklyn_TakeQueued(const struct pollfd* wait)
{
    eventfd_t queued;
    if (wait->revents & POLLIN)
        eventfd_read(spibrooklyn_txWake, &queued);
}

// The pause between passes, cut short when bytes are queued for the module:
// while its ready line cannot be watched it is looked at after each pause,
// but what the main loop sends leaves at once.
void spibrooklyn_Pause(unsigned microseconds)
{
    if (spibrooklyn_txWake < 0) {
        sleepMicroseconds(microseconds);
        return;
    }
    struct pollfd wait = {spibrooklyn_txWake, POLLIN, 0};
    if (PLAT_ClockPoll(&wait, 1, microseconds) > 0)
        spibrooklyn_TakeQueued(&wait);
}

// After a pass with nothing to send or read: sleeps until the main loop
// queues bytes for the module or the module may have raised its ready line,
// each of which wakes it at once, where reading the line after every pause
// woke the thread some 330 times a second. False when the line cannot be
// watched, so that the pause is taken as before.
bool spibrooklyn_WaitIdle(void)
{
    if (spibrooklyn_txWake < 0 || spibrooklyn_readyWatch < 0)
        return false;
    struct pollfd waits[2] = {{spibrooklyn_txWake, POLLIN, 0}, {spibrooklyn_readyWatch, POLLIN, 0}};
    if (PLAT_ClockPoll(waits, 2, spibrooklyn_watchedWaitUs) <= 0)
        return true;
    spibrooklyn_TakeQueued(&waits[0]);
    if ((waits[1].revents & POLLIN) && !PLAT_WatchTake(spibrooklyn_readyWatch)) {
        // The next pass reads the line anew, also when no new watch can be
        // made and the pauses come back.
        spibrooklyn_readyWatch = PLAT_PinControlWatch();
    }
    return true;
}

} // namespace

void SPIDriverBrooklyn_Open(int* descriptor, const char* devicePath)
{
    SpiBrooklynLink* link = &spibrooklyn_link;
    std::memset(link->transmit + SPIBROOKLYN_HEADER_BYTES, SPIBROOKLYN_FILL, SPIBROOKLYN_TRANSFER_MAX);
    std::memset(link->receive, SPIBROOKLYN_FILL, sizeof link->receive);
    link->packet.position = 0;
    link->bytesExpected = 0;

    *descriptor = SPIDEV_Open(devicePath, "Brooklyn");
    link->descriptor = *descriptor;
}

uint32_t SPIDriverBrooklyn_ReadWriteData(int descriptor, uint8_t* transmitPacket, uint32_t payloadLength,
                                         uint32_t* bytesExpected)
{
    uint32_t count = payloadLength > *bytesExpected ? payloadLength : *bytesExpected;
    if (count == 0 || count > SPIBROOKLYN_TRANSFER_MAX)
        return 0;

    std::memcpy(transmitPacket, spibrooklyn_letters, sizeof spibrooklyn_letters);
    transmitPacket[4] = uint8_t(payloadLength >> 8);
    transmitPacket[5] = uint8_t(payloadLength);
    transmitPacket[6] = 0xFF;
    transmitPacket[7] = SPIBROOKLYN_PIPE_ID;

    SpiBrooklynLink* link = &spibrooklyn_link;
    int result = SPIDEV_Transfer(descriptor, transmitPacket, link->receive, count + SPIBROOKLYN_HEADER_BYTES);
    if (result < 1) {
        std::printf("Error in ioctrl to Brooklyn %d\n", result);
        char line[80];
        std::snprintf(line, sizeof line, "ioctrl error to Brooklyn (payload) error=%d\r\n", result);
        DEBUGLOG_WriteText(&g_PortBrooklyn, line, 3, true);
        return 0;
    }

    for (uint32_t i = 0; i < count + SPIBROOKLYN_HEADER_BYTES; ++i)
        spibrooklyn_Parse(&link->packet, link->receive[i], i);
    *bytesExpected = spibrooklyn_BytesExpected(&link->packet);
    return payloadLength;
}

int SPIDriverBrooklyn_ServicePass(uint32_t minimumRead)
{
    SpiBrooklynLink* link = &spibrooklyn_link;
    uint32_t toRead = 0;
    if (GPIO_BankPinRead(SPIBROOKLYN_READY_BANK, SPIBROOKLYN_READY_PIN))
        toRead = link->bytesExpected > minimumRead ? link->bytesExpected : minimumRead;

    uint8_t* payload = link->transmit + SPIBROOKLYN_HEADER_BYTES;
    uint32_t taken = PORTDESC_TxBufferPeek(&g_PortBrooklyn, payload, SPIBROOKLYN_PAYLOAD_MAX);
    uint32_t length = (taken + 3) & ~3u;
    std::memset(payload + taken, 0, length - taken);
    if (toRead > length)
        std::memset(payload + length, SPIBROOKLYN_FILL, toRead - length);
    if (length == 0 && toRead == 0)
        return 0;

    uint32_t expected = toRead;
    uint32_t sent = SPIDriverBrooklyn_ReadWriteData(link->descriptor, link->transmit, length, &expected);
    link->bytesExpected = expected;
    // The pad to a whole word was never written: the release stops at the
    // write pointer, so the bytes queued next are not skipped.
    if (sent > 0)
        PORTDESC_TxBufferRelease(&g_PortBrooklyn, sent);
    return 1;
}

void* SPIDriverBrooklyn_Run(void*)
{
    while (spibrooklyn_run.load()) {
        int transferred = SPIDriverBrooklyn_ServicePass(spibrooklyn_link.minimumRead);
        if (!g_PortBrooklyn.active)
            sleepMicroseconds(spibrooklyn_inactiveUs);
        // While the line stays high the module has more: the pause keeps the
        // reads at their pace.
        if (transferred || !spibrooklyn_WaitIdle())
            spibrooklyn_Pause(spibrooklyn_pollUs);
    }
    return nullptr;
}

int SPIDriverBrooklyn_StartThread(pthread_t* thread, void* argument)
{
    if (argument)
        spibrooklyn_link.minimumRead = uint32_t(*static_cast<const int*>(argument));
    spibrooklyn_txWake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // The thread's first pass reads the line after the watch began, so no
    // change is missed between the two.
    spibrooklyn_readyWatch = PLAT_PinControlWatch();
    spibrooklyn_SetPortWake(spibrooklyn_txWake);
    spibrooklyn_run = true;
    int result = pthread_create(thread, nullptr, SPIDriverBrooklyn_Run, nullptr);
    if (result != 0) {
        spibrooklyn_run = false;
        spibrooklyn_CloseWake();
    }
    return result;
}

void SPIDriverBrooklyn_StopThread(pthread_t thread)
{
    spibrooklyn_run = false;
    if (spibrooklyn_txWake >= 0)
        eventfd_write(spibrooklyn_txWake, 1);
    pthread_join(thread, nullptr);
    spibrooklyn_CloseWake();
}
