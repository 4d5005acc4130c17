/*
 * Plays the pin controller's side of a register file and a store journal, both shared with the
 * daemon through files under one root. The taking thread in run() hands each journalled store to
 * apply(), which updates the model and mirrors it into the file, then calls the observer. Inputs
 * go the other way: setInput() writes a changed level into the file. mutex_ guards the modelled
 * levels and the list of stores, and observerMutex_ guards the observer, so an observer may call
 * the public methods that take mutex_.
 */
#include "sim/loudspeaker/SimPinController.h"

#include <climits>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace sim {

namespace {

// Bounds each sleep in run() to 50 ms. A stop that falls between the check of stop_ and the futex
// wait leaves the written count unchanged, so its wake is lost and this timeout ends the sleep
// instead.
const long simJournalWaitNs = 50000000L;

uint32_t simLoad(const uint32_t* word)
{
    return __atomic_load_n(word, __ATOMIC_ACQUIRE);
}

PlatSimPinJournal* simJournalCreate(const std::string& path)
{
    // Truncating to nothing and then growing gives a journal of zeros, so both counts start equal
    // and the ring starts empty.
    int file = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0)
        return nullptr;
    void* mapped = MAP_FAILED;
    if (ftruncate(file, off_t(sizeof(PlatSimPinJournal))) == 0)
        mapped = mmap(nullptr, sizeof(PlatSimPinJournal), PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
    // The mapping keeps the file's pages reachable without the descriptor.
    close(file);
    if (mapped == MAP_FAILED)
        return nullptr;
    PlatSimPinJournal* journal = static_cast<PlatSimPinJournal*>(mapped);
    // Stored last, with release order: whoever loads the magic with acquire order finds the
    // journal already at its full size.
    __atomic_store_n(&journal->magic, uint32_t(PLAT_SIM_PIN_JOURNAL_MAGIC), __ATOMIC_RELEASE);
    return journal;
}

} // namespace

SimPinController::SimPinController(const std::string& root)
{
    std::error_code ignored;
    std::filesystem::create_directories(root + "/dev", ignored);
    file_ = open((root + "/dev/mem").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // The size comes to 0x80018000 + 8192 = 0x8001A000 bytes, which needs a 64-bit off_t. Nothing
    // is written below the registers, so that stretch can stay a hole.
    if (file_ >= 0 && ftruncate(file_, off_t(REGISTERS_ADDRESS) + REGISTERS_BYTES) == 0) {
        void* mapped =
            mmap(nullptr, REGISTERS_BYTES, PROT_READ | PROT_WRITE, MAP_SHARED, file_, off_t(REGISTERS_ADDRESS));
        if (mapped != MAP_FAILED)
            registers_ = static_cast<uint32_t*>(mapped);
    }
    // Registers that cannot be mapped count as no file at all, which lets ready() judge by file_
    // alone.
    if (file_ >= 0 && !registers_) {
        close(file_);
        file_ = -1;
    }
    journal_ = simJournalCreate(root + PLAT_SIM_PIN_JOURNAL_PATH);
    // Started last, because run() uses the journal and the registers from its first pass.
    if (journal_)
        taker_ = std::thread([this] { run(); });
}

SimPinController::~SimPinController()
{
    if (journal_) {
        stop_ = true;
        // Cuts short a wait in run(). The join must come before the unmapping, since the thread
        // reads the journal until it ends.
        syscall(SYS_futex, &journal_->written, FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
        taker_.join();
        munmap(journal_, sizeof(PlatSimPinJournal));
    }
    if (registers_)
        munmap(registers_, REGISTERS_BYTES);
    if (file_ >= 0)
        close(file_);
}

bool SimPinController::setInput(int bank, int pin, bool high)
{
    if (bank < 0 || bank >= BANKS || pin < 0 || pin > 31 || !registers_)
        return false;
    // Held across the read and the write, so two callers changing pins of one bank do not undo
    // each other. Bank 1, pin 3 gives offset 0x910 and mask 0x8.
    std::lock_guard<std::mutex> lock(mutex_);
    unsigned offset = DIN + BANK_STRIDE * unsigned(bank);
    const uint32_t was = readRegister(offset);
    const uint32_t value = high ? was | (1u << pin) : was & ~(1u << pin);
    // Each input written tells the daemon's waiting threads to read their
    // lines again: a level that stays is not written.
    return value == was || writeInput(offset, value);
}

uint32_t SimPinController::output(int bank) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return bank >= 0 && bank < BANKS ? output_[bank] : 0;
}

uint32_t SimPinController::outputEnable(int bank) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return bank >= 0 && bank < BANKS ? outputEnable_[bank] : 0;
}

