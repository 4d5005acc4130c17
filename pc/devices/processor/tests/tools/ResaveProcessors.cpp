// Opens a project with processors of every family and saves it again the way the
// program does. Node identities start afresh in each process, so a project saved by
// this tool and saved again by it comes out byte for byte the same.
#include "devices/haverstrand/HaverstrandDeviceManager.h"
#include "devices/processor/tests/EveryFamilyFixture.h"
#include "devices/quembra/QuembraManager.h"
#include "devices/quembra/tests/QuembraFixtureDefinition.h"
#include "devices/tarix/OnlineDeviceManager.h"
#include "model/DocumentFile.h"
#include "model/DocumentReader.h"
#include "model/LoadErrors.h"
#include "model/Model.h"
#include "testing/TestSupport.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

int resave(const juce::File& from, const juce::File& to)
{
    using namespace zok;
    DefinitionLibrary::instance()->unload();
    if (!zok::testing::addTovraAmpProduct(QStringLiteral("KV72"), AcousticType::Processor)
        || !zok::testing::addTovraAmpProduct(QStringLiteral("KVQ7116"), AcousticType::Amplifier)
        || !quembra_test::installFixtureDefinition() || !zok::testing::installHaverstrandProducts())
        return 3;
    zok::testing::registerEveryProcessorFamily();
    auto root = parseDocumentFile(from);
    if (!root)
        return 4;
    Model model;
    LoadErrors errors;
    if (!DocumentReader(&model).readDocument(*root, errors))
        return 5;
    auto document = createDocumentElement();
    document->addChildElement(model.toXml().release());
    return writeDocumentFile(*document, to) ? 0 : 6;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <project> <saved project>\n", argv[0]);
        return 2;
    }
    QCoreApplication application(argc, argv);
    QTemporaryDir settings;
    zok::testing::keepSettingsIn(settings.path());
    const int result = resave(juce::File(juce::String::fromUTF8(argv[1])), juce::File(juce::String::fromUTF8(argv[2])));
    zok::QuembraManager::deleteInstance();
    zok::HaverstrandDeviceManager::deleteInstance();
    zok::OnlineDeviceManager::deleteInstance();
    return result;
}
