/*
 * Tests edits to the item list of a line array: adding, replacing, removing, and changing the
 * number of speakers. An edit is accepted only if the neighbours it would create connect and the
 * top item has a hang mode that suits the array. The refused edits checked here leave the products
 * as they were, and where a recorder is attached they send no notice. The remaining tests cover
 * what is derived from the list, namely labels, counts, the load limit and the hang state.
 */
#include "model/tests/ArrayFixtures.h"
#include "model/tests/VenueTestSupport.h"

#include "definitions/SafetyData.h"

#include <gtest/gtest.h>

namespace zok::testing {
namespace {

class LineArrayItems : public ArrayFixture
{
};

TEST_F(LineArrayItems, IndexesOutsideTheListAreRefusedAndMinusOneAppends)
{
    LineArray array;
    fill(array, {"FLY", "A"});
    NoticeRecorder recorder(&array);
    // The array holds two items, so 3 lies beyond the end, and -2 does not share the meaning of
    // -1. The third call has a valid index and fails because the product is unknown.
    EXPECT_FALSE(array.addItemForProduct("A", 3, false, false));
    EXPECT_FALSE(array.addItemForProduct("A", -2, false, false));
    EXPECT_FALSE(array.addItemForProduct("MISSING", -1, false, false));
    EXPECT_TRUE(recorder.notices.empty());
    EXPECT_TRUE(array.addItemForProduct("A", -1, false, false));
    EXPECT_EQ(productsOf(array), QStringList({"FLY", "A", "A"}));
}

TEST_F(LineArrayItems, AProductWithoutHangModesNeverTopsTheArrayButHangsBelowOneListingIt)
{
    LineArray array;
    // Refused even in an empty array, where there is no neighbour to disagree with: the top item
    // needs a hang mode of its own.
    EXPECT_FALSE(array.addItemForProduct("NOHANG", 0, false, false));
    fill(array, {"A"});
    EXPECT_FALSE(array.addItemForProduct("NOHANG", 0, false, false));
    EXPECT_TRUE(array.addItemForProduct("NOHANG", -1, false, false));
    EXPECT_EQ(productsOf(array), QStringList({"A", "NOHANG"}));
    // Nothing is listed below it.
    EXPECT_FALSE(array.addItemForProduct("A", -1, false, false));
}

TEST_F(LineArrayItems, ReplacingAFlownTopByAStackOnlyProductNeedsKeepHangModeAndStackableItems)
{
    LineArray array;
    fill(array, {"A", "A", "A"});
    // Used just to ask whether a placement would work. The item inserted later is a separate one
    // made with new.
    LineArrayItem ground(nullptr, "GROUND");
    // The two questions differ in the last flag alone. Without it the flown array refuses a
    // product that can only be stacked; with it the array may switch to stacked if its other items
    // allow that.
    EXPECT_FALSE(array.canPlaceItem(&ground, 0, true, false));
    EXPECT_TRUE(array.canPlaceItem(&ground, 0, true, true));

    // A flybar lists its module only when flown, so a stack through it cannot
    // switch to stacked, though the new top lists the flybar.
    add("TOPFLY", {splay("FLY", 0.0, 0, Both)}, {mode("hang", false)}, false);
    LineArray framed;
    fill(framed, {"TOPFLY", "FLY", "A"});
    EXPECT_FALSE(framed.canPlaceItem(&ground, 0, true, true));

    auto* top = new LineArrayItem(&array, "GROUND");
    ASSERT_TRUE(array.insertItem(top, 0, true, false, true));
    // Still three items: the new top takes the place of the old one and does not push it down.
    EXPECT_EQ(productsOf(array), QStringList({"GROUND", "A", "A"}));
    EXPECT_TRUE(array.isGroundStacked());
}

TEST_F(LineArrayItems, RemovingAnItemBetweenTwoThatDoNotConnectIsRefused)
{
    LineArray array;
    fill(array, {"FLY", "A", "NOHANG"});
    NoticeRecorder recorder(&array);
    // First and last index are both included, so this names the middle item alone. Without it
    // "NOHANG" would hang directly below "FLY", which does not list it.
    EXPECT_FALSE(array.removeItems(1, 1, false));
    EXPECT_EQ(productsOf(array), QStringList({"FLY", "A", "NOHANG"}));
    EXPECT_TRUE(recorder.notices.empty());

    // The array has three items, so the range 5 to 7 lies outside it and is refused.
    EXPECT_FALSE(array.removeItems(5, 7, false));
    // Removing everything from the middle down joins no new pair of items, so nothing has to
    // connect and the edit is accepted.
    EXPECT_TRUE(array.removeItemAndBelow(array.itemAt(1), true));
    EXPECT_EQ(productsOf(array), QStringList({"FLY"}));
}

TEST_F(LineArrayItems, RemovingTheTopSwitchesTheNewTopToAMatchingModeOrIsRefused)
{
    add("INVERTING", {splay("A", 0.0, 0, Both)}, {mode("hang inverted", false, true)}, false);
    // Offers both ways of hanging, so it can take over from an inverted top once that is removed.
    add("TWOWAY", {splay("A", 0.0, 0, Both)}, {mode("hang", false), mode("hang inverted", false, true)}, false);
    add("TOP", {splay("TWOWAY", 0.0, 0, Both), splay("A", 0.0, 0, Both)}, {mode("hang inverted", false, true)},
        false);

    LineArray array;
    fill(array, {"TOP", "TWOWAY", "A"});
    ASSERT_TRUE(array.hangInvertsSpeakers());
    // Below an inverted top the item's own mode stays at "hang". It is changed only when the item
    // becomes the top, so that the array goes on hanging the same way.
    EXPECT_EQ(array.itemAt(1)->hangStyle()->currentMode().name, "hang");
    ASSERT_TRUE(array.removeItems(0, 0, false));
    EXPECT_EQ(array.firstItem()->hangStyle()->currentMode().name, "hang inverted");

    // "A" offers no inverted hanging mode.
    LineArray refused;
    fill(refused, {"TOP", "A"});
    EXPECT_FALSE(refused.removeItems(0, 0, false));
    EXPECT_EQ(productsOf(refused), QStringList({"TOP", "A"}));
}

TEST_F(LineArrayItems, SpeakerCountGrowsAndShrinksTheLeadingRun)
{
    LineArray array;
    fill(array, {"FRAME", "A", "A", "A", "A", "FRAME"});
    NoticeRecorder recorder(&array);
    // 51 and 0 are out of range and 4 is the present count, so none of the three calls changes
    // anything.
    array.setSpeakerCount(51);
    array.setSpeakerCount(0);
    array.setSpeakerCount(4);
    EXPECT_TRUE(recorder.notices.empty());

    array.setSpeakerCount(6);
    EXPECT_EQ(productsOf(array), QStringList({"FRAME", "A", "A", "A", "A", "A", "A", "FRAME"}));
    // With six modules after the frame, the lowest of the run is at index 6.
    const LineArrayItem* lowest = array.itemAt(6);
    const LineArrayItem* top = array.itemAt(1);
    array.setSpeakerCount(4);
    EXPECT_EQ(productsOf(array), QStringList({"FRAME", "A", "A", "A", "A", "FRAME"}));
    // The run shrinks from its lower end: the top module is still the same object, and the lowest
    // one is no longer found.
    EXPECT_EQ(array.itemAt(1), top);
    EXPECT_EQ(array.indexOfItem(lowest), -1);
    EXPECT_EQ(recorder.notices.back().flags, node::BaseNode::Notice::UndoableEdit);
    EXPECT_EQ(array.countLeadingSameProduct(), 4);

    // Modules of the first product are passed over among those of the second.
    LineArray mixed;
    // The leading run of "SUB" ends at the first "A", which gives 1. The second product is "A":
    // the count passes over "FRAME" and "SUB", finds the other "A" and ends with 2.
    fill(mixed, {"SUB", "A", "FRAME", "SUB", "A", "NOHANG"});
    EXPECT_EQ(mixed.countLeadingSameProduct(), 1);
    EXPECT_EQ(mixed.countSecondProduct(), 2);
}

TEST_F(LineArrayItems, LabelsCountModulesAndPartsFromTheTopOrForStackedSubwoofersFromTheBottom)
{
    LineArray flown;
    // Modules are numbered and frames get letters in two separate counts, so the last frame is "B"
    // and not "D".
    fill(flown, {"FRAME", "A", "A", "FRAME"});
    QStringList labels;
    for (int i = 0; i < flown.itemCount(); ++i)
        labels << flown.itemLabelAt(i);
    EXPECT_EQ(labels, QStringList({"A", "1", "2", "B"}));
    EXPECT_EQ(flown.itemLabelAt(4), QString());

    LineArray stacked;
    // Stacked with a subwoofer, both counts start at the bottom: the lowest frame is "A", the
    // module above it "1", the subwoofer "2" and the top frame "B".
    fill(stacked, {"FRAME", "SUB", "A", "FRAME"});
    stack(stacked);
    ASSERT_TRUE(stacked.containsSubwoofer());
    labels.clear();
    for (const LineArrayItem* item : stacked.items())
        labels << stacked.itemLabel(item);
    EXPECT_EQ(labels, QStringList({"B", "2", "1", "A"}));
}

TEST_F(LineArrayItems, AModuleCarriesAtMostItsMaximumHangBelowIt)
{
    ZokDefinitionFile limited;
    limited.ident = "LIMITED";
    limited.hangModes.append(mode("hang", false));
    limited.connectionData = std::make_unique<ConnectionData>();
    limited.connectionData->splays["A"].push_back(splay("A", 0.0, 0, Both));
    limited.safetyData = std::make_unique<SafetyData>();
    // With two items below the first one the array is within the limit; with three below, four in
    // all, it is over.
    limited.safetyData->max_hang = 3;
    DefinitionLibrary::instance()->addDefinition(limited);

    LineArray array;
    fill(array, {"LIMITED", "A", "A"});
    EXPECT_FALSE(array.firstItem()->tooManyItemsBelow());
    // A second fill appends to the array and does not start it afresh, so the array now has four
    // items.
    fill(array, {"A"});
    EXPECT_TRUE(array.firstItem()->tooManyItemsBelow());
    EXPECT_FALSE(array.itemAt(1)->tooManyItemsBelow());
}

TEST_F(LineArrayItems, ProductsPutOnTopInOneStepOnlyWhenTheWholeSequenceConnects)
{
    LineArray array;
    fill(array, {"A"});
    NoticeRecorder recorder(&array);
    // "NOHANG" may hang below another product but lists nothing below itself, so it would not
    // connect to the "A" already there. In the next call one unknown product refuses the whole
    // sequence.
    EXPECT_FALSE(array.insertProducts("FLY", {"NOHANG"}, false));
    EXPECT_FALSE(array.insertProducts("FLY", {"A", "MISSING"}, false));
    EXPECT_TRUE(recorder.notices.empty());
    EXPECT_TRUE(array.insertProducts("FLY", {"A", "A"}, false));
    EXPECT_EQ(productsOf(array), QStringList({"FLY", "A", "A", "A"}));
    // The flybar takes no number, so the item at index 3 is the third module.
    EXPECT_EQ(array.itemLabelAt(3), "3");
}

TEST_F(LineArrayItems, HangStateFollowsTheTopItemsMode)
{
    LineArray array;
    // An empty array has no top item to ask and counts as flown and not inverted.
    EXPECT_TRUE(array.isFlown());
    EXPECT_FALSE(array.hangInvertsFlybar());
    fill(array, {"A", "A"});
    EXPECT_FALSE(array.containsSubwoofer());
    stack(array);
    EXPECT_TRUE(array.isGroundStacked());
    EXPECT_EQ(array.connectionsFor(array.itemAt(1)).size(), 3u);
    EXPECT_TRUE(array.connectionsFor(array.itemAt(0)).empty());
}

} // namespace
} // namespace zok::testing
