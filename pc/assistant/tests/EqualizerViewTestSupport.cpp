/*
 * Opens a view for the tests and feeds it synthetic mouse and wheel input. Positions start as
 * scene points, pixelOf() turns them into viewport pixels, and the event helpers deliver them
 * synchronously, so their effects can be checked right after the call.
 */
#include "EqualizerViewTestSupport.h"

#include <QApplication>
#include <QGraphicsItem>
#include <QGraphicsPathItem>
#include <QGraphicsSceneMouseEvent>
#include <QMouseEvent>
#include <QPainterPath>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

namespace zok::testing {

ShownView::ShownView(bool staticView, QSize size)
    : view(&scene, staticView)
{
    // Size first, then show and wait, so that pixel mapping works on a view that is laid out. The
    // wait's result is dropped: a timeout does not fail the test here.
    view.resize(size);
    view.show();
    (void)QTest::qWaitForWindowExposed(&view);
}

// The result is a whole pixel of the viewport at its present size, so it has to be asked for again
// after a resize.
QPoint ShownView::pixelOf(QPointF scenePoint) const
{
    return view.mapFromScene(scenePoint);
}

QPointF ShownView::scenePointOf(QPoint pixel) const
{
    return view.mapToScene(pixel);
}

void pressAt(QWidget* widget, QPoint pixel)
{
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, pixel);
}

void moveTo(QWidget* widget, QPoint pixel)
{
    // QTest's own move carries no buttons; a drag needs the held button.
    QMouseEvent move(QEvent::MouseMove, pixel, widget->mapToGlobal(pixel), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

void releaseAt(QWidget* widget, QPoint pixel)
{
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, pixel);
}

// The delta is in eighths of a degree, so 120 is one notch of a common wheel.
void wheelAt(QWidget* widget, QPoint pixel, int angleDelta)
{
    QWheelEvent wheel(pixel, widget->mapToGlobal(pixel), QPoint(), QPoint(0, angleDelta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

// Goes straight to the item, bypassing the view and its hit test. The item must belong to this
// scene, and its local position has to be filled in here.
void sendSceneMouse(QGraphicsScene& scene, QGraphicsItem* item, QEvent::Type type, QPointF scenePoint)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(scenePoint);
    event.setPos(item->mapFromScene(scenePoint));
    // The changed button and the held buttons differ: a press has left in both, a move only in the
    // held ones, a release only in the changed one.
    event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    event.setButtonDownScenePos(Qt::LeftButton, scenePoint);
    scene.sendEvent(item, &event);
}

// Looks for NaN and infinity in item positions and path elements, curve control points included.
// Other shapes are judged by position only, and an empty scene passes.
bool sceneIsFinite(const QGraphicsScene& scene)
{
    const auto finite = [](QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); };
    for (const QGraphicsItem* item : scene.items()) {
        if (!finite(item->pos()))
            return false;
        if (const auto* path = dynamic_cast<const QGraphicsPathItem*>(item)) {
            const QPainterPath& p = path->path();
            for (int i = 0; i < p.elementCount(); ++i) {
                if (!finite(p.elementAt(i)))
                    return false;
            }
        }
    }
    return true;
}

} // namespace zok::testing
