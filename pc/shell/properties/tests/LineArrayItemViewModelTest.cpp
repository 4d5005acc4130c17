/*
 * Checks the rows for one item of a line array: the products that may replace it, its cardioid
 * option, its joint to the item above, the aim of its column within a group, and the summaries of
 * its speaker's settings. Some tests show the item and work through the editor, while others build
 * the view model directly on an item and need no editor. The combo setters take an index into the
 * matching list of names, and an index outside that list leaves the item as it was.
 */
#include "shell/properties/tests/ArrayRowsFixture.h"

#include "model/Speaker.h"
#include "model/SpeakerParameters.h"
#include "shell/properties/LineArrayItemViewModelObject.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace zok::testing {
namespace {

class ItemRows : public ArrayRowsFixture
{
protected:
    LineArrayItemViewModelObject* rows() const { return qobject_cast<LineArrayItemViewModelObject*>(viewModel()); }
};

TEST_F(ItemRows, OnlyOwnedProductsThatJoinBothNeighboursAreOffered)
{
    LineArray* array = addArray({"FULL", "FULL", "FULL"});
    // The middle item has a joint above and one below, so a replacement has to fit both.
    LineArrayItemViewModelObject middle(array->itemAt(1));
    EXPECT_TRUE(middle.productNames().isEmpty());
    EXPECT_EQ(middle.product(), -1);
    settings->setValue("inventory", QStringList{"SUBW", "JOIN"});
    // JOIN is owned too but is left out, because it does not join both FULL neighbours.
    EXPECT_EQ(middle.productNames(), (QStringList{"SUBW display"}));
    EXPECT_EQ(middle.product(), -1) << "its own product is not owned";

    settings->setValue("inventory", QStringList{"FULL", "SUBW", "JOIN"});
    EXPECT_EQ(middle.productNames(), (QStringList{"FULL display", "SUBW display"}));
    EXPECT_EQ(middle.product(), 0);
    // Kept only to compare addresses: changing the product puts another item in its place, and the
    // view model has to move on to that one.
    LineArrayItem* replaced = array->itemAt(1);
    NoticeRecorder notices(model);
    // The property name is the row's label with an underscore for the space. Index 1 of the two
    // names offered is SUBW.
    middle.setProperty("Speaker_Type", QVariant::fromValue(AbstractViewModelObject::ComboOption(1)));
    ASSERT_NE(middle.item(), replaced);
    EXPECT_EQ(middle.item(), array->itemAt(1));
    EXPECT_EQ(array->itemAt(1)->productId(), "SUBW");
    EXPECT_EQ(middle.product(), 1);
    EXPECT_EQ(middle.property("Front").toString(), "FSUBW");
    EXPECT_GT(notices.undoable(), 0);
    // Two products are offered, so only 0 and 1 are valid. These three indices must change nothing
    // in the array, which the list of product ids below confirms.
    for (const int index : {-1, 2, 9})
        middle.setProduct(AbstractViewModelObject::ComboOption(index));
    QStringList products;
    for (const LineArrayItem* item : array->items())
        products << item->productId();
    EXPECT_EQ(products, (QStringList{"FULL", "SUBW", "FULL"}));
}

TEST_F(ItemRows, TheTopOfAGroupColumnKeepsItsProduct)
{
    settings->setValue("inventory", QStringList{"FULL", "SUBW"});
    LineArrayGroup* group = addGroup();
    LineArray* column = addColumn(*group, {"FULL", "FULL"}, {0.0f, 0.0f, 6000.0f}, 0.0f);
    show({column->itemAt(0)});
    ASSERT_NE(rows(), nullptr);
    // The first item of a group's column cannot change its product, although SUBW is owned as
    // well. The item below it can.
    EXPECT_FALSE(enabled("Speaker Type"));
    show({column->itemAt(1)});
    EXPECT_TRUE(enabled("Speaker Type"));
    EXPECT_EQ(value("Speaker Type"), "FULL display");
    picture("property-editor-item");
}

TEST_F(ItemRows, CardioidOptionsAreShownWithoutTheirPrefix)
{
    LineArray* subs = addArray({"DMW18"});
    show({subs->firstItem()});
    ASSERT_TRUE(shown("Cardioid"));
    EXPECT_EQ(rows()->cardioidNames(), (QStringList{"Front", "Rear (1:1 Ratio)", "2:1"}));
    auto* combo = clickValue<QComboBox>("Cardioid");
    ASSERT_NE(combo, nullptr);
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Return);
    Speaker* speaker = subs->firstItem()->speaker();
    // The setting keeps its full text, and only the names in the combo drop the leading
    // "Cardioid". Writing the shown name back would store a different text.
    EXPECT_EQ(speaker->settingText(Speaker::cardioidType), "Cardioid Rear (1:1 Ratio)");
    EXPECT_EQ(rows()->cardioid(), 1);
    // With three options the valid indices are 0 to 2, so these lie just outside on either side.
    for (const int index : {-1, 3})
        rows()->setCardioid(AbstractViewModelObject::ComboOption(index));
    EXPECT_EQ(rows()->cardioid(), 1);

