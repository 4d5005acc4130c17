#pragma once

#include <QColor>
#include <QGraphicsItem>
#include <QPointF>

class QMimeData;
class QPalette;
class QPen;

namespace zok {

class ModelNode;

namespace node {
class BaseNode;
}

// An item whose size follows its children recomputes its size and their layout when
// told to.
class BoundsUpdater
{
public:
    virtual ~BoundsUpdater();
    virtual void updateBounds() = 0;
};

// The base of the items of the network scene: hover and drop-highlight flags and an
// item colour for their painting, dragging by any part (which moves the whole
// top-level item), and raising a selected item over its neighbours. The scene asks
// items through it whether they take a drag and where they were saved.
class NetworkChildItem : public QGraphicsItem
{
public:
    explicit NetworkChildItem(QGraphicsItem* parent = nullptr);

    virtual bool acceptsDrop(const QMimeData* mime);
    // Repaints when the flag changed.
    virtual void setDropHighlight(bool on);
    // The position saved with the item's document node; false when none is.
    virtual bool storedPosition(QPointF& out) const;

    // An invalid colour gives the default, a darker green.
    void setColor(const QColor& colour);
    QColor color() const { return itemColour; }
    bool dropHighlight() const { return highlighted; }
    bool isHovered() const { return hovered; }

    static QColor defaultColour();

protected:
    // The frame of a box: the item colour while a drop is offered, the selection
    // colour while selected or hovered, each 2 wide; otherwise 1 wide with no
    // colour given, or 2 wide in the themed colour while a theme is in force.
    QPen framePen(const QColor& selection, const QColor& themed) const;
    // The selection of the item carried over to the node's: selected alone unless it
    // is selected already, or deselected.
    static void followSelection(node::BaseNode* node, bool selected);
    // The item follows a selection notice of its node.
    void followSelectionNotice(int kind, const node::BaseNode* notified, const node::BaseNode* own);
    // Where a top-level item stands is kept with its node; an item inside another
    // keeps none.
    void storePosition(ModelNode* node) const;
    static bool storedPositionOf(const ModelNode* node, QPointF& out);
    // The node selected alone, its context menu run at the event and the chosen
    // entry carried out.
    static void runNodeMenu(node::BaseNode* node, QWidget* view, QGraphicsSceneContextMenuEvent* event);

    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    // Subclasses call it last.
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    void raiseOverNeighbours();

    bool highlighted = false;
    QColor itemColour;
    QPointF pressPosition;
    bool hovered = false;
};

// The colours the group, array and module items paint with, shared by every view.
struct NetworkItemColours
{
    QColor groupFill{Qt::darkGray};
    QColor arrayFill{Qt::darkGray};
    QColor moduleFill{Qt::lightGray};
    QColor text{Qt::black};
    QColor selection{Qt::blue};
};

const NetworkItemColours& networkItemColourSet();
// Sets the shared colours from a view's palette: greys for a light window colour,
// the window colour lightened for a dark one.
void networkItemColours(const QPalette& palette);

} // namespace zok
