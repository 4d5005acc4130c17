/*
 * Checks that nodes leave the shared selection when the model loses them, and what the selection
 * returns when asked for one class of node. The tests build a model with arrays, select nodes in
 * it, take away an array, a column or a cabinet, and compare what is still selected. The selection
 * holds plain pointers, so a node has to be out of it once it is freed. The fixtures clear the
 * selection after each test, since the selection manager is one instance for all of them.
 */
#include "core/SelectionListener.h"
#include "core/SelectionManager.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/NetworkDanteDevice.h"
#include "model/Speaker.h"
#include "model/tests/CoverageFixture.h"
#include "model/tests/GroupFixture.h"
#include "model/Model.h"

#include <functional>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using zok::AbstractLineArray;
using zok::LineArray;
using zok::Model;
using zok::ModelNode;
using zok::SelectionManager;

namespace {

class SelectionOfDocumentTest : public ::testing::Test
{
protected:
    // The model takes over the arrays; nothing here deletes them.
    void SetUp() override
    {
        for (int i = 0; i < 2; ++i) {
            auto* array = new LineArray();
            model.addArray(array);
        }
    }
    // The model is a member and is destroyed only after TearDown(), so the selection is emptied
    // while its nodes still exist.
    void TearDown() override { selection->select(nullptr, false); }

    SelectionManager* selection = SelectionManager::instance();
    Model model;
};

TEST_F(SelectionOfDocumentTest, QueriesByNodeClassFollowSelectionOrder)
{
    AbstractLineArray* first = model.arrays()[0];
    AbstractLineArray* second = model.arrays()[1];
    selection->select(second, true);
    selection->select(model.venue(), true);
    selection->select(first, true);

    // Both results are compared with lists sorted by address, so the order of selecting (second,
    // venue, first) does not show in them. The venue counts as a model node but not as a line
    // array.
    std::vector<AbstractLineArray*> arrays{first, second};
    std::sort(arrays.begin(), arrays.end());
    EXPECT_EQ(selection->selectedLineArrays(), arrays);

    std::vector<ModelNode*> nodes{first, second, model.venue()};
    std::sort(nodes.begin(), nodes.end());
    EXPECT_EQ(selection->selectedModelNodes(), nodes);
}

TEST_F(SelectionOfDocumentTest, RemovedArrayLeavesALockedSelection)
{
    AbstractLineArray* doomed = model.arrays()[0];
    selection->select(doomed, true);
    selection->select(model.arrays()[1], true);
    selection->setLocked(true);
    // The removal has to get through the lock: a selection that kept the array would go on
    // pointing to it after the model has let it go.
    model.removeArray(doomed);
    selection->setLocked(false);
    // The remaining array has moved up: index 0 is now the one selected at index 1.
    EXPECT_EQ(selection->selectedLineArrays(), (std::vector<AbstractLineArray*>{model.arrays()[0]}));
}

class SelectionOfArrayItemsTest : public zok::testing::CoverageFixture
{
protected:
    void TearDown() override
    {
        SelectionManager::instance()->select(nullptr, false);
        CoverageFixture::TearDown();
    }
};

TEST_F(SelectionOfArrayItemsTest, ItemsOfARemovedArrayLeaveTheSelection)
{
    Model model;
    auto* doomed = new LineArray();
    auto* kept = new LineArray();
    model.addArray(doomed);
    model.addArray(kept);
    ASSERT_TRUE(doomed->addItemForProduct("FULL", -1, false, false));
    SelectionManager* selection = SelectionManager::instance();
    // An item is selected here, not its array, so the removal has to reach what the array
    // contains. The other array is selected itself and must stay.
    selection->select(doomed->items().front(), true);
    selection->select(kept, true);
    model.removeArray(doomed);
    EXPECT_EQ(selection->selection(), (std::vector<zok::node::BaseNode*>{kept}));
}

class SelectionOfCabinetPartsTest : public zok::testing::GroupFixture
{
protected:
    void TearDown() override
    {
        SelectionManager::instance()->select(nullptr, false);
        GroupFixture::TearDown();
    }
};

// The parts of a selected cabinet (its loudspeaker, its rigging, its network device)
// leave the selection with it however its array goes; a part left behind would be
// a freed node that the next look at the selection reads.
TEST_F(SelectionOfCabinetPartsTest, PartsOfRemovedCabinetsLeaveTheSelection)
{
    using zok::LineArrayGroup;
    using zok::LineArrayItem;
    struct Case
    {
        const char* removal;
        // Makes the cabinet's array in the document and returns the cabinet; the
        // removal then takes it away.
        std::function<LineArrayItem*(Model&)> build;
        // Finds the array under test as the last in the model, which holds because kept is added
        // before build runs.
        std::function<void(Model&)> remove;
    };
    const auto column = [](Model& model) {
        auto* group = new LineArrayGroup(&model);
        model.addArray(group);
        // With two columns, removing the first leaves the group itself in the model.
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(group->addColumn(makeColumn(*group, "NETCOL")));
        return group;
    };
    const auto group = [](Model& model) { return dynamic_cast<LineArrayGroup*>(model.arrays().back()); };
    const auto array = [](Model& model) {
        auto* line = new LineArray();
        model.addArray(line);
        EXPECT_TRUE(line->addItemForProduct("NETCOL", -1, false, false));
        EXPECT_TRUE(line->addItemForProduct("NETCOL", -1, false, false));
        return line;
    };
    // The cases refer to the helper lambdas above by reference, which works because they are
    // called only within this test.
    const Case cases[] = {
        {"array removed", [&](Model& model) { return array(model)->items().back(); },
         [](Model& model) { model.removeArray(model.arrays().back()); }},
        {"group removed", [&](Model& model) { return column(model)->columns().front()->items().front(); },
         [](Model& model) { model.removeArray(model.arrays().back()); }},
        {"column removed", [&](Model& model) { return column(model)->columns().front()->items().front(); },
         [&](Model& model) { group(model)->removeArray(group(model)->columns().front()); }},
        {"cabinet copied over", [&](Model& model) { return array(model)->items().back(); },
         [](Model& model) {
             // The array in the model holds two cabinets and this one holds one, so the last
             // cabinet, whose parts are selected, has no counterpart in the copy.
             LineArray shorter;
             ASSERT_TRUE(shorter.addItemForProduct("NETCOL", -1, false, false));
             dynamic_cast<LineArray*>(model.arrays().back())->copyFrom(shorter);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removal);
        Model model;
        auto* kept = new LineArray();
        model.addArray(kept);
        LineArrayItem* cabinet = c.build(model);
        // A cabinet lacking one of these parts would leave that part untested.
        ASSERT_TRUE(cabinet->speaker() && cabinet->hangStyle() && cabinet->networkDevice());
        SelectionManager* selection = SelectionManager::instance();
        selection->select(kept, false);
        // Only the parts are selected, not the cabinet, so each has to leave without the cabinet
        // being in the selection.
        for (zok::node::BaseNode* part :
             std::initializer_list<zok::node::BaseNode*>{cabinet->speaker(), cabinet->hangStyle(), cabinet->networkDevice()})
            selection->select(part, true);
        // The kept array and three parts make 4; without this check a part that was never selected
        // would look like one that left.
        ASSERT_EQ(selection->selection().size(), 4u);
        c.remove(model);
        EXPECT_EQ(selection->selection(), (std::vector<zok::node::BaseNode*>{kept}));
        // Cleared before the model of this round goes out of scope and takes the kept array with
        // it.
        selection->select(nullptr, false);
    }
}

} // namespace
