/*
 * Picks the name of a new processor from a translated default by model kind and from the names
 * already present. One pass over those names reads the number each carries behind the wanted name
 * and counts on from the highest.
 */
#include "shell/ProcessorNaming.h"

#include <QCoreApplication>

namespace {

constexpr int amplifierKind = 3;
constexpr int processorKind = 2;

// The number after the blanks that follow the prefix: 0 when nothing follows, -1
// for anything but decimal digits that fit.
qint64 numberAfter(const QString& name, int prefixLength)
{
    int start = prefixLength;
    while (start < name.size() && name.at(start) == QLatin1Char(' '))
        ++start;
    const QString digits = name.mid(start);
    if (digits.isEmpty())
        return 0;
    // QString::toInt alone would take a sign, so "Amplifier +5" would count as 5; this check makes
    // it -1.
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    bool fits = false;
    const int value = digits.toInt(&fits);
    return fits ? value : -1;
}

} // namespace

QString defaultProcessorName(int modelKind)
{
    switch (modelKind) {
    case amplifierKind:
        return QCoreApplication::translate("Sonoplexis", "Amplifier");
    case processorKind:
        return QCoreApplication::translate("Sonoplexis", "Processor");
    default:
        return QCoreApplication::translate("Sonoplexis", "Device");
    }
}

QString numberedProcessorName(const QString& name, const QStringList& present)
{
    // Starting at 1 keeps the results 0 and -1 from raising it. "Amplifier 3" followed by
    // "Amplifier 1" takes it to 4, where it stays. The 64 bits leave room for one above the
    // largest int.
    qint64 counter = 1;
    bool taken = false;
    for (const QString& other : present) {
        if (!other.startsWith(name))
            continue;
        taken = true;
        if (other.size() > name.size()) {
            const qint64 value = numberAfter(other, name.size());
            if (value >= counter)
                counter = value + 1;
        }
    }
    return taken ? name + QLatin1Char(' ') + QString::number(counter) : name;
}
