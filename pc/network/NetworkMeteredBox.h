#pragma once

#include "core/BaseNode.h"
#include "core/SelectionListener.h"
#include "devices/dante/DanteManagerListener.h"
#include "devices/dante/DanteMeterListener.h"
#include "network/NetworkChildItem.h"

#include <QString>

namespace zok {

class DanteDevice;

// What the array and group boxes share: a box of a document node, titled with the
// node's name, whose meter follows one live device of the node's bindings and is
// chosen again whenever the Dante layer's devices come, go or change.
class NetworkMeteredBox : public BoundsUpdater,
                          public NetworkChildItem,
                          public node::BaseNode::Listener,
                          public SelectionListener,
                          public DanteManagerListener,
                          public DanteMeterListener
{
public:
    DanteDevice* meterDevice() const { return meteredDevice; }

    void danteStopped() override;
    void danteStarted() override;
    void deviceAdded(DanteDevice* device) override;
    void deviceRemoved(DanteDevice* device) override;
    void deviceChanged(DanteDevice* device) override;

protected:
    // Selectable, with the flags given besides, hovered, taking drops and carrying
    // the node as its data; it casts a shadow unless a theme is in force.
    NetworkMeteredBox(node::BaseNode* node, GraphicsItemFlags flags);

    // The box before its children are laid out, its meter and its mute buttons, and
    // the weight of its title and the darkening of its themed frame.
    static constexpr double startWidth = 120;
    static constexpr double startHeight = 30;
    static constexpr double meterWidth = 45;
    static constexpr double meterHeight = 148;
    static constexpr double muteSide = 25;
    static constexpr int boldWeight = 75;
    static constexpr int themedFrameDarker = 140;

    virtual void chooseMeter() = 0;
    // The metered device is going away: the meter lets go of it.
    virtual void releaseMeterDevice() = 0;
    // The live devices of the node's bindings may be others now.
    virtual void devicesChanged() {}

    // A notice of the box's own node: the title follows its name, and its removal
    // deletes the box. False when the notice is of another node.
    template <class Node>
    bool followOwnNode(const node::BaseNode::Notice& notice, Node*& node);
    // A notice of the metered device, which its removal or change makes the meter
    // choose again. False when the notice is of another node.
    bool followMeteredDevice(const node::BaseNode::Notice& notice);

    QString name;
    DanteDevice* meteredDevice = nullptr;
    // A device whose removal is under way: no choice takes it.
    DanteDevice* leaving = nullptr;
};

template <class Node>
bool NetworkMeteredBox::followOwnNode(const node::BaseNode::Notice& notice, Node*& node)
{
    if (notice.source != node)
        return false;
    if (notice.kind == node::BaseNode::Notice::Removed) {
        node->removeListener(this);
        node = nullptr;
        delete this;
        return true;
    }
    const QString current = QString::fromStdString(node->name());
    if (notice.kind == node::BaseNode::Notice::Changed && current != name) {
        name = current;
        update();
    }
    return true;
}

} // namespace zok
