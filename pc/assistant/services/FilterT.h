#pragma once

#include <QMetaType>
#include <QString>
#include <cstdint>

class QDebug;

namespace zok::eq_data {

enum FilterKind : uint8_t {
    Gain = 0,
    PEQ = 1,
    LPF = 2,
    HPF = 3,
    LSF = 4,
    HSF = 5,
    BPF = 6,
    APF = 7,
    NOTCH = 8,
    InvalidKind = 0xFF,
};

// The four-byte key of an equalizer band: kind in bits 0-7, subtype in bits 8-15,
// the band's position in its own list in bits 16-29; bits 30-31 ride along.
class FilterT {
public:
    FilterT() = default;
    FilterT(uint8_t kind, uint8_t subtype, uint32_t index);

    uint8_t kind() const { return uint8_t(m_bits & 0xFFu); }
    uint8_t subtype() const { return uint8_t((m_bits >> 8) & 0xFFu); }
    uint32_t index() const { return (m_bits >> 16) & IndexMask; }
    uint32_t bits() const { return m_bits; }

    void setKind(uint8_t kind);
    void setSubtype(uint8_t subtype);
    // Keeps the low 14 bits of the position.
    void setIndex(uint32_t index);

    // Kind and subtype from a band type code and the band's subtype value; an
    // unknown combination leaves kind 0xFF. The index is kept.
    void set(uint32_t code, uint32_t subtype);

    // Kind and index decide; subtype and the reserved bits do not.
    bool operator==(const FilterT& other) const;
    bool operator!=(const FilterT& other) const { return !(*this == other); }

    // The band type code of the key; 4 for Gain and anything unknown.
    uint32_t uiTypeIndex() const;
    // The shelf index of a shelf key; 2 for anything the shelf table lacks.
    uint32_t shelfSubtypeIndex() const;
    QString toString() const;

    // Name of a kind as the key text writes it; empty for a kind outside the table.
    static QString kindName(uint8_t kind);
    // Kind and subtype of a shelf index (0-8); false outside.
    static bool shelfKey(uint32_t shelfIndex, uint8_t* kind, uint8_t* subtype);
    static bool isHighShelfIndex(uint32_t shelfIndex);

private:
    static constexpr uint32_t IndexMask = 0x3FFFu;
    uint32_t m_bits = 0;
};

QDebug operator<<(QDebug debug, const FilterT& key);

} // namespace zok::eq_data

Q_DECLARE_METATYPE(zok::eq_data::FilterT)
