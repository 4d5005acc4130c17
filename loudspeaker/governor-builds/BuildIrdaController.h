#pragma once

#include <atomic>
#include <cstdint>
#include <pthread.h>
#include <semaphore.h>

// The product builds' infra-red controller: one SC16IS7xx channel in IrDA
// mode per port, a 512-byte ring each way per port, and per port a
// transmit thread that writes the ring into the chip in bursts and a
// receive thread that reads the chip byte by byte into the other ring. It
// moves bytes and knows nothing of messages.

enum {
    IRCTLR_PORTS_MAX = 8,
    IRCTLR_RING_BYTES = 512,
    // One burst write of the transmit register.
    IRCTLR_BURST_BYTES = 8,
    // What one transmit cycle takes from a ring at most.
    IRCTLR_TX_CYCLE_BYTES = 48,
    // A flush reads a FIFO's depth at most, so that a receiver that keeps
    // reporting data cannot hold the start.
    IRCTLR_FLUSH_READS_MAX = 64,
    IRCTLR_RX_PAUSE_US = 52000,
    // The display build polls its receivers twice as often.
    IRCTLR_DORNET_RX_PAUSE_US = 25000,
    IRCTLR_DORNET_TX_PAUSE_US = 50,
    // Between two looks at a transmitter that has not emptied yet.
    IRCTLR_TX_EMPTY_POLL_US = 5000,
    // The random part of a transmit pause: 3000 to 9000 µs.
    IRCTLR_JITTER_BASE_US = 3000,
    IRCTLR_JITTER_SPAN_US = 6000,
    IRCTLR_CHANNEL_A = 0x00,
    IRCTLR_CHANNEL_B = 0x02,
    IRCTLR_REGISTER_SHIFT = 3
};

enum IrctlrRegister {
    IRCTLR_REG_RHR = 0,
    IRCTLR_REG_THR = 0,
    IRCTLR_REG_DLL = 0,
    IRCTLR_REG_IER = 1,
    IRCTLR_REG_DLH = 1,
    IRCTLR_REG_FCR = 2,
    IRCTLR_REG_EFR = 2,
    IRCTLR_REG_LCR = 3,
    IRCTLR_REG_MCR = 4,
    IRCTLR_REG_LSR = 5,
    IRCTLR_REG_SPR = 7,
    IRCTLR_REG_EFCR = 15
};

enum {
    IRCTLR_LCR_ENHANCED = 0xBF,
    IRCTLR_LCR_DIVISOR_LATCH = 0x80,
    IRCTLR_LCR_GENERAL = 0x00,
    IRCTLR_LCR_8N1 = 0x03,
    IRCTLR_EFR_ENHANCED_FUNCTIONS = 0x10,
    IRCTLR_IER_NONE = 0x00,
    IRCTLR_DIVISOR_HIGH = 0x00,
    IRCTLR_DIVISOR_LOW = 0x01,
    IRCTLR_MCR_IRDA = 0x40,
    IRCTLR_FCR_FIFOS_RESET = 0x07,
    IRCTLR_LSR_DATA_READY = 0x01,
    IRCTLR_LSR_TX_EMPTY = 0x40,
    IRCTLR_EFCR_RX_ON = 0x00,
    IRCTLR_EFCR_RX_OFF = 0x02
};

// A port's chip and channel.
struct IrctlrChannel {
    uint8_t addr;
    uint8_t offset;
};

// How a build's board wires its ports and paces their transmission.
struct IrctlrBoard {
    int ports;
    // The wiring in force, asked at every operation: the platform's
    // follows its speaker model.
    const IrctlrChannel* (*channels)(void);
    unsigned txPauseUs;
    // Added per five bytes a cycle sent, started fives counted whole.
    unsigned txPerFiveBytesUs;
    // Whether a queued message is printed byte by byte.
    bool printsSend;
    unsigned rxPauseUs;
    // Whether a random 3 to 9 ms is added to every transmit pause.
    bool txJitter;
    // Whether a cycle's bytes leave as one burst with the channel's own
    // receiver switched off, kept off until the transmitter has emptied, so
    // that the window does not hear itself.
    bool quietBursts;
};

extern const IrctlrBoard IRCTLR_BOARD_DRUP;
extern const IrctlrBoard IRCTLR_BOARD_YUB;
// The display build: two windows on channels A (top) and B (bottom) of the
// UART at 0x48.
extern const IrctlrBoard IRCTLR_BOARD_DORNET;
// The running program's board, chosen before the threads start.
extern const IrctlrBoard* irctlr_board;

// The random source of the pauses and the scratch-pad values.
extern int (*irda_rand)(void);

struct sc16is_ring {
    uint8_t* buf;
    uint32_t write;
    uint32_t read;
};

// One per port number, whatever the wiring: the rings stay the port's
// when the platform's wiring changes under running threads. The chip and
// channel here are what the port's threads bound when they started.
struct sc16is_port {
    uint8_t addr;
    uint8_t offset;
    pthread_t txThread;
    pthread_t rxThread;
    pthread_attr_t txAttr;
    pthread_attr_t rxAttr;
    pthread_mutex_t txMutex;
    pthread_mutex_t rxMutex;
    // Posted for each message queued and when the thread is to stop: a
    // transmitter with nothing to send sleeps on it instead of polling.
    sem_t txQueued;
    uint32_t txsize;
    uint32_t rxsize;
    sc16is_ring txBuf;
    sc16is_ring rxBuf;
};

extern sc16is_port irctlr_ports[IRCTLR_PORTS_MAX];

int IRCTLR_StartThreads(void);
int IRCTLR_init(int port);
int irctlr_flushRxBuffer(int port);
int IRCTLR_sendMessage(int port, const uint8_t* bytes, int length);
int IRCTLR_readMessage(int port, uint8_t* buffer, int length);
int IRCTLR_GetTxFreeSpace(int port);
int IRCTLR_SetScratchPadRegister(int port, uint8_t value);
int IRCTLR_GetScratchPadRegister(int port, uint8_t* value);
int IRCTLR_StopThreads(void);
// The register test of a port's chip that the managers run: a random byte
// through the scratch pad and back, with their progress lines.
bool IRCTLR_ScratchPadTest(int port);
int IRCTLR_CancelThreads(void);

// Thread bodies; the argument points at the port's number.
void* irctrl_txBufConsumer(void* port);
void* irctrl_rxBufProducer(void* port);
// One cycle of each, on the channel the port's threads bound: the transmit
// cycle gives the pause that follows it in µs, and `sent` the bytes it sent.
unsigned irctlr_TxCycle(int port, uint32_t* sent = nullptr);
void irctlr_RxCycle(int port);
