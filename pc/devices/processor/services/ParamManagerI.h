#pragma once

#include <QVariant>

namespace zok {

class EQData;
class OnlineDeviceListener;
class ParamChangeListener;
class ProcParamI;

// Parameter access of a device's parameter maps: values by id, from the program or
// from the device, the parameters' listeners, and the device's requests and
// subscriptions behind them.
class ParamManagerI
{
public:
    // Where a value comes from.
    enum Source : int { FromProgram = 0, FromDevice = 1 };

    // force stores and tells even an unchanged value; false when the map refuses it.
    virtual bool setParam(int id, const QVariant& value, int source, bool force) = 0;
    // The same for an id held anywhere in the device's maps.
    virtual bool setParamAnywhere(int id, const QVariant& value, int source, bool force) = 0;
    virtual bool getParam(int id, QVariant* out, int source) const = 0;
    virtual bool getParamAnywhere(int id, QVariant* out, int source) const = 0;
    // Null when absent.
    virtual ProcParamI* param(int id) = 0;
    virtual ProcParamI* paramAnywhere(int id) = 0;
    // Asks the device once; false without a device.
    virtual bool requestParamFromDevice(int id, OnlineDeviceListener* listener) = 0;
    // The listener goes onto every parameter.
    virtual void addListener(ParamChangeListener* listener) = 0;
    // Puts the listener onto the parameter and, when asked, subscribes the id at the
    // device; false for an id the map does not hold.
    virtual bool requestSubscription(int id, ParamChangeListener* listener, bool subscribe) = 0;
    virtual void releaseListener(ParamChangeListener* listener) = 0;
    virtual void releaseParam(int id, ParamChangeListener* listener) = 0;
    // Asks the device for every parameter; nothing by default.
    virtual void requestAllFromDevice();
    // While set, values are stored without telling the listeners that want raw
    // values; nothing by default.
    virtual void setSynced(bool synced);
    // The equalizer the parameters mirror; null by default.
    virtual EQData* eqData();

protected:
    ~ParamManagerI() = default;
};

} // namespace zok
