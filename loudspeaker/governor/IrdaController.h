#pragma once

#include <atomic>
#include <cstdint>
#include <pthread.h>

// The four infra-red UART channels: two dual UARTs on the I2C bus, each
// channel in IrDA mode. The controller carries bytes between the chips'
// FIFOs and one software ring per direction and port; it knows nothing of
// messages.

enum {
    IRCTLR_PORTS = 4,
    IRCTLR_RING_BYTES = 512,
    IRCTLR_FIFO_BYTES = 64,
    // One I2C burst to or from a FIFO.
    IRCTLR_BURST_BYTES = 8,
    // What the Tx thread sends of one port per pass.
    IRCTLR_TX_PASS_BYTES = 48,
    IRCTLR_RX_SLEEP_US = 52000,
    IRCTLR_TX_SLEEP_US = 60000
};

// The chips and their channels: a channel's bits are added to every
// register sub-address, the register number sits above them.
enum {
    IRCTLR_CHIP_LOW = 0x48,
    IRCTLR_CHIP_HIGH = 0x49,
    IRCTLR_CHANNEL_A = 0,
    IRCTLR_CHANNEL_B = 2,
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
    IRCTLR_REG_RXLVL = 9
};

enum {
    // LCR: the enhanced registers, the divisor latch, the general
    // registers with the latch closed, 8 data bits.
    IRCTLR_LCR_ENHANCED = 0xBF,
    IRCTLR_LCR_DIVISOR_LATCH = 0x80,
    IRCTLR_LCR_GENERAL = 0x00,
    IRCTLR_LCR_8N1 = 0x03,
    IRCTLR_EFR_ENHANCED_FUNCTIONS = 0x10,
    IRCTLR_IER_NONE = 0x00,
    // The divisor 1, high byte then low byte.
    IRCTLR_DIVISOR_HIGH = 0x00,
    IRCTLR_DIVISOR_LOW = 1,
    IRCTLR_MCR_IRDA = 0x40,
    // FIFOs on, both reset.
    IRCTLR_FCR_FIFOS_RESET = 0x07,
    IRCTLR_LSR_DATA_READY = 0x01
};

// A ring of a power-of-two size. The Rx thread and the manager's thread
// meet at each index without a lock on some paths, so both are atomics.
struct sc16is_ring {
    uint8_t* buf;
    std::atomic<uint32_t> head;
    std::atomic<uint32_t> tail;
};

struct sc16is_port {
    uint8_t port;
    uint8_t addr;
    uint8_t offset;
    pthread_mutex_t txMutex;
    pthread_mutex_t rxMutex;
    uint32_t txsize;
    uint32_t rxsize;
    sc16is_ring txBuf;
    sc16is_ring rxBuf;
};

extern std::atomic<int> irctlr_bPortPresent[IRCTLR_PORTS];
extern std::atomic<int> irctlr_bRxThreadRun;
extern std::atomic<int> irctlr_bTxThreadRun;

void IRCTLR_InitPorts(void);
void IRCTLR_TestPortPresent(void);
int IRCTLR_init(int port);
int IRCTLR_StartThreads(void);
int IRCTLR_StopThreads(void);
int IRCTLR_GetTxSpace(int port);
int IRCTLR_WriteTx(int port, const uint8_t* bytes, int length);
int IRCTLR_ReadRx(int port, uint8_t* buffer, int length);
// The bytes the port's receive ring holds.
int IRCTLR_RxWaiting(int port);
// Called on the Rx thread after a pass stored received bytes.
void IRCTLR_SetReceiveNotify(void (*notify)(void));
int IRCTLR_SetScratchPadRegister(int port, uint8_t value);
int IRCTLR_GetScratchPadRegister(int port, uint8_t* value);
int IRCTLR_IsPortValid(int port);
void IRCTLR_PrintPort(const sc16is_port* record);

int irctlr_flushRxBuffer(int port);
// One pass of each thread over the present ports.
void irctrl_rxBufProducer(void);
void irctrl_txBufConsumer(void);
