/*
 * Follows a binding to the live device of its family and turns what both report into the colour of
 * a light. The constructor joins the binding's and the family manager's listeners, and
 * updateDevice() finds the device by the binding's id and hands it to the family's setter, which
 * moves the listener and signal links. Notices and signals then change the warning flag or the
 * activity timer and call refresh(), and the widget asks lightColour() when it paints. Both the
 * destructor and discard() undo all links through leaveAll().
 */
#include "panels/ProcessorStatusItem.h"

#include "core/WorkspaceSettings.h"
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/HaverstrandDeviceManager.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/QuembraManager.h"
#include "devices/quembra/vospa/COAPMessage.h"
#include "devices/quembra/vospa/VospaConnectionManager.h"
#include "devices/quembra/vospa/VospaUID.h"
#include "devices/tarix/OnlineDevice.h"
#include "devices/tarix/OnlineDeviceManager.h"
#include "devices/tarix/TarixManager.h"
#include "devices/tarix/WEXADiscoveryService.h"
#include "model/AbstractNetworkDevice.h"

#include <QPainter>
#include <QTimerEvent>

namespace zok {

namespace {

using Notice = node::BaseNode::Notice;

constexpr int statusLightSide = 10;
constexpr int statusLightMinimumSide = 14;
const QColor statusStaleOrange(255, 165, 0);
const char statusUidSeparator = ':';

} // namespace

ProcessorStatusItem::ProcessorStatusItem(AbstractNetworkDevice* bindingNode) : binding(bindingNode)
{
    // Queued delivery has to copy a signal's arguments, which Qt can do only for registered types.
    qRegisterMetaType<VospaConnection::State>("zok::VospaConnection::State");
    qRegisterMetaType<QAbstractSocket::SocketState>("QAbstractSocket::SocketState");
    if (!binding)
        return;
    binding->addListener(this);
    if (binding->isTarix())
        OnlineDeviceManager::instance()->addListener(this);
    else if (binding->isQuembra())
        QuembraManager::instance()->addListener(this);
    else if (binding->isHaverstrand())
        HaverstrandDeviceManager::instance()->addListener(this);
    // No light is set yet, so the refresh() in the setters does nothing here; the widget's first
    // paint shows the state.
    updateDevice();
}

ProcessorStatusItem::~ProcessorStatusItem()
{
    if (activityTimerId != 0)
        killTimer(activityTimerId);
    // After discard() the device and binding pointers are already null, so only the removal from
    // the managers is repeated.
    leaveAll();
}

void ProcessorStatusItem::leaveManagers()
{
    // From every manager, not only the one of the binding's family: a binding tells
    // of its removal from its base's destructor, where it no longer reads as a Tarix,
    // Quembra or Haverstrand binding, and a manager that kept the item would call into
    // it once it is gone.
    if (OnlineDeviceManager* manager = OnlineDeviceManager::existingInstance())
        manager->removeListener(this);
    if (QuembraManager* manager = QuembraManager::existingInstance())
        manager->removeListener(this);
    if (HaverstrandDeviceManager* manager = HaverstrandDeviceManager::existingInstance())
        manager->removeListener(this);
}

void ProcessorStatusItem::leaveAll()
{
    setTarixDevice(nullptr);
    setQuembraDevice(nullptr);
    setHaverstrandDevice(nullptr);
    leaveManagers();
    if (binding)
        binding->removeListener(this);
    // Cleared last, as the removal above still needs it. From here on nodeChanged(),
    // updateDevice() and familyServiceRunning() stop at their null checks.
    binding = nullptr;
}

void ProcessorStatusItem::discard()
{
    if (discarded)
        return;
    discarded = true;
    leaveAll();
    // adopt() makes the light the item's parent, so deleting the light takes the item with it; an
    // item without a light deletes itself.
    if (light)
        light->deleteLater();
    else
        deleteLater();
}

void ProcessorStatusItem::refresh()
{
    if (light)
        light->update();
}

QString ProcessorStatusItem::bindingId() const
{
    return binding ? QString::fromStdString(binding->id()) : QString();
}

bool ProcessorStatusItem::hasDeviceId() const
{
    return binding && !binding->id().empty();
}

void ProcessorStatusItem::setHideWarnings(bool hide)
{
    if (hide == hideWarnings)
        return;
    hideWarnings = hide;
    refresh();
}

// Resolves the binding's id again. An empty id or an absent device gives null, which drops the
// device watched so far; finding the same device again changes nothing.
void ProcessorStatusItem::updateDevice()
{
    if (!binding)
        return;
    const QString id = bindingId();
    if (binding->isTarix()) {
        setTarixDevice(id.isEmpty() ? nullptr : OnlineDeviceManager::instance()->findTarixDevice(id));
    } else if (binding->isQuembra()) {
        const vospa::UID uid = vospa::uidFromHex(id);
        QuembraManager* manager = QuembraManager::existingInstance();
        setQuembraDevice(manager && !vospa::isNullUid(uid) ? manager->deviceByUid(QByteArray(uid)) : nullptr);
    } else if (binding->isHaverstrand()) {
        const HaverstrandDeviceManager* manager = HaverstrandDeviceManager::existingInstance();
        setHaverstrandDevice(manager && !id.isEmpty() ? manager->findDevice(id) : nullptr);
    }
}

// The setters pass one device twice: as a QObject to cut its signals and as a node to leave its
// listener list. Each link has to be undone separately.
void ProcessorStatusItem::leaveDevice(QObject* device, node::BaseNode* node)
{
    // Only stops watching: the processor and its other windows keep the link.
    node->removeListener(this);
    disconnect(device, nullptr, this, nullptr);
}

void ProcessorStatusItem::setTarixDevice(OnlineDevice* device)
{
    // Besides saving work, this keeps the warning of an unchanged device and prevents a second
    // connect(), after which each message would call the slot twice.
    if (device == tarixDevice)
        return;
    if (tarixDevice)
        leaveDevice(tarixDevice, tarixDevice);
    // The warning describes the device being left, so the next one starts without it.
    connectionWarning = false;
    tarixDevice = device;
    // Dropping a device doesn't repaint; the callers that pass null and want a new colour call
    // refresh() themselves.
    if (!device)
        return;
    device->addListener(this);
    connect(device, &OnlineDevice::messageReceived, this, &ProcessorStatusItem::handleMessageSentReceived);
    connect(device, &OnlineDevice::messageSent, this, &ProcessorStatusItem::handleMessageSentReceived);
    refresh();
}

void ProcessorStatusItem::setQuembraDevice(QuembraDevice* device)
{
    if (device == quembraDevice)
        return;
    if (quembraDevice) {
        // The connection is an object of its own, so leaveDevice() on the device would leave the
        // ping link in place.
        if (VospaConnection* connection = quembraDevice->connection())
            disconnect(connection, nullptr, this, nullptr);
        leaveDevice(quembraDevice, quembraDevice);
    }
    connectionWarning = false;
    quembraDevice = device;
    if (!device)
        return;
    device->addListener(this);
    // Queued, so the slot runs from this item's event loop whichever thread emits: it starts and
    // kills timers, which Qt allows only in the object's own thread.
    if (VospaConnection* connection = device->connection())
        connect(connection, &VospaConnection::devicePing, this, &ProcessorStatusItem::onDevicePing,
                Qt::QueuedConnection);
    connect(device, &QuembraDevice::connectionChanged, this, &ProcessorStatusItem::onConnectionChanged);
    refresh();
}

void ProcessorStatusItem::setHaverstrandDevice(HaverstrandDevice* device)
{
    if (device == haverstrandDevice)
        return;
    if (haverstrandDevice)
        leaveDevice(haverstrandDevice, haverstrandDevice);
    connectionWarning = false;
    haverstrandDevice = device;
    if (!device)
        return;
    device->addListener(this);
    connect(device, &HaverstrandDevice::connectionStateChanged, this,
            &ProcessorStatusItem::onHaverstrandConnectionChanged);
    refresh();
}

void ProcessorStatusItem::nodeChanged(const Notice& notice)
{
    if (discarded || !binding)
        return;
    if (notice.kind == Notice::Removed) {
        if (notice.source == binding) {
            discard();
        } else if (tarixDevice && notice.source == tarixDevice) {
            setTarixDevice(nullptr);
            refresh();
        } else if (quembraDevice && notice.source == quembraDevice) {
            setQuembraDevice(nullptr);
            refresh();
        } else if (haverstrandDevice && notice.source == haverstrandDevice) {
            setHaverstrandDevice(nullptr);
            refresh();
        }
        return;
    }
    if (notice.kind != Notice::Changed)
        return;
    // The binding's id may have changed, so the device is looked up before the link check below,
    // which then asks the new one.
    if (notice.source == binding) {
        updateDevice();
        refresh();
    }
    bool hasConnection = true;
    if (tarixDevice)
        hasConnection = tarixDevice->isOnline();
    else if (quembraDevice)
        hasConnection = !quembraDevice->isOffline();
    else if (haverstrandDevice)
        hasConnection = haverstrandDevice->connection().isRunning();
    else
        return;
    // Setting and clearing use different tests. A lost link sets the warning, but a link that is
    // back clears it only once the device counts as connected; in between, the flag keeps its
    // value.
    if (!hasConnection)
        connectionWarning = true;
    else if (deviceConnected())
        connectionWarning = false;
    refresh();
}

void ProcessorStatusItem::onDeviceChanged(const QString& name)
{
    // Lets through only the device whose name equals the binding's id, ignoring case; with an
    // empty id nothing matches.
    if (discarded || !hasDeviceId() || bindingId().compare(name, Qt::CaseInsensitive) != 0)
        return;
    updateDevice();
    refresh();
}

void ProcessorStatusItem::deviceAdded(OnlineDevice* device)
{
    // The manager's lookup decides whether this is the bound device, so the binding's own id is
    // passed on and the name check passes.
    if (device && OnlineDeviceManager::instance()->findTarixDevice(bindingId()) == device)
        onDeviceChanged(bindingId());
}

void ProcessorStatusItem::deviceRemoved(OnlineDevice* device)
{
    // The device is going: it is forgotten, not asked.
    if (device && device == tarixDevice) {
        setTarixDevice(nullptr);
        refresh();
    }
}

void ProcessorStatusItem::deviceChanged(OnlineDevice* device)
{
    // A change can give a device the bound id, so it is treated like an arrival.
    deviceAdded(device);
}

void ProcessorStatusItem::deviceGoConnected(OnlineDevice* device)
{
    if (device && device == tarixDevice)
        refresh();
}

void ProcessorStatusItem::deviceGoDisconnected(OnlineDevice* device)
{
    deviceGoConnected(device);
}

void ProcessorStatusItem::deviceAdded(QuembraDevice* device)
{
    // The UID is compared as text, so the binding's id must use the same separator for a match.
    if (device)
        onDeviceChanged(COAPMessage::hexString(device->uid(), statusUidSeparator));
}

void ProcessorStatusItem::deviceRemoved(QuembraDevice* device)
{
    // A removal can be told by both the manager and the device's own notice; the second finds the
    // pointer null and does nothing.
    if (device && device == quembraDevice) {
        setQuembraDevice(nullptr);
        refresh();
    }
}

void ProcessorStatusItem::deviceChanged(QuembraDevice* device)
{
    deviceAdded(device);
}

void ProcessorStatusItem::deviceAdded(HaverstrandDevice* device)
{
    if (device)
        onDeviceChanged(device->serial());
}

void ProcessorStatusItem::deviceRemoved(HaverstrandDevice* device)
{
    if (device && device == haverstrandDevice) {
        setHaverstrandDevice(nullptr);
        refresh();
    }
}

void ProcessorStatusItem::deviceChanged(HaverstrandDevice* device)
{
    deviceAdded(device);
}

void ProcessorStatusItem::handleMessageSentReceived()
{
    // A burst keeps one flash: only its start and its end repaint.
    if (activityTimerId != 0) {
        killTimer(activityTimerId);
    } else {
        // The timer id is still 0 here, but update() only schedules the paint, which runs after
        // the id is set and so shows bright green.
        refresh();
    }
    // Each message moves the end: with messages at 0, 60 and 120 ms the flash ends at about 220
    // ms.
    activityTimerId = startTimer(activityMs, Qt::CoarseTimer);
}

void ProcessorStatusItem::onDevicePing(QDateTime)
{
    handleMessageSentReceived();
}

void ProcessorStatusItem::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != activityTimerId)
        return QObject::timerEvent(event);
    killTimer(activityTimerId);
    // Zero is what isActive() and lightColour() read as idle, so it is set before the repaint.
    activityTimerId = 0;
    refresh();
}

