/*
 * Carries bytes between callers and the UART channels on the I2C bus through a pair of rings per
 * port. Callers queue and fetch under a ring's mutex, while a transmit and a receive thread for
 * each port run a cycle, pause and start over. The threads stay on the channel IRCTLR_StartThreads
 * bound for them; setup, flush and scratch-pad calls look the wiring up afresh through
 * irctlr_board. The board has to be chosen and the threads started before a ring is used, since
 * the start creates the mutexes. Stopping and cancelling share the started flags, so that a thread
 * is joined once.
 */
#include "governor-builds/BuildIrdaController.h"

#include "governor/GovernorVariant.h"
#include "governor/I2cInterface.h"
#include "governor/Main.h"
#include "platform/PlatClock.h"

#include <cstdio>
#include <cstdlib>

int (*irda_rand)(void) = std::rand;
sc16is_port irctlr_ports[IRCTLR_PORTS_MAX];

namespace {

// The product builds' register operations take a bus number but ignore it.
const int irctlr_bus = 0;

// The index is the port number: port 0 is channel B of the chip at 0x48, port 5 channel A of the
// same chip.
const IrctlrChannel irctlr_drupChannels[] = {
    {0x48, IRCTLR_CHANNEL_B}, {0x49, IRCTLR_CHANNEL_B}, {0x49, IRCTLR_CHANNEL_A}, {0x4C, IRCTLR_CHANNEL_B},
    {0x4D, IRCTLR_CHANNEL_A}, {0x48, IRCTLR_CHANNEL_A}, {0x4D, IRCTLR_CHANNEL_B}, {0x4C, IRCTLR_CHANNEL_A}};
// The platform's two models wire their four windows to other chips.
const IrctlrChannel irctlr_yubModel1Channels[] = {
    {0x4C, IRCTLR_CHANNEL_B}, {0x4C, IRCTLR_CHANNEL_A}, {0x4D, IRCTLR_CHANNEL_B}, {0x4D, IRCTLR_CHANNEL_A}};
const IrctlrChannel irctlr_yubModel2Channels[] = {
    {0x48, IRCTLR_CHANNEL_A}, {0x48, IRCTLR_CHANNEL_B}, {0x49, IRCTLR_CHANNEL_B}, {0x49, IRCTLR_CHANNEL_A}};

const IrctlrChannel irctlr_dornetChannels[] = {{0x48, IRCTLR_CHANNEL_A}, {0x48, IRCTLR_CHANNEL_B}};

const IrctlrChannel* irctlr_DornetChannels(void)
{
    return irctlr_dornetChannels;
}

const IrctlrChannel* irctlr_DrupChannels(void)
{
    return irctlr_drupChannels;
}

// A major version of 2 selects the second table, any other value the first. The version is asked
// on each call, so a pointer kept by a caller would not follow a change.
const IrctlrChannel* irctlr_YubChannels(void)
{
    return MAIN_MirtVersionMajor() == 2 ? irctlr_yubModel2Channels : irctlr_yubModel1Channels;
}

// The ring size must stay a power of two: the indexes wrap by masking with size - 1.
uint8_t irctlr_txStorage[IRCTLR_PORTS_MAX][IRCTLR_RING_BYTES];
uint8_t irctlr_rxStorage[IRCTLR_PORTS_MAX][IRCTLR_RING_BYTES];
// The thread bodies get a pointer into this array, because a pointer to the start loop's counter
// would change or die before the new thread read it.
int irctlr_portNumber[IRCTLR_PORTS_MAX];
// Atomic because the port threads poll these flags while another thread clears them.
std::atomic<int> irctlr_bTxThreadRun[IRCTLR_PORTS_MAX];
std::atomic<int> irctlr_bRxThreadRun[IRCTLR_PORTS_MAX];
// Threads created and not yet joined.
bool irctlr_txStarted[IRCTLR_PORTS_MAX];
bool irctlr_rxStarted[IRCTLR_PORTS_MAX];

// Its constructor runs before main and gives each port its storage and sizes. The indexes are zero
// from static initialisation, so every ring begins empty.
struct IrctlrRingsBound {
    IrctlrRingsBound()
    {
        for (int port = 0; port < IRCTLR_PORTS_MAX; ++port) {
            irctlr_ports[port].txsize = IRCTLR_RING_BYTES;
            irctlr_ports[port].rxsize = IRCTLR_RING_BYTES;
            irctlr_ports[port].txBuf.buf = irctlr_txStorage[port];
            irctlr_ports[port].rxBuf.buf = irctlr_rxStorage[port];
        }
    }
} irctlr_ringsBound;

// The limit is the chosen board's count, not the array's: port 3 is valid with four ports and
// invalid with two.
bool irctlr_Valid(int port)
{
    return port >= 0 && port < irctlr_board->ports;
}

// One slot stays unused, since equal indexes mean empty and a full ring would look the same. With
// 512 bytes an empty ring has 511 free; read 10 and write 5 leave 4. The unsigned wrap makes the
// mask work when write is ahead.
uint32_t irctlr_Free(const sc16is_ring* ring, uint32_t size)
{
    return (ring->read - ring->write - 1) & (size - 1);
}

// Write 5 and read 510 give 7 bytes waiting, across the end of the buffer.
uint32_t irctlr_Used(const sc16is_ring* ring, uint32_t size)
{
    return (ring->write - ring->read) & (size - 1);
}

// The register number sits above the channel bits: LSR (5) on channel B is 5 * 8 + 2 = 0x2A.
uint8_t irctlr_SubAddress(IrctlrChannel channel, uint8_t reg)
{
    return uint8_t((reg << IRCTLR_REGISTER_SHIFT) + channel.offset);
}

int irctlr_Write(IrctlrChannel channel, uint8_t reg, uint8_t value, const char* caller)
{
    return I2CI_set_i2c_register(irctlr_bus, channel.addr, irctlr_SubAddress(channel, reg), value, caller);
}

int irctlr_Read(IrctlrChannel channel, uint8_t reg, uint8_t* value, const char* caller)
{
    return I2CI_get_i2c_register(irctlr_bus, channel.addr, irctlr_SubAddress(channel, reg), value, caller);
}

IrctlrChannel irctlr_Current(int port)
{
    return irctlr_board->channels()[port];
}

// What the port threads use, so that they keep to one chip even when the wiring in force changes
// under them.
IrctlrChannel irctlr_Bound(int port)
{
    return IrctlrChannel{irctlr_ports[port].addr, irctlr_ports[port].offset};
}

// A failed read counts as no data, which ends the loops built on this when the chip stops
// answering.
bool irctlr_DataReady(IrctlrChannel channel, const char* caller)
{
    uint8_t status = 0;
    return irctlr_Read(channel, IRCTLR_REG_LSR, &status, caller) == 0 && (status & IRCTLR_LSR_DATA_READY);
}

// Cancellation reaches a port thread only in its pause, never while it
// holds a ring's mutex.
void irctlr_Pause(unsigned microseconds)
{
    pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, nullptr);
    sleepMicroseconds(microseconds);
    // Takes up a request still pending after the sleep, whether or not the sleep itself acts on
    // one.
    pthread_testcancel();
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr);
}

