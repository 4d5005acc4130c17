#include "core/BaseNode.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using zok::node::BaseNode;
using Notice = BaseNode::Notice;

namespace {

class TreeNode : public BaseNode
{
public:
    explicit TreeNode(std::string name, TreeNode* parent = nullptr)
        : BaseNode(parent)
        , name(std::move(name))
    {
        if (parent)
            parent->children.push_back(this);
    }
    TreeNode(const TreeNode& other)
        : BaseNode(other)
        , name(other.name)
    {
    }
    ~TreeNode() override
    {
        for (TreeNode* child : children)
            delete child;
    }
    std::string typeName() const override { return name; }
    std::vector<BaseNode*> getChildren() const override { return {children.begin(), children.end()}; }

    // A deep copy whose nodes store the identities of their sources.
    TreeNode* deepCopy() const
    {
        auto* copy = new TreeNode(*this);
        for (TreeNode* child : children) {
            TreeNode* childCopy = child->deepCopy();
            childCopy->setParent(copy);
            copy->children.push_back(childCopy);
        }
        return copy;
    }

    std::string name;
    std::vector<TreeNode*> children;
};

struct Heard
{
    std::string listener;
    std::string source;
    int flags;
    std::string description;
};

class RecordingListener : public BaseNode::Listener
{
public:
    RecordingListener(std::string name, std::vector<Heard>& log)
        : name(std::move(name))
        , log(log)
    {
    }
    void nodeChanged(const BaseNode::Notice& notice) override
    {
        log.push_back({name, notice.source->typeName(), notice.flags, notice.description});
        if (onNotice)
            onNotice();
    }

    std::string name;
    std::vector<Heard>& log;
    std::function<void()> onNotice;
};

std::vector<std::string> listenersIn(const std::vector<Heard>& log)
{
    std::vector<std::string> names;
    for (const Heard& heard : log)
        names.push_back(heard.listener + "@" + heard.source);
    return names;
}

class NodeTreeTest : public ::testing::Test
{
protected:
    TreeNode root{"root"};
    TreeNode* child = new TreeNode("child", &root);
    TreeNode* grandchild = new TreeNode("grandchild", child);
    std::vector<Heard> log;
    RecordingListener a{"A", log};
    RecordingListener b{"B", log};
    RecordingListener c{"C", log};
};

TEST_F(NodeTreeTest, LaterListenersHearFirstAndAncestorsHearAfterTheNode)
{
    child->addListener(&a);
    child->addListener(&b);
    child->addListener(&a);
    root.addListener(&a);
    child->notifyChanged(false, true);
    EXPECT_EQ(listenersIn(log), (std::vector<std::string>{"B@child", "A@child", "A@child"}));
    EXPECT_EQ(child->listeners().size(), 2u);
}

TEST_F(NodeTreeTest, BlockedListenerMissesTheNodeButHearsItsChildren)
{
    root.addListener(&a);
    child->blockListener(&a);
    child->notifyChanged(false, true);
    EXPECT_TRUE(log.empty());
    grandchild->notifyChanged(false, true);
    EXPECT_EQ(listenersIn(log), (std::vector<std::string>{"A@grandchild"}));
    child->unblockListener(&a);
    EXPECT_FALSE(child->isListenerBlocked(&a));
}

TEST_F(NodeTreeTest, ListenerRemovingItselfNeitherSkipsNorRepeatsAnother)
{
    child->addListener(&a);
    child->addListener(&b);
    child->addListener(&c);
    b.onNotice = [&] { child->removeListener(&b); };
    child->notifyChanged(false, true);
    EXPECT_EQ(listenersIn(log), (std::vector<std::string>{"C@child", "B@child", "A@child"}));
    log.clear();
    // Also when it removes a listener registered after it, which has already been called.
    child->addListener(&b);
    child->removeListener(&c);
    child->addListener(&c);
    b.onNotice = [&] {
        child->removeListener(&b);
        child->removeListener(&c);
    };
    child->notifyChanged(false, true);
    EXPECT_EQ(listenersIn(log), (std::vector<std::string>{"C@child", "B@child", "A@child"}));
}

TEST_F(NodeTreeTest, ListenerAddedDuringDeliveryWaitsForTheNextNotice)
{
    child->addListener(&a);
    a.onNotice = [&] { child->addListener(&b); };
    child->notifyChanged(false, true);
    EXPECT_EQ(listenersIn(log), (std::vector<std::string>{"A@child"}));
    a.onNotice = nullptr;
    log.clear();
    child->notifyChanged(false, true);
    EXPECT_EQ(listenersIn(log), (std::vector<std::string>{"B@child", "A@child"}));
}

TEST_F(NodeTreeTest, RefreshReachesChildrenFirstAndNoAncestor)
{
    auto* second = new TreeNode("second", child);
    grandchild->addListener(&a);
    second->addListener(&b);
    child->addListener(&c);
    root.addListener(&a);
    child->refresh();
    EXPECT_EQ(listenersIn(log), (std::vector<std::string>{"A@grandchild", "B@second", "C@child"}));
    EXPECT_EQ(log.back().flags, Notice::Structural);
    EXPECT_EQ(log.back().description, "refresh");
}

TEST_F(NodeTreeTest, NotifyChangedFlags)
{
    child->addListener(&a);
    const struct
    {
        bool quiet;
        bool undoable;
        int flags;
    } cases[] = {{true, true, Notice::PlainChange},
                 {true, false, Notice::PlainChange},
                 {false, false, Notice::Structural},
                 {false, true, Notice::UndoableEdit}};
    for (const auto& item : cases) {
        log.clear();
        child->notifyChanged(item.quiet, item.undoable);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].flags, item.flags) << item.quiet << item.undoable;
        EXPECT_EQ(log[0].description, "change child");
    }
}

