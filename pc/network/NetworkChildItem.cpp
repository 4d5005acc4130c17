/*
 * Gives the items of the network view their shared behaviour: frames, dragging, stacking,
 * selection and context menus. A press records where the item was grabbed, and each move then
 * shifts its top-level ancestor by the cursor's distance from that point. Selection is passed on
 * in both directions between the graphics item and the SelectionManager, with checks that skip a
 * state already reached. The theme colours live in one set that all items share.
 */
#include "network/NetworkChildItem.h"

#include "core/SelectionListener.h"
#include "core/SelectionManager.h"
#include "core/WorkspaceSettings.h"
#include "gui/ContextMenuBuilder.h"
#include "gui/Theme.h"
#include "model/ModelNode.h"

#include <QGraphicsScene>
#include <QGraphicsSceneContextMenuEvent>
#include <QMenu>
#include <QPen>
#include <QGraphicsSceneMouseEvent>
#include <QPalette>

#include <algorithm>

namespace zok {

namespace {

// A window colour of this HSV value or less counts as dark.
constexpr int darkestLightWindow = 126;

NetworkItemColours& colourSet()
{
    // Created on first use and changed in place, so references handed out earlier show the new
    // colours after a palette change.
    static NetworkItemColours colours;
    return colours;
}

QColor lightened(const QColor& colour, int amount)
{
    return QColor(std::min(colour.red() + amount, 255), std::min(colour.green() + amount, 255),
                  std::min(colour.blue() + amount, 255));
}

QColor opaque(QColor colour)
{
    colour.setAlpha(255);
    return colour;
}

} // namespace

BoundsUpdater::~BoundsUpdater() = default;

NetworkChildItem::NetworkChildItem(QGraphicsItem* parent) : QGraphicsItem(parent)
{
    setColor(QColor());
}

QColor NetworkChildItem::defaultColour()
{
    return QColor(Qt::green).darker(125);
}

bool NetworkChildItem::acceptsDrop(const QMimeData*)
{
    return false;
}

void NetworkChildItem::setDropHighlight(bool on)
{
    if (highlighted == on)
        return;
    highlighted = on;
    update();
}

bool NetworkChildItem::storedPosition(QPointF&) const
{
    return false;
}

void NetworkChildItem::setColor(const QColor& colour)
{
    // An invalid colour stands for the default, which is how the constructor sets it.
    itemColour = colour.isValid() ? colour : defaultColour();
    // The item colour appears only in the highlighted frame, so otherwise there is nothing to
    // repaint.
    if (highlighted)
        update();
}

void NetworkChildItem::hoverEnterEvent(QGraphicsSceneHoverEvent*)
{
    hovered = true;
    update();
}

void NetworkChildItem::hoverLeaveEvent(QGraphicsSceneHoverEvent*)
{
    hovered = false;
    update();
}

void NetworkChildItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsItem::mousePressEvent(event);
    pressPosition = event->pos();
}

void NetworkChildItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    // Children never move inside their parent: the whole array, group or processor goes.
    // The event's own item position may predate the last step of the drag, so the
    // cursor is mapped afresh.
    QGraphicsItem* top = topLevelItem();
    // Grabbed at x = 10 with the cursor now at 14 in the item, the top-level item moves by 4,
    // which brings the cursor back to 10.
    top->setPos(top->pos() + mapFromScene(event->scenePos()) - pressPosition);
}

QVariant NetworkChildItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // Only becoming selected raises the item; deselecting it leaves the stacking as it is.
    if (change == ItemSelectedChange && value.toBool())
        raiseOverNeighbours();
    return QGraphicsItem::itemChange(change, value);
}

void NetworkChildItem::raiseOverNeighbours()
{
    QGraphicsItem* item = this;
    // Raising the item among its siblings isn't enough, as its parent may itself lie beneath
    // another, so each ancestor is raised in turn. The loop ends with item at the top level.
    for (QGraphicsItem* parent = item->parentItem(); parent; parent = item->parentItem()) {
        for (QGraphicsItem* sibling : parent->childItems()) {
            if (sibling != item)
                sibling->stackBefore(item);
        }
        item = parent;
    }
    if (!scene())
        return;
    // Top-level items have no parent to list their siblings, so the scene does. stackBefore needs
    // items with the same parent, hence the filter.
    for (QGraphicsItem* other : scene()->items(Qt::AscendingOrder)) {
        if (!other->parentItem() && other != item)
            other->stackBefore(item);
    }
}

