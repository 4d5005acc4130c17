/*
 * Follows the show and hide events of a scroll area's vertical bar and adjusts the area's minimum
 * width to match.
 */
#include "gui/ScrollBarRoom.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

void ScrollBarRoom::keep(QScrollArea* area)
{
    if (area)
        area->verticalScrollBar()->installEventFilter(new ScrollBarRoom(area));
}

ScrollBarRoom::ScrollBarRoom(QScrollArea* area)
    : QObject(area)
    , area_(area)
    , minimumWidth_(area->minimumWidth())
{
}

bool ScrollBarRoom::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        // The area's own size hint leaves out a bar that shows only as needed.
        const int bar = area_->verticalScrollBar()->sizeHint().width();
        // With a starting minimum of 200, a hint of 240 and a bar of 17 the area gets 257; a
        // starting minimum of 300 stays.
        area_->setMinimumWidth(std::max(minimumWidth_, area_->sizeHint().width() + bar));
    } else if (event->type() == QEvent::Hide) {
        area_->setMinimumWidth(minimumWidth_);
    }
    return QObject::eventFilter(watched, event);
}