// Cancellation reaches a transmitter here too; the posts of several
// messages wake it once.
void irctlr_AwaitQueued(int port)
{
    pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, nullptr);
    PLAT_SemaphoreAwait(&irctlr_ports[port].txQueued);
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr);
}

// The receiver goes on again only once the last byte has left. A chip that
// no longer answers, or a thread asked to stop, ends the wait: the ring's
// lock is held through it.
void irctlr_AwaitTxEmpty(int port, IrctlrChannel channel)
{
    for (;;) {
        uint8_t status = 0;
        if (irctlr_Read(channel, IRCTLR_REG_LSR, &status, "irctlr_TxConsumer_Run") != 0
            || (status & IRCTLR_LSR_TX_EMPTY) || !irctlr_bTxThreadRun[port].load())
            return;
        sleepMicroseconds(IRCTLR_TX_EMPTY_POLL_US);
    }
}

void irctlr_PrintQueued(int port, const uint8_t* bytes, int count)
{
    std::printf("IRCTLR_sendMessage: Port=%d, TxBytes=%d, mstick=%d\n", port, count, int(MAIN_TickGet()));
    for (int i = 0; i < count; ++i) {
        std::printf("%2.2x ", bytes[i]);
        // Sixteen bytes to a row; a count that is a multiple of 16 therefore ends with an empty
        // row.
        if ((i + 1) % 16 == 0)
            std::printf("\n");
    }
    std::printf("\n");
}

} // namespace

