/*
 * Checks how a loudspeaker decides whether its nodes hold the same settings as the local side. No
 * replies are simulated: the tests write CRCs and parameter maps straight into the product's state
 * and then ask for the result. SetUp computes the CRC of the local snapshot once, and the tests
 * express a matching node as that value and a differing one as that value plus a small offset.
 */
#include "devices/dante/tests/yub/YubRequestFixture.h"

#include "network/services/NetworkLogWindow.h"

#include <gtest/gtest.h>

namespace zok::yubtest {
namespace {

// A governor with two DSPs (outputs 1-2 and 3-4) and a dictionary of a
// Global and a Snapshot segment (groups 2 and 3).
class YubSyncStateTest : public YubRequestFixture
{
protected:
    // The dictionary must be in use before the parameter is written, because the group and the id
    // that the write needs come from it.
    void SetUp() override
    {
        YubRequestFixture::SetUp();
        ASSERT_TRUE(dictionary.read(QStringLiteral(
            "<r><Device><Segment name='Global'><Param name='mute'/></Segment><Segment name='Snapshot'>"
            "<Param name='input1_gain' format='float'/><Param name='output1_gain' format='float'/>"
            "</Segment></Device></r>")));
        shape([](ShapedProduct& product) {
            product.mask = DanteDeviceSpecificsYub::GovernorBit | DanteDeviceSpecificsYub::Dsp1Bit
                           | DanteDeviceSpecificsYub::Dsp2Bit;
            product.channels[DanteDeviceSpecificsYub::Dsp1Bit] = {1, 2};
            product.channels[DanteDeviceSpecificsYub::Dsp2Bit] = {3, 4};
        });
        shaped->useDictionary(dictionary);
        ASSERT_EQ(shaped->snapshotGroup, 3);
        ASSERT_TRUE(dictionary.parameterId(3, QStringLiteral("ePID_SNAPSHOT_OUTPUT1_GAIN"), outputGain));
        {
            // The parameter maps are written under this mutex, held only for the write.
            QMutexLocker lock(&shaped->parameterMutex);
            shaped->localParameters[3][outputGain] = Param(1000.0f, 0.0f, 0.0f, 0.0f);
        }
        local = shaped->snapshotCrc(shaped->localParameters);
        // A CRC of 0 serves below as a node that has not reported, so the local one must differ
        // from it.
        ASSERT_NE(local, 0u);
    }

    // The product refers to the fixture's own dictionary, so that pointer is dropped before the
    // base takes the device down and the member is destroyed.
    void TearDown() override
    {
        shaped->messaging()->dictionary = nullptr;
        YubRequestFixture::TearDown();
    }

    // Sets all four CRCs on each call, so nothing is left over from the case before; synchronised
    // falls back to 0 when not given.
    void nodeCrcs(quint32 governor, quint32 dsp1, quint32 dsp2, quint32 synchronised = 0)
    {
        DanteDeviceSpecificsYub::PrivateImpl* state = shaped->messaging();
        state->governorCrc = governor;
        state->dspCrc[0] = dsp1;
        state->dspCrc[1] = dsp2;
        state->synchronisedCrc = synchronised;
    }

    QStringList loggedLines()
    {
        QStringList lines;
        for (const NetworkLogWindow::Line& line : window.takeLines())
            lines << line.text;
        return lines;
    }

