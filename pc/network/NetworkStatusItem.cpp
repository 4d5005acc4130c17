/*
 * Draws the lamp shared by the device families and runs its flash timer. Subclasses report whether
 * the network runs and the device is present, and lampColour combines that with the flags kept
 * here each time the lamp is painted. State changes therefore only store a value and request an
 * update. The lamp's life is tied to its binding through deletedForBindingRemoval.
 */
#include "network/NetworkStatusItem.h"

#include "core/WorkspaceSettings.h"
#include "model/AbstractNetworkDevice.h"
#include "model/NetworkDanteDevice.h"
#include "model/NetworkFamilyDevices.h"
#include "network/NetworkAmplifierStatusItems.h"
#include "network/NetworkDanteStatusItem.h"
#include "shell/services/ModuleHealthReports.h"
#include "shell/services/ParameterSyncSources.h"

#include <QDebug>
#include <QPainter>
#include <QTimerEvent>
#include <QWidget>

namespace zok {

namespace {

constexpr double lampSide = 10.0;
constexpr int questionMarkWeight = QFont::Bold;
constexpr double questionMarkIndent = 2.0;
const QColor unresponsiveOrange(255, 165, 0);
const char* const syncIndicatorName = "networkSyncStatus";
const char* const healthIndicatorName = "networkHealthStatus";

// Searches from the top-level window down, because the indicators are not children of the view. An
// object with the right name but another type is passed over. Nothing is cached, so each call
// searches again.
template <class Indicator>
Indicator* findIndicator(const QWidget* view, const char* name)
{
    if (!view)
        return nullptr;
    for (QObject* child : view->window()->findChildren<QObject*>(QLatin1String(name))) {
        if (auto* indicator = dynamic_cast<Indicator*>(child))
            return indicator;
    }
    return nullptr;
}

} // namespace

NetworkStatusItem::NetworkStatusItem(QWidget* view, AbstractNetworkDevice* binding)
    : view(view), bindingNode(binding)
{
    if (bindingNode)
        bindingNode->addListener(this);
    const int side = dpiScaleRounded(lampSide);
    rect = QRectF(0, 0, side, side);
    // Takes over the current hide-warnings mode, so a lamp made while warnings are hidden does not
    // start out red or yellow.
    if (ParameterSyncSources* sources = syncSources()) {
        hideWarnings = sources->areWarningsHidden();
        update();
    }
}

NetworkStatusItem::~NetworkStatusItem()
{
    if (blinkTimer != 0)
        killTimer(blinkTimer);
    // Null here after deletedForBindingRemoval, which has already unregistered the lamp.
    if (bindingNode)
        bindingNode->removeListener(this);
}

QString NetworkStatusItem::bindingId() const
{
    return bindingNode ? QString::fromLatin1(bindingNode->id().c_str()) : QString();
}

QString NetworkStatusItem::bindingName() const
{
    return bindingNode ? QString::fromStdString(bindingNode->name()) : QString();
}

bool NetworkStatusItem::hasDeviceId() const
{
    return bindingNode && !bindingNode->id().empty();
}

void NetworkStatusItem::setUnresponsive(bool u)
{
    qDebug() << "SET PING TIMED OUT:" << unresponsive << "=>" << u;
    if (u == unresponsive)
        return;
    unresponsive = u;
    update();
}

// The order of the tests sets the priority: a stopped network hides everything else, and orange
// hides a flash. With warnings hidden, an unresponsive device still flashes green.
QColor NetworkStatusItem::lampColour() const
{
    if (!networkRunning())
        return Qt::darkGray;
    if (devicePresent()) {
        if (unresponsive && !hideWarnings)
            return unresponsiveOrange;
        return blinkTimer != 0 ? QColor(Qt::green) : QColor(Qt::darkGreen);
    }
    if (hideWarnings)
        return Qt::darkGreen;
    return hasDeviceId() ? Qt::red : Qt::yellow;
}

QRectF NetworkStatusItem::boundingRect() const
{
    // The outline is drawn with a pen centred on the edge, so half of a one-pixel line falls
    // outside rect and would leave traces if it were not included.
    return rect.adjusted(-0.5, -0.5, 0.5, 0.5);
}

void NetworkStatusItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->save();
    painter->setBrush(QBrush(lampColour(), Qt::SolidPattern));
    painter->drawRect(rect);
    if (showsQuestionMark() && !hasDeviceId()) {
        QFont font = painter->font();
        font.setPixelSize(int(rect.height()));
        font.setWeight(questionMarkWeight);
        painter->setFont(font);
        painter->drawText(rect.adjusted(questionMarkIndent, 0, 0, 0),
                          Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextDontClip, QStringLiteral("?"));
    }
    painter->restore();
}

// Each message restarts the full period: with messages at 0 and 60 ms the lamp stays bright until
// 160 ms.
void NetworkStatusItem::flash()
{
    if (blinkTimer != 0)
        killTimer(blinkTimer);
    else
        update();
    blinkTimer = startTimer(flashMs, Qt::CoarseTimer);
}

void NetworkStatusItem::timerEvent(QTimerEvent* event)
{
    // Other timers of this object belong to the base class.
    if (event->timerId() != blinkTimer)
        return QObject::timerEvent(event);
    killTimer(blinkTimer);
    // Zero is what marks the lamp as not flashing, so it must be set before the repaint.
    blinkTimer = 0;
    update();
}

bool NetworkStatusItem::deletedForBindingRemoval(const node::BaseNode::Notice& notice)
{
    if (!bindingNode || notice.source != bindingNode || notice.kind != node::BaseNode::Notice::Removed)
        return false;
    // The binding is going: the lamp neither listens nor looks at it again.
    bindingNode->removeListener(this);
    // Cleared before the delete, so that the destructor does not unregister a second time.
    bindingNode = nullptr;
    // Requires a lamp created with new. Callers must return at once without touching a member.
    delete this;
    return true;
}

ParameterSyncSources* NetworkStatusItem::syncSources() const
{
    return findIndicator<ParameterSyncSources>(view, syncIndicatorName);
}

ModuleHealthReports* NetworkStatusItem::healthReports() const
{
    return findIndicator<ModuleHealthReports>(view, healthIndicatorName);
}

// Tries the families one after another by dynamic_cast. A null binding fails each cast and so
// gives null as well.
NetworkStatusItem* createNetworkStatusItem(QWidget* view, AbstractNetworkDevice* binding)
{
    if (auto* online = dynamic_cast<NetworkOnlineDevice*>(binding))
        return new NetworkOnlineStatusItem(view, online);
    if (auto* quembra = dynamic_cast<NetworkQuembraDevice*>(binding))
        return new NetworkQuembraStatusItem(view, quembra);
    if (auto* haverstrand = dynamic_cast<NetworkHaverstrandDevice*>(binding))
        return new NetworkHaverstrandStatusItem(view, haverstrand);
    if (auto* dante = dynamic_cast<NetworkDanteDevice*>(binding))
        return new NetworkDanteStatusItem(view, dante);
    return nullptr;
}

} // namespace zok
