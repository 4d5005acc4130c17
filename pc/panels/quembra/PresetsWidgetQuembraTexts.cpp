/*
 * Turns an option's raw library text into what the user reads, and gives each entry the data its
 * combo item carries. optionValueText picks the format by the option's unit first and by its name
 * second. Speaker ranges also yield their limits as a QPoint, which onSpeakerCountChanged uses to
 * find the entry for a speaker count.
 */
#include "panels/quembra/PresetsWidgetQuembra.h"

#include "core/Units.h"
#include "definitions/OperatingMode.h"
#include "devices/quembra/services/QuembraSpeakerPresets.h"

#include <QPoint>

// How the options of a speaker's Sablink read: lengths and frequencies in the units
// the user sees, speaker ranges as words.

namespace zok::processor_ui {

namespace {

// An open range of speakers reaches this far.
constexpr int openSpeakerRangeTop = 10000;
constexpr double millimetresPerMetre = 1000.0;
constexpr double hertzPerKilohertz = 1000.0;

bool isLengthUnit(const QString& unit)
{
    return unit.compare(QLatin1String("m"), Qt::CaseInsensitive) == 0
           || unit.compare(QLatin1String("ft"), Qt::CaseInsensitive) == 0;
}

bool isFrequencyUnit(const QString& unit)
{
    return unit.compare(QLatin1String("hz"), Qt::CaseInsensitive) == 0
           || unit.compare(QLatin1String("khz"), Qt::CaseInsensitive) == 0;
}

QString lengthText(const QString& entry, bool metric)
{
    // Text that is not a number reads as 0.
    const double metres = entry.trimmed().toDouble();
    if (metric)
        return QStringLiteral("%1 %2").arg(QString::number(metres, 'f', 0), QStringLiteral("m"));
    // toDisplayLength is given millimetres, hence the factor.
    const double feet = toDisplayLength(float(metres * millimetresPerMetre));
    return QStringLiteral("%1 %2").arg(QString::number(feet, 'f', 0), QStringLiteral("ft"));
}

// The decimals show what the remainder below a kilohertz holds: 2050 Hz reads
// 2.05 kHz, 1005 Hz 1.005 kHz.
QString frequencyText(const QString& entry)
{
    const double hertz = entry.trimmed().toDouble();
    if (hertz < hertzPerKilohertz)
        return QStringLiteral("%1 %2").arg(QString::number(hertz, 'f', 0), QStringLiteral("Hz"));
    // A whole number of kilohertz leaves no remainder and gets no decimals: 2000 Hz reads 2 kHz,
    // while 12500 Hz leaves 500 and reads 12.5 kHz.
    const int remainder = int(qint64(hertz) % qint64(hertzPerKilohertz));
    const int decimals = remainder >= 100 ? 1 : remainder >= 10 ? 2 : remainder >= 1 ? 3 : 0;
    return QStringLiteral("%1 %2").arg(QString::number(hertz / hertzPerKilohertz, 'f', decimals),
                                       QStringLiteral("kHz"));
}

} // namespace

// Only the title is translated; code that looks for an option has to go on comparing the raw name.
QString PresetsWidgetQuembra::optionTitleText(const QString& name)
{
    if (name == QLatin1String("Size"))
        return tr("Array Size");
    if (name == QLatin1String("Parallel"))
        return tr("In Parallel");
    return name;
}

QString PresetsWidgetQuembra::optionValueText(const SpeakerSection& option, int entry, bool metric, QVariant* data)
{
    // A negative entry, such as the index of an empty combo, counts as the first one.
    const int n = qMax(0, entry);
    // Set before the bounds check, so an entry beyond the items still has its number as data, with
    // an empty text.
    if (data)
        *data = n;
    if (n >= int(option.items.size()))
        return QString();
    const QString& text = option.items[std::size_t(n)].text;
    if (isLengthUnit(option.units))
        return lengthText(text, metric);
    if (isFrequencyUnit(option.units))
        return frequencyText(text);
    if (option.name != QLatin1String("Size"))
        return text;
    const OptionRange range = parseOptionRange(text, QLatin1Char('-'));
    const int high = range.isOpen() ? openSpeakerRangeTop : range.maximum;
    // Replaces the entry number: "2-4" with limits 2 and 4 gives QPoint(2, 4) and reads "2 - 4
    // Speakers".
    if (data)
        *data = QPoint(range.minimum, high);
    QString shown = text;
    shown.replace(QLatin1Char('-'), QLatin1String(" - "));
    // simplified() removes the doubled spaces left when the text already had some around its dash.
    return shown.simplified() + (high < 2 ? tr(" Speaker") : tr(" Speakers"));
}

} // namespace zok::processor_ui
