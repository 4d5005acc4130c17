#include "service/dialogs/DiagnosticViewDialog.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsYub.h"
#include "devices/kestor/DanteDeviceSpecificsKestor.h"
#include "service/dialogs/AcousticMeasurementsTab.h"
#include "service/dialogs/MetersWidget.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>

namespace zok {

namespace {

QList<DiagnosticViewDialog*>& dialogList()
{
    static QList<DiagnosticViewDialog*> dialogs;
    return dialogs;
}

// Device texts are shown as they are, never read as markup.
QLabel* plainLabel(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

DiagnosticViewDialog::DiagnosticViewDialog(QWidget* parent, HaverstrandDevice* device)
    : QDialog(parent), haverstrandDevice(device)
{
    setObjectName(QStringLiteral("DiagnosticViewDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(device->displayName());
    auto* layout = new QFormLayout(this);
    layout->addRow(tr("Name:"), plainLabel(device->deviceName(), "labelName", this));
    layout->addRow(tr("Model:"), plainLabel(device->model(), "labelModel", this));
    layout->addRow(tr("Serial Number:"), plainLabel(device->serial(), "labelSerial", this));
    layout->addRow(tr("Firmware:"), plainLabel(device->firmwareVersion(), "labelFirmware", this));
    layout->addRow(tr("IP Address:"), plainLabel(device->address().toString(), "labelAddress", this));
    connect(device, &QObject::destroyed, this, &QDialog::close);
}

DiagnosticViewDialog::DiagnosticViewDialog(QWidget* parent, DanteDevice& device)
    : QDialog(parent), danteId(device.id())
{
    setObjectName(QStringLiteral("DiagnosticViewDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(device.name());
    auto* layout = new QHBoxLayout(this);
    auto* info = new QWidget(this);
    info->setObjectName(QStringLiteral("widgetInfoArea"));
    auto* form = new QFormLayout(info);
    form->addRow(tr("Name:"), plainLabel(device.name(), "labelName", info));
    form->addRow(tr("Device ID:"), plainLabel(device.id(), "labelDeviceId", info));
    layout->addWidget(info, 0, Qt::AlignTop);
    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabWidget"));
    layout->addWidget(tabs, 1);
    // The service widgets join here, each on its own page.
    DanteDeviceSpecifics* specifics = device.specifics();
    if (dynamic_cast<DanteDeviceSpecificsYub*>(specifics) || dynamic_cast<DanteDeviceSpecificsKestor*>(specifics))
        tabs->addTab(new MetersWidget(tabs, &device, nullptr), tr("Meters"));
    addGovernorServiceAreas(&device);
    addAcousticMeasurementsTab(tabs, device);
    tabs->setVisible(tabs->count() > 0);
}

DiagnosticViewDialog* DiagnosticViewDialog::placed(DiagnosticViewDialog* dialog)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    dialogList().append(dialog);
    return dialog;
}

QWidget* DiagnosticViewDialog::openForDanteDevice(QWidget* parent, DanteDevice* device, QWidget* parentWidget)
{
    if (!device)
        return nullptr;
    for (DiagnosticViewDialog* dialog : dialogList())
        if (!dialog->danteId.isEmpty() && dialog->danteId == device->id()) {
            dialog->setParent(parentWidget, dialog->windowFlags());
            return dialog;
        }
    return placed(new DiagnosticViewDialog(parent ? parent : parentWidget, *device));
}

DiagnosticViewDialog::~DiagnosticViewDialog()
{
    notesJob.release();
    if (danteDevice)
        danteDevice->removeListener(this);
    dialogList().removeAll(this);
}

const QList<DiagnosticViewDialog*>& DiagnosticViewDialog::openDialogs() { return dialogList(); }

QWidget* DiagnosticViewDialog::openForHaverstrandDevice(QWidget* parent, HaverstrandDevice* device,
                                                        QWidget* parentWidget)
{
    if (!device)
        return nullptr;
    for (DiagnosticViewDialog* dialog : dialogList())
        if (dialog->haverstrandDevice == device) {
            dialog->setParent(parentWidget, dialog->windowFlags());
            return dialog;
        }
    return placed(new DiagnosticViewDialog(parent ? parent : parentWidget, device));
}

} // namespace zok
