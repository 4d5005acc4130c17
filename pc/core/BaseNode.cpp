/*
 * Numbers the nodes of the object tree, keeps each node's listeners and carries change notices to
 * them. The notify calls fill in flags and text and pass through sendNotice to the virtual
 * dispatchNotice, whose base version hands the notice to deliver for the walk from source to root.
 * Refreshing and removal told only to a node's own holders bypass dispatchNotice. Two process-wide
 * atomic counters, one for identities and one for listener changes, are the state that nodes share
 * across threads.
 */
#include "core/BaseNode.h"

#include <algorithm>
#include <atomic>

namespace zok::node {

namespace {

// Nodes of document copies get listeners on the calculation thread too.
std::atomic<uint64_t> listenerChanges{0};

// Counting starts at 1, so the 0 that a fresh node has as its stored id is no node's identity.
int64_t nextIdentity()
{
    // Copies of the document are also built on the calculation thread.
    static std::atomic<int64_t> counter{0};
    return ++counter;
}

const char* defaultVerb(int kind)
{
    switch (kind) {
    case BaseNode::Notice::Added:
        return "add ";
    case BaseNode::Notice::Changed:
        return "change ";
    case BaseNode::Notice::Removed:
        return "remove ";
    default:
        return nullptr;
    }
}

} // namespace

// Flags of 1 are refused and 0 is accepted, while 3 (display-only plus undoable) passes because
// one of the three tested bits is set.
bool BaseNode::Listener::acceptsFlags(int flags) const
{
    return flags == Notice::PlainChange
           || (flags & (Notice::Undoable | Notice::Structural | Notice::DeviceParameter)) != 0;
}

BaseNode::BaseNode(BaseNode* parent)
    : parent_(parent)
    , identity_(nextIdentity())
{
}

// Parent, listeners and blocked set are not copied, so the copy starts detached and unheard. The
// qualified call runs the base part alone; a derived class copies its own fields.
BaseNode::BaseNode(const BaseNode& other)
    : identity_(nextIdentity())
{
    updating_ = true;
    BaseNode::copyFrom(other);
}

BaseNode::~BaseNode()
{
    destroying_ = true;
}

void BaseNode::copyFrom(const BaseNode& other)
{
    // The copy remembers its original's identity: copying node 7 into node 12 makes findById(7) on
    // the copied tree return node 12, which lets references be found again there.
    storedId_ = other.identity_;
    updating_ = false;
}

void BaseNode::setParent(BaseNode* parent)
{
    parent_ = parent;
}

std::vector<BaseNode*> BaseNode::getChildren() const
{
    return {};
}

void BaseNode::notifyAdded()
{
    sendNotice(Notice::Added, Notice::UndoableEdit, std::string());
}

void BaseNode::notifyRemoved()
{
    sendNotice(Notice::Removed, Notice::UndoableEdit, std::string());
}

void BaseNode::notifyRemovedToHolders()
{
    const Notice notice{this, Notice::Removed, Notice::UndoableEdit, defaultVerb(Notice::Removed) + typeName()};
    // Ending at the parent limits the walk to this node; with no parent the end is null and the
    // walk stops after this node anyway.
    deliver(this, parent_, notice, *this);
}

void BaseNode::dispatchNotice(const Notice& notice)
{
    const BaseNode* source = notice.source ? notice.source : this;
    deliver(source, nullptr, notice, *source);
}

// Blocking is looked up on the source, not on the node whose listeners are being called. The
// parent link is read after a node's listeners return, so the node has to outlive those calls.
void BaseNode::deliver(const BaseNode* from, const BaseNode* end, const Notice& notice, const BaseNode& source)
{
    for (const BaseNode* node = from; node && node != end; node = node->parent_) {
        // Last registered first; re-reading the count after each call lets a listener
        // remove itself (or later ones) without another being skipped or called twice.
        int index = static_cast<int>(node->listeners_.size()) - 1;
        while (index >= 0) {
            Listener* listener = node->listeners_[static_cast<size_t>(index)];
            if (listener->acceptsFlags(notice.flags) && !source.isListenerBlocked(listener))
                listener->nodeChanged(notice);
            // With three listeners, if the one at index 2 removes itself, min(2, 2) - 1 gives 1,
            // the next in turn; if it removes all three, min(0, 2) - 1 gives -1 and the loop ends.
            // One added meanwhile goes to the end and misses this notice.
            index = std::min(static_cast<int>(node->listeners_.size()), index) - 1;
        }
    }
}

uint64_t BaseNode::listenerRevision()
{
    return listenerChanges.load(std::memory_order_relaxed);
}

// Children refresh before their parent, and each node tells its own listeners without climbing, so
// a listener on the root is not called once per descendant. acceptsFlags is not asked here.
void BaseNode::refresh()
{
    for (BaseNode* child : getChildren())
        child->refresh();
    const Notice notice{this, Notice::Changed, Notice::Structural, "refresh"};
    for (size_t index = 0; index < listeners_.size(); ++index) {
        Listener* listener = listeners_[index];
        if (!isListenerBlocked(listener))
            listener->nodeChanged(notice);
    }
}

void BaseNode::resolveReferences()
{
}

BaseNode* BaseNode::getRoot() const
{
    const BaseNode* node = this;
    while (node->parent_)
        node = node->parent_;
    return const_cast<BaseNode*>(node);
}

// A node counts as its own ancestor here, unlike in isAncestorOf, which searches downward through
// getChildren instead of following parent links.
bool BaseNode::hasAncestor(const BaseNode* node) const
{
    for (const BaseNode* current = this; current; current = current->parent_)
        if (current == node)
            return true;
    return false;
}

bool BaseNode::isAncestorOf(const BaseNode* node) const
{
    for (BaseNode* child : getChildren())
        if (child == node || child->isAncestorOf(node))
            return true;
    return false;
}

// Matches the stored id, not the identity, and returns the first match with parents before
// children.
BaseNode* BaseNode::findById(int64_t id)
{
    if (storedId_ == id)
        return this;
    for (BaseNode* child : getChildren())
        if (BaseNode* found = child->findById(id))
            return found;
    return nullptr;
}

void BaseNode::resolveReferencesRecursive()
{
    resolveReferences();
    for (BaseNode* child : getChildren())
        child->resolveReferencesRecursive();
}

void BaseNode::addListener(Listener* listener)
{
    // A second registration changes nothing, so a listener is called once per node and one removal
    // suffices.
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) {
        listeners_.push_back(listener);
        ++listenerChanges;
    }
}

