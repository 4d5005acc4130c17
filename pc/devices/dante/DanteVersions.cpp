#include "devices/dante/DanteVersions.h"