const NetworkItemColours& networkItemColourSet()
{
    return colourSet();
}

void networkItemColours(const QPalette& palette)
{
    const QColor window = palette.color(QPalette::Window);
    NetworkItemColours& colours = colourSet();
    // A light window gets fixed greys of 128, 160 and 192, a dark one is lightened itself: a
    // window grey of 60 gives 80, 100 and 120. In both cases group, array and module grow lighter
    // in that order.
    if (window.value() > darkestLightWindow) {
        const QColor grey(Qt::darkGray);
        colours.groupFill = grey;
        colours.arrayFill = lightened(grey, 32);
        colours.moduleFill = lightened(grey, 64);
    } else {
        colours.groupFill = lightened(window, 20);
        colours.arrayFill = lightened(window, 40);
        colours.moduleFill = lightened(window, 60);
    }
    colours.text = opaque(palette.color(QPalette::WindowText));
    colours.selection = opaque(palette.color(QPalette::Highlight));
}

QPen NetworkChildItem::framePen(const QColor& selection, const QColor& themed) const
{
    constexpr int hoverFactor = 125;
    // The order sets the priority: a drop highlight hides the selection, and the selection hides
    // the plain hover frame. Hovering darkens a selected frame but lightens the selection colour
    // on an unselected one, so the two remain distinct.
    if (highlighted)
        return QPen(hovered ? itemColour.lighter(hoverFactor) : itemColour, dpiScale(2));
    if (isSelected())
        return QPen(hovered ? selection.darker(hoverFactor) : selection, dpiScale(2));
    if (hovered)
        return QPen(selection.lighter(hoverFactor), dpiScale(2));
    if (theme::themeApplied)
        return QPen(themed, dpiScale(2));
    QPen plain;
    plain.setWidthF(dpiScale(1));
    return plain;
}

void NetworkChildItem::followSelection(node::BaseNode* node, bool selected)
{
    if (!node)
        return;
    SelectionManager* selection = SelectionManager::instance();
    if (!selected)
        selection->deselect(node);
    else if (!selection->isSelected(node))
        selection->select(node, false);
}

void NetworkChildItem::followSelectionNotice(int kind, const node::BaseNode* notified, const node::BaseNode* own)
{
    if (!own || notified != own)
        return;
    // Acts only when the item's state differs from the notice, so a repeated notice changes
    // nothing.
    if (kind == SelectionListener::Selected && !isSelected())
        setSelected(true);
    else if (kind == SelectionListener::Deselected && isSelected())
        setSelected(false);
}

void NetworkChildItem::storePosition(ModelNode* node) const
{
    if (!node)
        return;
    // A child's position is relative to its parent and means nothing on its own, so the stored one
    // is removed and storedPositionOf then reports none.
    if (parentItem())
        node->removeViewMetadata(networkPositionKey);
    else
        node->setViewMetadata(networkPositionKey, pos());
}

bool NetworkChildItem::storedPositionOf(const ModelNode* node, QPointF& out)
{
    const QVariant stored = node ? node->viewMetadata(networkPositionKey) : QVariant();
    // Leaves out untouched when nothing is stored, which includes a null node.
    if (!stored.isValid())
        return false;
    out = stored.toPointF();
    return true;
}

void NetworkChildItem::runNodeMenu(node::BaseNode* node, QWidget* view, QGraphicsSceneContextMenuEvent* event)
{
    SelectionManager::instance()->select(node, false);
    QMenu menu(view);
    // Must outlive the menu's run, since the chosen action is handed back to it. Without a builder
    // the menu stays empty and isn't shown.
    const std::unique_ptr<ContextMenuBuilder> builder = createContextMenuBuilder(view);
    if (builder)
        builder->buildContextMenu(&menu, node);
    if (!menu.actions().isEmpty()) {
        // Blocks until the menu closes, and returns null when nothing was chosen.
        QAction* chosen = menu.exec(event->screenPos());
        if (chosen && builder)
            builder->executeAction(chosen);
    }
    // Accepted even when no menu appeared, so the event doesn't travel on to the parent item.
    event->accept();
}

} // namespace zok
