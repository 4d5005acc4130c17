#pragma once

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>

namespace zok::testing {

// A left double click on the middle of the item, as the view sends one.
inline void doubleClick(QGraphicsItem* item)
{
    QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMouseDoubleClick);
    event.setButton(Qt::LeftButton);
    event.setButtons(Qt::LeftButton);
    event.setPos(item->boundingRect().center());
    item->scene()->sendEvent(item, &event);
}

} // namespace zok::testing
