#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace zok {
class Model;
}

namespace zok::node {

// A node of the program's object tree. A change is announced by a Notice that is
// delivered synchronously, inside the call that made the change, to the listeners
// of the changed node and then to those of each ancestor up to the root.
class BaseNode
{
public:
    struct Notice
    {
        enum Kind
        {
            Added = 0,
            Changed = 1,
            Removed = 2
        };

        // The bits of flags. A notice without any is a plain change: it makes no undo
        // step and recomputes nothing, yet every default listener hears it.
        enum Flag
        {
            PlainChange = 0,
            DisplayOnly = 1,
            Undoable = 2,
            // Geometry or structure changed.
            Structural = 4,
            // The usual edit.
            UndoableEdit = Undoable | Structural,
            // A speaker's device settings changed.
            DeviceParameter = 8
        };

        BaseNode* source = nullptr;
        int kind = Added;
        int flags = PlainChange;
        std::string description;
    };

    class Listener
    {
    public:
        // Does not unregister anywhere: every listener removes itself from the nodes it
        // listens to in its own destructor.
        virtual ~Listener() = default;
        virtual void nodeChanged(const Notice& notice) = 0;
        // Refuses only display-only notices (flags exactly DisplayOnly).
        virtual bool acceptsFlags(int flags) const;
    };

    explicit BaseNode(BaseNode* parent = nullptr);
    BaseNode(const BaseNode& other);
    BaseNode& operator=(const BaseNode&) = delete;
    virtual ~BaseNode();

    virtual void copyFrom(const BaseNode& other);
    virtual std::string typeName() const = 0;
    virtual void setParent(BaseNode* parent);
    virtual std::vector<BaseNode*> getChildren() const;
    virtual void notifyAdded();
    virtual void dispatchNotice(const Notice& notice);
    virtual void notifyRemoved();
    virtual void refresh();
    virtual void resolveReferences();

    BaseNode* parent() const { return parent_; }
    BaseNode* getRoot() const;
    // The nearest ancestor (not this node) that is the document root. A template so
    // that the core needs only the root's name; callers include the root's header.
    template <typename Root = zok::Model>
    Root* findModel() const
    {
        for (BaseNode* node = parent_; node; node = node->parent_)
            if (auto* root = dynamic_cast<Root*>(node))
                return root;
        return nullptr;
    }
    bool hasAncestor(const BaseNode* node) const;
    bool isAncestorOf(const BaseNode* node) const;
    BaseNode* findById(int64_t id);
    int64_t getId(bool stored) const { return stored ? storedId_ : identity_; }
    void resolveReferencesRecursive();

    void addListener(Listener* listener);
    void removeListener(Listener* listener);
    void blockListener(Listener* listener);
    void unblockListener(Listener* listener);
    bool isListenerBlocked(Listener* listener) const;
    const std::vector<Listener*>& listeners() const { return listeners_; }

    void sendNotice(int kind, int flags, const std::string& description);
    void notify(int kind, bool quiet, bool undoable);
    void notifyChanged(bool quiet, bool undoable);
    void notifyChangedFlags(int flags, const std::string& description);

    bool isUpdating() const { return updating_; }
    void setUpdating(bool updating) { updating_ = updating; }
    bool isDestroying() const { return destroying_; }

protected:
    void setStoredId(int64_t id) { storedId_ = id; }
    // For a class whose destructor sends notices or destroys children: raises
    // `destroying` before that work rather than when the base destructor runs.
    void beginDestruction() { destroying_ = true; }
    // Tells those that listen to this node itself that it goes, and no one above it:
    // for a part that goes only with its owner, whose own notices tell the document.
    void notifyRemovedToHolders();
    // Hands the notice to the listeners of `from` and of each of its ancestors up to,
    // not including, `end` (null: up to the root), passing over the listeners blocked
    // on `source`. dispatchNotice is this from the notice's source to the root.
    static void deliver(const BaseNode* from, const BaseNode* end, const Notice& notice, const BaseNode& source);
    // Changes whenever a listener is added to or removed from any node, so that a
    // class that remembers which nodes have listeners knows when to look again.
    static uint64_t listenerRevision();

private:
    std::vector<Listener*> listeners_;
    std::set<Listener*> blocked_;
    BaseNode* parent_ = nullptr;
    int64_t storedId_ = 0;
    bool updating_ = false;
    bool destroying_ = false;
    // Taken from a process-wide counter rather than the address: unique among live
    // nodes, small enough for readers that keep ids in 32 bits, and the same from one
    // run to the next, so that saved files do not depend on where nodes were allocated.
    const int64_t identity_;
};

// Appends every node of the class below the node, depth first with parents before
// their descendants; the node itself is not among them. A null child is skipped with
// everything below it.
template <typename Node>
void findDescendants(const BaseNode& node, std::vector<Node*>& found)
{
    for (BaseNode* child : node.getChildren()) {
        if (!child)
            continue;
        if (auto* match = dynamic_cast<Node*>(child))
            found.push_back(match);
        findDescendants(*child, found);
    }
}

// The same as a list; empty for a null node.
template <typename Node>
std::vector<Node*> findDescendants(const BaseNode* node)
{
    std::vector<Node*> found;
    if (node)
        findDescendants(*node, found);
    return found;
}

} // namespace zok::node
