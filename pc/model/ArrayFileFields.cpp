#include "model/ArrayFileFields.h"

#include "core/StrictNumbers.h"
#include "model/AbstractLineArray.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zok::array_file {

namespace {

// What a file without spacing attributes asks for.
constexpr int fileSpacing = 4;
constexpr int highestFileExtendType = 3;

} // namespace

float readLength(const juce::XmlElement& element, const char* name, float fallback)
{
    return AbstractLineArray::limitPosition(readStrictFloat(element, name, fallback));
}

int readSpacing(const juce::XmlElement& element, const char* name)
{
    const float value = readStrictFloat(element, name, float(fileSpacing));
    return int(std::clamp(std::trunc(value), float(std::numeric_limits<int>::min() / 2),
                          float(std::numeric_limits<int>::max() / 2)));
}

void setNumber(juce::XmlElement& element, const char* name, double value)
{
    element.setAttribute(name, numberText(value));
}

void setFlag(juce::XmlElement& element, const char* name, bool value)
{
    element.setAttribute(name, value ? 1 : 0);
}

int extendTypeForFile(int type)
{
    return type >= 1 && type <= highestFileExtendType ? type : 0;
}

} // namespace zok::array_file
