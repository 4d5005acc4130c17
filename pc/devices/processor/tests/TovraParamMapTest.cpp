/*
 * Tests the parameter map of a whole device together with its channel maps, two inputs and two
 * outputs that hold their own parameters. Calls on the device map are checked for whether they
 * stay at the device level or reach the channels, for values, subscriptions and flags alike. The
 * later tests turn to the XML form and to clones, whose channels and equalizers must work on the
 * clone's parameters and leave the original's alone.
 */
#include "devices/processor/tests/TovraMapFixture.h"

#include <QStringList>

namespace zok::testing {
namespace {

using eq_data::FilterT;
namespace product = tovraProduct;

using TovraParameterMap = TovraMaps;

TEST_F(TovraParameterMap, ValuesAreRoutedToTheMapThatHoldsTheirId)
{
    auto map = build("KV72");
    const int trim = product::input(1).aesTrim();
    // setParam looks at the map's own level and refuses a channel's id, while setParamAnywhere
    // goes on to the channels. The latter fails too for 1000, an id that none of the maps holds.
    EXPECT_FALSE(map->setParam(trim, 3.0f, ParamManagerI::FromProgram, false));
    EXPECT_TRUE(map->setParamAnywhere(trim, 3.0f, ParamManagerI::FromProgram, false));
    EXPECT_FLOAT_EQ(parameter(*map->input(1), trim).value().toFloat(), 3.0f);
    EXPECT_FALSE(map->setParamAnywhere(1000, 3.0f, ParamManagerI::FromProgram, false));
    // A channel forwards to its owner.
    EXPECT_TRUE(map->output(1)->setParamAnywhere(product::level, -6.0f, ParamManagerI::FromProgram, false));
    QVariant read;
    ASSERT_TRUE(map->getParamAnywhere(product::level, &read, ParamManagerI::FromProgram));
    EXPECT_FLOAT_EQ(read.toFloat(), -6.0f);
    // Input 0 reads a value that input 1 holds, so the search goes up to the owner and down again
    // to a sibling channel.
    ASSERT_TRUE(map->input(0)->getParamAnywhere(trim, &read, ParamManagerI::FromProgram));
    EXPECT_FLOAT_EQ(read.toFloat(), 3.0f);
    EXPECT_EQ(map->param(trim), map->input(1)->param(trim));
    EXPECT_EQ(map->param(1000), nullptr);
}

TEST_F(TovraParameterMap, ADeviceLevelNumberIsHeldWithinItsLimitsButToldAsGiven)
{
    auto map = build("KV72");
    HeardValues listener;
    ASSERT_TRUE(map->requestSubscription(product::level, &listener, true));
    EXPECT_TRUE(map->setParam(product::level, 25.0f, ParamManagerI::FromProgram, false));
    // The stored value stops at the upper limit of 10 while the listener is handed the 25 that was
    // passed in, so a notice can differ from what the map holds.
    EXPECT_FLOAT_EQ(map->params().at(product::level).value().toFloat(), 10.0f);
    ASSERT_EQ(listener.values.size(), 1);
    EXPECT_FLOAT_EQ(listener.values[0].second.toFloat(), 25.0f);

    // Text that is not a number is refused, even when it comes from the device.
    EXPECT_FALSE(map->setParam(product::level, QByteArray("loud"), ParamManagerI::FromDevice, false));
    EXPECT_TRUE(map->setParam(product::label, QStringLiteral("A rather long stage name"), 1, false));
    // The name has 24 characters and is cut to its first 16.
    EXPECT_EQ(map->params().at(product::label).value(), QVariant(QStringLiteral("A rather long st")));
}

TEST_F(TovraParameterMap, ReleasingAChannelIdAtTheDeviceLevelDoesNothingReleasingAListenerDoesEverywhere)
{
    auto map = build("KV72");
    const int meter = product::input(0).meter();
    HeardValues listener;
    // The device map passes this subscription on to the input that holds the meter, as the checks
    // on input(0) show.
    ASSERT_TRUE(map->requestSubscription(meter, &listener, true));
    ASSERT_TRUE(map->requestSubscription(product::fanMode, &listener, true));
    // Unlike the request above, this call is not passed on, so the channel keeps both the
    // subscription and the listener.
    map->releaseParam(meter, &listener);
    EXPECT_TRUE(map->input(0)->subscriptions().contains(meter));
    EXPECT_EQ(map->input(0)->params().at(meter).listeners().count(&listener), 1u);

    // Registers the listener beyond its two subscriptions, so that the release has to clear it
    // from parameters it never subscribed to, such as the gain of output 1.
    map->addListener(&listener);
    map->releaseListener(&listener);
    EXPECT_FALSE(map->input(0)->subscriptions().contains(meter));
    EXPECT_FALSE(map->subscriptions().contains(product::fanMode));
    EXPECT_EQ(map->input(0)->params().at(meter).listeners().count(&listener), 0u);
    EXPECT_EQ(map->output(1)->params().at(product::output(1).gain()).listeners().count(&listener), 0u);
    // The permanent subscriptions stay.
    EXPECT_TRUE(map->input(0)->subscriptions().contains(product::input(0).aesTrim()));
}

TEST_F(TovraParameterMap, AChannelKeyNamesOneChannel)
{
    auto map = build("KV72");
    // The low byte gives the kind, 0 for an input and 2 for an output, and the next byte the
    // index: 0x0102 is kind 2, index 1, so output(1). 0x0001 fails on its kind, 0x0200 and 0x0202
    // on index 2 where two channels exist, and the 0x80 in the third byte rules out keys that
    // would otherwise name a channel.
    const struct
    {
        int key;
        TovraChanMap* channel;
    } cases[] = {
        {0x0102, map->output(1)}, {0x0002, map->output(0)}, {0x0000, map->input(0)}, {0x0100, map->input(1)},
        {0x800000, nullptr},      {0x800002, nullptr},      {0x0001, nullptr},       {0x0202, nullptr},
        {0x0200, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(map->chanMapForKey(c.key), c.channel) << std::hex << c.key;
    EXPECT_EQ(map->input(-1), nullptr);
    EXPECT_EQ(map->output(2), nullptr);

    int id = -1;
    // The third argument is the level, 0 for the device, 1 for inputs and 2 for outputs, and the
    // last a zero-based channel index. Index 2, level 3 and a channel's name asked for at the
    // device level find nothing.
    ASSERT_TRUE(map->findParamId(&id, QStringLiteral("fanmode"), 0, 0));
    EXPECT_EQ(id, product::fanMode);
    ASSERT_TRUE(map->findParamId(&id, QStringLiteral("AESTrim"), 1, 1));
    EXPECT_EQ(id, product::input(1).aesTrim());
    ASSERT_TRUE(map->findParamId(&id, QStringLiteral("AmpBridge"), 2, 0));
    EXPECT_EQ(id, product::output(0).bridge());
    EXPECT_FALSE(map->findParamId(&id, QStringLiteral("AESTrim"), 1, 2));
    EXPECT_FALSE(map->findParamId(&id, QStringLiteral("AESTrim"), 3, 0));
    EXPECT_FALSE(map->findParamId(&id, QStringLiteral("AESTrim"), 0, 0));
}

TEST_F(TovraParameterMap, TheFlagsReachEveryChannel)
{
    auto map = build("ZPT72");
    map->setSyncedAll(true);
    map->setSuspended(true);
    for (TovraChanMap* channel : {map->input(0), map->input(1), map->output(0), map->output(1)}) {
        EXPECT_TRUE(channel->isSynced());
        EXPECT_TRUE(channel->isSuspended());
    }
    EXPECT_TRUE(map->isSynced() && map->isSuspended());
    // Clearing has to reach the channels as well, or they would stay suspended under an active
    // device.
    map->setSuspended(false);
    EXPECT_FALSE(map->output(1)->isSuspended());
}

TEST_F(TovraParameterMap, TheDeviceElementHoldsTheKeptDeviceParametersThenTheNumberedChannels)
{
    auto map = build("KV72");
    // A copy of the lock code, which is kept, under an id and name of its own: eqBound is what has
    // to keep it out of the element.
    PParam bound = map->params().at(product::lockCode);
    bound.setId(200);
    bound.setName(QStringLiteral("DeviceSettingsBoundCode"));
    bound.eqBound = true;
    map->insertParam(bound);
    const std::unique_ptr<juce::XmlElement> element = map->toXml();
    EXPECT_EQ(element->getTagName(), "device");
    // Only a device parameter that cannot be written is kept at this level (the read
    // only ones are not persistent), and none bound to an equalizer.
    EXPECT_EQ(childTags(*element), (QStringList{"DeviceSettingsLockCode", "input", "input", "output", "output"}));
    // Child 0 is the lock code, so the channels are children 1 to 4. Their numbers begin at 1 and
    // start over for the outputs.
    const QStringList numbers{element->getChildElement(1)->getStringAttribute("number").toRawUTF8(),
                              element->getChildElement(2)->getStringAttribute("number").toRawUTF8(),
                              element->getChildElement(3)->getStringAttribute("number").toRawUTF8(),
                              element->getChildElement(4)->getStringAttribute("number").toRawUTF8()};
    EXPECT_EQ(numbers, (QStringList{"1", "2", "1", "2"}));
    EXPECT_EQ(childTags(*element->getChildElement(1)),
              (QStringList{"PhysicalInputAESTrim", "PhysicalInputRouting", "PhysicalInputSourceName", "equalizer"}));
    EXPECT_EQ(childTags(*element->getChildElement(3)), QStringList{"equalizer"});
}

TEST_F(TovraParameterMap, AKvCloneIsItsOwnWithoutADeviceAndItsEqualizersReachItsParameters)
{
    auto original = build("KV72");
    original->setBoundName(QStringLiteral("Stage Left"));
    original->setSuspended(true);
    std::unique_ptr<TovraParamMap> copy(original->clone());
    ASSERT_NE(dynamic_cast<ProcParamMapKV*>(copy.get()), nullptr);
    EXPECT_EQ(copy->boundName(), QStringLiteral("Stage Left"));
    // The bound name is copied, but suspension, device and subscriptions are not: the clone starts
    // out active and unattached.
    EXPECT_FALSE(copy->isSuspended());
    EXPECT_FALSE(copy->input(0)->isSuspended());
    EXPECT_EQ(copy->device(), nullptr);
    EXPECT_TRUE(copy->subscriptions().ids().empty());
    EXPECT_TRUE(copy->input(0)->subscriptions().ids().empty());
    original->setSuspended(false);

    ASSERT_TRUE(copy->setParam(product::level, -12.0f, ParamManagerI::FromProgram, false));
    EXPECT_FLOAT_EQ(original->params().at(product::level).value().toFloat(), 0.0f);
    // Going through a channel shows that its owner is the copy. A pointer still aimed at the
    // original would change the level there to -9.
    ASSERT_TRUE(copy->output(1)->setParamAnywhere(product::level, -9.0f, ParamManagerI::FromProgram, false));
    EXPECT_FLOAT_EQ(copy->params().at(product::level).value().toFloat(), -9.0f);
    EXPECT_FLOAT_EQ(original->params().at(product::level).value().toFloat(), 0.0f);
    EXPECT_TRUE(copy->output(0)->isOutput());
    EXPECT_FALSE(copy->input(0)->isOutput());

    const int trim = product::input(0).aesTrim();
    ASSERT_TRUE(copy->input(0)->setParam(trim, 4.0f, ParamManagerI::FromProgram, false));
    EXPECT_FLOAT_EQ(parameter(*original->input(0), trim).value().toFloat(), 0.0f);

    // The gain has to land in the copied channel's parameter; an equalizer still tied to the
    // original would move it there instead.
    eq(*copy->input(0)).setPEQGain(1, 5.0f);
    EXPECT_FLOAT_EQ(parameter(*copy->input(0), product::input(0).peqGain(1)).value().toFloat(), 5.0f);
    EXPECT_FLOAT_EQ(parameter(*original->input(0), product::input(0).peqGain(1)).value().toFloat(), 0.0f);
    // The copied channel still knows its filter bands by their ordinals.
    FilterT key(eq_data::HPF, 0, 0);
    EXPECT_TRUE(copy->input(0)->resolveFilterOrdinal(&key));
}

TEST_F(TovraParameterMap, AZpt72ClonesEqualizersReachItsParameters)
{
    auto original = build("ZPT72");
    std::unique_ptr<TovraParamMap> copy(original->clone());
    ASSERT_NE(dynamic_cast<ProcParamMapZPT72*>(copy.get()), nullptr);
    TovraChanMap& channel = *copy->output(1);
    // setFilterFreq takes the equalizer's own key and not a position, so bandKey first asks the
    // copied equalizer for the key of its first LPF band.
    eq(channel).setFilterFreq(bandKey(channel, eq_data::LPF, 0), 12000.0f);
    EXPECT_FLOAT_EQ(parameter(channel, product::output(1).lpfFrequency()).value().toFloat(), 12000.0f);
    eq(channel).setMuted(true);
    EXPECT_EQ(parameter(channel, product::output(1).mute()).value(), QVariant(true));
    EXPECT_EQ(parameter(*original->output(1), product::output(1).mute()).value(), QVariant(false));
}

} // namespace
} // namespace zok::testing
