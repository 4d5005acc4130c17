#pragma once

#include "devices/processor/services/ProcessorFamily.h"

#include <QString>

namespace zok {

class ParamChangeListener;
class ProcessorEqualizer;

// What the document asks of a node that binds one amplifier channel: the families
// above the document implement it on their channel maps.
class ProcessorChannel
{
public:
    virtual ProcessorFamily channelFamily() const = 0;
    // The channel's equalizer; null when the map has none.
    virtual ProcessorEqualizer* channelEqualizer() const = 0;
    virtual QString channelLabel() const = 0;

protected:
    ~ProcessorChannel() = default;
};

// The parameter map of one amplifier, a node above its channels, with the
// parameter that holds the amplifier's device name.
class DeviceNameSource
{
public:
    virtual ProcessorFamily sourceFamily() const = 0;
    // Registers the listener on the device-name parameter once; nothing when the
    // amplifier has no such parameter.
    virtual void watchDeviceName(ParamChangeListener* listener) = 0;
    // Takes the listener off the device-name parameter again.
    virtual void unwatchDeviceName(ParamChangeListener* listener) = 0;

protected:
    ~DeviceNameSource() = default;
};

} // namespace zok
