#include "platform/ConMonKit.h"
