#pragma once

#include "devices/kestor/services/KestorInputModeLookup.h"

namespace zok {

// Finds the device in the Dante device manager's current table and asks it when
// its specifics are the Kestor line's.
class KestorDeviceInputModes : public KestorInputModeLookup
{
public:
    bool inputModeAndRouting(const QString& deviceName, int& mode, int& routing) override;
};

} // namespace zok
