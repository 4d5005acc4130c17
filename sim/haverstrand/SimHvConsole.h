#pragma once

#include <QString>

namespace sim {

// What the simulated amplifier prints for its tests, one line each on standard output:
// the kind, the milliseconds since the program started, and the text.
void simHvPrint(const char* kind, const QString& text = QString());

} // namespace sim
