#pragma once

#include <QVariant>
#include <QVector>

namespace zok {

class OnlineDevice;

// One meter of an online device.
struct OnlineMeterValue
{
    enum Kind : int { Input = 0, Output = 2 };
    static constexpr float noLevel = -40.0f;

    int kind = Input;
    // 1-based within its kind.
    int channel = 1;
    // dB; noLevel until a value arrives and after every subscription.
    float level = noLevel;
    // The limiter or protection value of an output channel.
    float limiter = 0.0f;
    bool hasLimiter = false;
};

using OnlineMeterValues = QVector<OnlineMeterValue>;

// Hears the values of the parameters it asked an online device for. Not owned by
// the device: a listener unregisters (forgetListener) before it goes.
class OnlineDeviceListener
{
public:
    virtual ~OnlineDeviceListener() = default;
    // Every received value of a parameter the listener asked for.
    virtual void parameterValue(OnlineDevice* device, int id, const QVariant& value) = 0;
    // A one-shot exchange with the device got no answer in time, or could not start.
    virtual void requestTimedOut(OnlineDevice* device);
};

// Hears a device's meters at its update interval. The values are the device's own,
// valid only during the call.
class OnlineMeterListener
{
public:
    virtual ~OnlineMeterListener() = default;
    virtual void metersUpdated(OnlineDevice* device, const OnlineMeterValues& values) = 0;
};

} // namespace zok
