#pragma once

#include <vector>

namespace zok {

namespace node {
class BaseNode;
}
class AbstractLineArray;
class Equalizer;
class LineArray;
class LineArrayGroup;

// Every node of that kind below the node (not the node itself), depth first: each
// child is followed by its own descendants before the next child comes.
std::vector<LineArray*> findLineArrays(const node::BaseNode* node);
std::vector<LineArrayGroup*> findLineArrayGroups(const node::BaseNode* node);
// The nearest equalizer above the node (not the node itself); null when none. The
// group above a node is findParentLineArrayGroup, which lives with the group.
Equalizer* findParentEqualizer(const node::BaseNode* node);
// Appends to out the groups of the list and the single arrays, each once, a group
// contributing its columns after itself.
void collectArraysAndGroups(const std::vector<AbstractLineArray*>& arrays, std::vector<AbstractLineArray*>& out);

} // namespace zok
