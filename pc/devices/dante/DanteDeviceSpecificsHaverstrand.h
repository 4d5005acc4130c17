#pragma once

#include "devices/dante/DanteDeviceSpecifics.h"
#include "devices/dante/DeviceSpecificsCreator.h"

#include <QString>
#include <QtGlobal>

#include <memory>

namespace zok {

// The Dante module of a Haverstrand amplifier. The amplifier is spoken to
// over its own protocol; on Dante it only takes part in the device-control
// exchange and is followed when it comes back under another name while its
// module firmware is being sent.
class DanteDeviceSpecificsHaverstrand : public DanteDeviceSpecifics, public DeviceSpecificsCreator
{
public:
    struct Priv;

    DanteDeviceSpecificsHaverstrand();
    DanteDeviceSpecificsHaverstrand(const DanteDeviceSpecificsHaverstrand&) = delete;
    DanteDeviceSpecificsHaverstrand& operator=(const DanteDeviceSpecificsHaverstrand&) = delete;
    ~DanteDeviceSpecificsHaverstrand() override;

    std::string typeName() const override;

    DanteDeviceSpecifics* clone() const override;
    void loadParameterDefinitions() override;
    QString productName() const override;
    int inputSource() override;
    bool supportsInputType(int type) override;
    void handleDeviceControlReply(const quint8* bytes, int length) override;
    void handleVendorMessage(const quint8* bytes, int length) override;
    bool supportsMetering() override;
    bool firmwarePackageMatches(const QString& packagePath) override;
    int upgradeFirmware(const QString& filePath, DanteThreadItem* worker) override;
    bool awaitControlReply(DanteThreadItem* worker, quint16 code, int timeoutMs) override;
    bool canIdentify() override;
    void identify(bool on) override;
    QString dumpText() override;

    // Takes both ids of another Haverstrand specifics.
    virtual void copyFrom(const DanteDeviceSpecifics& other);
    virtual quint64 manufacturerId64() const;
    virtual quint64 modelId64() const;

    // Set by the amplifier's firmware worker around a module firmware
    // transfer, from its own thread; the module restarts meanwhile and is
    // awaited back, possibly under another Dante name.
    void setFirmwareTransfer(bool on);
    bool waitingForDevice() const override;

    bool matches(quint64 manufacturerId, quint64 modelId) override;
    // Always the default ids: every Haverstrand module reports the same.
    DanteDeviceSpecifics* create(quint64 manufacturerId, quint64 modelId) override;

private:
    std::unique_ptr<Priv> priv;
    quint64 manufacturerId;
    // A number, not a packed text.
    quint64 modelId = 4096;
};

} // namespace zok
