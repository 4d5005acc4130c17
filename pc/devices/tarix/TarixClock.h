#pragma once

#include <QtGlobal>

namespace zok::tarix {

// The clock the links keep their last response by: wall time in 100-ns ticks.
qint64 clockTicks();
constexpr qint64 ticksPerSecond = 10000000;

// Moves that clock on without waiting, as the tests age links.
void advanceClock(double seconds);

} // namespace zok::tarix
