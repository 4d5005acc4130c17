/*
 * Turns the filter and object names of a definition into small numeric kinds by a linear search of
 * two fixed tables. Whole names are compared, and 0 means no match, which works because the tables
 * hold only positive kinds. Several object names share one kind, so a kind cannot be turned back
 * into a name.
 */
#include "devices/tarix/services/TarixDefinitionRecords.h"

#include <array>

namespace zok {

namespace {

struct Kind
{
    const char* name;
    int kind;
};

const std::array<Kind, 6> filterKinds = {{
    {"peq", 1},
    {"hpass", 2},
    {"lpass", 3},
    {"hshelf", 4},
    {"lshelf", 5},
    {"firhshelf", 6},
}};

// Searched in this order; the first match counts.
const std::array<Kind, 29> objectClasses = {{
    {"Device Manager", 1},  {"Assignment Center", 2}, {"Device Settings", 3}, {"Device Status", 4},
    {"Alarms", 5},          {"Tovdex", 6},            {"PSU", 7},             {"Gain", 8},
    {"Delay", 8},           {"FIR", 9},               {"High Pass Filter", 8}, {"Low Pass Filter", 8},
    {"Low Shelf", 8},       {"Low Shelf A", 8},       {"Low Shelf B", 8},     {"High Shelf", 8},
    {"Eq", 8},              {"Src Select", 15},       {"Meter", 12},          {"Vx Limiter", 16},
    {"Output Info", 14},    {"Amp", 17},              {"Driver", 18},         {"Fir High Shelf", 8},
    {"Physical Input", 10}, {"Module Preset", 13},    {"Input Info", 14},     {"Preset", 19},
    {"Snapshot", 20},
}};

// Removes everything that QChar counts as white space, including tabs and line breaks, not just
// blanks.
QString withoutWhiteSpace(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace())
            result.append(c);
    }
    return result;
}

} // namespace

int tarixFilterKind(const QString& ftype)
{
    for (const Kind& entry : filterKinds) {
        // White space counts here, unlike for object names: "h pass" gives 0.
        if (ftype.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.kind;
    }
    return 0;
}

int tarixObjectClass(const QString& name)
{
    const QString compact = withoutWhiteSpace(name);
    for (const Kind& entry : objectClasses) {
        // Both sides are stripped, so "lowshelf a" matches "Low Shelf A" and gives 8. A numbered
        // name such as "Gain 2" matches nothing, so pass the name without its instance number.
        if (compact.compare(withoutWhiteSpace(QLatin1String(entry.name)), Qt::CaseInsensitive) == 0)
            return entry.kind;
    }
    return 0;
}

} // namespace zok
