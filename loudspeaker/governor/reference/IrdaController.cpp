/*
 * Drives the infra-red UART ports, two channels on each of two I2C chips, through a transmit and a
 * receive ring per port. The receive thread polls the chips' FIFO levels, moves bytes into the
 * receive rings and calls the notify hook; the transmit thread empties the transmit rings into the
 * chips and sleeps on a semaphore while they are empty. Callers on other threads touch only the
 * rings, through IRCTLR_WriteTx and IRCTLR_ReadRx, and each direction of a port has its own mutex.
 * IRCTLR_InitPorts must come before IRCTLR_StartThreads, since it fills the port records and finds
 * out which ports answer.
 */
#include "governor/IrdaController.h"

#include "governor/GovernorVariant.h"
#include "governor/I2cInterface.h"
#include "platform/PlatClock.h"

#include <cstdio>
#include <cstdlib>

// Set by the scratch pad test alone. The thread passes and the ring calls skip a port whose flag
// is 0, while register access needs only a valid number, or the test itself could not run.
std::atomic<int> irctlr_bPortPresent[IRCTLR_PORTS];
// Each run flag is both the loop condition of its thread and the record that there is a thread to
// join.
std::atomic<int> irctlr_bRxThreadRun;
std::atomic<int> irctlr_bTxThreadRun;

