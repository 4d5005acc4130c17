/*
 * Checks how an Equalizer behaves in use: its presets, the way modules of one product in a
 * LineArray share settings, and the complex response it yields. The module tests append speakers
 * to an array, edit one equalizer and read the others back; whether the edit travels hangs on the
 * array's lockProc switch. The response tests need no array: they evaluate loose equalizers at a
 * handful of frequencies and compare the results with each other or with a known factor.
 */
#include "model/tests/SpeakerFixture.h"
#include "model/tests/VenueTestSupport.h"

#include "assistant/services/BandValues.h"
#include "engine/XferFxn.h"
#include "model/Equalizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace zok::testing {
namespace {

using Notice = node::BaseNode::Notice;

// The whole flags value is compared, so a notice that combines UndoableEdit with other flags is
// not counted.
int undoableNotices(const NoticeRecorder& recorder)
{
    int count = 0;
    for (const Notice& notice : recorder.notices)
        count += notice.flags == Notice::UndoableEdit ? 1 : 0;
    return count;
}

class EqualizerModules : public SpeakerFixture
{
protected:
    // The item is used without a check, so it has to be appended first.
    Equalizer* equalizerOf(int item) const { return array.itemAt(item)->speaker()->equalizer(); }

    LineArray array;
};

TEST(EqualizerPreset, TheSubwooferPresetMovesTheLowPassOnlyWhereItsRangesAllow)
{
    Equalizer plain(nullptr);
    EXPECT_EQ(plain.peqBandCount(), 10);
    EXPECT_EQ(plain.filterBandCount(), 2);

    Equalizer sub(nullptr, Equalizer::SteerableSubwooferPreset);
    eq_data::FilterT key;
    // Filters are addressed by key: the lookup takes a kind and a band index and fills in the key
    // that the calls below need.
    ASSERT_TRUE(sub.findFilterKey(eq_data::FilterT(eq_data::LPF, 0, 0), 0, &key));
    EXPECT_FLOAT_EQ(sub.filterFreq(key), 80.0f);
    EXPECT_EQ(sub.filterSubtype(key), 15);
    // The band's default is 80 as well, not just its current value.
    EXPECT_FLOAT_EQ(sub.bandForFilter(key)->freq.defaultAsFloat(), 80.0f);

}

TEST_F(EqualizerModules, ANewModuleTakesTheSettingsOfTheFirstModuleOfItsProduct)
{
    for (const bool locked : {true, false}) {
        LineArray modules;
        modules.setLockProc(locked);
        append(modules, "PLAIN");
        append(modules, "PLAIN");
        // The lock is lifted so that the two gains can differ; under it the -2 of the second
        // module would replace the 4 of the first. The difference is what tells a copy of the
        // first module from a copy of the latest.
        modules.setLockProc(false);
        modules.itemAt(0)->speaker()->equalizer()->setPEQGain(3, 4.0f);
        modules.itemAt(1)->speaker()->equalizer()->setPEQGain(3, -2.0f);
        modules.setLockProc(locked);
        Speaker* added = append(modules, "PLAIN");
        ASSERT_NE(added, nullptr);
        EXPECT_FLOAT_EQ(added->equalizer()->peqGain(3), 4.0f) << locked;
    }
}

TEST_F(EqualizerModules, WithLockedProcessingAnEditReachesEveryModuleOfTheProductOnce)
{
    for (int i = 0; i < 3; ++i)
        append(array, "PLAIN");
    ASSERT_TRUE(array.lockProc());
    // Attached once the modules are in place, so that just the edit below is counted.
    NoticeRecorder first(equalizerOf(0)), second(equalizerOf(1)), third(equalizerOf(2));
    equalizerOf(1)->setPEQGain(2, 5.0f);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(equalizerOf(i)->peqGain(2), 5.0f) << i;
    // A module reached through the lock reports the edit exactly once, while the one edited
    // directly is held to at least one.
    EXPECT_EQ(undoableNotices(first), 1);
    EXPECT_EQ(undoableNotices(third), 1);
    EXPECT_GE(undoableNotices(second), 1);

    // Unlocking keeps the values already spread: the other two modules stay at 5 when the first
    // goes to -3.
    array.setLockProc(false);
    equalizerOf(0)->setPEQGain(2, -3.0f);
    EXPECT_FLOAT_EQ(equalizerOf(0)->peqGain(2), -3.0f);
    EXPECT_FLOAT_EQ(equalizerOf(1)->peqGain(2), 5.0f);
    EXPECT_FLOAT_EQ(equalizerOf(2)->peqGain(2), 5.0f);
}

TEST_F(EqualizerModules, BandsPastedAtOnceArriveWholeOnEveryModule)
{
    for (int i = 0; i < 3; ++i)
        append(array, "PLAIN");
    // Six bands with gains from -2.5 to 2.5 and frequencies from 200 to 1200, all different, so a
    // band that lands in the wrong place shows up.
    Equalizer clipboard(nullptr);
    clipboard.setNumPEQBands(6);
    for (int band = 0; band < 6; ++band) {
        clipboard.setPEQGain(band, float(band) - 2.5f);
        clipboard.setPEQFreq(band, 200.0f * float(band + 1));
    }
    clipboard.clearFilterBands();
    // The paste goes to the first module alone. The lock, which the previous test finds on in a
    // new array, carries it to the others.
    equalizerOf(0)->copyBands(clipboard);
    for (int i = 0; i < 3; ++i) {
        const Equalizer& module = *equalizerOf(i);
        ASSERT_EQ(module.peqBandCount(), 6) << i;
        EXPECT_EQ(module.filterBandCount(), 0) << i;
        for (int band = 0; band < 6; ++band) {
            EXPECT_FLOAT_EQ(module.peqGain(band), float(band) - 2.5f) << i << " " << band;
            EXPECT_FLOAT_EQ(module.peqFreq(band), 200.0f * float(band + 1)) << i << " " << band;
        }
    }
}

class EqualizerResponse : public ::testing::Test
{
protected:
    // The response comes back as a raw pointer that the caller has to delete, so it is wrapped at
    // once.
    static std::unique_ptr<XferFxn> responseOf(const Equalizer& equalizer)
    {
        return std::unique_ptr<XferFxn>(equalizer.response(frequencies));
    }

