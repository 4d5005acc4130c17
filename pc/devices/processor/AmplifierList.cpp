#include "devices/processor/AmplifierSpec.h"

#include "core/NaturalCompare.h"
#include "core/StrictNumbers.h"
#include "core/WorkspaceSettings.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <set>

namespace zok {

namespace {

const QString arrayName = QStringLiteral("Amplifiers");
const QString nameKey = QStringLiteral("name");
const QString gainKey = QStringLiteral("gain");
const QString voltageKey = QStringLiteral("voltage");
const QString powerKey = QStringLiteral("power");
const QString impedanceKey = QStringLiteral("impedance");

QSettings& store()
{
    return *WorkspaceSettings::instance()->settings;
}

void writeEntry(QSettings& settings, const AmplifierSpec& amp)
{
    settings.setValue(nameKey, amp.name);
    settings.setValue(gainKey, amp.gain);
    settings.setValue(voltageKey, amp.voltage);
    settings.setValue(powerKey, amp.power);
    settings.setValue(impedanceKey, amp.impedance);
}

double savedNumber(const QSettings& settings, const QString& key, double fallback)
{
    return strictNumber(settings.value(key).toString()).value_or(fallback);
}

std::vector<AmplifierSpec> savedAmplifiers()
{
    QSettings& settings = store();
    std::vector<AmplifierSpec> saved;
    const int count = settings.beginReadArray(arrayName);
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        AmplifierSpec amp;
        amp.name = settings.value(nameKey).toString();
        amp.gain = savedNumber(settings, gainKey, amp.gain);
        amp.voltage = savedNumber(settings, voltageKey, amp.voltage);
        amp.power = savedNumber(settings, powerKey, amp.power);
        amp.impedance = savedNumber(settings, impedanceKey, amp.impedance);
        saved.push_back(amp);
    }
    settings.endArray();
    return saved;
}

void removeFirstProjectAmplifier(const QString& name)
{
    std::vector<AmplifierSpec>& project = projectAmplifiers();
    const auto found =
        std::find_if(project.begin(), project.end(), [&](const AmplifierSpec& amp) { return amp.name == name; });
    if (found != project.end())
        project.erase(found);
}

// The amplifier list by name as registration sees it, kept up to date while many
// amplifiers are registered, so that each costs the same however long the list is.
// Names that end in a number, "Base(n)", are indexed by base, so that the next free
// number and an amplifier of the same values under one of them are found at once.
class ListedAmplifiers
{
public:
    ListedAmplifiers(const std::vector<AmplifierSpec>& saved, const std::vector<AmplifierSpec>& project)
    {
        for (const std::vector<AmplifierSpec>* list : {&saved, &project})
            for (const AmplifierSpec& amp : *list)
                if (!byName_.contains(amp.name))
                    add(amp);
    }

    const AmplifierSpec* find(const QString& name) const
    {
        const auto found = byName_.constFind(name);
        return found == byName_.cend() ? nullptr : &found.value();
    }

    void add(const AmplifierSpec& amp)
    {
        byName_.insert(amp.name, amp);
        const Numbered numbered = numberedOf(amp.name);
        if (numbered.number > 1 && nameOf(numbered.base, numbered.number) == amp.name) {
            Numbers& numbers = numbers_[numbered.base];
            numbers.taken.insert(numbered.number);
            numbers.byValues[valuesOf(amp)].insert(numbered.number);
        }
    }

    // The first "Base(n)" after the amplifier's own number that no amplifier has
    // or that one of the same values has.
    QString numberedName(const AmplifierSpec& amp)
    {
        const Numbered numbered = numberedOf(amp.name);
        Numbers& numbers = numbers_[numbered.base];
        qint64 number = numbers.firstFreeAfter(numbered.number);
        const auto same = numbers.byValues.find(valuesOf(amp));
        if (same != numbers.byValues.end()) {
            const auto sameNumber = same->second.upper_bound(numbered.number);
            if (sameNumber != same->second.end())
                number = std::min(number, *sameNumber);
        }
        return nameOf(numbered.base, number);
    }

private:
    // Far above any list a person keeps; a larger number is part of the base.
    static constexpr qint64 largestNumber = std::numeric_limits<qint64>::max() / 2;

    struct Numbered
    {
        QString base;
        qint64 number = 1;
    };

    // The values bit for bit, so that a value that is no number still finds itself.
    using Values = std::array<quint64, 4>;

    struct Numbers
    {
        std::set<qint64> taken;
        std::map<Values, std::set<qint64>> byValues;
        // Where the search for a free number after a number last ended: every number
        // between is taken for good.
        std::map<qint64, qint64> searched;

