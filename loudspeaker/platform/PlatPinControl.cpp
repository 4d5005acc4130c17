/*
 * Maps one block of registers for the whole process and serves loads and stores on it under a
 * single mutex. When a journal could be mapped as well, a store is appended to that shared ring
 * and a load first waits for the ring's reader to catch up; otherwise stores go straight to the
 * registers. The ring's two counters are also futex words, on which a side can sleep until the
 * other has moved on. Mapping comes first: before it, loads give 0 and stores do nothing.
 */
#include "platform/PlatPinControl.h"

#include "platform/PlatDevice.h"
#include "platform/PlatRoot.h"
#include "platform/PlatSimWire.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <linux/futex.h>
#include <mutex>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// A model that has not taken a store within this time is taken to be gone:
// loads stop waiting for it until it catches up again.
const long plat_journalPatienceNs = 1000000000L;
// Bounds each sleep, so that the patience above is checked even when no wake arrives.
const long plat_journalWaitSliceNs = 20000000L;
const char plat_memoryPath[] = "/dev/mem";

// Null registers mean that nothing is mapped; a null journal beside mapped registers means that
// stores go to them directly.
struct PlatPinMapping {
    volatile uint32_t* registers = nullptr;
    uint32_t bytes = 0;
    PlatSimPinJournal* journal = nullptr;
    bool stalled = false;
};

std::mutex plat_pinMutex;
PlatPinMapping plat_pins;

uint32_t plat_AtomicLoad(const uint32_t* word)
{
    return __atomic_load_n(word, __ATOMIC_ACQUIRE);
}

void plat_FutexWake(uint32_t* word)
{
    // The futex is not the private kind, because the word lies in memory shared with another
    // process.
    syscall(SYS_futex, word, FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

void plat_FutexWait(uint32_t* word, uint32_t seen)
{
    struct timespec slice = {0, plat_journalWaitSliceNs};
    // The kernel sleeps only if the word still holds the value seen, so a change between the
    // caller's load and this call is not missed.
    syscall(SYS_futex, word, FUTEX_WAIT, seen, &slice, nullptr, 0);
}

long plat_NsSince(const struct timespec& start)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The nanosecond part may be negative and still adds up: from 1.9 s to 2.1 s is 1000000000 -
    // 800000000, so 200000000.
    return (now.tv_sec - start.tv_sec) * 1000000000L + (now.tv_nsec - start.tv_nsec);
}

// Waits, with the mutex held, until the model has taken stores up to the
// limit behind the written count; false when it did not in time.
bool plat_JournalWait(PlatSimPinJournal* journal, uint32_t allowedBehind)
{
    struct timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        uint32_t taken = plat_AtomicLoad(&journal->taken);
        // The unsigned difference stays right when the counters wrap: written 2 and taken
        // 4294967295 are 3 apart.
        if (plat_AtomicLoad(&journal->written) - taken <= allowedBehind) {
            plat_pins.stalled = false;
            return true;
        }
        // Once stalled, later calls give up after a single look, so a model that has gone costs
        // the full wait and the message once, until it catches up.
        if (plat_pins.stalled || plat_NsSince(start) > plat_journalPatienceNs) {
            if (!plat_pins.stalled)
                std::fprintf(stderr, "PLAT_PinControl: the pin controller takes no stores\n");
            plat_pins.stalled = true;
            return false;
        }
        plat_FutexWait(&journal->taken, taken);
    }
}

void plat_JournalAppend(uint32_t offset, uint32_t width, uint32_t value)
{
    PlatSimPinJournal* journal = plat_pins.journal;
    // Allowing one store less than the ring holds leaves a free slot, so no untaken store is
    // overwritten. When no slot comes free in time, the store is dropped.
    if (!plat_JournalWait(journal, PLAT_SIM_PIN_JOURNAL_STORES - 1))
        return;
    uint32_t written = plat_AtomicLoad(&journal->written);
    journal->stores[written % PLAT_SIM_PIN_JOURNAL_STORES] = PlatSimPinStore{offset, width, value};
    // The count is raised after the slot is filled and with release order, so that a reader that
    // sees the new count also sees the whole store.
    __atomic_store_n(&journal->written, written + 1, __ATOMIC_RELEASE);
    plat_FutexWake(&journal->written);
}

// False for a regular file that ends before the byte: touching a mapped page
// past a file's end kills the process, where a device has no length to check.
bool plat_FileReaches(int descriptor, uint64_t end)
{
    struct stat status;
    if (fstat(descriptor, &status) != 0)
        return false;
    return !S_ISREG(status.st_mode) || uint64_t(status.st_size) >= end;
}

