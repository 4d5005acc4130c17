// A Tovra processor's element as a project file holds it: every "processor" element
// of the bytes is read into an amplifier of the demo product, saved, and the save is
// read into a second one, whose save must be the same.

#include "devices/processor/TovraProcessor.h"
#include "devices/processor/tests/TovraTestProduct.h"
#include "fuzzreplay/FuzzSettings.h"
#include "model/DocumentFile.h"
#include "model/LoadErrors.h"

#include <QCoreApplication>
#include <QFile>

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

const QString product = QStringLiteral("KVQ7120");

bool prepare()
{
    static int argc = 1;
    static char name[] = "tovra_processor_fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    fuzzreplay::keepSettingsInScratch();
    QFile file(QStringLiteral(TOVRA_TEST_DATA "/tovra-processor-test-product.xml"));
    return file.open(QIODevice::ReadOnly) && zok::testing::addTovraDefinition(product, QString::fromUtf8(file.readAll()));
}

// Without the node parts, whose ids are each processor's own.
std::string saved(const zok::TovraProcessor& processor)
{
    std::unique_ptr<juce::XmlElement> element = processor.toXml();
    if (!element)
        return std::string();
    element->deleteAllChildElementsWithTagName("node");
    if (juce::XmlElement* binding = element->getChildByName("network_device"))
        binding->deleteAllChildElementsWithTagName("node");
    for (juce::XmlElement* channel : element->getChildIterator())
        for (juce::XmlElement* band : channel->getChildWithTagNameIterator("peq"))
            band->removeAttribute("q");
    return element->toString().toStdString();
}

void readProcessor(const juce::XmlElement& element)
{
    zok::LoadErrors errors;
    zok::TovraProcessor first(nullptr, product);
    if (!first.fromXml(&element, QStringLiteral("2"), errors) || first.isLoading())
        return;
    const std::string text = saved(first);
    const std::unique_ptr<juce::XmlElement> again = juce::parseXML(text);
    if (!again)
        std::abort();
    zok::TovraProcessor second(nullptr, product);
    if (!second.fromXml(again.get(), QStringLiteral("2"), errors) || saved(second) != text)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool prepared = prepare();
    if (!prepared)
        std::abort();
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const std::unique_ptr<juce::XmlElement> root = zok::parseDocumentText(bytes);
    if (!root)
        return 0;
    if (root->hasTagName("processor"))
        readProcessor(*root);
    for (const juce::XmlElement* child : root->getChildWithTagNameIterator("processor"))
        readProcessor(*child);
    return 0;
}
