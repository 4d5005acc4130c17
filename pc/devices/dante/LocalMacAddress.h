#pragma once

#include <QtGlobal>

namespace zok {

// The 48-bit hardware address of this computer's first network interface
// (in the system's order) that is not a loopback one; 0 without such an
// interface or when its address text does not read as one.
quint64 firstInterfaceMacAddress();

} // namespace zok
