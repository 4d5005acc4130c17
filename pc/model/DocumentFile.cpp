#include "model/DocumentFile.h"

#include "core/TextFunctions.h"
#include "core/WorkspaceSettings.h"
#include "model/DocumentTextCheck.h"
#include "model/LoadErrors.h"

#include <QCoreApplication>
#include <QSaveFile>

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
    juce::MemoryBlock data;
    if (!file.existsAsFile() || !file.loadFileAsData(data))
        return nullptr;
    const auto* text = static_cast<const char*>(data.getData());
    size_t size = data.getSize();
    if (!isParsableDocumentText(QByteArray::fromRawData(text, int(size))))
        return nullptr;
    constexpr size_t byteOrderMarkSize = 3;
    if (size >= byteOrderMarkSize && juce::CharPointer_UTF8::isByteOrderMark(text)) {
        text += byteOrderMarkSize;
        size -= byteOrderMarkSize;
    }
    return juce::parseXML(juce::String::fromUTF8(text, int(size)));
}

std::unique_ptr<juce::XmlElement> parseDocumentFile(const juce::File& file, LoadErrors& errors)
{
    auto root = parseDocumentFile(file);
    if (!root)
        errors.add(LoadErrors::NotADocument, notADocumentDetail);
    return root;
}

bool writeDocumentFile(const juce::XmlElement& document, const juce::File& file)
{
    juce::MemoryOutputStream text;
    document.writeTo(text);
    // JUCE's own file writer takes a write that goes through only in part, as on a
    // full disk, for success and renames the cut-off file over the old project.
    // QSaveFile fails the save instead and discards its temporary file unless every
    // byte reached it.
    QSaveFile out(fromJuceString(file.getFullPathName()));
    if (!out.open(QIODevice::WriteOnly))
        return false;
    const auto size = static_cast<qint64>(text.getDataSize());
    if (out.write(static_cast<const char*>(text.getData()), size) != size || !out.flush())
        return false;
    return out.commit();
}

} // namespace zok
