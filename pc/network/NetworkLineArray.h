#pragma once

#include "core/BaseNode.h"
#include "network/NetworkChildItem.h"

#include <QPointer>
#include <QRectF>
#include <QString>

#include <vector>

class QWidget;
class SonoplexisNotificationArea;

namespace zok {

class LineArray;
class NetworkInput;
class NetworkLineArrayItem;

// The item of one line array in the network scene: a box titled with the array's
// name holding the array's input and one module item per speaker position.
class NetworkLineArray : public NetworkChildItem, public BoundsUpdater, public node::BaseNode::Listener
{
public:
    NetworkLineArray(LineArray* array, QWidget* view, SonoplexisNotificationArea* area);
    ~NetworkLineArray() override;

    LineArray* array() const { return lineArray; }
    NetworkInput* input() const { return mainInput; }
    const std::vector<QPointer<NetworkLineArrayItem>>& modules() const { return moduleItems; }

    void updateBounds() override;
    bool storedPosition(QPointF& out) const override;
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    void nodeChanged(const node::BaseNode::Notice& notice) override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    LineArray* lineArray;
    QString name;
    QRectF box;
    NetworkInput* mainInput = nullptr;
    // A module item deletes itself when its position goes.
    std::vector<QPointer<NetworkLineArrayItem>> moduleItems;
};

} // namespace zok
