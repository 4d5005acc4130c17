#pragma once

class QTabWidget;

namespace zok {

class DanteDevice;

// The acoustic measurement page of a governor loudspeaker's service window:
// the sweep table with its buttons, or the driver test of a Dornet module.
// Nothing is added for other devices. The window holds its device as
// const; the measurements change it.
void addAcousticMeasurementsTab(QTabWidget* tabs, const DanteDevice& device);

} // namespace zok
