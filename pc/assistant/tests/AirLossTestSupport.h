/*
 * Sets up an array of two modules covering 10 m to 40 m and gives tests the means to change that
 * range, find a distance by its 3 dB frequency, read the texts of a scene and drag markers. The
 * mouse helpers go through Qt's own event delivery and item lookup, so a view is exercised as in
 * use.
 */
#pragma once

#include "assistant/AirLossDraggerItem.h"
#include "assistant/AirLossLimitsView.h"
#include "engine/AirLoss.h"
#include "model/LineArray.h"
#include "model/tests/CoverageFixture.h"
#include "resources/Resources.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QMouseEvent>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace zok::testing {

// A steerable array of the test catalogue with a coverage range set by hand.
class AirLossFixture : public CoverageFixture
{
protected:
    void SetUp() override
    {
        CoverageFixture::SetUp();
        initSonoplexisResources();
        array.setName("Main");
        for (const char* product : {"STEER", "STEER"})
            ASSERT_TRUE(array.addItemForProduct(QLatin1String(product), -1, false, false));
        array.setCoverageFollowsFloors(false);
        setCoverage(10000.0f, 40000.0f);
    }

    void setCoverage(float start, float end)
    {
        // The end is first raised if needed so that the start is never set beyond it. Going from
        // 10-40 m to 50-60 m, the end becomes 60 before the start becomes 50; going to 3-6 m, it
        // stays at 40 until the last call. Callers pass a start no greater than the end.
        array.setCoverageEnd(std::max(end, array.coverageEnd()), false);
        array.setCoverageStart(start, false);
        array.setCoverageEnd(end, false);
    }

    // The distance in millimetres at which the 3 dB frequency falls to the value.
    static float distanceFor3dB(float hertz, float temperature = 20.0f, float humidity = 50.0f)
    {
        // Bisects between 1 m and 1000 km, relying on the frequency falling with distance. A value
        // not reached within these limits yields the nearer limit.
        double near = 1.0;
        double far = 1.0e6;
        for (int step = 0; step < 200; ++step) {
            // The geometric middle halves the ratio of the limits, so short distances are resolved
            // as finely as long ones; the first try is 1000 m.
            const double middle = std::sqrt(near * far);
            if (AirLoss3dBFrequency(float(middle), temperature, humidity) > hertz)
                near = middle;
            else
                far = middle;
        }
        return float(far * 1000.0);
    }

    static QStringList sceneTexts(const QGraphicsScene& scene)
    {
        QStringList texts;
        // Hidden texts are skipped because items() returns them too.
        for (QGraphicsItem* item : scene.items())
            if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item); text && text->isVisible())
                texts << text->text();
        return texts;
    }

    // A press, moves with the button held and a release on the view, as a user drags.
    static void drag(QGraphicsView& view, const QPointF& from, const QPointF& to)
    {
        // A scroll area gets its mouse events on the viewport, and mapFromScene() gives positions
        // in it, rounded to whole pixels.
        QWidget* port = view.viewport();
        const QPoint start = view.mapFromScene(from);
        const QPoint end = view.mapFromScene(to);
        QMouseEvent press(QEvent::MouseButtonPress, start, port->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(port, &press);
        constexpr int steps = 8;
        for (int i = 1; i <= steps; ++i) {
            // Multiplying before dividing makes the last step land exactly on the end.
            const QPoint at = start + (end - start) * i / steps;
            QMouseEvent move(QEvent::MouseMove, at, port->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(port, &move);
        }
        // The held buttons are those after the event, so none remain on release.
        QMouseEvent release(QEvent::MouseButtonRelease, end, port->mapToGlobal(end), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(port, &release);
    }

    // The marker a press at the point would take: the topmost one under it.
    static AirLossDraggerItem* markerAt(const QGraphicsView& view, const QPointF& point)
    {
        // Items come topmost first, so others lying above a marker are passed over.
        for (QGraphicsItem* item : view.scene()->items(point))
            if (auto* marker = dynamic_cast<AirLossDraggerItem*>(item))
                return marker;
        return nullptr;
    }

    LineArray array;
};

} // namespace zok::testing
