/*
 * Drives a whole equalizer through its public calls and checks stored values, signals and listener
 * callbacks together. Bands are addressed in two ways: by a flat index that runs through the
 * parametric bands, then the filter bands, then the overall gain, or by a FilterT key whose
 * position counts within its own list. Setters report by their result whether something changed,
 * and a changed band is announced by key, by index and to the data listeners. Later tests cover
 * the through switch, reset, copying, device ranges and destruction, where listeners may leave
 * while they are being told.
 */
#include "assistant/services/EQData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace zok {
namespace {

using eq_data::FilterT;

// Records what the data listener interface heard. A test declares it before the
// equalizer it listens to: the equalizer still tells it of its end when destroyed.
class RecordingDataListener : public EQData::DataListener {
public:
    void onPEQBandChanged(EQData*, int peqIndex) override { peqBands.push_back(peqIndex); }
    void onEnabledChanged(EQData*) override { ++enabledCalls; }
    void onPEQAllEnabledChanged(EQData*) override { ++peqAllCalls; }
    void onMutedChanged(EQData*) override { ++mutedCalls; }
    void onGainChanged(EQData*) override { ++gainCalls; }
    void onDelayChanged(EQData*) override { ++delayCalls; }
    void onFilterBandChanged(EQData*, FilterT key) override { filterKeys.push_back(key); }
    void onInvertChanged(EQData*) override { ++invertCalls; }
    void onEQDataDestroyed(EQData* data) override { destroyed = data; }