TEST_F(NodeTreeTest, DefaultListenerRefusesDisplayOnlyNotices)
{
    child->addListener(&a);
    child->notifyChangedFlags(Notice::DisplayOnly, "display");
    EXPECT_TRUE(log.empty());
    const int accepted[] = {Notice::PlainChange, Notice::Undoable, Notice::Structural, Notice::DeviceParameter,
                            Notice::DisplayOnly | Notice::Undoable};
    for (int flags : accepted)
        EXPECT_TRUE(a.acceptsFlags(flags)) << flags;
}

TEST_F(NodeTreeTest, DefaultTextsAndDirectDispatch)
{
    child->addListener(&a);
    child->notifyAdded();
    child->notifyRemoved();
    child->sendNotice(Notice::Changed, Notice::UndoableEdit, "");
    child->sendNotice(Notice::Changed, Notice::UndoableEdit, "moved");
    child->dispatchNotice({child, Notice::Changed, Notice::DeviceParameter, ""});
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0].description, "add child");
    EXPECT_EQ(log[0].flags, Notice::UndoableEdit);
    EXPECT_EQ(log[1].description, "remove child");
    EXPECT_EQ(log[2].description, "change child");
    EXPECT_EQ(log[3].description, "moved");
    EXPECT_EQ(log[4].description, "");
    EXPECT_EQ(log[4].flags, Notice::DeviceParameter);
}

// Listeners elsewhere in the program test these bits by value.
TEST(NoticeNames, CarryTheValuesOfTheNoticeContract)
{
    EXPECT_EQ((std::vector<int>{Notice::Added, Notice::Changed, Notice::Removed}), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ((std::vector<int>{Notice::PlainChange, Notice::DisplayOnly, Notice::Undoable, Notice::Structural,
                                Notice::UndoableEdit, Notice::DeviceParameter}),
              (std::vector<int>{0, 1, 2, 4, 6, 8}));
}

TEST_F(NodeTreeTest, AncestryQueries)
{
    EXPECT_EQ(grandchild->getRoot(), &root);
    EXPECT_EQ(root.getRoot(), &root);
    EXPECT_TRUE(grandchild->hasAncestor(grandchild));
    EXPECT_TRUE(grandchild->hasAncestor(&root));
    EXPECT_FALSE(child->hasAncestor(grandchild));
    EXPECT_TRUE(root.isAncestorOf(grandchild));
    EXPECT_FALSE(root.isAncestorOf(&root));
}

TEST_F(NodeTreeTest, IdentitiesAreUniqueAndCopiesAreFoundByTheirSourcesIdentity)
{
    EXPECT_NE(child->getId(false), grandchild->getId(false));
    EXPECT_EQ(root.findById(0), &root);
    TreeNode* copy = root.deepCopy();
    EXPECT_EQ(copy->getId(true), root.getId(false));
    EXPECT_FALSE(copy->isUpdating());
    EXPECT_EQ(copy->findById(grandchild->getId(false)), copy->children[0]->children[0]);
    EXPECT_EQ(copy->findById(grandchild->getId(true)), nullptr);
    EXPECT_EQ(copy->findById(12345678), nullptr);
    EXPECT_TRUE(copy->listeners().empty());
    delete copy;
}

} // namespace
