#pragma once

#include "core/AsynchronousUpdater.h"
#include "devices/dante/DanteManagerListener.h"
#include "network/NetworkStatusItem.h"
#include "service/services/SystemHealth.h"

#include <set>

namespace zok {

class DanteDevice;
class DanteDeviceSpecifics;
class NetworkDanteDevice;

// The lamp of an array module bound to a Dante loudspeaker, with a "?" while the
// binding names no device. Besides showing, it registers the module as a source of
// the window's synchronisation icon, files the module's health with the window's
// health light, and empties the module's excluded cells whenever its device changes.
// The synchronisation check and the health report run as one deferred update half
// a second after the last request.
class NetworkDanteStatusItem : public NetworkStatusItem, public DanteManagerListener, public AsynchronousUpdater
{
    Q_OBJECT

public:
    static constexpr int updateDelayMs = 500;
    // Polls unanswered in a row before the device counts as not answering.
    static constexpr int unresponsivePolls = 2;
    // Polls unanswered in a row that leave no health.
    static constexpr int healthPolls = 12;

    NetworkDanteStatusItem(QWidget* view, NetworkDanteDevice* binding);
    ~NetworkDanteStatusItem() override;

    DanteDevice* device() const { return followed; }
    int healthReportToken() const { return healthToken; }
    int syncSourceToken() const { return syncToken; }

    void setUnresponsive(bool unresponsive) override;
    bool showsQuestionMark() const override { return true; }
    bool networkRunning() const override;
    bool devicePresent() const override;
    bool deviceConnected() const override { return devicePresent(); }

    void refresh();
    void checkParameterSync();
    void reportHealth();

    // The cell of a number counted from 1 across the bands, low first: its band
    // (0 low, 1 mid, 2 high) and its place within the band.
    static void cellOfNumber(int number, int lowCells, int midCells, int& band, int& index);

    void nodeChanged(const node::BaseNode::Notice& notice) override;
    void danteStopped() override;
    void danteStarted() override;
    void deviceAdded(DanteDevice* device) override;
    void deviceRemoved(DanteDevice* device) override;
    void deviceChanged(DanteDevice* device) override;
    void danteStatusMessage(DanteDevice* device, const quint8* body, quint16 length) override;
    void vendorMessage(DanteDevice* device, const quint8* body, quint16 length) override;

    void handleAsyncUpdate() override;

private:
    void setDevice(DanteDevice* device);
    bool matches(const DanteDevice* device) const;
    void requestUpdate();
    void clearExcludedCells();
    // The health of a module without a live device: the specifics its product would
    // have, made for the report and deleted after it; null for a product outside
    // the Yub family.
    static DanteDeviceSpecifics* specificsForProduct(const QString& product);

    NetworkDanteDevice* danteBinding;
    DanteDevice* followed = nullptr;
    int syncToken = -1;
    int healthToken = -1;
};

} // namespace zok
