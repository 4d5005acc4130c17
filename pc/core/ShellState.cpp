/*
 * Defines the process-wide shell values with their initial settings.
 */
#include "core/ShellState.h"

int screenLogicalDpi = 96;
std::atomic<bool> shellShuttingDown{false};
