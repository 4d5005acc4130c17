#pragma once

#include <juce_core/juce_core.h>

#include <QByteArray>

#include <memory>

namespace zok {

// File suffixes of projects, backups and presets.
extern const char* const projectSuffix;
extern const char* const legacyProjectSuffix;
extern const char* const backupSuffix;
extern const char* const arrayPresetSuffix;
extern const char* const venuePresetSuffix;
extern const char* const processorPresetSuffix;

// A new "document" element (file format 2 and the program's version) for the
// caller to fill with "model" or one preset element.
std::unique_ptr<juce::XmlElement> createDocumentElement();

class LoadErrors;

// Levels of element nesting a project file may have, the "document" element being
// level 1. Real projects stay near ten; a legacy surface chain nests one level per
// segment.
constexpr int maxDocumentDepth = 4096;

// Parses a project or preset file; null when it is missing, not well-formed XML, or
// holds what the parser cannot be trusted with (see core/CheckedXml.h).
std::unique_ptr<juce::XmlElement> parseDocumentFile(const juce::File& file);
// The same, adding the load error of a file that is not a project document when the
// file does not parse.
std::unique_ptr<juce::XmlElement> parseDocumentFile(const juce::File& file, LoadErrors& errors);

// The same for the bytes of such a file.
std::unique_ptr<juce::XmlElement> parseDocumentText(const QByteArray& bytes);

// The tree as the bytes of a project file: UTF-8 with an XML declaration.
QByteArray documentText(const juce::XmlElement& document);
// Writes the tree as UTF-8 with an XML declaration, through a temporary file that
// replaces the target only when complete, so a failed save keeps the old file.
bool writeDocumentFile(const juce::XmlElement& document, const juce::File& file);

} // namespace zok