    static inline const std::vector<double> frequencies{63.0, 250.0, 1000.0, 4000.0, 16000.0};
};

TEST_F(EqualizerResponse, OffIsUnityAndMuteOrDelayChangeNothing)
{
    Equalizer shaped(nullptr);
    // A band, the gain and the polarity are all moved away from neutral, so a result of 1 + 0i can
    // come from nothing but the switch.
    shaped.setPEQGain(2, 6.0f);
    shaped.setGain(6.0f);
    shaped.setInvert(true);
    shaped.setEnabled(false);
    const auto off = responseOf(shaped);
    for (double f : frequencies) {
        EXPECT_DOUBLE_EQ(off->ValueAt(f, false).R, 1.0) << f;
        EXPECT_DOUBLE_EQ(off->ValueAt(f, false).X, 0.0) << f;
    }
    shaped.setEnabled(true);
    const auto loud = responseOf(shaped);
    // Neither the mute nor a delay of 20 shows in the response, so a caller that needs silence has
    // to look at the mute state itself.
    shaped.setMuted(true);
    shaped.setDelay(20.0f);
    const auto muted = responseOf(shaped);
    for (double f : frequencies) {
        EXPECT_NEAR(muted->ValueAt(f, false).R, loud->ValueAt(f, false).R, 1e-12) << f;
        EXPECT_NEAR(muted->ValueAt(f, false).X, loud->ValueAt(f, false).X, 1e-12) << f;
    }
}

TEST_F(EqualizerResponse, GainAndPolarityScaleTheBandsAndOnlyFiltersIgnoreTheParametricSwitch)
{
    Equalizer plain(nullptr);
    plain.setPEQGain(2, 6.0f);
    Equalizer turned(nullptr);
    turned.setPEQGain(2, 6.0f);
    turned.setGain(6.0f);
    turned.setInvert(true);
    const auto a = responseOf(plain);
    const auto b = responseOf(turned);
    for (double f : frequencies) {
        const ecomplex x = a->ValueAt(f, false);
        const ecomplex y = b->ValueAt(f, false);
        // 6 dB is a factor of 10^(6/20) = 1.99526, and the inversion makes it negative. The
        // absolute 1e-9 keeps the tolerance above zero where a component is close to 0.
        EXPECT_NEAR(y.R, -1.99526 * x.R, 1e-4 * std::fabs(x.R) + 1e-9) << f;
        EXPECT_NEAR(y.X, -1.99526 * x.X, 1e-4 * std::fabs(x.X) + 1e-9) << f;
    }

    // With the parametric bands off only the filters shape the response.
    Equalizer filtersOnly(nullptr);
    Equalizer peqOff(nullptr);
    // Both get the same high-pass, which leaves the gain of band 2 and the parametric switch as
    // the differences between them.
    for (Equalizer* each : {&filtersOnly, &peqOff}) {
        eq_data::FilterT highPass;
        ASSERT_TRUE(each->findFilterKey(eq_data::FilterT(eq_data::HPF, 0, 0), 0, &highPass));
        each->setFilterFreq(highPass, 1000.0f);
        each->setFilterSubtype(highPass, 4u);
    }
    peqOff.setPEQGain(2, 6.0f);
    peqOff.setPEQAllEnabled(false);
    const auto c = responseOf(filtersOnly);
    const auto d = responseOf(peqOff);
    for (double f : frequencies)
        EXPECT_NEAR(d->ValueAt(f, false).Magnitude(), c->ValueAt(f, false).Magnitude(), 1e-9) << f;
    // At 63 Hz, far below the filter's 1000 Hz, little may be left. This proves that the filter is
    // at work, as two flat responses would pass the comparison above too.
    EXPECT_LT(d->ValueAt(63.0, false).Magnitude(), 0.1);
}

} // namespace
} // namespace zok::testing
