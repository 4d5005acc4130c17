#include "core/SelectionListener.h"
#include "core/SelectionManager.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/tests/CoverageFixture.h"
#include "model/Model.h"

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
    void SetUp() override
    {
        for (int i = 0; i < 2; ++i) {
            auto* array = new LineArray();
            model.addArray(array);
        }
    }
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
    model.removeArray(doomed);
    selection->setLocked(false);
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
    selection->select(doomed->items().front(), true);
    selection->select(kept, true);
    model.removeArray(doomed);
    EXPECT_EQ(selection->selection(), (std::vector<zok::node::BaseNode*>{kept}));
}

} // namespace
