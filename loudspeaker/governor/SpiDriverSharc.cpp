#include "governor/SpiDriverSharc.h"

#include "governor/DebugLog.h"
#include "governor/GovernorVariant.h"
#include "governor/Gpio.h"
#include "governor/Main.h"
#include "governor/PortDesc.h"
#include "governor/SpiDevice.h"
#include "platform/PlatClock.h"
#include "platform/PlatDevice.h"
#include "platform/PlatPinControl.h"
#include "platform/PlatRoot.h"

#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

const uint8_t spisharc_fill = 0x0C;

// The answer header as it is hunted for, read after read; a header cut off
// by an exchange's last read is carried into the next exchange's reads.
struct SharcAnswerHunt {
    uint8_t header[SPISHARC_ANSWER_HEADER_BYTES];
    uint32_t position;
};

struct SharcLink {
    int descriptor;
    // Cleared by the stopping side, read by the link thread.
    bool running;
    // What the thread waits on between exchanges: the DSP port's queued
    // bytes (an event counter) and the DSP's ready line (a watch on it).
    int txWake;
    int readyWatch;
    uint8_t counter;
    SharcAnswerHunt hunt;
    struct timeval lastPoll;
    // When the DSP's last timed debug text was printed, in ms; none yet.
    long long lastTextMs;
    bool textPrinted;
    uint8_t packet[SPISHARC_PACKET_BYTES];
    uint8_t receive[SPISHARC_RECEIVE_BYTES];
};

// No descriptors to wait on until a thread is started.
SharcLink spisharc_links[GOVERNOR_DSP_MAX] = {
    {-1, false, -1, -1, 0, {}, {}, 0, false, {}, {}},
    {-1, false, -1, -1, 0, {}, {}, 0, false, {}, {}},
    {-1, false, -1, -1, 0, {}, {}, 0, false, {}, {}},
};

bool spisharc_Served(int dspIndex)
{
    return dspIndex >= 0 && uint32_t(dspIndex) < PORTDESC_DspCount();
}

SharcLink* spisharc_Link(int dspIndex)
{
    return &spisharc_links[dspIndex >= 0 && dspIndex < GOVERNOR_DSP_MAX ? dspIndex : 0];
}

// The number the DSP has in the link's lines.
int spisharc_Number(int dspIndex)
{
    return dspIndex + 1;
}

int spisharc_ReadyGpio(int dspIndex)
{
    return governor_variant->dsps[dspIndex].readyGpio;
}

// The DSP's ready line from its bank, or from sysfs; 0 when unreadable.
int spisharc_ReadyLevel(int dspIndex)
{
    const GovernorDspLines& lines = governor_variant->dsps[dspIndex];
    if (lines.readyBank >= 0)
        return GPIO_BankPinRead(lines.readyBank, lines.readyPin) == 1 ? 1 : 0;
    int ready = 0;
    if (GPIO_ReadSysfsValue(lines.readyGpio, &ready) != 0)
        std::printf("Cannot open value file, /sys/class/gpio/gpio%d/value.\n", lines.readyGpio);
    return ready;
}

// A build names each link's device; otherwise DSP index 1 has "spidev3.0"
// and every other index "spidev2.1".
const char* spisharc_DevicePath(int dspIndex)
{
    if (dspIndex >= 0 && dspIndex < GOVERNOR_DSP_MAX && governor_variant->dsps[dspIndex].spiDevice)
        return governor_variant->dsps[dspIndex].spiDevice;
    return dspIndex == 1 ? "/dev/spidev3.0" : "/dev/spidev2.1";
}

void spisharc_Log(int dspIndex, int level, const char* format, int second)
{
    char line[160];
    std::snprintf(line, sizeof line, format, spisharc_Number(dspIndex), second);
    DEBUGLOG_WriteText(PORTDESC_DspPort(uint32_t(dspIndex)), line, level, true);
}

