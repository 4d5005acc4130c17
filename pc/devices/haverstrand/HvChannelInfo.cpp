/*
 * Packs a channel's kind, bank and index into one 32-bit id and converts it to and from the codes
 * and texts that name the channel. The factories check ranges and fall back to the empty id, while
 * fromBits takes any word unchecked; the text methods therefore test kind and bank again. Indexes
 * count from 0 inside the id, whereas most texts count from 1 or use letters.
 */
#include "devices/haverstrand/HvChannelInfo.h"

#include "devices/processor/services/ProcParamI.h"

namespace zok {

// Each field is widened to 32 bits before its shift. Output with index 2 becomes 2 | 0 << 8 | 2 <<
// 16, which is 0x20002.
HvChannelInfo::HvChannelInfo(uint8_t kind, uint8_t bank, uint16_t index)
    : bits_(uint32_t(kind) | uint32_t(bank) << 8 | uint32_t(index) << 16)
{
}

HvChannelInfo::HvChannelInfo(int bank, int index)
{
    // The range test comes before the narrowing casts, so an oversized bank or index cannot wrap
    // round into a different valid channel.
    if (bank < Analog || bank > lastBank || index < 0 || index > 0xffff)
        return;
    *this = HvChannelInfo(Input, uint8_t(bank), bank == Generator ? 0 : uint16_t(index));
}

HvChannelInfo HvChannelInfo::zone(int index)
{
    return index < 0 || index > 0xffff ? HvChannelInfo() : HvChannelInfo(Zone, NoBank, uint16_t(index));
}

HvChannelInfo HvChannelInfo::output(int index)
{
    return index < 0 || index > 0xffff ? HvChannelInfo() : HvChannelInfo(Output, NoBank, uint16_t(index));
}

HvChannelInfo HvChannelInfo::fromBits(uint32_t bits)
{
    HvChannelInfo channel;
    channel.bits_ = bits;
    return channel;
}

HvChannelInfo HvChannelInfo::fromCode(int code)
{
    if (code < 0)
        return {};
    // Code 302 gives bank 3 and index 2, a Dante input. Codes 0 to 99 give bank 0 and codes 600 to
    // 999 a bank above 5, and the constructor turns both into the empty id. Codes 400 to 499 all
    // become the generator with index 0.
    if (code < zoneCodeBase)
        return HvChannelInfo(code / codesPerBank, code % codesPerBank);
    if (code < zoneCodeBase + codesPerBank)
        return zone(code - zoneCodeBase);
    return {};
}

int HvChannelInfo::sourceCode() const
{
    switch (kind()) {
    case Input:
        return bank() * codesPerBank + index();
    case Zone:
        return zoneCodeBase + index();
    default:
        return outputCodeBase + index();
    }
}

QString HvChannelInfo::toString() const
{
    // Catches ids from fromBits as well, such as a zone that carries a bank, before the index is
    // turned into a letter or number.
    if (!isChannel() || kind() > lastKind || bank() > lastBank)
        return QStringLiteral("UNUSED");
    switch (kind()) {
    case Zone:
        return QStringLiteral("ZONE-%1").arg(QChar('A' + index()));
    case Output:
        return QStringLiteral("%1-%2").arg(QLatin1String("OUT")).arg(index() + 1);
    default:
        break;
    }
    switch (bank()) {
    case Generator:
        return QStringLiteral("GENERATOR");
    case Mix:
        return QStringLiteral("%1-%2").arg(QLatin1String("MIX")).arg(index() + 1);
    default:
        // Uses the code and not the index plus one: Analog with index 0 is IN-100, while Mix with
        // index 0 is MIX-1.
        return QStringLiteral("%1-%2").arg(QLatin1String("IN")).arg(sourceCode());
    }
}

QString HvChannelInfo::categoryName() const
{
    if (kind() == Zone)
        return QStringLiteral("Zone");
    if (kind() == Output)
        return QStringLiteral("Output");
    switch (bank()) {
    case Analog:
        return QStringLiteral("Analog");
    case Spdif:
        return QStringLiteral("S/PDIF");
    case Dante:
        return QStringLiteral("Dante");
    case Generator:
        return QStringLiteral("Generator");
    case Mix:
        return QStringLiteral("Mix");
    default:
        return QStringLiteral("Unused");
    }
}

QString HvChannelInfo::numberText() const
{
    return kind() == Zone ? QString(QChar('A' + index())) : QString::number(index() + 1);
}

QString HvChannelInfo::displayName() const
{
    if (kind() == Input && bank() == Generator)
        return categoryName();
    return QStringLiteral("%1 %2").arg(categoryName()).arg(numberText());
}

QString HvChannelInfo::shortName() const
{
    if (kind() == Zone)
        return QStringLiteral("Z%1").arg(numberText());
    if (kind() == Output)
        return QStringLiteral("O%1").arg(numberText());
    if (kind() != Input || bank() == NoBank)
        return QStringLiteral("Off");
    // Must stay ahead of the letters lookup, which has entries for banks 0 to 5 only. The two
    // blank entries belong to NoBank and Generator, which return before they are used.
    if (bank() > lastBank)
        return QStringLiteral("Off%1").arg(numberText());
    static const char* const letters[] = {"", "A", "S", "D", "", "M"};
    if (bank() == Generator)
        return QStringLiteral("Generator");
    return QStringLiteral("%1%2").arg(QLatin1String(letters[bank()])).arg(numberText());
}

uint32_t HvChannelInfo::toOutputRef() const
{
    // Output with index 2 gives 2 | 2 << 8, which is 0x202. A zone with the same index gives the
    // same value, so the result does not tell zones from outputs.
    return (kind() == Input ? 0u : 2u) | uint32_t(index()) << 8;
}

// Takes the first prefix that matches, ignoring case, and reads a number or letter after optional
// spaces. "Zone b" gives index 1. A bare "Output" and "Dante0" both give index 0, like a written
// 1. Text after the number is ignored.
HvChannelInfo HvChannelInfo::fromDisplayName(const QString& text)
{
    struct Prefix
    {
        const char* text;
        int kind;
        int bank;
    };
    static const Prefix prefixes[] = {{"Zone", Zone, NoBank},   {"Output", Output, NoBank}, {"Analog", Input, Analog},
                                      {"S/PDIF", Input, Spdif}, {"Mix", Input, Mix},        {"Dante", Input, Dante},
                                      {"Generator", Input, Generator}};
    for (const Prefix& prefix : prefixes) {
        const QLatin1String name(prefix.text);
        if (!text.startsWith(name, Qt::CaseInsensitive))
            continue;
        if (prefix.bank == Generator)
            return HvChannelInfo(Generator, 0);
        int at = name.size();
        while (at < text.size() && text.at(at).isSpace())
            ++at;
        int index = 0;
        int end = at;
        // The digit limit keeps toInt within int. "Output 99999" still gives index 99998, which
        // output() rejects as above 0xffff, so the result is the empty id.
        while (end < text.size() && end - at < maximumNumberDigits && text.at(end).isDigit())
            ++end;
        if (end > at) {
            // The whole number: "Output10" is the tenth output, not the first.
            const int number = text.mid(at, end - at).toInt();
            if (number >= 1)
                index = number - 1;
        } else if (at < text.size()) {
            const QChar c = text.at(at).toUpper();
            if (c >= QLatin1Char('A') && c <= QLatin1Char('D'))
                index = c.unicode() - 'A';
        }
        if (prefix.kind == Zone)
            return zone(index);
        if (prefix.kind == Output)
            return output(index);
        return HvChannelInfo(prefix.bank, index);
    }
    return {};
}

bool HvChannelInfo::isBridgedOrConstantVoltageMode(const QString& text)
{
    return text == QLatin1String("BTL") || text == QLatin1String("100V") || text == QLatin1String("70V");
}

bool HvChannelInfo::isBridgedOrConstantVoltageMode(const ProcParamI* parameter)
{
    return parameter && isBridgedOrConstantVoltageMode(parameter->enumText());
}

} // namespace zok
