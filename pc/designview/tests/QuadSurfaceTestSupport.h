#pragma once

#include "DesignViewTestSupport.h"

#include "designview/DesignViewQuadSurface.h"

#include "acoustics/calc/SplCalcThread.h"
#include "acoustics/calc/SurfaceResults.h"
#include "gui/SonoplexisStatusBar.h"
#include "model/Model.h"
#include "model/QuadSurface.h"
#include "model/Venue.h"
#include "session/SessionResults.h"
#include "session/SurfaceSplCalc.h"
#include "testing/Gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace zok::testing {

// A passive calculation thread whose level at a point (metres) is a field the test
// gives, counting every question.
class FieldThread : public SplCalcThread
{
public:
    FieldThread() : SplCalcThread(nullptr, true, nullptr) {}

    double splAt(double x, double y, double z, double, int, bool) override
    {
        const int call = ++calls;
        if (onCall)
            onCall(call);
        return field(x, y, z);
    }

    // The question of that number waits for release once it has opened reached.
    void holdAt(int call, Gate& reached, Gate& release)
    {
        onCall = [call, &reached, &release](int asked) {
            if (asked == call) {
                reached.open();
                release.waitOpen();
            }
        };
    }

    std::function<double(double, double, double)> field = [](double, double, double) { return 90.0; };
    // Called on the asking thread before the answer.
    std::function<void(int)> onCall;
    std::atomic<int> calls{0};
};

// A venue with a 10 m square floor "Floor 1" from the origin along x, centred on
// y = 0, shown from above at 25 mm a pixel with the floor's centre in the middle of
// an 800 x 600 view; its item is computed by a field thread.
class QuadSurfaceTest : public ::testing::Test
{
protected:
    QuadSurfaceTest();
    ~QuadSurfaceTest() override;

    // A floor of the venue with these corners; the item is made for the first.
    QuadSurface* addFloor(const Plane3D& corners, const QString& name);
    // Makes the item of the surface, registered with the view and the thread.
    DesignViewQuadSurface* makeItem(QuadSurface* surface);
    // The calculation of the floor as a pass of the thread would run it: the grid the
    // design's results hold for it, or in the section views the item's profile.
    bool calculate();
    // The floor's grid in the design's results.
    SurfaceSplCalc* grid() const { return results.surfaceSpl(floor); }
    // Stores the setting and tells the item, as the settings broadcast would.
    void setSetting(const char* key, const QVariant& value);
    // The grid's record, or in the section views the item's with the profiles.
    std::shared_ptr<DVQuadSurfaceData> record() const;
    // The item's record with the images it draws.
    std::shared_ptr<DVQuadSurfaceData> images() const { return item->data(); }

    Model model;
    Venue* venue;
    QuadSurface* floor = nullptr;
    FieldThread thread;
    SessionResults results;
    SonoplexisStatusBar bar;
    TestDesignView view;
    DesignViewQuadSurface* item = nullptr;
};

Plane3D squareFloor(float side);

// The level (dB) at a point (metres) of two sources 7 m up, 4 m either side of the
// centre line and 1 m behind the stage edge: the field of the design view's pictures.
double twoSourceLevel(double x, double y, double z);

} // namespace zok::testing
