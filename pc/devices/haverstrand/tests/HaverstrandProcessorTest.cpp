/*
 * Exercises Haverstrand amplifiers built on one project definition: creation by product code,
 * copies, channel operations, saving and reading XML, and the comparison with values captured from
 * a device. The definitions must be installed before an amplifier is made, because a processor
 * whose product has none gets no data map. The fixture gives each test a new amplifier whose
 * parameters are reached by name through that map. The XML tests write it with toXml and load the
 * element into a second amplifier, then compare the parameters of the two. Two separate tests
 * cover the parameter handle and the sync warning box.
 */
#include "assistant/services/BandValues.h"
#include "assistant/services/EQData.h"
#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandDeviceState.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/haverstrand/HaverstrandSyncPrompts.h"
#include "devices/haverstrand/HvChannelMap.h"
#include "devices/haverstrand/HvParameterPtr.h"
#include "devices/haverstrand/services/HaverstrandParameterDefinitionFile.h"
#include "devices/haverstrand/services/HvPDFParameter.h"
#include "devices/haverstrand/tests/HvTestProduct.h"
#include "devices/processor/ProcessorRegistry.h"
#include "devices/processor/services/ParamAddress.h"
#include "model/AbstractNetworkDevice.h"
#include "model/LoadErrors.h"
#include "network/services/NetworkLogWindow.h"
#include "testing/MessageCapture.h"
#include "testing/ShotFolder.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <juce_core/juce_core.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zok {
namespace {

using testing::MessageCapture;
using testing::UndoableNotices;

// The definitions are installed for these codes, and the factory test walks the same list,
// choosing the expected class by the start of the code.
const char* const productCodes[] = {"KVQ7111", "KVQ7111D", "KVQ7113", "KVQ7113D", "KVQ7217", "KVQ7217D"};

// The project amplifier of tests/data as the definition of every Haverstrand model.
void installDefinitions()
{
    // The static runs the lambda once per process and remembers its result, so both the fixture
    // and the handle test can call this function in whatever order the tests run.
    static const bool installed = [] {
        // One file object is shared by the six products, so the XML is read once.
        auto file = std::make_shared<HaverstrandParameterDefinitionFile>();
        QFile xml(QStringLiteral(HAVERSTRAND_PROJECT_DEFINITION));
        if (!xml.open(QIODevice::ReadOnly) || !file->read(QString::fromUtf8(xml.readAll())))
            return false;
        for (const char* code : productCodes)
            testing::installHaverstrandProduct(QLatin1String(code), file);
        return true;
    }();
    ASSERT_TRUE(installed);
}

// Counts notices whatever their index and value, so a test can tell one notice from two or none.
class CountingListener : public ParamChangeListener
{
public:
    void valueChanged(int, const QVariant&) override { ++count; }
    int count = 0;
};

class HaverstrandProcessorTest : public ::testing::Test
{
protected:
    // Before the fixture's amplifier is made.
    static void SetUpTestSuite() { installDefinitions(); }
    // Ends a test early if the amplifier has no data map, since parameter() goes through dataMap()
    // without asking.
    void SetUp() override { ASSERT_NE(amplifier.dataMap(), nullptr); }

