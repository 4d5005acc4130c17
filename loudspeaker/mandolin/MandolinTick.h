#pragma once

#include <cstdint>

// The readers and the text forms use the millisecond tick of the daemon's main
// loop, which wraps after one day. Each daemon hands its tick over at start.

enum { MANDOLIN_TICK_WRAP = 86400000 };

typedef uint32_t (*MandolinTickFn)(void);

void MANDOLIN_Init(MandolinTickFn tick);
uint32_t MANDOLIN_Tick(void);
// Milliseconds from a stamp to now, across the daily wrap.
uint32_t MANDOLIN_TickElapsed(uint32_t now, uint32_t stamp);
