// A "sablink" element as a project file holds it: the bytes are the element, parsed
// as the project reader parses a file, read into a node, written and read back to
// the same legs.

#include "devices/processor/Sablink.h"
#include "fuzzreplay/FuzzSettings.h"
#include "model/DocumentFile.h"
#include "model/LoadErrors.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool prepared = (fuzzreplay::keepSettingsInScratch(), true);
    (void)prepared;
    const std::unique_ptr<juce::XmlElement> element =
        zok::parseDocumentText(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    if (!element)
        return 0;
    zok::LoadErrors errors;
    zok::Sablink node;
    node.fromXml(element.get(), QStringLiteral("1"), errors);
    const std::unique_ptr<juce::XmlElement> written = node.toXml();
    zok::Sablink back;
    back.fromXml(written.get(), QStringLiteral("1"), errors);
    if (back.legs.size() != node.legs.size() || back.id != node.id || back.inputChannel != node.inputChannel)
        std::abort();
    zok::projectAmplifiers().clear();
    return 0;
}
