/*
 * Plays the device end of the link from a script: bytes go in, and blocks of encoded messages come
 * out. Bytes collect until they decode into whole messages, which are recorded and answered in
 * order; an answer may be followed by a request of the device's own, and the handshake advances
 * through those requests. Reads, writes and reboots work on the script itself, which therefore
 * changes as the device runs. Closed images and a reboot request wait until the owner takes them.
 */
#include "sim/kestor/SimKestorDevice.h"

#include <algorithm>

namespace sim {

using namespace kestorwire;

namespace {

enum : uint32_t {
    EventConnect = 0,
    StatusMaxWords = 2,
    HardwareType = 2,
    ListCreated = 1,
    RefusedError = 3,
    FileHeaderWords = 4,
    EventBeginUpdate = 8,
    EventEndUpdate = 9,
    BootloaderImage = 1,
    ApplicationImage = 2
};

// The group sits in bits 8 to 15 of the addressing word and the other bits are ignored, so
// 0x00012A05 gives 0x2A.
uint32_t groupOf(uint32_t addressing)
{
    return (addressing >> 8) & 0xFF;
}

} // namespace

std::vector<std::vector<uint8_t>> SimKestorDevice::receive(const uint8_t* bytes, size_t length)
{
    pending.insert(pending.end(), bytes, bytes + length);
    std::vector<Message> messages;
    size_t consumed = 0;
    if (!decode(pending.data(), pending.size(), messages, consumed)) {
        // After a decoding failure there is no known boundary to resume from, so all pending bytes
        // are dropped. The flag is not reset, and messages already in the list are still answered
        // below.
        malformed = true;
        consumed = pending.size();
    }
    pending.erase(pending.begin(), pending.begin() + long(consumed));
    std::vector<std::vector<uint8_t>> blocks;
    for (const Message& message : messages) {
        heard.push_back(message);
        answer(message, blocks);
    }
    return blocks;
}

std::vector<SimKestorDevice::Image> SimKestorDevice::takeClosedImages()
{
    std::vector<Image> taken;
    taken.swap(closedImages);
    return taken;
}

int SimKestorDevice::takeRebootRequest()
{
    const int kind = rebootKind;
    rebootKind = -1;
    return kind;
}

std::vector<uint8_t> SimKestorDevice::reply(const Message& to, std::vector<uint32_t> payload, uint8_t flags) const
{
    Message answer;
    answer.sequence = to.sequence;
    answer.flags = flags;
    answer.id = to.id;
    answer.payload = std::move(payload);
    return encode(answer);
}

void SimKestorDevice::request(uint8_t id, std::vector<uint32_t> payload, uint8_t flags,
                              std::vector<std::vector<uint8_t>>& blocks)
{
    Message message;
    // Sequence 0 is skipped: the first request gets 1, and after 255 the counter wraps to 0 and is
    // stepped once more to 1.
    message.sequence = ++ownSequence == 0 ? ++ownSequence : ownSequence;
    message.flags = flags;
    message.id = id;
    message.payload = std::move(payload);
    const std::vector<uint8_t> bytes = encode(message);
    // In fast mode the bytes join the last block, so one write carries both messages; with no
    // block yet the request starts its own.
    if (script.fast && !blocks.empty())
        blocks.back().insert(blocks.back().end(), bytes.begin(), bytes.end());
    else
        blocks.push_back(bytes);
}

std::vector<uint32_t> SimKestorDevice::hardwareInfo() const
{
    // Word 0 packs the type from bit 28, the 12-bit model from bit 16 and the top 16 bits of the
    // MAC below. Model 38 and MAC 0x001DC10A0B0C give 0x2026001D, then 0xC10A0B0C.
    return {HardwareType << 28 | uint32_t(script.hardwareModelCode & 0xFFF) << 16 | uint32_t(script.mac >> 32 & 0xFFFF),
            uint32_t(script.mac), script.hardwareVariant, script.secondHardwareVariant};
}

std::vector<uint32_t> SimKestorDevice::softwareInfo() const
{
    std::vector<uint32_t> words = {script.softwareLead};
    for (const auto& pair : script.software) {
        words.push_back(pair.first);
        words.push_back(pair.second);
    }
    return words;
}

void SimKestorDevice::answer(const Message& message, std::vector<std::vector<uint8_t>>& blocks)
{
    const std::vector<uint32_t>& words = message.payload;
    // A reply is never itself answered, which keeps the two ends from acknowledging each other
    // endlessly.
    if (message.flags & Reply) {
        // The program's answers to the device's own requests lead it on.
        if (message.id == GetHardwareInfo && script.sendsStatusRequest)
            request(GetSystemStatus, {script.statusRequestWord}, 0, blocks);
        return;
    }
    const bool quiet = message.flags & NoReply;
    switch (message.id) {
    case TriggerSystemEvent:
        if (!words.empty() && words[0] == EventConnect) {
            std::vector<uint32_t> status = {EventConnect, 0, 0, 0};
            status.insert(status.end(), script.arrayStatus.begin(), script.arrayStatus.end());
            blocks.push_back(reply(message, status));
            // Only the program's full CONNECT starts the device's part.
            if (words.size() == 2)
                request(GetHardwareInfo, {}, 0, blocks);
            return;
        }
        if (!words.empty() && ((words[0] == EventBeginUpdate && script.refusesBegin)
                               || (words[0] == EventEndUpdate && script.refusesEnd))) {
            blocks.push_back(reply(message, {words[0], script.updateError}, Reply | Negative));
            return;
        }
        blocks.push_back(reply(message, {words.empty() ? 0u : words[0]}));
        return;
    case Reboot:
        // The answer goes before the device does.
        rebootKind = words.empty() ? 0 : int(words[0]);
        // The first software pair names the running image, so a reboot into image 1 or 2 rewrites
        // it and later GET_SOFTWARE_INFO replies report the new one. Other kinds leave it alone.
        if (!script.software.empty() && (rebootKind == BootloaderImage || rebootKind == ApplicationImage))
            script.software.front().first = uint32_t(rebootKind);
        if (!quiet)
            blocks.push_back(reply(message, {}));
        return;
    case GetSystemStatus:
        if (script.runState != 0)
            blocks.push_back(reply(message, {StatusMaxWords, script.runState, script.maxMessageWords}));
        else
            blocks.push_back(reply(message, {StatusMaxWords, script.maxMessageWords}));
        request(TriggerSystemEvent, {EventConnect, 0}, script.eventRequestFlags, blocks);
        return;
    case GetHardwareInfo:
        blocks.push_back(reply(message, hardwareInfo()));
        return;
    case GetSoftwareInfo:
        blocks.push_back(reply(message, softwareInfo()));
        return;
    case GetApplicationParameter: {
        if (words.size() < 2)
            return;
        const uint32_t group = groupOf(words[1]);
        if (std::find(script.refusedGroups.begin(), script.refusedGroups.end(), group) != script.refusedGroups.end()) {
            blocks.push_back(reply(message, {RefusedError}, Reply | Negative));
            return;
        }
        // Only the first id is followed by the addressing word: {5, 0x300, 9} returns 5, 0x300,
        // the value of 5, 9, the value of 9. The lookup creates an unknown id with value 0.
        std::vector<uint32_t> values = {words[0], words[1], script.values[group][words[0]]};
        for (size_t i = 2; i < words.size(); ++i) {
            values.push_back(words[i]);
            values.push_back(script.values[group][words[i]]);
        }
        blocks.push_back(reply(message, values));
        return;
    }
    case SetApplicationParameter:
        // Silent and Refuse both leave before the store, so a later GET still reads the old value.
        if (script.setAnswer == Script::SetAnswer::Silent)
            return;
        if (script.setAnswer == Script::SetAnswer::Refuse) {
            blocks.push_back(reply(message, {script.setError}, Reply | Negative));
            return;
        }
        if (words.size() >= 3 && script.keepsWrites) {
            const uint32_t group = groupOf(words[1]);
            script.values[group][words[0]] = words[2];
            // Further writes come as id and value pairs; a last id without a value is ignored.
            for (size_t i = 3; i + 1 < words.size(); i += 2)
                script.values[group][words[i]] = words[i + 1];
        }
        if (!quiet)
            blocks.push_back(reply(message, {}));
        return;
    case CreateParameterList:
        blocks.push_back(reply(message, {ListCreated}));
        return;
    case FileOpen:
        // A refusal carries its error value in word 0.
        if (script.answersFileOpen && script.fileOpenNegative)
            blocks.push_back(reply(message, {script.fileOpenError}, Reply | Negative));
        else if (script.answersFileOpen)
            blocks.push_back(reply(message, {script.fileOpenWord}));
        return;
    case PostFile:
        if (script.refusesPosts) {
            blocks.push_back(reply(message, {script.updateError}, Reply | Negative));
            return;
        }
        if (words.size() >= FileHeaderWords) {
            // Each word carries four stored bytes, the first the least significant.
            const uint32_t count = words[3];
            const uint32_t offset = words[2];
            std::vector<uint8_t>& image = openImages[words[0]];
            // The loop ends at the stated count or the end of the payload, whichever comes first.
            // With offset 1024, i = 5 takes the second byte of word 5 and stores it at 1029.
            for (uint32_t i = 0; i < count && FileHeaderWords + i / 4 < words.size(); ++i) {
                const uint8_t byte = uint8_t(words[FileHeaderWords + i / 4] >> (8 * (i % 4)));
                fileData.push_back(byte);
                // Posts may arrive in any order: the image grows to fit, gaps stay zero until
                // filled, and a repeated offset overwrites. fileData instead grows in order of
                // arrival.
                if (image.size() < size_t(offset) + i + 1)
                    image.resize(size_t(offset) + i + 1);
                image[size_t(offset) + i] = byte;
            }
        }
        blocks.push_back(reply(message, {}));
        return;
    case FileClose:
        if (!words.empty()) {
            Image closed;
            closed.fileId = words[0];
            // Closing an id that had no posts yields an empty image, since the lookup creates the
            // entry. Erasing it lets the same id start afresh.
            closed.bytes = std::move(openImages[words[0]]);
            openImages.erase(words[0]);
            closedImages.push_back(std::move(closed));
        }
        if (!quiet)
            blocks.push_back(reply(message, {}));
        return;
    default:
        if (!quiet)
            blocks.push_back(reply(message, {}));
        return;
    }
}

} // namespace sim
