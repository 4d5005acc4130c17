#pragma once

#include <QMetaType>
#include <QString>

#include <cstdint>

namespace zok {

class ProcParamI;

// The four-byte id of a Haverstrand amplifier channel: kind in bits 0-7, input bank in
// bits 8-15, index in bits 16-31. It names the channel in the amplifier's protocol
// (the prefix of its parameter names) and in the panels.
class HvChannelInfo
{
public:
    enum Kind : uint8_t { Input = 0, Zone = 1, Output = 2 };
    enum Bank : uint8_t { NoBank = 0, Analog = 1, Spdif = 2, Dante = 3, Generator = 4, Mix = 5 };
    static constexpr int lastKind = Output;
    static constexpr int lastBank = Mix;
    static constexpr int zoneCodeBase = 1000;
    static constexpr int outputCodeBase = 2000;
    static constexpr int codesPerBank = 100;
    // A channel number of a display name has at most so many digits.
    static constexpr int maximumNumberDigits = 5;

    // Designates no channel.
    HvChannelInfo() = default;
    // An input; a bank outside 1-5 gives the empty id, the generator always index 0.
    HvChannelInfo(int bank, int index);
    static HvChannelInfo zone(int index);
    static HvChannelInfo output(int index);
    // Inputs below 1000 (bank × 100 + index), zones from 1000 to 1099; else empty.
    static HvChannelInfo fromCode(int code);
    // "Output 3", "Output10", "Zone b", "Dante0", "Generator"; the empty id when no
    // kind matches.
    static HvChannelInfo fromDisplayName(const QString& text);
    static HvChannelInfo fromBits(uint32_t bits);

    uint8_t kind() const { return uint8_t(bits_ & 0xffu); }
    uint8_t bank() const { return uint8_t((bits_ >> 8) & 0xffu); }
    uint16_t index() const { return uint16_t(bits_ >> 16); }
    uint32_t bits() const { return bits_; }
    // False when kind and bank are both zero or both set.
    bool isChannel() const { return (kind() == Input) != (bank() == NoBank); }
    bool isInput() const { return kind() == Input && isChannel(); }

    // Inputs bank × 100 + index, zones 1000 + index, outputs 2000 + index.
    int sourceCode() const;
    // The protocol text: IN-101, MIX-1, GENERATOR, ZONE-A, OUT-1, or UNUSED.
    QString toString() const;
    QString categoryName() const;
    QString displayName() const;
    QString shortName() const;
    // The two fields of the routing panels: 0 for inputs and 2 for the rest, then the
    // index.
    uint32_t toOutputRef() const;

    bool operator==(const HvChannelInfo& other) const { return bits_ == other.bits_; }
    bool operator!=(const HvChannelInfo& other) const { return bits_ != other.bits_; }

    // An output mode that drives the output bridged or at constant voltage.
    static bool isBridgedOrConstantVoltageMode(const QString& text);
    static bool isBridgedOrConstantVoltageMode(const ProcParamI* parameter);

private:
    HvChannelInfo(uint8_t kind, uint8_t bank, uint16_t index);
    // The zone's letter, else the number from 1.
    QString numberText() const;

    uint32_t bits_ = 0;
};

} // namespace zok

Q_DECLARE_METATYPE(zok::HvChannelInfo)