void BaseNode::removeListener(Listener* listener)
{
    const auto found = std::find(listeners_.begin(), listeners_.end(), listener);
    if (found != listeners_.end()) {
        listeners_.erase(found);
        ++listenerChanges;
    }
}

void BaseNode::blockListener(Listener* listener)
{
    blocked_.insert(listener);
}

void BaseNode::unblockListener(Listener* listener)
{
    blocked_.erase(listener);
}

bool BaseNode::isListenerBlocked(Listener* listener) const
{
    return blocked_.count(listener) != 0;
}

void BaseNode::sendNotice(int kind, int flags, const std::string& description)
{
    std::string text = description;
    // An unknown kind has no verb, so its notice goes out with empty text.
    if (text.empty())
        if (const char* verb = defaultVerb(kind))
            text = verb + typeName();
    dispatchNotice(Notice{this, kind, flags, text});
}

void BaseNode::notify(int kind, bool quiet, bool undoable)
{
    // Quiet wins over undoable: quiet gives 0 whatever the other says, otherwise undoable gives 6
    // and not undoable gives 4.
    const int flags = quiet ? Notice::PlainChange : (undoable ? Notice::UndoableEdit : Notice::Structural);
    sendNotice(kind, flags, std::string());
}

void BaseNode::notifyChanged(bool quiet, bool undoable)
{
    notify(Notice::Changed, quiet, undoable);
}

void BaseNode::notifyChangedFlags(int flags, const std::string& description)
{
    sendNotice(Notice::Changed, flags, description);
}

} // namespace zok::node
