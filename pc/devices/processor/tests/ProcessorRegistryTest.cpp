#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/processor/OnlineDeviceState.h"
#include "devices/processor/ProcessorRegistry.h"
#include "devices/processor/TovraModels.h"
#include "devices/processor/tests/EveryFamilyFixture.h"
#include "devices/quembra/QuembraProcessor.h"
#include "model/DocumentReader.h"
#include "model/LoadErrors.h"
#include "model/Model.h"

#include <QPointF>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zok::testing {
namespace {

class ProcessorFactory : public EveryFamily
{
protected:
    std::unique_ptr<Processor> make(const QString& name) { return std::unique_ptr<Processor>(createProcessor(name, &model)); }

    Model model;
    LoadErrors errors;
};

// A processor that counts what the document tells it.
class CountingProcessor : public Processor
{
public:
    CountingProcessor()
        : Processor(QStringLiteral("KVQ7113"), nullptr)
    {
    }
    std::string typeName() const override { return "Counting"; }
    Processor* clone() const override { return new CountingProcessor(*this); }
    void goOnline() override { ++onlineCalls; }
    void goOffline() override { ++offlineCalls; }
    int onlineCalls = 0;
    int offlineCalls = 0;
};

template <typename Class>
bool isA(const ProcessorNode* processor)
{
    return dynamic_cast<const Class*>(processor) != nullptr;
}

TEST_F(ProcessorFactory, OneTableGivesEachNameItsModelClass)
{
    const struct
    {
        QString name;
        std::function<bool(const Processor*)> ofItsClass;
        QString productName;
    } made[] = {
        {"KV72", isA<ProcessorKV72>, "KV72"},
        {"kv72", isA<ProcessorKV72>, "KV72"},
        {"KVQ7116", isA<AmplifierKVQ7116>, "KVQ7116"},
        {"KVQ7120", isA<AmplifierKVQ7120>, "KVQ7120"},
        {"kvq7220", isA<AmplifierKVQ7220>, "KVQ7220"},
        {"kvq7126", isA<AmplifierKVQ7126>, "KVQ7126"},
        {"KVQ7111", isA<AmplifierKVQ7111>, "KVQ7111"},
        {"KVQ7111D", isA<AmplifierKVQ7111>, "KVQ7111D"},
        {"KVQ7113", isA<AmplifierKVQ7113>, "KVQ7113"},
        {"kvq7113d", isA<AmplifierKVQ7113>, "KVQ7113D"},
        {"KVQ7217", isA<AmplifierKVQ7217>, "KVQ7217"},
        {"KVQ7217D", isA<AmplifierKVQ7217>, "KVQ7217D"},
    };
    for (const auto& item : made) {
        const std::unique_ptr<Processor> processor = make(item.name);
        ASSERT_NE(processor, nullptr) << item.name.toStdString();
        EXPECT_TRUE(item.ofItsClass(processor.get())) << item.name.toStdString();
        EXPECT_EQ(processor->productName(), item.productName);
        EXPECT_EQ(processor->parent(), &model);
    }

    // Whatever a creator would accept, only the table's names make a processor.
    for (const QString& name : {QString("KV72X"), QString(), QString(" KV72"), QString("KV7"), QString("FOO"),
                                QString("KV72\u00e9"), QString("KVQ7126").repeated(4000), QString("KVQ71")})
        EXPECT_EQ(make(name), nullptr) << name.left(20).toStdString();
}

TEST_F(ProcessorFactory, TheKv72StartsWithoutChannelAndWithItsStateLists)
{
    const std::unique_ptr<Processor> made = make("KV72");
    auto* processor = dynamic_cast<ProcessorKV72*>(made.get());
    ASSERT_NE(processor, nullptr);
    EXPECT_EQ(processor->selectedChannel().kind(), AudioChannelInfo::input(0).kind());
    EXPECT_EQ(processor->selectedChannel().index(), -1);
    const OnlineDeviceState* state = processor->deviceState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->deviceValues().entries.size(), 3u);
    EXPECT_EQ(state->inputValues().size(), size_t(tovraAmp::inputCount));
    EXPECT_EQ(state->outputValues().size(), size_t(tovraAmp::outputCount));
    EXPECT_FALSE(state->outputValues()[0].entries.empty());
}

TEST_F(ProcessorFactory, OnlyTheModelClassOfTheQuembraFamilyAnswersAsQuembra)
{
    const std::unique_ptr<Processor> amplifier = make("kvq7126");
    EXPECT_TRUE(amplifier->isQuembra());
    EXPECT_TRUE(amplifier->isAmplifier());
    EXPECT_NE(static_cast<QuembraProcessor*>(amplifier.get())->dataMap(), nullptr);
    EXPECT_FALSE(QuembraProcessor("KVQ7126", nullptr).isQuembra());
}