namespace {

const int irctlr_bus = 0;
// Bytes the flush reads at most: a FIFO's depth, so a chip that keeps
// reporting data cannot hold the start.
const int irctlr_flushReadsMax = IRCTLR_FIFO_BYTES;

struct IrctlrChannel {
    uint8_t addr;
    uint8_t offset;
};

// Port 2 is the second chip's channel B and port 3 its channel A, as the
// windows are wired.
const IrctlrChannel irctlr_channels[IRCTLR_PORTS] = {{IRCTLR_CHIP_LOW, IRCTLR_CHANNEL_A},
                                                     {IRCTLR_CHIP_LOW, IRCTLR_CHANNEL_B},
                                                     {IRCTLR_CHIP_HIGH, IRCTLR_CHANNEL_B},
                                                     {IRCTLR_CHIP_HIGH, IRCTLR_CHANNEL_A}};

// Indexed by port number, like the storage below. A ring's size must be a power of two, because
// indexes wrap by masking with size - 1.
sc16is_port irctlr_ports[IRCTLR_PORTS];
uint8_t irctlr_txStorage[IRCTLR_PORTS][IRCTLR_RING_BYTES];
uint8_t irctlr_rxStorage[IRCTLR_PORTS][IRCTLR_RING_BYTES];
pthread_attr_t irctlr_rxAttr;
pthread_attr_t irctlr_txAttr;
pthread_t irctlr_rxThread;
pthread_t irctlr_txThread;
// Posted for each write to a transmit ring and when the threads stop.
PlatSemaphore irctlr_txSignal;
sem_t& irctlr_txQueued = irctlr_txSignal.semaphore;
std::atomic<void (*)(void)> irctlr_receiveNotify{nullptr};

uint8_t irctlr_SubAddress(const sc16is_port* record, uint8_t reg)
{
    // The channel offset takes the bits below the register number, so both channels of a chip
    // share one I2C address and differ only here.
    return uint8_t(record->offset + (reg << IRCTLR_REGISTER_SHIFT));
}

bool irctlr_Valid(int port)
{
    return port >= 0 && port < IRCTLR_PORTS;
}

bool irctlr_Usable(int port)
{
    return irctlr_Valid(port) && irctlr_bPortPresent[port].load() != 0;
}

uint32_t irctlr_Free(const sc16is_ring* ring, uint32_t size)
{
    // The writer moves head and the reader moves tail. One slot stays empty, so that head equal to
    // tail can only mean an empty ring. With size 16, head 2 and tail 14, (14 - 2 - 1) & 15 gives
    // 11 free.
    return (ring->tail.load() - ring->head.load() - 1) & (size - 1);
}

uint32_t irctlr_Waiting(const sc16is_ring* ring, uint32_t size)
{
    // Unsigned wrap-around makes the difference right after head has passed the end: with size 16,
    // head 2 and tail 14, (2 - 14) & 15 gives 4 waiting, which with the 11 free makes 15.
    return (ring->head.load() - ring->tail.load()) & (size - 1);
}

int irctlr_Write(const sc16is_port* record, uint8_t reg, uint8_t value, const char* caller)
{
    return I2CI_set_i2c_register(irctlr_bus, record->addr, irctlr_SubAddress(record, reg), value, caller);
}

int irctlr_Read(const sc16is_port* record, uint8_t reg, uint8_t* value, const char* caller)
{
    return I2CI_get_i2c_register(irctlr_bus, record->addr, irctlr_SubAddress(record, reg), value, caller);
}

// Moves what the port's FIFO holds (its receive level) into the receive
// ring, as far as the ring has room; the rest waits in the chip for the next
// pass. True when bytes were stored.
bool irctlr_ReceivePort(sc16is_port* record, uint8_t level)
{
    if (level == 0)
        return false;
    // Held across the I2C reads, so a reader of this port waits until the whole level has been
    // moved.
    pthread_mutex_lock(&record->rxMutex);
    sc16is_ring* ring = &record->rxBuf;
    uint32_t count = irctlr_Free(ring, record->rxsize);
    if (level < count)
        count = level;
    std::printf("irctrl_rxBufProducer %d, RxLevel = %d\n", record->port, int(count));
    uint32_t head = ring->head.load();
    const uint32_t before = head;
    while (count > 0) {
        uint8_t burst[IRCTLR_BURST_BYTES];
        uint32_t n = count < uint32_t(IRCTLR_BURST_BYTES) ? count : uint32_t(IRCTLR_BURST_BYTES);
        // Bytes of a read that failed never arrived: none are stored.
        if (I2CI_get_i2c_register_MultipleSameReg(irctlr_bus, record->addr,
                                                  irctlr_SubAddress(record, IRCTLR_REG_RHR), burst, n)
            != 0)
            break;
        for (uint32_t i = 0; i < n; ++i) {
            ring->buf[head] = burst[i];
            head = (head + 1) & (record->rxsize - 1);
            std::printf("irctrl_rxBufProducer %d (%d,%d): 0x%02X\n", record->port, int(head),
                        int(ring->tail.load()), burst[i]);
        }
        // Head is published after each burst, so bursts that arrived before a failed read stay in
        // the ring.
        ring->head.store(head);
        count -= n;
    }
    pthread_mutex_unlock(&record->rxMutex);
    // At most size - 1 bytes are stored, so head cannot come round to where it began and look as
    // if nothing had arrived.
    return head != before;
}

// The receive levels of the present ports, all in one transfer; when that
// fails each port's level is read alone, so that one chip that does not
// answer keeps none of the other's bytes waiting. False for a port whose
// level is not known.
void irctlr_ReadLevels(uint8_t levels[IRCTLR_PORTS], bool known[IRCTLR_PORTS])
{
    // Packed without gaps: an absent port takes no place in the transfer, and ports[i] leads from
    // entry i back to its port. With only ports 0 and 2 present, entry 1 belongs to port 2.
    I2ciRegister registers[IRCTLR_PORTS];
    int ports[IRCTLR_PORTS];
    uint8_t read[IRCTLR_PORTS];
    uint32_t count = 0;
    for (int port = 0; port < IRCTLR_PORTS; ++port) {
        known[port] = false;
        if (!irctlr_bPortPresent[port].load())
            continue;
        const sc16is_port* record = &irctlr_ports[port];
        registers[count] = I2ciRegister{record->addr, irctlr_SubAddress(record, IRCTLR_REG_RXLVL)};
        ports[count++] = port;
    }
    const bool together = count > 0 && I2CI_TransferGetEach(registers, read, count) == 0;
    for (uint32_t i = 0; i < count; ++i) {
        const int port = ports[i];
        levels[port] = read[i];
        // The single read runs only when the joint transfer failed, and then overwrites the level
        // taken from it. The caller must look at known first, because an absent port's level is
        // never set.
        known[port] = together
                      || irctlr_Read(&irctlr_ports[port], IRCTLR_REG_RXLVL, &levels[port], "irctrl_rxBufProducer") == 0;
    }
}

// Sends at most one pass's worth of the transmit ring; the chip's FIFO
// level is not read, the pass size keeps within it.
void irctlr_TransmitPort(sc16is_port* record)
{
    pthread_mutex_lock(&record->txMutex);
    sc16is_ring* ring = &record->txBuf;
    uint32_t count = irctlr_Waiting(ring, record->txsize);
    // What exceeds the cap stays in the ring for a later pass.
    if (count > uint32_t(IRCTLR_TX_PASS_BYTES))
        count = IRCTLR_TX_PASS_BYTES;
    uint32_t tail = ring->tail.load();
    while (count > 0) {
        uint8_t burst[IRCTLR_BURST_BYTES];
        uint32_t n = count < uint32_t(IRCTLR_BURST_BYTES) ? count : uint32_t(IRCTLR_BURST_BYTES);
        for (uint32_t i = 0; i < n; ++i) {
            burst[i] = ring->buf[tail];
            tail = (tail + 1) & (record->txsize - 1);
            std::printf("irctrl_txBufConsumer %d (%d,%d): 0x%02X\n", record->port, int(ring->head.load()), int(tail),
                        burst[i]);
        }
        I2CI_set_i2c_register_MultipleSameReg(irctlr_bus, record->addr, irctlr_SubAddress(record, IRCTLR_REG_THR),
                                              burst, n);
        count -= n;
    }
    // Tail is published once, after the last burst, so writers see the room only when the whole
    // pass has been handed over.
    ring->tail.store(tail);
    pthread_mutex_unlock(&record->txMutex);
}

void* irctrl_rxBufProducer_Run(void*)
{
    std::printf("IRDA Rx Thread started.\n");
    while (irctlr_bRxThreadRun.load()) {
        irctrl_rxBufProducer();
        sleepMicroseconds(IRCTLR_RX_SLEEP_US);
    }
    return nullptr;
}

bool irctlr_TxWaiting(void)
{
    // Reads the indexes without the mutex. A write just missed here still posts the semaphore
    // after storing head, so the sleeper is woken.
    for (int port = 0; port < IRCTLR_PORTS; ++port) {
        if (irctlr_bPortPresent[port].load() && irctlr_Waiting(&irctlr_ports[port].txBuf, irctlr_ports[port].txsize))
            return true;
    }
    return false;
}

// With nothing left to send the thread sleeps until bytes are queued or it
// is stopped, instead of passing over empty rings. A pass still follows the
// last by the full pause.
void irctlr_AwaitQueued(void)
{
    // The condition is tested again after each wake, since posts pile up: three writes sent in one
    // pass leave three posts, and each only costs another turn of this loop. Bytes queued between
    // the test and the wait have already been posted for, so the wait returns at once.
    while (irctlr_bTxThreadRun.load() && !irctlr_TxWaiting())
        PLAT_SemaphoreAwait(&irctlr_txQueued);
}

void* irctrl_txBufConsumer_Run(void*)
{
    std::printf("IRDA Tx Thread started.\n");
    while (irctlr_bTxThreadRun.load()) {
        irctrl_txBufConsumer();
        // The pause comes even when the ring is empty, and before the wait. It gives the chip time
        // to send what it holds, which matters because its FIFO level is not checked before the
        // next pass.
        sleepMicroseconds(IRCTLR_TX_SLEEP_US);
        irctlr_AwaitQueued();
    }
    return nullptr;
}

} // namespace

