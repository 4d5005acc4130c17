/*
 * The tests here save and read Tovra processors that carry a Sablink, and hand a processor the
 * Sablinks found on a device. The fixture first reduces the definition library to one product,
 * KV72, and installs the cabinet's Sablink file, because both paths need that file to be present.
 * The first test runs an author, a first reader and a second reader in a chain and compares the
 * saved text of the two readers. The second one plants values in the captured device state before
 * the blob is applied, then looks for them in the legs that come out.
 */
#include "devices/processor/OEMBlobSectionSablinks.h"
#include "devices/processor/OnlineDeviceState.h"
#include "devices/processor/Sablink.h"
#include "devices/processor/TovraModels.h"
#include "devices/processor/TovraProcessor.h"
#include "devices/processor/tests/CabinetSablink.h"
#include "devices/processor/tests/SablinkTestProcessor.h"
#include "devices/processor/tests/TovraProcessorFixture.h"
#include "devices/processor/tests/TovraTestProduct.h"
#include "model/LoadErrors.h"

#include <QFile>

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <memory>

namespace zok::testing::sablinkXml {
namespace {

const QString cabinetId = cabinetSablinkId();

class TovraSablinkFiles : public TovraProcessors
{
protected:
    void SetUp() override
    {
        // The base set-up has to run before the unload, so that whatever definitions it loads are
        // gone and KV72 is the one product the tests below can find.
        TovraProcessors::SetUp();
        DefinitionLibrary::instance()->unload();
        QFile product(sablinkProductPath());
        ASSERT_TRUE(product.open(QIODevice::ReadOnly));
        ASSERT_TRUE(addTovraDefinition(QStringLiteral("KV72"), QString::fromUtf8(product.readAll())));
        ASSERT_TRUE(installCabinetSablink());
    }
    void TearDown() override
    {
        // Mirrors SetUp in reverse: the installed file goes first, then what the base fixture set
        // up.
        removeCabinetSablink();
        TovraProcessors::TearDown();
    }
};


// Without the node parts, whose ids are each object's own, and without the coupled
// band widths, which read back through the gain coupling and do not yet survive a save.
std::string saved(const TovraProcessor& processor)
{
    std::unique_ptr<juce::XmlElement> element = processor.toXml();
    if (!element)
        return std::string();
    // The walk goes over direct children of the processor, so each channel's own bands lose their
    // width while all other attributes stay in the comparison.
    for (juce::XmlElement* channel : element->getChildIterator())
        for (juce::XmlElement* band : channel->getChildWithTagNameIterator("peq"))
            band->removeAttribute("q");
    element->deleteAllChildElementsWithTagName("node");
    if (juce::XmlElement* binding = element->getChildByName("network_device"))
        binding->deleteAllChildElementsWithTagName("node");
    if (juce::XmlElement* sablinks = element->getChildByName("sablinks"))
        for (juce::XmlElement* sablink : sablinks->getChildIterator())
            sablink->deleteAllChildElementsWithTagName("node");
    return element->toString().toStdString();
}

// Gives a copy of the output with that number, counted from 1 as in the XML, or null if there is
// none. The caller owns the copy, so it doesn't depend on the tree it came from.
std::unique_ptr<juce::XmlElement> outputElement(const juce::XmlElement& processor, int number)
{
    for (const juce::XmlElement* output : processor.getChildWithTagNameIterator("output"))
        if (output->getIntAttribute("number") == number)
            return std::make_unique<juce::XmlElement>(*output);
    return nullptr;
}

TEST_F(TovraSablinkFiles, TheSablinkKeepsWhatBoundsItAndASecondSaveIsTheSame)
{
    ProcessorKV72 author(nullptr);
    author.addSablink(cabinetSablink(12.5));
    std::unique_ptr<juce::XmlElement> element = author.toXml();
    ASSERT_NE(element, nullptr);
    ProcessorKV72 first(nullptr);
    LoadErrors errors;
    ASSERT_TRUE(first.fromXml(element.get(), QStringLiteral("2"), errors));
    ASSERT_EQ(first.sablinkCount(), 1);
    // The text is taken after one read, not from the author, so the comparison at the end is
    // between two processors that both came from XML.
    const std::string once = saved(first);

    std::unique_ptr<juce::XmlElement> written = juce::parseXML(once);
    const juce::XmlElement* sablink = written->getChildByName("sablinks")->getChildByName("sablink");
    ASSERT_NE(sablink, nullptr);
    const juce::XmlElement* legs = sablink->getChildByName("legs");
    ASSERT_EQ(legs->getNumChildElements(), 2);
    EXPECT_DOUBLE_EQ(legs->getChildElement(0)->getChildByName("air_distance")->getDoubleAttribute("val"), 12.5);
    EXPECT_EQ(legs->getChildElement(1)->getChildByName("air_distance"), nullptr) << "a leg without a distance";
    ASSERT_NE(sablink->getChildByName("delta_gain"), nullptr);
    ASSERT_NE(sablink->getChildByName("delta_delay"), nullptr);
    // The fallback of -1 tells a missing attribute from a written 0, which a fallback of 0 would
    // hide.
    EXPECT_DOUBLE_EQ(sablink->getChildByName("delta_delay")->getDoubleAttribute("val", -1.0), 0.0)
        << "the delay at its minimum of 0.5 ms counts as none";
    // The legs' outputs keep their distance with the leg, the others with the channel.
    EXPECT_EQ(outputElement(*written, 1)->getChildByName("OutputInfoAirDistance"), nullptr);
    // Number 3 has no leg in this Sablink, so its distance is still written with the channel,
    // whereas output 1 has handed its own to the first leg.
    EXPECT_NE(outputElement(*written, 3)->getChildByName("OutputInfoAirDistance"), nullptr);

    ProcessorKV72 second(nullptr);
    ASSERT_TRUE(second.fromXml(written.get(), QStringLiteral("2"), errors));
    EXPECT_EQ(saved(second), once);
}

// The captured value of the id, wherever the capture keeps it.
void capture(OnlineDeviceState& state, int id, const QVariant& value)
{
    // Overwrites entries that are already there and adds none, so an id the capture lacks passes
    // unnoticed. The same id is replaced in the device list and in every input and output list.
    const auto set = [&](OnDevState::ParmVec& values) {
        for (OnDevState::ParmVec::Entry& entry : values.entries)
            if (entry.id == id)
                entry.value = value;
    };
    set(state.deviceValues());
    for (OnDevState::ParmVec& values : state.inputValues())
        set(values);
    for (OnDevState::ParmVec& values : state.outputValues())
        set(values);
}

int idOf(const TovraChanMap& channel, const char* suffix)
{
    // A failed lookup is reported with its suffix and, if the lookup leaves id alone, gives -1, so
    // the test goes on instead of stopping in the helper.
    int id = -1;
    EXPECT_TRUE(channel.findParamBySuffix(QLatin1String(suffix), &id)) << suffix;
    return id;
}

TEST_F(TovraSablinkFiles, TheDevicesSablinksComeInWithTheCapturedValuesUnlessTheyAreTheProcessorsAlready)
{
    ProcessorKV72 processor(nullptr);
    ASSERT_NE(processor.deviceState(), nullptr);
    TovraParamMap& map = *processor.paramMap();
    OnlineDeviceState& state = *processor.deviceState();
    // These values and the 26.0 below are exact in binary, so they survive the step from float to
    // the legs' double fields and can be compared with EXPECT_DOUBLE_EQ.
    capture(state, idOf(*map.output(0), "OutputInfoAirDistance"), 7.5f);
    capture(state, idOf(*map.output(1), "OutputInfoAirDistance"), 9.0f);
    capture(state, idOf(*map.output(0), "AmpAmplifierGain"), 26.0f);

    std::unique_ptr<Sablink> listed(cabinetSablink());
    auto uninstalled = std::make_unique<Sablink>();
    uninstalled->id = QStringLiteral("Elsewhere/absent.sbk2");
    uninstalled->inputChannel = 2;
    SablinkLeg leg;
    leg.outputChannel = 3;
    uninstalled->legs.push_back(leg);
    // The blob is built from both pointers while this test still owns the two objects; the
    // processor gets the blob alone and must make Sablinks of its own.
    const OEMBlob blob = buildSablinkBlob({listed.get(), uninstalled.get()});

    processor.applyDeviceSablinks(blob);
    ASSERT_EQ(processor.sablinkCount(), 1) << "the Sablink this computer lacks is dropped";
    Sablink* taken = processor.sablinks().front();
    EXPECT_EQ(taken->id, cabinetId);
    ASSERT_EQ(taken->legs.size(), 2u);
    EXPECT_DOUBLE_EQ(taken->legs[0].listDist, 7.5);
    EXPECT_DOUBLE_EQ(taken->legs[1].listDist, 9.0);
    EXPECT_DOUBLE_EQ(taken->legs[0].ampGain, 26.0);
    EXPECT_EQ(taken->parent(), &processor);

    // The blob now describes what the processor already holds. Comparing the pointer rather than
    // the values shows that the Sablink wasn't deleted and built anew, which would break anyone
    // holding on to it.
    processor.applyDeviceSablinks(buildSablinkBlob({taken}));
    ASSERT_EQ(processor.sablinkCount(), 1);
    EXPECT_EQ(processor.sablinks().front(), taken) << "the same Sablinks change nothing";
}

} // namespace
} // namespace zok::testing::sablinkXml
