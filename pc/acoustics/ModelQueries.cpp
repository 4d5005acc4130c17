/*
 * Walks the node tree down for arrays and groups and up for an equalizer, picking nodes by their
 * dynamic type. The tree searches accept a null node and then give an empty or null result. What
 * they return are plain pointers into the tree.
 */
#include "acoustics/ModelQueries.h"

#include "model/Equalizer.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"

#include <algorithm>

namespace zok {

namespace {

template <typename T>
std::vector<T*> findBelow(const node::BaseNode* node)
{
    std::vector<T*> found;
    if (!node)
        return found;
    for (node::BaseNode* child : node->getChildren()) {
        if (!child)
            continue;
        if (auto* match = dynamic_cast<T*>(child))
            found.push_back(match);
        // A node that matched is searched below as well, so matches nested inside it are found
        // too.
        const std::vector<T*> below = findBelow<T>(child);
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}

void appendOnce(std::vector<AbstractLineArray*>& out, AbstractLineArray* array)
{
    if (std::find(out.begin(), out.end(), array) == out.end())
        out.push_back(array);
}

} // namespace

std::vector<LineArray*> findLineArrays(const node::BaseNode* node)
{
    return findBelow<LineArray>(node);
}

std::vector<LineArrayGroup*> findLineArrayGroups(const node::BaseNode* node)
{
    return findBelow<LineArrayGroup>(node);
}

Equalizer* findParentEqualizer(const node::BaseNode* node)
{
    for (node::BaseNode* up = node ? node->parent() : nullptr; up; up = up->parent())
        if (auto* equalizer = dynamic_cast<Equalizer*>(up))
            return equalizer;
    return nullptr;
}

void collectArraysAndGroups(const std::vector<AbstractLineArray*>& arrays, std::vector<AbstractLineArray*>& out)
{
    for (AbstractLineArray* array : arrays) {
        if (!array)
            continue;
        // A column listed before its group keeps its earlier place: column 1 followed by its group
        // of columns 1 and 2 gives column 1, group, column 2.
        appendOnce(out, array);
        if (auto* group = dynamic_cast<LineArrayGroup*>(array))
            for (LineArray* column : group->columns())
                appendOnce(out, column);
    }
}

} // namespace zok
