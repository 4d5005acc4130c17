#pragma once

#include "devices/tarix/OnlineDevice.h"

namespace zok::testing {

// An online device that does nothing and answers every question with nothing, for
// tests to give the behaviour they need.
class StubOnlineDevice : public OnlineDevice
{
public:
    explicit StubOnlineDevice(const QString& model) : OnlineDevice(model) {}

    bool hasMacAddress() const override { return false; }
    QString macAddress() const override { return {}; }
    QString displayName() const override { return {}; }
    QString deviceName() const override { return {}; }
    void setDeviceName(const QString&) override {}
    QString modelName() const override { return {}; }
    QString deviceLabel() const override { return {}; }
    QString family() const override { return {}; }
    quint64 reservedId() const override { return 0; }
    quint16 modelNumber() const override { return 0; }
    quint16 firmwareVersion() const override { return 0; }
    bool isConnected() const override { return false; }
    bool isOnline() const override { return false; }
    bool isFirmwareSupported() const override { return false; }
    void setParameterBlocked(int, bool) override {}
    void subscribeToMeters(bool, OnlineMeterListener*) override {}
    void forgetListener(OnlineDeviceListener*) override {}
    void requestParameter(int, OnlineDeviceListener*) override {}
    bool subscribeParameter(OnlineDeviceListener*, int) override { return false; }
    void unsubscribeParameter(int, OnlineDeviceListener*) override {}
    void removeParameterListener(OnlineDeviceListener*) override {}
    void setParameterOneShot(int, const QVariant&, OnlineDeviceListener*) override {}
    bool isPackageUsable(const QString&) const override { return false; }
    using OnlineDevice::setParameter;
    void setParameter(int, const QVariant&) override {}
};

} // namespace zok::testing