    std::vector<int> peqBands;
    std::vector<FilterT> filterKeys;
    int enabledCalls = 0, peqAllCalls = 0, mutedCalls = 0, gainCalls = 0, delayCalls = 0, invertCalls = 0;
    // Holds the address of an equalizer that is being destroyed, so it may be compared afterwards
    // but not dereferenced.
    EQData* destroyed = nullptr;
};

// Counts the change hook the document's equalizer nodes override.
class CountingEQData : public EQData {
public:
    using EQData::EQData;
    // Calls made while the EQData constructor runs do not arrive here, since virtual dispatch
    // reaches this class only once its own construction has begun.
    void notifyChanged() override { ++changes; }
    int changes = 0;
};

// Brings a computed centre to the one decimal of the expected table, for example 1995.26 to
// 1995.3.
float tenth(float value)
{
    return std::round(value * 10.0f) / 10.0f;
}

TEST(EQDataInit, TenOctaveBandsAndStockFilters)
{
    const EQData data(10, true);
    // The centres are powers of ten with exponents from 1.5 to 4.2 in steps of 0.3. Band 5
    // therefore lands on 10 to the power of 3, exactly 1000 Hz, and neighbours are almost an
    // octave apart.
    const float expected[] = {31.6f, 63.1f, 125.9f, 251.2f, 501.2f, 1000.0f, 1995.3f, 3981.1f, 7943.3f, 15848.9f};
    ASSERT_EQ(data.peqBandCount(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_FLOAT_EQ(tenth(data.peqFreq(i)), expected[i]) << i;
        EXPECT_FLOAT_EQ(data.bandAt(i)->freq.defaultAsFloat(), data.peqFreq(i)) << i;
        EXPECT_EQ(data.bandAt(i)->index, i);
    }
    ASSERT_EQ(data.filterBandCount(), 2);
    FilterT key;
    // This lookup counts within the filter list, so 0 is the high-pass although its flat index is
    // 10. Position 2 is past the end and gives false.
    ASSERT_TRUE(data.filterKeyAtFilterIndex(0, &key));
    EXPECT_EQ(key, FilterT(eq_data::HPF, 0, 0));
    EXPECT_FLOAT_EQ(data.filterFreq(key), 50.0f);
    ASSERT_TRUE(data.filterKeyAtFilterIndex(1, &key));
    EXPECT_EQ(key, FilterT(eq_data::LPF, 0, 1));
    EXPECT_FLOAT_EQ(data.filterFreq(key), 10000.0f);
    EXPECT_FALSE(data.filterKeyAtFilterIndex(2, &key));
}

TEST(EQDataInit, OtherCountsSpreadLogarithmicallyAndThirdOctaves)
{
    const EQData five(5, false);
    // Five bands split the range from 20 to 20000 Hz into six equal ratios, each the square root
    // of 10: 20 times 3.1623 is 63.25, then 200, and so on. The two ends themselves get no band.
    const float expected[] = {63.25f, 200.0f, 632.5f, 2000.0f, 6324.6f};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(five.peqFreq(i), expected[i], expected[i] * 2e-4) << i;
    EXPECT_EQ(five.filterBandCount(), 0);

    // With 31 bands the exponents run from 1.3 to 4.3 in steps of 0.1, so band 17 is 1000 Hz. The
    // first centre, 19.95 Hz, is kept as the default while the value itself is limited to 20.
    const EQData thirds(31, false);
    EXPECT_NEAR(thirds.bandAt(0)->freq.defaultAsFloat(), 19.95f, 0.01f);
    EXPECT_FLOAT_EQ(thirds.peqFreq(0), 20.0f) << "the value keeps to the band's lower limit";
    EXPECT_NEAR(thirds.peqFreq(17), 1000.0f, 0.01f);
    EXPECT_NEAR(thirds.peqFreq(30), 19952.6f, 0.1f);

    // A negative count is taken as no bands.
    const EQData none(-3, false);
    EXPECT_EQ(none.peqBandCount(), 0);
}

TEST(EQDataInit, RepeatedInitRebuildsTheFilters)
{
    EQData data(10, true);
    // The filter list is replaced, not extended: the count goes from 2 to 1 and back to 2. With
    // the last argument false a single filter is left.
    data.init(10, true, false);
    EXPECT_EQ(data.filterBandCount(), 1);
    data.init(10, true, true);
    EXPECT_EQ(data.filterBandCount(), 2);
}

TEST(EQDataBands, FlatIndexesKeysAndNeutralAnswers)
{
    EQData data(10, true);
    // Ten parametric bands take the flat indexes 0 to 9, the two filters 10 and 11, and the
    // overall gain follows at 12, so 13 is the first index out of range.
    BandValues* overall = data.bandAt(12);
    ASSERT_NE(overall, nullptr);
    EXPECT_EQ(overall, &data.gainBand());
    EXPECT_TRUE(data.isGainIndex(12));
    EXPECT_TRUE(data.isFilterIndex(10));
    EXPECT_FALSE(data.isFilterIndex(12));
    EXPECT_EQ(overall->filterType().kind(), eq_data::Gain);
    // There is one overall gain band, so a Gain key finds it whatever position the key carries;
    // here 7 matches nothing else.
    EXPECT_EQ(data.bandForFilter(FilterT(eq_data::Gain, 0, 7)), overall);
    EXPECT_EQ(data.indexOfBand(overall), 12);
    EXPECT_EQ(data.indexOfBand(data.bandAt(11)), 11);

    const BandValues foreign;
    EXPECT_EQ(data.indexOfBand(&foreign), -1);
    EXPECT_EQ(data.indexOfBand(nullptr), -1);
    EXPECT_EQ(data.bandAt(-1), nullptr);
    EXPECT_EQ(data.bandAt(13), nullptr);
    EXPECT_EQ(data.bandForFilter(FilterT(eq_data::HPF, 0, 5)), nullptr);
    // Flat index 10 exists but belongs to the high-pass. The parametric getters accept their own
    // list only and answer 0 or false outside it.
    EXPECT_FLOAT_EQ(data.peqFreq(10), 0.0f);
    EXPECT_FLOAT_EQ(data.peqGain(-1), 0.0f);
    EXPECT_EQ(data.peqSubtype(99), 0);
    EXPECT_FALSE(data.isPEQEnabled(10));
    EXPECT_FLOAT_EQ(data.freqAt(13), 0.0f);
    EXPECT_FALSE(data.setFilterFreq(13, 100.0f));
    EXPECT_FALSE(data.setFilterFreq(FilterT(eq_data::HPF, 0, 5), 100.0f));
    EXPECT_FALSE(data.setPEQFreq(10, 100.0f));
    FilterT key;
    EXPECT_FALSE(data.filterKeyAt(13, &key));
    EXPECT_FALSE(data.findFilterKey(FilterT(eq_data::HSF, 0, 0), 0, &key));
}

TEST(EQDataBands, KeyLookupModes)
{
    EQData data(4, true);
    data.setPEQType(2, 3u, 1u); // band 2 becomes a shelf: its key is HSF, not PEQ
    // In the starting mode a key must equal the band's own key. Band 1 is still PEQ and is found,
    // while band 2 now answers to HSF and no longer to PEQ.
    EXPECT_EQ(data.bandForFilter(FilterT(eq_data::PEQ, 0, 1)), data.bandAt(1));
    EXPECT_EQ(data.bandForFilter(FilterT(eq_data::PEQ, 0, 2)), nullptr);
    EXPECT_EQ(data.bandForFilter(FilterT(eq_data::HPF, 0, 0)), data.bandAt(4));

    // Mode 2 lets a PEQ key address the parametric list by position, whatever type the band has
    // taken on.
    data.setKeyLookupMode(2);
    EXPECT_EQ(data.bandForFilter(FilterT(eq_data::PEQ, 0, 2)), data.bandAt(2));
    // In mode 1 the key's position serves as a flat index and its kind is not compared, so HPF 0
    // yields parametric band 0 instead of the filter at 4.
    data.setKeyLookupMode(1);
    EXPECT_EQ(data.bandForFilter(FilterT(eq_data::HPF, 0, 0)), data.bandAt(0));
    EXPECT_EQ(data.bandForFilter(FilterT(eq_data::LPF, 0, 1)), data.bandAt(1));
}

TEST(EQDataBands, FindKeysByKindAndShelf)
{
    EQData data(0, true);
    // The high-pass and low-pass hold positions 0 and 1, so the shelves land on 2 (low), 3 (high)
    // and 4 (low).
    data.addShelfBand(0);
    data.addShelfBand(1);
    data.addShelfBand(2);
    FilterT key;
    // The second argument counts matches from 0: match 1 is the second low shelf, at position 4.
    // With -1 the last match is returned, here the same band.
    ASSERT_TRUE(data.findFilterKey(FilterT(eq_data::LSF, 0, 0), 1, &key));
    EXPECT_EQ(key, FilterT(eq_data::LSF, 0, 4));
    ASSERT_TRUE(data.findFilterKey(FilterT(eq_data::LSF, 0, 0), -1, &key));
    EXPECT_EQ(key.index(), 4u);
    ASSERT_TRUE(data.findShelfKey(7, 0, &key));
    EXPECT_EQ(key, FilterT(eq_data::HSF, 0, 3));
    EXPECT_FALSE(data.findShelfKey(6, 2, &key));
}

TEST(EQDataBands, SetFilterBandOverwritesInPlaceOrAppends)
{
    RecordingDataListener listener;
    EQData data(2, true);
    data.addDataListener(&listener);

    // A band read from a file may carry any position; the list decides it.
    BandValues incoming;
    incoming.makeHighPass();
    incoming.freq.setFloat(120.0f);
    incoming.index = 7;
    const FilterT highPass(eq_data::HPF, 0, 0);
    // The list already holds a band with this key, so its values are replaced and the count stays
    // 2. The incoming position 7 must give way to 0, or the band could no longer be found by its
    // key.
    data.setFilterBand(highPass, incoming);
    EXPECT_EQ(data.filterBandCount(), 2);
    EXPECT_EQ(data.bandAt(2)->index, 0);
    EXPECT_EQ(data.bandForFilter(highPass), data.bandAt(2));
    EXPECT_FLOAT_EQ(data.filterFreq(highPass), 120.0f);

    BandValues shelf;
    shelf.makeShelf(1);
    shelf.index = 9;
    // No band has this key, so the shelf is appended. Its position becomes 2 instead of 9, and its
    // flat index is 4, after two parametric bands and two filters.
    data.setFilterBand(FilterT(eq_data::HSF, 0, 2), shelf);
    ASSERT_EQ(data.filterBandCount(), 3);
    EXPECT_EQ(data.bandAt(4)->index, 2);
    ASSERT_NE(data.bandForFilter(FilterT(eq_data::HSF, 0, 2)), nullptr);

    listener.filterKeys.clear();
    // Proves that the appended band is connected to the equalizer: the listener gets a key with
    // list position 2, not the flat index 4.
    data.setFilterGain(4, 3.0f);
    EXPECT_EQ(listener.filterKeys, std::vector<FilterT>{FilterT(eq_data::HSF, 0, 2)});
}

TEST(EQDataDelay, ClampsButAnnouncesTheAskedValue)
{
    RecordingDataListener listener;
    EQData data(0, false);
    data.addDataListener(&listener);
    std::vector<float> delays;
    QObject::connect(&data, &EQData::delayed, [&](float d) { delays.push_back(d); });

    // -1 is limited to 0, which the delay already holds, so there is no change and no signal.
    EXPECT_FALSE(data.setDelay(-1.0f));
    EXPECT_TRUE(delays.empty());
    // The stored value is limited to 1200 while the signal carries the 1500 asked for. Receivers
    // that need the effective delay have to read delay().
    EXPECT_TRUE(data.setDelay(1500.0f));
    EXPECT_FLOAT_EQ(data.delay(), 1200.0f);
    EXPECT_EQ(delays, std::vector<float>{1500.0f});
    EXPECT_EQ(listener.delayCalls, 1);
    // Equal to the limited value already stored, so nothing changes even though the last announced
    // number was 1500.
    EXPECT_FALSE(data.setDelay(1200.0f));
}

TEST(EQDataDelay, DisabledDelayReadsAsItsMinimum)
{
    EQData data(0, false);
    data.setDelay(5.0f);
    std::vector<bool> enabledSignals;
    std::vector<float> delays;
    QObject::connect(&data, &EQData::delayEnabledChanged, [&](bool e) { enabledSignals.push_back(e); });
    QObject::connect(&data, &EQData::delayed, [&](float d) { delays.push_back(d); });

    // Switching off sends two signals, the switch and a delay of 0, so a receiver that follows
    // only the delay hears about it as well.
    EXPECT_TRUE(data.setDelayEnabled(false));
    EXPECT_EQ(enabledSignals, std::vector<bool>{false});
    EXPECT_EQ(delays, std::vector<float>{0.0f});
    EXPECT_FLOAT_EQ(data.delay(), 0.0f);
    EXPECT_FALSE(data.setDelayEnabled(false));

    // New limits also replace the stored delay by the third argument: 5 would fit between 2 and
    // 100, yet 3 is read once the delay is on again. Until then the getter gives the new minimum,
    // 2.
    data.setDelayLimits(2.0f, 100.0f, 3.0f);
    EXPECT_FLOAT_EQ(data.delay(), 2.0f);
    data.setDelayEnabled(true);
    EXPECT_FLOAT_EQ(data.delay(), 3.0f);
}

TEST(EQDataSlots, GainAndQRefusedWhereTheTypeHasNone)
{
    EQData data(10, true);
    // Type code 6 is a notch, which has a Q but no gain.
    data.setPEQType(0, 6u, 0u);
    EXPECT_FALSE(data.setPEQGain(0, 3.0f));
    EXPECT_FLOAT_EQ(data.peqGain(0), 0.0f);
    EXPECT_TRUE(data.setPEQQ(0, 5.0f)) << "a notch has a Q";

    data.setPEQType(1, 3u, 4u);
    EXPECT_FALSE(data.setPEQQ(1, 5.0f));
    data.setPEQType(1, 3u, 7u);
    EXPECT_TRUE(data.setPEQQ(1, 5.0f));
    EXPECT_FLOAT_EQ(data.peqQ(1), 5.0f);

    EXPECT_FALSE(data.setFilterGain(10, 3.0f)) << "a high-pass has no gain";
    // The filter setter is more lenient than the parametric one: it reports success on a
    // high-pass, whose Q the getter then hides behind 0.
    EXPECT_TRUE(data.setFilterQ(10, 3.0f)) << "Q is taken on any filter band";
    EXPECT_FLOAT_EQ(data.qAt(10), 0.0f) << "but reads as 0 where the type has none";
}

TEST(EQDataSlots, ValuesThatAreNoFiniteNumberAreRefused)
{
    EQData data(4, true);
    // Values other than 0 are set first, so a refusal can be told from a fall back to zero.
    data.setGain(-3.0f);
    data.setDelay(2.0f);
    const float before[] = {data.peqFreq(1), data.peqGain(1), data.peqQ(1), data.freqAt(4), data.qAt(4)};
    // Limiting alone would not do: it would turn an infinity into the end of the range and report
    // a change. NaN compares false with any number and could slip through range checks.
    for (const float bad : {std::nanf(""), INFINITY, -INFINITY}) {
        EXPECT_FALSE(data.setGain(bad));
        EXPECT_FALSE(data.setDelay(bad));
        EXPECT_FALSE(data.setPEQFreq(1, bad));
        EXPECT_FALSE(data.setPEQGain(1, bad));
        EXPECT_FALSE(data.setPEQQ(1, bad));
        EXPECT_FALSE(data.setFilterFreq(4, bad));
        EXPECT_FALSE(data.setFilterGain(4, bad));
        EXPECT_FALSE(data.setFilterQ(4, bad));
    }
    EXPECT_FLOAT_EQ(data.gain(), -3.0f);
    EXPECT_FLOAT_EQ(data.delay(), 2.0f);
    const float after[] = {data.peqFreq(1), data.peqGain(1), data.peqQ(1), data.freqAt(4), data.qAt(4)};
    for (size_t i = 0; i < std::size(before); ++i)
        EXPECT_FLOAT_EQ(after[i], before[i]) << i;
}

TEST(EQDataSlots, RelativeFrequencyIsAPercentage)
{
    EQData data(10, true);
    ASSERT_TRUE(data.setFilterFreq(10, 1000.0f));
    // The change is relative to the current value: 1000 Hz plus 10 percent gives 1100 Hz.
    EXPECT_TRUE(data.setFilterBandRelativeFreq(FilterT(eq_data::HPF, 0, 0), 10.0f));
    EXPECT_NEAR(data.freqAt(10), 1100.0f, 0.01f);

    // Half of 200 Hz is asked for; a range that starts at 200 Hz leaves it unchanged.
    ASSERT_TRUE(data.setFilterFreq(10, 200.0f));
    EXPECT_TRUE(data.setFilterBandRelativeFreq(10, -50.0f));
    EXPECT_NEAR(data.freqAt(10), 100.0f, 0.01f);
    // Sets the range and the frequency at once, bringing 100 back up to 200. Half of that is
    // limited to 200 again, so the next call reports no change.
    data.setFilterFreqLimits(FilterT(eq_data::HPF, 0, 0), 200.0f, 20000.0f, 200.0f);
    EXPECT_FALSE(data.setFilterBandRelativeFreq(10, -50.0f));
    EXPECT_FLOAT_EQ(data.freqAt(10), 200.0f);
    EXPECT_TRUE(data.setGain(2.0f));
    // Unlike the frequency, the relative gain is added, not scaled: 2 minus 5 gives -3.
    EXPECT_TRUE(data.setGainBandRelativeGain(-5.0f));
    EXPECT_FLOAT_EQ(data.gain(), -3.0f);
}

TEST(EQDataSignals, EveryBandChangeComesWithKeyThenIndex)
{
    EQData data(10, true);
    std::vector<QString> heard;
    // Both overloads write into one list, so the comparison below also fixes their order: the key
    // signal comes before the index signal.
    QObject::connect(&data, qOverload<FilterT, float>(&EQData::filterFreqChanged),
                     [&](FilterT key, float f) { heard.push_back(key.toString() + QString(" %1").arg(f)); });
    QObject::connect(&data, qOverload<int, float>(&EQData::filterFreqChanged),
                     [&](int index, float f) { heard.push_back(QString("%1 %2").arg(index).arg(f)); });

    // The signals carry the limited 20000, not the 30000 asked for, which differs from how the
    // delay is announced.
    data.setFilterFreq(11, 30000.0f);
    data.setPEQFreq(3, 440.0f);
    data.setPEQFreq(3, 440.0f);
    EXPECT_EQ(heard, (std::vector<QString>{"FilterT(LPF,1) 20000", "11 20000", "FilterT(PEQ,3) 440", "3 440"}));

    std::vector<QString> enabled;
    QObject::connect(&data, qOverload<FilterT, bool>(&EQData::filterEnabledChanged),
                     [&](FilterT key, bool e) { enabled.push_back(key.toString() + (e ? " on" : " off")); });
    // Turns the band into a shelf, whose own key would be HSF. The signal must still say PEQ, so
    // that receivers can match it to the parametric list.
    data.setPEQType(4, 3u, 1u);
    data.setPEQEnabled(4, false);
    EXPECT_EQ(enabled, std::vector<QString>{"FilterT(PEQ,4) off"}) << "parametric slots name the band by a PEQ key";
}

TEST(EQDataSignals, DataListenersFollowEveryKindOfBand)
{
    RecordingDataListener listener;
    CountingEQData data(10, true);
    data.addDataListener(&listener);
    // Registered twice on purpose: the single gain and band reports below show that a duplicate is
    // ignored.
    data.addDataListener(&listener);
    data.changes = 0;

    data.setPEQGain(2, 4.0f);
    data.setGain(-2.0f);
    data.setFilterFreq(10, 80.0f);
    data.setMuted(true);
    data.setInvert(true);
    data.setEnabled(false);
    data.setPEQAllEnabled(false);

    EXPECT_EQ(listener.peqBands, std::vector<int>{2});
    EXPECT_EQ(listener.gainCalls, 1);
    ASSERT_EQ(listener.filterKeys.size(), 1u);
    EXPECT_EQ(listener.filterKeys[0], FilterT(eq_data::HPF, 0, 0));
    EXPECT_EQ(listener.mutedCalls + listener.invertCalls + listener.enabledCalls + listener.peqAllCalls, 4);
    // Seven setters changed something, and the change hook ran once for each of them.
    EXPECT_EQ(data.changes, 7);
    EXPECT_FALSE(data.isPEQEnabled(2)) << "the parametric switch masks every band";

    data.removeDataListener(&listener);
    data.setPEQGain(2, 5.0f);
    EXPECT_EQ(listener.peqBands.size(), 1u);
}

TEST(EQDataSignals, GrowingListsKeepRelayingEveryBand)
{
    RecordingDataListener listener;
    EQData data(2, false);
    data.addDataListener(&listener);
    // The listener is attached before the lists grow, so bands created later must be connected
    // too, and the existing ones must keep their connection if the list moves its storage.
    data.setNumPEQBands(40);
    data.addPEQBand();
    data.addFilterBand(2, 0)->makeHighPass();
    data.addShelfBand(3);
    listener.peqBands.clear();
    listener.filterKeys.clear();

    data.setPEQGain(0, 1.0f);
    // Forty bands plus one added make 40 the last parametric index; the added high-pass follows at
    // 41 and the shelf at 42, with list position 1.
    data.setPEQGain(40, 1.0f);
    data.setFilterFreq(41, 60.0f);
    EXPECT_EQ(listener.peqBands, (std::vector<int>{0, 40}));
    EXPECT_EQ(listener.filterKeys.size(), 1u);
    EXPECT_EQ(data.bandAt(40)->index, 40);
    EXPECT_EQ(data.bandAt(42)->index, 1);
}

TEST(EQDataThrough, HighPassSwitchesToThroughBelowItsLimit)
{
    EQData data(0, true);
    BandValues* band = data.bandAt(0);
    ASSERT_TRUE(data.setFilterSubtype(0, 15u));
    band->thruHack = true;
    // The high-pass starts at 50 Hz, above the 25 Hz limit, so the filter is still in normal
    // operation with subtype 15 after this.
    data.setupThruHack(0, 25.0f);
    EXPECT_TRUE(data.hasThruHack(0));
    EXPECT_FALSE(data.hasThruHack(1));

    std::vector<uint32_t> byKey, byIndex;
    QObject::connect(&data, qOverload<FilterT, uint32_t>(&EQData::filterSubtypeChanged),
                     [&](FilterT, uint32_t s) { byKey.push_back(s); });
    QObject::connect(&data, qOverload<int, uint32_t>(&EQData::filterSubtypeChanged),
                     [&](int, uint32_t s) { byIndex.push_back(s); });

    // 20 Hz is below the limit: subtype 15 is put aside and the live subtype becomes 0, announced
    // by both signals.
    data.setFilterFreq(0, 20.0f);
    EXPECT_EQ(data.subtypeAt(0), 0);
    EXPECT_EQ(byKey, std::vector<uint32_t>{0u});
    EXPECT_EQ(byIndex, std::vector<uint32_t>{0u});

    // While through, a new subtype replaces the saved one and the live value stays 0, hence the
    // false result. The 3 takes effect when the frequency returns to 30 Hz.
    EXPECT_FALSE(data.setFilterSubtype(0, 3u));
    EXPECT_EQ(data.subtypeAt(0), 0) << "only remembered while through";
    EXPECT_EQ(byIndex.back(), 0u);

    data.setFilterFreq(0, 30.0f);
    EXPECT_EQ(data.subtypeAt(0), 3);
    EXPECT_EQ(byKey.back(), 3u);
    EXPECT_EQ(byIndex.back(), 3u);

    // Above the limit 0 is an ordinary subtype and is applied directly; the saved 3 is left as it
    // was.
    EXPECT_TRUE(data.setFilterSubtype(0, 0u));
    EXPECT_EQ(data.subtypeAt(0), 0);
    EXPECT_EQ(band->thruSavedSubtype, 3u);
}

TEST(EQDataThrough, SavedMinimumComesBack)
{
    EQData data(0, true);
    BandValues* band = data.bandAt(1);
    band->thruHack = true;
    band->subtype.setInt(5u);
    // A minimum of 1 would keep the subtype from reaching 0. It therefore has to be lowered while
    // the filter is through and put back together with the saved 5.
    band->subtype.setMinimum(1u);
    data.setupThruHack(1, 18000.0f);

    // For a low-pass the limit works upwards: 19000 Hz is beyond 18000, and 12000 is back inside.
    data.setFilterFreq(1, 19000.0f);
    EXPECT_EQ(data.subtypeAt(1), 0);
    EXPECT_EQ(band->subtype.minimumAsInt(), 0);
    data.setFilterFreq(1, 12000.0f);
    EXPECT_EQ(data.subtypeAt(1), 5);
    EXPECT_EQ(band->subtype.minimumAsInt(), 1);
}

TEST(EQDataReset, ResetPeqBandNamesItByPeqKey)
{
    EQData data(10, true);
    data.setPEQType(3, 3u, 1u);
    std::vector<FilterT> keys;
    std::vector<int> indexes;
    QObject::connect(&data, qOverload<FilterT>(&EQData::resettedFilterBand), [&](FilterT k) { keys.push_back(k); });
    QObject::connect(&data, qOverload<int>(&EQData::resettedFilterBand), [&](int i) { indexes.push_back(i); });
    data.resetPEQBand(3);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].kind(), eq_data::PEQ);
    EXPECT_EQ(keys[0].index(), 3u);
    EXPECT_EQ(indexes, std::vector<int>{3});
    EXPECT_EQ(data.peqType(3), 0);
    // Index 10 is the high-pass in flat counting but lies outside the parametric list, so nothing
    // is reset or announced.
    data.resetPEQBand(10);
    EXPECT_EQ(indexes.size(), 1u);
}

