/*
 * Turns the input a test asks for into Qt events for the design view and reads back what came of
 * it: a probe's log, a pixel, a floor point, the status text or a menu. SetUp opens the venue and
 * shows the window before a test uses the helpers. The conversions between pixels and world points
 * use the view's present camera, so a mode change should go through showMode first.
 */
#include "DesignViewInputFixture.h"

#include "designview/DesignViewCamera.h"

#include "core/SelectionManager.h"
#include "testing/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace zok::testing {

InputProbe::InputProbe(AbstractDesignView* view, const QRect& area, ModelNode* node)
    : DesignViewItem(view), area(area), node(node)
{
}

void InputProbe::mousePressEvent(QMouseEvent* event, Line3D)
{
    log.push_back("press");
    event->accept();
}

void InputProbe::mouseReleaseEvent(QMouseEvent* event, Line3D)
{
    log.push_back("release");
    event->accept();
}

void InputProbe::mouseMoveEvent(QMouseEvent* event, Line3D)
{
    log.push_back("move");
    event->accept();
}

void InputProbe::hoverEnterEvent(QMouseEvent*, Line3D)
{
    log.push_back("enter");
}

void InputProbe::hoverLeaveEvent(QMouseEvent*, Line3D)
{
    log.push_back("leave");
}

void InputProbe::keyPressEvent(QKeyEvent* event)
{
    log.push_back("key");
    // The key is logged even when it is refused, so a test can tell that the probe was asked.
    // Refusing has to be explicit because a QKeyEvent starts out accepted.
    event->setAccepted(event->key() == acceptedKey);
}

void InputProbe::contextMenuEvent(QContextMenuEvent* event, Line3D)
{
    log.push_back("menu");
    event->accept();
}

void DesignViewInputTest::SetUp()
{
    DesignViewTest::SetUp();
    openVenue();
    for (const char* name : {"actionAddLineArray", "actionAdd3DModel", "actionAddMic"}) {
        auto* action = new QAction(QLatin1String(name), window.get());
        action->setObjectName(QLatin1String(name));
    }
    window->showAndWait();
}

void DesignViewInputTest::TearDown()
{
    // The selection is a singleton that outlives the test, so it is emptied before the base class
    // takes the fixture down.
    SelectionManager::instance()->select(nullptr, false);
    DesignViewTest::TearDown();
}

void DesignViewInputTest::press(const QPoint& at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    QTest::mousePress(view, button, modifiers, at);
}

void DesignViewInputTest::moveTo(const QPoint& at, Qt::MouseButtons buttons)
{
    // For a move, Qt expects NoButton as the button that caused the event and the held ones in the
    // buttons argument.
    QMouseEvent event(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, buttons,
                      QGuiApplication::keyboardModifiers());
    QApplication::sendEvent(view, &event);
}

void DesignViewInputTest::release(const QPoint& at, Qt::MouseButton button)
{
    QTest::mouseRelease(view, button, QGuiApplication::keyboardModifiers(), at);
}

void DesignViewInputTest::drag(const QPoint& from, const QPoint& to, Qt::MouseButton button,
                               Qt::KeyboardModifiers modifiers)
{
    // The modifiers go to the press alone. The move and the release carry what QGuiApplication
    // reports at that time.
    press(from, button, modifiers);
    moveTo(to, button);
    release(to, button);
}

void DesignViewInputTest::showMode(int mode)
{
    view->setViewMode(mode);
    window->frame();
}

QPoint DesignViewInputTest::pixelOf(const Point3D& world) const
{
    const Point3D window = view->camera().projectPoint(world, view->height());
    return QPoint(qRound(window.x), qRound(window.y));
}

bool DesignViewInputTest::floorUnder(const QPoint& pixel, Point3D& point) const
{
    const Line3D ray = view->pickRay(pixel.x(), pixel.y());
    const Point3D d = ray.direction();
    // A ray parallel to the floor never meets it, and point is left as it was.
    if (d.z == 0.0f)
        return false;
    // Solves start.z + t * d.z = 0: from a height of 8 with d.z = -2, t is 4. A negative t means
    // the floor lies behind the camera; point is still filled in, but the result is false.
    const float t = -ray.start.z / d.z;
    point = ray.start + d * t;
    return t >= 0.0f;
}

QString DesignViewInputTest::readout() const
{
    return window->bar->currentMessage();
}

bool DesignViewInputTest::openMenu(const QPoint& at, const std::function<void(QMenu&)>& visit)
{
    bool shown = false;
    QTimer poll;
    // The timer has to be running before the event is sent. A menu run with exec holds sendEvent
    // until it closes, and only a timer firing in its event loop can reach it.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible() || shown)
            return;
        shown = true;
        poll.stop();
        visit(*menu);
        // The visitor may have closed the menu already by choosing from it.
        if (menu->isVisible())
            menu->close();
    });
    poll.start(20);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->mapToGlobal(at));
    QApplication::sendEvent(view, &event);
    return shown;
}

} // namespace zok::testing
