// A debug device list as the network connect reads it from the user's
// settings: the INI text of the file, built into simulated devices with
// their specifics, faults, properties and neighbour maps.

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DeviceSpecificsCreator.h"
#include "devices/dante/SimulatedDeviceList.h"
#include "devices/kestor/DanteDeviceSpecificsKestor.h"
#include "fuzzreplay/FuzzSettings.h"

#include <QSettings>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool prepared = (fuzzreplay::keepSettingsInScratch(),
                                  zok::registerCreator(new zok::DanteDeviceSpecificsKestor(0, 0, 0)), true);
    (void)prepared;
    const std::string path = fuzzreplay::writeScratchFile("DebugDeviceList.ini", data, size);
    QSettings list(QString::fromStdString(path), QSettings::IniFormat);
    zok::SimulatedDeviceList::build(list);
    return 0;
}
