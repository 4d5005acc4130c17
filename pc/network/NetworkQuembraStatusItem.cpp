/*
 * Keeps a status lamp in step with the Quembra device that its binding names. The lamp listens at
 * three levels: to the manager for devices that come and go, to the binding for edits, and to the
 * followed device for messages, pings and connection state. Lookups run through refresh, which
 * hands its result to setDevice, the one place where followed is assigned and the device listening
 * moves over. The base class turns the state kept here into a colour.
 */
#include "network/NetworkAmplifierStatusItems.h"

#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/QuembraManager.h"
#include "devices/quembra/vospa/COAPMessage.h"
#include "devices/quembra/vospa/VospaConnectionManager.h"
#include "devices/quembra/vospa/VospaUID.h"
#include "model/NetworkFamilyDevices.h"

#include <QDebug>

namespace zok {

using Notice = node::BaseNode::Notice;

NetworkQuembraStatusItem::NetworkQuembraStatusItem(QWidget* view, NetworkQuembraDevice* binding)
    : NetworkStatusItem(view, binding)
{
    QuembraManager::instance()->addListener(this);
    refresh();
}

// Lets go of the device first, so that it keeps no pointer to a lamp that is gone. The manager may
// no longer exist by now, hence the test before removeListener.
NetworkQuembraStatusItem::~NetworkQuembraStatusItem()
{
    setDevice(nullptr);
    if (QuembraManager* manager = QuembraManager::existingInstance())
        manager->removeListener(this);
}

bool NetworkQuembraStatusItem::networkRunning() const
{
    QuembraManager* manager = QuembraManager::existingInstance();
    return manager && manager->discovery().isDiscovering();
}

bool NetworkQuembraStatusItem::devicePresent() const
{
    return followed && !followed->isOffline();
}

bool NetworkQuembraStatusItem::deviceConnected() const
{
    return followed && followed->connection() && followed->connection()->state() == VospaConnection::Connected;
}

// The followed device matches by pointer, another one only when its uid as colon-separated hex
// equals the binding id. Only the binding side is lowered: a stored AB:CD is compared as ab:cd.
bool NetworkQuembraStatusItem::matches(const QuembraDevice* device) const
{
    return device && (device == followed ||
                      (hasDeviceId() && COAPMessage::hexString(device->uid(), ':') == bindingId().toLower()));
}

void NetworkQuembraStatusItem::refresh()
{
    if (!binding()) {
        setToolTip(QString());
        return;
    }
    const vospa::UID uid = vospa::uidFromHex(bindingId());
    QuembraManager* manager = QuembraManager::existingInstance();
    // A null uid is never looked up, so found stays null and the tooltip falls back to the
    // binding's name, or to its id when the name is empty.
    QuembraDevice* found = !vospa::isNullUid(uid) && manager ? manager->deviceByUid(QByteArray(uid)) : nullptr;
    setDevice(found);
    if (found)
        setToolTip(found->deviceName());
    else
        setToolTip(bindingName().isEmpty() ? bindingId() : bindingName());
}

void NetworkQuembraStatusItem::setDevice(QuembraDevice* device)
{
    // Makes repeated refresh calls harmless: the same device is not listened to or connected
    // twice.
    if (device == followed)
        return;
    if (followed) {
        followed->removeListener(this);
        if (VospaConnection* connection = followed->connection())
            disconnect(connection, nullptr, this, nullptr);
        disconnect(followed, nullptr, this, nullptr);
    }
    // Clears the state left by the previous device, which would otherwise colour the lamp of the
    // next one.
    setUnresponsive(false);
    followed = device;
    if (!followed)
        return;
    followed->addListener(this);
    // Queued, so flash runs from the event loop of the lamp's own thread, where its timer has to
    // be started.
    if (VospaConnection* connection = followed->connection())
        connect(connection, &VospaConnection::devicePing, this, &NetworkQuembraStatusItem::onDevicePing,
                Qt::QueuedConnection);
    connect(followed, &QuembraDevice::connectionChanged, this, &NetworkQuembraStatusItem::onConnectionChanged);
    update();
}

void NetworkQuembraStatusItem::handleMessageSentReceived()
{
    flash();
}

void NetworkQuembraStatusItem::onDevicePing(QDateTime)
{
    flash();
}

void NetworkQuembraStatusItem::onConnectionChanged(VospaConnection::State state)
{
    // A signal that does not come from the device followed now says nothing about this lamp.
    if (!followed || sender() != followed)
        return;
    setUnresponsive(state.current == VospaConnection::Offline || state.current == VospaConnection::Stale);
    update();
}

void NetworkQuembraStatusItem::nodeChanged(const Notice& notice)
{
    // The lamp has deleted itself when this returns true, so no member may be touched afterwards.
    if (deletedForBindingRemoval(notice))
        return;
    if (notice.kind == Notice::Removed && followed && notice.source == followed) {
        setDevice(nullptr);
        return;
    }
    if (notice.kind != Notice::Changed)
        return;
    if (binding() && notice.source == binding()) {
        refresh();
        update();
    }
    if (!followed)
        return;
    if (followed->isOffline()) {
        qDebug() << "SET PING TIMED OUT 1:" << true;
        setUnresponsive(true);
    } else {
        qDebug() << "SET PING TIMED OUT 2:" << false;
        setUnresponsive(false);
    }
}

void NetworkQuembraStatusItem::devicesRemoved()
{
    update();
}

void NetworkQuembraStatusItem::devicesReset()
{
    update();
}

void NetworkQuembraStatusItem::deviceAdded(QuembraDevice* device)
{
    if (!matches(device))
        return;
    refresh();
    update();
}

void NetworkQuembraStatusItem::deviceRemoved(QuembraDevice* device)
{
    // About to be deleted: let go rather than look it up again.
    if (device && device == followed) {
        setDevice(nullptr);
        // On release setDevice returns before its own update, so the repaint is requested here.
        update();
    }
}

void NetworkQuembraStatusItem::deviceChanged(QuembraDevice* device)
{
    if (!matches(device))
        return;
    refresh();
    update();
}

} // namespace zok
