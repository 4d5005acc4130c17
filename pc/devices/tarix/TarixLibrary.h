#pragma once

namespace zok {

// Registers the Tarix value types for queued signals, once per process; called
// before the first Tarix object is made.
void initTarixLibrary();

} // namespace zok