    LineArray* plain = addArray({"SUBW"});
    show({plain->firstItem()});
    EXPECT_FALSE(shown("Cardioid"));
    // Without cardioid options the row is hidden and the index reads 0, not -1.
    EXPECT_EQ(rows()->cardioid(), 0);
}

TEST_F(ItemRows, SplayTextsTellWhatTheOptionsDifferIn)
{
    // Options are named by what sets them apart. For SPLAYED and TURNED an angle is enough, while
    // the three options of JOIN need three kinds of text.
    struct Case
    {
        const char* product;
        QStringList names;
    };
    const Case cases[] = {
        {"JOIN", {"R0", "F1", "0.0°"}},
        {"SPLAYED", {"5.0°", "2.0°", "0.0°"}},
        {"TURNED", {"0.0°", "5.0°", "-5.0°"}},
    };
    for (const Case& c : cases) {
        LineArray* array = addArray({c.product, c.product});
        // A joint belongs to the lower of the two items, so the view model is built on index 1.
        LineArrayItemViewModelObject lower(array->itemAt(1));
        EXPECT_EQ(lower.splayNames(), c.names) << c.product;
    }
}

TEST_F(ItemRows, TurningAJointKeepsTheItemsBelowInTheirDirection)
{
    LineArray* array = addArray({"TURNED", "TURNED", "TURNED"});
    show({array->itemAt(1)});
    EXPECT_FALSE(shown("Splay")) << "a subwoofer turns";
    ASSERT_TRUE(shown("Orientation"));
    auto* combo = clickValue<QComboBox>("Orientation");
    ASSERT_NE(combo, nullptr);
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_NEAR(array->itemAt(1)->selectedConnection().rotation, 5 * degree, 1e-9);
    // The item below takes the opposite turn: +5° here and -5° there add up to 0, so everything
    // from that item down faces the way it did before.
    EXPECT_NEAR(array->itemAt(2)->selectedConnection().rotation, -5 * degree, 1e-9);

    EXPECT_FALSE(shown("Splay Ro"));
    settings->setValue("devtools", true);
    refresh();
    ASSERT_TRUE(shown("Splay Ro"));
    for (const bool metric : {true, false}) {
        settings->setValue("metric", metric);
        // The value is in metres whatever unit is chosen, so 0.012 must come back the same both
        // times. The write of 0.02 further down is stored as 20 mm.
        EXPECT_DOUBLE_EQ(rows()->splayRo(), 0.012) << metric;
    }
    NoticeRecorder notices(*array->itemAt(1));
    rows()->setSplayRo(0.02);
    rows()->setSplayPhi(10.0);
    rows()->setSplayPhi(10.0);
    rows()->setSplayPhi(qQNaN());
    EXPECT_NEAR(array->itemAt(1)->selectedConnection().ro, 20.0, 1e-4);
    EXPECT_NEAR(array->itemAt(1)->selectedConnection().phi, 10 * degree, 1e-6);
    // The writes counted are 0.02, 10 and 10 again. A repeated value still makes a step here,
    // while NaN makes none.
    EXPECT_EQ(notices.undoable(), 3) << "each write is an undo step";
    picture("property-editor-item-devtools");
}

