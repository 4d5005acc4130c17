#pragma once

#include "testing/ShotFolder.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QTest>

namespace zok::testing {

// A picture of the whole item, which the network view may show only in part at the
// window's first-start size: a view of its own over the item's scene.
inline void saveItemShot(QGraphicsItem* item, const QString& name)
{
    QGraphicsView whole(item->scene());
    const QRectF area = item->sceneBoundingRect().adjusted(-10, -10, 10, 10);
    whole.setSceneRect(area);
    whole.resize(area.size().toSize() + QSize(4, 4));
    whole.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    whole.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    whole.show();
    if (QTest::qWaitForWindowExposed(&whole))
        saveShot(&whole, name);
}

} // namespace zok::testing
