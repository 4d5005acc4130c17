#pragma once

#include "DesignViewFixture.h"

#include "designview/DesignViewItem.h"

#include <QRect>

#include <functional>

#include <string>
#include <vector>

class QKeyEvent;
class QMenu;
class QMouseEvent;

namespace zok::testing {

// An item that takes the window pixels of a rectangle, logs what the view hands it
// and accepts the keys and menus a test asks it to.
class InputProbe : public DesignViewItem
{
public:
    InputProbe(AbstractDesignView* view, const QRect& area, ModelNode* node = nullptr);

    ModelNode* modelNode() const override { return node; }
    void paintOverlay(QPainter*) override {}
    void paintGL() override {}
    bool hitTestWindow(int x, int y) override { return area.contains(x, y); }
    void mousePressEvent(QMouseEvent* event, Line3D hit) override;
    void mouseReleaseEvent(QMouseEvent* event, Line3D hit) override;
    void mouseMoveEvent(QMouseEvent* event, Line3D hit) override;
    void hoverEnterEvent(QMouseEvent* event, Line3D hit) override;
    void hoverLeaveEvent(QMouseEvent* event, Line3D hit) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event, Line3D hit) override;

    QRect area;
    ModelNode* node;
    std::vector<std::string> log;
    // A key press of this key is accepted.
    int acceptedKey = 0;
};

// The design view of a venue in a shown window, with the main window's "add"
// actions, and the mouse driven as a user drives it.
class DesignViewInputTest : public DesignViewTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Left, middle or right press, moves and release, the buttons held in between.
    void press(const QPoint& at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {});
    void moveTo(const QPoint& at, Qt::MouseButtons buttons = Qt::NoButton);
    void release(const QPoint& at, Qt::MouseButton button = Qt::LeftButton);
    void drag(const QPoint& from, const QPoint& to, Qt::MouseButton button = Qt::LeftButton,
              Qt::KeyboardModifiers modifiers = {});
    // Chooses the mode and draws a frame with it.
    void showMode(int mode);
    // The window pixel where the world point shows in the last frame.
    QPoint pixelOf(const Point3D& world) const;
    // Where the pick ray of the pixel meets the floor, in front of the camera or not.
    bool floorUnder(const QPoint& pixel, Point3D& point) const;

    QString readout() const;
    // Opens the view's menu at the pixel; once it shows, the visitor looks at it and
    // closes it (or chooses from it). False when no menu showed.
    bool openMenu(const QPoint& at, const std::function<void(QMenu&)>& visit);
};

} // namespace zok::testing
