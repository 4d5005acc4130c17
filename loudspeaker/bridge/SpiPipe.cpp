#include "bridge/SpiPipe.h"

#include "bridge/Bridge.h"
#include "platform/PlatClock.h"
#include "platform/PlatRoot.h"

#include <algorithm>
#include <fcntl.h>
#include <pthread.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

SpiPipe bridge_pipe;

namespace {

enum {
    SPI_FLUSH_TRIES = 15,
    SPI_FLUSH_SLICE_US = 20000,
    SPI_FLUSH_SETTLE_US = 30000
};

void spi_pipe_read(SpiPipe* pipe)
{
    ssize_t got = read(pipe->descriptor, pipe->readBuffer, sizeof pipe->readBuffer);
    if (got <= 0)
        return;
    uint32_t space = RingBuffer_Space(&pipe->rx.ring);
    if (space < uint32_t(got)) {
        bridge_log("SPI Rx, not enough space, space=%d,message=%d\n", int(space), int(got));
        return;
    }
    RingBuffer_Put(&pipe->rx.ring, pipe->readBuffer, uint32_t(got));
    if (pipe->rxWake >= 0)
        eventfd_write(pipe->rxWake, 1);
}

// Copies the head of the transmit ring without taking it; the ring gives up
// only the bytes the device took.
void spi_pipe_write(SpiPipe* pipe)
{
    uint32_t tried = std::min<uint32_t>(RingBuffer_Used(&pipe->tx), sizeof pipe->writeBuffer);
    for (uint32_t i = 0; i < tried; ++i)
        pipe->writeBuffer[i] = RingBuffer_Peek(&pipe->tx, i);
    ssize_t sent = write(pipe->descriptor, pipe->writeBuffer, tried);
    if (sent >= 0 && uint32_t(sent) < tried)
        bridge_log("***Could not send all the bytes tried=%d, send=%d\n", int(tried), int(sent));
    if (sent > 0)
        RingBuffer_Skip(&pipe->tx, uint32_t(sent));
}

} // namespace

void spi_pipe_attach(SpiPipe* pipe, int descriptor)
{
    pipe->descriptor = descriptor;
    if (pipe->txWake < 0)
        pipe->txWake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (pipe->rxWake < 0)
        pipe->rxWake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    RingBuffer_Init(&pipe->tx, SPI_PIPE_RING_BYTES, pipe->txBytes);
    CMWrap_RingInit(&pipe->rx, SPI_PIPE_RING_BYTES, pipe->rxBytes);
    pipe->ready = true;
}

int open_device(SpiPipe* pipe, const char* path)
{
    // Never blocking: a device that takes nothing must not keep the thread
    // from reading.
    int descriptor = PLAT_Open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        bridge_log("*%s* Failed to open device\n", path);
        return -1;
    }
    spi_pipe_attach(pipe, descriptor);
    pthread_t thread;
    if (pthread_create(&thread, nullptr, spi_thread_func, pipe) != 0) {
        bridge_log("*%s* Failed to start the pipe thread\n", path);
        return -1;
    }
    pthread_detach(thread);
    return 0;
}

// Waits on the device and on the producers' wake-up. With bytes to send it also
// waits for room in the device, but no longer than the slice, and writes then
// anyway, as a device that never reports room may still take bytes; with none it
// sleeps until something arrives or is queued.
void spi_pipe_turn(SpiPipe* pipe)
{
    bool sending = !RingBuffer_IsEmpty(&pipe->tx);
    struct pollfd waits[2] = {{pipe->descriptor, short(POLLIN | (sending ? POLLOUT : 0)), 0},
                              {pipe->txWake, POLLIN, 0}};
    unsigned count = pipe->txWake < 0 ? 1 : 2;
    unsigned waitUs = 1000u * (sending ? SPI_PIPE_SELECT_MS : SPI_PIPE_IDLE_WAIT_MS);
    int ready = PLAT_ClockPoll(waits, count, waitUs);
    if (ready > 0 && count == 2 && (waits[1].revents & POLLIN)) {
        eventfd_t queued;
        eventfd_read(pipe->txWake, &queued);
    }
    if (ready > 0 && (waits[0].revents & POLLIN))
        spi_pipe_read(pipe);
    if (!RingBuffer_IsEmpty(&pipe->tx))
        spi_pipe_write(pipe);
}

void* spi_thread_func(void* pipe)
{
    for (;;)
        spi_pipe_turn(static_cast<SpiPipe*>(pipe));
    return nullptr;
}

bool spi_pipe_put(SpiPipe* pipe, const uint8_t* bytes, uint32_t count)
{
    std::lock_guard<std::mutex> producers(pipe->txLock);
    if (!pipe->ready || RingBuffer_Space(&pipe->tx) < count)
        return false;
    RingBuffer_Put(&pipe->tx, bytes, count);
    if (pipe->txWake >= 0)
        eventfd_write(pipe->txWake, 1);
    return true;
}

void spi_pipe_rx_woken(SpiPipe* pipe)
{
    eventfd_t delivered;
    if (pipe->rxWake >= 0)
        eventfd_read(pipe->rxWake, &delivered);
}

uint32_t spi_pipe_tx_space(SpiPipe* pipe)
{
    return pipe->ready ? RingBuffer_Space(&pipe->tx) : 0;
}

bool SPIThreadDataTxFlush(SpiPipe* pipe)
{
    bridge_log("SPIThreadDataTxFlush: Waiting until sent\n");
    bool empty = false;
    for (int tries = 0; tries < SPI_FLUSH_TRIES; ++tries) {
        empty = !pipe->ready || RingBuffer_IsEmpty(&pipe->tx);
        if (empty)
            break;
        PLAT_ClockSleepUs(SPI_FLUSH_SLICE_US);
    }
    PLAT_ClockSleepUs(SPI_FLUSH_SETTLE_US);
    return empty;
}
