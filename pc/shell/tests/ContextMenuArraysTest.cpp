/*
 * Checks the context menus of array items, columns and whole arrays, both in what they offer and
 * in what their entries do. A test builds a document, has menuFor make a fresh manager and menu
 * for a node, and compares the entries as texts or runs one by its path of titles. The menu is a
 * snapshot of the document at that moment, so a change calls for a new menu. Several tests use
 * this on purpose: they keep an entry, change the document or the library beneath it and then run
 * the entry.
 */
#include "shell/tests/ContextMenuFixture.h"

#include "acoustics/SplCalcThreadManager.h"
#include "gui/ApplicationActions.h"
#include "model/ColumnAttachment.h"
#include "model/NetworkDanteDevice.h"

#include <QSignalSpy>

namespace zok::testing {
namespace {

class ItemMenus : public ContextMenuFixture
{
protected:
    // Builds a flown array of count equal items. The additions are checked with EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    LineArray* arrayOf(int count, const char* product = "MOD")
    {
        auto* array = new LineArray();
        for (int i = 0; i < count; ++i)
            EXPECT_TRUE(array->addItemForProduct(product, -1, false, false));
        model->addArray(array);
        return array;
    }
};

TEST_F(ItemMenus, AnElementProcessedItemOffersItsProcessingInsertsAndRemoval)
{
    LineArray* array = arrayOf(2);
    QMenu& menu = menuFor(array->itemAt(1));
    // The anchors are recognised by comparing with the last manager, so entries() has to be asked
    // before another menu is built.
    EXPECT_EQ(entries(menu), (QStringList{"@inspector", "Element Processing", "-", "Insert item above>",
                                          "Insert item below>", "-", "@view", "@device", "Remove"}));
    shootMenu(menu, "item-menu", {"Insert item below"});

    // Without element processing the entry goes with its separator.
    LineArray* plain = arrayOf(1, "PLAIN");
    EXPECT_EQ(visibleEntries(menuFor(plain->firstItem())),
              (QStringList{"Insert item above>", "Insert item below>", "-", "Remove"}));

    // An action the main window lacks is left out with its separator.
    QAction* processing = findApplicationAction(QStringLiteral("actionElementProcessing"));
    // The menus find the action by its object name, so an empty name makes it look missing. The
    // form is shared by all tests of the suite, and the name has to be put back below or later
    // menus would lack the entry.
    processing->setObjectName(QString());
    EXPECT_EQ(visibleEntries(menuFor(array->itemAt(1))),
              (QStringList{"Insert item above>", "Insert item below>", "-", "Remove"}));
    processing->setObjectName(QStringLiteral("actionElementProcessing"));
}

TEST_F(ItemMenus, ALeadingRunOfFiftyItemsOffersNoInserts)
{
    // The limit lies between the two counts: at 49 items the last one still offers both inserts,
    // at 50 it offers neither.
    for (const auto& [count, offered] : {std::pair{49, true}, std::pair{50, false}}) {
        LineArray* array = arrayOf(count);
        QMenu& menu = menuFor(array->itemAt(count - 1));
        EXPECT_EQ(entry(menu, {"Insert item above"}) != nullptr, offered) << count;
        EXPECT_EQ(entry(menu, {"Insert item below"}) != nullptr, offered) << count;
    }
}

TEST_F(ItemMenus, WhatGoesInAtAnItemsPlaceStandsAboveItWhenFlownAndBelowWhenStacked)
{
    // Between two modules of one product the rigging part fits nowhere; behind the
    // last one it does.
    const struct
    {
        // Index 0 of a flown array has the start of the array above it, where RIG fits because it
        // lists MOD. In a stack the same place is reached through "Insert item below", so the two
        // lists of a row swap when stacked changes.
        bool stacked;
        int index;
        QStringList above, below;
    } cases[] = {
        {false, 0, {"MOD display", "RIG display", "SUBM display"}, {"MOD display", "SUBM display"}},
        {false, 1, {"MOD display", "SUBM display"}, {"MOD display", "RIG display", "SUBM display"}},
        {true, 0, {"MOD display", "SUBM display"}, {"MOD display", "RIG display", "SUBM display"}},
        {true, 1, {"MOD display", "RIG display", "SUBM display"}, {"MOD display", "SUBM display"}},
    };
    for (const auto& c : cases) {
        LineArray* array = arrayOf(2);
        // The hang style is set before the menu is built, since the menu decides by it which place
        // is above and which is below.
        if (c.stacked)
            stack(*array);
        ASSERT_EQ(array->isFlown(), !c.stacked);
        QMenu& menu = menuFor(array->itemAt(c.index));
        EXPECT_EQ(visibleEntries(*submenu(menu, {"Insert item above"})), c.above) << c.stacked << c.index;
        EXPECT_EQ(visibleEntries(*submenu(menu, {"Insert item below"})), c.below) << c.stacked << c.index;
    }
}

TEST_F(ItemMenus, AStackOnAQk5ModuleIsNeverOfferedTheGroundStackPlateBeforeAnItem)
{
    const QString plate = QStringLiteral("QK5 GROUND STACK PLATE display");
    // The flown array is the counter-check: the plate lists QK5M and is offered here, so its
    // absence from the stack comes from the stacking and not from the definitions.
    LineArray* flown = arrayOf(1, "QK5M");
    EXPECT_TRUE(visibleEntries(*submenu(menuFor(flown->firstItem()), {"Insert item above"})).contains(plate));

    LineArray* stacked = arrayOf(1, "QK5M");
    stack(*stacked);
    QMenu& menu = menuFor(stacked->firstItem());
    for (const char* place : {"Insert item above", "Insert item below"}) {
        QMenu* inserts = submenu(menu, {place});
        // A missing submenu fails the check here instead of being dereferenced.
        EXPECT_TRUE(inserts && !visibleEntries(*inserts).contains(plate)) << place;
    }
    // Below the first item of a stack is the place before it, so a product has to list QK5M to
    // fit. QK5M and SUBM do, the plate does as well but is held back, and MOD does not.
    EXPECT_EQ(visibleEntries(*submenu(menu, {"Insert item below"})), (QStringList{"QK5M display", "SUBM display"}));
}

TEST_F(ItemMenus, InsertingSelectsTheNewItemAndAnUnknownProductInsertsNothing)
{
    LineArray* array = arrayOf(2);
    LineArrayItem* top = array->firstItem();
    // The returned menu is not needed, because run() looks for its path in the last menu built.
    menuFor(top);
    ASSERT_TRUE(run({"Insert item above", "RIG display"}));
    ASSERT_EQ(array->itemCount(), 3);
    EXPECT_EQ(array->itemAt(0)->productName(), "RIG");
    // The array is flown, so the new part takes index 0 and the former top item moves to index 1.
    EXPECT_EQ(array->itemAt(1), top);
    EXPECT_EQ(SelectionManager::instance()->selection(), std::vector<node::BaseNode*>{array->itemAt(0)});

    // Index 2 is the second of the two original modules, now the end of the array.
    menuFor(array->itemAt(2));
    ASSERT_TRUE(run({"Insert item below", "SUBM display"}));
    ASSERT_EQ(array->itemCount(), 4);
    EXPECT_EQ(array->itemAt(3)->productName(), "SUBM");
    EXPECT_TRUE(SelectionManager::instance()->isSelected(array->itemAt(3)));

    // The product's definition went while the menu was open.
    menuFor(array->itemAt(3));
    QAction* stale = entry(lastMenu(), {"Insert item below", "MOD display"});
    ASSERT_NE(stale, nullptr);
    // The selection is emptied first, so that finding it empty afterwards proves that the entry
    // selected nothing.
    SelectionManager::instance()->select(nullptr, false);
    DefinitionLibrary::instance()->unload();
    // The result is true although nothing is inserted: it tells that the entry was handled, not
    // that the document changed.
    EXPECT_TRUE(lastManager().executeAction(stale));
    EXPECT_EQ(array->itemCount(), 4);
    EXPECT_TRUE(SelectionManager::instance()->selection().empty());
}

class ColumnMenus : public ContextMenuFixture
{
protected:
    // Makes a group with one column. The first column has no neighbour to attach to, hence the
    // null pointer.
    LineArrayGroup* groupOf(const char* product, bool stacked = false)
    {
        auto* group = new LineArrayGroup();
        LineArray* column = makeColumn(*group, product, stacked);
        EXPECT_TRUE(group->insertArrayAt(column, nullptr, 0, true));
        model->addArray(group);
        return group;
    }
    void allow(const QStringList& products) { settings->setValue("inventory", products); }
};

TEST_F(ColumnMenus, OnlyProductsOfTheInventoryThatTheGroupTakesAreOffered)
{
    LineArrayGroup* group = groupOf("COL");
    LineArrayItem* top = group->columns().front()->firstItem();
    // Neither an empty inventory nor one with "col" in small letters yields a submenu, so product
    // names are compared with their case. SUBCOL is in the inventory but does not fit this group,
    // here as well as below.
    for (const QStringList& inventory : {QStringList(), QStringList{"SUBCOL", "col"}}) {
        allow(inventory);
        EXPECT_EQ(entry(menuFor(top), {"Insert column"}), nullptr) << inventory.join(',').toStdString();
    }
    allow({"COL", "SUBCOL"});
    QMenu& menu = menuFor(top);
    EXPECT_EQ(visibleEntries(*submenu(menu, {"Insert column"})), QStringList{"COL>"});
    EXPECT_EQ(visibleEntries(*submenu(menu, {"Insert column", "COL"})), (QStringList{"To the Right", "To the Left"}));
    // Only the top item of a column offers columns.
    ASSERT_TRUE(group->columns().front()->addItemForProduct("COL", -1, false, false));
    EXPECT_EQ(entry(menuFor(group->columns().front()->itemAt(1)), {"Insert column"}), nullptr);
}

TEST_F(ColumnMenus, SubwooferColumnsAreOfferedOnlyFacingTheWayTheColumnFaces)
{
    allow({"TURN", "SUBTURN"});
    // Both products have one neighbour straight beside them and one behind, turned by 0.5 rad.
    // TURN offers four places, two of them with the same text, while SUBTURN keeps just the two
    // that come from the unturned record. A path through entry() would reach the second "To the
    // Left", as the last match wins.
    const struct
    {
        const char* product;
        QStringList sides;
    } cases[] = {{"TURN", {"To the Right", "To the Back", "To the Left", "To the Left"}},
                 {"SUBTURN", {"To the Right", "To the Left"}}};
    for (const auto& c : cases) {
        LineArrayGroup* group = groupOf(c.product, true);
        QMenu& menu = menuFor(group->columns().front()->firstItem());
        QMenu* sides = submenu(menu, {"Insert column", c.product});
        ASSERT_NE(sides, nullptr) << c.product;
        EXPECT_EQ(visibleEntries(*sides), c.sides) << c.product;
    }
}

TEST_F(ColumnMenus, ANewColumnJoinsBesideTheArrayUnlessTheSideWasTakenMeanwhile)
{
    allow({"COL"});
    LineArrayGroup* group = groupOf("COL");
    LineArray* first = group->columns().front();
    menuFor(first->firstItem());
    ASSERT_TRUE(run({"Insert column", "COL", "To the Right"}));
    ASSERT_EQ(group->columns().size(), 2u);
    const std::vector<ColumnNeighbour> neighbours = group->attachedNeighbours(first);
    ASSERT_EQ(neighbours.size(), 1u);
    // The bearing is seen from the first column, so it confirms that the new one stands on the
    // side named by the entry.
    EXPECT_EQ(sideOfBearing(neighbours.front().connection.theta), RightSide);
    EXPECT_EQ(neighbours.front().neighbour->firstItem()->productName(), "COL");

    // The left side is taken after the menu was built: its entry adds nothing.
    menuFor(first->firstItem());
    // The entry is fetched while the left side is still free; a menu built after the next step
    // would no longer describe the same state.
    QAction* left = entry(lastMenu(), {"Insert column", "COL", "To the Left"});
    ASSERT_NE(left, nullptr);
    // Three quarters round is the left side, the very place the kept entry stands for. The group
    // now has three columns, and running the entry must leave it at three.
    ASSERT_NE(attach(*group, "COL", first, float(3 * GroupProducts::quarter)), nullptr);
    ASSERT_EQ(group->columns().size(), 3u);
    EXPECT_TRUE(lastManager().executeAction(left));
    EXPECT_EQ(group->columns().size(), 3u);
}

class ArrayMenus : public ContextMenuFixture
{
};

TEST_F(ArrayMenus, ASingleArrayOffersItsCommandsAndAColumnOnlyItsProcessingWhenItsGroupLeavesIt)
{
    LineArray* single = addArray(*model, {"MOD"});
    EXPECT_EQ(entries(menuFor(single)),
              (QStringList{"Array Processing", "-", "Edit the array", "Clone array", "-", "Save Array Preset", "-",
                           "@inspector", "@view", "@device", "Lock", "Remove", "-", "Exclude Surface Manager",
                           "Add SPL Model With"}));
    shootMenu(lastMenu(), "array-menu");

    auto* group = new LineArrayGroup();
    LineArray* column = makeColumn(*group, "COL");
    ASSERT_TRUE(group->insertArrayAt(column, nullptr, 0, true));
    model->addArray(group);
    // Kept in a variable because the same entries are expected again below, then with the
    // processing entry and its separator in front.
    const QStringList columnEntries{"@inspector", "@view", "@device", "-", "Exclude Surface Manager",
                                    "Add SPL Model With"};
    EXPECT_EQ(entries(menuFor(column)), columnEntries);
    EXPECT_EQ(visibleEntries(menuFor(group)),
              (QStringList{"Array Processing", "-", "Edit the array", "Clone array", "-", "Save Array Preset", "-",
                           "Lock", "Remove", "-", "Add SPL Model With"}));

    // Columns processed one by one: each column has its processing, the group none.
    group->settings().discreteColumnControl = true;
    EXPECT_EQ(entries(menuFor(column)), (QStringList{"Array Processing", "-"} + columnEntries));
    // With the processing entry its separator goes too, so the group's menu begins with the next
    // block.
    EXPECT_EQ(visibleEntries(menuFor(group)).first(), "Edit the array");
}

TEST_F(ArrayMenus, UnassignAllNeedsAnItemBoundToANamedDevice)
{
    LineArray* array = addArray(*model, {"NETCOL", "NETCOL"});
    // Just the second of the two items gets bound, which shows that one bound item anywhere in the
    // array is enough.
    NetworkDanteDevice* binding = array->itemAt(1)->networkDevice();
    ASSERT_NE(binding, nullptr);
    // Builds a new menu on each call, because the entry is decided while the menu is built. The
    // last call also leaves the menu that the final check reads.
    const auto offered = [&] { return entry(menuFor(array), {"Unassign All"}) != nullptr; };
    EXPECT_FALSE(offered());
    // A device with an id but an empty name does not count as assigned.
    ASSERT_TRUE(binding->setDevice("0011223344", ""));
    EXPECT_FALSE(offered());
    binding->clearDevice();
    ASSERT_TRUE(binding->setDevice("0011223344", "Left 2"));
    EXPECT_TRUE(offered());
    EXPECT_EQ(visibleEntries(lastMenu()).mid(0, 4), (QStringList{"Array Processing", "-", "Unassign All", "-"}));
}

TEST_F(ArrayMenus, AddSplModelAddsOneModelForExactlyTheSelectedArrays)
{
    LineArray* left = addArray(*model, {"MOD"});
    LineArray* right = addArray(*model, {"MOD"});
    LineArray* other = addArray(*model, {"MOD"});
    // A local object watching the fixture's document, which is why it is detached from the model
    // at the end of the test, before it is destroyed.
    SplCalcThreadManager splModels;
    splModels.setModel(model.get());
    SelectionManager::instance()->select(left, false);
    // The second argument adds to the selection instead of replacing it, so left and right are
    // selected and other is not.
    SelectionManager::instance()->select(right, true);
    // menuFor passes no SPL manager, so the menu is built by hand. The manager expression is
    // evaluated before the argument, which makes lastMenu() the menu that newManager has just
    // added.
    newManager(&splModels).buildContextMenu(&lastMenu(), right);
    // The count is taken after the menu is built and compared as a difference, so models that
    // exist already do not matter.
    const size_t before = splModels.calcThreads().size();
    ASSERT_TRUE(run({"Add SPL Model With"}));
    ASSERT_EQ(splModels.calcThreads().size(), before + 1);
    const std::vector<AbstractLineArray*> arrays = splModels.calcThreads().back()->arrays();
    // Compared as sets, since the order of the arrays in the model is of no concern.
    EXPECT_EQ(std::set<AbstractLineArray*>(arrays.begin(), arrays.end()),
              (std::set<AbstractLineArray*>{left, right}));
    EXPECT_TRUE(std::find(arrays.begin(), arrays.end(), other) == arrays.end());
    // The exclusion manager learns which array it is for.
    EXPECT_EQ(findApplicationAction(QStringLiteral("actionExcludeSurface"))->data().toLongLong(),
              qlonglong(SelectionManager::instance()->selectedLineArrays().front()->getId(false)));
    splModels.setModel(nullptr);
}

} // namespace
} // namespace zok::testing
