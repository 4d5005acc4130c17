#pragma once

#include "devices/dante/DanteDeviceSpecifics.h"
#include "devices/dante/DeviceSpecificsCreator.h"

#include <QString>
#include <QtGlobal>

#include <memory>

namespace zok {

// The Dante module of a Quembra amplifier. The amplifier itself is spoken to
// over its own protocol; on Dante it only needs an identity and a share in
// the device-control exchange that updates its module's firmware.
class DanteDeviceSpecificsQuembra : public DanteDeviceSpecifics, public DeviceSpecificsCreator
{
public:
    struct Priv;

    DanteDeviceSpecificsQuembra();
    DanteDeviceSpecificsQuembra(quint64 manufacturerId, quint64 modelId);
    DanteDeviceSpecificsQuembra(const DanteDeviceSpecificsQuembra&) = delete;
    DanteDeviceSpecificsQuembra& operator=(const DanteDeviceSpecificsQuembra&) = delete;
    ~DanteDeviceSpecificsQuembra() override;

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

    // Takes both ids and the model-override flag of another Quembra specifics.
    virtual void copyFrom(const DanteDeviceSpecifics& other);
    // Always the maker's own id: the module reports it whatever was stored.
    virtual quint64 manufacturerId64() const;
    virtual quint64 modelId64() const;

    // Makes a Dante firmware upload name this model to the module.
    bool modelOverride() const { return overrideModel; }
    void setModelOverride(bool on) { overrideModel = on; }

    bool matches(quint64 manufacturerId, quint64 modelId) override;
    DanteDeviceSpecifics* create(quint64 manufacturerId, quint64 modelId) override;

private:
    std::unique_ptr<Priv> priv;
    quint64 manufacturerId;
    quint64 modelId;
    bool overrideModel = false;
};

} // namespace zok