// Call only while the threads are stopped: it makes the mutexes anew, empties the rings and clears
// the run flags, after which IRCTLR_StopThreads would find no thread to join.
void IRCTLR_InitPorts(void)
{
    for (int port = 0; port < IRCTLR_PORTS; ++port) {
        sc16is_port* record = &irctlr_ports[port];
        record->port = uint8_t(port);
        record->addr = irctlr_channels[port].addr;
        record->offset = irctlr_channels[port].offset;
        pthread_mutex_init(&record->txMutex, nullptr);
        pthread_mutex_init(&record->rxMutex, nullptr);
        record->txsize = IRCTLR_RING_BYTES;
        record->rxsize = IRCTLR_RING_BYTES;
        record->txBuf.buf = irctlr_txStorage[port];
        record->txBuf.head.store(0);
        record->txBuf.tail.store(0);
        record->rxBuf.buf = irctlr_rxStorage[port];
        record->rxBuf.head.store(0);
        record->rxBuf.tail.store(0);
        irctlr_bPortPresent[port].store(0);
    }
    irctlr_bRxThreadRun.store(0);
    irctlr_bTxThreadRun.store(0);
    pthread_attr_init(&irctlr_rxAttr);
    pthread_attr_init(&irctlr_txAttr);
    // The records must be complete by now, as the test takes the chip address and channel offset
    // from them.
    IRCTLR_TestPortPresent();
    for (int port = 0; port < IRCTLR_PORTS; ++port) {
        if (irctlr_bPortPresent[port].load())
            IRCTLR_init(port);
    }
}

