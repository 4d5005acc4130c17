#pragma once

#include "core/BaseNode.h"

#include <vector>

namespace zok {

class Surface;
class Venue;

// Every surface below the node, depth first in children order: each surface comes
// before the surfaces below it. The node itself is never included; the list is
// cleared first.
void findSurfaces(const node::BaseNode* node, std::vector<Surface*>& out);
// The same for the venues below the node.
void findVenues(const node::BaseNode* node, std::vector<Venue*>& out);

} // namespace zok
