#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace sim {

// The simulated DSP's two programs: its operating program and the boot
// loader that a REBOOT [1] switches to and a REBOOT [2] switches back from.
// In the boot loader the DSP erases, writes and verifies a flash image of
// 16-bit words that a test reads back. Every flash request is answered with
// its sub-id, its address and a status: 1 done, 2 busy, 3 failed.
class SimSharcBootLoader {
public:
    enum : uint32_t {
        KIND_BOOT_LOADER = 4,
        KIND_PROGRAM = 5,
        STATUS_DONE = 1,
        STATUS_BUSY = 2,
        STATUS_FAILED = 3,
        ERASED = 0xFFFF
    };

    // What a test may make the DSP do; set before the governor starts.
    struct Knobs {
        // The erase is answered busy this many times before it is done.
        int eraseBusy = 0;
        // Flash requests get no answer at all.
        bool silent = false;
        // REBOOT [1] leaves the operating program running.
        bool stayInProgram = false;
        // REBOOT [2] leaves the boot loader running.
        bool stayInBootLoader = false;
        // The flash request of this sub-id (0 none) answers failed.
        uint32_t failSubId = 0;
    };

    void setKnobs(const Knobs& knobs);
    // Switches programs for a REBOOT of the type.
    void reboot(uint32_t type);
    // The kind of the running program, as GET_SOFTWARE_INFO's word 1 gives it.
    uint32_t kind() const;
    bool inBootLoader() const;
    // The answer's words to a CUSTOM flash request; false when none is given.
    bool answerFlash(const std::vector<uint32_t>& words, std::vector<uint32_t>* answer);
    // The flash words from an address; ERASED where nothing was written.
    std::vector<uint16_t> flash(uint32_t start, uint32_t count) const;

private:
    uint32_t status(uint32_t subId);

    mutable std::mutex mutex_;
    Knobs knobs_;
    bool bootLoader_ = false;
    int busyLeft_ = 0;
    std::map<uint32_t, uint16_t> flash_;
};

} // namespace sim
