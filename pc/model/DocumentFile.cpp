#include "model/DocumentFile.h"

#include "core/WorkspaceSettings.h"

#include <QCoreApplication>

namespace zok {

const char* const projectSuffix = ".zoksonoplexis";
const char* const legacyProjectSuffix = ".qmr";
const char* const backupSuffix = ".zokbak";
const char* const arrayPresetSuffix = ".zokarray";
const char* const venuePresetSuffix = ".zokvenue";
const char* const processorPresetSuffix = ".zokprocessor";

namespace {

juce::String fourPartVersion()
{
    std::vector<unsigned> parts = parseVersionNumbers(QCoreApplication::applicationVersion());
    parts.resize(4, 0);
    juce::StringArray texts;
    for (unsigned part : parts)
        texts.add(juce::String(part));
    return texts.joinIntoString(".");
}

} // namespace

std::unique_ptr<juce::XmlElement> createDocumentElement()
{
    auto document = std::make_unique<juce::XmlElement>("document");
    document->setAttribute("docversion", "2");
    document->setAttribute("appversion", fourPartVersion());
    return document;
}

std::unique_ptr<juce::XmlElement> parseDocumentFile(const juce::File& file)
{
    if (!file.existsAsFile())
        return nullptr;
    return juce::parseXML(file);
}

bool writeDocumentFile(const juce::XmlElement& document, const juce::File& file)
{
    // JUCE writes UTF-8 with the declaration, through a temporary file beside the
    // target that it renames over it once complete.
    return document.writeTo(file);
}

} // namespace zok
