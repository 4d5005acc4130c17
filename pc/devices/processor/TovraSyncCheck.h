#pragma once

#include "devices/processor/OnlineDeviceState.h"
#include "devices/processor/services/PParam.h"

#include <QString>
#include <QVariant>

namespace zok {

// "<name> (param <id>)  local=<value>  device=<value>", each value in the parameter's
// kind: floats with six significant digits, bools as 0 or 1, numbers in decimal (the
// device's as unsigned), texts as they are, byte blocks as "[<count>] 01 ab ...".
QString formatSyncMessage(const PParam& parameter, const QVariant& device);

// The device's OEM data blob begins with the program's; what follows is the device's
// own. Anything but a byte block does not match.
bool oemBlobMatches(const PParam& parameter, const OnDevState::ParmVec::Entry& entry);
// The device's FIR data equal the program's where both have bytes; the longer one
// holds only zeros beyond. Anything but a byte block does not match.
bool firDataMatches(const PParam& parameter, const OnDevState::ParmVec::Entry& entry);

} // namespace zok
