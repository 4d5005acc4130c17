#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The element that a UTF-8 XML text reads as; null when it does not read.
inline std::unique_ptr<juce::XmlElement> parseXml(const char* text)
{
    return juce::parseXML(juce::String::fromUTF8(text));
}
