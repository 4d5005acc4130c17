#pragma once

#include "core/BaseNode.h"
#include "devices/tarix/KVQFirmwareSupport.h"
#include "devices/tarix/OnlineDeviceListener.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariant>

class QTimer;

namespace zok {

// An amplifier or processor reached over the network: its identity and state, its
// parameters, its meters and its firmware. The base keeps the meter plumbing every
// form shares: the meter listeners, the meter values, and the update timer that hands
// the values to the listeners. Lives on the GUI thread.
class OnlineDevice : public QObject, public node::BaseNode, public KVQFirmwareSupport
{
    Q_OBJECT

public:
    explicit OnlineDevice(const QString& modelName);
    ~OnlineDevice() override;

    std::string typeName() const override;

    // The model name's product code, looked up once; 0 for a name the table lacks.
    quint64 productCode() const { return code; }

    virtual void copyFrom(const OnlineDevice& other);
    virtual bool isSameDevice(const OnlineDevice* other) const;
    virtual bool isOtherDevice(const OnlineDevice* other) const;
    virtual bool hasMacAddress() const = 0;
    virtual QString macAddress() const = 0;
    virtual QString displayName() const = 0;
    virtual QString deviceName() const = 0;
    virtual void setDeviceName(const QString& name) = 0;
    virtual QString modelName() const = 0;
    virtual QString deviceLabel() const = 0;
    virtual QString family() const = 0;
    virtual quint64 reservedId() const = 0;
    virtual quint16 modelNumber() const = 0;
    virtual quint16 firmwareVersion() const = 0;
    virtual QString danteId() const;
    virtual bool isConnected() const = 0;
    virtual bool isDisconnecting() const;
    virtual bool isOnline() const = 0;
    virtual bool isFirmwarePackage(const QString& path) const;
    virtual void firmwareUpgrade(const QString& path);
    virtual void cancelFirmwareUpgrade(bool asTimeout);
    virtual bool isFirmwareSupported() const = 0;
    virtual void setParameterBlocked(int id, bool blocked) = 0;
    virtual void subscribeToMeters(bool on, OnlineMeterListener* listener) = 0;
    virtual void connectDevice();
    virtual void disconnectDevice();
    // Drops the listener everywhere without telling the device.
    virtual void forgetListener(OnlineDeviceListener* listener) = 0;
    // Asks the device once; the answer goes to the listener.
    virtual void requestParameter(int id, OnlineDeviceListener* listener) = 0;
    // Asks to be told every change; false for an id the device does not have.
    virtual bool subscribeParameter(OnlineDeviceListener* listener, int id) = 0;
    virtual void unsubscribeParameter(int id, OnlineDeviceListener* listener) = 0;
    // Unsubscribes the listener from every id.
    virtual void removeParameterListener(OnlineDeviceListener* listener) = 0;
    // Writes and reads back the value, connecting for the exchange when needed.
    virtual void setParameterOneShot(int id, const QVariant& value, OnlineDeviceListener* listener) = 0;
    virtual void setParameter(int id, const QVariant& value) = 0;
    // Each wraps the value into a QVariant of its own type.
    virtual void setParameter(int id, const QString& value);
    virtual void setParameter(int id, const QByteArray& value);
    virtual void setParameter(int id, bool value);
    virtual void setParameter(int id, int value);
    virtual void setParameter(int id, double value);
    // A text literal would otherwise pick the bool form.
    void setParameter(int id, const char* value) = delete;

    // Creates the update timer for a positive interval (started only while there
    // are meter listeners); a non-positive one deletes it.
    void setUpdateInterval(int milliseconds);
    // Null until an interval is set.
    QTimer* updateTimer() const { return timer; }
    const QVector<OnlineMeterListener*>& meterListeners() const { return meterListenerList; }
    const OnlineMeterValues& meterValues() const { return meterValueList; }

signals:
    void firmwareUpgradeFinished(int result);
    void firmwareUpgradeSetProgress(float fraction);
    void messageReceived();
    void messageSent();

public slots:
    // Hands the meter values to every meter listener.
    virtual void timerUpdate();

protected:
    // Filled and changed by the concrete device as it feeds its meters.
    QVector<OnlineMeterListener*> meterListenerList;
    OnlineMeterValues meterValueList;

private:
    QTimer* timer = nullptr;
    quint64 code = 0;
};

} // namespace zok
