#pragma once

#include <QString>

#include <map>

class QAction;
class QMenu;

namespace zok {

class Venue;

namespace node {
class BaseNode;
}

// The "Lock to" entries of the menu of a node that can follow another: one
// checkable entry per array of the venue's document, then one per surface of the
// venue (each segment of a chain), each list followed by a separator when it is not
// empty, all in front of the anchor. The entry of the present lock node is checked.
// Gives the node of each entry.
std::map<QAction*, node::BaseNode*> addLockEntries(QMenu& menu, QAction* anchor, const Venue* venue,
                                                   const node::BaseNode* lockNode, const QString& lockText);

} // namespace zok
