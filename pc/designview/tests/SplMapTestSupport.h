#pragma once

#include "DesignViewTestSupport.h"
#include "QuadSurfaceTestSupport.h"

#include "designview/DesignViewSPLMap.h"

#include "acoustics/calc/SurfaceResults.h"
#include "gui/SonoplexisStatusBar.h"
#include "model/Model.h"
#include "model/Venue.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace zok::testing {

// Stands for the audience floors of a thread: an enabled quad surface whose range
// the test sets.
class FloorRange : public SplCalcItem
{
public:
    FloorRange() : SplCalcItem(orderSurface) {}
    ~FloorRange() override { unregister(); }

    void invalidate() override {}
    bool getSplRange(float& minimum, float& maximum) override
    {
        minimum = low;
        maximum = high;
        return true;
    }
    void applyResults() override {}
    bool isQuadSurface() const override { return true; }

    float low = 80.0f;
    float high = 95.0f;
};

// The venue's SPL map in a 1000 x 600 pixel side view of a 10 m by 6 m rectangle
// (10 mm a pixel), computed by a field thread that keeps every point it is asked.
// Shown, the view is 800 x 600 pixels: its window is made at that size, since the
// GL surface of a window resized before it is first shown keeps the first size.
class SplMapTest : public ::testing::Test
{
protected:
    explicit SplMapTest(bool shown = false);
    ~SplMapTest() override;

    // Stores the setting and tells the map, as the settings broadcast would.
    void setSetting(const char* key, const QVariant& value);
    // The map's calculation as a pass of the thread would run it, after it took the
    // view's state.
    bool calculate();
    std::shared_ptr<DVSPLMapData> record() const { return map->data(); }
    // The points asked since the last call, in millimetres.
    std::vector<Point3D> takeAsked();

    Model model;
    Venue* venue;
    FieldThread thread;
    SonoplexisStatusBar bar;
    TestDesignView view;
    DesignViewSPLMap* map = nullptr;
    std::mutex askedLock;
    std::vector<Point3D> asked;
};

} // namespace zok::testing
