#include "core/tests/SettingsFixture.h"
#include "definitions/AcousticData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/NetworkData.h"
#include "definitions/ProductCodes.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/processor/Processor.h"
#include "devices/processor/ProcessorParamsXml.h"
#include "devices/processor/tests/TestParameterMap.h"
#include "model/AbstractNetworkDevice.h"
#include "model/LoadErrors.h"
#include "model/Model.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace zok::testing {
namespace {

using Notice = node::BaseNode::Notice;

// A family: its copies leave the network view's position behind. It keeps a
// "gain" element of its own in the "processor" element.
class TestFamily : public Processor
{
public:
    TestFamily(const QString& product, node::BaseNode* parent, int32_t kind = TarixKind)
        : Processor(product, parent)
    {
        setDeviceKind(kind);
    }
    TestFamily(const TestFamily& other)
        : Processor(other)
        , gain(other.gain)
    {
        copyFrom(other);
    }
    Processor* clone() const override
    {
        auto* copy = new TestFamily(*this);
        copy->removeViewMetadata(networkPositionKey);
        return copy;
    }
    std::unique_ptr<juce::XmlElement> toXml() const override
    {
        auto element = Processor::toXml();
        if (element)
            element->createNewChildElement("gain")->setAttribute("val", gain);
        return element;
    }
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override
    {
        if (!Processor::fromXml(element, version, errors))
            return false;
        if (const auto* child = element->getChildByName("gain"))
            gain = child->getIntAttribute("val");
        return true;
    }

    int gain = 0;
};

// A model of the family, as the processor factory makes them: its copies keep every
// view-metadata entry.
class TestModel : public TestFamily
{
public:
    using TestFamily::TestFamily;
    Processor* clone() const override { return new TestModel(*this); }
};

struct NoticeCounter : node::BaseNode::Listener
{
    explicit NoticeCounter(node::BaseNode& watched)
        : node(watched)
    {
        node.addListener(this);
    }
    ~NoticeCounter() override { node.removeListener(this); }
    void nodeChanged(const Notice& notice) override
    {
        if (notice.source == &node)
            flags.push_back(notice.flags);
    }
    node::BaseNode& node;
    std::vector<int> flags;
};

class ProcessorTest : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        ZokDefinitionFile amplifier;
        amplifier.ident = QStringLiteral("KVQ7116");
        amplifier.display_name = QStringLiteral("KVQ 7116 amplifier");
        amplifier.description = QStringLiteral("Four channels");
        amplifier.acousticData = std::make_unique<AcousticData>();
        amplifier.acousticData->type = AcousticType::Amplifier;
        amplifier.networkData = std::make_unique<NetworkData>();
        DefinitionLibrary::instance()->addDefinition(amplifier);
    }
    void TearDown() override
    {
        DefinitionLibrary::deleteInstance();
        SettingsFixture::TearDown();
    }

    // A processor read from a skeleton bound to the named device.
    static void bind(TestFamily& processor, const char* device)
    {
        const auto element = juce::parseXML(juce::String("<processor productid=\"KVQ7116\"><network_device id=\"")
                                            + device + "\" name=\"" + device + "\"/></processor>");
        LoadErrors errors;
        ASSERT_TRUE(processor.fromXml(element.get(), "3", errors));
        ASSERT_NE(processor.networkDevice(), nullptr);
    }
};

