#pragma once

#include <QDateTime>
#include <QtGlobal>

namespace zok::haverstrand {

// The wall clock by which devices are last seen, age and leave their unlock behind.
QDateTime clockNow();

// Moves that clock on without waiting, as the tests age devices.
void advanceClock(qint64 milliseconds);

} // namespace zok::haverstrand
