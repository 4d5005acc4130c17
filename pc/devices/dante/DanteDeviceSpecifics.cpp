#include "devices/dante/DanteDeviceSpecifics.h"
