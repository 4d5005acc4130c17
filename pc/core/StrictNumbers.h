#pragma once

#include <juce_core/juce_core.h>

#include <QString>
#include <cstdint>
#include <optional>

namespace zok {

// Numbers read from files. A text is a number only when it is one number as a whole
// (blanks around it aside) in the C locale and finite; the narrower forms also need it
// to fit. Whoever reads a file takes its own default or refuses the value when there is
// none, so that neither an overflow nor a NaN ever reaches the document.
std::optional<double> strictNumber(const QString& text);
std::optional<double> strictNumber(const juce::String& text);
std::optional<float> strictFloat(const QString& text);
std::optional<float> strictFloat(const juce::String& text);
// An integral value within int; a fraction is cut toward zero.
std::optional<int> strictInt(const QString& text);
std::optional<int> strictInt(const juce::String& text);
// Decimal digits with an optional sign, within 64 bits: the form of the files' ids,
// which a double cannot hold.
std::optional<int64_t> strictInt64(const juce::String& text);

// A 32-bit code as files write it, signed ("-1" is the largest code) or not; the
// fallback's code for a number that fits neither.
uint32_t fileCode(double value, double fallback);

// The same for an attribute: the fallback when it is missing or no such number.
double readStrictNumber(const juce::XmlElement& element, const char* name, double fallback);
// Also the fallback outside [minimum, maximum].
double readStrictNumber(const juce::XmlElement& element, const char* name, double fallback, double minimum,
                        double maximum);
float readStrictFloat(const juce::XmlElement& element, const char* name, float fallback);
// For a value whose reader refuses what is not finite (a point, a shape): NaN when the
// attribute is there but no such number, so that the reader's own check refuses it.
float readStrictFloatOrNaN(const juce::XmlElement& element, const char* name, float fallback);
int readStrictInt(const juce::XmlElement& element, const char* name, int fallback);
// A number other than 0.
bool readStrictFlag(const juce::XmlElement& element, const char* name, bool fallback);

} // namespace zok
