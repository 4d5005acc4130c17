#pragma once

namespace zok {

// Registers one prototype of every device-specifics class with a creator,
// once per process; later calls do nothing. The main window calls it while
// it is set up.
void registerDeviceSpecificsPrototypes();

} // namespace zok