uint16_t spisharc_Complement(const uint8_t* bytes, int count)
{
    uint16_t sum = 0;
    for (int i = 0; i < count; ++i)
        sum = uint16_t(sum + bytes[i]);
    return uint16_t(~sum);
}

void spisharc_PrintRaw(int dspIndex, const uint8_t* bytes, uint32_t count)
{
    std::printf("SPISharc%d RX: received raw bytes: len=%u\n", spisharc_Number(dspIndex), count);
    for (uint32_t i = 0; i < count; ++i) {
        std::printf("%2.2x ", bytes[i]);
        if ((i + 1) % 16 == 0 || i + 1 == count)
            std::printf("\n");
    }
}

// Walks the bytes of one read from the index given; the index of the first
// payload byte once a header with a good check was found, else -1 with the
// header bytes collected so far kept in the hunt.
long spisharc_Hunt(int dspIndex, SharcAnswerHunt* hunt, const uint8_t* bytes, uint32_t from, uint32_t count)
{
    static const uint8_t letters[3] = {'D', 'S', 'P'};
    bool rawPrinted = false;
    uint32_t start = 0;
    for (uint32_t i = from; i < count; ++i) {
        uint8_t byte = bytes[i];
        if (hunt->position < 3 && byte != letters[hunt->position]) {
            if (hunt->position > 0 && !rawPrinted) {
                spisharc_PrintRaw(dspIndex, bytes + from, count - from);
                rawPrinted = true;
            }
            hunt->position = 0;
            if (byte != letters[0])
                continue;
        }
        if (hunt->position == 0)
            start = i;
        hunt->header[hunt->position++] = byte;
        if (hunt->position < SPISHARC_ANSWER_HEADER_BYTES)
            continue;
        uint16_t check = uint16_t(hunt->header[6] << 8 | hunt->header[7]);
        if (spisharc_Complement(hunt->header, 6) == check)
            return long(i + 1);
        // The hunt resumes at the failed header's fourth byte; one held back
        // from an earlier read lies at the buffer's start, where start points.
        hunt->position = 0;
        i = start + 2;
    }
    return -1;
}

void spisharc_Deliver(int dspIndex, const uint8_t* payload, uint32_t length)
{
    PortDesc* port = PORTDESC_DspPort(uint32_t(dspIndex));
    uint32_t space = PORTDESC_RxSpace(port);
    if (!PORTDESC_RxDeliver(port, payload, length)) {
        char line[128];
        std::snprintf(line, sizeof line, "RX Sharc%d FIFO is full want to insert, %u, but only have %u\r\n",
                      spisharc_Number(dspIndex), length, space);
        DEBUGLOG_WriteText(port, line, 2, true);
        return;
    }
    char line[96];
    std::snprintf(line, sizeof line, "Rx from Sharc %d, enqueuing bytes: %u bytes\r\n", spisharc_Number(dspIndex),
                  length);
    DEBUGLOG_WriteText(port, line, 0, true);
    DEBUGLOG_WriteHex(port, payload, length, 0, true);
}

// The bytes waiting in the DSP port's transmit buffer go into the packet's
// payload, at most what one exchange sends; the count taken.
uint32_t spisharc_TakeWaiting(SharcLink* link, PortDesc* port)
{
    uint8_t* payload = link->packet + SPISHARC_HEADER_BYTES;
    uint32_t count = PORTDESC_TxBufferPeek(port, payload, SPISHARC_PAYLOAD_MAX + 1);
    if (count > SPISHARC_PAYLOAD_MAX) {
        pthread_mutex_lock(&port->transmitMutex);
        uintptr_t write = uintptr_t(port->bTxMsgBuffer.writePointer);
        uintptr_t read = uintptr_t(port->bTxMsgBuffer.readPointer);
        pthread_mutex_unlock(&port->transmitMutex);
        std::printf("Sharc SPI: Write (0x%8.8x)-Read (0x%8.8x)= %d, setting the nSharcTxLength to %d\n",
                    unsigned(write), unsigned(read), int(write - read), int(SPISHARC_PAYLOAD_MAX));
        count = SPISHARC_PAYLOAD_MAX;
    }
    return count;
}

