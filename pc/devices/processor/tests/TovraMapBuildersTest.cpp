/*
 * Checks what a model key yields: which map class is built, how many channels and parameters it
 * has, and how the bands, off thresholds, subscriptions and couplings of its channels are set up.
 * KV72 and ZPT72 maps are built side by side where they differ, since the KV map subscribes and
 * couples parameters and the ZPT72 map does not. The last test adds a product definition before it
 * builds, because a key whose model has no definition gives no map.
 */
#include "devices/processor/tests/TovraMapFixture.h"

namespace zok::testing {
namespace {

using eq_data::FilterT;
namespace product = tovraProduct;

using TovraMapBuilders = TovraMaps;

TEST_F(TovraMapBuilders, TheModelKeyChoosesTheMapWithoutRegardToCase)
{
    std::unique_ptr<TovraParamMap> kv = build("KV72");
    std::unique_ptr<TovraParamMap> zpt = build("zpt72");
    EXPECT_NE(dynamic_cast<ProcParamMapKV*>(kv.get()), nullptr);
    EXPECT_NE(dynamic_cast<ProcParamMapZPT72*>(zpt.get()), nullptr);
    // The result for this key is null, not some default map, so callers have to check before use.
    EXPECT_EQ(build("kvq7111"), nullptr);
    // A key of the table whose model has no definition.
    EXPECT_EQ(build("KVQ7220"), nullptr);

    EXPECT_EQ(kv->inputCount(), product::inputCount);
    EXPECT_EQ(kv->outputCount(), product::outputCount);
    EXPECT_EQ(kv->params().size(), 7u);
    EXPECT_EQ(kv->input(1)->params().size(), size_t(product::idsPerInput));
    EXPECT_EQ(kv->device(), nullptr);
    EXPECT_EQ(kv->input(1)->owner(), kv.get());
    // Outputs are labelled with numbers from 1 and inputs with letters from A, so index 1 reads 2
    // on an output and B on an input.
    EXPECT_EQ(kv->output(1)->channelLabel(), QStringLiteral("2"));
    EXPECT_EQ(kv->input(1)->channelLabel(), QStringLiteral("B"));
}

TEST_F(TovraMapBuilders, EveryChangeOfPeqBandCountsOne)
{
    const OnlineDeviceRecord* record = OnlineDeviceManager::instance()->getDevice(QStringLiteral("KV72"));
    ASSERT_NE(record, nullptr);
    const product::Input ids = product::input(0);
    // The count goes up whenever the band differs from the one before, so the order of the ids
    // matters: bands 0, 1, 0 make 3 although there are two bands. In the order of the record each
    // band's parameters stand together, which gives the right 2.
    EXPECT_EQ(countPeqBands(*record, {ids.peqGain(0), ids.peqGain(1), ids.peqFrequency(0)}), 3);
    EXPECT_EQ(countPeqBands(*record, record->inputs().first()), 2);
    EXPECT_EQ(countPeqBands(*record, record->outputs().first()), 0);
    // Neither the gain nor the id 5000 counts as part of a PEQ band, and neither stops the count.
    EXPECT_EQ(countPeqBands(*record, {ids.gain(), 5000}), 0);
    auto map = build("KV72");
    EXPECT_EQ(eq(*map->input(0)).peqBandCount(), 2);
    EXPECT_EQ(eq(*map->output(0)).peqBandCount(), 0);
}

TEST_F(TovraMapBuilders, EachShelfBandOfTheDeviceIsOneLetteredBand)
{
    auto map = build("KV72");
    TovraChanMap& channel = *map->input(0);
    const product::Input ids = product::input(0);
    const FilterT third = bandKey(channel, eq_data::LSF, 2);
    FilterT beyond;
    // Ordinals start at 0, so 3 asks for a fourth shelf band where the input has three.
    EXPECT_FALSE(eq(channel).findFilterKey(FilterT(eq_data::LSF, 0, 0), 3, &beyond));
    EXPECT_EQ(eq(channel).bandForFilter(third)->name, QStringLiteral("C"));
    EXPECT_EQ(eq(channel).bandForFilter(bandKey(channel, eq_data::LSF, 0))->name, QStringLiteral("A"));
    // Four parameters share the key of one band. The role lookup below goes the other way, from
    // key and role to the id.
    for (int id : {ids.shelfGain(2), ids.shelfFrequency(2), ids.shelfSlope(2), ids.shelfEnable(2)})
        EXPECT_EQ(parameter(channel, id).eqKey, third) << id;
    int id = -1;
    ASSERT_TRUE(channel.roleParamId(third, ProcParamI::EnableRole, &id));
    EXPECT_EQ(id, ids.shelfEnable(2));
    EXPECT_EQ(parameter(channel, ids.shelfEnable(2)).value(), QVariant(eq(channel).filterEnabled(third)));
}

TEST_F(TovraMapBuilders, PassFiltersStartFromTheirOffThreshold)
{
    auto zpt = build("ZPT72");
    auto kv = build("KV72");
    // The high-pass defaults to 15 Hz, below its off threshold of 20 Hz.
    TovraChanMap& zptInput = *zpt->input(0);
    const FilterT zptHighPass = bandKey(zptInput, eq_data::HPF, 0);
    // The default of 15 Hz lies below the threshold of 20 Hz, so the band starts switched off. The
    // output's low-pass starts switched on.
    EXPECT_FALSE(eq(zptInput).filterEnabled(zptHighPass));
    EXPECT_TRUE(eq(*zpt->output(0)).filterEnabled(bandKey(*zpt->output(0), eq_data::LPF, 0)));
    // The type: positions 0 to 2 of Butterworth 12 (2), Butterworth 24 (3),
    // Linkwitz-Riley 24 (15); the default is position 1.
    EXPECT_EQ(eq(zptInput).filterSubtype(zptHighPass), 3);
    // The same default in two forms: position 1 in the parameter, the item's value 3 in the band.
    EXPECT_EQ(parameter(zptInput, product::input(0).hpfType()).value(), QVariant(1u));
    const BandValues& zptBand = *eq(zptInput).bandForFilter(zptHighPass);
    // The limits of the subtype are item values, 2 to 15, and not the positions 0 to 2.
    EXPECT_EQ(zptBand.subtype.minimum().intPayload(), 2u);
    EXPECT_EQ(zptBand.subtype.maximum().intPayload(), 15u);
    EXPECT_FALSE(zptBand.thruHack);

    TovraChanMap& kvInput = *kv->input(0);
    const BandValues& kvBand = *eq(kvInput).bandForFilter(bandKey(kvInput, eq_data::HPF, 0));
    // The KV band has thruHack set, with the off threshold of 20 Hz as its limit, where the ZPT72
    // band has it clear.
    EXPECT_TRUE(kvBand.thruHack);
    EXPECT_FLOAT_EQ(kvBand.thruFreqLimit, 20.0f);
    EXPECT_EQ(kvBand.thruSavedMinimum, 2u);
    const PParam& frequency = parameter(kvInput, product::input(0).hpfFrequency());
    // Binding and start value are checked together: the parameter carries the band's key and
    // begins at the band's frequency.
    EXPECT_EQ(frequency.eqKey, bandKey(kvInput, eq_data::HPF, 0));
    EXPECT_FLOAT_EQ(frequency.value().toFloat(), eq(kvInput).filterFreq(frequency.eqKey));
}

TEST_F(TovraMapBuilders, KvChannelsKeepTheirEqualizerAndProtectionSubscribed)
{
    auto map = build("KV72");
    const product::Input in = product::input(1);
    const product::Output out = product::output(0);
    const ParamSubscriptions& inputs = map->input(1)->subscriptions();
    const ParamSubscriptions& outputs = map->output(0)->subscriptions();
    for (int id : {in.gain(), in.mute(), in.polarity(), in.delay(), in.aesTrim(), in.routing(), in.peqGain(1),
                   in.peqFrequency(1),
                   in.peqWidth(1), in.hpfFrequency(), in.hpfType(), in.shelfGain(0), in.shelfFrequency(0),
                   in.shelfSlope(0), in.shelfEnable(0)})
        EXPECT_TRUE(inputs.contains(id)) << id;
    // Meter, source name and hide flags are left out of the channel's lasting subscriptions.
    for (int id : {in.meter(), in.sourceName(), in.peqGainHide(0), in.hpfTypeHide()})
        EXPECT_FALSE(inputs.contains(id)) << id;
    // The amplifier gain only where it can be written, the bridge whatever its access.
    EXPECT_EQ(map->output(0)->params().at(out.amplifierGain()).access(), ProcParamI::Readable);
    EXPECT_FALSE(outputs.contains(out.amplifierGain()));
    // Both output parameters are read only, so access alone would treat them alike; the bridge is
    // subscribed nevertheless.
    EXPECT_EQ(map->output(0)->params().at(out.bridge()).access(), ProcParamI::Readable);
    EXPECT_TRUE(outputs.contains(out.bridge()));
    EXPECT_TRUE(outputs.contains(out.lpfFrequency()));

    auto zpt = build("ZPT72");
    EXPECT_TRUE(zpt->input(1)->subscriptions().ids().empty());

    // Coupling: the gain of each PEQ band leads, its width follows.
    const PParam& gain = map->input(1)->params().at(in.peqGain(0));
    const PParam& width = map->input(1)->params().at(in.peqWidth(0));
    // Both parameters of band 0 carry the group number 1, and the master flag tells which one
    // leads. A coupled value of 0, as on the ZPT72, means no coupling.
    EXPECT_TRUE(gain.isCoupledMaster() && gain.coupled() == 1);
    EXPECT_TRUE(!width.isCoupledMaster() && width.coupled() == 1);
    EXPECT_EQ(zpt->input(1)->params().at(in.peqWidth(0)).coupled(), 0);
}

TEST_F(TovraMapBuilders, AModelWithoutOutputsHasNone)
{
    // The definition has to be in place before the build. It describes a Device and an Input
    // channel but no Output channel, which must give an output count of 0 and not a failed build.
    ASSERT_TRUE(addTovraDefinition(QStringLiteral("KVQ7116"), QStringLiteral(R"(<Product>
  <Table name="enum"/>
  <Device type="amplifier"><Segment name="global">
    <Channel name="Device"><Object name="Settings" offset="3">
      <Param name="Standby" method="1" type="Bool"/>
    </Object></Channel>
    <Channel name="Input"><Object name="Gain" offset="1">
      <Param name="Gain" method="1" type="dB" min="-60" max="12"/>
    </Object></Channel>
  </Segment></Device>
</Product>)")));
    auto map = build("kvq7116");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->outputCount(), 0);
    EXPECT_EQ(map->inputCount(), 1);
    // Asking for an output that does not exist gives null, even at index 0.
    EXPECT_EQ(map->output(0), nullptr);
}

} // namespace
} // namespace zok::testing
