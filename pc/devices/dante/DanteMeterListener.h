#pragma once

#include <QtGlobal>

#include <cstring>

namespace zok {

// A level in dB from a device's meter word: the bits of a float.
inline float meterWordLevel(quint32 value)
{
    float level = 0.0f;
    static_assert(sizeof level == sizeof value, "a meter word holds a float");
    std::memcpy(&level, &value, sizeof level);
    return level;
}

// A view that shows a device's meter levels. Views add themselves to a
// device's meter-listener set while they show it and remove themselves
// afterwards; the device never owns them.
class DanteMeterListener
{
public:
    virtual ~DanteMeterListener() = default;
    // A meter value a device's specifics received, by parameter id.
    virtual void meterValue(quint32 id, quint32 value)
    {
        Q_UNUSED(id);
        Q_UNUSED(value);
    }
};

} // namespace zok