    LoudspeakerParameterFile dictionary;
    NetworkLogWindow window;
    int outputGain = 0;
    quint32 local = 0;
};

// The results seen here are 0 for in step, 1 for different and 2 for not yet known.
TEST_F(YubSyncStateTest, StateFollowsTheCrcsAndTheChannelsExemptADsp)
{
    nodeCrcs(0, local, local);
    EXPECT_EQ(shaped->syncState(QSet<int>{}), 2);
    nodeCrcs(local, local, local);
    // Pending work gives 2 even though all the CRCs match.
    shaped->messaging()->busyCount = 1;
    EXPECT_EQ(shaped->syncState(QSet<int>{}), 2);
    shaped->messaging()->busyCount = 0;
    EXPECT_EQ(shaped->syncState(QSet<int>{}), 0);
    nodeCrcs(local + 1, local + 1, local + 1);
    EXPECT_EQ(shaped->syncState(QSet<int>{}), 1);

    // Only the second DSP differs, and it drives outputs 3 and 4. Exempting 3 alone leaves 4 to
    // count, so the state stays 1; exempting both leaves the DSP out. Channel 9 belongs to no DSP
    // and has no effect.
    nodeCrcs(local, local, local + 7);
    EXPECT_EQ(shaped->syncState(QSet<int>{}), 1);
    EXPECT_EQ(shaped->syncState(QSet<int>{3}), 1);
    EXPECT_EQ(shaped->syncState(QSet<int>{3, 4, 9}), 0);
    // The base's form takes the channels as text.
    EXPECT_EQ(shaped->syncState(QSet<QString>{QStringLiteral("3"), QStringLiteral("4")}), 0);
}

TEST_F(YubSyncStateTest, DetailsNameEachKindOfDifference)
{
    settings->setValue("internal", true);
    {
        QMutexLocker lock(&shaped->parameterMutex);
        shaped->currentParameters[3][outputGain] = Param(20.0f, 0.0f, 0.0f, 0.0f);
        // The dictionary has no name for id 9, so its log line shows group and id instead.
        shaped->currentParameters[3][9] = Param(uint32_t(5), 0u, 0u, 0u);
    }
    DanteDeviceSpecificsYub::PrivateImpl* state = shaped->messaging();
    nodeCrcs(local, local, local, local);
    // The local gain is 1000 and the current one 20, yet nothing is reported: that pair is not
    // compared while the uploaded maps are empty.
    EXPECT_EQ(shaped->syncDetails(false), 0);

    state->uploadedEq[3][outputGain] = Param(1000.0f, 0.0f, 0.0f, 0.0f);
    // Drops lines logged so far, so that the check below sees those of the next call.
    loggedLines();
    EXPECT_EQ(shaped->syncDetails(true), DanteDeviceSpecificsYub::EqDiffers);
    EXPECT_TRUE(loggedLines().contains(QStringLiteral("Yub-1 : EQ: ePID_SNAPSHOT_OUTPUT1_GAIN: Local 1000 <> Remote 20")));
    // Cleared so that the next case reports its own kind of difference alone.
    state->uploadedEq.clear();

    state->uploadedVelmaric[3][9] = Param(uint32_t(6), 0u, 0u, 0u);
    EXPECT_EQ(shaped->syncDetails(true), DanteDeviceSpecificsYub::VelmaricDiffers);
    EXPECT_TRUE(loggedLines().contains(QStringLiteral("Yub-1 : Velmaric: Parameter[3:9]: Local 6 <> Remote 5")));
    state->uploadedVelmaric.clear();

    // Governor and synchronised CRC agree, so the comparison goes ahead and finds the second DSP
    // one off.
    nodeCrcs(local, local, local + 1, local);
    EXPECT_EQ(shaped->syncDetails(false), DanteDeviceSpecificsYub::DspCrcDiffers);
    // The governor moved on from what was synchronised: nothing is compared.
    nodeCrcs(local + 2, local, local + 1, local);
    EXPECT_EQ(shaped->syncDetails(true), 0);
}

TEST_F(YubSyncStateTest, MapComparisonStopsAtTheFirstMissingOrUnequalEntry)
{
    using Map = ZOKDeviceParameterInterface::TargetParameterMap;
    Map first;
    first[3][1] = Param(true, false, false, true);
    first[3][2] = Param(1.5f, 0.0f, 0.0f, 0.0f);
    Map same = first;
    EXPECT_TRUE(shaped->compareParameterMaps(first, same, false, QString()));
    Map missingGroup;
    // The same entries under group 2 do not stand in for group 3.
    missingGroup[2] = same[3];
    EXPECT_FALSE(shaped->compareParameterMaps(first, missingGroup, false, QString()));
    Map missingId = same;
    missingId[3].remove(2);
    EXPECT_FALSE(shaped->compareParameterMaps(first, missingId, false, QString()));
    Map unequal = same;
    unequal[3][1].setBool(false);
    settings->setValue("internal", true);
    EXPECT_FALSE(shaped->compareParameterMaps(first, unequal, true, QString()));
    EXPECT_EQ(loggedLines(), QStringList{QStringLiteral("Yub-1 : ePID_SNAPSHOT_INPUT1_GAIN: Local true <> Remote false")});
    // A second map with more entries than the first still matches.
    unequal[3][1].setBool(true);
    // The comparison walks the first map only, so the extra id 7 goes unnoticed. The count below
    // covers ids 1, 2 and 7.
    unequal[3][7] = Param();
    EXPECT_TRUE(shaped->compareParameterMaps(first, unequal, false, QString()));
    EXPECT_EQ(DanteDeviceSpecificsYub::countParameters(unequal), 3);
}

// The fixture sets no input source; the first check confirms that, and the other two show that its
// absence is not treated as a fault.
TEST_F(YubSyncStateTest, WithoutAnInputSourceTheRoutingCheckPasses)
{
    EXPECT_FALSE(shaped->inputIsNetworkSource());
    EXPECT_TRUE(shaped->checkInputRouting(true));
    EXPECT_FALSE(shaped->inputSubscriptionBroken());
}

} // namespace
} // namespace zok::yubtest
