#include "network/log/NetworkLogWindow.h"
