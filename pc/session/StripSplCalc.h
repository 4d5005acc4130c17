#pragma once

#include "acoustics/calc/SplCalcItem.h"
#include "core/BaseNode.h"
#include "core/Mutex.h"
#include "core/Plane3D.h"

#include <juce_events/juce_events.h>

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class ProgressTasks;

namespace zok {

class DVSurfaceData;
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
class StripSplCalc : public QObject, public SplCalcItem, public node::BaseNode::Listener, public juce::ChangeListener
{
    Q_OBJECT

public:
    // The tasks report the sampling; null reports nothing. Not owned.
    StripSplCalc(SimpleSurface* surface, ProgressTasks* tasks);
    ~StripSplCalc() override;

    // Null once the segment went.
    SimpleSurface* surface() const { return detached_ ? nullptr : surface_; }

    void invalidate() override;
    bool calculate() override;
    void publishResults() override;
    bool getSplRange(float& minimum, float& maximum) override;
    void applyResults() override;
    bool isEnabled() override { return !detached_; }
    bool needsRecalculation() override;
    bool isGeneralSurface() const override { return true; }

    void nodeChanged(const node::BaseNode::Notice& notice) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    // The fine grid step in millimetres; 0 when the segment has no grid.
    float gridStep() const;
    // The record the item works on: its own until a thread's is taken up.
    std::shared_ptr<DVSurfaceData> data() const;
    bool hasGrid() const;

signals:
    // The grid was computed anew or forgotten; from any thread.
    void gridChanged();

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
    ProgressTasks* tasks_;
    mutable Mutex dataLock_;
    std::shared_ptr<DVSurfaceData> data_;
    CalculationInputs inputs_;
    int interpolation_ = 2;
    // Set once the segment announced its removal; the item then computes nothing.
    std::atomic<bool> detached_{false};
    std::atomic<bool> hidden_{false};
};

} // namespace zok
