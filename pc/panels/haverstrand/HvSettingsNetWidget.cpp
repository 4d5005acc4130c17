#include "panels/haverstrand/HvSettingsNetWidget.h"

#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/HaverstrandDeviceManager.h"
#include "devices/haverstrand/HaverstrandProcessor.h"

namespace zok::processor_ui {

HvSettingsNetWidget::HvSettingsNetWidget(HaverstrandProcessor* haverstrand, QWidget* parent)
    : HvWidget(haverstrand, HvChannelInfo(), parent, true)
{
    if (haverstrand) {
        haverstrand->addListener(this);
        HaverstrandDeviceManager::instance()->addListener(this);
        bindDevice(haverstrand->device());
    }
    setEnabled(device() != nullptr);
}

HvSettingsNetWidget::~HvSettingsNetWidget()
{
    if (HaverstrandDevice* bound = device())
        bound->removeListener(this);
    if (HaverstrandDeviceManager* manager = HaverstrandDeviceManager::existingInstance())
        manager->removeListener(this);
    if (HaverstrandProcessor* haverstrand = processor())
        haverstrand->removeListener(this);
}

void HvSettingsNetWidget::bindDevice(HaverstrandDevice* newDevice)
{
    boundDevice = newDevice;
    if (newDevice)
        newDevice->addListener(this);
}

void HvSettingsNetWidget::dropDevice()
{
    if (HaverstrandDevice* bound = device())
        bound->removeListener(this);
    boundDevice = nullptr;
    setEnabled(false);
    deviceConnectionChanged(false);
}

void HvSettingsNetWidget::nodeChanged(const node::BaseNode::Notice& notice)
{
    HaverstrandProcessor* haverstrand = processor();
    if (notice.source && notice.source == device()) {
        if (notice.kind == node::BaseNode::Notice::Removed)
            dropDevice();
        return;
    }
    if (!haverstrand || notice.source != haverstrand)
        return;
    HaverstrandDevice* current = haverstrand->device();
    if (current != device()) {
        if (HaverstrandDevice* old = device())
            old->removeListener(this);
        bindDevice(current);
    }
    setEnabled(current != nullptr);
    deviceConnectionChanged(current != nullptr);
}

void HvSettingsNetWidget::networkDisconnected()
{
    if (device())
        dropDevice();
}

} // namespace zok::processor_ui
