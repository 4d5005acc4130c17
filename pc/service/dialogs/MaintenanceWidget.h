#pragma once

#include "core/BaseNode.h"
#include "devices/dante/DanteManagerListener.h"
#include "service/MaintenanceWorker.h"
#include "service/OneShotJob.h"

#include <juce_events/juce_events.h>

#include <QTableWidget>

class QTimer;

namespace zok {

class DanteDevice;

// The "Maintenance" page of a governor loudspeaker's service window: one row per
// amplifier channel with its temperature, impedance (extended only), protect
// state and status. While shown it asks the module again 2000 ms after each
// answer, so a slow module is never asked twice at once.
class MaintenanceWidget : public QTableWidget,
                          public node::BaseNode::Listener,
                          public juce::ChangeListener,
                          public DanteManagerListener
{
    Q_OBJECT

public:
    enum : int { QueryIntervalMs = 2000 };

    MaintenanceWidget(QWidget* parent, DanteDevice* device, bool extended);
    ~MaintenanceWidget() override;

    void setDevice(DanteDevice* device);
    DanteDevice* shownDevice() const { return device; }
    // A query's worker and thread exist.
    bool querying() const { return job.pending(); }
    MaintenanceWorker* currentQuery() const { return job.current<MaintenanceWorker>(); }

    void nodeChanged(const node::BaseNode::Notice& notice) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    void danteStopped() override {}
    void danteStarted() override {}
    void deviceAdded(DanteDevice*) override {}
    void deviceRemoved(DanteDevice*) override {}
    void deviceChanged(DanteDevice*) override {}

public slots:
    void queryStatus();
    void processResult(bool ok);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void stopQuery();
    void redraw();

    QTimer* timer = nullptr;
    DanteDevice* device = nullptr;
    bool metric = true;
    OneShotJob job;
    int rows = 0;
    bool extended = false;
};

} // namespace zok
