/*
 * Packs a band's kind, subtype and position into one 32-bit key and translates between keys and
 * the type codes used for bands. ShelfTable serves both directions for shelves: set() reads it by
 * index through shelfKey, and shelfSubtypeIndex searches it for the index.
 */
#include "assistant/services/FilterT.h"

#include <QDebug>
#include <iterator>

namespace zok::eq_data {

namespace {

struct ShelfEntry {
    uint8_t kind;
    uint8_t subtype;
};

// Indexed by shelf index; there is no low shelf of subtype 4.
constexpr ShelfEntry ShelfTable[] = {
    {LSF, 2}, {HSF, 2}, {LSF, 1}, {HSF, 1}, {HSF, 4}, {HSF, 3}, {LSF, 3}, {HSF, 5}, {LSF, 5},
};

} // namespace

// The setters replace their own bits and keep the rest, so their order does not matter.
// FilterT(PEQ, 0, 3) gives 0x00030001.
FilterT::FilterT(uint8_t kind, uint8_t subtype, uint32_t index)
{
    setKind(kind);
    setSubtype(subtype);
    setIndex(index);
}

void FilterT::setKind(uint8_t kind)
{
    m_bits = (m_bits & ~0xFFu) | kind;
}

void FilterT::setSubtype(uint8_t subtype)
{
    m_bits = (m_bits & ~0xFF00u) | (uint32_t(subtype) << 8);
}

// The mask keeps a large position out of bits 30-31; 16384 wraps to 0.
void FilterT::setIndex(uint32_t index)
{
    m_bits = (m_bits & ~(IndexMask << 16)) | ((index & IndexMask) << 16);
}

bool FilterT::shelfKey(uint32_t shelfIndex, uint8_t* kind, uint8_t* subtype)
{
    if (shelfIndex >= std::size(ShelfTable))
        return false;
    *kind = ShelfTable[shelfIndex].kind;
    *subtype = ShelfTable[shelfIndex].subtype;
    return true;
}

bool FilterT::isHighShelfIndex(uint32_t shelfIndex)
{
    return shelfIndex < std::size(ShelfTable) && ShelfTable[shelfIndex].kind == HSF;
}

void FilterT::set(uint32_t code, uint32_t subtype)
{
    // Starting from InvalidKind means an unknown code, or a subtype outside the tables, needs no
    // handling of its own.
    setKind(InvalidKind);
    setSubtype(0);
    switch (code) {
    case 0:
        setKind(PEQ);
        break;
    case 1:
        setKind(LPF);
        break;
    case 2:
        setKind(HPF);
        break;
    case 3: {
        uint8_t kind;
        uint8_t shelfSubtype;
        if (shelfKey(subtype, &kind, &shelfSubtype)) {
            setKind(kind);
            setSubtype(shelfSubtype);
        }
        break;
    }
    case 4:
        setKind(Gain);
        break;
    case 5: {
        static constexpr ShelfEntry Choices[] = {{BPF, 0}, {NOTCH, 0}, {APF, 1}, {APF, 2}};
        if (subtype < std::size(Choices)) {
            setKind(Choices[subtype].kind);
            setSubtype(Choices[subtype].subtype);
        }
        break;
    }
    case 6:
        setKind(NOTCH);
        break;
    case 7:
        setKind(BPF);
        break;
    case 8:
        setKind(APF);
        setSubtype(1);
        break;
    case 9:
        setKind(APF);
        setSubtype(2);
        break;
    default:
        break;
    }
}

// Two LSF keys at the same index are equal even if one has subtype 1 and the other 2.
bool FilterT::operator==(const FilterT& other) const
{
    constexpr uint32_t Compared = 0xFFu | (IndexMask << 16);
    return (m_bits & Compared) == (other.m_bits & Compared);
}

// Not a full inverse of set(): code 5 with subtype 0 makes a BPF key, which reports 7. An invalid
// key reports 4, just like Gain, so check kind() to tell them apart.
uint32_t FilterT::uiTypeIndex() const
{
    switch (kind()) {
    case PEQ:
        return 0;
    case LPF:
        return 1;
    case HPF:
        return 2;
    case LSF:
    case HSF:
        return 3;
    case NOTCH:
        return 6;
    case BPF:
        return 7;
    case APF:
        return subtype() == 2 ? 9 : 8;
    default:
        return 4;
    }
}

// An LSF of subtype 4 has no row and gives 2, the same as an LSF of subtype 1.
uint32_t FilterT::shelfSubtypeIndex() const
{
    for (uint32_t i = 0; i < std::size(ShelfTable); ++i) {
        if (ShelfTable[i].kind == kind() && ShelfTable[i].subtype == subtype())
            return i;
    }
    return 2;
}

QString FilterT::kindName(uint8_t kind)
{
    // The order must follow the FilterKind values, since the kind is used as the index.
    static const char* const Names[] = {"Gain", "PEQ", "LPF", "HPF", "LSF", "HSF", "BPF", "APF", "NOTCH"};
    if (kind >= std::size(Names))
        return QString();
    return QString::fromLatin1(Names[kind]);
}

QString FilterT::toString() const
{
    QString name = kindName(kind());
    if (name.isEmpty())
        name = QStringLiteral("Error");
    return QStringLiteral("FilterT(%1,%2)").arg(name).arg(index());
}

QDebug operator<<(QDebug debug, const FilterT& key)
{
    // Restores the stream's quoting and spacing on return, so noquote() does not affect what the
    // caller prints next.
    QDebugStateSaver saver(debug);
    debug.noquote() << key.toString();
    return debug;
}

} // namespace zok::eq_data
