#include "network/NetworkScene.h"

#include "devices/processor/Processor.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/Model.h"
#include "network/NetworkChildItem.h"
#include "network/NetworkLineArray.h"
#include "network/NetworkLineArrayGroup.h"
#include "network/NetworkProcessor.h"
#include "network/NetworkView.h"

#include <QGraphicsItem>
#include <QRegion>

namespace zok {

using Notice = node::BaseNode::Notice;

namespace {

constexpr int placementMargin = 5;

QRect grown(const QRect& rect)
{
    return rect.adjusted(-placementMargin, -placementMargin, placementMargin, placementMargin);
}

} // namespace

NetworkScene::NetworkScene(NetworkView* view) : QGraphicsScene(view), owner(view) {}

NetworkScene::~NetworkScene()
{
    forgetModel();
}

void NetworkScene::forgetModel()
{
    if (document)
        document->removeListener(this);
    document = nullptr;
    clear();
}

void NetworkScene::setModel(Model* model)
{
    forgetModel();
    document = model;
    if (document)
        document->addListener(this);
    rebuild();
}

void NetworkScene::rebuild()
{
    clear();
    if (!document)
        return;
    for (AbstractLineArray* node : document->arrays()) {
        if (auto* group = dynamic_cast<LineArrayGroup*>(node))
            placeItem(new NetworkLineArrayGroup(group, owner, nullptr));
        else if (auto* array = dynamic_cast<LineArray*>(node))
            placeItem(new NetworkLineArray(array, owner, nullptr));
    }
    for (ProcessorNode* node : document->processors().processors()) {
        if (NetworkProcessor* item = createNetworkProcessor(dynamic_cast<Processor*>(node), owner))
            placeItem(item);
    }
}

void NetworkScene::placeItem(QGraphicsItem* item)
{
    QPointF position;
    auto* child = dynamic_cast<NetworkChildItem*>(item);
    if (!child || !child->storedPosition(position))
        position = findFreePosition(item);
    item->setPos(position);
    addItem(item);
}

QPointF NetworkScene::findFreePosition(const QGraphicsItem* item) const
{
    QRegion occupied;
    for (const QGraphicsItem* other : items()) {
        if (other->parentItem() || other == item)
            continue;
        const QRectF bounds = other->boundingRect();
        occupied += grown(QRectF(other->pos(), bounds.size()).toRect());
    }
    const QRect outline = occupied.boundingRect();
    const QRegion free = QRegion(outline).subtracted(occupied);
    const QRect candidate = grown(item->boundingRect().toRect());
    int bestX = outline.left() + outline.width() - 1;
    int bestY = outline.top();
    for (const QRect& column : free) {
        for (const QRect& row : free) {
            QRect moved = candidate;
            moved.moveTopLeft(QPoint(column.left(), row.top()));
            if (column.left() < bestX && QRegion(moved).subtracted(free).isEmpty()) {
                bestX = column.left();
                bestY = row.top();
            }
        }
    }
    return QPointF(bestX + placementMargin, bestY + placementMargin);
}

void NetworkScene::nodeChanged(const Notice& notice)
{
    if (notice.source == document && notice.kind == Notice::Removed) {
        forgetModel();
        return;
    }
    if (notice.kind != Notice::Added || !notice.source)
        return;
    // An array of the document's own (a column belongs to its group's item).
    if (notice.source->parent() == document) {
        if (auto* group = dynamic_cast<LineArrayGroup*>(notice.source)) {
            placeItem(new NetworkLineArrayGroup(group, owner, nullptr));
            return;
        }
        if (auto* array = dynamic_cast<LineArray*>(notice.source)) {
            placeItem(new NetworkLineArray(array, owner, nullptr));
            return;
        }
    }
    if (auto* processor = dynamic_cast<Processor*>(notice.source)) {
        if (NetworkProcessor* item = createNetworkProcessor(processor, owner))
            placeItem(item);
    }
}

} // namespace zok
