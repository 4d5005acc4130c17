/*
 * Keeps a device's meter timer and gives the neutral answers that a concrete device may override.
 * setUpdateInterval creates, retimes or deletes the timer, and its timeout reaches timerUpdate,
 * which hands the meter values to the listeners. The typed setParameter forms all end in the
 * QVariant form, which the concrete device implements.
 */
#include "devices/tarix/OnlineDevice.h"

#include "definitions/ProductCodes.h"

#include <QTimer>

namespace zok {

void OnlineDeviceListener::requestTimedOut(OnlineDevice*) {}

OnlineDevice::OnlineDevice(const QString& modelName) : code(productCodeFromName(modelName)) {}

OnlineDevice::~OnlineDevice()
{
    // Deletes the timer while the lists that timerUpdate reads still exist; left to QObject's
    // destructor, it would outlive them.
    setUpdateInterval(0);
}

std::string OnlineDevice::typeName() const
{
    return "OnlineDevice";
}

void OnlineDevice::setUpdateInterval(int milliseconds)
{
    if (milliseconds <= 0) {
        if (timer) {
            timer->disconnect();
            delete timer;
            // Null is how updateTimer and copyFrom tell that no interval is set.
            timer = nullptr;
        }
        return;
    }
    if (!timer) {
        timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, &OnlineDevice::timerUpdate);
    }
    timer->setInterval(milliseconds);
    if (!meterListenerList.isEmpty())
        timer->start();
}

void OnlineDevice::timerUpdate()
{
    // A listener may unregister during its call.
    const QVector<OnlineMeterListener*> listeners = meterListenerList;
    for (OnlineMeterListener* listener : listeners)
        listener->metersUpdated(this, meterValueList);
}

void OnlineDevice::copyFrom(const OnlineDevice& other)
{
    // Taken first: copying a device onto itself must not lose its interval.
    const int interval = other.timer ? other.timer->interval() : 0;
    // Dropping the timer first makes the last step create a new one, which starts only if the
    // listener list copied in between has entries.
    setUpdateInterval(0);
    if (&other != this) {
        meterListenerList = other.meterListenerList;
        meterValueList = other.meterValueList;
    }
    if (interval > 0)
        setUpdateInterval(interval);
}

bool OnlineDevice::isSameDevice(const OnlineDevice* other) const
{
    return other == this;
}

bool OnlineDevice::isOtherDevice(const OnlineDevice* other) const
{
    return !isSameDevice(other);
}

QString OnlineDevice::danteId() const
{
    return QString();
}

bool OnlineDevice::isDisconnecting() const
{
    return false;
}

bool OnlineDevice::isFirmwarePackage(const QString&) const
{
    return false;
}

void OnlineDevice::firmwareUpgrade(const QString&) {}

void OnlineDevice::cancelFirmwareUpgrade(bool) {}

void OnlineDevice::connectDevice() {}

void OnlineDevice::disconnectDevice() {}

void OnlineDevice::setParameter(int id, const QString& value)
{
    // The explicit QVariant selects the pure virtual overload; the bare value would call this form
    // again without end.
    setParameter(id, QVariant(value));
}

void OnlineDevice::setParameter(int id, const QByteArray& value)
{
    setParameter(id, QVariant(value));
}

void OnlineDevice::setParameter(int id, bool value)
{
    setParameter(id, QVariant(value));
}

void OnlineDevice::setParameter(int id, int value)
{
    setParameter(id, QVariant(value));
}

void OnlineDevice::setParameter(int id, double value)
{
    setParameter(id, QVariant(value));
}

} // namespace zok
