#pragma once

#include <QtGlobal>

namespace zok {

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