TEST_F(ProcessorFactory, TheHaverstrandModelsAmplifyAndTheirCopiesKeepThePosition)
{
    for (const char* name : {"KVQ7111D", "KVQ7113", "KVQ7217"}) {
        const std::unique_ptr<Processor> model = make(name);
        ASSERT_NE(model, nullptr) << name;
        EXPECT_TRUE(model->isAmplifier()) << name;
    }
    HaverstrandProcessor bare("KVQ7113", nullptr);
    EXPECT_FALSE(bare.isAmplifier());

    const std::unique_ptr<Processor> kvq7113 = make("KVQ7113");
    const std::unique_ptr<Processor> kvq7116 = make("KVQ7116");
    for (Processor* processor : {kvq7113.get(), kvq7116.get(), static_cast<Processor*>(&bare)}) {
        processor->setViewMetadata(networkPositionKey, QPointF(3, 4));
        processor->setViewMetadata(QStringLiteral("colour"), 2);
    }
    const std::unique_ptr<Processor> copies[] = {std::unique_ptr<Processor>(kvq7113->clone()),
                                                 std::unique_ptr<Processor>(kvq7116->clone()),
                                                 std::unique_ptr<Processor>(bare.clone())};
    EXPECT_TRUE(isA<AmplifierKVQ7113>(copies[0].get()));
    EXPECT_TRUE(isA<AmplifierKVQ7116>(copies[1].get()));
    EXPECT_EQ(copies[0]->viewMetadata(networkPositionKey), QVariant(QPointF(3, 4)));
    EXPECT_EQ(copies[1]->viewMetadata(networkPositionKey), QVariant(QPointF(3, 4)));
    EXPECT_FALSE(copies[2]->viewMetadata(networkPositionKey).isValid());
    for (const auto& copy : copies)
        EXPECT_EQ(copy->viewMetadata(QStringLiteral("colour")), QVariant(2));
}

TEST_F(ProcessorFactory, ADocumentSkipsWhatItCannotMakeOrRead)
{
    // The Quembra amplifier's element cannot be read without its parameter file.
    ZokDefinitionFile bare;
    bare.ident = QStringLiteral("KVQ7126");
    bare.networkData = std::make_unique<NetworkData>();
    bare.networkData->setDeviceType(NetworkDeviceType::Quembra);
    DefinitionLibrary::instance()->addDefinition(bare);
    auto root = juce::parseXML(R"(<document docversion="2"><model><venue/>
        <processor productid="FOO"/><processor productid="KV72"><node id="31"/></processor>
        <processor productid="FOO"/><processor productid="KVQ7126"><node id="32"/></processor>
        <processor productid="KV72X"/></model></document>)");
    EXPECT_FALSE(DocumentReader(&model).readDocument(*root, errors));
    EXPECT_EQ(errors.details(LoadErrors::ProcessorNotSupported), (QList<QString>{"FOO", "KV72X"}));
    ASSERT_EQ(model.processors().processors().size(), 1u);
    EXPECT_TRUE(isA<ProcessorKV72>(model.processors().processors()[0]));
    EXPECT_EQ(model.findById(31), model.processors().processors()[0]);
    EXPECT_EQ(model.findById(32), nullptr);
}

TEST(ProcessorDocument, AProcessorJoiningADocumentGoesOnlineOrOfflineWithIt)
{
    Model offline;
    auto* first = new CountingProcessor;
    offline.addProcessor(first);
    EXPECT_EQ(first->offlineCalls, 1);
    EXPECT_EQ(first->onlineCalls, 0);

    Model online;
    online.setCurrent(true);
    auto* second = new CountingProcessor;
    online.addProcessor(second);
    EXPECT_EQ(second->onlineCalls, 1);
    EXPECT_EQ(second->offlineCalls, 0);
    // The document that stops being the main window's takes its processors offline.
    online.setCurrent(false);
    EXPECT_EQ(second->offlineCalls, 1);
}

TEST_F(ProcessorFactory, PresetsOfEveryFormAreReadOrRefused)
{
    DocumentReader reader(&model);
    auto wrapped = juce::parseXML(R"(<document docversion="2"><processor productid="KVQ7116"/></document>)");
    EXPECT_TRUE(reader.readProcessorPreset(wrapped.get(), errors));
    auto bare = juce::parseXML(R"(<processor productid="kvq7126"/>)");
    EXPECT_TRUE(reader.readProcessorPreset(bare.get(), errors));
    ASSERT_EQ(model.processors().processors().size(), 2u);
    EXPECT_TRUE(isA<AmplifierKVQ7116>(model.processors().processors()[0]));
    EXPECT_TRUE(isA<AmplifierKVQ7126>(model.processors().processors()[1]));

    ZokDefinitionFile withoutParameters;
    withoutParameters.ident = QStringLiteral("KVQ7126");
    withoutParameters.networkData = std::make_unique<NetworkData>();
    withoutParameters.networkData->setDeviceType(NetworkDeviceType::Quembra);
    DefinitionLibrary::instance()->addDefinition(withoutParameters);
    for (const char* refused : {R"(<processor productid="KVQ7126"/>)", R"(<processor productid="FOO"/>)",
                                R"(<document docversion="2"><processor productid=""/></document>)"}) {
        auto root = juce::parseXML(refused);
        EXPECT_FALSE(reader.readProcessorPreset(root.get(), errors)) << refused;
    }
    EXPECT_EQ(model.processors().processors().size(), 2u);
}

} // namespace
} // namespace zok::testing
