#pragma once

#include "session/SurfaceGridCalc.h"

#include "acoustics/archive/DesignViewAccess.h"
#include "acoustics/calc/SplGridLayout.h"
#include "acoustics/calc/SplSampling.h"
#include "acoustics/calc/SurfaceResults.h"

class ProgressTasks;

namespace zok {

class QuadSurface;

// The SPL grid of one four-cornered floor of the venue seen from above, computed
// for the current SPL model whatever shows it: hidden or not, with the SPL display
// on or off and with or without a view. The calculation thread samples a coarse
// grid at the surface's ear height and interpolates the fine one; the views draw a
// copy of it and the SPL distribution reads it.
//
// calculate and publishResults run on the calculation thread, getSplRange,
// isEnabled, needsRecalculation and the lookups on either; everything else on the
// GUI thread. The calculation works on a copy of the surface taken under the data
// lock and hands its results back under it.
class SurfaceSplCalc : public SurfaceGridCalc<DVQuadSurfaceData>, public ArchiveSplResultItem
{
public:
    // The tasks report the sampling; null reports nothing. Not owned.
    SurfaceSplCalc(QuadSurface* surface, ProgressTasks* tasks);
    ~SurfaceSplCalc() override;

    // Null once the surface went.
    QuadSurface* surface() const { return detached_ ? nullptr : surface_; }

    void invalidate() override;
    bool calculate() override;
    bool getSplRange(float& minimum, float& maximum) override;
    bool isQuadSurface() const override { return true; }

    void nodeChanged(const node::BaseNode::Notice& notice) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    // The archive reads and writes the grid through the item where no view shows it.
    node::BaseNode* documentNode() const override;
    void repaint() override { emit gridChanged(); }
    void accept(DVVisitor* visitor) override { visitor->visitQuadSurface(this); }
    SplCalcItem* splCalcItem() override { return this; }

    // The copy of the calculated result that the views draw and the lookups read,
    // taken anew once a new result is there; read it under the data lock.
    const SplResult& displayResult();
    // The fine-grid value under a point of the surface; a point outside gives the
    // nearest border value, no grid 0. Any thread.
    float splAtPoint(const Point3D& point);

private:
    struct CalculationInputs
    {
        // What the sampling reads of the node.
        SampledSurface surface;
        Plane3D polygon;
        SplQuality quality;
    };

    void refreshInputs();
    CalculationInputs inputs() const;

    QuadSurface* surface_;
    CalculationInputs inputs_;
    int interpolation_ = 2;
    bool nearest_ = false;
};

} // namespace zok
