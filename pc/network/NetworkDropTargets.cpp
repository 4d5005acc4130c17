/*
 * Collects the areas of an item that can take a drop, finds the one under the pointer and colours
 * the items in them. Targets are owned by the set, but graphics items are only pointed to and must
 * outlive it, since clearing touches them again to remove the highlight.
 */
#include "network/NetworkDropTargets.h"

#include "network/NetworkChildItem.h"

namespace zok {

CNetworkDropTarget::CNetworkDropTarget(QGraphicsItem* owner) : ownerItem(owner) {}

CNetworkDropTarget::~CNetworkDropTarget()
{
    clear();
}

void CNetworkDropTarget::clear()
{
    itemList.clear();
    itemDataList.clear();
    unitedArea = QRectF();
}

int CNetworkDropTarget::addItem(QGraphicsItem* item, const QVariant* itemData)
{
    if (!item)
        return 0;
    QRectF rectangle = item->boundingRect();
    // Items are measured in their own coordinates, so all but the owner are mapped before the
    // areas are united.
    if (item != ownerItem && ownerItem)
        rectangle = item->mapRectToItem(ownerItem, rectangle);
    if (itemList.contains(item) || rectangle.width() <= 0 || rectangle.height() <= 0)
        return 0;
    itemList.append(item);
    // An empty value is stored when no data is given, so both lists keep matching indexes.
    itemDataList.append(itemData ? *itemData : QVariant());
    unitedArea = unitedArea.united(rectangle);
    return itemList.size();
}

CNetworkDropTargets::CNetworkDropTargets()
    : targetColour(QColor(Qt::green).darker(125)), currentTargetColour(Qt::green)
{
}

CNetworkDropTargets::~CNetworkDropTargets()
{
    clear();
}

void CNetworkDropTargets::clear()
{
    // Has to run before the deletion, as it reaches the items through the targets.
    highlight(false, nullptr);
    qDeleteAll(targets);
    targets.clear();
    key.clear();
}

bool CNetworkDropTargets::holds(const CNetworkDropTarget* target, const QPointF* position) const
{
    return position && (targets.size() == 1 || target->area().contains(*position));
}

CNetworkDropTarget* CNetworkDropTargets::targetAt(const QPointF* position) const
{
    for (CNetworkDropTarget* target : targets) {
        if (holds(target, position))
            return target;
    }
    return nullptr;
}

void CNetworkDropTargets::highlight(bool on, const QPointF* position)
{
    for (CNetworkDropTarget* target : qAsConst(targets)) {
        // The invalid colour makes each item return to its default.
        const QColor colour = !on ? QColor() : holds(target, position) ? currentTargetColour : targetColour;
        for (QGraphicsItem* item : target->items()) {
            auto* child = dynamic_cast<NetworkChildItem*>(item);
            if (!child)
                continue;
            if (item != target->owner())
                child->setDropHighlight(on);
            child->setColor(colour);
        }
    }
}

} // namespace zok
