/*
 * Models a processor that is either in its program or in its boot loader, with a sparse flash of
 * 16-bit words. reboot() switches between the two, and answerFlash() erases, writes and verifies
 * only in the boot loader. The knobs make it refuse a switch, keep silent, report busy or fail one
 * kind of request.
 */
#include "sim/loudspeaker/SimSharcBootLoader.h"

namespace sim {

namespace {

const uint32_t boot_rebootToBootLoader = 1;
const uint32_t boot_rebootToProgram = 2;
const uint32_t boot_write = 3;
const uint32_t boot_erase = 4;
const uint32_t boot_verify = 5;
const size_t boot_requestWords = 3;
const size_t boot_verifyWords = 4;
const int boot_halfBits = 16;
const uint32_t boot_halfMask = 0xFFFF;

} // namespace

void SimSharcBootLoader::setKnobs(const Knobs& knobs)
{
    std::lock_guard<std::mutex> lock(mutex_);
    knobs_ = knobs;
    // Setting the knobs restarts the count of busy answers.
    busyLeft_ = knobs.eraseBusy;
}

void SimSharcBootLoader::reboot(uint32_t type)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (type == boot_rebootToBootLoader && !knobs_.stayInProgram)
        bootLoader_ = true;
    else if (type == boot_rebootToProgram && !knobs_.stayInBootLoader)
        bootLoader_ = false;
}

uint32_t SimSharcBootLoader::kind() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return bootLoader_ ? KIND_BOOT_LOADER : KIND_PROGRAM;
}

bool SimSharcBootLoader::inBootLoader() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return bootLoader_;
}

// Reads knobs_ without locking; answerFlash() calls it with the mutex held.
uint32_t SimSharcBootLoader::status(uint32_t subId)
{
    return subId == knobs_.failSubId ? STATUS_FAILED : STATUS_DONE;
}

// A request carries [sub-id, address, ...]; the short form [sub-id, address]
// asks how the last one went.
bool SimSharcBootLoader::answerFlash(const std::vector<uint32_t>& words, std::vector<uint32_t>* answer)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // No reply at all: false leaves the answer untouched.
    if (words.size() < 2 || !bootLoader_ || knobs_.silent)
        return false;
    const uint32_t subId = words[0];
    const uint32_t address = words[1];
    uint32_t result = STATUS_FAILED;
    if (subId == boot_erase) {
        if (words.size() >= boot_requestWords) {
            // The words are erased at once, even when the reply says busy or failed.
            for (uint32_t i = 0; i < words[2]; ++i)
                flash_[address + i] = ERASED;
        }
        // Each erase request uses up one busy reply, the short form too: with eraseBusy at 2, the
        // third is the first to get the real status.
        result = busyLeft_ > 0 ? STATUS_BUSY : status(subId);
        if (busyLeft_ > 0)
            --busyLeft_;
    } else if (subId == boot_write) {
        if (words.size() >= boot_requestWords) {
            uint32_t count = words[2];
            // Ends at the count or at the end of the request, whichever comes first.
            for (uint32_t i = 0; i < count && boot_requestWords + i / 2 < words.size(); ++i) {
                uint32_t pair = words[boot_requestWords + i / 2];
                // High half first: 0x12345678 for address 10 puts 0x1234 at 10 and 0x5678 at 11.
                flash_[address + i] = uint16_t(i % 2 == 0 ? pair >> boot_halfBits : pair & boot_halfMask);
            }
        }
        result = status(subId);
    } else if (subId == boot_verify) {
        result = status(subId);
        if (words.size() >= boot_verifyWords) {
            auto at = [&](uint32_t offset) {
                // Looked up with find(), because operator[] would add the missing word as 0
                // instead of reading it as erased.
                auto found = flash_.find(address + offset);
                return found == flash_.end() ? uint32_t(ERASED) : uint32_t(found->second);
            };
            // The second and third words share words[3], low half first, unlike in a write:
            // 0x33332222 expects 0x2222 at offset 1 and 0x3333 at offset 2.
            bool same = at(0) == words[2] && at(1) == (words[3] & boot_halfMask)
                        && at(2) == (words[3] >> boot_halfBits);
            if (!same)
                result = STATUS_FAILED;
        }
    } else {
        return false;
    }
    *answer = {subId, address, result};
    return true;
}

std::vector<uint16_t> SimSharcBootLoader::flash(uint32_t start, uint32_t count) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Words never written or erased read as erased.
    std::vector<uint16_t> words(count, uint16_t(ERASED));
    for (uint32_t i = 0; i < count; ++i) {
        auto found = flash_.find(start + i);
        if (found != flash_.end())
            words[i] = found->second;
    }
    return words;
}

} // namespace sim
