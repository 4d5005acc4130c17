// Recognised arrays dropped on an array group's item: bound to the whole group, or
// column by column where the modules match.
#include "network/NetworkLineArrayGroup.h"

#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/NetworkDanteDevice.h"
#include "network/DeviceLibraryMimeData.h"
#include "network/NetworkDropTargets.h"
#include "network/NetworkLineArray.h"

#include <QCursor>
#include <QGraphicsScene>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsView>
#include <QSet>
#include <QTimerEvent>

namespace zok {

namespace {

// Every module has a binding and one of them holds a device.
bool isAssigned(const LineArray* column)
{
    // Stays false for a column without modules, which therefore counts as unassigned.
    bool bound = false;
    for (const LineArrayItem* item : column->getItems(false)) {
        if (!item->networkDevice())
            return false;
        bound = bound || item->networkDevice()->hasDevice();
    }
    return bound;
}

// Compares the product names position by position, so the same modules in another order do not
// match. Two empty columns do not match either.
bool sameModules(const LineArray* design, const LineArray* recognised)
{
    const std::vector<LineArrayItem*> ours = design->getItems(false);
    const std::vector<LineArrayItem*> theirs = recognised->getItems(false);
    if (ours.size() != theirs.size() || ours.empty())
        return false;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        if (ours[i]->productName() != theirs[i]->productName())
            return false;
    }
    return true;
}

// Rows can differ in length, so the column is checked against its own row. Outside the grid the
// result is null, as for an empty cell.
LineArray* cellOf(const ColumnGrid& grid, int row, int column)
{
    if (row < 0 || row >= int(grid.size()) || column < 0 || column >= int(grid[std::size_t(row)].size()))
        return nullptr;
    return grid[std::size_t(row)][std::size_t(column)];
}

// Turns an address into a number that fits in a QVariant. It marks the target that stands for the
// whole box, and dropEvent compares it to tell that target from one made of columns.
qulonglong addressOf(const void* item)
{
    return qulonglong(quintptr(item));
}

} // namespace

// Decides whether the dragged array fits and builds the targets for it. A match with the whole
// group is tried first, and single columns only after that.
bool NetworkLineArrayGroup::acceptsDrop(const QMimeData* data)
{
    auto* mime = qobject_cast<DeviceLibraryMimeData*>(const_cast<QMimeData*>(data));
    if (!targets || !mime || !mime->hasArray || !groupNode)
        return false;
    // This runs for each move of the drag, so the targets are built once per drag. An empty list
    // is the remembered refusal.
    if (targets->key == mime->dragId)
        return !targets->list().isEmpty();
    targets->clear();
    wholeHighlight = true;
    // Set before the matching starts, so that a failed match is remembered too.
    targets->key = mime->dragId;
    bool anyAssigned = false;
    for (const LineArray* column : groupNode->columns())
        anyAssigned = anyAssigned || isAssigned(column);
    // The whole group is offered only while none of its columns is assigned. The false makes this
    // a mere test; dropEvent repeats the call with true to bind.
    if (!anyAssigned && mime->array.matches(groupNode, false)) {
        auto* target = new CNetworkDropTarget(this);
        target->addItem(this, nullptr);
        target->data = QVariant::fromValue(addressOf(this));
        targets->append(target);
        return true;
    }
    LineArrayGroup* recognised = mime->mixedArrayGroup();
    QSet<QString> products;
    for (const LineArray* column : groupNode->columns()) {
        for (const LineArrayItem* item : column->getItems(false))
            products.insert(item->productName());
    }
    // Column targets need at least two different products in the group. A group built from one
    // product alone is either matched as a whole or refused.
    if (recognised && products.size() >= 2 && buildDropTargets(recognised)) {
        wholeHighlight = false;
        return true;
    }
    return false;
}

// Walks both grids in step and collects neighbouring columns until each recognised column has a
// partner. With one row each, two recognised columns and four matching columns in the group give
// two targets: columns 0 and 1, then 2 and 3. With three in the group, the last is left over and
// gives none.
bool NetworkLineArrayGroup::buildDropTargets(LineArrayGroup* recognised)
{
    ColumnGrid theirs;
    ColumnGrid ours;
    recognised->columnGrid(theirs);
    groupNode->columnGrid(ours);
    const int recognisedColumns = int(recognised->columns().size());
    const int designColumns = int(groupNode->columns().size());
    // The order of the tests matters: front() is called only once both grids are known to have a
    // row.
    if (designColumns < recognisedColumns || theirs.empty() || ours.size() < theirs.size()
        || ours.front().size() < theirs.front().size() || recognisedColumns == 0)
        return false;
    const int theirRows = int(theirs.size());
    const int theirFirstRow = int(theirs.front().size());
    const int ourRows = int(ours.size());
    const int ourFirstRow = int(ours.front().size());
    int rr = 0;
    int rc = 0;
    int dr = 0;
    int dc = 0;
    bool made = false;
    auto* placement = new CNetworkDropTarget(this);
    for (int step = 0; step < designColumns; ++step) {
        LineArray* their = cellOf(theirs, rr, rc);
        LineArray* our = cellOf(ours, dr, dc);
        if (!their || !our)
            break;
        NetworkLineArray* item = columnItem(our);
        if (!item || isAssigned(our) || !sameModules(our, their)) {
            // A target must be an unbroken run, so one unsuitable column throws away what was
            // collected before it.
            placement->clear();
        } else {
            // The recognised column's id travels with the item, so that dropEvent can find the
            // partner again.
            const QVariant id = QString::number(their->getId(false));
            placement->addItem(item, &id);
        }
        if (placement->items().size() == recognisedColumns) {
            targets->append(placement);
            made = true;
            placement = new CNetworkDropTarget(this);
        }
        // Steps through the recognised columns row by row and starts again at the first one after
        // the last, ready for the next target.
        if (++rc >= theirFirstRow) {
            rc = 0;
            rr = (rr + 1) % theirRows;
        }
        if (rr == 0 && ++dc >= ourFirstRow)
            dc = 0;
        if (dc == 0)
            dr = (dr + 1) % ourRows;
    }
    // Complete placements have gone to targets; what is left here is empty or incomplete and
    // belongs to nobody else.
    delete placement;
    return made;
}