void ProcessorStatusItem::onConnectionChanged(VospaConnection::State state)
{
    // Ignores a signal from a device no longer watched; a direct call, which has no sender, is
    // ignored too.
    if (!quembraDevice || sender() != quembraDevice)
        return;
    // Unlike in nodeChanged(), any other state clears the warning at once, even before the device
    // is connected.
    connectionWarning = state.current == VospaConnection::Offline || state.current == VospaConnection::Stale;
    refresh();
}

void ProcessorStatusItem::onHaverstrandConnectionChanged(QAbstractSocket::SocketState state)
{
    if (!haverstrandDevice || sender() != haverstrandDevice)
        return;
    // Anything short of connected warns, including a connection still being set up.
    connectionWarning = state != QAbstractSocket::ConnectedState;
    refresh();
}

bool ProcessorStatusItem::familyServiceRunning() const
{
    if (!binding)
        return false;
    if (binding->isTarix()) {
        return WEXADiscoveryService::instance()->isRunning();
    }
    if (binding->isQuembra()) {
        QuembraManager* manager = QuembraManager::existingInstance();
        return manager && manager->discovery().isDiscovering();
    }
    if (binding->isHaverstrand()) {
        const HaverstrandDeviceManager* manager = HaverstrandDeviceManager::existingInstance();
        return manager && manager->isOnNetwork();
    }
    return false;
}