void IRCTLR_TestPortPresent(void)
{
    std::printf("IRCTLR_TestPortPresent: Testing to see if IRDA chips are present\n");
    for (int port = 0; port < IRCTLR_PORTS; ++port) {
        irctlr_bPortPresent[port].store(0);
        // A random byte, so that a line stuck at one value or a byte left from an earlier test
        // passes only by chance, one time in 256.
        uint8_t written = uint8_t(std::rand() & 0xFF);
        uint8_t read = 0;
        if (IRCTLR_SetScratchPadRegister(port, written) == 1 && IRCTLR_GetScratchPadRegister(port, &read) == 1
            && read == written)
            irctlr_bPortPresent[port].store(1);
    }
}

// Sets up one channel: 0 when every step was written, -1 for an invalid port or at the first
// failed write, with the later steps left out. The receive ring is emptied in any case for a valid
// port.
int IRCTLR_init(int port)
{
    irctlr_flushRxBuffer(port);
    if (!irctlr_Valid(port))
        return -1;
    struct Step {
        uint8_t reg;
        uint8_t value;
    };
    // The order matters. LCR selects which registers answer at shared addresses, so EFR and the
    // divisor pair DLH and DLL are each reached only after their own LCR value. EFR's enhanced
    // functions must be on before MCR, or the chip ignores the infra-red mode bit. The line format
    // comes after the divisor, which closes the latch again, and the FIFOs are reset last.
    const Step steps[] = {
        {IRCTLR_REG_LCR, IRCTLR_LCR_ENHANCED},      {IRCTLR_REG_EFR, IRCTLR_EFR_ENHANCED_FUNCTIONS},
        {IRCTLR_REG_LCR, IRCTLR_LCR_GENERAL},       {IRCTLR_REG_IER, IRCTLR_IER_NONE},
        {IRCTLR_REG_LCR, IRCTLR_LCR_DIVISOR_LATCH}, {IRCTLR_REG_DLH, IRCTLR_DIVISOR_HIGH},
        {IRCTLR_REG_DLL, IRCTLR_DIVISOR_LOW},       {IRCTLR_REG_LCR, IRCTLR_LCR_GENERAL},
        {IRCTLR_REG_LCR, IRCTLR_LCR_8N1},           {IRCTLR_REG_MCR, IRCTLR_MCR_IRDA},
        {IRCTLR_REG_FCR, IRCTLR_FCR_FIFOS_RESET},
    };
    for (const Step& step : steps) {
        if (irctlr_Write(&irctlr_ports[port], step.reg, step.value, "IRCTLR_init") != 0)
            return -1;
    }
    return 0;
}

