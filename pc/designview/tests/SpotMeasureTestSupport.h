#pragma once

#include "DesignViewTestSupport.h"
#include "SurfaceStripTestSupport.h"

#include "designview/DesignViewSpotMeasure.h"

#include "core/BaseNode.h"
#include "model/Model.h"
#include "model/QuadSurface.h"
#include "model/SpotMeasure.h"
#include "model/Venue.h"
#include "session/DesignViewSpotMeasureCalc.h"

#include <gtest/gtest.h>

#include <QThread>

#include <mutex>
#include <vector>

namespace zok::testing {

// Every notice a node sends, with the thread it was sent on.
class NoticeTrace : public node::BaseNode::Listener
{
public:
    explicit NoticeTrace(node::BaseNode* node);
    ~NoticeTrace() override;
    void nodeChanged(const node::BaseNode::Notice& notice) override;
    bool acceptsFlags(int) const override { return true; }

    struct Entry
    {
        int kind;
        int flags;
        QThread* thread;
    };
    std::vector<Entry> entries();

private:
    node::BaseNode* node_;
    std::mutex lock_;
    std::vector<Entry> entries_;
};

// A venue on a 60 ... 120 dB scale shown from above at 25 mm a pixel, the origin in
// the middle of an 800 x 600 view, with the design's microphone calculation
// computed by a field thread of 90 dB everywhere.
class SpotMeasureTest : public ::testing::Test
{
protected:
    SpotMeasureTest();
    ~SpotMeasureTest() override;

    SpotMeasure* addMicrophone(const Point3D& at);
    // The microphone's item in the view, the microphone handed to the calculation.
    DesignViewSpotMeasure* makeItem(SpotMeasure* microphone);
    DesignViewSpotMeasure* addItem(const Point3D& at) { return makeItem(addMicrophone(at)); }
    // The calculation as a pass of the thread would run it, here on the GUI thread.
    bool calculate();
    // Stores the setting and tells the items and the calculation.
    void setSetting(const char* key, const QVariant& value);
    // Window pixel of a venue point by the last frame.
    QPoint pixelOf(const Point3D& world) const;

    Model model;
    Venue* venue;
    FieldThread thread;
    RecordingStatusBar bar;
    TestDesignView view;
    DesignViewSpotMeasureCalc* calc = nullptr;
};

} // namespace zok::testing
