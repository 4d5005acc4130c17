/*
 * Keeps one curve's visibility flag and passes a change on to its graphics item if there is one;
 * toggling uses the same setter.
 */
#include "results/PainterPathDisplayData.h"

#include <QGraphicsItem>

PainterPathDisplayData::PainterPathDisplayData(const QPainterPath& path, const QColor& color, QObject* parent)
    : QObject(parent)
    , path(path)
    , color(color)
{
}

void PainterPathDisplayData::setVisible(bool shown)
{
    visible = shown;
    if (item)
        item->setVisible(shown);
}

void PainterPathDisplayData::toggleVisible()
{
    setVisible(!visible);
}
