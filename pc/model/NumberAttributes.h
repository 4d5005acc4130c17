#pragma once

#include <juce_core/juce_core.h>

namespace zok {

// Numbers of the equalizer elements, read strictly: the fallback when the attribute
// is missing, is not a number as a whole or is not finite (or does not fit).
double readStrictNumber(const juce::XmlElement& element, const char* name, double fallback);
float readStrictFloat(const juce::XmlElement& element, const char* name, float fallback);
int readStrictInt(const juce::XmlElement& element, const char* name, int fallback);
// A number other than 0.
bool readStrictFlag(const juce::XmlElement& element, const char* name, bool fallback);

} // namespace zok