TEST(EQDataReset, ResetRestoresEverythingAndSignalsOnce)
{
    EQData data(10, true);
    data.setGain(-6.0f);
    data.setDelay(10.0f);
    data.setMuted(true);
    data.setInvert(true);
    data.setPEQAllEnabled(false);
    data.setPEQGain(1, 6.0f);
    data.setFilterFreq(11, 5000.0f);
    int resets = 0;
    QObject::connect(&data, &EQData::resetted, [&] { ++resets; });

    data.reset();
    EXPECT_EQ(resets, 1);
    EXPECT_FLOAT_EQ(data.gain(), 0.0f);
    EXPECT_FLOAT_EQ(data.delay(), 0.0f);
    EXPECT_FALSE(data.isMuted());
    EXPECT_FALSE(data.isInverted());
    EXPECT_TRUE(data.isPEQAllEnabled());
    EXPECT_FLOAT_EQ(data.peqGain(1), 0.0f);
    EXPECT_FLOAT_EQ(data.freqAt(11), 10000.0f);

    // One band is moved away from its default, so the index list shows that resetWithSignals
    // announces this frequency and stays silent for bands that did not change.
    data.setPEQFreq(2, 900.0f);
    std::vector<int> freqIndexes;
    QObject::connect(&data, qOverload<int, float>(&EQData::filterFreqChanged),
                     [&](int i, float) { freqIndexes.push_back(i); });
    data.resetWithSignals();
    EXPECT_EQ(freqIndexes, std::vector<int>{2});
    EXPECT_EQ(resets, 2);
}

