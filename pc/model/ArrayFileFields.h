#pragma once

#include <juce_core/juce_core.h>

// The attribute forms the array elements of project files share.
namespace zok::array_file {

// A length of the document: limited to the document's positions, the fallback when
// missing or no finite float.
float readLength(const juce::XmlElement& element, const char* name, float fallback);
// A spacing: read as a number and cut to a whole one; 4 when missing.
int readSpacing(const juce::XmlElement& element, const char* name);

void setNumber(juce::XmlElement& element, const char* name, double value);
void setFlag(juce::XmlElement& element, const char* name, bool value);
// The extend types as files hold them: 1, 2 and 3 stay, anything else is 0.
int extendTypeForFile(int type);

} // namespace zok::array_file
