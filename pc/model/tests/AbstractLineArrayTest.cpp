/*
 * Exercises the queries and settings an array answers as a whole, on arrays filled from the
 * fixture's hand-made catalogue. Each test builds its own LineArray, changes it through the
 * setters and compares both the values read back and the notices sent. Listeners are attached only
 * after the preparing calls, so the notices counted come from the step under test.
 */
#include "model/tests/ArrayFixtures.h"
#include "model/tests/VenueTestSupport.h"

#include <gtest/gtest.h>

namespace zok::testing {
namespace {

using Notice = node::BaseNode::Notice;

class ArrayBase : public ArrayFixture
{
};

TEST_F(ArrayBase, AnArrayWithoutSpeakersAnswersFalseToEveryProductQuery)
{
    LineArray empty;
    LineArray frames;
    // "FRAME" has a definition but no acoustic data, so this array holds one item and still counts
    // as having no speaker. An "all items" query must therefore not come out true merely because
    // there was nothing to test.
    fill(frames, {"FRAME"});
    for (const LineArray* array : {&empty, &frames}) {
        EXPECT_FALSE(array->allItemsSubwoofers());
        EXPECT_FALSE(array->allItemsDmv());
        EXPECT_FALSE(array->allItemsQk5());
        EXPECT_FALSE(array->hasSteerableItem());
        EXPECT_FALSE(array->hasDmvItem(AbstractLineArray::AnyDmv));
        EXPECT_FALSE(array->hasSpeakerItem());
        EXPECT_EQ(array->processingKind(), AbstractLineArray::PlainProcessing);
    }
    EXPECT_TRUE(empty.AbstractLineArray::getItems().empty());
    EXPECT_EQ(frames.AbstractLineArray::getItems().size(), 1u);
}

TEST_F(ArrayBase, ExtendTypesAreUndoableOnAMixedArrayAndHeldAtZeroForSubwoofers)
{
    LineArray mixed;
    fill(mixed, {"SUB", "A"});
    EXPECT_FALSE(mixed.allItemsSubwoofers());
    NoticeRecorder heardMixed(&mixed);
    mixed.setExtendTargetCoverageTypeFront(1);
    EXPECT_EQ(mixed.extendTargetCoverageTypeFront(), 1);
    ASSERT_EQ(heardMixed.notices.size(), 1u);
    EXPECT_EQ(heardMixed.notices[0].flags, Notice::UndoableEdit);

    LineArray subs;
    fill(subs, {"SUB", "SUB"});
    EXPECT_TRUE(subs.allItemsSubwoofers());
    NoticeRecorder heardSubs(&subs);
    // With subwoofers alone the 3 is dropped: the value stays 0 and no notice goes out, so no undo
    // step arises from an edit without effect.
    subs.setExtendTargetCoverageTypeRear(3);
    EXPECT_EQ(subs.extendTargetCoverageTypeRear(), 0);
    EXPECT_TRUE(heardSubs.notices.empty());

    // A file value out of range falls back to 0 and not to the nearest limit: 7 gives 0, not 3.
    EXPECT_EQ(AbstractLineArray::extendTypeFromFile(7), 0);
    EXPECT_EQ(AbstractLineArray::extendTypeFromFile(-1), 0);
    EXPECT_EQ(AbstractLineArray::extendTypeFromFile(3), 3);
}

// Listens for every change of the fractions and checks their order each time.
class FractionOrder : public node::BaseNode::Listener
{
public:
    explicit FractionOrder(AbstractLineArray& array) : array(array) { array.addListener(this); }
    ~FractionOrder() override { array.removeListener(this); }
    void nodeChanged(const node::BaseNode::Notice&) override
    {
        ++changes;
        EXPECT_LE(array.airlossFrontFraction(), array.airlossBackFraction());
    }

    AbstractLineArray& array;
    int changes = 0;
};

TEST_F(ArrayBase, ResettingTheAirLossFractionsKeepsTheFrontBeforeTheBack)
{
    LineArray array;
    // The back goes up first, because the front is held at the back: 0.9 would not be reached
    // while the back was lower.
    array.setAirlossBackFraction(0.95f);
    array.setAirlossFrontFraction(0.9f);
    FractionOrder order(array);
    array.resetAirlossFractions();
    // Coming from 0.9 and 0.95, the front has to drop before the back, or the back would be held
    // at 0.9. The listener checks the pair at each of the four notices.
    EXPECT_EQ(array.airlossFrontFraction(), 0.33333334f);
    EXPECT_EQ(array.airlossBackFraction(), 0.6666667f);
    EXPECT_EQ(order.changes, 4);

    // The front never passes the back, nor the back the front.
    array.setAirlossFrontFraction(0.9f);
    EXPECT_EQ(array.airlossFrontFraction(), 0.6666667f);
    array.setAirlossBackFraction(0.1f);
    EXPECT_EQ(array.airlossBackFraction(), 0.6666667f);
}

TEST_F(ArrayBase, AirLossDistancesAreFractionsOfTheCoverageRange)
{
    LineArray array;
    array.setCoverageStart(10000.0f, false);
    array.setCoverageEnd(40000.0f, false);
    // The range is 30000 long and the fractions start at a third and two thirds: 10000 + 10000 =
    // 20000 and 10000 + 20000 = 30000.
    EXPECT_FLOAT_EQ(array.airlossFrontDistance(), 20000.0f);
    EXPECT_FLOAT_EQ(array.airlossBackDistance(), 30000.0f);
    float front = -1.0f;
    float back = -1.0f;
    AbstractLineArray::airlossModeFractions(AbstractLineArray::AirlossFarHalf, front, back);
    EXPECT_EQ(front, 0.5f);
    EXPECT_EQ(back, 1.0f);
}

TEST_F(ArrayBase, AnItemIsNetworkBoundThroughItsArray)
{
    LineArray array;
    fill(array, {"A", "A"});
    EXPECT_FALSE(isNetworkBound(array.itemAt(0)));
    ASSERT_NE(array.itemAt(1)->networkDevice(), nullptr);
    // Only the second item gets a device, yet the first one reports itself bound afterwards.
    array.itemAt(1)->networkDevice()->setDevice("id-1", "Left-2");
    EXPECT_TRUE(array.hasNetworkBinding());
    EXPECT_TRUE(isNetworkBound(array.itemAt(0)));
    EXPECT_FALSE(isNetworkBound(nullptr));
}

} // namespace
} // namespace zok::testing