const IrctlrBoard IRCTLR_BOARD_DRUP = {8, irctlr_DrupChannels, 50000, 1000, true, IRCTLR_RX_PAUSE_US, true, false};
const IrctlrBoard IRCTLR_BOARD_YUB = {4, irctlr_YubChannels, 30000, 1500, false, IRCTLR_RX_PAUSE_US, true, false};
const IrctlrBoard IRCTLR_BOARD_DORNET = {2,     irctlr_DornetChannels, IRCTLR_DORNET_TX_PAUSE_US, 0, false,
                                         IRCTLR_DORNET_RX_PAUSE_US, false, true};
const IrctlrBoard* irctlr_board = &IRCTLR_BOARD_DRUP;

// To be called only while no port thread runs, as it initialises the mutexes and the semaphore
// anew. The transmit ring is left as it is: bytes still in it go out in the first cycles, because
// the consumer runs a cycle before it ever waits. A thread that could not be created shows in its
// started flag, not in the result.
int IRCTLR_StartThreads(void)
{
    for (int port = 0; port < irctlr_board->ports; ++port) {
        sc16is_port* record = &irctlr_ports[port];
        pthread_mutex_init(&record->txMutex, nullptr);
        pthread_mutex_init(&record->rxMutex, nullptr);
        sem_init(&record->txQueued, 0, 0);
        // Has to follow the mutex setup, since the flush locks rxMutex.
        irctlr_flushRxBuffer(port);
        pthread_attr_init(&record->txAttr);
        pthread_attr_init(&record->rxAttr);
        IrctlrChannel channel = irctlr_Current(port);
        // The channel, the port number and the run flag are set before the thread that reads them
        // is created.
        record->addr = channel.addr;
        record->offset = channel.offset;
        irctlr_portNumber[port] = port;
        irctlr_bTxThreadRun[port].store(1);
        irctlr_txStarted[port] =
            pthread_create(&record->txThread, &record->txAttr, irctrl_txBufConsumer, &irctlr_portNumber[port]) == 0;
        irctlr_bRxThreadRun[port].store(1);
        irctlr_rxStarted[port] =
            pthread_create(&record->rxThread, &record->rxAttr, irctrl_rxBufProducer, &irctlr_portNumber[port]) == 0;
    }
    return 0;
}

int IRCTLR_init(int port)
{
    if (!irctlr_Valid(port))
        return -1;
    struct Step {
        uint8_t reg;
        uint8_t value;
    };
    // The order matters because registers share addresses and LCR selects which one answers. 0xBF
    // opens EFR, whose enhanced-functions bit must be set before MCR accepts the IrDA bit. 0x80
    // puts the divisor latch at addresses 0 and 1, and clearing it brings the data and interrupt
    // registers back. FCR shares address 2 with EFR, so it is written after LCR has left 0xBF.
    const Step steps[] = {
        {IRCTLR_REG_LCR, IRCTLR_LCR_ENHANCED},      {IRCTLR_REG_EFR, IRCTLR_EFR_ENHANCED_FUNCTIONS},
        {IRCTLR_REG_LCR, IRCTLR_LCR_GENERAL},       {IRCTLR_REG_IER, IRCTLR_IER_NONE},
        {IRCTLR_REG_LCR, IRCTLR_LCR_DIVISOR_LATCH}, {IRCTLR_REG_DLH, IRCTLR_DIVISOR_HIGH},
        {IRCTLR_REG_DLL, IRCTLR_DIVISOR_LOW},       {IRCTLR_REG_LCR, IRCTLR_LCR_GENERAL},
        {IRCTLR_REG_LCR, IRCTLR_LCR_8N1},           {IRCTLR_REG_MCR, IRCTLR_MCR_IRDA},
        {IRCTLR_REG_FCR, IRCTLR_FCR_FIFOS_RESET},
    };
    IrctlrChannel channel = irctlr_Current(port);
    // The first refused write ends the setup and leaves the chip with the steps done so far.
    for (const Step& step : steps) {
        if (irctlr_Write(channel, step.reg, step.value, "IRCTLR_init") != 0)
            return -1;
    }
    return 0;
}

