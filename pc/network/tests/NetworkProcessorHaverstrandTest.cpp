/*
 * Builds a four-zone, four-output Haverstrand amplifier in a network view and checks how its item
 * answers to parameter values, meter frames and title changes. The fixture installs a product
 * definition, creates a processor from it and adds that to a model the view already shows, so the
 * scene gains the item under test. Tests push values in through valueChanged, metersUpdated or the
 * data map's own parameters, then read back meters, groups and widths. Parameter ids are looked up
 * by channel and key or read from the meters, so no id is written out as a number.
 */
#include "network/NetworkProcessor.h"

#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/haverstrand/HvChannelInfo.h"
#include "devices/haverstrand/services/HaverstrandParameterDefinitionFile.h"
#include "devices/processor/ProcessorRegistry.h"
#include "model/LinkGroupManager.h"
#include "model/Model.h"
#include "model/ProcessorEqualizer.h"
#include "model/ProcessorLinkGroup.h"
#include "devices/haverstrand/HvChannelMap.h"
#include "devices/haverstrand/HvEqualizerData.h"
#include "network/NetworkChannelLink.h"
#include "network/NetAudioMeter.h"
#include "network/NetworkLabelledMeter.h"
#include "network/NetworkMeterBank.h"
#include "network/NetworkMeterColours.h"
#include "network/NetworkMeterGroup.h"
#include "network/NetworkProcessorButtons.h"
#include "network/NetworkScene.h"
#include "network/NetworkStatusItem.h"
#include "network/NetworkView.h"
#include "network/tests/NetworkSceneFixture.h"
#include "network/tests/ProcessorProducts.h"
#include "testing/TestSupport.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>

namespace {

using namespace zok;
using namespace zok::testing;

// A file that does not open raises no failure here: the caller then gets a definition object into
// which nothing was read, not null.
std::shared_ptr<const HaverstrandParameterDefinitionFile> zoneAmplifierFile()
{
    auto parsed = std::make_shared<HaverstrandParameterDefinitionFile>();
    QFile xml(QStringLiteral(HAVERSTRAND_ZONE_AMPLIFIER));
    if (xml.open(QIODevice::ReadOnly))
        parsed->read(QString::fromUtf8(xml.readAll()));
    return parsed;
}

// Must run before createProcessor is given the same code. Products installed here differ in
// nothing but that code, so a difference between two items comes from the code alone.
void installZoneAmplifier(const QString& code)
{
    ZokDefinitionFile product;
    product.ident = code;
    product.display_name = code;
    product.acousticData = meteredAmplifier(4, 4);
    product.networkData = std::make_unique<NetworkData>();
    product.networkData->setDeviceType(NetworkDeviceType::Haverstrand);
    product.networkData->haverstrandParameters = zoneAmplifierFile();
    DefinitionLibrary::instance()->addDefinition(product);
}

// Compares pointers, so it tells whether this very meter is a member and says nothing of whether
// it is visible. The group must not be null.
bool holds(const NetworkMeterGroup* group, const NetworkLabelledMeter* meter)
{
    const std::vector<NetworkLabelledMeter*>& members = group->meters();
    return std::find(members.begin(), members.end(), meter) != members.end();
}

// A Haverstrand amplifier of four zones and four outputs in the network view.
class HaverstrandItem : public ::testing::Test
{
protected:
    // Runs once, ahead of the first SetUp, so the resources and the processor classes are in place
    // before a processor is created.
    static void SetUpTestSuite()
    {
        initSonoplexisResources();
        registerHaverstrandProcessorClasses();
    }

    // The view takes the model before the amplifier is added, so the item appears through the
    // model's change. The fatal checks end the set-up, and with it the test, before a missing item
    // or map is used.
    void SetUp() override
    {
        view.resize(1000, 600);
        view.setModel(&model);
        item = addAmplifier(QStringLiteral("KVQ7113"));
        ASSERT_TRUE(item);
        // Four zones and four outputs make the eight.
        ASSERT_EQ(item->meterBank()->meters().size(), 8u);
        map = dynamic_cast<HaverstrandProcessor*>(item->processor())->dataMap();
        ASSERT_TRUE(map);
    }

    // Members are destroyed in reverse order, the model before the view, so the view must let go
    // of the model while both still live.
    void TearDown() override { view.setModel(nullptr); }