TEST(EQDataCopy, CopyFromTakesValuesAndBandsButNotFlags)
{
    EQData source(5, true);
    source.setGain(-4.0f);
    source.setDelay(7.5f);
    source.setInvert(true);
    source.setMuted(true);
    source.setPEQGain(4, 3.0f);
    source.addShelfBand(1);
    source.setDelayHidden(true);

    RecordingDataListener listener;
    EQData target(10, false);
    target.addDataListener(&listener);
    std::vector<float> gains;
    int resets = 0;
    QObject::connect(&target, &EQData::gainChanged, [&](float g) { gains.push_back(g); });
    QObject::connect(&target, &EQData::resetted, [&] { ++resets; });

    // The target's ten bands and empty filter list are replaced by five bands and three filters.
    // The gain is announced once and the reset signal closes the copy, while the hidden flag of
    // the delay stays with the source.
    target.copyFrom(source);
    EXPECT_EQ(target.peqBandCount(), 5);
    EXPECT_EQ(target.filterBandCount(), 3);
    EXPECT_FLOAT_EQ(target.peqGain(4), 3.0f);
    EXPECT_FLOAT_EQ(target.peqFreq(0), source.peqFreq(0));
    EXPECT_FLOAT_EQ(target.delay(), 7.5f);
    EXPECT_TRUE(target.isInverted());
    EXPECT_TRUE(target.isMuted());
    EXPECT_EQ(gains, std::vector<float>{-4.0f});
    EXPECT_EQ(resets, 1);
    EXPECT_FALSE(target.isDelayHidden());

    listener.peqBands.clear();
    listener.filterKeys.clear();
    target.setPEQGain(4, 1.0f);
    // After five parametric bands and two filters, flat index 7 is the copied shelf, which does
    // have a gain to change.
    target.setFilterGain(7, 2.0f);
    EXPECT_EQ(listener.peqBands, std::vector<int>{4}) << "copied bands still report to the target";
    EXPECT_EQ(listener.filterKeys.size(), 1u);

    const EQData copy(source);
    EXPECT_EQ(copy.peqBandCount(), 5);
    EXPECT_FLOAT_EQ(copy.gain(), -4.0f);
    // Five parametric bands and three filters put the overall gain at flat index 8; its type must
    // survive copy construction too.
    EXPECT_EQ(copy.bandAt(copy.peqBandCount() + copy.filterBandCount())->filterType().kind(), eq_data::Gain);
}

