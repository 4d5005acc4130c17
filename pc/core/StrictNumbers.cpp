#include "core/StrictNumbers.h"

#include "core/TextFunctions.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace zok {

std::optional<double> strictNumber(const QString& text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> strictNumber(const juce::String& text)
{
    return strictNumber(fromJuceString(text));
}

std::optional<float> strictFloat(const QString& text)
{
    const std::optional<double> value = strictNumber(text);
    if (!value || std::fabs(*value) > double(std::numeric_limits<float>::max()))
        return std::nullopt;
    return float(*value);
}

std::optional<float> strictFloat(const juce::String& text)
{
    return strictFloat(fromJuceString(text));
}

std::optional<int> strictInt(const QString& text)
{
    const std::optional<double> value = strictNumber(text);
    if (!value || *value <= double(std::numeric_limits<int>::min()) - 1.0
        || *value >= double(std::numeric_limits<int>::max()) + 1.0)
        return std::nullopt;
    return int(*value);
}

std::optional<int> strictInt(const juce::String& text)
{
    return strictInt(fromJuceString(text));
}

uint32_t fileCode(double value, double fallback)
{
    const bool fits =
        value >= double(std::numeric_limits<int32_t>::min()) && value <= double(std::numeric_limits<uint32_t>::max());
    return uint32_t(int64_t(fits ? value : fallback));
}

std::optional<int64_t> strictInt64(const juce::String& text)
{
    bool ok = false;
    const qlonglong value = QLocale::c().toLongLong(fromJuceString(text).trimmed(), &ok);
    if (!ok)
        return std::nullopt;
    return int64_t(value);
}

double readStrictNumber(const juce::XmlElement& element, const char* name, double fallback)
{
    return element.hasAttribute(name) ? strictNumber(element.getStringAttribute(name)).value_or(fallback) : fallback;
}

double readStrictNumber(const juce::XmlElement& element, const char* name, double fallback, double minimum,
                        double maximum)
{
    const double value = readStrictNumber(element, name, fallback);
    return value >= minimum && value <= maximum ? value : fallback;
}

namespace {

float floatAttribute(const juce::XmlElement& element, const char* name, float whenMissing, float whenNoNumber)
{
    return element.hasAttribute(name) ? strictFloat(element.getStringAttribute(name)).value_or(whenNoNumber)
                                      : whenMissing;
}

} // namespace

float readStrictFloat(const juce::XmlElement& element, const char* name, float fallback)
{
    return floatAttribute(element, name, fallback, fallback);
}

float readStrictFloatOrNaN(const juce::XmlElement& element, const char* name, float fallback)
{
    return floatAttribute(element, name, fallback, std::numeric_limits<float>::quiet_NaN());
}

int readStrictInt(const juce::XmlElement& element, const char* name, int fallback)
{
    return element.hasAttribute(name) ? strictInt(element.getStringAttribute(name)).value_or(fallback) : fallback;
}

bool readStrictFlag(const juce::XmlElement& element, const char* name, bool fallback)
{
    return readStrictNumber(element, name, fallback ? 1.0 : 0.0) != 0.0;
}

} // namespace zok