    HvParameter& parameter(HaverstrandProcessor& processor, const char* name)
    {
        HvParameter* found = processor.dataMap()->getParameter(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    HvParameter& parameter(const char* name) { return parameter(amplifier, name); }

    std::unique_ptr<juce::XmlElement> parse(const char* text)
    {
        std::unique_ptr<juce::XmlElement> element = juce::parseXML(juce::String(text));
        EXPECT_NE(element, nullptr);
        return element;
    }

    // The element written by one amplifier, read into a new one.
    std::unique_ptr<AmplifierKVQ7111> reread(const juce::XmlElement& element, bool* result = nullptr)
    {
        auto copy = std::make_unique<AmplifierKVQ7111>(nullptr);
        LoadErrors errors;
        const bool read = copy->fromXml(&element, QString(), errors);
        // The copy is returned even when reading failed, so a test can look at the state a refused
        // element leaves behind.
        if (result)
            *result = read;
        return copy;
    }

    // GoogleTest makes a new fixture object for each test, so values set in one test do not reach
    // the next.
    AmplifierKVQ7111 amplifier{nullptr};
};

TEST_F(HaverstrandProcessorTest, TheFactoryMakesTheModelOfEachProductCode)
{
    // Registration comes first, because createProcessor knows only the registered codes and
    // returns null for others, as the check after the loop shows.
    registerHaverstrandProcessorClasses();
    for (const char* code : productCodes) {
        // The caller owns the processor that is returned, hence the unique_ptr around it.
        std::unique_ptr<Processor> made(createProcessor(QLatin1String(code), nullptr));
        ASSERT_NE(made, nullptr) << code;
        const QString text = QLatin1String(code);
        // The code with a D and the one without share a class, so the start of the code is
        // compared and not the whole.
        if (text.startsWith(QLatin1String("KVQ7111")))
            EXPECT_NE(dynamic_cast<AmplifierKVQ7111*>(made.get()), nullptr) << code;
        else if (text.startsWith(QLatin1String("KVQ7113")))
            EXPECT_NE(dynamic_cast<AmplifierKVQ7113*>(made.get()), nullptr) << code;
        else
            EXPECT_NE(dynamic_cast<AmplifierKVQ7217*>(made.get()), nullptr) << code;
        EXPECT_TRUE(made->isAmplifier());
        EXPECT_TRUE(made->isHaverstrand());
        // The product code stays complete, D included, although the class alone could not tell the
        // two apart.
        EXPECT_EQ(made->productId(), code);
        ASSERT_NE(made->networkDevice(), nullptr);
        EXPECT_TRUE(made->networkDevice()->isHaverstrand());
    }
    // No other family registers its classes here.
    EXPECT_EQ(createProcessor(QStringLiteral("KVQ7126"), nullptr), nullptr);
    // Being an amplifier comes from the class and not from the code: the plain class says no with
    // the very same code.
    EXPECT_FALSE(HaverstrandProcessor("KVQ7111", nullptr).isAmplifier());
}

TEST_F(HaverstrandProcessorTest, CopiesKeepTheValuesOfflineAndOnlyThePlainClassDropsTheNetworkPosition)
{
    // The plain class and a model class get the same position here, so the difference after
    // clone() can only come from the class.
    HaverstrandProcessor plain("KVQ7113", nullptr);
    plain.setViewMetadata(networkPositionKey, QPointF(10, 20));
    // A gain away from its default, so a copy that was merely built anew would not pass.
    parameter("OUT-2.GAIN").setFloat(-7.0f);
    amplifier.networkDevice()->setDevice("2226000001", "Stage left");
    amplifier.setViewMetadata(networkPositionKey, QPointF(10, 20));
    std::unique_ptr<Processor> plainCopy(plain.clone());
    std::unique_ptr<Processor> modelCopy(amplifier.clone());
    EXPECT_FALSE(plainCopy->viewMetadata(networkPositionKey).isValid());
    EXPECT_TRUE(modelCopy->viewMetadata(networkPositionKey).isValid());
    EXPECT_NE(dynamic_cast<AmplifierKVQ7111*>(modelCopy.get()), nullptr);
    // Copies, as undo keeps them, hold the values and the binding but stay offline.
    auto& copy = dynamic_cast<HaverstrandProcessor&>(*modelCopy);
    ASSERT_NE(copy.dataMap(), nullptr);
    // The copy needs a map of its own, or a later change to the amplifier would change what undo
    // has kept.
    EXPECT_NE(copy.dataMap(), amplifier.dataMap());
    // The map must also keep its model's type and not shrink to the base class.
    EXPECT_NE(dynamic_cast<ProcParamMapKVQ7111*>(copy.dataMap()), nullptr);
    EXPECT_FLOAT_EQ(parameter(copy, "OUT-2.GAIN").value().toFloat(), -7.0f);
    EXPECT_EQ(copy.networkDevice()->id(), "2226000001");
    // Only the copy is offline; cloning leaves the amplifier as it was, and goOnline() brings the
    // copy back.
    EXPECT_TRUE(copy.isOffline());
    EXPECT_FALSE(amplifier.isOffline());
    copy.goOnline();
    EXPECT_FALSE(copy.isOffline());
}

TEST_F(HaverstrandProcessorTest, ChannelOperationsReachTheZonesAndOutputs)
{
    // Two Analog inputs, two mixes and the generator; 4 for a product without parameters.
    EXPECT_EQ(amplifier.channelCount(), 5);
    EXPECT_EQ(amplifier.inputCount(HvChannelInfo::Analog), 2);
    // A product without definitions has no map. The counts fall back to 4, and there is nothing to
    // save, so toXml() gives null.
    HaverstrandProcessor unknown("NOT-A-PRODUCT", nullptr);
    EXPECT_EQ(unknown.dataMap(), nullptr);
    EXPECT_EQ(unknown.channelCount(), 4);
    EXPECT_EQ(unknown.inputCount(HvChannelInfo::Analog), 4);
    EXPECT_EQ(unknown.toXml(), nullptr);

    parameter("ZONE-C.NAME").setValue(QStringLiteral("Foyer"));
    ProcParamInfo info;
    // Input 2 leads to the third zone, ZONE-C, and label 1 is its name.
    ASSERT_TRUE(amplifier.channelLabelInfo(AudioChannelInfo::input(2), 1, &info));
    EXPECT_EQ(info.id, parameter("ZONE-C.NAME").id());
    EXPECT_EQ(info.value.toString(), QStringLiteral("Foyer"));
    EXPECT_EQ(info.choiceCount, 16);
    // The zones A to D take the indexes 0 to 3, so input 4 is the first without one. The next two
    // lines ask for labels that the channel does not have.
    EXPECT_FALSE(amplifier.channelLabelInfo(AudioChannelInfo::input(4), 1, &info));
    EXPECT_FALSE(amplifier.channelLabelInfo(AudioChannelInfo::output(0), 1, &info));
    EXPECT_FALSE(amplifier.channelLabelInfo(AudioChannelInfo::input(0), 3, &info));

    ASSERT_TRUE(amplifier.channelLabelInfo(AudioChannelInfo::output(0), 2, &info));
    EXPECT_EQ(info.id, parameter("OUT-1.MUTE").id());
    AudioChannelInfo invalid = AudioChannelInfo::output(0);
    // The channel still names output 0, but with this bit set it is turned down.
    invalid.bits |= 1u << 23;
    EXPECT_FALSE(amplifier.channelLabelInfo(invalid, 2, &info));
    // Index 9 is the tenth and last output, index 10 the first beyond it.
    EXPECT_EQ(amplifier.channelEQ(AudioChannelInfo::output(9)) != nullptr, true);
    EXPECT_EQ(amplifier.channelEQ(AudioChannelInfo::output(10)), nullptr);

    // The equalizer's band by its flat index.
    EQData* eq = amplifier.channelEQ(AudioChannelInfo::output(0));
    ASSERT_NE(eq, nullptr);
    int flat = 0;
    // The flat index of a band is found by comparing its filter type with the key of the GAIN
    // parameter. The walk ends at the null past the last band, which the assertion below then
    // reports.
    while (eq->bandAt(flat) && !(eq->bandAt(flat)->filterType() == parameter("OUT-1.EQ-1.GAIN").eqKey))
        ++flat;
    ASSERT_NE(eq->bandAt(flat), nullptr);
    amplifier.setFilterGain(AudioChannelInfo::output(0), flat, -3.0f);
    amplifier.setFilterFrequency(AudioChannelInfo::output(0), flat, 400.0f);
    // There is no band 999. The call must change nothing, so the gain checked next is still -3 and
    // not 5.
    amplifier.setFilterGain(AudioChannelInfo::output(0), 999, 5.0f);
    EXPECT_FLOAT_EQ(parameter("OUT-1.EQ-1.GAIN").value().toFloat(), -3.0f);
    EXPECT_FLOAT_EQ(parameter("OUT-1.EQ-1.FREQ").value().toFloat(), 400.0f);

    // By definition index, whatever the channel.
    const int mute = parameter("OUT-1.MUTE").id();
    // The channel says input 3, yet the mute of output 1 changes: the parameter index alone picks
    // the target.
    amplifier.setChannelParamBool(AudioChannelInfo::input(3), mute, true);
    EXPECT_TRUE(parameter("OUT-1.MUTE").value().toBool());
    amplifier.toggleChannelParam(mute, AudioChannelInfo());
    EXPECT_FALSE(parameter("OUT-1.MUTE").value().toBool());
    amplifier.setChannelParamBool(AudioChannelInfo(), 0, true);
    amplifier.setChannelParamText(parameter("OUT-2.NAME").id(), AudioChannelInfo::output(1), QStringLiteral("Sub"));
    // Output 12 lies beyond the ten outputs, and this text write leaves the name of OUT-3 empty.
    amplifier.setChannelParamText(parameter("OUT-3.NAME").id(), AudioChannelInfo::output(12), QStringLiteral("X"));
    EXPECT_EQ(parameter("OUT-2.NAME").value().toString(), QStringLiteral("Sub"));
    EXPECT_EQ(parameter("OUT-3.NAME").value().toString(), QString());

    // No channel is needed here, since the full dotted name says where the parameter is.
    ASSERT_TRUE(amplifier.paramInfoByName(AudioChannelInfo(), QStringLiteral("SETUP.POWER.LEVEL"), &info));
    EXPECT_FLOAT_EQ(info.maximum.toFloat(), 1.0f);
    EXPECT_FALSE(amplifier.paramInfoByName(AudioChannelInfo(), QStringLiteral("SETUP.NONE"), &info));

    CountingListener listener;
    amplifier.addParamListener(mute, &listener);
    // The second registration must not count: one change gives one notice. A single removal is
    // then enough to end them.
    amplifier.addParamListener(mute, &listener);
    parameter("OUT-1.MUTE").setBool(true);
    EXPECT_EQ(listener.count, 1);
    amplifier.removeParamListener(&listener);
    parameter("OUT-1.MUTE").setBool(false);
    EXPECT_EQ(listener.count, 1);
}

TEST_F(HaverstrandProcessorTest, TheDeviceNameIsTheParameterAndItsChangesCanBeUndone)
{
    UndoableNotices notices;
    amplifier.addListener(&notices);
    amplifier.setDeviceName(QStringLiteral("Stage left"));
    EXPECT_EQ(amplifier.deviceName(), QStringLiteral("Stage left"));
    EXPECT_EQ(parameter("SETUP.SYSTEM.DEVICE_NAME").value().toString(), QStringLiteral("Stage left"));
    EXPECT_EQ(notices.count, 1);
    // Writing the parameter directly gives an undoable notice as setDeviceName() does, so a rename
    // counts once whichever way it is made.
    parameter("SETUP.SYSTEM.DEVICE_NAME").setValue(QStringLiteral("Stage right"));
    EXPECT_EQ(notices.count, 2);
    EXPECT_EQ(amplifier.displayTitle(), QStringLiteral("KVQ7111: Stage right"));
    // The listener is a local and the amplifier lives longer, so it is taken off the list while it
    // still exists.
    amplifier.removeListener(&notices);

    amplifier.pullOnNextSync();
    EXPECT_TRUE(amplifier.isForcePull());
}

TEST(HvParameterPtr, FollowsOneParameterAndForgetsOneThatIsGone)
{
    // This test is not part of the fixture, so it has to install the definitions itself.
    installDefinitions();
    CountingListener listener;
    // The handle is declared outside the block on purpose: it outlives the amplifier and its
    // parameters.
    HvParameterPtr handle;
    {
        AmplifierKVQ7113 amplifier(nullptr);
        HvParameter* first = amplifier.dataMap()->getParameter(QStringLiteral("OUT-1.MUTE"));
        HvParameter* second = amplifier.dataMap()->getParameter(QStringLiteral("OUT-2.NAME"));
        handle.reset(first, &listener);
        first->setBool(true);
        // Moving the handle to another parameter also takes the listener off the first, so the
        // change on the next line is not heard and the count stays at 1.
        handle.reset(second, &listener);
        first->setBool(false);
        EXPECT_EQ(listener.count, 1);
        // A write through the handle reaches the listener that was attached with it, too.
        handle.setValue(QStringLiteral("Fill"));
        EXPECT_EQ(listener.count, 2);
        EXPECT_EQ(second->value().toString(), QStringLiteral("Fill"));
    }
    // With the amplifier gone the handle is empty: toBool() returns the fallback it is given, and
    // the write after it has no effect.
    EXPECT_FALSE(handle);
    EXPECT_TRUE(handle.toBool(true));
    handle.setValue(QStringLiteral("Gone"));
}

TEST_F(HaverstrandProcessorTest, AProjectWrittenAndReadAgainKeepsEverySavedValue)
{
    amplifier.networkDevice()->setDevice("2226000001", "Stage left");
    parameter("SETUP.LAN.IP").setValue(QStringLiteral("10.0.0.7"));
    parameter("SETUP.LAN.DHCP").setBool(true);
    parameter("SETUP.POWER.MODE").setFromText(QStringLiteral("ECO"));
    parameter("SETUP.POWER.LEVEL").setFloat(0.25f);
    // Quotes and angle brackets have a meaning in XML, so this name comes back whole only if it is
    // escaped on the way out.
    parameter("SETUP.SYSTEM.DEVICE_NAME").setValue(QStringLiteral("Balcony \"B\" <1>"));
    // This value and IN-100.STEREO are changed although they are not saved. The end of the test
    // checks that they come back as defaults.
    parameter("SETUP.SYSTEM.LOCATION").setValue(QStringLiteral("Moved"));
    parameter("IN-100.GAIN").setFloat(-6.5f);
    parameter("IN-100.NAME").setValue(QStringLiteral("Desk L"));
    parameter("IN-100.STEREO").setBool(true);
    // The generator has its gain under IN-400 and its type under GENERATOR; both must survive the
    // trip.
    parameter("IN-400.GAIN").setFloat(-12.0f);
    parameter("GENERATOR.TYPE").setInt(2);
    parameter("MIX-1.GAIN").setFloat(3.0f);
    parameter("ZONE-A.NAME").setValue(QStringLiteral("Hall"));
    parameter("ZONE-D.MUTE").setBool(true);
    parameter("ZONE-B.PRIMARY_SRC").setValue(400);
    parameter("OUT-1.MUTE").setBool(true);
    parameter("OUT-1.POLARITY").setBool(false);
    parameter("OUT-1.MODE").setValue(QStringLiteral("BTL"));
    parameter("OUT-1.SRC").setValue(101);
    parameter("OUT-1.EQ-1.FREQ").setFloat(250.0f);
    parameter("OUT-1.EQ-1.GAIN").setFloat(-4.0f);
    parameter("OUT-3.GAIN").setFloat(-9.0f);
    // A tenth output: its channel text holds two digits.
    parameter("OUT-10.GAIN").setFloat(-3.0f);
    parameter("OUT-10.NAME").setValue(QStringLiteral("Delay ring"));

    const std::unique_ptr<juce::XmlElement> element = amplifier.toXml();
    ASSERT_NE(element, nullptr);
    EXPECT_TRUE(element->hasTagName("processor"));
    EXPECT_EQ(element->getStringAttribute("productid"), "KVQ7111");
    ASSERT_NE(element->getChildByName("network_device"), nullptr);

    // The system parameters as nested elements.
    const juce::XmlElement* device = element->getChildByName("device");
    ASSERT_NE(device, nullptr);
    const juce::XmlElement* setup = device->getChildByName("SETUP");
    ASSERT_NE(setup, nullptr);
    const juce::XmlElement* lan = setup->getChildByName("LAN");
    ASSERT_NE(lan, nullptr);
    EXPECT_EQ(lan->getStringAttribute("DHCP"), "1");
    // A text value is written as a child element with a value attribute, unlike switches, numbers
    // and choices, which are attributes of their group.
    ASSERT_NE(lan->getChildByName("IP"), nullptr);
    EXPECT_EQ(lan->getChildByName("IP")->getStringAttribute("value"), "10.0.0.7");
    ASSERT_NE(setup->getChildByName("POWER"), nullptr);
    // A choice is stored by its text and not by its number.
    EXPECT_EQ(setup->getChildByName("POWER")->getStringAttribute("MODE"), "ECO");
    EXPECT_EQ(setup->getChildByName("POWER")->getStringAttribute("LEVEL"), "0.25");
    EXPECT_EQ(setup->getChildByName("SYSTEM")->getChildByName("LOCATION"), nullptr);

    // The channels by their texts.
    QStringList texts;
    // Channel texts count from 1 within their kind, and the generator has no number. The lists are
    // read in this order, so the comparison also fixes the order of the channels within each list.
    for (const char* list : {"inputs", "zones", "outputs"})
        for (const juce::XmlElement* channel : element->getChildByName(list)->getChildIterator())
            texts << QString::fromUtf8(channel->getStringAttribute("chan").toRawUTF8());
    EXPECT_EQ(texts, (QStringList{"Analog1", "Analog2", "Mix1", "Mix2", "Generator", "Zone1", "Zone2", "Zone3", "Zone4",
                                  "Output1", "Output2", "Output3", "Output4", "Output5", "Output6", "Output7",
                                  "Output8", "Output9", "Output10"}));
    const juce::XmlElement* firstOutput = element->getChildByName("outputs")->getFirstChildElement();
    EXPECT_EQ(firstOutput->getStringAttribute("MODE"), "BTL");
    EXPECT_NE(firstOutput->getChildByName("eq"), nullptr);
    // getStringAttribute() gives an empty string for a missing attribute, so the polarity that was
    // set to false is not written. Reading it back gives false all the same.
    EXPECT_EQ(firstOutput->getStringAttribute("POLARITY"), juce::String());

    bool read = false;
    // Reading goes into a new amplifier, so a value found below can only have come from the
    // element.
    const auto copy = reread(*element, &read);
    ASSERT_TRUE(read);
    EXPECT_EQ(copy->networkDevice()->id(), "2226000001");
    const auto value = [&](const char* name) { return parameter(*copy, name).value(); };
    EXPECT_EQ(value("SETUP.LAN.IP").toString(), QStringLiteral("10.0.0.7"));
    EXPECT_TRUE(value("SETUP.LAN.DHCP").toBool());
    EXPECT_EQ(parameter(*copy, "SETUP.POWER.MODE").itemText(), QStringLiteral("ECO"));
    EXPECT_FLOAT_EQ(value("SETUP.POWER.LEVEL").toFloat(), 0.25f);
    EXPECT_EQ(copy->deviceName(), QStringLiteral("Balcony \"B\" <1>"));
    EXPECT_FLOAT_EQ(value("IN-100.GAIN").toFloat(), -6.5f);
    EXPECT_EQ(value("IN-100.NAME").toString(), QStringLiteral("Desk L"));
    EXPECT_FLOAT_EQ(value("IN-400.GAIN").toFloat(), -12.0f);
    EXPECT_EQ(value("GENERATOR.TYPE").toInt(), 2);
    EXPECT_FLOAT_EQ(value("MIX-1.GAIN").toFloat(), 3.0f);
    EXPECT_EQ(value("ZONE-A.NAME").toString(), QStringLiteral("Hall"));
    EXPECT_TRUE(value("ZONE-D.MUTE").toBool());
    EXPECT_EQ(value("ZONE-B.PRIMARY_SRC").toInt(), 400);
    EXPECT_TRUE(value("OUT-1.MUTE").toBool());
    EXPECT_EQ(parameter(*copy, "OUT-1.MODE").itemText(), QStringLiteral("BTL"));
    EXPECT_EQ(value("OUT-1.SRC").toInt(), 101);
    EXPECT_FLOAT_EQ(value("OUT-1.EQ-1.FREQ").toFloat(), 250.0f);
    EXPECT_FLOAT_EQ(value("OUT-1.EQ-1.GAIN").toFloat(), -4.0f);
    EXPECT_FLOAT_EQ(value("OUT-3.GAIN").toFloat(), -9.0f);
    EXPECT_FLOAT_EQ(value("OUT-10.GAIN").toFloat(), -3.0f);
    EXPECT_EQ(value("OUT-10.NAME").toString(), QStringLiteral("Delay ring"));
    // This gain was not set. A -3 here would mean that Output10 had been taken for Output1.
    EXPECT_FLOAT_EQ(value("OUT-1.GAIN").toFloat(), 0.0f);
    EXPECT_FALSE(value("OUT-1.POLARITY").toBool());
    // Not saved: the definitions' defaults.
    EXPECT_FALSE(value("IN-100.STEREO").toBool());
    EXPECT_EQ(value("SETUP.SYSTEM.LOCATION").toString(), QStringLiteral("Nowhere"));
}

// Every saved value of every channel away from its default, the equalizer's
// switches held inverted among them, through two saves and reads.
TEST_F(HaverstrandProcessorTest, EverySavedValueComesBackAndASecondSaveIsTheSame)
{
    // Lists each saved parameter as name=text, in the order of the definitions, so two amplifiers
    // can be compared as a whole. A definition without a parameter on this model is skipped.
    const auto saved = [](HaverstrandProcessor& processor) {
        std::vector<std::string> values;
        for (const HvPDFParameter* definition : processor.dataMap()->definitions()->parameters())
            if (definition->save)
                if (const HvParameter* parameter = processor.dataMap()->parameterAt(definition->index))
                    values.push_back((parameter->name() + QLatin1Char('=') + parameter->valueText()).toStdString());
        return values;
    };
    for (const HvPDFParameter* definition : amplifier.dataMap()->definitions()->parameters()) {
        HvParameter* parameter = amplifier.dataMap()->parameterAt(definition->index);
        if (!definition->save || !parameter)
            continue;
        // Each type gets a value within its limits that is meant to differ from the default; one
        // outside them would be clamped and would not test the saving.
        switch (definition->type) {
        case HvPDFParameter::BooleanType:
            parameter->setBool(!parameter->value().toBool());
            break;
        case HvPDFParameter::FloatType:
            // A point three tenths into the range: 0.3 for limits of 0 and 1.
            parameter->setFloat(definition->min.toFloat() + 0.3f * (definition->max.toFloat() - definition->min.toFloat()));
            break;
        case HvPDFParameter::IntegerType:
            parameter->setInt(definition->max.toInt());
            break;
        case HvPDFParameter::StringType:
            // The index makes each text different, so two values that changed places would be
            // noticed.
            parameter->setString(QStringLiteral("S%1").arg(definition->index));
            break;
        case HvPDFParameter::EnumType:
            parameter->setUInt(uint(parameter->enumeration()->count() - 1));
            break;
        }
    }
    // Taken after the changes and before the first save, as the reference for both reads.
    const auto before = saved(amplifier);
    // The nodes' ids are those of the objects that write them.
    const auto text = [](const HaverstrandProcessor& processor) {
        const std::unique_ptr<juce::XmlElement> element = processor.toXml();
        // The function calls itself for the children, which a lambda held in auto could not do by
        // its own name, hence std::function.
        std::function<void(juce::XmlElement&)> strip = [&](juce::XmlElement& at) {
            // Without this the texts of two amplifiers would differ in their node ids even with
            // equal values.
            if (at.hasTagName("node"))
                at.removeAttribute("id");
            for (juce::XmlElement* child : at.getChildIterator())
                strip(*child);
        };
        strip(*element);
        return element->toString().toStdString();
    };
    // The element from toXml() is a temporary that lives to the end of this statement, long enough
    // for reread() to finish with it.
    const auto once = reread(*amplifier.toXml());
    EXPECT_EQ(saved(*once), before);
    // Comparing the whole text catches what the values alone do not show, such as an element
    // written twice or in another place.
    EXPECT_EQ(text(*once), text(amplifier));
    // The second save starts from the amplifier that was read, so an error that grows with each
    // save would show here.
    const auto twice = reread(*once->toXml());
    EXPECT_EQ(saved(*twice), before);
}

TEST_F(HaverstrandProcessorTest, StoredValuesPassThroughTheParametersOwnWrites)
{
    // The capture has to exist before the element is read, because the complaints checked at the
    // end are logged during reading.
    MessageCapture capture;
    // Good entries stand beside values over the limits, unknown names, channels that do not exist
    // and texts that are no numbers. Each must be dealt with alone, without stopping the ones
    // after it.
    const auto element = parse(R"(<processor productid="KVQ7111"><node id="5"/>
        <device><SETUP BOGUS="1"><POWER LEVEL="1.5" MODE="NONSENSE"/><LAN DHCP="1"><IP value="10.1.1.1"/></LAN></SETUP></device>
        <inputs><input chan="Generator" GAIN="-12" TYPE="7"/><input chan="Analog2" GAIN="-99"/>
                <input chan="Analog7" GAIN="-1"/><input chan="Nothing1" GAIN="-1"/>
                <input chan="Analog1" GAIN="1e999999999999999"/></inputs>
        <zones><zone chan="Zone2"><NAME value="Lobby"/></zone></zones>
        <outputs><output chan="Output1" MODE="70V" HIDDEN="3"/><output chan="Output2" GAIN="abc"/>
                 <output chan="Output3" GAIN="nan"/></outputs>
        </processor>)");
    bool read = false;
    const auto copy = reread(*element, &read);
    // Bad entries do not make the reading fail as a whole; the result is still true.
    EXPECT_TRUE(read);
    const auto value = [&](const char* name) { return parameter(*copy, name).value(); };
    // The stored 1.5 is held to the maximum of 1.
    EXPECT_FLOAT_EQ(value("SETUP.POWER.LEVEL").toFloat(), 1.0f);
    // A choice that is not in the list leaves the mode at STANDBY.
    EXPECT_EQ(parameter(*copy, "SETUP.POWER.MODE").itemText(), QStringLiteral("STANDBY"));
    EXPECT_TRUE(value("SETUP.LAN.DHCP").toBool());
    EXPECT_EQ(value("SETUP.LAN.IP").toString(), QStringLiteral("10.1.1.1"));
    // The generator's values under their IN-400 names, clamped.
    EXPECT_FLOAT_EQ(value("IN-400.GAIN").toFloat(), -12.0f);
    // The type 7 is cut to 2, and below it the gain of -99 to -80. Channel numbers count from 1
    // while names start elsewhere: Analog2 is IN-101 and Zone2 is ZONE-B.
    EXPECT_EQ(value("GENERATOR.TYPE").toInt(), 2);
    EXPECT_FLOAT_EQ(value("IN-101.GAIN").toFloat(), -80.0f);
    EXPECT_EQ(value("ZONE-B.NAME").toString(), QStringLiteral("Lobby"));
    EXPECT_EQ(parameter(*copy, "OUT-1.MODE").itemText(), QStringLiteral("70V"));
    EXPECT_FLOAT_EQ(value("OUT-2.GAIN").toFloat(), 0.0f);
    // Numbers that overflow or are none leave the definitions' defaults.
    EXPECT_FLOAT_EQ(value("IN-100.GAIN").toFloat(), 0.0f);
    EXPECT_FLOAT_EQ(value("OUT-3.GAIN").toFloat(), 0.0f);
    EXPECT_TRUE(capture.lines.contains(QStringLiteral("Haverstrand: getParameter(SETUP.BOGUS) NOT A PARAMETER")));
    EXPECT_TRUE(capture.lines.contains(QStringLiteral("Haverstrand: getParameter(OUT-1.HIDDEN) NOT A PARAMETER")));
}

TEST_F(HaverstrandProcessorTest, AMalformedElementReadsFalseWithoutHarm)
{
    // The three cases are a product id without definitions, an empty one and a missing one.
    const char* const texts[] = {
        R"(<processor productid="KV72"/>)",
        R"(<processor productid=""><device/></processor>)",
        R"(<processor/>)",
    };
    for (const char* text : texts) {
        const auto element = parse(text);
        // Starts at true so that a result which was not written cannot pass for false.
        bool read = true;
        const auto copy = reread(*element, &read);
        EXPECT_FALSE(read) << text;
        // The amplifier had a data map when it was made. After the refused element it has none, so
        // it cannot be saved either.
        EXPECT_EQ(copy->dataMap(), nullptr) << text;
        EXPECT_EQ(copy->toXml(), nullptr) << text;
    }
    // Another element leaves the processor as it was.
    bool read = true;
    // Here the tag name is wrong and the product is not looked at, so the map stays, unlike in the
    // cases above.
    EXPECT_NE(reread(*parse(R"(<notaprocessor productid="KVQ7111"/>)"), &read)->dataMap(), nullptr);
    EXPECT_FALSE(read);
    // Whatever the children hold, the parameters keep their limits.
    const auto element = parse(R"(<processor productid="KVQ7217"><device>text<SETUP/><SETUP value=""/></device>
        <inputs><input/><input chan=""/><input chan="Analog1"><eq><gain val="x"/></eq><A><B><C value="1"/></B></A></input></inputs>
        <outputs><output chan="Output1"><eq><node/><gain val="1e30"/></eq></output></outputs></processor>)");
    const auto copy = reread(*element, &read);
    EXPECT_TRUE(read);
    // The 1e30 belongs to a gain inside the equalizer; the output's own gain must still be at most
    // 6.
    EXPECT_LE(parameter(*copy, "OUT-1.GAIN").value().toFloat(), 6.0f);
}

TEST(HaverstrandSyncTag, TheTagFollowsTheAccessAndSetsTheFlagsItNames)
{
    // G stands for reading and S for writing. Preset access shows as P and counts as writing too,
    // so GP raises both flags. Subscribe access alone raises neither and gives a dash.
    const struct
    {
        int access;
        const char* tag;
        bool get;
        bool set;
    } cases[] = {
        {HvPDFParameter::GetAccess | HvPDFParameter::SetAccess, "GS", true, true},
        {HvPDFParameter::GetAccess | HvPDFParameter::PresetAccess, "GP", true, true},
        {HvPDFParameter::GetAccess, "G", true, false},
        {HvPDFParameter::SetAccess, "S", false, true},
        {HvPDFParameter::PresetAccess, "P", false, true},
        {HvPDFParameter::SubscribeAccess, "-", false, false},
    };
    for (const auto& c : cases) {
        HvPDFParameter definition;
        definition.access = c.access;
        // Both flags start at false, so one that syncTag leaves alone reads as false.
        bool get = false;
        bool set = false;
        EXPECT_EQ(HaverstrandDataMap::syncTag(definition, get, set), QLatin1String(c.tag));
        EXPECT_EQ(get, c.get) << c.tag;
        EXPECT_EQ(set, c.set) << c.tag;
    }
}

TEST_F(HaverstrandProcessorTest, ACapturedValueOfTheWrongKindNeverAgrees)
{
    const HaverstrandDataMap& map = *amplifier.dataMap();
    parameter("SETUP.POWER.MODE").setFromText(QStringLiteral("ON"));
    // A name that looks like a number, so that the last case can send the number 12 and still has
    // to be told apart from the text.
    parameter("SETUP.SYSTEM.DEVICE_NAME").setValue(QStringLiteral("12"));
    HaverstrandDeviceState state(nullptr);
    const auto entry = [](const char* name, const QVariant& value, char kind) {
        HvStateEntry made;
        made.name = QLatin1String(name);
        made.value = value;
        made.type = kind;
        return made;
    };
    const char number = HaverstrandValue::numberKind;
    const char text = HaverstrandValue::textKind;
    // These are the local values as a device reports them: the switch and the integer as numbers,
    // the choice by its text. The name without a parameter has to be passed over, as the checks
    // below still expect agreement.
    state.capturedEntries = {entry("SETUP.LAN.DHCP", 0.0f, number), entry("SETUP.POWER.LEVEL", 0.5f, number),
                             entry("SETUP.POWER.MODE", QStringLiteral("ON"), text),
                             entry("GENERATOR.TYPE", 0.0f, number),
                             entry("SETUP.SYSTEM.DEVICE_NAME", QStringLiteral("12"), text),
                             entry("SETUP.NOT.THERE", 1.0f, number)};
    bool get = false;
    bool set = false;
    EXPECT_TRUE(map.isInSync(state));
    EXPECT_TRUE(map.compare(state, true, get, set));
    // When everything agrees, neither direction of transfer is asked for.
    EXPECT_FALSE(get || set);

    // A log line gives the type letter, the access tag, the name and both values. Choices appear
    // by their position: ON is 1, ECO is 2 and the unknown TURBO is -1. In the first case both
    // sides show 0 and still differ, because the device sent a text where a number belongs.
    const struct
    {
        HvStateEntry changed;
        const char* line;
    } cases[] = {
        // "OFF" is no number: a switch never agrees with it, whatever Qt makes of it.
        {entry("SETUP.LAN.DHCP", QStringLiteral("OFF"), text), "  Sync: B/GS SETUP.LAN.DHCP GS[ local=0  amp=0 ]"},
        {entry("SETUP.LAN.DHCP", 1.0f, number), "  Sync: B/GS SETUP.LAN.DHCP GS[ local=0  amp=1 ]"},
        {entry("SETUP.POWER.LEVEL", 0.25f, number), "  Sync: F/GS SETUP.POWER.LEVEL [ local=0.5  amp=0.25 ]"},
        {entry("SETUP.POWER.MODE", QStringLiteral("ECO"), text), "  Sync: E/GS SETUP.POWER.MODE [ local=1  amp=2 ]"},
        {entry("SETUP.POWER.MODE", QStringLiteral("TURBO"), text), "  Sync: E/GS SETUP.POWER.MODE [ local=1  amp=-1 ]"},
        {entry("GENERATOR.TYPE", 2.0f, number), "  Sync: I/GS GENERATOR.TYPE [ local=0  amp=2 ]"},
        {entry("SETUP.SYSTEM.DEVICE_NAME", 12.0f, number), "  Sync: S/GS SETUP.SYSTEM.DEVICE_NAME"},
    };
    for (const auto& c : cases) {
        HaverstrandDeviceState differing(nullptr);
        differing.capturedEntries = state.capturedEntries;
        // Replaces the one entry that has the name of the case and leaves the others in agreement,
        // so any difference found is due to it.
        for (HvStateEntry& captured : differing.capturedEntries)
            if (captured.name == c.changed.name)
                captured = c.changed;
        // The window must exist before compare() runs, as it collects the lines logged there. A
        // new one for each case keeps out the lines of the case before.
        NetworkLogWindow window;
        // compare() raised both flags in the case before, so without this reset the check of the
        // next case would prove nothing.
        get = set = false;
        EXPECT_FALSE(map.isInSync(differing)) << c.line;
        EXPECT_FALSE(map.compare(differing, true, get, set)) << c.line;
        EXPECT_TRUE(get && set) << c.line;
        QStringList lines;
        for (const NetworkLogWindow::Line& line : window.takeLines())
            lines << line.text;
        EXPECT_TRUE(lines.contains(QLatin1String(c.line))) << lines.join('\n').toStdString();
        // A name without a parameter is reported in the log but is no difference by itself, as the
        // agreeing state above has it too.
        EXPECT_TRUE(lines.contains(QStringLiteral("  Sync: UNKNOWN SETUP.NOT.THERE = 1")));
    }
}

TEST(HaverstrandSyncPrompts, TheFailureIsToldInAWarningBox)
{
    QString shown;
    // tell() returns only after the box is closed, so the timer is set first and fires in the
    // event loop that the open box runs.
    QTimer::singleShot(50, [&shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Title and text are joined by a bar, so one comparison covers both.
        shown = box->windowTitle() + QLatin1Char('|') + box->text();
        saveShot(box, QStringLiteral("haverstrand-failed-sync"));
        // Closing comes last: the text and the picture have to be taken while the box is still
        // open, and this is what lets tell() return.
        box->accept();
    });
    haverstrandSyncPrompts().tell(QStringLiteral("Failed Sync"),
                                  QStringLiteral("The Device 'KVQ7111: Stage left' failed to sync!"));
    EXPECT_EQ(shown, QStringLiteral("Failed Sync|The Device 'KVQ7111: Stage left' failed to sync!"));
}

} // namespace
} // namespace zok
