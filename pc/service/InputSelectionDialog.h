#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

namespace zok {
class DanteDevice;
}

// The array input selection; here the list of input sources a device's
// product offers, which the diagnostics window and the device layer read.
class InputSelectionDialog : public QObject
{
    Q_OBJECT

public:
    // The labels, with their values in the parallel list; empty without a
    // device, its specifics or their product's definition.
    static QStringList loadInputs(zok::DanteDevice* device, QList<int>& values);
};
