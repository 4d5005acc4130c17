#include "mandolin/MandolinTick.h"

namespace {

uint32_t mandolin_NoTick(void)
{
    return 0;
}

MandolinTickFn mandolin_tick = mandolin_NoTick;

} // namespace

void MANDOLIN_Init(MandolinTickFn tick)
{
    mandolin_tick = tick ? tick : mandolin_NoTick;
}

uint32_t MANDOLIN_Tick(void)
{
    return mandolin_tick();
}

uint32_t MANDOLIN_TickElapsed(uint32_t now, uint32_t stamp)
{
    return now >= stamp ? now - stamp : now + MANDOLIN_TICK_WRAP - stamp;
}
