/*
 * Pins down how one equalizer band describes itself and reports changes. A band holds numeric type
 * and subtype codes plus its position; filterType() turns these into a FilterT key, and the key
 * tests fix the mapping from codes to kinds. The stock tests reshape a band through the make
 * functions, which write values and defaults together. The relay tests attach counting listeners,
 * because a parameter change travels through its band to the band's listeners, and copying must
 * not carry listeners along.
 */
#include "assistant/services/BandValues.h"
#include "assistant/services/FilterT.h"

#include <QDebug>
#include <gtest/gtest.h>

namespace zok {
namespace {

using eq_data::FilterT;

// Keeps the last sender and parameter next to the count, so a test can tell which band and which
// value caused the call.
class CountingBandListener : public BandValues::Listener {
public:
    void bandValueChanged(BandValues* band, Param* param) override
    {
        ++calls;
        lastBand = band;
        lastParam = param;
    }
    int calls = 0;
    BandValues* lastBand = nullptr;
    Param* lastParam = nullptr;
};

TEST(FilterKey, DefaultBandHasPeqKey)
{
    const BandValues band;
    const FilterT key = band.filterType();
    EXPECT_EQ(key.kind(), eq_data::PEQ);
    EXPECT_EQ(key.subtype(), 0);
    EXPECT_EQ(key.index(), 0u);
    EXPECT_EQ(key.toString(), "FilterT(PEQ,0)");
}

TEST(FilterKey, ShelfBandKeyFollowsTheShelfTable)
{
    BandValues band;
    // Type code 3 covers both shelf directions, so the subtype has to choose the kind: 7 gives HSF
    // with key subtype 5, while 8 gives LSF with the same 5.
    band.type.setInt(3u);
    band.subtype.setInt(7u);
    band.index = 2;
    const FilterT key = band.filterType();
    EXPECT_EQ(key.kind(), eq_data::HSF);
    EXPECT_EQ(key.subtype(), 5);
    EXPECT_EQ(key.index(), 2u);
}

TEST(FilterKey, TypeCodesMapToKindsAndBack)
{
    struct Case {
        uint32_t code, subtype;
        uint8_t kind, keySubtype;
        uint32_t uiType;
    };
    // The first two columns go in, the last three are expected. Different codes can meet in one
    // kind: 5/1 and 6/0 both give NOTCH with 6. Pairs outside the tables, such as 3/9, 5/4 and
    // 10/0, become InvalidKind, whose uiType 4 is the same as that of Gain.
    const Case cases[] = {
        {0, 0, eq_data::PEQ, 0, 0},      {1, 6, eq_data::LPF, 0, 1},   {2, 3, eq_data::HPF, 0, 2},
        {3, 0, eq_data::LSF, 2, 3},      {3, 4, eq_data::HSF, 4, 3},   {3, 8, eq_data::LSF, 5, 3},
        {4, 0, eq_data::Gain, 0, 4},     {5, 0, eq_data::BPF, 0, 7},   {5, 1, eq_data::NOTCH, 0, 6},
        {5, 2, eq_data::APF, 1, 8},      {5, 3, eq_data::APF, 2, 9},   {6, 0, eq_data::NOTCH, 0, 6},
        {7, 0, eq_data::BPF, 0, 7},      {8, 0, eq_data::APF, 1, 8},   {9, 0, eq_data::APF, 2, 9},
        {3, 9, eq_data::InvalidKind, 0, 4}, {5, 4, eq_data::InvalidKind, 0, 4},
        {10, 0, eq_data::InvalidKind, 0, 4},
    };
    for (const Case& c : cases) {
        // The odd start values expose leftovers: for 1/6 the subtype 9 must turn into 0, while
        // position 12 has to survive.
        FilterT key(eq_data::PEQ, 9, 12);
        key.set(c.code, c.subtype);
        EXPECT_EQ(key.kind(), c.kind) << c.code << "/" << c.subtype;
        EXPECT_EQ(key.subtype(), c.keySubtype) << c.code << "/" << c.subtype;
        EXPECT_EQ(key.index(), 12u) << "set keeps the index";
        EXPECT_EQ(key.uiTypeIndex(), c.uiType) << c.code << "/" << c.subtype;
    }
}

TEST(FilterKey, InvalidKindPrintsError)
{
    FilterT key;
    key.set(3, 9);
    EXPECT_EQ(key.kind(), 0xFF);
    EXPECT_EQ(key.toString(), "FilterT(Error,0)");
    EXPECT_EQ(FilterT(eq_data::HPF, 0, 1).toString(), "FilterT(HPF,1)");

    QString printed;
    // The temporary stream ends with this statement, so its text has reached the string before the
    // comparison; trimming takes off spacing that a debug stream may add.
    QDebug(&printed) << FilterT(eq_data::HPF, 0, 1);
    EXPECT_EQ(printed.trimmed(), "FilterT(HPF,1)");
}

TEST(FilterKey, ShelfIndexRoundTrip)
{
    for (uint32_t shelf = 0; shelf < 9; ++shelf) {
        FilterT key;
        key.set(3, shelf);
        // The way back needs kind and key subtype together, because shelves 7 and 8 share key
        // subtype 5 and differ in HSF against LSF.
        EXPECT_EQ(key.shelfSubtypeIndex(), shelf);
    }
    // Without a match the answer is 2, which is also the index of a real low shelf, so the result
    // alone does not tell a hit from a miss.
    EXPECT_EQ(FilterT(eq_data::LSF, 4, 0).shelfSubtypeIndex(), 2u) << "there is no low shelf of subtype 4";
    EXPECT_EQ(FilterT(eq_data::PEQ, 0, 0).shelfSubtypeIndex(), 2u);
}

// Equality rests on kind and position, which lets a key written with subtype 0 find a band whose
// own key carries another subtype.
TEST(FilterKey, EqualityIgnoresSubtypeAndReservedBits)
{
    EXPECT_EQ(FilterT(eq_data::APF, 1, 3), FilterT(eq_data::APF, 2, 3));
    EXPECT_NE(FilterT(eq_data::APF, 1, 3), FilterT(eq_data::APF, 1, 4));
    EXPECT_NE(FilterT(eq_data::HPF, 0, 3), FilterT(eq_data::LPF, 0, 3));
    // 16384 is 2 to the power of 14, so the position wraps to 5 and must not spill into the two
    // top bits.
    FilterT wide(eq_data::PEQ, 0, 16384 + 5);
    EXPECT_EQ(wide.index(), 5u) << "only 14 bits of the position are kept";
    EXPECT_EQ(wide.bits() >> 30, 0u);
}

TEST(BandValuesStock, MakeShelfGivesStockShelves)
{
    BandValues high;
    high.makeShelf(4);
    EXPECT_EQ(high.filterType().kind(), eq_data::HSF);
    EXPECT_FLOAT_EQ(high.freq.toFloat(), 15000.0f);
    EXPECT_FLOAT_EQ(high.q.toFloat(), 12.0f);
    EXPECT_FLOAT_EQ(high.freq.defaultAsFloat(), 15000.0f);

    BandValues low;
    low.makeShelf(2);
    EXPECT_EQ(low.filterType().kind(), eq_data::LSF);
    EXPECT_FLOAT_EQ(low.freq.toFloat(), 30.0f);
}

TEST(BandValuesStock, MakeHighAndLowPassSetValuesAndDefaults)
{
    BandValues band;
    // Switched off first, so the check further down proves that the make call turns the band on.
    band.enabled.setBool(false);
    band.makeHighPass();
    EXPECT_EQ(band.type.toInt(), 2);
    EXPECT_FLOAT_EQ(band.freq.toFloat(), 50.0f);
    EXPECT_TRUE(band.enabled.toBool());
    band.freq.setFloat(80.0f);
    // Goes back to the defaults that makeHighPass wrote: 80 becomes 50, and the type stays 2
    // instead of falling back to 0.
    band.reset();
    EXPECT_FLOAT_EQ(band.freq.toFloat(), 50.0f) << "50 Hz became the default";
    EXPECT_EQ(band.type.toInt(), 2);

    band.makeLowPass();
    EXPECT_EQ(band.filterType().kind(), eq_data::LPF);
    EXPECT_FLOAT_EQ(band.freq.defaultAsFloat(), 10000.0f);
}

TEST(BandValuesStock, ThroughLimitDependsOnPassDirection)
{
    BandValues band;
    band.thruHack = true;
    band.thruFreqLimit = 30.0f;
    band.makeHighPass();
    // 25 Hz is below the 30 Hz limit, which counts as beyond it for a high-pass; for a low-pass,
    // beyond means above the limit.
    band.freq.setFloat(25.0f);
    EXPECT_TRUE(band.isBeyondThruLimit());
    band.makeLowPass();
    band.freq.setFloat(25.0f);
    EXPECT_FALSE(band.isBeyondThruLimit());
    band.thruHack = false;
    // 20000 Hz is far above the 30 Hz limit, so the false answer comes from the switch alone.
    band.freq.setFloat(20000.0f);
    EXPECT_FALSE(band.isBeyondThruLimit());
}

TEST(BandValuesStock, QAndGainByType)
{
    BandValues band;
    EXPECT_TRUE(band.hasQ());
    band.makeShelf(5);
    EXPECT_TRUE(band.hasQ());
    band.makeShelf(7);
    EXPECT_FALSE(band.hasQ());
    EXPECT_TRUE(band.hasGain());
    band.makeHighPass();
    EXPECT_FALSE(band.hasQ());
    EXPECT_FALSE(band.hasGain());
}

TEST(BandValuesRelay, ParamChangesReachBandListeners)
{
    BandValues band;
    CountingBandListener listener;
    band.addListener(&listener);
    // Adding the same listener twice must not double the calls, and a single removal has to detach
    // it completely.
    band.addListener(&listener);
    band.gain.setFloat(3.0f);
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(listener.lastBand, &band);
    EXPECT_EQ(listener.lastParam, &band.gain);
    band.removeListener(&listener);
    band.q.setFloat(4.0f);
    EXPECT_EQ(listener.calls, 1);
}

TEST(BandValuesRelay, CopyNotifiesTargetListenersPerChangedParamOnly)
{
    BandValues source;
    CountingBandListener sourceA, sourceB;
    source.addListener(&sourceA);
    source.addListener(&sourceB);
    source.freq.setFloat(1000.0f);
    source.gain.setFloat(-4.0f);
    source.name = "kick";
    source.thruHack = true;
    source.index = 6;
    // The setters above already reached the source's listeners; the counts restart so that the
    // assignment alone is measured.
    sourceA.calls = sourceB.calls = 0;

    BandValues target;
    CountingBandListener targetA, targetB;
    target.addListener(&targetA);
    target.addListener(&targetB);
    // Assignment compares parameter by parameter: freq and gain differ and are announced, while q
    // is equal and stays silent. Name, position and the through switch move over without a call.
    target = source;

    EXPECT_EQ(targetA.calls, 2) << "freq and gain changed";
    EXPECT_EQ(targetB.calls, 2);
    EXPECT_EQ(sourceA.calls + sourceB.calls, 0);
    EXPECT_EQ(target.name, "kick");
    EXPECT_TRUE(target.thruHack);
    EXPECT_EQ(target.index, 6);

    target.q.setFloat(8.0f);
    EXPECT_EQ(targetA.calls, 3) << "the target keeps its own listeners";
    EXPECT_EQ(sourceA.calls, 0);

    // Copy construction has to tie the new parameters to the new band; ties taken over from the
    // source would report to the wrong listeners.
    BandValues copy(source);
    CountingBandListener copyListener;
    copy.addListener(&copyListener);
    copy.q.setFloat(9.0f);
    EXPECT_EQ(copyListener.calls, 1) << "a copied band relays its own values";
    EXPECT_EQ(sourceA.calls, 0) << "and never to the source's listeners";
}

} // namespace
} // namespace zok
