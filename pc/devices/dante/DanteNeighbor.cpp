#include "devices/dante/DanteNeighbor.h"
