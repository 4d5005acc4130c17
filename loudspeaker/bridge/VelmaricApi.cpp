#include "bridge/Bridge.h"