int irctlr_flushRxBuffer(int port)
{
    if (!irctlr_Valid(port))
        return -1;
    sc16is_port* record = &irctlr_ports[port];
    IrctlrChannel channel = irctlr_Current(port);
    // The chip is drained and the ring emptied under one lock, so the receive thread cannot store
    // bytes between the two.
    pthread_mutex_lock(&record->rxMutex);
    for (int reads = 0; reads < IRCTLR_FLUSH_READS_MAX && irctlr_DataReady(channel, "irctlr_flushRxBuffer"); ++reads) {
        uint8_t discarded;
        irctlr_Read(channel, IRCTLR_REG_RHR, &discarded, "irctlr_flushRxBuffer");
    }
    record->rxBuf.write = 0;
    record->rxBuf.read = 0;
    pthread_mutex_unlock(&record->rxMutex);
    return 0;
}

// Queues what fits and returns that count, so a caller must compare it with the length: with 500
// bytes waiting, a message of 20 gets 11 in. It never waits for room, though it can wait for the
// mutex while a transmit cycle holds it.
int IRCTLR_sendMessage(int port, const uint8_t* bytes, int length)
{
    if (!bytes || !irctlr_Valid(port))
        return -1;
    if (length <= 0)
        return 0;
    sc16is_port* record = &irctlr_ports[port];
    pthread_mutex_lock(&record->txMutex);
    sc16is_ring* ring = &record->txBuf;
    uint32_t count = irctlr_Free(ring, record->txsize);
    if (uint32_t(length) < count)
        count = uint32_t(length);
    for (uint32_t i = 0; i < count; ++i) {
        ring->buf[ring->write] = bytes[i];
        ring->write = (ring->write + 1) & (record->txsize - 1);
    }
    pthread_mutex_unlock(&record->txMutex);
    // Posted once the bytes are in the ring and the mutex is free, so the woken transmitter finds
    // them and can lock at once.
    if (count > 0)
        sem_post(&record->txQueued);
    // Prints from the caller's bytes, and just the part accepted, because the transmitter may
    // already be emptying the ring.
    if (count > 0 && irctlr_board->printsSend)
        irctlr_PrintQueued(port, bytes, int(count));
    return int(count);
}

// Returns at once with what is there, 0 for an empty ring. Bytes come in order of arrival without
// message borders, so a message may be spread over several calls.
int IRCTLR_readMessage(int port, uint8_t* buffer, int length)
{
    if (!buffer || !irctlr_Valid(port))
        return -1;
    if (length <= 0)
        return 0;
    sc16is_port* record = &irctlr_ports[port];
    pthread_mutex_lock(&record->rxMutex);
    sc16is_ring* ring = &record->rxBuf;
    uint32_t count = irctlr_Used(ring, record->rxsize);
    if (uint32_t(length) < count)
        count = uint32_t(length);
    for (uint32_t i = 0; i < count; ++i) {
        buffer[i] = ring->buf[ring->read];
        ring->read = (ring->read + 1) & (record->rxsize - 1);
    }
    pthread_mutex_unlock(&record->rxMutex);
    return int(count);
}

// A snapshot from 0 to 511: the transmitter can only raise it afterwards, but another sender can
// lower it before the caller queues.
int IRCTLR_GetTxFreeSpace(int port)
{
    if (!irctlr_Valid(port))
        return -1;
    sc16is_port* record = &irctlr_ports[port];
    pthread_mutex_lock(&record->txMutex);
    uint32_t free = irctlr_Free(&record->txBuf, record->txsize);
    pthread_mutex_unlock(&record->txMutex);
    return int(free);
}

// Gives 1 for success and 0 for failure, unlike the ring calls, which answer -1 to an invalid
// port.
int IRCTLR_SetScratchPadRegister(int port, uint8_t value)
{
    if (!irctlr_Valid(port)) {
        std::printf("IRCTLR_SetScratchPadRegister: port %d is not valid\n", port);
        return 0;
    }
    return irctlr_Write(irctlr_Current(port), IRCTLR_REG_SPR, value, "IRCTLR_SetScratchPadRegister") == 0 ? 1 : 0;
}

// The output is cleared before the port is checked, so an invalid port leaves 0 in it.
int IRCTLR_GetScratchPadRegister(int port, uint8_t* value)
{
    if (!value)
        return 0;
    *value = 0;
    if (!irctlr_Valid(port))
        return 0;
    return irctlr_Read(irctlr_Current(port), IRCTLR_REG_SPR, value, "IRCTLR_GetScratchPadRegister") == 0 ? 1 : 0;
}