// Shared by enter and move. An event with other mime data is left untouched.
void NetworkLineArrayGroup::dragOver(QGraphicsSceneDragDropEvent* event, bool entering)
{
    if (!qobject_cast<const DeviceLibraryMimeData*>(event->mimeData()))
        return;
    event->setAccepted(false);
    if (acceptsDrop(event->mimeData())) {
        const QPointF position = event->pos();
        // Without a target under the cursor, highlight gets a null position and so no particular
        // target.
        const bool onTarget = targets->targetAt(&position) != nullptr;
        // Calls the base class directly, because this class's own version would also highlight the
        // targets without a position.
        NetworkChildItem::setDropHighlight(true);
        targets->highlight(true, onTarget ? &position : nullptr);
        if (!dragTimer)
            dragTimer = startTimer(dragTimerMs);
        // Entering is accepted anywhere on the box, since Qt sends no move events to an item that
        // refused the enter event. Moves are accepted only over a target.
        event->setAccepted(entering || onTarget);
    }
    if (entering)
        update();
}

void NetworkLineArrayGroup::dragEnterEvent(QGraphicsSceneDragDropEvent* event)
{
    dragOver(event, true);
}

void NetworkLineArrayGroup::dragMoveEvent(QGraphicsSceneDragDropEvent* event)
{
    dragOver(event, false);
}

void NetworkLineArrayGroup::dragLeaveEvent(QGraphicsSceneDragDropEvent*)
{
    endDrag();
}

void NetworkLineArrayGroup::endDrag()
{
    // Left behind, the frame and the columns would keep showing a drop that can no
    // longer come.
    NetworkChildItem::setDropHighlight(false);
    targets->highlight(false, nullptr);
    if (wholeHighlight)
        update();
    stopDragTimer();
}

void NetworkLineArrayGroup::stopDragTimer()
{
    if (dragTimer)
        killTimer(dragTimer);
    dragTimer = 0;
}

// Asks each view of the scene, as the cursor may be over any of them, and maps its position from
// the screen to the viewport, the scene and this item. Without a scene the answer is false, which
// ends the drag.
bool NetworkLineArrayGroup::cursorIsOver() const
{
    if (!scene())
        return false;
    for (QGraphicsView* shown : scene()->views()) {
        const QPointF at = shown->mapToScene(shown->viewport()->mapFromGlobal(QCursor::pos()));
        if (contains(mapFromScene(at)))
            return true;
    }
    return false;
}

// Ends the highlight even if no leave event arrives.
void NetworkLineArrayGroup::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != dragTimer)
        return;
    if (!cursorIsOver())
        endDrag();
}

void NetworkLineArrayGroup::setDropHighlight(bool on)
{
    NetworkChildItem::setDropHighlight(on);
    if (targets)
        targets->highlight(on, nullptr);
    if (wholeHighlight)
        update();
}

// Binds the devices of the dragged array to the modules of the target under the cursor, for the
// whole group or column by column.
void NetworkLineArrayGroup::dropEvent(QGraphicsSceneDragDropEvent* event)
{
    event->setAccepted(false);
    auto* mime = qobject_cast<DeviceLibraryMimeData*>(const_cast<QMimeData*>(event->mimeData()));
    // The targets count only if they were built for this very drag.
    if (mime && groupNode && targets->key == mime->dragId) {
        const QPointF position = event->pos();
        const CNetworkDropTarget* target = targets->targetAt(&position);
        if (target && target->data.toULongLong() == addressOf(this)) {
            mime->array.matches(groupNode, true);
        } else if (target && mime->mixedArrayGroup()) {
            const std::vector<LineArray*> recognised = mime->mixedArrayGroup()->columns();
            // The lists of items and ids run in parallel, so index i names a column item and its
            // recognised partner.
            for (int i = 0; i < target->items().size(); ++i) {
                auto* item = dynamic_cast<NetworkLineArray*>(target->items()[i]);
                const QString id = target->itemData()[i].toString();
                LineArray* their = nullptr;
                for (LineArray* column : recognised) {
                    if (QString::number(column->getId(false)) == id)
                        their = column;
                }
                if (!item || !item->array() || !their)
                    continue;
                const std::vector<LineArrayItem*> from = their->getItems(false);
                const std::vector<LineArrayItem*> to = item->array()->getItems(false);
                // Checks all module pairs before setting the first device, so a column is bound
                // completely or not at all. If the third of four modules lacks a binding, none of
                // the four changes.
                bool bindable = from.size() == to.size();
                for (std::size_t m = 0; bindable && m < from.size(); ++m)
                    bindable = from[m]->networkDevice() && to[m]->networkDevice();
                for (std::size_t m = 0; bindable && m < from.size(); ++m)
                    to[m]->networkDevice()->setDevice(from[m]->networkDevice()->id(), from[m]->networkDevice()->name());
            }
        }
    }
    // Runs for refused drops as well, so the next drag starts without a timer or old targets.
    stopDragTimer();
    wholeHighlight = true;
    targets->clear();
}

} // namespace zok
