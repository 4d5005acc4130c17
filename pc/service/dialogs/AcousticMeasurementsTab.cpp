#include "service/dialogs/AcousticMeasurementsTab.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsDornetHP.h"
#include "service/dialogs/DornetDriverTestWidget.h"
#include "service/dialogs/MicSweepWidget.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zok {

namespace {

QPushButton* namedButton(const QString& text, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

} // namespace

void addAcousticMeasurementsTab(QTabWidget* tabs, const DanteDevice& heldDevice)
{
    auto* device = const_cast<DanteDevice*>(&heldDevice);
    if (!tabs || !dynamic_cast<DanteDeviceSpecificsYub*>(device->specifics()))
        return;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("micSweepTab"));
    auto* layout = new QVBoxLayout(page);
    if (dynamic_cast<DanteDeviceSpecificsDornetHP*>(device->specifics())) {
        // A Dornet module tests its drivers itself; it has no sweep to run.
        layout->addWidget(new DornetDriverTestWidget(device));
        tabs->addTab(page, QStringLiteral("Driver Test"));
        return;
    }
    auto* buttons = new QWidget(page);
    auto* buttonLayout = new QHBoxLayout(buttons);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    QPushButton* measure = namedButton(QObject::tr("Measure"), "micSweepPushButton", buttons);
    QPushButton* calibrate = namedButton(QObject::tr("Calibrate"), "calibratePushButton", buttons);
    QPushButton* cancel = namedButton(QObject::tr("Cancel"), "cancelMicSweepPushButton", buttons);
    QPushButton* toggle = namedButton(QObject::tr("Deselect All"), "toggleSelectionPushButton", buttons);
    for (QPushButton* button : {toggle, measure, calibrate, cancel})
        buttonLayout->addWidget(button);
    buttonLayout->addStretch(1);
    cancel->setEnabled(false);
    layout->addWidget(new MicSweepWidget(tabs->window(), device, measure, calibrate, cancel, toggle), 1);
    layout->addWidget(buttons);
    tabs->addTab(page, QObject::tr("Acoustic Measurements"));
}

} // namespace zok
