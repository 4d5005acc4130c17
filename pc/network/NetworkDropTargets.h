#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>
#include <QVariant>

class QGraphicsItem;

namespace zok {

// One area of an array or group item on which a dragged array can be dropped: the
// items that make it up, measured in the owner's coordinates.
class CNetworkDropTarget
{
public:
    explicit CNetworkDropTarget(QGraphicsItem* owner);
    virtual ~CNetworkDropTarget();
    CNetworkDropTarget(const CNetworkDropTarget&) = delete;
    CNetworkDropTarget& operator=(const CNetworkDropTarget&) = delete;

    void clear();
    // The number of items after adding; 0 when the item is missing, already there or
    // has an empty bounding rectangle.
    int addItem(QGraphicsItem* item, const QVariant* data);

    QGraphicsItem* owner() const { return ownerItem; }
    const QRectF& area() const { return unitedArea; }
    const QList<QGraphicsItem*>& items() const { return itemList; }
    const QList<QVariant>& itemData() const { return itemDataList; }
    // What the target stands for; the array items keep their own address here.
    QVariant data;

private:
    QGraphicsItem* ownerItem;
    QRectF unitedArea;
    QList<QGraphicsItem*> itemList;
    QList<QVariant> itemDataList;
};

// The drop targets of one drag over an item, and the colouring of their items while
// the drag passes over them.
class CNetworkDropTargets
{
public:
    CNetworkDropTargets();
    ~CNetworkDropTargets();
    CNetworkDropTargets(const CNetworkDropTargets&) = delete;
    CNetworkDropTargets& operator=(const CNetworkDropTargets&) = delete;

    // Switches the highlight off and deletes every target.
    void clear();
    // Takes ownership.
    void append(CNetworkDropTarget* target) { targets.append(target); }
    const QList<CNetworkDropTarget*>& list() const { return targets; }
    // The first target whose area holds the position; a single target holds every
    // position. None without a position.
    CNetworkDropTarget* targetAt(const QPointF* position) const;
    // On: the target under the position gets the current-target colour, the others
    // the target colour. Off: every item gets its default colour back.
    void highlight(bool on, const QPointF* position);

    // The unique key of the drag the targets were built for.
    QString key;

private:
    bool holds(const CNetworkDropTarget* target, const QPointF* position) const;

    QList<CNetworkDropTarget*> targets;
    QColor targetColour;
    QColor currentTargetColour;
};

} // namespace zok
