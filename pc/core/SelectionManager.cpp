/*
 * Holds the selected nodes and reports changes to the registered listeners. A node leaves
 * selection_ first and then goes through drop, which announces the deselection and stops the
 * manager listening to that node. The lock flag makes select and deselect do nothing, while a
 * node's removal notice is still handled. The creation lock guards only building and deleting the
 * manager, not the selection itself.
 */
#include "core/SelectionManager.h"

#include "core/SelectionListener.h"
#include "core/ShellState.h"

#include <QMutex>
#include <algorithm>
#include <atomic>

namespace zok {

namespace {

std::atomic<SelectionManager*> manager{nullptr};
QMutex creationLock;

} // namespace

SelectionManager* SelectionManager::instance()
{
    if (SelectionManager* existing = manager.load())
        return existing;
    QMutexLocker lock(&creationLock);
    // Looks again under the lock: two threads may both have found null above, and without this the
    // second would replace the first one's manager.
    if (!manager.load() && !shellShuttingDown)
        manager.store(new SelectionManager());
    return manager.load();
}

void SelectionManager::deleteInstance()
{
    QMutexLocker lock(&creationLock);
    // The pointer is null before the destructor starts, so instance() cannot hand out a manager
    // that is half destroyed.
    delete manager.exchange(nullptr);
}

SelectionManager* SelectionManager::existingInstance()
{
    return manager.load();
}

SelectionManager::~SelectionManager()
{
    for (node::BaseNode* node : selection_)
        node->removeListener(this);
    SelectionManager* self = this;
    // Clears the pointer only if it still names this object; after deleteInstance it is already
    // null and stays so.
    manager.compare_exchange_strong(self, nullptr);
}

void SelectionManager::select(node::BaseNode* node, bool extend)
{
    if (locked_)
        return;
    if (!node) {
        std::set<node::BaseNode*> doomed;
        doomed.swap(selection_);
        for (node::BaseNode* selected : doomed)
            drop(selected);
        return;
    }
    if (!selection_.count(node)) {
        std::set<node::BaseNode*> doomed;
        if (!extend)
            doomed.swap(selection_);
        // The set is changed before anyone is told, so a listener that asks isSelected sees the
        // new state. The replaced nodes are announced after the new one.
        selection_.insert(node);
        tellListeners(SelectionListener::Selected, node);
        node->addListener(this);
        for (node::BaseNode* selected : doomed)
            drop(selected);
        return;
    }
    if (extend) {
        selection_.erase(node);
        drop(node);
        return;
    }
    std::set<node::BaseNode*> doomed;
    doomed.swap(selection_);
    // The node stays selected and gets no notice: with A, B and C selected, selecting B without
    // extend drops just A and C.
    doomed.erase(node);
    selection_.insert(node);
    for (node::BaseNode* selected : doomed)
        drop(selected);
}

void SelectionManager::deselect(node::BaseNode* node)
{
    if (locked_ || !selection_.erase(node))
        return;
    drop(node);
}

bool SelectionManager::isSelected(const node::BaseNode* node) const
{
    return selection_.count(const_cast<node::BaseNode*>(node)) != 0;
}

std::vector<node::BaseNode*> SelectionManager::selection() const
{
    return {selection_.begin(), selection_.end()};
}

void SelectionManager::addSelectionListener(SelectionListener* listener)
{
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void SelectionManager::removeSelectionListener(SelectionListener* listener)
{
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void SelectionManager::nodeChanged(const node::BaseNode::Notice& notice)
{
    // Any selected node that goes away leaves the selection, whatever its class:
    // keeping it would leave a pointer to a destroyed node behind.
    if (notice.kind != node::BaseNode::Notice::Removed || !selection_.erase(notice.source))
        return;
    // Unlocked while the listeners hear it, so that they may move the selection on.
    const bool wasLocked = locked_;
    locked_ = false;
    drop(notice.source);
    locked_ = wasLocked;
}

void SelectionManager::tellListeners(int kind, node::BaseNode* node)
{
    // A listener may leave (be destroyed) while it hears the change.
    const std::vector<SelectionListener*> listeners = listeners_;
    for (SelectionListener* listener : listeners)
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
            listener->selectionChanged(kind, node);
}

// Expects the node to be out of selection_ already, so that listeners find it unselected while
// they hear the notice.
void SelectionManager::drop(node::BaseNode* node)
{
    tellListeners(SelectionListener::Deselected, node);
    node->removeListener(this);
}

} // namespace zok