TEST_F(ProcessorTest, TheSkeletonNamesTheProductAndABindingOnlyWhenThereIsOne)
{
    TestFamily processor("kvq7116", nullptr);
    EXPECT_EQ(processor.productCode(), productCodeFromName("KVQ7116"));
    EXPECT_TRUE(processor.getChildren().empty());
    auto element = processor.toXml();
    ASSERT_TRUE(element);
    EXPECT_EQ(element->getTagName(), "processor");
    EXPECT_EQ(element->getFirstChildElement()->getTagName(), "node");
    EXPECT_EQ(element->getStringAttribute("productid"), "KVQ7116");
    EXPECT_EQ(element->getChildByName("network_device"), nullptr);

    bind(processor, "amp-7");
    ASSERT_EQ(processor.getChildren(), (std::vector<node::BaseNode*>{processor.networkDevice()}));
    EXPECT_TRUE(processor.networkDevice()->isTarix());
    element = processor.toXml();
    const auto* binding = element->getChildByName("network_device");
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(binding->getStringAttribute("name"), "amp-7");

    EXPECT_EQ(processor.definitionName(), "KVQ7116");
    EXPECT_EQ(processor.definitionDisplayName(), "KVQ 7116 amplifier");
    EXPECT_EQ(processor.definitionDescription(), "Four channels");
    EXPECT_EQ(processor.typeName(), "KVQ 7116 amplifier");
    LoadErrors errors;
    EXPECT_FALSE(processor.fromXml(juce::parseXML("<amplifier/>").get(), "3", errors));
}

TEST_F(ProcessorTest, TitlesAndTextsOfProductsWithAndWithoutDefinition)
{
    TestFamily rack("KV72", nullptr);
    EXPECT_EQ(rack.displayTitle(), "KV72: ");
    EXPECT_TRUE(rack.definitionName().isEmpty());
    EXPECT_TRUE(rack.typeName().empty());

    ZokDefinitionFile unnamed;
    ASSERT_TRUE(unnamed.readDefinitionXml(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><zokdf status=\"release\"><item><name>KVQ7113</name>"
        "<acoustic_data><type>amplifier</type></acoustic_data></item></zokdf>"));
    DefinitionLibrary::instance()->addDefinition(unnamed);
    TestFamily amplifier("KVQ7113", nullptr);
    EXPECT_EQ(amplifier.definitionDisplayName(), "KVQ7113");
    EXPECT_EQ(amplifier.typeName(), "KVQ7113");

    TestFamily unknown("ZZ-9", nullptr);
    EXPECT_EQ(unknown.productCode(), 0u);
    EXPECT_TRUE(unknown.productName().isEmpty());
    EXPECT_TRUE(unknown.definitionName().isEmpty());
    EXPECT_TRUE(unknown.definitionDisplayName().isEmpty());
    EXPECT_TRUE(unknown.definitionDescription().isEmpty());
    EXPECT_EQ(unknown.toXml(), nullptr);
}

TEST_F(ProcessorTest, ModelClonesKeepTheNetworkPositionFamilyClonesDropIt)
{
    TestModel model("KVQ7116", nullptr);
    TestFamily family("KVQ7116", nullptr);
    for (TestFamily* processor : {static_cast<TestFamily*>(&model), &family}) {
        processor->setViewMetadata(networkPositionKey, QPointF(10, 20));
        processor->setViewMetadata("colour", 3);
        processor->gain = 4;
    }
    const std::unique_ptr<Processor> modelCopy(model.clone());
    const std::unique_ptr<Processor> familyCopy(family.clone());
    EXPECT_TRUE(modelCopy->viewMetadata(networkPositionKey).isValid());
    EXPECT_FALSE(familyCopy->viewMetadata(networkPositionKey).isValid());
    EXPECT_EQ(familyCopy->viewMetadata("colour").toInt(), 3);
    EXPECT_EQ(dynamic_cast<TestFamily&>(*familyCopy).gain, 4);
    EXPECT_EQ(familyCopy->getId(true), family.getId(false));
    EXPECT_EQ(familyCopy->parent(), nullptr);
}

