#include "sim/dante/SimDanteController.h"
