#pragma once

#include <memory>
#include <vector>

class QSettings;

namespace zok {

class DanteDevice;

// Builds the simulated devices that a debug device list describes, in the
// order of its cells, one per name: their specifics chosen by the name,
// amplifier faults, properties and the neighbour maps of their places in
// the arrays. The list is a user's file: sizes beyond the bounds below are
// cut, and what cannot be read builds nothing.
class SimulatedDeviceList
{
public:
    enum {
        MaxLayers = 64,
        MaxColumns = 256,
        MaxRows = 256,
        MaxCells = 4096,
        MaxColumnsRead = MaxLayers * MaxColumns,
        MaxFaultChannel = 23
    };

    // The list in the user's settings.
    static std::unique_ptr<QSettings> openUserList();

    static std::vector<std::unique_ptr<DanteDevice>> build(QSettings& list);
};

} // namespace zok
