#include "model/FindSurfaces.h"

#include "model/Surface.h"

namespace zok {

namespace {

void appendSurfacesBelow(const node::BaseNode* node, std::vector<Surface*>& out)
{
    for (node::BaseNode* child : node->getChildren()) {
        if (!child)
            continue;
        if (auto* surface = dynamic_cast<Surface*>(child))
            out.push_back(surface);
        appendSurfacesBelow(child, out);
    }
}

} // namespace

void findSurfaces(const node::BaseNode* node, std::vector<Surface*>& out)
{
    out.clear();
    if (node)
        appendSurfacesBelow(node, out);
}

} // namespace zok
