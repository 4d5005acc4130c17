#pragma once

#include <memory>

class QWidget;

namespace zok {

class DanteDevice;
class HaverstrandDevice;
class Processor;
class QuembraDevice;
class SelfRecognizedArray;

namespace node {
class BaseNode;
}

// Opens the service windows of arrays and their Dante modules for the views, which
// sit below the windows. The application installs one at start-up; while none is
// installed the views open nothing.
class DeviceWindowOpener
{
public:
    virtual ~DeviceWindowOpener() = default;

    // The input selection of a line array or array group for the modules of the mode
    // (0 every module, 1 the steerable ones, 2 those of the DMV line), with the device
    // preselected (may be null); true when the user accepted.
    virtual bool runInputDialog(node::BaseNode* array, int mode, DanteDevice* preselected, QWidget* parent) = 0;
    // The diagnostics window of the device, opened or raised and re-parented; the
    // caller shows and activates it. Null when there is none for the device.
    virtual QWidget* openDiagnostics(DanteDevice* device, QWidget* parent, node::BaseNode* node) = 0;
    // The same for an amplifier, with the design's processor bound to it (may be
    // null). Null when the family has no window.
    virtual QWidget* openQuembraDiagnostics(QuembraDevice* device, QWidget* parent, Processor* processor)
    {
        (void)device;
        (void)parent;
        (void)processor;
        return nullptr;
    }
    virtual QWidget* openHaverstrandDiagnostics(HaverstrandDevice* device, QWidget* parent, Processor* processor)
    {
        (void)device;
        (void)parent;
        (void)processor;
        return nullptr;
    }
    // The configuration of this machine's Dante interfaces, run modally.
    virtual void runDanteConfiguration(QWidget* parent) { (void)parent; }
    // How a recognised array dropped on the network view stands; when the user
    // accepts, the array becomes the chosen orientation. Without a dialog nothing is
    // chosen and the drop ends.
    virtual bool runOrientationDialog(SelfRecognizedArray& array, QWidget* parent)
    {
        (void)array;
        (void)parent;
        return false;
    }
};

// Null removes the installed opener.
void setDeviceWindowOpener(std::unique_ptr<DeviceWindowOpener> opener);
// Null while none is installed.
DeviceWindowOpener* deviceWindowOpener();

} // namespace zok
