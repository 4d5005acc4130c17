/*
 * Supplies the network tests with palettes, meter scales, readable failure messages and a fixture
 * that shows a scene in a real view. A test puts items into the scene, sends mouse input at scene
 * points and reads colours back from a grabbed picture of the viewport. The colours in use are
 * shared by the whole process, so the fixture sets the light ones both before and after each test.
 */
#pragma once

#include "gui/Theme.h"
#include "network/NetworkChildItem.h"
#include "network/NetworkMeterColours.h"
#include "panels/services/AudioMeterSettings.h"
#include "resources/Resources.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QMouseEvent>
#include <QPalette>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds PrintTo in the namespace of the printed type. Qt's types are global here, so
// this overload and the next have to stay outside zok::testing.
inline void PrintTo(const QColor& colour, std::ostream* out)
{
    *out << "rgba(" << colour.red() << ", " << colour.green() << ", " << colour.blue() << ", " << colour.alpha()
         << ")";
}

inline void PrintTo(const QPointF& point, std::ostream* out)
{
    *out << "(" << point.x() << ", " << point.y() << ")";
}

namespace zok::testing {

inline QPalette paletteOf(const QColor& window, const QColor& text)
{
    // The constructor derives the other roles from this one colour; the two roles set afterwards
    // then have exactly the given values.
    QPalette palette(window);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    return palette;
}

// A scale of the unit resting at its bottom, with a reduction range of 0 to 20 dB.
inline AudioMeterSettings meterSettings(const QString& unit, float top, float red, float yellow, float bottom)
{
    AudioMeterSettings settings;
    settings.label = unit.toUpper();
    settings.unit = unit;
    settings.top = top;
    settings.redThreshold = red;
    settings.yellowThreshold = yellow;
    settings.bottom = bottom;
    settings.rest = bottom;
    settings.offset = 0.0f;
    settings.reductionMinimum = 0.0f;
    settings.reductionMaximum = 20.0f;
    return settings;
}

inline QPalette lightPalette()
{
    return paletteOf(QColor(240, 240, 240), Qt::black);
}

inline QPalette darkPalette()
{
    return paletteOf(QColor(50, 60, 70), QColor(220, 220, 220));
}

// A scene shown one to one in a view without frame or scroll bars: a scene point is
// the viewport pixel of the same coordinates. Every test starts with the light colours.
class SceneView : public ::testing::Test
{
protected:
    static constexpr int width = 480;
    static constexpr int height = 320;

    static void SetUpTestSuite() { initSonoplexisResources(); }

    void SetUp() override
    {
        useColours(lightPalette());
        theme::darkTitleBar = false;
        // Scene and view have the same size and origin. A frame, a scroll bar or centred alignment
        // would shift the picture, and at() would then read the wrong pixel.
        scene.setSceneRect(0, 0, width, height);
        view.setScene(&scene);
        view.setFrameShape(QFrame::NoFrame);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        view.setBackgroundBrush(Qt::white);
        view.setFixedSize(width, height);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    // Clearing the scene deletes its items, so a test must not delete them again. The colours are
    // put back because a test may have switched to dark ones.
    void TearDown() override
    {
        scene.clear();
        useColours(lightPalette());
        theme::darkTitleBar = false;
    }

    static void useColours(const QPalette& palette)
    {
        // Meters and items take their colours through separate calls; with only one of them the
        // two would show different palettes.
        applyNetworkMeterPalette(palette);
        networkItemColours(palette);
    }

    // Each call draws the viewport anew. To compare several points of one picture, take a single
    // frame and use at(), as pixel() grabs again for each point.
    QImage frame() { return view.viewport()->grab().toImage(); }

    static QColor at(const QImage& image, const QPointF& point)
    {
        // Coordinates are rounded to the nearest pixel, so 10.4 reads pixel 10 and 10.6 reads
        // pixel 11.
        return image.pixelColor(point.toPoint());
    }

    QColor pixel(const QPointF& point) { return at(frame(), point); }

    // Press, move and release of a button, each as the window system delivers it.
    void drag(const QPointF& from, const QPointF& to, Qt::MouseButton button = Qt::LeftButton,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* port = view.viewport();
        const QPoint start = view.mapFromScene(from);
        const QPoint end = view.mapFromScene(to);
        send(port, QEvent::MouseButtonPress, start, button, button, modifiers);
        // The way is made in two moves. From (10, 10) to (50, 30) the pointer passes (30, 20), so
        // an item sees movement before the end point. During the moves the button is only among
        // the held ones; on release it no longer is.
        const QPoint middle = (start + end) / 2;
        send(port, QEvent::MouseMove, middle, Qt::NoButton, button, modifiers);
        send(port, QEvent::MouseMove, end, Qt::NoButton, button, modifiers);
        send(port, QEvent::MouseButtonRelease, end, button, Qt::NoButton, modifiers);
        // Handles what the events have queued, such as repaints, before the test looks at the
        // result.
        QApplication::processEvents();
    }

    void click(const QPointF& at, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(view.viewport(), button, modifiers, view.mapFromScene(at));
        QApplication::processEvents();
    }

    // The scene is declared before the view and so outlives it.
    QGraphicsScene scene;
    QGraphicsView view;

private:
    static void send(QWidget* target, QEvent::Type type, const QPoint& position, Qt::MouseButton button,
                     Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
    {
        QMouseEvent event(type, position, target->mapToGlobal(position), button, buttons, modifiers);
        // The event is handled before this call returns, so it can live on the stack.
        QApplication::sendEvent(target, &event);
    }
};

} // namespace zok::testing
