#include "governor-builds/dornet/panel/tests/PanelHarness.h"
