/*
 * Parses attribute text as a double in one place, readStrictNumber, and derives the float, int and
 * flag readers from it by a range check or a comparison.
 */
#include "model/NumberAttributes.h"

#include <QLocale>
#include <QString>
#include <cmath>
#include <limits>

namespace zok {

double readStrictNumber(const juce::XmlElement& element, const char* name, double fallback)
{
    if (!element.hasAttribute(name))
        return fallback;
    bool ok = false;
    // The C locale reads "0.5" alike under every user locale; "12 dB" is no number as a whole, so
    // ok stays false and the fallback is returned.
    const double value =
        QLocale::c().toDouble(QString::fromUtf8(element.getStringAttribute(name).trim().toRawUTF8()), &ok);
    return ok && std::isfinite(value) ? value : fallback;
}

float readStrictFloat(const juce::XmlElement& element, const char* name, float fallback)
{
    const double value = readStrictNumber(element, name, fallback);
    // The range is checked before the cast, because casting a double beyond the float range is
    // undefined: 1e39 gives the fallback.
    return std::fabs(value) <= double(std::numeric_limits<float>::max()) ? float(value) : fallback;
}

int readStrictInt(const juce::XmlElement& element, const char* name, int fallback)
{
    const double value = readStrictNumber(element, name, fallback);
    if (value < double(std::numeric_limits<int>::min()) || value > double(std::numeric_limits<int>::max()))
        return fallback;
    // The cast drops a fraction, so 2.7 becomes 2.
    return int(value);
}

bool readStrictFlag(const juce::XmlElement& element, const char* name, bool fallback)
{
    return readStrictNumber(element, name, fallback ? 1.0 : 0.0) != 0.0;
}

} // namespace zok
