// A "processor" element of a project file, parsed as the project reader parses a
// file, read into a KVQ7126 of the fixture's parameters and written back.

#include "devices/quembra/QuembraProcessor.h"

#include "QuembraFixtureDefinition.h"

#include "model/DocumentFile.h"
#include "model/LoadErrors.h"
#include "model/Model.h"

#include <juce_core/juce_core.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace zok;
    static const bool installed = quembra_test::installFixtureDefinition() != nullptr;
    if (!installed)
        return 0;
    const std::unique_ptr<juce::XmlElement> element =
        parseDocumentText(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    if (!element)
        return 0;
    Model document;
    auto* amp = new AmplifierKVQ7126("KVQ7126", &document);
    document.addProcessor(amp);
    LoadErrors errors;
    (void)amp->fromXml(element.get(), QString(), errors);
    (void)amp->toXml();
    return 0;
}
