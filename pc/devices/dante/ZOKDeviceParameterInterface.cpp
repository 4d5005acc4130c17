#include "devices/dante/ZOKDeviceParameterInterface.h"

namespace zok {

ZOKDeviceParameterInterface::~ZOKDeviceParameterInterface() = default;

} // namespace zok