TEST(EQDataCopy, PasteTakesOnlyVisibleBandsOfTheSameLayout)
{
    EQData source(10, true);
    source.setPEQGain(0, 5.0f);
    source.setPEQGain(1, 5.0f);
    // The hidden flag of the source decides what is pasted, so band 1 keeps its own gain of 0 in
    // the target.
    source.setPEQHidden(1, true);
    source.setGain(-9.0f);
    source.setEnabled(false);

    EQData other(5, true);
    // The layouts differ, five bands against ten, so the paste stops before the enabled switch is
    // taken over.
    other.pasteVisibleBands(source);
    EXPECT_TRUE(other.isEnabled()) << "a different number of bands pastes nothing";

    EQData target(10, true);
    int resets = 0;
    QObject::connect(&target, &EQData::resetted, [&] { ++resets; });
    target.pasteVisibleBands(source);
    EXPECT_FLOAT_EQ(target.peqGain(0), 5.0f);
    EXPECT_FLOAT_EQ(target.peqGain(1), 0.0f);
    EXPECT_FLOAT_EQ(target.gain(), 0.0f) << "the overall gain stays";
    EXPECT_FALSE(target.isEnabled());
    EXPECT_EQ(resets, 1);
}

TEST(EQDataCopy, CopyBandsTakesBothListsOnly)
{
    // With the last argument false the source has just a high-pass, which ends up at flat index 5
    // in the target.
    EQData source(5, true, false);
    source.setPEQGain(2, 4.0f);
    source.setGain(-8.0f);
    source.setMuted(true);

    RecordingDataListener listener;
    CountingEQData target(10, false, true);
    target.addDataListener(&listener);
    int resets = 0;
    QObject::connect(&target, &EQData::resetted, [&] { ++resets; });
    target.changes = 0;

    target.copyBands(source);
    EXPECT_EQ(target.peqBandCount(), 5);
    ASSERT_EQ(target.filterBandCount(), 1);
    EXPECT_EQ(target.bandAt(5)->filterType(), FilterT(eq_data::HPF, 0, 0));
    EXPECT_FLOAT_EQ(target.peqGain(2), 4.0f);
    EXPECT_FLOAT_EQ(target.gain(), 0.0f);
    EXPECT_FALSE(target.isMuted());
    EXPECT_EQ(resets, 1);
    // The number of hook calls during a band copy is left open; it has to run at least once so
    // that the change is noticed.
    EXPECT_GE(target.changes, 1);

    listener.peqBands.clear();
    target.setPEQGain(4, 1.0f);
    EXPECT_EQ(listener.peqBands, std::vector<int>{4});
}

