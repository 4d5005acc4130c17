#pragma once

#include "model/ModelNode.h"
#include "shell/ContextActionManager.h"

#include <QVariant>
#include <functional>
#include <vector>

// The data of the context menus' entries, written and read back type-checked: a
// value of another type reads as a null node or an empty list.

template <typename Value>
Value readEntryData(const QVariant& data)
{
    const int type = qMetaTypeId<Value>();
    if (data.userType() == type)
        return data.value<Value>();
    QVariant converted(data);
    return converted.convert(type) ? converted.value<Value>() : Value();
}

inline QVariant nodeData(zok::node::BaseNode* node)
{
    return QVariant::fromValue(node);
}

inline zok::node::BaseNode* readNode(const QVariant& data)
{
    return readEntryData<zok::node::BaseNode*>(data);
}

// The nodes of the class among the nodes, in their order.
template <typename Node>
std::vector<Node*> nodesOf(const std::vector<zok::node::BaseNode*>& nodes)
{
    std::vector<Node*> found;
    for (zok::node::BaseNode* node : nodes)
        if (auto* match = dynamic_cast<Node*>(node))
            found.push_back(match);
    return found;
}

inline std::vector<zok::ModelNode*> modelNodes(const std::vector<zok::node::BaseNode*>& nodes)
{
    return nodesOf<zok::ModelNode>(nodes);
}

// A switch of the menus over one kind of node: which nodes it applies to, its flag,
// and how a new value is written and announced.
struct NodeSwitch
{
    std::function<bool(const zok::ModelNode*)> fits;
    std::function<bool(const zok::ModelNode*)> flag;
    std::function<void(zok::ModelNode*, bool)> write;
};
// The switch of an entry's code; the locks for any code that is no other switch.
NodeSwitch switchOf(int code);
// The selectionTriState of the code's switch over the nodes.
int switchState(const std::vector<zok::node::BaseNode*>& nodes, int code);
