#pragma once

#include "core/BaseNode.h"

namespace zok::node {

// A pointer to a node of the document held by something that is no part of it (a
// dialog between its opening and its closing): it turns null when the node announces
// its removal, so that nothing reaches a node that is gone.
template <class Node>
class NodePointer : public BaseNode::Listener
{
public:
    NodePointer() = default;
    NodePointer(const NodePointer&) = delete;
    NodePointer& operator=(const NodePointer&) = delete;
    ~NodePointer() override { reset(nullptr); }

    Node* get() const { return node_; }
    Node* operator->() const { return node_; }
    explicit operator bool() const { return node_ != nullptr; }

    void reset(Node* node)
    {
        if (node == node_)
            return;
        if (node_)
            node_->removeListener(this);
        node_ = node;
        if (node_)
            node_->addListener(this);
    }

    void nodeChanged(const BaseNode::Notice& notice) override
    {
        if (notice.kind == BaseNode::Notice::Removed && node_ && notice.source == node_)
            reset(nullptr);
    }

private:
    Node* node_ = nullptr;
};

} // namespace zok::node
