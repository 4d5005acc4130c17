#include "devices/dante/DeviceSpecificsCreator.h"