// Microseconds until the forced poll is due, 0 when it is. A clock set back
// makes it due at once rather than holding the poll until the old time comes
// round again.
long long spisharc_PollDueInUs(const SharcLink* link)
{
    struct timeval now;
    PLAT_ClockNow(&now);
    long long elapsed = (long long)(now.tv_sec - link->lastPoll.tv_sec) * 1000000LL
                        + (now.tv_usec - link->lastPoll.tv_usec);
    if (elapsed < 0 || elapsed > SPISHARC_FORCED_POLL_US)
        return 0;
    return SPISHARC_FORCED_POLL_US - elapsed + 1;
}

// True when the forced poll is due; the poll time is then noted.
bool spisharc_PollDue(SharcLink* link)
{
    if (spisharc_PollDueInUs(link) > 0)
        return false;
    PLAT_ClockNow(&link->lastPoll);
    return true;
}

// A watch on the DSP's ready line: its value file, or the pin controller
// that shows a line of a bank.
int spisharc_WatchReady(int dspIndex)
{
    if (governor_variant->dsps[dspIndex].readyBank >= 0)
        return PLAT_PinControlWatch();
    return GPIO_WatchSysfsValue(spisharc_ReadyGpio(dspIndex));
}

// Between exchanges the thread sleeps until the main loop queues bytes for
// the DSP, the DSP's ready line changes or the forced poll is due: each of
// them wakes it at once, where reading the line over and over kept a core
// busy. While the line cannot be watched it is read every millisecond.
void spisharc_Wait(SharcLink* link, int dspIndex)
{
    if (link->readyWatch < 0) {
        link->readyWatch = spisharc_WatchReady(dspIndex);
        // The line was read before the watch began: a change since is seen
        // only by reading it again.
        if (link->readyWatch >= 0)
            return;
    }
    long long waitUs = spisharc_PollDueInUs(link);
    if (link->readyWatch < 0 && waitUs > SPISHARC_UNWATCHED_WAIT_US)
        waitUs = SPISHARC_UNWATCHED_WAIT_US;
    struct pollfd waits[2] = {{link->txWake, POLLIN, 0}, {link->readyWatch, POLLIN, 0}};
    unsigned count = link->readyWatch < 0 ? 1 : 2;
    if (PLAT_ClockPoll(waits, count, unsigned(waitUs)) <= 0)
        return;
    eventfd_t queued;
    if (waits[0].revents & POLLIN)
        eventfd_read(link->txWake, &queued);
    if (count == 2 && (waits[1].revents & POLLIN) && !PLAT_WatchTake(link->readyWatch))
        link->readyWatch = -1;
}

// The DSP's port wakes the waiting thread when bytes are queued for it.
void spisharc_SetPortWake(PortDesc* port, int wake)
{
    pthread_mutex_lock(&port->transmitMutex);
    port->txWake = wake;
    pthread_mutex_unlock(&port->transmitMutex);
}

void spisharc_CloseWaits(SharcLink* link, int dspIndex)
{
    spisharc_SetPortWake(PORTDESC_DspPort(uint32_t(dspIndex)), -1);
    if (link->txWake >= 0)
        close(link->txWake);
    if (link->readyWatch >= 0)
        close(link->readyWatch);
    link->txWake = -1;
    link->readyWatch = -1;
}

long long spisharc_NowMs(void)
{
    struct timeval now;
    PLAT_ClockNow(&now);
    return (long long)(now.tv_sec) * 1000 + now.tv_usec / 1000;
}

} // namespace

