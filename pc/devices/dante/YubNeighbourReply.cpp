#include "devices/dante/YubNeighbourReply.h"

#include "core/MACAddress.h"

namespace zok {

namespace {

enum : quint32 {
    MinimumWords = 16,
    ExtendedWords = 28,
    FirstEntryWord = 4,
    Positions = 4,
    // The eight-window line's eight entries, in one run like the four.
    ExtendedPositions = 8,
    AddressHighMask = 0xFFFF,
    ModelShift = 16,
    ModelMask = 0xFF,
    FacingShift = 24,
    FacingMask = 0xF,
    ManufacturerShift = 28,
    MacBytes = 6
};

void readEntries(const quint32* words, quint32 positions, QMap<int, DanteNeighbor>& neighbours)
{
    for (quint32 i = 0; i < positions; ++i) {
        const quint32 first = words[FirstEntryWord + 2 * i];
        const quint32 second = words[FirstEntryWord + 2 * i + 1];
        const quint64 address = quint64(first & AddressHighMask) << 32 | second;
        if (address == 0)
            continue;
        unsigned char bytes[MacBytes];
        for (quint32 b = 0; b < MacBytes; ++b)
            bytes[b] = static_cast<unsigned char>(address >> (8 * (MacBytes - 1 - b)));
        MACAddress mac;
        mac.set(bytes, MacBytes);
        DanteNeighbor neighbour;
        neighbour.neighbor = mac.toString();
        neighbour.modelCode = qint32((first >> ModelShift) & ModelMask);
        neighbour.facingPosition = qint32((first >> FacingShift) & FacingMask);
        neighbour.manufacturerCode = qint32(first >> ManufacturerShift);
        neighbours.insert(DantePositionTop + int(i), neighbour);
    }
}

} // namespace

bool readNeighbourReply(const quint32* words, quint32 count, QMap<int, DanteNeighbor>& neighbours)
{
    if (!words || count < MinimumWords)
        return false;
    readEntries(words, count == ExtendedWords ? ExtendedPositions : Positions, neighbours);
    return true;
}

} // namespace zok
