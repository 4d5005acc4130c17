/*
 * Checks what happens to the items of a line array when it is cloned, copied into, batch edited,
 * removed or added to a document. Arrays are built from short product lists and compared by those
 * lists, by item addresses and by the values set on them. Recorders at the model and at an item
 * show which changes get through, since notices travel from the parts of an item up to the
 * document. The last two tests cover what joining a document changes in an array: its device
 * binding and its detection mode.
 */
#include "model/tests/ArrayFixtures.h"
#include "model/tests/VenueTestSupport.h"

#include "model/Equalizer.h"
#include "model/Model.h"
#include "model/Speaker.h"

#include <gtest/gtest.h>

#include <vector>

namespace zok::testing {
namespace {

class LineArrayCopy : public ArrayFixture
{
};

TEST_F(LineArrayCopy, AClonesItemsSplaysAndEqualizerMatchWithoutParentOrNetworkPosition)
{
    Model model;
    auto* array = new LineArray(&model);
    model.addArray(array);
    // The frame takes index 0, so the modules with splays and the changed speaker equalizer sit at
    // 1 to 3.
    fill(*array, {"FLY", "A", "A", "A"});
    array->itemAt(2)->setSplayIndex(1);
    array->itemAt(3)->setSplayIndex(2);
    array->equalizer()->setPEQGain(3, 4.5f);
    array->itemAt(1)->speaker()->equalizer()->setPEQFreq(0, 250.0f);
    array->setAimAngle(0.5f);
    // Set so that its absence in the clone means something: a copy must not land on the same spot
    // of the network view.
    array->setViewMetadata(networkPositionKey, QPointF(10, 20));

    // The caller owns the clone, which has no parent although its source belongs to a model.
    std::unique_ptr<AbstractLineArray> cloned(array->clone());
    auto* copy = dynamic_cast<LineArray*>(cloned.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), nullptr);
    EXPECT_FALSE(copy->viewMetadata(networkPositionKey).isValid());
    EXPECT_EQ(productsOf(*copy), productsOf(*array));
    for (int i = 0; i < array->itemCount(); ++i)
        EXPECT_EQ(copy->itemAt(i)->splayIndex(), array->itemAt(i)->splayIndex()) << i;
    EXPECT_FLOAT_EQ(copy->equalizer()->peqGain(3), 4.5f);
    EXPECT_FLOAT_EQ(copy->itemAt(1)->speaker()->equalizer()->peqFreq(0), 250.0f);
    EXPECT_FLOAT_EQ(copy->aimAngle(), 0.5f);
    // The items must belong to the clone; with the source as their parent, their notices would
    // reach the wrong array.
    EXPECT_EQ(copy->itemAt(1)->parent(), copy);
}

TEST_F(LineArrayCopy, NoticesOfItemsDuringABatchReachNoListener)
{
    Model model;
    auto* array = new LineArray(&model);
    model.addArray(array);
    fill(*array, {"A", "A"});
    NoticeRecorder atModel(&model);
    NoticeRecorder atItem(array->itemAt(1));
    array->setBatchEdit(true);
    array->itemAt(1)->setSplayIndex(2);
    array->itemAt(1)->notifyChanged(false, true);
    array->itemAt(1)->hangStyle()->setStyle("stack");
    array->setBatchEdit(false);
    // Checked after the batch has ended, so the notices were dropped and not held back for later.
    // The splay index shows that the edit itself took effect.
    EXPECT_TRUE(atModel.notices.empty());
    EXPECT_TRUE(atItem.notices.empty());
    EXPECT_EQ(array->itemAt(1)->splayIndex(), 2);

    // The same call as during the batch is now heard, which proves that the recorder was connected
    // all along.
    array->itemAt(1)->notifyChanged(false, true);
    EXPECT_FALSE(atModel.notices.empty());
}

TEST_F(LineArrayCopy, TheDeeperPartsOfItemsAreSilentWhileTheArrayIsBatchEditedOrDestroyed)
{
    Model model;
    auto* array = new LineArray(&model);
    model.addArray(array);
    fill(*array, {"A", "A"});
    NoticeRecorder atModel(&model);
    array->setBatchEdit(true);
    // These changes start below the item, in its speaker's equalizer and its network device, and
    // must be stopped on their way up as well.
    array->itemAt(1)->speaker()->equalizer()->setPEQGain(2, 3.0f);
    array->itemAt(1)->networkDevice()->setDevice("dev-2", "Left-2");
    array->setBatchEdit(false);
    EXPECT_TRUE(atModel.notices.empty());

    // The document announces the array's removal; nothing of it is heard afterwards.
    model.removeArray(array);
    ASSERT_FALSE(atModel.notices.empty());
    // The last notice comes from the model itself, so no part of the array spoke up while it was
    // taken down.
    EXPECT_EQ(atModel.notices.back().source, &model);
}

TEST_F(LineArrayCopy, CopyingFromAnArrayOfAnotherFirstProductStartsAfresh)
{
    LineArray source;
    fill(source, {"FRAME", "A", "A"});
    LineArray target;
    fill(target, {"A", "A", "A", "A"});
    const LineArrayItem* formerTop = target.firstItem();
    // The first products differ, "A" against "FRAME", so the items are built anew instead of being
    // matched one by one.
    target.copyFrom(source);
    EXPECT_EQ(productsOf(target), QStringList({"FRAME", "A", "A"}));
    EXPECT_NE(target.firstItem(), formerTop);

    // With the same first product the items are copied in place and the surplus goes.
    LineArray longer;
    fill(longer, {"FRAME", "A", "A", "A", "A"});
    const LineArrayItem* kept = longer.itemAt(1);
    longer.copyFrom(source);
    EXPECT_EQ(productsOf(longer), QStringList({"FRAME", "A", "A"}));
    // The same address shows that the item was reused, so pointers to items that stay remain
    // valid.
    EXPECT_EQ(longer.itemAt(1), kept);
}

TEST_F(LineArrayCopy, TheDocumentHearsEachItemACopyIntoALiveArrayRemoves)
{
    Model model;
    auto* array = new LineArray(&model);
    model.addArray(array);
    fill(*array, {"A", "A", "A"});
    // The addresses are noted before the copy and are just compared afterwards, never followed,
    // because the items are gone by then.
    const node::BaseNode* surplus[] = {array->itemAt(1), array->itemAt(2)};
    LineArray source;
    fill(source, {"A"});
    NoticeRecorder atModel(&model);
    array->copyFrom(source);

    std::vector<const node::BaseNode*> removed;
    for (const node::BaseNode::Notice& notice : atModel.notices)
        if (notice.kind == node::BaseNode::Notice::Removed)
            removed.push_back(notice.source);
    // Each surplus item is announced once, from the top down, and the array's own change comes
    // after them, when the list is complete.
    EXPECT_EQ(removed, std::vector<const node::BaseNode*>({surplus[0], surplus[1]}));
    ASSERT_FALSE(atModel.notices.empty());
    EXPECT_EQ(atModel.notices.back().source, array);
    EXPECT_EQ(atModel.notices.back().kind, int(node::BaseNode::Notice::Changed));
}

TEST_F(LineArrayCopy, JoiningADocumentReleasesADeviceBoundThere)
{
    Model model;
    auto* first = new LineArray(&model);
    model.addArray(first);
    fill(*first, {"A"});
    ASSERT_TRUE(first->firstItem()->networkDevice()->setDevice("dev-1", "Left"));

    auto* second = new LineArray();
    fill(*second, {"A"});
    // Outside a document the same device can be bound again. The clash shows when the array joins,
    // and then the newcomer gives way.
    ASSERT_TRUE(second->firstItem()->networkDevice()->setDevice("dev-1", "Left"));
    model.addArray(second);
    EXPECT_FALSE(second->firstItem()->networkDevice()->hasDevice());
    EXPECT_TRUE(first->firstItem()->networkDevice()->hasDevice());
}

TEST_F(LineArrayCopy, AnArrayTakesTheVenuesDetectionModeWhenItJoinsAndWhenTheVenueChanges)
{
    Model model;
    // The mode is set before the array exists, so the array can get Wide from joining alone; on
    // its own it starts as Narrow.
    model.venue()->setVenueDetection(Wide);
    auto* array = new LineArray();
    EXPECT_EQ(array->venueDetectionMode(), Narrow);
    NoticeRecorder recorder(array);
    model.addArray(array);
    EXPECT_EQ(array->venueDetectionMode(), Wide);
    EXPECT_EQ(recorder.notices.front().flags, node::BaseNode::Notice::UndoableEdit);

    // This array just has the model as its parent and is not passed to addArray, yet it takes the
    // mode and follows later changes too.
    LineArray inside(&model);
    EXPECT_EQ(inside.venueDetectionMode(), Wide);
    model.venue()->setVenueDetection(Sweep);
    model.venue()->notifyChanged(false, true);
    EXPECT_EQ(array->venueDetectionMode(), Sweep);
    EXPECT_EQ(inside.venueDetectionMode(), Sweep);
}

} // namespace
} // namespace zok::testing
