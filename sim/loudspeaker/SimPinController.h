#pragma once

#include "platform/PlatSimWire.h"

#include <atomic>
#include <functional>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sim {

// The processor's pin controller as the governor maps it: the memory device
// under a root is a sparse file as large as the physical address space up to
// the GPIO registers, so the daemon maps it at the registers' own address and
// loads the input levels the model drives there. The daemon's stores come
// through the pin journal beside it, in order, and the model applies each as
// the hardware would: the set and clear registers change single output pins,
// byte stores replace the low byte of the output level or of the output
// enable. What the model holds is mirrored into the file, so a load sees it;
// only the inputs are written with a write call, so that a watch on the file
// hears of an input that changed and of nothing else.
class SimPinController {
public:
    static constexpr int BANKS = 5;
    static constexpr uint32_t REGISTERS_ADDRESS = 0x80018000;
    enum {
        REGISTERS_BYTES = 8192,
        BANK_STRIDE = 0x10,
        DOUT = 0x700,
        DOUT_SET = 0x704,
        DOUT_CLEAR = 0x708,
        DIN = 0x900,
        DOE = 0xB00
    };

    struct Store {
        uint32_t offset;
        uint32_t width;
        uint32_t value;
        bool operator==(const Store& other) const
        {
            return offset == other.offset && width == other.width && value == other.value;
        }
    };

    explicit SimPinController(const std::string& root);
    ~SimPinController();
    SimPinController(const SimPinController&) = delete;
    SimPinController& operator=(const SimPinController&) = delete;

    bool ready() const { return file_ >= 0 && journal_ != nullptr; }
    bool setInput(int bank, int pin, bool high);
    // The output level and output enable of a bank as the daemon set them.
    uint32_t output(int bank) const;
    uint32_t outputEnable(int bank) const;
    // Every store taken, in order.
    std::vector<Store> stores() const;
    void clearStores();
    // Called on the taking thread after each store is applied, before the
    // daemon's next load can return: a peer on the pins answers there.
    void setObserver(std::function<void()> observer);

private:
    void run();
    void apply(const PlatSimPinStore& store);
    uint32_t readRegister(unsigned offset) const;
    void writeRegister(unsigned offset, uint32_t value);
    bool writeInput(unsigned offset, uint32_t value);

    int file_ = -1;
    uint32_t* registers_ = nullptr;
    PlatSimPinJournal* journal_ = nullptr;
    mutable std::mutex mutex_;
    uint32_t output_[BANKS] = {};
    uint32_t outputEnable_[BANKS] = {};
    std::vector<Store> stores_;
    std::mutex observerMutex_;
    std::function<void()> observer_;
    std::atomic<bool> stop_{false};
    std::thread taker_;
};

} // namespace sim
