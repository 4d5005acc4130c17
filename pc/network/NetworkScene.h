#pragma once

#include "core/BaseNode.h"

#include <QGraphicsScene>

namespace zok {

class Model;
class NetworkView;

// The graphics scene of the network view: one top-level item per processor, per array
// outside a group and per array group of the document, each placed where it was
// saved or where it overlaps no other item.
class NetworkScene : public QGraphicsScene, public node::BaseNode::Listener
{
    Q_OBJECT

public:
    explicit NetworkScene(NetworkView* view);
    ~NetworkScene() override;

    NetworkView* view() const { return owner; }
    Model* model() const { return document; }
    // Rebuilds every item for the document; null empties the scene.
    void setModel(Model* model);
    void rebuild();
    // At the item's saved position, else at a free one; the item joins the scene.
    void placeItem(QGraphicsItem* item);
    // The left-most place inside the occupied area that takes the item with a margin
    // of 5 on every side, else right of the occupied area at its top.
    QPointF findFreePosition(const QGraphicsItem* item) const;

    void nodeChanged(const node::BaseNode::Notice& notice) override;

private:
    void forgetModel();

    NetworkView* owner;
    Model* document = nullptr;
};

} // namespace zok