int IRCTLR_StopThreads(void)
{
    // All flags fall before the first join, so the ports wind down side by side instead of one
    // after another. The loop covers the whole array, whatever board is in force.
    for (int port = 0; port < IRCTLR_PORTS_MAX; ++port) {
        irctlr_bRxThreadRun[port].store(0);
        irctlr_bTxThreadRun[port].store(0);
        // Wakes a transmitter asleep on an empty ring, which would otherwise never look at its
        // flag and would hold up the join. A port never started has no initialised semaphore to
        // post.
        if (irctlr_txStarted[port])
            sem_post(&irctlr_ports[port].txQueued);
    }
    for (int port = 0; port < IRCTLR_PORTS_MAX; ++port) {
        if (irctlr_txStarted[port])
            pthread_join(irctlr_ports[port].txThread, nullptr);
        irctlr_txStarted[port] = false;
        if (irctlr_rxStarted[port])
            pthread_join(irctlr_ports[port].rxThread, nullptr);
        irctlr_rxStarted[port] = false;
    }
    return 0;
}

// A thread already joined is not cancelled again: its handle names no
// thread any more.
int IRCTLR_CancelThreads(void)
{
    for (int port = 0; port < irctlr_board->ports; ++port) {
        if (irctlr_txStarted[port] && pthread_cancel(irctlr_ports[port].txThread) == 0) {
            // pthread_cancel merely requests the end; the join waits until the thread has reached
            // its pause and gone.
            pthread_join(irctlr_ports[port].txThread, nullptr);
            irctlr_txStarted[port] = false;
            std::printf("Tx Consumer #%d halted.\n", port);
        } else {
            std::printf("failed to cancel Tx Consumer thread\n");
        }
        if (irctlr_rxStarted[port] && pthread_cancel(irctlr_ports[port].rxThread) == 0) {
            pthread_join(irctlr_ports[port].rxThread, nullptr);
            irctlr_rxStarted[port] = false;
            std::printf("\tRx Producer #%d halted.\n", port);
        } else {
            std::printf("\tFailed to cancel Rx Producer thread\n");
        }
    }
    return 0;
}

// Sends at most 48 bytes and leaves the rest for the next cycle. The mutex is held throughout, so
// senders wait until the bursts are out, and on a quiet board until the transmitter has emptied as
// well.
unsigned irctlr_TxCycle(int port, uint32_t* sentBytes)
{
    sc16is_port* record = &irctlr_ports[port];
    IrctlrChannel channel = irctlr_Bound(port);
    pthread_mutex_lock(&record->txMutex);
    sc16is_ring* ring = &record->txBuf;
    uint32_t left = irctlr_Used(ring, record->txsize);
    if (left > uint32_t(IRCTLR_TX_CYCLE_BYTES))
        left = IRCTLR_TX_CYCLE_BYTES;
    // An idle cycle leaves the receiver alone.
    const bool quiet = irctlr_board->quietBursts && left > 0;
    if (quiet)
        irctlr_Write(channel, IRCTLR_REG_EFCR, IRCTLR_EFCR_RX_OFF, "irctlr_TxConsumer_Run");
    uint32_t sent = 0;
    while (left > 0) {
        uint8_t burst[IRCTLR_BURST_BYTES];
        // 20 bytes leave as bursts of 8, 8 and 4.
        uint32_t count = left < uint32_t(IRCTLR_BURST_BYTES) ? left : uint32_t(IRCTLR_BURST_BYTES);
        for (uint32_t i = 0; i < count; ++i) {
            burst[i] = ring->buf[ring->read];
            ring->read = (ring->read + 1) & (record->txsize - 1);
        }
        // A burst the bus refused is gone all the same.
        I2CI_set_i2c_register_MultipleSameReg(irctlr_bus, channel.addr, irctlr_SubAddress(channel, IRCTLR_REG_THR),
                                              burst, count);
        left -= count;
        sent += count;
    }
    if (quiet) {
        // Switching the receiver on before the last byte has left would let it hear the tail of
        // the port's own transmission.
        irctlr_AwaitTxEmpty(port, channel);
        irctlr_Write(channel, IRCTLR_REG_EFCR, IRCTLR_EFCR_RX_ON, "irctlr_TxConsumer_Run");
    }
    pthread_mutex_unlock(&record->txMutex);
    if (sentBytes)
        *sentBytes = sent;
    // Rounds up to whole fives: 7 bytes count as 2, and 0 bytes add nothing. On the eight-port
    // board a full cycle of 48 adds 10 * 1000, which makes 60000 µs before the jitter.
    unsigned extra = ((sent + 4) / 5) * irctlr_board->txPerFiveBytesUs;
    if (!irctlr_board->txJitter)
        return irctlr_board->txPauseUs + extra;
    // Expects irda_rand to give 0 to 2147483647: 0 yields 3000 µs, the maximum 9000.
    unsigned jitter =
        unsigned(double(irda_rand()) / 2147483647.0 * double(IRCTLR_JITTER_SPAN_US) + double(IRCTLR_JITTER_BASE_US));
    return irctlr_board->txPauseUs + extra + jitter;
}

