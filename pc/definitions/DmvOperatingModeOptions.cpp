/*
 * Splits a DMV operating mode name into model, box count and colour, and turns the parts into the
 * profile, throw and cardioid options of the mode. deriveDmvOptions parses the name, adds the
 * profile option and, when a count was read, a throw option, then rebuilds the switch group.
 * assignDmvThrowKeys needs the throw group left by that step and a list of ranges, because the
 * position of a range in the list decides its key. The name is read from left to right through one
 * scanner, whose position marks where the leftover text begins.
 */
#include "definitions/OperatingMode.h"
#include "definitions/OptionRangeScanner.h"
#include "definitions/ProductLineRules.h"

#include <algorithm>

namespace zok {

namespace {

// The range after "x": "N", "N-M" or "N+".
bool readCountRange(OptionRangeScanner& scanner, OptionRange& range)
{
    qint16 minimum = 0;
    if (!scanner.number(minimum))
        return false;
    // A single number serves as both bounds: "4" gives 4 to 4, "2-3" gives 2 to 3, and "6+" gives
    // 6 with -1 as the mark for no upper bound.
    qint16 maximum = minimum;
    if (scanner.take(QLatin1Char('-'))) {
        // A dash with no number after it fails before the output is written, so the caller's range
        // stays as it was.
        if (!scanner.number(maximum))
            return false;
    } else if (scanner.take(QLatin1Char('+'))) {
        maximum = -1;
    }
    range = makeOptionRange(minimum, maximum);
    return true;
}

// Takes the scanner by value: looking ahead moves a copy, so the colour word stays in the caller's
// leftover text.
int colourCodeAt(OptionRangeScanner scanner)
{
    if (scanner.at("BLUE"))
        return 4;
    if (scanner.at("WHITE"))
        return 2;
    if (scanner.at("GREY"))
        return 3;
    if (scanner.at("SAPPHIRE"))
        return 1;
    // "SNGL 60" gives 1 and "SNGL 100" gives 2; any other text falls through to 1, the code that
    // deriveDmvOptions marks as default.
    if (scanner.take("SNGL")) {
        scanner.skipSpace();
        if (scanner.at("60"))
            return 1;
        if (scanner.at("100"))
            return 2;
    }
    return 1;
}

Modifier cardioidOption(const Modifier& source, int value, bool front)
{
    // Starts from a full copy, so whatever is not overwritten here, such as the name of the two
    // cardioid options, comes from the switch option.
    Modifier option = source;
    option.value = QString::number(value);
    option.type = QStringLiteral("cardioid");
    option.key.clear();
    option.isDefault = front;
    if (front)
        option.name = QStringLiteral("Front");
    return option;
}

// Moves the "switch" group's Normal/Front, cardioid 1:1 and cardioid 2:1 options into
// a "cardioid" group, leaving the front one behind as "None".
void deriveCardioidOptions(OperatingMode& mode)
{
    const ModifierGroup* switches = mode.findModifier(QStringLiteral("switch"));
    if (!switches)
        return;
    int front = -1;
    int oneToOne = -1;
    int twoToOne = -1;
    int recognised = 0;
    for (int i = 0; i < switches->options.size() && recognised < 3; ++i) {
        const QString& name = switches->options.at(i).name;
        if (name.startsWith(QLatin1String("cardioid"), Qt::CaseInsensitive)) {
            if (name.contains(QLatin1String("1:1"))) {
                oneToOne = i;
                ++recognised;
            } else if (name.contains(QLatin1String("2:1"))) {
                twoToOne = i;
                ++recognised;
            }
        } else if (name.compare(QLatin1String("Normal"), Qt::CaseInsensitive) == 0
                   || name.compare(QLatin1String("Front"), Qt::CaseInsensitive) == 0) {
            front = i;
            ++recognised;
        }
    }
    // The count alone is not enough, as a repeated kind is counted twice: "Normal", "Front" and
    // "cardioid 1:1" reach 3 while twoToOne is still -1.
    if (recognised != 3 || front < 0 || oneToOne < 0 || twoToOne < 0)
        return;
    // The options are copied out before the first addOption, since that call may invalidate the
    // switches pointer.
    const Modifier options[] = {cardioidOption(switches->at(front), 0, true),
                                cardioidOption(switches->at(oneToOne), 1, false),
                                cardioidOption(switches->at(twoToOne), 2, false)};
    for (const Modifier& option : options)
        mode.addOption(QStringLiteral("cardioid"), option);
    // Adding a group may have moved the switch group.
    ModifierGroup* group = mode.findModifier(QStringLiteral("switch"));
    // The rename comes before the removals, because front is an index into the full list and may
    // shift once entries go.
    group->at(front).name = QStringLiteral("None");
    // The higher index goes first. With 1 and 2, removing 1 first would move the other entry down
    // to 1 and make index 2 wrong.
    group->options.removeAt(std::max(oneToOne, twoToOne));
    group->options.removeAt(std::min(oneToOne, twoToOne));
}

} // namespace

// Orders by minimum, then by maximum, so a maximum of -1 comes before a bounded range with the
// same minimum.
bool throwRangeLess(const OptionRange& a, const OptionRange& b)
{
    return a.minimum != b.minimum ? a.minimum < b.minimum : a.maximum < b.maximum;
}

// Every output is set on each call. "DMV1L x2-3 BLUE" gives the range 2 to 3, the range text
// "2-3", colour code 4 and the rest "BLUE". Without a readable count, rangeFound is false, the
// text is empty and the range is a default one.
void parseDmvOpModeName(const QString& name, QString& rest, int& colourCode, bool& rangeFound,
                        QString& rangeText, OptionRange& range)
{
    OptionRangeScanner scanner(name);
    rangeFound = false;
    rangeText.clear();
    range = OptionRange();
    scanner.skipSpace();
    if (scanner.take("DMV") || scanner.take("DMW") || scanner.take("DMQ")) {
        // The model number is read just to step over it; its value is not used.
        qint16 modelNumber = 0;
        scanner.number(modelNumber);
        if (!scanner.take(QLatin1Char('L')) && !scanner.take(QLatin1Char('M')))
            scanner.take(QLatin1Char('F'));
    }
    scanner.skipSpace();
    if (scanner.take(QLatin1Char('x'))) {
        scanner.skipSpace();
        const int rangeStart = scanner.position;
        OptionRange parsed;
        if (readCountRange(scanner, parsed)) {
            range = parsed;
            rangeFound = true;
            rangeText = name.mid(rangeStart, scanner.position - rangeStart);
        }
    }
    scanner.skipSpace();
    colourCode = colourCodeAt(scanner);
    rest = name.mid(scanner.position).trimmed();
}

void deriveDmvOptions(OperatingMode& mode)
{
    QString rest;
    QString rangeText;
    int colourCode = 1;
    bool rangeFound = false;
    OptionRange range;
    parseDmvOpModeName(mode.name, rest, colourCode, rangeFound, rangeText, range);

    Modifier option;
    option.name = rest;
    option.type = QStringLiteral("profile");
    option.value = QString::number(colourCode);
    option.isDefault = colourCode == 1;
    mode.addOption(QStringLiteral("profile"), option);
    if (rangeFound) {
        // The same Modifier is reused, so type, name, value and range are replaced, while
        // isDefault carries over from the colour.
        option.type = QStringLiteral("throw");
        option.name = rangeText;
        option.value.clear();
        option.range = range;
        mode.addOption(QStringLiteral("throw"), option);
    }
    deriveCardioidOptions(mode);
}

void assignDmvThrowKeys(const std::vector<OptionRange>& ranges, OperatingMode& mode)
{
    static const char* const keys[] = {"flat", "2_3_boxes", "4_5_boxes", "6_8_boxes"};
    ModifierGroup* group = mode.findModifier(QStringLiteral("throw"));
    if (!group)
        return;
    std::stable_sort(group->options.begin(), group->options.end(),
                     [](const Modifier& a, const Modifier& b) { return throwRangeLess(a.range, b.range); });
    for (Modifier& option : group->options) {
        const auto found = std::find(ranges.begin(), ranges.end(), option.range);
        const int j = static_cast<int>(found - ranges.begin());
        // Both tests are needed: a missing range gives j equal to the list size, which may be
        // below 4, and a found one may lie past the end of keys.
        if (found == ranges.end() || j >= 4)
            continue;
        option.value = QString::number(j);
        option.key = QLatin1String(keys[j]);
        option.isDefault = j == 0;
        if (j == 3) {
            // The fourth range is opened upwards, so 6 to 8 becomes 6 with no upper bound. This
            // follows the lookup, which compares the range as it was read.
            option.range.maximum = -1;
            if (option.range.minimum < 0)
                option.range.minimum = 0;
        }
    }
}

} // namespace zok