TEST(EQDataLimits, DeviceRangesNarrowTheBands)
{
    EQData data(10, true);
    const FilterT peq3(eq_data::PEQ, 0, 3);
    data.setPEQQ(3, 40.0f);
    // Q limits keep the current value and only bring it into range: 40 becomes 10, not the default
    // 1.
    data.setFilterQLimits(peq3, 0.5f, 10.0f, 1.0f);
    EXPECT_FLOAT_EQ(data.peqQ(3), 10.0f);
    EXPECT_FLOAT_EQ(data.peqQMinimum(3), 0.5f);
    data.setFilterGainLimits(peq3, -12.0f, 6.0f, 0.0f);
    EXPECT_FLOAT_EQ(data.peqGainMaximum(3), 6.0f);

    // Frequency limits do set the value: 50 Hz would fit between 30 and 300, yet the third
    // argument, 90, is taken.
    data.setFilterFreqLimits(FilterT(eq_data::HPF, 0, 0), 30.0f, 300.0f, 90.0f);
    EXPECT_FLOAT_EQ(data.filterFreq(FilterT(eq_data::HPF, 0, 0)), 90.0f);
    EXPECT_FLOAT_EQ(data.filterFreqMinimum(FilterT(eq_data::HPF, 0, 0)), 30.0f);

    data.initFilterEnabled(FilterT(eq_data::LPF, 0, 1), false);
    EXPECT_FALSE(data.filterEnabled(FilterT(eq_data::LPF, 0, 1)));
    EXPECT_FALSE(data.isBandActive(11));

    data.setGainLimits(-20.0f, 10.0f, -3.0f);
    data.setGain(40.0f);
    EXPECT_FLOAT_EQ(data.gain(), 10.0f);
    // Resets the band directly, without a setter of the equalizer. The gain goes from the limited
    // 10 to the default -3 given with the limits.
    data.gainBand().reset();
    EXPECT_FLOAT_EQ(data.gain(), -3.0f);
}

// Leaves the data it follows as soon as that data goes away.
class DetachingListener : public RecordingDataListener {
public:
    void onEQDataDestroyed(EQData* data) override
    {
        RecordingDataListener::onEQDataDestroyed(data);
        // Changes the listener list from inside the callback that walks through it, so the
        // equalizer has to cope with removal during that walk.
        data->removeDataListener(this);
    }
};

TEST(EQDataLifetime, EveryListenerHearsTheDestructionEvenWhenOthersDetach)
{
    // Added first, so its removal happens before the second listener has been told; skipping an
    // entry at that moment would leave the second one without a call.
    DetachingListener first;
    RecordingDataListener second;
    EQData* address = nullptr;
    {
        EQData data(0, false);
        // Kept for comparison with what the listeners recorded; after the inner scope it no longer
        // points to a live object.
        address = &data;
        data.addDataListener(&first);
        data.addDataListener(&second);
    }
    EXPECT_EQ(first.destroyed, address);
    EXPECT_EQ(second.destroyed, address);
}

} // namespace
} // namespace zok