    // Returns null both when no processor can be created and when the scene shows no item for it;
    // callers check the result. Items are matched by their processor, so this works with several
    // amplifiers in the view.
    NetworkProcessor* addAmplifier(const QString& code)
    {
        installZoneAmplifier(code);
        Processor* amplifier = createProcessor(code, &model);
        if (!amplifier)
            return nullptr;
        model.addProcessor(amplifier);
        for (QGraphicsItem* each : view.scene()->items())
            if (auto* found = dynamic_cast<NetworkProcessor*>(each); found && found->processor() == amplifier)
                return found;
        return nullptr;
    }

    // Zones are found as the bank's input channels, counted from 0: zone(0) is zone A and zone(3)
    // zone D.
    NetworkLabelledMeter* zone(int z) const { return item->meterBank()->findMeter(AudioChannelInfo::input(z)); }
    NetworkLabelledMeter* output(int o) const { return item->meterBank()->findMeter(AudioChannelInfo::output(o)); }
    // Gives 0 for a missing parameter, which is why tests that depend on one particular id first
    // check that it is above 0.
    int idOf(HvChannelInfo channel, const char* key) const
    {
        const HvParameter* parameter = map->getChannelParameter(channel, QLatin1String(key));
        return parameter ? parameter->id() : 0;
    }

    // Declared before the view, its child, so that the view is destroyed first. The other way
    // round the window would delete a child that is not on the heap.
    QWidget window;
    NetworkView view{&window};
    Model model;
    // Both pointers are borrowed, the item from the scene and the map from the processor, and are
    // set anew for each test.
    NetworkProcessor* item = nullptr;
    HaverstrandDataMap* map = nullptr;
};

TEST_F(HaverstrandItem, EachModelHasItsTitleBand)
{
    EXPECT_EQ(item->titleBand(), QColor(25, 166, 114, 96));
    EXPECT_EQ(item->titleItem()->x(), 0);
    NetworkProcessor* small = addAmplifier(QStringLiteral("KVQ7111"));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->titleBand(), QColor(25, 119, 166, 96));
    NetworkProcessor* large = addAmplifier(QStringLiteral("KVQ7217"));
    ASSERT_TRUE(large);
    EXPECT_EQ(large->titleBand(), QColor(138, 166, 25, 96));
}

TEST_F(HaverstrandItem, TheTitleAndTheButtonsFitSideBySide)
{
    const NetworkProcessor* other = addAmplifier(QStringLiteral("KVQ7217"));
    ASSERT_TRUE(other);
    // The cast gives both entries of the list the same const pointer type, without which the
    // list's type could not be deduced.
    for (const NetworkProcessor* each : {static_cast<const NetworkProcessor*>(item), other}) {
        // Title and button are both mapped into the item's coordinates, so their edges can be
        // compared with each other and with the item's rectangle.
        const QRectF title = each->titleItem()->mapRectToParent(each->titleItem()->boundingRect());
        const QRectF edit = each->editButton()->mapRectToParent(each->editButton()->boundingRect());
        EXPECT_LE(title.right(), edit.left());
        EXPECT_LE(edit.right(), each->rect().right());
        EXPECT_FALSE(each->collidesWithItem(each == item ? other : item));
    }
    window.resize(1400, 500);
    view.resize(1400, 500);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A picture for a look by eye, where SONOPLEXIS_SCREENSHOTS names a folder.
    if (const QString shots = qEnvironmentVariable("SONOPLEXIS_SCREENSHOTS"); !shots.isEmpty())
        view.grab().save(QDir(shots).filePath(QStringLiteral("network-haverstrand-items.png")));
}

TEST_F(HaverstrandItem, TheItemIsAsWideAsItsMetersUnlessItsTitleNeedsMore)
{
    // Four zones feeding four outputs, as the simulated amplifier reports them.
    for (int o = 0; o < 4; ++o)
        item->valueChanged(idOf(HvChannelInfo::output(o), "SRC"), QStringLiteral("A"));
    // Measured after the sources are set, since the bank's layout depends on which zone each
    // output is grouped under.
    const double meters = item->meterBank()->rect().width();
    EXPECT_EQ(item->rect().width(), meters) << "no empty area beside the zones";

    Processor* amplifier = item->processor();
    // A row of wide letters makes the title outgrow the meters, so the title and buttons decide
    // the item's width.
    amplifier->setDeviceName(QString(32, QLatin1Char('E')));
    item->refreshTitle();
    const QRectF title = item->titleItem()->mapRectToParent(item->titleItem()->boundingRect());
    // The title has to end before whichever stands first: the status item where there is one,
    // otherwise the edit button.
    const QGraphicsItem* firstButton = item->statusItem() ? static_cast<const QGraphicsItem*>(item->statusItem())
                                                          : item->editButton();
    EXPECT_GT(item->rect().width(), meters);
    EXPECT_LE(title.right(), firstButton->mapRectToParent(firstButton->boundingRect()).left())
        << "the longest name is not cut by the buttons";
    // Only the item grows for a long title; the bank inside keeps its width.
    EXPECT_EQ(item->meterBank()->rect().width(), meters);

    // A short name must bring the width back, so the item cannot merely keep the widest size it
    // has had.
    amplifier->setDeviceName(QStringLiteral("Stage left"));
    item->refreshTitle();
    EXPECT_EQ(item->rect().width(), meters);
}

