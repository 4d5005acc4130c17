/*
 * Splits a preset's display name into a base name and the words that tell how it is used. setName
 * resets the derived fields, takes words into the base name up to the first keyword, then sorts
 * the words after it by the kind the shared table gives them. Words are upper-cased for the
 * lookup, so case does not matter.
 */
#include "devices/haverstrand/services/HaverstrandPresetLibrary.h"

#include <QHash>
#include <QStringList>

namespace zok {

namespace {

enum class KeywordKind { mode = 0, highImpedance = 1, flag = 2, wiring = 3, band = 4, colour = 5, impedance = 6 };

struct Keyword
{
    KeywordKind kind;
    QString value;
};

// Built once, on first use; a function-local static is thread-safe.
const QHash<QString, Keyword>& keywords()
{
    // A new key must be upper case and hold no blank, or no word can match it.
    static const QHash<QString, Keyword> table{
        {QStringLiteral("SNGL"), {KeywordKind::wiring, QStringLiteral("SNGL")}},
        {QStringLiteral("BI"), {KeywordKind::wiring, QStringLiteral("BI")}},
        {QStringLiteral("QUAD"), {KeywordKind::wiring, QStringLiteral("QUAD")}},
        {QStringLiteral("HIZ"), {KeywordKind::highImpedance, QStringLiteral("70V")}},
        {QStringLiteral("HI-Z"), {KeywordKind::highImpedance, QStringLiteral("70V")}},
        {QStringLiteral("LO-Z"), {KeywordKind::mode, QStringLiteral("8R")}},
        {QStringLiteral("LOZ"), {KeywordKind::mode, QStringLiteral("8R")}},
        {QStringLiteral("BTL"), {KeywordKind::mode, QStringLiteral("BTL")}},
        {QStringLiteral("BRIDGE"), {KeywordKind::mode, QStringLiteral("BTL")}},
        {QStringLiteral("BRID"), {KeywordKind::mode, QStringLiteral("BTL")}},
        {QStringLiteral("70V"), {KeywordKind::mode, QStringLiteral("70V")}},
        {QStringLiteral("100V"), {KeywordKind::mode, QStringLiteral("100V")}},
        {QStringLiteral("ZOKF"), {KeywordKind::flag, QStringLiteral("ZOKF")}},
        {QStringLiteral("HF"), {KeywordKind::band, QStringLiteral("HF")}},
        {QStringLiteral("LF"), {KeywordKind::band, QStringLiteral("LF")}},
        {QStringLiteral("MF"), {KeywordKind::band, QStringLiteral("MF")}},
        {QStringLiteral("BLUE"), {KeywordKind::colour, QStringLiteral("BLUE")}},
        {QStringLiteral("GREY"), {KeywordKind::colour, QStringLiteral("GREY")}},
        {QStringLiteral("WHITE"), {KeywordKind::colour, QStringLiteral("WHITE")}},
        {QStringLiteral("SAPPHIRE"), {KeywordKind::colour, QStringLiteral("SAPPHIRE")}},
        {QStringLiteral("8OHM"), {KeywordKind::impedance, QStringLiteral("8Ohm")}},
        {QStringLiteral("4OHM"), {KeywordKind::impedance, QStringLiteral("4Ohm")}},
    };
    return table;
}

} // namespace

void HvPreset::setName(const QString& text)
{
    name = text;
    baseName.clear();
    mode.clear();
    colour.clear();
    band.clear();
    flag.clear();
    impedance.clear();
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QHash<QString, Keyword>& table = keywords();

    // The first word belongs to the base name even if it is a keyword: "BI Cabinet" keeps both
    // words. For blank text the index stays 0, and value(0) gives an empty string where at(0)
    // would be out of range.
    int at = words.isEmpty() ? 0 : 1;
    baseName = words.value(0);
    while (at < words.size() && !table.contains(words.at(at).toUpper()))
        baseName += QLatin1Char(' ') + words.at(at++);

    for (; at < words.size(); ++at) {
        const QString word = words.at(at);
        const auto keyword = table.constFind(word.toUpper());
        if (keyword == table.constEnd()) {
            // The impedance may come as two words, "8 OHM", which no single key matches. This is
            // reached only behind a keyword; before one, both words go into the base name. The
            // size test keeps a closing "8" from reading past the list.
            const bool ohms = (word == QLatin1String("8") || word == QLatin1String("4")) && at + 1 < words.size()
                              && words.at(at + 1).toUpper() == QLatin1String("OHM");
            if (ohms) {
                impedance = word + QLatin1String("Ohm");
                ++at;
            }
            continue;
        }
        switch (keyword->kind) {
        case KeywordKind::mode:
            mode = keyword->value;
            break;
        case KeywordKind::highImpedance:
            // "HI-Z BTL" and "BTL HI-Z" both give BTL: this kind only fills an empty mode, and a
            // mode word overwrites it.
            if (mode.isEmpty())
                mode = keyword->value;
            break;
        case KeywordKind::flag:
            flag = keyword->value;
            break;
        // Being in the table it ends the base name, but no field takes it.
        case KeywordKind::wiring:
            break;
        case KeywordKind::band:
            band = keyword->value;
            break;
        case KeywordKind::colour:
            colour = keyword->value;
            break;
        case KeywordKind::impedance:
            impedance = keyword->value;
            break;
        }
    }
    // Without a mode word, and for empty text too, the mode is 8R, so it is never empty after the
    // call.
    if (mode.isEmpty())
        mode = QStringLiteral("8R");
}

} // namespace zok