// The journal of a simulated root, or none.
PlatSimPinJournal* plat_JournalMap(void)
{
    int descriptor = PLAT_Open(PLAT_SIM_PIN_JOURNAL_PATH, O_RDWR | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    if (!plat_FileReaches(descriptor, sizeof(PlatSimPinJournal))) {
        PLAT_Close(descriptor);
        return nullptr;
    }
    void* mapped = mmap(nullptr, sizeof(PlatSimPinJournal), PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
    // A mapping outlives the descriptor it was made from, so the descriptor is not kept.
    PLAT_Close(descriptor);
    if (mapped == MAP_FAILED)
        return nullptr;
    PlatSimPinJournal* journal = static_cast<PlatSimPinJournal*>(mapped);
    // A file without the expected mark is not used as a journal, and the caller carries on as if
    // there were none.
    if (plat_AtomicLoad(&journal->magic) != PLAT_SIM_PIN_JOURNAL_MAGIC) {
        munmap(mapped, sizeof(PlatSimPinJournal));
        return nullptr;
    }
    return journal;
}

} // namespace

int PLAT_PinControlMap(uint32_t physicalAddress, uint32_t bytes)
{
    std::lock_guard<std::mutex> lock(plat_pinMutex);
    if (plat_pins.registers)
        return 0;
    int memory = PLAT_Open(plat_memoryPath, O_RDWR | O_SYNC | O_CLOEXEC);
    if (memory < 0)
        return -1;
    // The sum is made in 64 bits, so that a block at the top of the address range does not wrap:
    // 0xFFFFF000 and 0x1000 give 0x100000000.
    if (!plat_FileReaches(memory, uint64_t(physicalAddress) + bytes)) {
        PLAT_Close(memory);
        return -2;
    }
    // The address has to be a multiple of the page size, or mmap fails and the result is -2.
    void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, memory, off_t(physicalAddress));
    PLAT_Close(memory);
    if (mapped == MAP_FAILED)
        return -2;
    plat_pins.registers = static_cast<volatile uint32_t*>(mapped);
    plat_pins.bytes = bytes;
    plat_pins.journal = plat_JournalMap();
    plat_pins.stalled = false;
    return 0;
}

int PLAT_PinControlMapped(void)
{
    std::lock_guard<std::mutex> lock(plat_pinMutex);
    return plat_pins.registers ? 1 : 0;
}

void PLAT_PinControlUnmap(void)
{
    std::lock_guard<std::mutex> lock(plat_pinMutex);
    if (plat_pins.registers)
        munmap(const_cast<uint32_t*>(plat_pins.registers), plat_pins.bytes);
    if (plat_pins.journal)
        munmap(plat_pins.journal, sizeof(PlatSimPinJournal));
    plat_pins = PlatPinMapping{};
}

uint32_t PLAT_PinControlLoad(uint32_t offset)
{
    std::lock_guard<std::mutex> lock(plat_pinMutex);
    if (!plat_pins.registers || offset > plat_pins.bytes - sizeof(uint32_t))
        return 0;
    // The wait's result is not used: if the model has stalled, the registers are read as they
    // stand.
    if (plat_pins.journal)
        plat_JournalWait(plat_pins.journal, 0);
    // The division rounds down to a whole word, so offsets 4 to 7 all read the second register.
    return plat_pins.registers[offset / sizeof(uint32_t)];
}

void PLAT_PinControlStoreWord(uint32_t offset, uint32_t value)
{
    std::lock_guard<std::mutex> lock(plat_pinMutex);
    if (!plat_pins.registers || offset > plat_pins.bytes - sizeof(uint32_t))
        return;
    if (plat_pins.journal)
        plat_JournalAppend(offset, PLAT_SIM_PIN_STORE_WORD, value);
    else
        plat_pins.registers[offset / sizeof(uint32_t)] = value;
}

void PLAT_PinControlStoreByte(uint32_t offset, uint8_t value)
{
    std::lock_guard<std::mutex> lock(plat_pinMutex);
    if (!plat_pins.registers || offset >= plat_pins.bytes)
        return;
    // Here the offset counts single bytes, and the width in the journal tells the model to change
    // one byte and not the word.
    if (plat_pins.journal)
        plat_JournalAppend(offset, PLAT_SIM_PIN_STORE_BYTE, value);
    else
        reinterpret_cast<volatile uint8_t*>(plat_pins.registers)[offset] = value;
}

int PLAT_PinControlWatch(void)
{
    {
        // The lock covers only this check, since the watch below is on the file's path and does
        // not use the mapping.
        std::lock_guard<std::mutex> lock(plat_pinMutex);
        if (!plat_pins.registers || !plat_pins.journal)
            return -1;
    }
    char host[PLAT_PATH_MAX];
    if (!PLAT_Path(plat_memoryPath, host, sizeof host))
        return -1;
    int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0)
        return -1;
    // inotify reports writes made by system calls, not stores through a mapping, so only levels
    // that are written to the file wake a waiter.
    if (inotify_add_watch(watch, host, IN_MODIFY | IN_DELETE_SELF | IN_MOVE_SELF) < 0) {
        close(watch);
        return -1;
    }
    return watch;
}