// Empties the chip into the ring byte by byte until the chip has no more, the ring is full or a
// read fails. The first look at the status is taken without the lock, so an idle poll does not
// hold up readers.
void irctlr_RxCycle(int port)
{
    sc16is_port* record = &irctlr_ports[port];
    IrctlrChannel channel = irctlr_Bound(port);
    if (!irctlr_DataReady(channel, "irctrl_rxBufProducer"))
        return;
    pthread_mutex_lock(&record->rxMutex);
    sc16is_ring* ring = &record->rxBuf;
    uint32_t room = irctlr_Free(ring, record->rxsize);
    // What the ring cannot take waits in the chip for the next cycle.
    for (uint32_t stored = 0; stored < room;) {
        uint8_t byte = 0;
        if (irctlr_Read(channel, IRCTLR_REG_RHR, &byte, "irctrl_rxBufProducer") != 0)
            break;
        // Reached only after a successful read, so a bus failure never puts a made-up byte into
        // the ring.
        ring->buf[ring->write] = byte;
        ring->write = (ring->write + 1) & (record->rxsize - 1);
        ++stored;
        // Asked again after each byte, because reading an empty receive register yields no valid
        // data.
        if (!irctlr_DataReady(channel, "irctrl_rxBufProducer"))
            break;
    }
    pthread_mutex_unlock(&record->rxMutex);
}

void* irctrl_txBufConsumer(void* argument)
{
    int port = *static_cast<int*>(argument);
    // POSIX threads start with cancellation enabled. It is switched off before the first cycle, so
    // that a cancelled thread cannot die holding the ring's mutex.
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr);
    std::printf("Tx Consumer #%d started.\n", port);
    while (irctlr_bTxThreadRun[port].load()) {
        uint32_t sent = 0;
        const unsigned pause = irctlr_TxCycle(port, &sent);
        // A message queued now still waits out the pause, as it would have
        // waited for the next cycle.
        if (sent == 0)
            irctlr_AwaitQueued(port);
        irctlr_Pause(pause);
    }
    return nullptr;
}

// Checks its flag once per round, so a stop takes effect after the current pause. The pause is
// read from the board each time.
void* irctrl_rxBufProducer(void* argument)
{
    int port = *static_cast<int*>(argument);
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr);
    std::printf("\tRx Producer #%d started.\n", port);
    while (irctlr_bRxThreadRun[port].load()) {
        irctlr_RxCycle(port);
        irctlr_Pause(irctlr_board->rxPauseUs);
    }
    return nullptr;
}

// Passes only when both transfers succeed and the byte comes back unchanged. It uses the wiring in
// force and no ring, so it needs no running threads; the pad's earlier content is lost.
bool IRCTLR_ScratchPadTest(int port)
{
    std::printf("IRDAMGR_TestPortRegister: Test Port %d\n", port);
    uint8_t written = uint8_t(irda_rand() & 0xFF);
    if (IRCTLR_SetScratchPadRegister(port, written) != 1) {
        std::printf("IRDAMGR_TestPortRegister: IRCTLR_SetScratchPadRegister %d FAIL\n", port);
        return false;
    }
    uint8_t read = 0;
    if (IRCTLR_GetScratchPadRegister(port, &read) != 1) {
        std::printf("IRDAMGR_TestPortRegister: IRCTLR_GetScratchPadRegister %d FAIL\n", port);
        return false;
    }
    std::printf("IRDAMGR_TestPortRegister: Set Value %2.2x and Get Value %2.2x\n", written, read);
    return read == written;
}