        qint64 firstFreeAfter(qint64 number)
        {
            qint64& last = searched[number];
            qint64 candidate = std::max(last, number) + 1;
            while (taken.count(candidate) != 0)
                ++candidate;
            last = candidate - 1;
            return candidate;
        }
    };

    static QString nameOf(const QString& base, qint64 number)
    {
        return base + QStringLiteral("(%1)").arg(number);
    }

    static Numbered numberedOf(const QString& name)
    {
        static const QRegularExpression numbered(QStringLiteral("\\((\\d+)\\)$"));
        const QRegularExpressionMatch match = numbered.match(name);
        if (!match.hasMatch())
            return {name, 1};
        bool valid = false;
        const qint64 number = match.captured(1).toLongLong(&valid);
        if (!valid || number > largestNumber)
            return {name, 1};
        return {name.left(match.capturedStart()), number};
    }

    static Values valuesOf(const AmplifierSpec& amp)
    {
        Values values;
        const double numbers[] = {amp.gain, amp.voltage, amp.power, amp.impedance};
        static_assert(sizeof(numbers) == sizeof(values), "one word per value");
        std::memcpy(values.data(), numbers, sizeof(numbers));
        return values;
    }

    QHash<QString, AmplifierSpec> byName_;
    QHash<QString, Numbers> numbers_;
};

} // namespace

bool amplifierEquals(const AmplifierSpec& a, const AmplifierSpec& b)
{
    return a.name == b.name && std::abs(a.gain - b.gain) < 0.01 && std::abs(a.voltage - b.voltage) < 0.01
           && std::abs(a.power - b.power) < 0.5 && std::abs(a.impedance - b.impedance) < 0.01;
}

std::vector<AmplifierSpec>& projectAmplifiers()
{
    static std::vector<AmplifierSpec> amplifiers;
    return amplifiers;
}

std::vector<AmplifierSpec> loadAmplifierList()
{
    std::vector<AmplifierSpec> list = savedAmplifiers();
    QSet<QString> names;
    for (const AmplifierSpec& amp : list)
        names.insert(amp.name);
    for (const AmplifierSpec& amp : projectAmplifiers()) {
        if (!names.contains(amp.name)) {
            names.insert(amp.name);
            list.push_back(amp);
        }
    }
    std::stable_sort(list.begin(), list.end(), [](const AmplifierSpec& a, const AmplifierSpec& b) {
        return naturalLessLocal8Bit(a.name, b.name);
    });
    return list;
}

AmplifierSpec amplifierAt(const QString& name)
{
    for (const AmplifierSpec& amp : loadAmplifierList())
        if (amp.name == name)
            return amp;
    for (const AmplifierSpec& amp : projectAmplifiers())
        if (amp.name == name)
            return amp;
    return AmplifierSpec();
}

void registerAmplifier(AmplifierSpec& amp)
{
    registerAmplifiers({&amp});
}

void registerAmplifiers(const std::vector<AmplifierSpec*>& amps)
{
    if (amps.empty())
        return;
    ListedAmplifiers listed(savedAmplifiers(), projectAmplifiers());
    for (AmplifierSpec* amp : amps) {
        const AmplifierSpec* known = listed.find(amp->name);
        if (known && amplifierEquals(*known, *amp))
            continue;
        // A project amplifier's name is as taken as a saved one: two amplifiers of
        // other values never share a name, or the later one would be read as the
        // earlier. One of the same values that was numbered before takes that name.
        if (known)
            amp->name = listed.numberedName(*amp);
        if (!listed.find(amp->name)) {
            projectAmplifiers().push_back(*amp);
            listed.add(*amp);
        }
    }
}

void saveAmplifier(const AmplifierSpec& amp)
{
    QSettings& settings = store();
    const int size = settings.beginReadArray(arrayName);
    settings.endArray();
    settings.beginWriteArray(arrayName, size + 1);
    settings.setArrayIndex(size);
    writeEntry(settings, amp);
    settings.endArray();
    removeFirstProjectAmplifier(amp.name);
}

void removeSavedAmplifiers()
{
    store().remove(arrayName);
}

void updateAmplifier(const QString& oldName, const AmplifierSpec& amp)
{
    QSettings& settings = store();
    const int size = settings.beginReadArray(arrayName);
    settings.endArray();
    settings.beginWriteArray(arrayName, size);
    for (int i = 0; i < size; ++i) {
        settings.setArrayIndex(i);
        if (settings.value(nameKey).toString() == oldName) {
            writeEntry(settings, amp);
            settings.endArray();
            return;
        }
    }
    settings.endArray();
    saveAmplifier(amp);
    removeFirstProjectAmplifier(oldName);
}

} // namespace zok
