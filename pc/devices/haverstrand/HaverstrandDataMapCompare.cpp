/*
 * Holds the captured state of an amplifier against the parameter values of the design. Both walks
 * go through the captured entries, find each parameter by name, pass over unknown names and
 * whatever takesPart rules out, then compare by the parameter's type. compare visits the whole
 * capture, because it gathers access flags through syncTag and may log the differences, while
 * isInSync leaves at the first one. Neither changes a parameter.
 */
#include "devices/haverstrand/HaverstrandDataMap.h"

#include "devices/haverstrand/HaverstrandDeviceState.h"
#include "devices/haverstrand/HaverstrandLog.h"
#include "devices/haverstrand/HvEnum.h"
#include "devices/haverstrand/services/HvPDFParameter.h"
#include "network/services/NetworkLogWindow.h"

#include <QLocale>

// How a captured amplifier state is held against the design.

namespace zok {

namespace {

constexpr const char* unknownParamDebug = "HaverstrandDataMap::compare(HaverstrandDeviceState& state): UNKNOWN PARAM:";
// An amplifier value an enumeration does not know.
constexpr int unknownItem = -1;

// Meters, read-only values and those the definition keeps out of synchronisation.
bool takesPart(const HvPDFParameter& definition)
{
    // Set or Preset access is enough, Get alone is not, so a difference found in compare always
    // has S or P in its tag.
    const int writable = HvPDFParameter::SetAccess | HvPDFParameter::PresetAccess;
    return !definition.meter && (definition.access & writable) && definition.sync;
}

// A number for a number, a text for a text: a value of the other kind never agrees.
bool isNumber(const HvStateEntry& entry)
{
    return entry.type == HaverstrandValue::numberKind;
}

// Turns the amplifier's value into its index in the enumeration, to be held against storedValue().
// A parameter without an HvEnum and a value missing from the items both give unknownItem.
int ampIndex(const HvParameter& parameter, const HvStateEntry& entry)
{
    const auto* items = dynamic_cast<const HvEnum*>(parameter.enumeration());
    int index = 0;
    if (!items || !items->indexOfValue(entry.value, index))
        return unknownItem;
    return index;
}

void log(const QString& line)
{
    NetworkLogWindow::log(line, NetworkLogWindow::Normal);
}

// Widened to double and written in the shortest form that reads back the same, so two different
// numbers never print alike; 0.1f shows as 0.10000000149011612.
QString floatText(float value)
{
    return QString::number(double(value), 'g', QLocale::FloatingPointShortest);
}

// A secret's values stay out of the log.
QString shownValue(const QString& name, const QString& value)
{
    return haverstrandSecretName(name) ? QString::fromLatin1(haverstrandRedacted) : value;
}

} // namespace

// S wins over P: Get, Set and Preset together give "GS", Preset alone "P", no access "-". The
// flags are only raised, never cleared, so they add up over calls and the caller must initialise
// them.
QString HaverstrandDataMap::syncTag(const HvPDFParameter& definition, bool& getFlag, bool& setFlag)
{
    const bool settable = definition.access & HvPDFParameter::SetAccess;
    const bool preset = definition.access & HvPDFParameter::PresetAccess;
    if (settable || preset)
        setFlag = true;
    const QString rest = settable ? QStringLiteral("S") : preset ? QStringLiteral("P") : QString();
    if (definition.access & HvPDFParameter::GetAccess) {
        getFlag = true;
        return QLatin1Char('G') + rest;
    }
    return rest.isEmpty() ? QStringLiteral("-") : rest;
}

// Only what the capture holds is checked: a parameter it lacks is no difference, and an empty
// capture gives true. Unknown names leave the result and the flags alone.
bool HaverstrandDataMap::compare(const HaverstrandDeviceState& state, bool report, bool& getFlag, bool& setFlag) const
{
    bool equal = true;
    for (const HvStateEntry& entry : state.capturedEntries) {
        const HvParameter* parameter = getParameter(entry.name);
        if (!parameter) {
            if (report)
                log(QStringLiteral("  Sync: UNKNOWN %1 = %2").arg(entry.name, shownValue(entry.name, entry.value.toString())));
            qCDebug(haverstrandLog).noquote() << unknownParamDebug << entry.name;
            continue;
        }
        const HvPDFParameter& definition = *parameter->definition();
        if (!takesPart(definition))
            continue;
        // Filled even without report, since formatting a line calls syncTag, which raises the
        // caller's flags. An empty list afterwards means that the values agree.
        QStringList lines;
        // Any non-zero number counts as on, so 2 agrees with a local true. A text entry differs
        // whatever it converts to, so both printed values can be the same.
        if (parameter->isBool()) {
            const bool local = parameter->value().toBool();
            const bool amp = entry.value.toFloat() != 0.0f;
            if (!isNumber(entry) || local != amp)
                lines << QStringLiteral("  Sync: B/%4 %1 %4[ local=%2  amp=%3 ]")
                             .arg(entry.name, shownValue(entry.name, QString::number(int(local))),
                                  shownValue(entry.name, QString::number(int(amp))), syncTag(definition, getFlag, setFlag));
        } else if (parameter->isString()) {
            const QString local = parameter->value().toString();
            const QString amp = entry.value.toString();
            if (isNumber(entry) || local != amp)
                lines << QStringLiteral("  Sync: S/%2 %1").arg(entry.name, syncTag(definition, getFlag, setFlag))
                      << QStringLiteral("    Local: ") + shownValue(entry.name, local)
                      << QStringLiteral("    Amp  : ") + shownValue(entry.name, amp);
        } else if (parameter->isFloat()) {
            // Compared exactly, without a tolerance, so the smallest deviation counts as a
            // difference.
            const float local = parameter->value().toFloat();
            const float amp = entry.value.toFloat();
            if (!isNumber(entry) || local != amp)
                lines << QStringLiteral("  Sync: F/%4 %1 [ local=%2  amp=%3 ]")
                             .arg(entry.name, shownValue(entry.name, floatText(local)),
                                  shownValue(entry.name, floatText(amp)), syncTag(definition, getFlag, setFlag));
        } else if (parameter->isEnum()) {
            // Indexes are compared here, not values. An item the enumeration does not know differs
            // from any stored index and is logged as amp=-1.
            const int local = parameter->storedValue().toInt();
            const int amp = ampIndex(*parameter, entry);
            if (amp == unknownItem || local != amp)
                lines << QStringLiteral("  Sync: E/%4 %1 [ local=%2  amp=%3 ]")
                             .arg(entry.name, shownValue(entry.name, QString::number(local)),
                                  shownValue(entry.name, QString::number(amp)), syncTag(definition, getFlag, setFlag));
        } else {
            // The amplifier's fraction is cut off first, so 2.9 agrees with a local 2. The tag is
            // padded to two characters, which lines up " S" with "GS".
            const int local = parameter->value().toInt();
            const int amp = int(entry.value.toFloat());
            if (!isNumber(entry) || local != amp)
                lines << QStringLiteral("  Sync: I/%4 %1 [ local=%2  amp=%3 ]")
                             .arg(entry.name, shownValue(entry.name, QString::number(local)),
                                  shownValue(entry.name, QString::number(amp)),
                                  syncTag(definition, getFlag, setFlag).rightJustified(2));
        }
        if (lines.isEmpty())
            continue;
        equal = false;
        if (report)
            for (const QString& line : lines)
                log(line);
    }
    return equal;
}

// Needs no flags and builds no text, so it can return as soon as one entry differs; unknown names
// do not count against the result.
bool HaverstrandDataMap::isInSync(const HaverstrandDeviceState& state) const
{
    for (const HvStateEntry& entry : state.capturedEntries) {
        const HvParameter* parameter = getParameter(entry.name);
        if (!parameter) {
            qCDebug(haverstrandLog).noquote() << unknownParamDebug << entry.name;
            continue;
        }
        if (!takesPart(*parameter->definition()))
            continue;
        // The kind is tested before the value in the bool, text, float and integer cases, while an
        // enumeration relies on the lookup in ampIndex alone.
        bool same = false;
        if (parameter->isBool())
            same = isNumber(entry) && parameter->value().toBool() == (entry.value.toFloat() != 0.0f);
        else if (parameter->isString())
            same = !isNumber(entry) && parameter->value().toString() == entry.value.toString();
        else if (parameter->isFloat())
            same = isNumber(entry) && parameter->value().toFloat() == entry.value.toFloat();
        else if (parameter->isEnum())
            same = parameter->storedValue().toInt() == ampIndex(*parameter, entry);
        else
            same = isNumber(entry) && parameter->value().toUInt() == uint(entry.value.toFloat());
        if (!same)
            return false;
    }
    return true;
}

} // namespace zok
