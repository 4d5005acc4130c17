#include "devices/processor/AmplifierSpec.h"

#include "core/NaturalCompare.h"
#include "core/StrictNumbers.h"
#include "core/WorkspaceSettings.h"

#include <QRegularExpression>
#include <QSet>
#include <QSettings>

#include <algorithm>
#include <cmath>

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

bool projectHasName(const QString& name)
{
    const std::vector<AmplifierSpec>& project = projectAmplifiers();
    return std::any_of(project.begin(), project.end(), [&](const AmplifierSpec& amp) { return amp.name == name; });
}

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
    const std::vector<AmplifierSpec> list = loadAmplifierList();
    if (std::any_of(list.begin(), list.end(), [&](const AmplifierSpec& known) { return amplifierEquals(known, amp); }))
        return;
    // A project amplifier's name is as taken as a saved one: two amplifiers of other
    // values never share a name, or the later one would be read as the earlier.
    QSet<QString> taken;
    for (const AmplifierSpec& known : list)
        taken.insert(known.name);

    if (taken.contains(amp.name)) {
        static const QRegularExpression numbered(QStringLiteral("\\((\\d+)\\)$"));
        QString base = amp.name;
        qint64 n = 1;
        const QRegularExpressionMatch match = numbered.match(amp.name);
        if (match.hasMatch()) {
            base = amp.name.left(match.capturedStart());
            n = match.captured(1).toLongLong();
        }
        QString candidate;
        do {
            ++n;
            candidate = base + QStringLiteral("(%1)").arg(n);
        } while (taken.contains(candidate));
        amp.name = candidate;
    }
    if (!projectHasName(amp.name))
        projectAmplifiers().push_back(amp);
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
