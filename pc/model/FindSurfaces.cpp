#include "model/FindSurfaces.h"

#include "model/AbstractLineArray.h"
#include "model/Model.h"
#include "model/Surface.h"
#include "model/Venue.h"

namespace zok {

namespace {

// Surfaces stand only in a venue: nothing below an array, a processor or a link group
// is one. The walk leaves those out, so that each array of a document of many looks
// through the venue alone.
void appendSurfacesBelow(const node::BaseNode* node, std::vector<Surface*>& out)
{
    if (const auto* model = dynamic_cast<const Model*>(node)) {
        if (model->venue())
            appendSurfacesBelow(model->venue(), out);
        return;
    }
    for (node::BaseNode* child : node->getChildren()) {
        if (!child || dynamic_cast<const AbstractLineArray*>(child))
            continue;
        if (auto* surface = dynamic_cast<Surface*>(child))
            out.push_back(surface);
        appendSurfacesBelow(child, out);
    }
}

void appendVenuesBelow(const node::BaseNode* node, std::vector<Venue*>& out)
{
    for (node::BaseNode* child : node->getChildren()) {
        if (!child)
            continue;
        if (auto* venue = dynamic_cast<Venue*>(child))
            out.push_back(venue);
        appendVenuesBelow(child, out);
    }
}

} // namespace

void findSurfaces(const node::BaseNode* node, std::vector<Surface*>& out)
{
    out.clear();
    if (node)
        appendSurfacesBelow(node, out);
}

void findVenues(const node::BaseNode* node, std::vector<Venue*>& out)
{
    out.clear();
    if (node)
        appendVenuesBelow(node, out);
}

} // namespace zok
