/*
 * Translates crossover codes to and from their names and gives the short code, slope and effect
 * order that belong to each. The code is the index into one table, so the rows' order is fixed.
 * Input that is not recognised gives a fallback, "Unknown", an empty text or 0, and no error.
 * BandValues::createEffect uses the effect order to design its high- and low-pass filters.
 */
#include "assistant/services/CrossoverType.h"

#include <iterator>

namespace zok {

namespace {

struct Characteristic {
    const char* name;
    const char* shortCode;
    int slope;
    // A selector for the filter design, not the slope or the number of poles: Bessel12 has 2 and
    // Butterworth12 has 3. LIR shares 8 with LinkwitzRiley24.
    int effectOrder;
};

// Indexed by code.
constexpr Characteristic Characteristics[] = {
    {"Through", "", 0, 0},
    {"Butterworth6", "bu", 6, 1},
    {"Butterworth12", "bu", 12, 3},
    {"Butterworth24", "bu", 24, 9},
    {"Butterworth30", "bu", 30, 11},
    {"Butterworth36", "bu", 36, 13},
    {"Butterworth42", "bu", 42, 16},
    {"Butterworth48", "bu", 48, 18},
    {"Bessel12", "be", 12, 2},
    {"Bessel24", "be", 24, 7},
    {"Bessel30", "be", 30, 10},
    {"Bessel36", "be", 36, 12},
    {"Bessel42", "be", 42, 15},
    {"Bessel48", "be", 48, 17},
    {"LinkwitzRiley12", "lr", 12, 4},
    {"LinkwitzRiley24", "lr", 24, 8},
    {"LinkwitzRiley36", "lr", 36, 14},
    {"LinkwitzRiley48", "lr", 48, 19},
    {"Bessel18", "be", 18, 5},
    {"Butterworth18", "bu", 18, 6},
    {"Velthan24", "vt", 24, 20},
    {"Velthan48", "vt", 48, 21},
    {"Bessel12L", "bel", 12, 22},
    {"Bessel18L", "bel", 18, 23},
    {"Bessel24L", "bel", 24, 24},
    {"LIR", "", 0, 8},
};

// Guards the table lookups; valid codes run from 0 to 25.
bool isKnown(int code)
{
    return code >= 0 && code < int(std::size(Characteristics));
}

struct SlopeCode {
    const char* digits;
    int code;
};

// The code of the two digits at a fixed position of the name; 0 when they match
// no entry.
template <size_t N>
int codeOfDigits(const QString& name, int position, const SlopeCode (&table)[N])
{
    // The callers check the name's length first, so both digits are there.
    const QString digits = name.mid(position, 2);
    for (const SlopeCode& entry : table) {
        if (digits == QLatin1String(entry.digits))
            return entry.code;
    }
    return 0;
}

} // namespace

QString crossoverTypeName(int code)
{
    return isKnown(code) ? QString::fromLatin1(Characteristics[code].name) : QStringLiteral("Unknown");
}

// Reads a name regardless of case: "butterworth18" has 13 characters, the digits at position 11
// are "18", and the code is 19. An unrecognised name gives 0, which is also the table index of
// Through, so the result alone does not tell them apart.
int crossoverTypeFromName(const QString& name)
{
    // These codes must equal the rows' positions in Characteristics. They do not rise with the
    // slope: the 18 entries sit further down the table.
    static constexpr SlopeCode Butterworth[] = {{"12", 2}, {"18", 19}, {"24", 3}, {"30", 4},
                                                {"36", 5}, {"42", 6},  {"48", 7}};
    static constexpr SlopeCode Bessel[] = {{"12", 8},  {"18", 18}, {"24", 9}, {"30", 10},
                                           {"36", 11}, {"42", 12}, {"48", 13}};
    static constexpr SlopeCode BesselL[] = {{"12", 22}, {"18", 23}, {"24", 24}};
    static constexpr SlopeCode LinkwitzRiley[] = {{"12", 14}, {"24", 15}, {"36", 16}, {"48", 17}};
    static constexpr SlopeCode Velthan[] = {{"24", 20}, {"48", 21}};

    const auto startsWith = [&name](const char* prefix) {
        return name.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
    };
    const int length = name.length();

    if (name.compare(QLatin1String("Through"), Qt::CaseInsensitive) == 0)
        return Through;
    if (startsWith("Butterworth")) {
        if (length == 13)
            return codeOfDigits(name, 11, Butterworth);
        // The single digit does not fit the two-digit lookup, so it is tested by itself.
        if (length == 12 && name.at(11) == QLatin1Char('6'))
            return Butterworth6;
        return 0;
    }
    if (startsWith("Bessel")) {
        if (length == 8)
            return codeOfDigits(name, 6, Bessel);
        // Both Bessel families share the prefix, and the length with the final L tells them apart:
        // "Bessel18L" gives 23, "Bessel18" gives 18.
        if (length == 9 && name.at(8).toUpper() == QLatin1Char('L'))
            return codeOfDigits(name, 6, BesselL);
        return 0;
    }
    if (startsWith("LinkwitzRiley"))
        return length == 15 ? codeOfDigits(name, 13, LinkwitzRiley) : 0;
    if (startsWith("Velthan"))
        return length == 9 ? codeOfDigits(name, 7, Velthan) : 0;
    if (name.compare(QLatin1String("LIR"), Qt::CaseInsensitive) == 0)
        return LIR;
    return 0;
}

// Either pointer may be null when that part is not wanted. Code 22 gives "bel" and 12; Through,
// LIR and unknown codes give an empty text and 0.
void crossoverShortCode(int code, QString* shortCode, int* slope)
{
    const bool inRange = code >= 1 && code <= 24;
    if (shortCode)
        *shortCode = inRange ? QString::fromLatin1(Characteristics[code].shortCode) : QString();
    if (slope)
        *slope = inRange ? Characteristics[code].slope : 0;
}

// An unknown code gives 0, the same as Through.
int crossoverEffectOrder(int code)
{
    return isKnown(code) ? Characteristics[code].effectOrder : 0;
}

} // namespace zok
