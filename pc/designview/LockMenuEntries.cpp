/*
 * Fills a menu with checkable lock entries and returns a map from each action to its node, so the
 * caller can look up the action that was triggered. The menu owns the actions, so the map's keys
 * are valid only as long as they live.
 */
#include "designview/LockMenuEntries.h"

#include "model/AbstractLineArray.h"
#include "model/Model.h"
#include "model/Surface.h"
#include "model/Venue.h"

#include <QAction>
#include <QMenu>

#include <vector>

namespace zok {

std::map<QAction*, node::BaseNode*> addLockEntries(QMenu& menu, QAction* anchor, const Venue* venue,
                                                   const node::BaseNode* lockNode, const QString& lockText)
{
    std::map<QAction*, node::BaseNode*> targets;
    if (!venue)
        return targets;
    // Generic because the two lists differ in node type and in how a name becomes a QString.
    // Inserting before the same anchor each time keeps the list's order.
    const auto addList = [&](const auto& nodes, const auto& nameOf) {
        for (auto* target : nodes) {
            auto* action = new QAction(lockText + QLatin1Char(' ') + nameOf(target), &menu);
            action->setCheckable(true);
            action->setChecked(lockNode == target);
            menu.insertAction(anchor, action);
            targets[action] = target;
        }
        if (!nodes.empty())
            menu.insertSeparator(anchor);
    };
    // A parent that is null or not a Model gives no array entries; the surfaces still follow.
    if (const auto* model = dynamic_cast<const Model*>(venue->parent()))
        addList(model->arrays(), [](const AbstractLineArray* array) { return QString::fromStdString(array->name()); });
    addList(venue->allSurfaces(), [](const Surface* surface) { return surface->name(); });
    return targets;
}

} // namespace zok
