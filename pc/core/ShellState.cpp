#include "core/ShellState.h"

int screenLogicalDpi = 96;
bool darkThemeActive = false;
