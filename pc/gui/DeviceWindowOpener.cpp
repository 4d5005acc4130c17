#include "gui/DeviceWindowOpener.h"

namespace zok {

namespace {

// Installed and asked on the GUI thread only.
std::unique_ptr<DeviceWindowOpener>& installedOpener()
{
    static std::unique_ptr<DeviceWindowOpener> opener;
    return opener;
}

} // namespace

void setDeviceWindowOpener(std::unique_ptr<DeviceWindowOpener> opener)
{
    installedOpener() = std::move(opener);
}

DeviceWindowOpener* deviceWindowOpener()
{
    return installedOpener().get();
}

} // namespace zok