void SPIDriverSharc_Open(int* descriptor, int dspIndex)
{
    SharcLink* link = spisharc_Link(dspIndex);
    *descriptor = SPIDEV_Open(spisharc_DevicePath(dspIndex), "Sharc");

    link->descriptor = *descriptor;
    link->counter = 0;
    link->hunt.position = 0;
    link->lastPoll = timeval{};
    std::memset(link->packet, 0, SPISHARC_HEADER_BYTES);
    link->packet[0] = 'G';
    link->packet[1] = 'O';
    link->packet[2] = 'V';
    std::memset(link->packet + SPISHARC_HEADER_BYTES, spisharc_fill, SPISHARC_PACKET_PAYLOAD_BYTES);
    sleepMicroseconds(1000);
}

void SPIDriverSharc_Close(int* descriptor)
{
    if (*descriptor < 0)
        return;
    for (SharcLink& link : spisharc_links) {
        if (link.descriptor == *descriptor)
            link.descriptor = -1;
    }
    PLAT_Close(*descriptor);
    *descriptor = -1;
    std::printf("-Closed Sharc SPI Interface\n");
}

uint32_t SPIDriverSharc_Transfer(int descriptor, uint8_t* transmitPacket, uint32_t payloadLength,
                                 uint8_t* receiveBuffer, uint32_t answerLength, uint8_t counter, int dspIndex)
{
    if (!spisharc_Served(dspIndex) || payloadLength > SPISHARC_PAYLOAD_MAX || answerLength > SPISHARC_ANSWER_MAX)
        return 0;
    const uint32_t asked = answerLength + SPISHARC_ANSWER_HEADER_BYTES;
    transmitPacket[3] = counter;
    transmitPacket[4] = uint8_t(payloadLength >> 8);
    transmitPacket[5] = uint8_t(payloadLength);
    transmitPacket[6] = uint8_t(asked >> 8);
    transmitPacket[7] = uint8_t(asked);
    transmitPacket[8] = 0xFF;
    transmitPacket[9] = 0xFF;
    uint16_t check = spisharc_Complement(transmitPacket, 10);
    transmitPacket[10] = uint8_t(check >> 8);
    transmitPacket[11] = uint8_t(check);
    int result = SPIDEV_Transfer(descriptor, transmitPacket, nullptr, payloadLength + SPISHARC_HEADER_BYTES);
    if (result < 0) {
        spisharc_Log(dspIndex, 3, "ioctrl tx error to Sharc %d (payload) error=%d\n", result);
        return 0;
    }
    sleepMicroseconds(500);

    SharcAnswerHunt& hunt = spisharc_Link(dspIndex)->hunt;
    long payloadAt = -1;
    for (int read = 0; read < SPISHARC_READS_MAX && payloadAt < 0; ++read) {
        uint32_t kept = hunt.position;
        std::memcpy(receiveBuffer, hunt.header, kept);
        result = SPIDEV_Transfer(descriptor, nullptr, receiveBuffer + kept, asked - kept);
        if (result < 0) {
            spisharc_Log(dspIndex, 3, "ioctrl error to Sharc %d (payload) error=%d\r\n", result);
            return payloadLength;
        }
        payloadAt = spisharc_Hunt(dspIndex, &hunt, receiveBuffer, kept, asked);
    }
    if (payloadAt < 0)
        return payloadLength;

    uint32_t length = uint32_t(hunt.header[4] << 8 | hunt.header[5]);
    hunt.position = 0;
    if (length == 0)
        return payloadLength;
    if (length > answerLength)
        length = answerLength;
    // A late answer is followed by as many more bytes as it was late,
    // however short it is; that always covers the payload still missing.
    uint32_t late = uint32_t(payloadAt) - SPISHARC_ANSWER_HEADER_BYTES;
    if (late > 0) {
        result = SPIDEV_Transfer(descriptor, nullptr, receiveBuffer + asked, late);
        if (result < 0) {
            std::printf("Error in rx ioctrl remaining read from Sharc%d %d\n", spisharc_Number(dspIndex), result);
            spisharc_Log(dspIndex, 3, "ioctrl error in remaining read from Sharc%d (payload) error=%d\r\n", result);
            return payloadLength;
        }
    }
    spisharc_Deliver(dspIndex, receiveBuffer + payloadAt, length);
    return payloadLength;
}