int irctlr_flushRxBuffer(int port)
{
    std::printf("irctlr_flushRxBuffer: port = %d\n", port);
    if (!irctlr_Valid(port))
        return -1;
    sc16is_port* record = &irctlr_ports[port];
    // The mutex covers both the chip's FIFO and the ring, so the receive thread cannot store old
    // bytes between the draining and the reset of the indexes.
    pthread_mutex_lock(&record->rxMutex);
    uint8_t status = 0;
    for (int reads = 0; reads < irctlr_flushReadsMax; ++reads) {
        if (irctlr_Read(record, IRCTLR_REG_LSR, &status, "IRCTLR flushRxBuffer") != 0
            || !(status & IRCTLR_LSR_DATA_READY))
            break;
        uint8_t discarded;
        irctlr_Read(record, IRCTLR_REG_RHR, &discarded, "IRCTLR flushRxBuffer");
    }
    record->rxBuf.head.store(0);
    record->rxBuf.tail.store(0);
    pthread_mutex_unlock(&record->rxMutex);
    return 0;
}

// One receive pass over the ports. The hook is called at most once per pass, however many ports
// stored bytes, on the thread that runs the pass and with no ring mutex held, so it may read the
// rings itself.
void irctrl_rxBufProducer(void)
{
    uint8_t levels[IRCTLR_PORTS];
    bool known[IRCTLR_PORTS];
    irctlr_ReadLevels(levels, known);
    bool stored = false;
    for (int port = 0; port < IRCTLR_PORTS; ++port) {
        // The call stands left of the || on purpose: the other way round, a port that stored bytes
        // would keep the later ports from being read in this pass.
        if (known[port])
            stored = irctlr_ReceivePort(&irctlr_ports[port], levels[port]) || stored;
    }
    void (*notify)(void) = irctlr_receiveNotify.load();
    if (stored && notify)
        notify();
}

void irctrl_txBufConsumer(void)
{
    for (int port = 0; port < IRCTLR_PORTS; ++port) {
        if (irctlr_bPortPresent[port].load())
            irctlr_TransmitPort(&irctlr_ports[port]);
    }
}

// Returns -1 if either thread cannot be made. When only the receive thread fails, the transmit
// thread goes on running until IRCTLR_StopThreads, which then joins that one alone.
int IRCTLR_StartThreads(void)
{
    std::printf("IRCTLR_StartThreads: Starting IRDA threads\n");
    // Set before the thread exists, because a thread that found 0 here would end at once.
    irctlr_bTxThreadRun.store(1);
    if (pthread_create(&irctlr_txThread, &irctlr_txAttr, irctrl_txBufConsumer_Run, nullptr) != 0) {
        irctlr_bTxThreadRun.store(0);
        return -1;
    }
    irctlr_bRxThreadRun.store(1);
    if (pthread_create(&irctlr_rxThread, &irctlr_rxAttr, irctrl_rxBufProducer_Run, nullptr) != 0) {
        irctlr_bRxThreadRun.store(0);
        return -1;
    }
    return 0;
}

// Waits for both threads to finish their current pass and pause. It must not be called from the
// receive hook, which runs on a thread joined here.
int IRCTLR_StopThreads(void)
{
    // The exchange clears the flag and tells whether it was set, so a second call, or one without
    // a start, joins nothing. The flag is cleared before the post below, so the woken transmit
    // thread sees it and leaves.
    bool txRunning = irctlr_bTxThreadRun.exchange(0) != 0;
    bool rxRunning = irctlr_bRxThreadRun.exchange(0) != 0;
    if (txRunning)
        sem_post(&irctlr_txQueued);
    if (txRunning)
        pthread_join(irctlr_txThread, nullptr);
    if (rxRunning)
        pthread_join(irctlr_rxThread, nullptr);
    return 0;
}

void IRCTLR_SetReceiveNotify(void (*notify)(void))
{
    irctlr_receiveNotify.store(notify);
}

// A count taken without the mutex, already out of date if the receive thread stores more. An
// absent or invalid port gives 0, the same as an empty ring, whereas IRCTLR_GetTxSpace gives -1.
int IRCTLR_RxWaiting(int port)
{
    if (!irctlr_Usable(port))
        return 0;
    return int(irctlr_Waiting(&irctlr_ports[port].rxBuf, irctlr_ports[port].rxsize));
}

int IRCTLR_GetTxSpace(int port)
{
    if (!irctlr_Usable(port))
        return -1;
    return int(irctlr_Free(&irctlr_ports[port].txBuf, irctlr_ports[port].txsize));
}

