/*
 * Tests the tie between a channel's equalizer and its parameters in both directions. A change in
 * EQData must arrive in the parameter with the matching band and role, and a value given to
 * setParam must move the band without the band's answer being stored a second time. On the KV72
 * the width and gain of a PEQ band are coupled as well, and the width parameter then holds two
 * numbers, the device's width and the user's Q.
 */
#include "devices/processor/TovraValues.h"
#include "devices/processor/services/TovraQCorrection.h"
#include "devices/processor/tests/TovraMapFixture.h"
#include "devices/tarix/services/TovraParameterXML.h"
#include "testing/MessageCapture.h"

#include <QLoggingCategory>

#include <cmath>

namespace zok::testing {
namespace {

using eq_data::FilterT;
namespace product = tovraProduct;

using TovraEqBinding = TovraMaps;

TEST_F(TovraEqBinding, ChangesMadeInTheEqualizerReachTheParametersOfTheirRoles)
{
    auto map = build("ZPT72");
    TovraChanMap& channel = *map->input(0);
    const product::Input ids = product::input(0);
    EQData& data = eq(channel);
    const FilterT highPass = bandKey(channel, eq_data::HPF, 0);
    const FilterT shelf = bandKey(channel, eq_data::LSF, 1);

    data.setPEQQ(0, 3.0f);
    data.setPEQGain(1, -4.0f);
    data.setFilterQ(shelf, 2.5f);
    data.setFilterFreq(highPass, 120.0f);
    data.setMuted(true);
    data.setGain(-3.0f);
    data.setDelay(12.0f);
    data.setInvert(true);
    EXPECT_FLOAT_EQ(parameter(channel, ids.peqWidth(0)).value().toFloat(), 3.0f);
    EXPECT_FLOAT_EQ(parameter(channel, ids.peqGain(1)).value().toFloat(), -4.0f);
    EXPECT_FLOAT_EQ(parameter(channel, ids.shelfSlope(1)).value().toFloat(), 2.5f);
    // The neighbouring shelf was not touched, so its slope must still agree with its own band and
    // not show the 2.5.
    EXPECT_FLOAT_EQ(parameter(channel, ids.shelfSlope(0)).value().toFloat(),
                    data.filterQ(bandKey(channel, eq_data::LSF, 0)));
    EXPECT_FLOAT_EQ(parameter(channel, ids.hpfFrequency()).value().toFloat(), 120.0f);
    EXPECT_EQ(parameter(channel, ids.mute()).value(), QVariant(true));
    EXPECT_FLOAT_EQ(parameter(channel, ids.gain()).value().toFloat(), -3.0f);
    EXPECT_FLOAT_EQ(parameter(channel, ids.delay()).value().toFloat(), 12.0f);
    EXPECT_EQ(parameter(channel, ids.polarity()).value(), QVariant(true));

    // Being enabled or hidden is a state of the parameter and not its value, but it follows the
    // equalizer in the same way.
    data.setPolarityEnabled(false);
    data.setDelayHidden(true);
    EXPECT_FALSE(parameter(channel, ids.polarity()).isEnabled());
    EXPECT_TRUE(parameter(channel, ids.delay()).isHidden());
}

// Hiding a band sets separate flag parameters, one for each role: three for a PEQ band, two for
// the high-pass. Band 0 keeps its flags clear, which shows that the band's index, and not just its
// family, picks them.
TEST_F(TovraEqBinding, HidingABandHidesTheFlagsOfItsFamily)
{
    auto map = build("ZPT72");
    TovraChanMap& channel = *map->input(1);
    const product::Input ids = product::input(1);
    eq(channel).setPEQHidden(1, true);
    eq(channel).setFilterHidden(bandKey(channel, eq_data::HPF, 0), true);
    for (int id : {ids.peqFrequencyHide(1), ids.peqWidthHide(1), ids.peqGainHide(1), ids.hpfFrequencyHide(),
                   ids.hpfTypeHide()})
        EXPECT_EQ(parameter(channel, id).value(), QVariant(true)) << id;
    for (int id : {ids.peqFrequencyHide(0), ids.peqWidthHide(0), ids.peqGainHide(0)})
        EXPECT_EQ(parameter(channel, id).value(), QVariant(false)) << id;
}

TEST_F(TovraEqBinding, AFilterTypeNoItemHoldsIsReportedAndChangesNothing)
{
    auto map = build("ZPT72");
    TovraChanMap& channel = *map->input(0);
    const product::Input ids = product::input(0);
    const FilterT highPass = bandKey(channel, eq_data::HPF, 0);
    // The enumeration: Butterworth 12 (2), Butterworth 24 (3), Linkwitz-Riley 24 (15).
    eq(channel).setFilterSubtype(highPass, 15u);
    EXPECT_EQ(parameter(channel, ids.hpfType()).value(), QVariant(2u));

    QLoggingCategory::setFilterRules(QStringLiteral("sonoplexis.tovra.debug=true"));
    // Set up after the accepted change, so that the first captured line comes from the refused
    // one.
    MessageCapture capture;
    eq(channel).setFilterSubtype(highPass, 7u);
    // No item has the value 7, so the parameter keeps the position 2 it got from the change
    // before.
    EXPECT_EQ(parameter(channel, ids.hpfType()).value(), QVariant(2u));
    ASSERT_FALSE(capture.lines.isEmpty());
    const QString expected = QStringLiteral("INVALID ENUM VALUE CHANGE: param %1").arg(ids.hpfType());
    EXPECT_TRUE(capture.lines.first().startsWith(expected)) << capture.lines.first().toStdString();

    // A position from the program becomes the item's value in the band.
    EXPECT_TRUE(channel.setParam(ids.hpfType(), 1u, ParamManagerI::FromProgram, false));
    // Position 1 is the second item, whose value is 3.
    EXPECT_EQ(eq(channel).filterSubtype(highPass), 3);
}

TEST_F(TovraEqBinding, AFrequencyMovesItsBandAndTheBandsAnswerIsNotStoredAgain)
{
    auto map = build("ZPT72");
    TovraChanMap& channel = *map->input(0);
    const int frequency = product::input(0).peqFrequency(1);
    HeardValues listener;
    // Moving the band makes the equalizer report the new frequency in turn. Were that report
    // stored and told like a new value, the listener would hear the frequency twice.
    ASSERT_TRUE(channel.requestSubscription(frequency, &listener, false));
    EXPECT_TRUE(channel.setParam(frequency, 2500.0f, ParamManagerI::FromDevice, false));
    EXPECT_FLOAT_EQ(eq(channel).peqFreq(1), 2500.0f);
    EXPECT_EQ(listener.count(frequency), 1);
    EXPECT_EQ(listener.values.size(), 1);
}

TEST_F(TovraEqBinding, ResettingPutsEveryRoleBackAtItsDefault)
{
    auto map = build("ZPT72");
    TovraChanMap& channel = *map->input(0);
    const product::Input ids = product::input(0);
    channel.setParam(ids.gain(), -20.0f, ParamManagerI::FromProgram, false);
    channel.setParam(ids.shelfGain(2), 6.0f, ParamManagerI::FromProgram, false);
    // The pointer is taken before the reset and read after it, so the reset has to restore the
    // flags in the existing object and must not put a new one in its place.
    PParam* hidden = channel.param(ids.delay())->toPParam();
    hidden->setHidden(true);
    hidden->setEnabled(false);

    channel.resetEqParams();
    EXPECT_FLOAT_EQ(parameter(channel, ids.gain()).value().toFloat(), 0.0f);
    EXPECT_FLOAT_EQ(parameter(channel, ids.shelfGain(2)).value().toFloat(), 0.0f);
    // The reset must reach the equalizer too, or band and parameter would drift apart.
    EXPECT_FLOAT_EQ(eq(channel).gain(), 0.0f);
    EXPECT_FALSE(hidden->isHidden());
    EXPECT_TRUE(hidden->isEnabled());
}

// A KV band's width is its device value; its user sees the Q it has at the band's gain.
TEST_F(TovraEqBinding, ACoupledWidthHoldsTheUsersQAndFollowsTheGain)
{
    auto map = build("KV72");
    TovraChanMap& channel = *map->input(0);
    const product::Input ids = product::input(0);
    const int width = ids.peqWidth(0);
    const int gain = ids.peqGain(0);
    // The numbers below rest on a gain of 0, because the width that belongs to a Q depends on the
    // gain.
    ASSERT_FLOAT_EQ(parameter(channel, gain).value().toFloat(), 0.0f);
    ASSERT_NEAR(tovraQCorrectionFactor(0.0f), 0.46148f, 1e-5f);

    // Afterwards value holds the device's width and storedValue the user's Q. The numbers fit a
    // width in octaves: 1.41 times the factor 0.46148 is about 0.651, and a filter with a Q of
    // 0.651 is about 2.04 octaves wide.
    ASSERT_TRUE(channel.setParam(width, 1.41f, ParamManagerI::FromProgram, false));
    EXPECT_NEAR(parameter(channel, width).value().toFloat(), 2.04f, 0.01f);
    EXPECT_NEAR(parameter(channel, width).storedValue().toFloat(), 1.41f, 1e-4f);
    EXPECT_NEAR(eq(channel).peqQ(0), 1.41f, 1e-4f);
    // The source given to a read picks the side: the program gets the Q of 1.41, the device the
    // width of 2.04.
    QVariant read;
    ASSERT_TRUE(channel.getParam(width, &read, ParamManagerI::FromProgram));
    EXPECT_NEAR(read.toFloat(), 1.41f, 1e-4f);
    ASSERT_TRUE(channel.getParam(width, &read, ParamManagerI::FromDevice));
    EXPECT_NEAR(read.toFloat(), 2.04f, 0.01f);

    const PParam& coupled = parameter(channel, width);
    // A -1 from the program is converted to an infinite width. From the device it is already in
    // device form and comes back unchanged.
    EXPECT_TRUE(std::isinf(channel.toDeviceForm(ParamManagerI::FromProgram, coupled, -1.0f).toFloat()));
    EXPECT_EQ(channel.toDeviceForm(ParamManagerI::FromDevice, coupled, -1.0f), QVariant(-1.0f));

    // Synced clear: the user's Q stays, the device's width follows the gain.
    const float widthAtZero = coupled.value().toFloat();
    ASSERT_TRUE(channel.setParam(gain, 6.0f, ParamManagerI::FromProgram, false));
    EXPECT_NEAR(coupled.storedValue().toFloat(), 1.41f, 1e-3f);
    EXPECT_NEAR(coupled.value().toFloat(), tovra::coupledWidth(1.41f, 6.0f), 1e-4f);
    // Makes sure the gain of 6 really moved the width, so that the check before it is no accident.
    EXPECT_GT(std::fabs(coupled.value().toFloat() - widthAtZero), 0.1f);

    // Synced set: the device's width stays, the user's Q follows the gain.
    channel.setSynced(true);
    const float widthAtSix = coupled.value().toFloat();
    ASSERT_TRUE(channel.setParam(gain, 0.0f, ParamManagerI::FromDevice, false));
    EXPECT_NEAR(coupled.value().toFloat(), widthAtSix, 1e-4f);
    EXPECT_NEAR(coupled.storedValue().toFloat(), tovra::coupledUserQ(widthAtSix, 0.0f), 1e-3f);
    // The Q has to leave 1.41; otherwise a Q that ignored the gain could not be told from one that
    // followed it.
    EXPECT_GT(std::fabs(coupled.storedValue().toFloat() - 1.41f), 0.1f);

    // The widest band there is, as far as the device's range goes.
    channel.setSynced(false);
    // The infinite width that -1 stands for is limited to the parameter's maximum when it is
    // stored.
    ASSERT_TRUE(channel.setParam(width, -1.0f, ParamManagerI::FromProgram, false));
    EXPECT_FLOAT_EQ(coupled.value().toFloat(), coupled.maximum().toFloat());
}

} // namespace
} // namespace zok::testing