void SPIDriverSharc_Service(int dspIndex)
{
    if (!spisharc_Served(dspIndex))
        return;
    SharcLink* link = spisharc_Link(dspIndex);
    PortDesc* port = PORTDESC_DspPort(uint32_t(dspIndex));
    if (!port->active) {
        sleepMicroseconds(governor_variant->dspDisabledPauseUs);
        sleepMicroseconds(1);
        return;
    }
    const int ready = spisharc_ReadyLevel(dspIndex);
    bool ask = spisharc_PollDue(link) || ready == 1;

    uint32_t taken = spisharc_TakeWaiting(link, port);
    uint32_t rounded = (taken + 3) & ~3u;
    std::memset(link->packet + SPISHARC_HEADER_BYTES + taken, 0, rounded - taken);
    if (taken == 0 && !ask) {
        spisharc_Wait(link, dspIndex);
        return;
    }
    SPIDriverSharc_Transfer(link->descriptor, link->packet, rounded, link->receive,
                            governor_variant->dspAnswerLength, link->counter, dspIndex);
    ++link->counter;
    if (taken > 0)
        PORTDESC_TxBufferRelease(port, taken);
}

void* SPIDriverSharc_Run(void* argument)
{
    int dspIndex = int(reinterpret_cast<intptr_t>(argument));
    if (!spisharc_Served(dspIndex))
        return nullptr;
    SharcLink* link = spisharc_Link(dspIndex);
    while (__atomic_load_n(&link->running, __ATOMIC_ACQUIRE))
        SPIDriverSharc_Service(dspIndex);
    return nullptr;
}

int SPIDriverSharc_StartThread(pthread_t* thread, int dspIndex)
{
    // The thread of a DSP the build lacks ends at once.
    void* argument = reinterpret_cast<void*>(intptr_t(dspIndex));
    if (!spisharc_Served(dspIndex))
        return pthread_create(thread, nullptr, SPIDriverSharc_Run, argument);
    SharcLink* link = spisharc_Link(dspIndex);
    link->txWake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    link->readyWatch = -1;
    spisharc_SetPortWake(PORTDESC_DspPort(uint32_t(dspIndex)), link->txWake);
    __atomic_store_n(&link->running, true, __ATOMIC_RELEASE);
    int result = pthread_create(thread, nullptr, SPIDriverSharc_Run, argument);
    if (result != 0) {
        __atomic_store_n(&link->running, false, __ATOMIC_RELEASE);
        spisharc_CloseWaits(link, dspIndex);
    }
    return result;
}

void SPIDriverSharc_StopThread(pthread_t thread, int dspIndex)
{
    if (!spisharc_Served(dspIndex)) {
        pthread_join(thread, nullptr);
        return;
    }
    SharcLink* link = spisharc_Link(dspIndex);
    __atomic_store_n(&link->running, false, __ATOMIC_RELEASE);
    if (link->txWake >= 0)
        eventfd_write(link->txWake, 1);
    pthread_join(thread, nullptr);
    spisharc_CloseWaits(link, dspIndex);
}

void SPIDriverSharc_DebugTextTimed(const char* text, int dspIndex)
{
    if (!spisharc_Served(dspIndex)) {
        std::printf("SPIDriverSharc_DebugTextTimed: DSP index out of range\n");
        return;
    }
    SharcLink* link = spisharc_Link(dspIndex);
    long long now = spisharc_NowMs();
    // A clock set back makes the text due rather than holding it until the
    // old time comes round again.
    if (link->textPrinted && now >= link->lastTextMs && now - link->lastTextMs < SPISHARC_DEBUG_TEXT_PERIOD_MS)
        return;
    link->textPrinted = true;
    link->lastTextMs = now;
    std::printf("%s", text);
}
