#pragma once

#include <sys/time.h>

// The daemons read the time of day and sleep through this seam. Tests switch
// it to a manual clock that stands still until they advance it, so that they
// decide how many milliseconds each pass of a main loop sees.

void PLAT_ClockNow(struct timeval* now);
void PLAT_ClockSleepUs(unsigned microseconds);

// Manual mode starts at the current time of day; sleeping then returns at once.
void PLAT_ClockSetManual(int manual);
void PLAT_ClockAdvanceUs(long long microseconds);