// Three subwoofer columns side by side, the middle one turned 0.2 against both
// neighbours.
class ColumnAngleRows : public ItemRows
{
protected:
    // Both outer columns aim at 0 and the middle one at 0.2. A null product for the right leaves a
    // group of two columns, in which only the left neighbour limits the middle one.
    void placeRow(const char* right)
    {
        group = addGroup();
        left = addColumn(*group, {"LEFTSUB"}, {0.0f, 0.0f, 6000.0f}, 0.0f);
        middle = addColumn(*group, {"MIDSUB", "MIDSUB"}, {0.0f, 0.0f, 6000.0f}, 0.2f);
        // The columns are created at the same point, so the middle one has to be moved to where
        // its connection on the left side meets the left column. Otherwise the two would not count
        // as attached.
        middle->setHangPoint(LineArrayGroup::attachmentPoint(
            *middle, GroupProducts::record("MIDSUB", GroupProducts::quarter, 0.2, 1000.0), *left));
        if (!right)
            return;
        LineArray* other = addColumn(*group, {right}, {0.0f, 0.0f, 6000.0f}, 0.0f);
        // Three quarter turns instead of one selects the opposite side of the middle column.
        const ColumnConnection back = GroupProducts::record("MIDSUB", 3.0 * GroupProducts::quarter, 0.2, 1000.0);
        // Here the middle column is the fixed one. The offset tells how far from the other column
        // the middle one would have to hang, and it still holds after the other is moved, since
        // moving does not turn it.
        const Point3D offset = LineArrayGroup::attachmentPoint(*middle, back, *other) - other->hangPoint(true);
        // This works out as the middle column's hang point minus the offset. If the middle one
        // belongs 1000 to one side of the other, the other goes 1000 to the opposite side of the
        // middle one.
        other->setHangPoint(other->hangPoint(true) + (middle->hangPoint(true) - (other->hangPoint(true) + offset)));
    }

    LineArrayGroup* group = nullptr;
    LineArray* left = nullptr;
    LineArray* middle = nullptr;
};

TEST_F(ColumnAngleRows, TheMiddleColumnTakesOnlyAimsBothNeighboursAllow)
{
    placeRow("RIGHTSUB");
    // Both neighbours have to be attached, or the list below would be limited by one side only and
    // prove nothing about the other.
    ASSERT_EQ(group->attachedNeighbours(middle).size(), 2u);
    show({middle->firstItem()});
    ASSERT_TRUE(shown("Orientation "));
    // The left neighbour alone would also allow 0.1, as the test with two columns shows. The right
    // one leaves only 0.2.
    EXPECT_EQ(rows()->columnAngleNames(), (QStringList{formatAngle(0.2f, 1)}));
    EXPECT_EQ(rows()->columnAngle(), 0);
    picture("property-editor-column-angle");
    // The column's aim is offered on its first item only, not on those below.
    show({middle->itemAt(1)});
    EXPECT_FALSE(shown("Orientation "));
}

TEST_F(ColumnAngleRows, NeighboursThatAgreeOnNoAimLeaveNone)
{
    placeRow("FARSUB");
    ASSERT_EQ(group->attachedNeighbours(middle).size(), 2u);
    LineArrayItemViewModelObject top(middle->firstItem());
    EXPECT_TRUE(top.columnAngleNames().isEmpty());
    EXPECT_EQ(top.columnAngle(), -1);
    const float aim = middle->aimAngle();
    top.setColumnAngle(AbstractViewModelObject::ComboOption(0));
    top.setColumnAngle(AbstractViewModelObject::ComboOption(-1));
    // Compared exactly: with no option to choose, neither write may touch the aim.
    EXPECT_EQ(middle->aimAngle(), aim);
}

TEST_F(ColumnAngleRows, ANewAimTurnsTheItemBelowBack)
{
    placeRow(nullptr);
    LineArrayItemViewModelObject top(middle->firstItem());
    ASSERT_EQ(top.columnAngleNames(), (QStringList{formatAngle(0.1f, 1), formatAngle(0.2f, 1)}));
    ASSERT_EQ(top.columnAngle(), 1);
    const float aim = middle->aimAngle();
    top.setColumnAngle(AbstractViewModelObject::ComboOption(0));
    EXPECT_NEAR(normalizeAngle(middle->aimAngle() - left->aimAngle()), 0.1f, 1e-5f);
    EXPECT_EQ(top.columnAngle(), 0);
    // The column turns from 0.2 to 0.1, so the item below is turned by the difference of 0.1 the
    // other way and keeps its direction.
    EXPECT_NEAR(middle->itemAt(1)->selectedConnection().rotation, aim - middle->aimAngle(), 1e-5);
}

