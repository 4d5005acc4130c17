#pragma once

#include "devices/haverstrand/HaverstrandDevice.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class QTabWidget;

namespace zok {

class DanteDevice;

// The service window of one device, at most one per device. This form of it
// serves the Haverstrand amplifiers with their identity, versions and address;
// the other families, notes, meters and logs come with the service widgets. It is
// deleted when closed and closes when its device goes away.
class DiagnosticViewDialog : public QDialog
{
    Q_OBJECT

public:
    // The open window of the device (re-parented to the parent widget) or a new one;
    // null without a device. The caller shows and activates it.
    static QWidget* openForHaverstrandDevice(QWidget* parent, HaverstrandDevice* device, QWidget* parentWidget);
    // The same for a Dante loudspeaker module, matched by its device id: its name
    // and id.
    static QWidget* openForDanteDevice(QWidget* parent, DanteDevice* device, QWidget* parentWidget);

    // Every open window, each once.
    static const QList<DiagnosticViewDialog*>& openDialogs();

    ~DiagnosticViewDialog() override;

    HaverstrandDevice* haverstrand() const { return haverstrandDevice; }
    // Empty for a window of another device.
    const QString& danteDeviceId() const { return danteId; }

private:
    DiagnosticViewDialog(QWidget* parent, HaverstrandDevice* device);
    DiagnosticViewDialog(QWidget* parent, DanteDevice& device);
    static DiagnosticViewDialog* placed(DiagnosticViewDialog* dialog);

    QPointer<HaverstrandDevice> haverstrandDevice;
    QString danteId;
    // The pages of a Dante module's window; null in a window of another device.
    QTabWidget* tabs = nullptr;
};

} // namespace zok
