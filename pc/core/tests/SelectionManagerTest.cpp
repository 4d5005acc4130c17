/*
 * Checks how the single shared SelectionManager holds nodes and what its listeners hear. A
 * recorder logs each call as a pair, 0 for a node selected and 1 for a node deselected, so the
 * tests compare both the resulting selection and the exact sequence of notifications. Listeners
 * take part from construction until destruction, with no separate registration call. The selection
 * is ordered by node address, not by the order of selecting. As the manager outlives a single
 * test, every fixture test has to leave it unlocked and empty.
 */
#include "core/BaseNode.h"
#include "core/SelectionListener.h"
#include "core/SelectionManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using zok::SelectionListener;
using zok::SelectionManager;
using zok::node::BaseNode;

namespace {

class PlainNode : public BaseNode
{
public:
    using BaseNode::BaseNode;
    std::string typeName() const override { return "Plain"; }
};

// Adds no behaviour, only a distinct type. Being a PlainNode too, it turns up in queries for
// either class.
class OtherNode : public PlainNode
{
public:
    using PlainNode::PlainNode;
};

class SelectionRecorder : public SelectionListener
{
public:
    void selectionChanged(int kind, BaseNode* node) override { heard.emplace_back(kind, node); }
    std::vector<std::pair<int, BaseNode*>> heard;
};

class SelectionManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Fetched for each test, because the instance can be deleted and created anew in between.
        manager = SelectionManager::instance();
        // Named by address order, so that expectations read in selection order.
        first = &nodes[0];
        second = &nodes[1];
        if (second < first)
            std::swap(first, second);
    }
    void TearDown() override
    {
        // Unlocking has to come first, since a locked manager ignores the select call that empties
        // it. This runs while the fixture's nodes still exist, so the manager keeps no pointers to
        // them.
        manager->setLocked(false);
        manager->select(nullptr, false);
    }

    using Heard = std::vector<std::pair<int, BaseNode*>>;

    SelectionManager* manager = nullptr;
    PlainNode nodes[2];
    PlainNode* first = nullptr;
    PlainNode* second = nullptr;
    SelectionRecorder listener;
};

TEST_F(SelectionManagerTest, SelectingAnotherNodeSelectsItBeforeDeselectingTheOld)
{
    manager->select(second, false);
    manager->select(first, false);
    // The new node is announced before the old one leaves, so the selection is not reported as
    // emptied in between.
    EXPECT_EQ(listener.heard, (Heard{{0, second}, {0, first}, {1, second}}));
    EXPECT_EQ(manager->selection(), (std::vector<BaseNode*>{first}));
    // The manager stops listening to what it no longer holds.
    EXPECT_TRUE(std::count(first->listeners().begin(), first->listeners().end(), manager));
    EXPECT_FALSE(std::count(second->listeners().begin(), second->listeners().end(), manager));
}

TEST_F(SelectionManagerTest, ExtendTogglesAndPlainSelectKeepsOnlyTheNode)
{
    manager->select(first, true);
    manager->select(second, true);
    EXPECT_EQ(manager->selection(), (std::vector<BaseNode*>{first, second}));

    // second is already selected, so it is not announced again; listeners hear only that first has
    // left.
    manager->select(second, false);
    EXPECT_EQ(manager->selection(), (std::vector<BaseNode*>{second}));
    EXPECT_EQ(listener.heard, (Heard{{0, first}, {0, second}, {1, first}}));

    manager->select(second, true);
    EXPECT_TRUE(manager->selection().empty());
    // The cast gives the pair the same type as the recorded ones, since pairs of different types
    // do not compare here.
    EXPECT_EQ(listener.heard.back(), std::make_pair(1, static_cast<BaseNode*>(second)));
}

TEST_F(SelectionManagerTest, NullNodeDeselectsAllInAddressOrder)
{
    // Selected in reverse on purpose, so that the order of deselection can only come from the
    // addresses.
    manager->select(second, true);
    manager->select(first, true);
    listener.heard.clear();
    manager->select(nullptr, false);
    EXPECT_EQ(listener.heard, (Heard{{1, first}, {1, second}}));
    EXPECT_FALSE(manager->isSelected(first));
    EXPECT_FALSE(manager->isSelected(second));
}

