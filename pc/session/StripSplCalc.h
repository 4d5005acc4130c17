#pragma once

#include "session/SurfaceGridCalc.h"

#include "acoustics/calc/SurfaceResults.h"
#include "core/Plane3D.h"

#include <QString>

#include <atomic>
#include <memory>

class ProgressTasks;

namespace zok {

class SimpleSurface;

// The SPL grid of one segment of a straight venue strip, computed for the current
// SPL model whatever shows it: sampled coarsely one step beyond every side and
// filled bicubically. Its range joins the legend's while the segment is shown.
// Views draw the strip's profile along their own cross-section themselves.
//
// calculate and publishResults run on the calculation thread, getSplRange,
// isEnabled and needsRecalculation on either; everything else on the GUI thread.
// The calculation works on a copy of the segment taken under the data lock and
// hands its results back under it.
class StripSplCalc : public SurfaceGridCalc<DVSurfaceData>
{
public:
    // The tasks report the sampling; null reports nothing. Not owned.
    StripSplCalc(SimpleSurface* surface, ProgressTasks* tasks);
    ~StripSplCalc() override;

    // Null once the segment went.
    SimpleSurface* surface() const { return detached_ ? nullptr : surface_; }

    void invalidate() override;
    bool calculate() override;
    bool getSplRange(float& minimum, float& maximum) override;
    bool isGeneralSurface() const override { return true; }

    void nodeChanged(const node::BaseNode::Notice& notice) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    // The fine grid step in millimetres; 0 when the segment has no grid.
    float gridStep() const;

private:
    struct CalculationInputs
    {
        // Stands in for the segment in the sampling loop, which reads its name.
        std::shared_ptr<const SimpleSurface> named;
        QString name;
        Plane3D outline;
        float width = 0.0f;
        float length = 0.0f;
        int interpolation = 2;
    };

    void refreshInputs();
    CalculationInputs inputs() const;

    SimpleSurface* surface_;
    CalculationInputs inputs_;
    int interpolation_ = 2;
    std::atomic<bool> hidden_{false};
};

} // namespace zok
