#pragma once

#include "DesignViewTestSupport.h"
#include "QuadSurfaceTestSupport.h"

#include "designview/DesignViewSurface.h"

#include "acoustics/calc/SurfaceResults.h"
#include "gui/SonoplexisStatusBar.h"
#include "model/Model.h"
#include "model/SimpleSurface.h"
#include "model/Venue.h"
#include "session/SessionResults.h"
#include "session/StripSplCalc.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <mutex>
#include <vector>

namespace zok::testing {

// A status bar that keeps every text a task was updated with.
class RecordingStatusBar : public SonoplexisStatusBar
{
public:
    void updateTask(unsigned id, const QString& text, double progress) override
    {
        {
            const std::lock_guard<std::mutex> lock(textsLock);
            if (!text.isEmpty())
                texts << text;
        }
        SonoplexisStatusBar::updateTask(id, text, progress);
    }
    QStringList recordedTexts()
    {
        const std::lock_guard<std::mutex> lock(textsLock);
        return texts;
    }

private:
    std::mutex textsLock;
    QStringList texts;
};

// A venue with a level strip "Strip 1" 10 m wide and 20 m long from the origin
// along x, shown at 50 mm a pixel with the origin at window (100, 150) in the top
// and side views of an 800 x 600 view; its item and its grid in the design's
// results are computed by a field thread that notes every point asked for
// (millimetres).
class SurfaceStripTest : public ::testing::Test
{
protected:
    SurfaceStripTest();
    ~SurfaceStripTest() override;

    SimpleSurface* addStrip(const Point3D& start, const Point3D& end, const QString& name);
    DesignViewSurface* makeItem(SimpleSurface* strip);
    // The item's calculation as a pass of the thread would run it.
    // The calculation as a pass of the thread would run it: in the side view the
    // item's profile, else the grid the design's results hold for its segment.
    bool calculate(DesignViewSurface* which = nullptr);
    // The segment's grid in the design's results.
    StripSplCalc* grid(DesignViewSurface* which = nullptr) const
    {
        return results.stripSpl((which ? which : item)->surface());
    }
    void setSetting(const char* key, const QVariant& value);
    // The item's record with the profile in the side view, else the grid's.
    std::shared_ptr<DVSurfaceData> record() const;
    std::vector<Point3D> askedPoints();
    // Window position of a venue point in the top (x, y) and side (x, z) views.
    static QPoint window(float x, float second) { return QPoint(int((x + 5000.0f) / 50.0f), int((7500.0f - second) / 50.0f)); }

    Model model;
    Venue* venue;
    SimpleSurface* strip = nullptr;
    FieldThread thread;
    RecordingStatusBar bar;
    SessionResults results;
    TestDesignView view;
    DesignViewSurface* item = nullptr;

private:
    std::mutex pointsLock_;
    std::vector<Point3D> points_;
};

// Saved as a PNG of the name when SONOPLEXIS_SCREENSHOTS names a folder.
void saveStripShot(const QImage& frame, const QString& name);

} // namespace zok::testing
