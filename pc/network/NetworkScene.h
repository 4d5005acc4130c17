#pragma once

#include "core/BaseNode.h"

#include <QGraphicsScene>
#include <QPointer>
#include <QString>

class QMimeData;
class SonoplexisNotificationArea;

namespace zok {

class DeviceLibraryMimeData;
class Model;
class NetworkView;
class SelfRecognizedArray;

// The graphics scene of the network view: one top-level item per processor, per array
// outside a group and per array group of the document, each placed where it was
// saved or where it overlaps no other item. Online devices dragged from the tree onto
// empty space become new arrays and processors of the document; drops on an item
// are that item's.
class NetworkScene : public QGraphicsScene, public node::BaseNode::Listener
{
    Q_OBJECT

public:
    explicit NetworkScene(NetworkView* view);
    ~NetworkScene() override;

    NetworkView* view() const { return owner; }
    Model* model() const { return document; }
    // Handed to every array and group item made from now on.
    void setNotificationArea(SonoplexisNotificationArea* area) { notificationArea = area; }
    // Rebuilds every item for the document; null empties the scene.
    void setModel(Model* model);
    void rebuild();
    // At the item's saved position, else at a free one; the item joins the scene.
    void placeItem(QGraphicsItem* item);
    // The left-most place inside the occupied area that takes the item with a margin
    // of 5 on every side, else right of the occupied area at its top.
    QPointF findFreePosition(const QGraphicsItem* item) const;

    void nodeChanged(const node::BaseNode::Notice& notice) override;

    // How often a drag's device, inventory and library look-ups ran: once per drag
    // key, however often the cursor moves.
    int dragLookups() const { return lookups; }

signals:
    void itemMoving(QGraphicsItem* item);

protected:
    void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragLeaveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dropEvent(QGraphicsSceneDragDropEvent* event) override;

private:
    void forgetModel();
    bool canAcceptDrop(const QMimeData* mime);
    // With data every item shows its own answer to it, without every item shows on.
    void highlightDropTargets(bool on, const QMimeData* mime);
    bool itemUnder(const QPointF& scenePosition) const;
    void dragOver(QGraphicsSceneDragDropEvent* event, bool entering);
    void triggerAction(const char* objectName, const QVariant& data);
    void dropRecognisedArray(const DeviceLibraryMimeData& mime);
    bool chooseOrientation(SelfRecognizedArray& array);

    NetworkView* owner;
    QPointer<SonoplexisNotificationArea> notificationArea;
    Model* document = nullptr;
    bool cachedAnswer = false;
    QString cachedKey;
    int lookups = 0;
};

} // namespace zok
