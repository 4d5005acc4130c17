#include "platform/dante/DanteKit.h"
