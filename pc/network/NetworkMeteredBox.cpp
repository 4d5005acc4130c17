#include "network/NetworkMeteredBox.h"

#include "core/WorkspaceSettings.h"
#include "devices/dante/DanteDevice.h"
#include "gui/Theme.h"

#include <QGraphicsDropShadowEffect>

Q_DECLARE_METATYPE(zok::node::BaseNode*)

namespace zok {

using Notice = node::BaseNode::Notice;

namespace {

constexpr double shadowOffset = 3;
constexpr double shadowBlur = 5;

} // namespace

NetworkMeteredBox::NetworkMeteredBox(node::BaseNode* node, GraphicsItemFlags flags)
{
    setFlags(flags | ItemIsSelectable | ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
    setAcceptDrops(true);
    setData(0, QVariant::fromValue<node::BaseNode*>(node));
    if (!theme::themeApplied) {
        auto* shadow = new QGraphicsDropShadowEffect();
        shadow->setOffset(dpiScaleRounded(shadowOffset), dpiScaleRounded(shadowOffset));
        shadow->setBlurRadius(dpiScaleRounded(shadowBlur));
        setGraphicsEffect(shadow);
    }
}

bool NetworkMeteredBox::followMeteredDevice(const Notice& notice)
{
    if (notice.source != meteredDevice)
        return false;
    if (notice.kind == Notice::Removed) {
        leaving = meteredDevice;
        releaseMeterDevice();
        chooseMeter();
        leaving = nullptr;
    } else if (notice.kind == Notice::Changed) {
        chooseMeter();
    }
    return true;
}

void NetworkMeteredBox::danteStopped()
{
    chooseMeter();
}

void NetworkMeteredBox::danteStarted()
{
    chooseMeter();
}

void NetworkMeteredBox::deviceAdded(DanteDevice*)
{
    devicesChanged();
    chooseMeter();
}

void NetworkMeteredBox::deviceRemoved(DanteDevice* device)
{
    leaving = device;
    devicesChanged();
    chooseMeter();
    leaving = nullptr;
}

void NetworkMeteredBox::deviceChanged(DanteDevice*)
{
    chooseMeter();
}

} // namespace zok
