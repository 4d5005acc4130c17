#pragma once

#include "devices/dante/DanteDeviceSpecifics.h"
#include "devices/dante/DeviceSpecificsCreator.h"

#include <QMutex>
#include <QtGlobal>

#include <memory>
#include <vector>

namespace zok {

// The device specifics of every loudspeaker whose main processor runs the
// governor daemon; the product classes fill in their model. This part is
// the PC side of every MANDOLIN exchange with such a loudspeaker.
class DanteDeviceSpecificsYub : public DanteDeviceSpecifics, public DeviceSpecificsCreator
{
public:
    class PrivateImpl;

    DanteDeviceSpecificsYub();
    DanteDeviceSpecificsYub(const DanteDeviceSpecificsYub& other);
    ~DanteDeviceSpecificsYub() override;

    // The PC program's id in every frame it sends and in every reply meant
    // for it: the first hardware address shifted left by 16, OR the process
    // id. Computed once per process.
    static quint64 mandolinClientId();

    void handleDeviceControlReply(const quint8* bytes, int length) override;
    // Runs on the GUI thread for every vendor message of the device.
    void handleVendorMessage(const quint8* bytes, int length) override;
    bool awaitControlReply(DanteThreadItem* worker, quint16 code, int timeoutMs) override;
    bool supportsMetering() override;

    using DanteDeviceSpecifics::copyFrom;
    virtual void copyFrom(const DanteDeviceSpecificsYub& other);
    // The maker's id text "ZOK", packed.
    virtual quint64 manufacturerId64() const;
    virtual quint64 modelId64() const = 0;

    // Both ids equal this object's own.
    bool matches(quint64 manufacturerId, quint64 modelId) override;

    float tiltX() const;
    float tiltY() const;
    bool apiEnabled() const;

    // Per channel, as the last diagnostic reply gave them; -128 is no value.
    std::vector<qint8> amplifierTemperature;
    std::vector<quint8> amplifierProtect;
    std::vector<qint8> amplifierImpedance;
    std::vector<bool> temperatureFault;
    std::vector<bool> secondFault;
    std::vector<bool> dspUnresponsive;
    bool groupIdsKnown = false;
    int meterGroup = 0;
    int globalGroup = 0;
    int snapshotGroup = 0;
    int meterCount = 0;
    int governorSilent = 0;

protected:
    std::unique_ptr<PrivateImpl> d;
    QMutex stateMutex;
};

} // namespace zok
