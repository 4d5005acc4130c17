#pragma once

#include "gui/DeviceWindowOpener.h"

// The service windows the network view opens for arrays and modules: the array
// input selection, the diagnostics window of a module or a Haverstrand amplifier,
// the Dante interface configuration and the orientation of a recognised array.
class ArrayWindowsOpener : public zok::DeviceWindowOpener
{
public:
    bool runInputDialog(zok::node::BaseNode* array, int mode, zok::DanteDevice* preselected,
                        QWidget* parent) override;
    QWidget* openDiagnostics(zok::DanteDevice* device, QWidget* parent, zok::node::BaseNode* node) override;
    QWidget* openQuembraDiagnostics(zok::QuembraDevice* device, QWidget* parent, zok::Processor* processor) override;
    QWidget* openHaverstrandDiagnostics(zok::HaverstrandDevice* device, QWidget* parent,
                                        zok::Processor* processor) override;
    void runDanteConfiguration(QWidget* parent) override;
    bool runOrientationDialog(zok::SelfRecognizedArray& array, QWidget* parent) override;
};
