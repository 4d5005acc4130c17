// A "processor" element of a project file, parsed as the project reader parses a
// file, read into a KVQ7111 whose parameters are the test amplifier's, and written
// back.

#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/haverstrand/services/HaverstrandParameterDefinitionFile.h"
#include "devices/haverstrand/tests/HvTestProduct.h"
#include "model/DocumentFile.h"
#include "model/LoadErrors.h"
#include "model/Model.h"

#include <QFile>
#include <QtGlobal>

#include <juce_core/juce_core.h>

#include <memory>

namespace {

// Reads the definition from the path compiled in as HAVERSTRAND_PROJECT_DEFINITION and registers
// it for the KVQ7111. On a failure to open or read it, nothing is registered.
bool installDefinition()
{
    auto file = std::make_shared<zok::HaverstrandParameterDefinitionFile>();
    QFile xml(QStringLiteral(HAVERSTRAND_PROJECT_DEFINITION));
    if (!xml.open(QIODevice::ReadOnly) || !file->read(QString::fromUtf8(xml.readAll())))
        return false;
    zok::testing::installHaverstrandProduct(QStringLiteral("KVQ7111"), file);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace zok;
    static const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&,
                                                                       const QString&) {});
    (void)previous;
    // Runs for the first input alone, as the product stays installed for the whole process. A
    // failure is remembered too: each later input then returns at once without testing anything.
    static const bool installed = installDefinition();
    if (!installed)
        return 0;
    const std::unique_ptr<juce::XmlElement> element =
        parseDocumentText(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    // Text that does not parse ends here, so what follows sees well-formed elements only.
    if (!element)
        return 0;
    // A new document for each input keeps one input's model state from reaching the next.
    Model document;
    auto* amplifier = new AmplifierKVQ7111(&document);
    document.addProcessor(amplifier);
    LoadErrors errors;
    (void)amplifier->fromXml(element.get(), QString(), errors);
    (void)amplifier->toXml();
    return 0;
}