TEST_F(ProcessorTest, CopyFromFollowsTheOtherBindingAndSendsOneUndoableNotice)
{
    TestFamily bound("KVQ7116", nullptr, Processor::HaverstrandKind);
    bind(bound, "amp-1");
    TestFamily unbound("KVQ7116", nullptr);

    // From one without node: this one's node goes.
    TestFamily target("KVQ7116", nullptr);
    bind(target, "amp-2");
    {
        NoticeCounter notices(target);
        target.copyFrom(unbound);
        EXPECT_EQ(notices.flags, (std::vector<int>{Notice::UndoableEdit}));
    }
    EXPECT_EQ(target.networkDevice(), nullptr);
    EXPECT_TRUE(target.getChildren().empty());

    // From one with a node: a new node of the copied kind, then that same node again.
    target.copyFrom(bound);
    AbstractNetworkDevice* created = target.networkDevice();
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->isHaverstrand());
    EXPECT_EQ(created->name(), "amp-1");
    EXPECT_EQ(target.deviceKind(), Processor::HaverstrandKind);
    EXPECT_EQ(created->parent(), &target);
    bound.networkDevice()->setDevice("amp-3", "amp-3");
    target.copyFrom(bound);
    EXPECT_EQ(target.networkDevice(), created);
    EXPECT_EQ(created->name(), "amp-3");
    EXPECT_EQ(std::count(created->listeners().begin(), created->listeners().end(), &target), 1);
}

TEST_F(ProcessorTest, WritesEveryParameterTheProjectKeeps)
{
    TestParameterMap map;
    map.addFloat("Level", 2.5f);
    map.addFloat("Meter").setAccess(ProcParamI::Readable);
    map.addBool("LevelHide", true);
    map.addText("Label", "Front");
    TestFamily processor("KVQ7116", nullptr);
    juce::XmlElement device("device");
    auto parameters = map.createIterator();
    processor.writeParamsXml(device, *parameters);
    ASSERT_EQ(device.getNumChildElements(), 2);
    EXPECT_EQ(device.getChildElement(0)->getTagName(), "Level");
    EXPECT_EQ(device.getChildElement(1)->getStringAttribute("val"), "Front");
}

// A processor whose product package is not installed is still saved, with its
// binding and its family's content, and reads back the same.
TEST_F(ProcessorTest, AProcessorWithoutItsDefinitionIsSavedAndReadBack)
{
    DefinitionLibrary::deleteInstance();
    ASSERT_EQ(DefinitionLibrary::instance()->findByIdent("KVQ7116"), nullptr);
    Model document;
    auto* saved = new TestFamily("KVQ7116", nullptr);
    saved->gain = 7;
    bind(*saved, "amp-9");
    document.addProcessor(saved);
    const auto written = document.toXml();
    const auto* element = written->getChildByName("processor");
    ASSERT_NE(element, nullptr);

    TestFamily reopened("KVQ7116", nullptr);
    LoadErrors errors;
    ASSERT_TRUE(reopened.fromXml(element, "3", errors));
    EXPECT_EQ(reopened.gain, 7);
    ASSERT_NE(reopened.networkDevice(), nullptr);
    EXPECT_EQ(reopened.networkDevice()->name(), "amp-9");
    // The same but for the node ids, which are the objects' own.
    const auto withoutIds = [](const juce::XmlElement& processor) {
        auto copy = std::make_unique<juce::XmlElement>(processor);
        copy->deleteAllChildElementsWithTagName("node");
        copy->getChildByName("network_device")->deleteAllChildElementsWithTagName("node");
        return copy->toString();
    };
    EXPECT_EQ(withoutIds(*reopened.toXml()), withoutIds(*element));
}

TEST(AudioChannelInfo, KindAndSignedIndexInOneWord)
{
    EXPECT_EQ(AudioChannelInfo::output(3).bits, 0x0302u);
    EXPECT_TRUE(AudioChannelInfo::input(0).isInput());
    EXPECT_FALSE(AudioChannelInfo::input(-1).namesChannel());
    EXPECT_EQ(AudioChannelInfo::input(-1).index(), -1);
    EXPECT_FALSE(AudioChannelInfo(1, 2).namesChannel());
    EXPECT_EQ(QMetaType::type("AudioChannelInfo"), registerAudioChannelInfoMetaType());
    TestFamily processor("KV72", nullptr);
    EXPECT_EQ(processor.channelEQ(AudioChannelInfo::input(0)), nullptr);
    ProcParamInfo info;
    EXPECT_FALSE(processor.channelLabelInfo(AudioChannelInfo::input(0), 1, &info));
    EXPECT_EQ(info.choiceCount, 1);
}

} // namespace
} // namespace zok::testing
