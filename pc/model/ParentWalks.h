#pragma once

#include "core/BaseNode.h"

namespace zok {

class AbstractLineArray;
class LineArrayItem;
class Speaker;

// The nearest node of the class above the node (never the node itself), or null
// once the root is passed.
template <typename Node>
Node* findParentOf(const node::BaseNode* node)
{
    for (node::BaseNode* up = node ? node->parent() : nullptr; up; up = up->parent())
        if (auto* match = dynamic_cast<Node*>(up))
            return match;
    return nullptr;
}

AbstractLineArray* findParentAbstractLineArray(const node::BaseNode* node);
LineArrayItem* findParentLineArrayItem(const node::BaseNode* node);
Speaker* findParentSpeaker(const node::BaseNode* node);

} // namespace zok
