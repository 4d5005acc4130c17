/*
 * Names the units of device parameters and converts values between them. convertUnit picks the
 * formula by the source unit and leaves times and lengths to helpers, which turn one into the
 * other through the speed of sound. A pair without a formula gives the value back unchanged, so
 * the result alone does not tell whether a conversion took place.
 */
#include "panels/ParameterUnit.h"

#include "devices/tarix/services/TovraParameterXML.h"

#include <QCoreApplication>
#include <QStringList>

#include <cmath>

namespace zok {

// 331.4 m/s at 0 degrees, scaled to 298 K in double and kept as the devices keep it.
const double speedOfSound = float(double(331.4f) * std::sqrt(298.0 / 273.0));

namespace {

QStringList buildLabels()
{
    // unitLabel uses the unit's number as the index, so the order must match the ParameterUnit
    // values; an entry added or removed in the middle shifts the labels after it.
    static const char* const texts[] = {
        QT_TRANSLATE_NOOP("ProcessorDialog", "Hz"),  QT_TRANSLATE_NOOP("ProcessorDialog", "kHz"),
        QT_TRANSLATE_NOOP("ProcessorDialog", "Octaves"), QT_TRANSLATE_NOOP("ProcessorDialog", "Q"),
        QT_TRANSLATE_NOOP("ProcessorDialog", "dB"),  QT_TRANSLATE_NOOP("ProcessorDialog", "s"),
        QT_TRANSLATE_NOOP("ProcessorDialog", "ms"),  QT_TRANSLATE_NOOP("ProcessorDialog", "min"),
        QT_TRANSLATE_NOOP("ProcessorDialog", "h"),   QT_TRANSLATE_NOOP("ProcessorDialog", "day"),
        QT_TRANSLATE_NOOP("ProcessorDialog", "X"),   "",
        QT_TRANSLATE_NOOP("ProcessorDialog", "W"),   QT_TRANSLATE_NOOP("ProcessorDialog", "Ohm"),
        QT_TRANSLATE_NOOP("ProcessorDialog", "mH"),  QT_TRANSLATE_NOOP("ProcessorDialog", "V"),
        QT_TRANSLATE_NOOP("ProcessorDialog", "RPM"), QT_TRANSLATE_NOOP("ProcessorDialog", "%1C"),
        QT_TRANSLATE_NOOP("ProcessorDialog", "%1F"), QT_TRANSLATE_NOOP("ProcessorDialog", "m"),
        QT_TRANSLATE_NOOP("ProcessorDialog", "km"),  QT_TRANSLATE_NOOP("ProcessorDialog", "ft"),
        QT_TRANSLATE_NOOP("ProcessorDialog", "A")};
    QStringList labels;
    for (const char* text : texts) {
        const QString translated = *text ? QCoreApplication::translate("ProcessorDialog", text) : QString();
        // The degree sign is filled in after translation, so "%1C" becomes the sign followed by C.
        // Labels without the marker skip arg, which would log a warning.
        labels << (translated.contains(QLatin1String("%1")) ? translated.arg(QChar(0x00B0)) : translated);
    }
    return labels;
}

bool isTimeUnit(ParameterUnit unit)
{
    return unit == SecondsUnit || unit == MillisecondsUnit || unit == MinutesUnit || unit == HoursUnit ||
           unit == DaysUnit;
}

// Seconds in the time unit.
double secondsAs(ParameterUnit unit, double seconds)
{
    // Seconds fall to the default; the caller has already made sure that the unit is a time.
    switch (unit) {
    case MillisecondsUnit:
        return seconds * 1000.0;
    case MinutesUnit:
        return seconds / 60.0;
    case HoursUnit:
        return seconds / 3600.0;
    case DaysUnit:
        return seconds / 86400.0;
    default:
        return seconds;
    }
}

double fromMilliseconds(ParameterUnit to, double value)
{
    switch (to) {
    case SecondsUnit:
        return value / 1000.0;
    case MinutesUnit:
        return value / 60000.0;
    case HoursUnit:
        return value / 3600000.0;
    case DaysUnit:
        return value / 86400000.0;
    case MetresUnit:
        // Milliseconds become seconds, then the distance sound travels: 10 ms give about 346.24 *
        // 0.01 = 3.46 m.
        return speedOfSound * (value / 1000.0);
    case FeetUnit:
        return speedOfSound * (value / 1000.0) * feetPerMetre;
    default:
        return value;
    }
}

double fromMetres(ParameterUnit to, double value)
{
    if (to == FeetUnit)
        return value * feetPerMetre;
    // The way back from a distance: 3.4624 m last about 0.01 s, which secondsAs gives as 10 ms.
    if (isTimeUnit(to))
        return secondsAs(to, value / speedOfSound);
    return value;
}

} // namespace

QString unitLabel(ParameterUnit unit)
{
    // Built on first use, after the translators are installed.
    static const QStringList labels = buildLabels();
    // The list is built once, so a later change of language leaves it as it is. A number outside
    // the list gives an empty label.
    return unit >= 0 && unit < labels.size() ? labels.at(unit) : QString();
}

double convertUnit(ParameterUnit from, ParameterUnit to, double value)
{
    switch (from) {
    case OctavesUnit:
        // The bandwidth formulas work in float, so the result has float precision only.
        return to == QUnit ? double(TovraParameterXML::qFromBandwidth(float(value))) : value;
    case QUnit:
        return to == OctavesUnit ? double(TovraParameterXML::bandwidthFromQ(float(value))) : value;
    case MillisecondsUnit:
        return fromMilliseconds(to, value);
    case CelsiusUnit:
        // 25 degrees Celsius give 25 * 1.8 + 32 = 77 Fahrenheit, and the case below turns 77 back
        // into 25.
        return to == FahrenheitUnit ? value * 1.8 + 32.0 : value;
    case FahrenheitUnit:
        return to == CelsiusUnit ? (value - 32.0) / 1.8 : value;
    case MetresUnit:
        return fromMetres(to, value);
    case FeetUnit:
        if (to == MetresUnit)
            return value / feetPerMetre;
        // Feet reach a time by way of metres, the unit that the speed of sound is given in.
        return isTimeUnit(to) ? fromMetres(to, value / feetPerMetre) : value;
    default:
        return value;
    }
}

} // namespace zok