TEST_F(HaverstrandItem, ZonesGroupTheOutputsTheyFeed)
{
    NetworkMeterBank* bank = item->meterBank();
    ASSERT_EQ(bank->groups().size(), 4u);
    for (int z = 0; z < 4; ++z) {
        SCOPED_TRACE(z);
        EXPECT_TRUE(holds(bank->groupOf(z), zone(z)));
        // The status counts zones from 1 while groups count from 0: an output with source "C" has
        // status 3 and sits in group 2.
        EXPECT_EQ(zone(z)->status(), z + 1);
        EXPECT_GE(zone(z)->meterIndex, 0);
    }
    // Zone A also keeps the index of zone B's level, which its bar shows as the second level when
    // the two form a stereo pair.
    EXPECT_EQ(zone(0)->secondMeterIndex, map->indexOfName(QStringLiteral("ZONE-B")));
    // Every output starts fed from zone A.
    for (int o = 0; o < 4; ++o)
        EXPECT_TRUE(holds(bank->groupOf(0), output(o)));
    EXPECT_EQ(output(0)->flags(), NetworkMeterFlag::HaverstrandOutput);
    for (int o = 0; o < 4; ++o)
        EXPECT_EQ(output(o)->label(), QString::number(o + 1));

    const int source = idOf(HvChannelInfo::output(0), "SRC");
    ASSERT_GT(source, 0);
    EXPECT_EQ(output(0)->sourceParameterId, source);
    item->valueChanged(source, QStringLiteral("C"));
    EXPECT_EQ(output(0)->status(), 3);
    EXPECT_TRUE(holds(bank->groupOf(2), output(0)));
    EXPECT_FALSE(holds(bank->groupOf(0), output(0)));
    EXPECT_TRUE(output(0)->isVisible());
    // An empty source, or one of no zone, takes it out of every group.
    for (const QString& text : {QString(), QStringLiteral("Q")}) {
        // Each round ends with the output back in zone B, so the second text also has to remove it
        // from a group it is really in.
        item->valueChanged(source, text);
        for (const NetworkMeterGroup* group : bank->groups())
            EXPECT_FALSE(holds(group, output(0)));
        EXPECT_FALSE(output(0)->isVisible());
        item->valueChanged(source, QStringLiteral("B"));
        EXPECT_TRUE(holds(bank->groupOf(1), output(0)));
        EXPECT_TRUE(output(0)->isVisible());
    }
}

TEST_F(HaverstrandItem, AStereoZonePairHidesTheNextZone)
{
    const int stereo = idOf(HvChannelInfo::zone(0), "STEREO");
    ASSERT_GT(stereo, 0);
    EXPECT_EQ(zone(0)->stereoParameterId, stereo);
    // Kept so that leaving stereo can be checked to restore exactly the width from before.
    const double width = item->meterBank()->rect().width();
    item->valueChanged(stereo, true);
    EXPECT_FALSE(item->meterBank()->groupOf(1)->isVisible());
    EXPECT_TRUE(zone(0)->bar()->flags() & NetworkMeterFlag::Stereo);
    EXPECT_TRUE(zone(0)->title().text.contains(QLatin1String("Zone AB")));
    EXPECT_LT(item->meterBank()->rect().width(), width);
    item->valueChanged(stereo, false);
    EXPECT_TRUE(item->meterBank()->groupOf(1)->isVisible());
    EXPECT_FALSE(zone(0)->bar()->flags() & NetworkMeterFlag::Stereo);
    EXPECT_TRUE(zone(0)->title().text.contains(QLatin1String("Zone A")));
    // "Zone AB" also contains "Zone A", so the check above would pass for either title; this one
    // tells them apart.
    EXPECT_FALSE(zone(0)->title().text.contains(QLatin1String("Zone AB")));
    EXPECT_EQ(item->meterBank()->rect().width(), width);
}

