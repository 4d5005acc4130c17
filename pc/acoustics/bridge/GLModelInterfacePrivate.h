#pragma once

#include "acoustics/bridge/GLModelInterface.h"
#include "acoustics/bridge/PointCache.h"
#include "engine/GLObject.h"
#include "engine/SweepDef.h"
#include "engine/Vector.h"
#include "engine/XferFxn.h"

#include <juce_events/juce_events.h>

#include <QPointer>

#include <atomic>
#include <mutex>

class WorkspaceSettings;
class XF_Model;

class GLModelInterface::PrivateImpl : public juce::ChangeListener
{
public:
    using Point = ReceiverPoint;
    using MapPointXferFxn = PointResponseMap;

    explicit PrivateImpl(GLModelInterface* owner);
    ~PrivateImpl() override;

    PrivateImpl(const PrivateImpl&) = delete;
    PrivateImpl& operator=(const PrivateImpl&) = delete;

    // The settings changed: takes "modeWithoutAirAbsorption" again.
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    bool withoutAirAbsorption() const { return airAbsorptionRemoved.load(std::memory_order_relaxed); }

    // The calculation sweep of a band type that resamples, or null.
    const SweepDef* sweepForBand(int bandType) const;

    GLModelInterface* owner; // not owned
    CGLObject acousticModel;
    // The model of a running loudspeaker-file export, owned while set.
    XF_Model* exportModel = nullptr;
    // Guards exportModel between the export and a stop from another thread.
    std::mutex exportModelLock;
    std::atomic<bool> exportStopRequested{false};
    PointCache pointCache;
    SweepDef sweep24;
    SweepDef sweep12;
    SweepDef sweep6;
    SweepDef sweep3;
    SweepDef sweep1;
    SweepDef sweepThird;
    // The centroid of the module positions of the last build; the air absorption
    // is measured from it.
    XFGL::vector referencePosition;

private:
    // The settings object listened to; it may go first at shut-down.
    QPointer<WorkspaceSettings> settings;
    // "modeWithoutAirAbsorption" as the last change message left it. The points
    // of a calculation read it on many threads, and the settings object is not
    // for them.
    std::atomic<bool> airAbsorptionRemoved{false};
};