TEST_F(ItemRows, AStackedSubwooferTurnsByItsGroundStackModes)
{
    LineArray* array = addArray({"TURNED", "TURNED"});
    show({array->firstItem()});
    // Two trailing spaces make this a third row beside "Orientation" and "Orientation ", the one
    // for ground stack modes.
    EXPECT_FALSE(shown("Orientation  ")) << "only stacked";
    stack(*array);
    refresh();
    ASSERT_TRUE(shown("Orientation  "));
    EXPECT_EQ(rows()->stackRotationNames(), (QStringList{"0.0°", "180.0°"}));
    EXPECT_EQ(rows()->stackRotation(), 0);
    rows()->setStackRotation(AbstractViewModelObject::ComboOption(1));
    // The shown angle stands for a whole hang mode: choosing 180.0° switches the item to the mode
    // named "stack (180)".
    EXPECT_EQ(array->firstItem()->hangStyle()->currentMode().name, "stack (180)");
    EXPECT_EQ(rows()->stackRotation(), 1);
    rows()->setStackRotation(AbstractViewModelObject::ComboOption(2));
    EXPECT_EQ(rows()->stackRotation(), 1);
}

TEST_F(ItemRows, TheDmvLSummariesOfThrowAndAirLoss)
{
    LineArray* bare = addArray({"DMQ320L"});
    show({bare->firstItem()});
    EXPECT_FALSE(shown("Air Loss Compensation"));
    EXPECT_TRUE(rows()->airLossSummary().isEmpty());
    settings->setValue("internal", true);
    refresh();
    ASSERT_TRUE(shown("Air Loss Compensation"));
    // Even when shown, the summary is for reading only.
    EXPECT_FALSE(enabled("Air Loss Compensation"));
    EXPECT_EQ(value("Air Loss Compensation"), "OFF: -1 Hz");
    Speaker* speaker = bare->firstItem()->speaker();
    speaker->setSetting(Speaker::throwType, "1");
    // A setting of "1" reads as Flat, while "3" is given as a number of boxes.
    EXPECT_EQ(rows()->throwSummary(), "ON: Flat");
    speaker->setSetting(Speaker::throwType, "3");
    EXPECT_EQ(rows()->throwSummary(), "ON: 3 boxes");

    LineArray* measured = addArray({"DMV340L"});
    Speaker* dmv = measured->firstItem()->speaker();
    ASSERT_NE(dmv->parameters(), nullptr);
    // Built directly on the item, so that each summary can be read right after a parameter is
    // written, with no refresh of the editor between.
    LineArrayItemViewModelObject rowsOfDmv(measured->firstItem());
    ASSERT_TRUE(dmv->setSpeakerParameterByName("ePID_AIRLOSS_EQ_ENABLE", boolParameter(true)));
    ASSERT_TRUE(dmv->setSpeakerParameterByName("ePID_AIRLOSS_EQ_FREQ", Param(12500.0f, 0.0f, 0.0f, 0.0f)));
    // 12500 is given in kHz with two decimals, while 800 stays in plain Hz.
    EXPECT_EQ(rowsOfDmv.airLossSummary(), "ON: 12.50 kHz");
    ASSERT_TRUE(dmv->setSpeakerParameterByName("ePID_AIRLOSS_EQ_FREQ", Param(800.0f, 0.0f, 0.0f, 0.0f)));
    EXPECT_EQ(rowsOfDmv.airLossSummary(), "ON: 800 Hz");
    EXPECT_TRUE(LineArrayItemViewModelObject(addArray({"FULL"})->firstItem()).throwSummary().isEmpty());
    show({measured->firstItem()});
    picture("property-editor-item-summaries");
}

} // namespace
} // namespace zok::testing
