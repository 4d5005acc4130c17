#pragma once

#include "mandolin/CMWrap.h"

#include <cstdint>
#include <mutex>

// The daemon's side of the SPI pipe to the main processor: one thread moves
// bytes between the pipe device and two rings. The pipe carries a plain byte
// stream of CMWrap frames; nothing here looks at frames.

enum {
    SPI_PIPE_RING_BYTES = 4096,
    SPI_PIPE_READ_BYTES = 1536,
    SPI_PIPE_WRITE_BYTES = 1436,
    SPI_PIPE_SELECT_MS = 2,
    // The longest an idle turn waits: whoever turns the pipe gets the turn back
    // now and then.
    SPI_PIPE_IDLE_WAIT_MS = 100
};

struct SpiPipe {
    int descriptor;
    // Made readable by the producers when they queue bytes, so that the idle
    // pipe thread sleeps until there is something to send.
    int txWake = -1;
    // Made readable by the pipe thread when it put bytes into the receive
    // ring, so that the main loop sleeps until there is something to route.
    int rxWake = -1;
    // False until the device is open and the rings are set up.
    bool ready;
    RingBuffer tx;
    // The main loop reads whole frames from here, so the ring keeps the
    // frame reader's state beside it.
    CMWrapRing rx;
    uint8_t txBytes[SPI_PIPE_RING_BYTES];
    uint8_t rxBytes[SPI_PIPE_RING_BYTES];
    uint8_t readBuffer[SPI_PIPE_READ_BYTES];
    uint8_t writeBuffer[SPI_PIPE_WRITE_BYTES];
    // Keeps the transmit ring's producers apart: the main thread and, on a
    // system reset, the ConMon thread.
    std::mutex txLock;
};

extern SpiPipe bridge_pipe;

// Opens the device and starts the pipe thread: 0, or -1 (logged) when the
// device cannot be opened.
int open_device(SpiPipe* pipe, const char* path);
// Sets up the rings around an open descriptor; the thread is started apart.
void spi_pipe_attach(SpiPipe* pipe, int descriptor);
void* spi_thread_func(void* pipe);
// One turn of the pipe thread: wait, read, write.
void spi_pipe_turn(SpiPipe* pipe);
// Puts bytes into the transmit ring under the producers' lock. Takes all of
// them or none; false when they do not fit (or the pipe is not ready).
bool spi_pipe_put(SpiPipe* pipe, const uint8_t* bytes, uint32_t count);
uint32_t spi_pipe_tx_space(SpiPipe* pipe);
// The receive ring's wake-up after it was seen.
void spi_pipe_rx_woken(SpiPipe* pipe);
// Waits until the transmit ring is empty; true when it became empty.
bool SPIThreadDataTxFlush(SpiPipe* pipe);
