#include "sim/loudspeaker/SimFrames.h"

#include "mandolin/CMWrap.h"
#include "mandolin/MandolinMsg.h"

namespace sim {

std::vector<uint8_t> SimCMWrapFrame(uint8_t flags, uint64_t client, const std::vector<uint8_t>& messages)
{
    CMWrapFrame header{};
    header.flags = flags;
    header.length = uint16_t(messages.size() / 4);
    header.address1 = uint32_t(client);
    header.address2 = uint32_t(client >> 32);
    std::vector<uint8_t> copy = messages;
    header.payload = copy.data();
    CMWrap_FinalizeFrame(&header);
    std::vector<uint8_t> out(CMWrap_FrameSize(&header));
    CMWrap_Serialize(out.data(), &header);
    return out;
}

std::vector<uint8_t> SimMandolinMessage(uint8_t sequence, uint8_t id, uint8_t flags, std::vector<uint32_t> words)
{
    MandolinMsg message{};
    message.length = uint16_t(words.size());
    message.flags = flags;
    message.id = id;
    words.push_back(0);
    message.payload = words.data();
    MANDOLIN_FinalizeHeader(&message, sequence);
    std::vector<uint8_t> out(MANDOLIN_MsgSize(&message));
    MANDOLIN_Serialize(out.data(), &message);
    return out;
}

} // namespace sim