TEST_F(HaverstrandItem, BridgedAndConstantVoltageModesHideTheHigherOutput)
{
    // The mode belongs to the lower output of the pair, index 2, and the meters of outputs 2 and 3
    // both carry its id.
    const int mode = idOf(HvChannelInfo::output(2), "OUTPUT_MODE");
    ASSERT_GT(mode, 0);
    EXPECT_EQ(output(2)->bridgeParameterId, mode);
    EXPECT_EQ(output(3)->bridgeParameterId, mode);
    for (const char* text : {"BTL", "70V", "100V"}) {
        SCOPED_TRACE(text);
        item->valueChanged(mode, QString::fromLatin1(text));
        EXPECT_FALSE(output(3)->isVisible());
        EXPECT_TRUE(output(2)->isVisible());
        // Going back to LOZ between the modes makes each of them hide the output by itself.
        item->valueChanged(mode, QStringLiteral("LOZ"));
        EXPECT_TRUE(output(3)->isVisible());
    }
}

TEST_F(HaverstrandItem, BarsFollowTheFrameAndStereoPairsTheSecondLevel)
{
    // Meters find their levels by the data map's indexes, so each name must stand in the frame at
    // the index the map gives it.
    QVector<HvMeterRange> ranges;
    for (const char* name : {"ZONE-A", "ZONE-B", "ZONE-C", "ZONE-D", "OUT-1", "OUT-2", "OUT-3", "OUT-4"}) {
        const int index = map->indexOfName(QLatin1String(name));
        ASSERT_GE(index, 0) << name;
        // The names may come in any index order. Index 5 in an empty list makes it six long, and a
        // later name of index 2 then leaves the size alone.
        if (ranges.size() <= index)
            ranges.resize(index + 1);
        ranges[index].name = QLatin1String(name);
    }
    HaverstrandMeterFrame frame;
    frame.setDefinitions(ranges);
    frame.setLevel(QStringLiteral("ZONE-A"), -12.0f);
    frame.setLevel(QStringLiteral("ZONE-B"), -9.0f);
    frame.setLevel(QStringLiteral("OUT-1"), -6.0f);
    frame.setClip(QStringLiteral("OUT-1"), 1.0f);
    // Zone A must be stereo for zone B's -9 to appear as its bar's second level.
    item->valueChanged(zone(0)->stereoParameterId, true);
    item->metersUpdated(frame);
    EXPECT_EQ(zone(0)->bar()->level(), -12.0);
    EXPECT_EQ(zone(0)->bar()->secondLevel(), -9.0);
    EXPECT_EQ(output(0)->bar()->level(), -6.0);
    EXPECT_EQ(output(0)->bar()->reduction(), 1.0);

    // A level that is not a number reads as the bottom of the scale.
    frame.setLevel(QStringLiteral("OUT-1"), std::nanf(""));
    item->metersUpdated(frame);
    EXPECT_FALSE(std::isnan(output(0)->bar()->level()));
    EXPECT_EQ(output(0)->bar()->levelFraction(), 0.0);
}

TEST_F(HaverstrandItem, AZoneShowsTheLinkGroupOfTheInputItPlays)
{
    const HvChannelMap* input = map->findChannelMap(HvChannelInfo::fromCode(100));
    ASSERT_TRUE(input);
    ASSERT_TRUE(input->equalizer());
    auto* group = new ProcessorLinkGroup("Inputs");
    model.linkGroups()->addGroup(group);
    ASSERT_TRUE(group->addNode(input->equalizer()->channelEqualizer()));
    // Linking the input marks no meter yet, because no zone has been set to play it.
    for (const NetworkLabelledMeter* each : item->meterBank()->meters())
        EXPECT_EQ(each->channelLink(), nullptr);

    // The value is set on the parameter itself and not passed to valueChanged, so the item has to
    // learn of it from the data map.
    HvParameter* source = map->getChannelParameter(HvChannelInfo::zone(0), QStringLiteral("PRIMARY_SRC"));
    ASSERT_TRUE(source);
    // "Analog 1", the input of code 100.
    source->setUInt(1);
    ASSERT_TRUE(zone(0)->channelLink());
    EXPECT_EQ(zone(0)->channelLink()->number(), group->number());
    EXPECT_EQ(zone(1)->channelLink(), nullptr);
    // An index beyond the enumeration names no input.
    source->setUInt(99);
    EXPECT_EQ(zone(0)->channelLink(), nullptr);
}

} // namespace
