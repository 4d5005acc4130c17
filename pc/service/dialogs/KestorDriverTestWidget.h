#pragma once

#include "core/AsynchronousUpdater.h"
#include "core/BaseNode.h"
#include "devices/dante/DanteManagerListener.h"
#include "devices/dante/ZOKDeviceParameterInterface.h"
#include "service/dialogs/KestorDriverTestUi.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <utility>

class ParameterSyncWorker;
class QThread;

namespace zok {

class DanteDevice;
class LoudspeakerParameterFile;
class NetworkDanteDevice;

// The driver test of a Kestor-line loudspeaker: switches its test mode, picks
// the driver bands that play or the automatic sequence, and sets the test
// signal's level, by writing the device's named parameters (mirrored into the
// design) and sending its application events.
class KestorDriverTestWidget : public QWidget,
                               public node::BaseNode::Listener,
                               public DanteManagerListener,
                               public AsynchronousUpdater
{
    Q_OBJECT

public:
    // Application events of the test.
    enum TestEvent { TestOff = 1, TestOn = 2, TestAutomatic = 4 };
    // How long the widget gathers values before it sends them.
    static constexpr int syncDelayMs = 250;

    KestorDriverTestWidget(DanteDevice* device, NetworkDanteDevice* binding);
    ~KestorDriverTestWidget() override;

    const KestorDriverTestUi& form() const { return ui; }
    // Every value set so far, by group and id.
    const ZOKDeviceParameterInterface::TargetParameterMap& pendingValues() const { return pending; }

    void nodeChanged(const node::BaseNode::Notice& notice) override;
    void danteStopped() override;
    void danteStarted() override {}
    void deviceAdded(DanteDevice*) override {}
    void deviceRemoved(DanteDevice*) override {}
    void deviceChanged(DanteDevice*) override {}
    void handleAsyncUpdate() override;

    void queueParameter(const QString& name, bool value);
    void queueParameter(const QString& name, float value);
    void refreshFromDevice();
    void stopTest();

public slots:
    void pushButtonOnOffClicked(bool on);
    void driverTestLevelSpin(double value);
    void pushButtonAutoClicked(bool);
    void pushButtonHfClicked(bool checked);
    void pushButtonMfClicked(bool checked);
    void pushButtonLfClicked(bool checked);
    void onLevelSliderChange(int value);
    void completeSync(int result);
    void progressChanged(float) {}

private:
    void setupConnections();
    // The group and id of a name of the product's dictionary, with its definition.
    std::optional<std::pair<int, int>> resolve(const QString& name, Param& definition) const;
    void keep(const QString& name, const std::pair<int, int>& address, const Param& value);
    void setTestControlsEnabled(bool enabled);
    void sendEvent(int event);
    void releaseSync();
    const LoudspeakerParameterFile* dictionary() const;

    KestorDriverTestUi ui;
    DanteDevice* device;
    NetworkDanteDevice* binding;
    ZOKDeviceParameterInterface::TargetParameterMap pending;
    // The same values by name, for the design.
    QMap<QString, Param> pendingByName;
    ParameterSyncWorker* syncWorker = nullptr;
    QPointer<QThread> syncThread;
};

} // namespace zok
