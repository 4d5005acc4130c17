#include "sim/loudspeaker/SimPty.h"