bool ProcessorStatusItem::deviceConnected() const
{
    if (tarixDevice)
        return tarixDevice->isConnected();
    // A device without a connection object counts as not connected.
    if (quembraDevice)
        return quembraDevice->connection() && quembraDevice->connection()->state() == VospaConnection::Connected;
    if (haverstrandDevice)
        return haverstrandDevice->isConnected();
    return false;
}

// The order of the checks sets the priority. A stopped service gives dark grey whatever the device
// says. A connected device is orange with a visible warning, else green during a flash and dark
// green when idle. An unconnected one is dark green while warnings are hidden, otherwise red with
// an id and yellow without.
QColor ProcessorStatusItem::lightColour() const
{
    if (!familyServiceRunning())
        return Qt::darkGray;
    if (deviceConnected()) {
        if (connectionWarning && !hideWarnings)
            return statusStaleOrange;
        return activityTimerId != 0 ? QColor(Qt::green) : QColor(Qt::darkGreen);
    }
    if (hideWarnings)
        return Qt::darkGreen;
    return hasDeviceId() ? Qt::red : Qt::yellow;
}

ProcessorStatusWidget::ProcessorStatusWidget(AbstractNetworkDevice* binding)
{
    adopt(new ProcessorStatusItem(binding));
}

ProcessorStatusWidget::ProcessorStatusWidget(ProcessorStatusItem* statusItem)
{
    adopt(statusItem);
}

void ProcessorStatusWidget::adopt(ProcessorStatusItem* statusItem)
{
    item = statusItem;
    // The widget owns the item from here, so the item must be on the heap and must not be shared
    // between widgets.
    item->setParent(this);
    item->setLight(this);
    const int side = dpiScaleRounded(statusLightMinimumSide);
    setMinimumSize(side, side);
}

void ProcessorStatusWidget::paintEvent(QPaintEvent*)
{
    const int side = dpiScaleRounded(statusLightSide);
    // At a scale of 1 a 14 pixel widget gives (14 - 10) / 2 = 2, and the 9 x 9 rectangle below
    // with its 1 pixel outline fills pixels 2 to 11.
    const int left = int((width() - side) / 2.0);
    const int top = int((height() - side) / 2.0);
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(item->lightColour());
    painter.drawRect(left, top, side - 1, side - 1);
}

} // namespace zok
