#pragma once

#include "sim/kestor/SimKestorWire.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace sim {

// A Kestor loudspeaker's main processor as its direct link shows it,
// answering from a script: the handshake it starts its own part of, its
// hardware and software information, parameter reads and writes, and file
// transfers. It keeps only what a test needs.
class SimKestorDevice
{
public:
    struct Script
    {
        uint64_t mac = 0x001DC10A0B0Cull;
        uint16_t hardwareModelCode = 38;
        // The two hardware variant words, the third and fourth of its
        // hardware information.
        uint32_t hardwareVariant = 0;
        uint32_t secondHardwareVariant = 0;
        // The word of the device's own GET_SYSTEM_STATUS request; the
        // device does not ask at all when sendsStatusRequest is false.
        uint32_t statusRequestWord = 2;
        bool sendsStatusRequest = true;
        uint32_t maxMessageWords = 128;
        // A run state other than 0 goes first in each GET_SYSTEM_STATUS
        // reply, before the longest message: 1 in the update mode, 2 while
        // the application runs.
        uint32_t runState = 0;
        uint8_t eventRequestFlags = 0;
        // Each request of the device's own travels in the same block as
        // the message before it.
        bool fast = false;
        // Angle, size, index, the ids above and below and their two codes,
        // as the CONNECT reply reports them.
        std::vector<uint32_t> arrayStatus = {0, 1, 0, 0, 0, 0, 0};
        uint32_t softwareLead = 0;
        std::vector<std::pair<uint32_t, uint32_t>> software = {{2, 0x00010203}, {7, 5}};
        // By group and id: GET answers from here, SET writes here.
        std::map<uint32_t, std::map<uint32_t, uint32_t>> values;
        // A GET of any of these groups gets a negative reply with error 3.
        std::vector<uint32_t> refusedGroups;
        // FILE_OPEN answers this block size, or refuses with the error.
        uint32_t fileOpenWord = 1024;
        bool fileOpenNegative = false;
        uint32_t fileOpenError = 0;
        bool answersFileOpen = true;
        // How SET_APPLICATION_PARAMETER is answered: acknowledged, refused
        // with setError, or not at all; and whether its values are kept.
        enum class SetAnswer { Acknowledge, Refuse, Silent };
        SetAnswer setAnswer = SetAnswer::Acknowledge;
        uint32_t setError = 5;
        bool keepsWrites = true;
        // BEGIN_UPDATE, END_UPDATE and POST_FILE refused with this error.
        bool refusesBegin = false;
        bool refusesEnd = false;
        bool refusesPosts = false;
        uint32_t updateError = 7;
    };

    // An image of the file transfer as it was put together by its offsets,
    // once its file was closed.
    struct Image
    {
        uint32_t fileId = 0;
        std::vector<uint8_t> bytes;
    };

    explicit SimKestorDevice(Script script) : script(std::move(script)) {}

    // What the device sends for the bytes the program sent: one entry per
    // block it writes to the link. A message cut off waits for the rest.
    std::vector<std::vector<uint8_t>> receive(const uint8_t* bytes, size_t length);

    // Every whole message the program sent, in order.
    const std::vector<kestorwire::Message>& received() const { return heard; }
    // The file data the program posted, as it was stored in the file.
    const std::vector<uint8_t>& postedFile() const { return fileData; }
    bool malformedInput() const { return malformed; }
    // The images closed since the last call.
    std::vector<Image> takeClosedImages();
    // The kind a REBOOT asked for since the last call; -1 for none. The
    // device comes back running that image.
    int takeRebootRequest();

    Script script;

private:
    void answer(const kestorwire::Message& message, std::vector<std::vector<uint8_t>>& blocks);
    // A request of the device's own, after the block just written or in it.
    void request(uint8_t id, std::vector<uint32_t> payload, uint8_t flags,
                 std::vector<std::vector<uint8_t>>& blocks);
    std::vector<uint8_t> reply(const kestorwire::Message& to, std::vector<uint32_t> payload,
                               uint8_t flags = kestorwire::Reply) const;
    std::vector<uint32_t> hardwareInfo() const;
    std::vector<uint32_t> softwareInfo() const;

    std::vector<uint8_t> pending;
    std::vector<kestorwire::Message> heard;
    std::vector<uint8_t> fileData;
    std::map<uint32_t, std::vector<uint8_t>> openImages;
    std::vector<Image> closedImages;
    int rebootKind = -1;
    uint8_t ownSequence = 0;
    bool malformed = false;
};

} // namespace sim
