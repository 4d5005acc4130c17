#pragma once

#include "core/BaseNode.h"
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/HaverstrandDeviceManagerListener.h"
#include "panels/haverstrand/HvWidget.h"

#include <QPointer>

namespace zok::processor_ui {

// The common base of the network panels: follows the amplifier bound to the
// panel's processor, and is enabled only while one is bound.
class HvSettingsNetWidget : public HvWidget, public node::BaseNode::Listener, public HaverstrandDeviceManagerListener
{
public:
    HvSettingsNetWidget(HaverstrandProcessor* processor, QWidget* parent);
    ~HvSettingsNetWidget() override;

    // Null while no amplifier is bound.
    HaverstrandDevice* device() const { return boundDevice.data(); }

    void nodeChanged(const node::BaseNode::Notice& notice) override;
    void networkDisconnected() override;
    void networkConnected() override {}
    void deviceAdded(HaverstrandDevice*) override {}
    void deviceRemoved(HaverstrandDevice*) override {}
    void deviceChanged(HaverstrandDevice*) override {}

protected:
    // The bound amplifier was taken up or dropped; each subclass also calls it once at
    // the end of its own constructor.
    virtual void deviceConnectionChanged(bool connected) = 0;

private:
    void dropDevice();
    void bindDevice(HaverstrandDevice* device);

    QPointer<HaverstrandDevice> boundDevice;
};

} // namespace zok::processor_ui
