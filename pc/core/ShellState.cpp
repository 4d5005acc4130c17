#include "core/ShellState.h"

int screenLogicalDpi = 96;
bool darkThemeActive = false;
std::atomic<bool> shellShuttingDown{false};