// Queues as much as fits and returns that number, so a caller must be ready to offer the rest
// again: 25 bytes for 10 free slots returns 10. A negative length counts as 0, and -1 means a null
// buffer or an unusable port.
int IRCTLR_WriteTx(int port, const uint8_t* bytes, int length)
{
    if (!bytes || !irctlr_Usable(port))
        return -1;
    sc16is_port* record = &irctlr_ports[port];
    pthread_mutex_lock(&record->txMutex);
    sc16is_ring* ring = &record->txBuf;
    uint32_t count = irctlr_Free(ring, record->txsize);
    if (length < 0)
        length = 0;
    if (uint32_t(length) < count)
        count = uint32_t(length);
    uint32_t head = ring->head.load();
    for (uint32_t i = 0; i < count; ++i) {
        ring->buf[head] = bytes[i];
        head = (head + 1) & (record->txsize - 1);
    }
    ring->head.store(head);
    pthread_mutex_unlock(&record->txMutex);
    // Posted after head is stored and the mutex released, so the woken thread finds the bytes and
    // need not wait for the lock. Nothing queued means no wake.
    if (count > 0)
        sem_post(&irctlr_txQueued);
    return int(count);
}

// The counterpart of IRCTLR_WriteTx for received bytes: takes up to length bytes, oldest first,
// without waiting for more, and returns 0 when the ring is empty.
int IRCTLR_ReadRx(int port, uint8_t* buffer, int length)
{
    if (!buffer || !irctlr_Usable(port))
        return -1;
    sc16is_port* record = &irctlr_ports[port];
    pthread_mutex_lock(&record->rxMutex);
    sc16is_ring* ring = &record->rxBuf;
    uint32_t count = irctlr_Waiting(ring, record->rxsize);
    if (length < 0)
        length = 0;
    if (uint32_t(length) < count)
        count = uint32_t(length);
    uint32_t tail = ring->tail.load();
    for (uint32_t i = 0; i < count; ++i) {
        buffer[i] = ring->buf[tail];
        tail = (tail + 1) & (record->rxsize - 1);
    }
    ring->tail.store(tail);
    pthread_mutex_unlock(&record->rxMutex);
    return int(count);
}

// Returns 1 for success and 0 for failure, unlike the register helpers below it, where 0 is
// success.
int IRCTLR_SetScratchPadRegister(int port, uint8_t value)
{
    if (!irctlr_Valid(port)) {
        std::printf("IRCTLR_SetScratchPadRegister: port %d is not valid\n", port);
        return 0;
    }
    return irctlr_Write(&irctlr_ports[port], IRCTLR_REG_SPR, value, "IRCTLR_SetScratchPadRegister") == 0 ? 1 : 0;
}

int IRCTLR_GetScratchPadRegister(int port, uint8_t* value)
{
    if (!value)
        return 0;
    *value = 0;
    if (!irctlr_Valid(port))
        return 0;
    return irctlr_Read(&irctlr_ports[port], IRCTLR_REG_SPR, value, "IRCTLR_GetScratchPadRegister") == 0 ? 1 : 0;
}

// Checks the number's range, not whether a chip answers there. Both results are non-zero, so
// compare with 1 instead of testing for truth.
int IRCTLR_IsPortValid(int port)
{
    return irctlr_Valid(port) ? 1 : -1;
}

void IRCTLR_PrintPort(const sc16is_port* record)
{
    std::printf("sc16is_port %d: addr=0x%x, offset=0x%x, txsize=%d, rxsize=%d, txBuf.buf=0x%x(%d,%d), rxBuf.buf=0x%x "
                "(%d,%d)\n",
                record->port, record->addr, record->offset, int(record->txsize), int(record->rxsize),
                unsigned(reinterpret_cast<uintptr_t>(record->txBuf.buf)), int(record->txBuf.head.load()),
                int(record->txBuf.tail.load()), unsigned(reinterpret_cast<uintptr_t>(record->rxBuf.buf)),
                int(record->rxBuf.head.load()), int(record->rxBuf.tail.load()));
}
