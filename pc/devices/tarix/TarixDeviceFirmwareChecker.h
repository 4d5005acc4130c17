#pragma once

#include "core/BaseNode.h"

#include <QMutex>
#include <QObject>
#include <QVector>

namespace zok {

class TarixDevice;

// Watches the Tarix devices and says once that one runs firmware older than the
// least its model needs; a device not yet online is watched until it connects.
class TarixDeviceFirmwareChecker : public QObject, public node::BaseNode::Listener
{
    Q_OBJECT

public:
    TarixDeviceFirmwareChecker() = default;
    ~TarixDeviceFirmwareChecker() override;

    // True for no device and for a model without a least firmware.
    static bool isFirmwareCurrent(const TarixDevice* device);

    void watch(TarixDevice* device);
    // A later device may be reported again; those watched before are not watched again.
    void reset();
    bool hasReported() const { return reported; }

    void nodeChanged(const node::BaseNode::Notice& notice) override;

signals:
    void deviceFirmwareOutOfDate();

private:
    void report();
    void unwatch(TarixDevice* device);
    void unwatchAll();

    QMutex listMutex;
    // Tried, never waited for: a report under way makes another a no-op.
    QMutex reportMutex;
    QVector<TarixDevice*> watched;
    bool reported = false;
};

} // namespace zok
