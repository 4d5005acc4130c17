#pragma once

#include <QMetaType>
#include <cstdint>

namespace zok {

// One audio channel of a processor in 32 bits: the channel kind in bits 0-7 and the
// signed 16-bit channel index in bits 8-23. Any other kind, and a negative index,
// name no channel.
struct AudioChannelInfo
{
    enum Kind : uint8_t { Input = 0, Output = 2 };

    uint32_t bits = 0;

    AudioChannelInfo() = default;
    AudioChannelInfo(uint8_t kind, int16_t index)
        : bits(uint32_t(kind) | (uint32_t(uint16_t(index)) << 8))
    {
    }
    static AudioChannelInfo input(int index) { return {Input, int16_t(index)}; }
    static AudioChannelInfo output(int index) { return {Output, int16_t(index)}; }

    uint8_t kind() const { return uint8_t(bits & 0xFFu); }
    int index() const { return int16_t(uint16_t((bits >> 8) & 0xFFFFu)); }
    bool isInput() const { return kind() == Input && index() >= 0; }
    bool isOutput() const { return kind() == Output && index() >= 0; }
    bool namesChannel() const { return isInput() || isOutput(); }

    bool operator==(const AudioChannelInfo& other) const { return bits == other.bits; }
    bool operator!=(const AudioChannelInfo& other) const { return bits != other.bits; }
};

// Registers the type with Qt under "AudioChannelInfo" on the first call; its type id.
int registerAudioChannelInfoMetaType();

} // namespace zok

Q_DECLARE_METATYPE(zok::AudioChannelInfo)