std::vector<SimPinController::Store> SimPinController::stores() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return stores_;
}

void SimPinController::clearStores()
{
    std::lock_guard<std::mutex> lock(mutex_);
    stores_.clear();
}

void SimPinController::setObserver(std::function<void()> observer)
{
    std::lock_guard<std::mutex> lock(observerMutex_);
    observer_ = std::move(observer);
}

void SimPinController::run()
{
    while (!stop_) {
        uint32_t written = simLoad(&journal_->written);
        uint32_t taken = simLoad(&journal_->taken);
        if (written == taken) {
            struct timespec slice = {0, simJournalWaitNs};
            // The kernel sleeps only while the count still equals the value loaded above, so a
            // store added in between is not slept through. The futex is not a private one because
            // another process shares the word.
            syscall(SYS_futex, &journal_->written, FUTEX_WAIT, written, &slice, nullptr, 0);
            continue;
        }
        // Held for the whole batch: setObserver() waits for the batch to end, after which the old
        // observer is not called again. An observer that called setObserver() itself would
        // deadlock.
        std::lock_guard<std::mutex> observing(observerMutex_);
        for (; taken != written; ++taken) {
            apply(journal_->stores[taken % PLAT_SIM_PIN_JOURNAL_STORES]);
            if (observer_)
                observer_();
        }
        // Published only after the whole batch and its observer calls, so whoever waits on this
        // count finds the inputs an observer set in reply.
        __atomic_store_n(&journal_->taken, taken, __ATOMIC_RELEASE);
        syscall(SYS_futex, &journal_->taken, FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
    }
}

void SimPinController::apply(const PlatSimPinStore& store)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Kept before decoding, so stores to offsets the model does not know are listed too.
    stores_.push_back(Store{store.offset, store.width, store.value});
    for (int bank = 0; bank < BANKS; ++bank) {
        const uint32_t base = BANK_STRIDE * uint32_t(bank);
        const bool byte = store.width == PLAT_SIM_PIN_STORE_BYTE;
        // Set and clear take word stores only. For bank 2 the set register is at 0x704 + 0x20 =
        // 0x724.
        if (!byte && store.offset == DOUT_SET + base)
            output_[bank] |= store.value;
        else if (!byte && store.offset == DOUT_CLEAR + base)
            output_[bank] &= ~store.value;
        else if (store.offset == DOUT + base)
            output_[bank] = byte ? (output_[bank] & ~0xFFu) | (store.value & 0xFF) : store.value;
        else if (store.offset == DOE + base)
            outputEnable_[bank] = byte ? (outputEnable_[bank] & ~0xFFu) | (store.value & 0xFF) : store.value;
        else
            continue;
        // Reached only when a register matched. A load of the output level thus shows what set and
        // clear did.
        writeRegister(DOUT + base, output_[bank]);
        writeRegister(DOE + base, outputEnable_[bank]);
    }
}

uint32_t SimPinController::readRegister(unsigned offset) const
{
    return registers_ ? __atomic_load_n(&registers_[offset / sizeof(uint32_t)], __ATOMIC_ACQUIRE) : 0;
}

// The daemon's own stores are mirrored through the mapping, which tells
// nobody: a screen drawn over the pins does not wake what waits for a line.
void SimPinController::writeRegister(unsigned offset, uint32_t value)
{
    if (registers_)
        __atomic_store_n(&registers_[offset / sizeof(uint32_t)], value, __ATOMIC_RELEASE);
}

// An input level is written into the file, which a watch on it sees.
bool SimPinController::writeInput(unsigned offset, uint32_t value)
{
    // On Linux a shared mapping and the file use the same pages, so readRegister() sees this value
    // at once. A short write counts as failure.
    return pwrite(file_, &value, sizeof value, off_t(REGISTERS_ADDRESS) + offset) == sizeof value;
}

} // namespace sim