TEST_F(SelectionManagerTest, LockedSelectionIgnoresSelectAndDeselectButNotRemoval)
{
    manager->select(first, true);
    manager->select(second, true);
    manager->setLocked(true);
    listener.heard.clear();

    manager->select(nullptr, false);
    manager->select(first, true);
    manager->deselect(second);
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_EQ(manager->selection().size(), 2u);

    // A listener that hears the removal may move the selection to another node.
    struct Reselecting : SelectionListener
    {
        void selectionChanged(int kind, BaseNode*) override
        {
            // Clearing target before the nested select makes this happen once; the notifications
            // that call sends come back to this listener. Passing true keeps first selected.
            if (kind == Deselected && target)
                SelectionManager::instance()->select(std::exchange(target, nullptr), true);
        }
        BaseNode* target = nullptr;
    } reselecting;
    PlainNode replacement;
    reselecting.target = &replacement;

    // The removal takes effect despite the lock, and so does the select a listener makes while
    // hearing of it. The lock is still set afterwards.
    second->notifyRemoved();
    EXPECT_EQ(listener.heard, (Heard{{1, second}, {0, &replacement}}));
    EXPECT_TRUE(manager->isSelected(first));
    EXPECT_TRUE(manager->isSelected(&replacement));
    EXPECT_FALSE(manager->isSelected(second));
    EXPECT_TRUE(manager->isLocked());

    // replacement is a local that dies before TearDown empties the selection, so it must be taken
    // out here, and that works only once unlocked.
    manager->setLocked(false);
    manager->deselect(&replacement);
}

TEST_F(SelectionManagerTest, OnlyTheRemovedNodeItselfLeavesTheSelection)
{
    // first is the parent, and neither a child's removal nor a change to first itself may drop it.
    PlainNode child(first);
    manager->select(first, false);
    child.notifyRemoved();
    first->notifyChanged(false, true);
    EXPECT_TRUE(manager->isSelected(first));
    first->notifyRemoved();
    EXPECT_FALSE(manager->isSelected(first));
}

TEST_F(SelectionManagerTest, DeselectTellsListenersOnlyForSelectedNodes)
{
    manager->select(first, false);
    listener.heard.clear();
    manager->deselect(second);
    EXPECT_TRUE(listener.heard.empty());
    manager->deselect(first);
    EXPECT_EQ(listener.heard, (Heard{{1, first}}));
}

TEST_F(SelectionManagerTest, ListenersHearInRegistrationOrderAndLeaveWhenDestroyed)
{
    std::vector<int> order;
    struct Tagged : SelectionListener
    {
        Tagged(std::vector<int>& order, int tag)
            : order(order)
            , tag(tag)
        {
        }
        void selectionChanged(int, BaseNode*) override { order.push_back(tag); }
        std::vector<int>& order;
        int tag;
    };
    Tagged one(order, 1);
    {
        Tagged two(order, 2);
        manager->select(first, false);
    }
    manager->select(second, false);
    // The first select reaches both listeners in order. The second sends two notifications, one
    // selected and one deselected, to the only listener left.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 1, 1}));
}

TEST_F(SelectionManagerTest, QueriesByClassKeepSelectionOrder)
{
    OtherNode other;
    manager->select(first, true);
    manager->select(&other, true);
    manager->select(second, true);
    EXPECT_EQ(manager->selectedOf<OtherNode>(), (std::vector<OtherNode*>{&other}));
    // Where other lies in memory relative to the fixture's nodes is not known, so the expected
    // list is sorted the way the manager orders its nodes.
    std::vector<PlainNode*> all{first, &other, second};
    std::sort(all.begin(), all.end(), [](PlainNode* a, PlainNode* b) {
        return static_cast<BaseNode*>(a) < static_cast<BaseNode*>(b);
    });
    EXPECT_EQ(manager->selectedOf<PlainNode>(), all);
    // other goes out of scope before TearDown, so the manager must let go of it now.
    manager->deselect(&other);
}

TEST(SelectionManagerInstance, IsCreatedOnceAndClearedWhenDestroyed)
{
    SelectionManager* manager = SelectionManager::instance();
    EXPECT_EQ(SelectionManager::instance(), manager);
    delete manager;
    // existingInstance only looks and does not create, whereas instance below makes a new manager,
    // which later tests can use.
    EXPECT_EQ(SelectionManager::existingInstance(), nullptr);
    EXPECT_NE(SelectionManager::instance(), nullptr);
}

} // namespace
