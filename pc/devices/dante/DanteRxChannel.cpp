/*
 * Keeps one receive channel as a node whose fields are copied, compared, announced and printed
 * here, while a subscription change leaves as a job for the Dante manager. The copy constructor,
 * equals, assignFrom and dumpText each spell out the same ten fields, so a new field has to be
 * added to all four. The subscribe call itself does not touch the subscription fields.
 */
#include "devices/dante/DanteRxChannel.h"

#include "core/TextFunctions.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDumpText.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteRecordFields.h"

namespace zok {

DanteRxChannel::DanteRxChannel(const DanteRxChannel& other)
    : BaseNode(other)
    , id(other.id)
    , name(other.name)
    , sampleRate(other.sampleRate)
    , muted(other.muted)
    , stale(other.stale)
    , selfSubscribed(other.selfSubscribed)
    , subscribedDevice(other.subscribedDevice)
    , subscribedChannel(other.subscribedChannel)
    , subscriptionLatency(other.subscriptionLatency)
    , subscriptionStatus(other.subscriptionStatus)
{
}

DanteRxChannel::~DanteRxChannel()
{
    beginDestruction();
    notifyRemoved();
}

bool DanteRxChannel::subscriptionSettled() const
{
    // Codes not listed, unknown ones included, count as unsettled. A freshly built channel has
    // status 0 and so counts as settled.
    switch (subscriptionStatus) {
    case 0:
    case 4:
    case 9:
    case 10:
    case 14:
        return true;
    default:
        return false;
    }
}

void DanteRxChannel::subscribe(const QString& txDevice, const QString& txChannel)
{
    // Without a DanteDevice as parent no job is sent. The manager takes the transmit channel
    // before the device, the reverse of this method's order.
    const auto* device = dynamic_cast<const DanteDevice*>(parent());
    if (device)
        DanteManager::instance()->subscribeChannel(device->name(), name, txChannel, txDevice);
}

void DanteRxChannel::unsubscribe()
{
    // An empty device and channel pair stands for no subscription.
    subscribe(QString(), QString());
}

bool DanteRxChannel::equals(const DanteRxChannel& other) const
{
    return id == other.id && name == other.name && sampleRate == other.sampleRate && muted == other.muted
           && stale == other.stale && selfSubscribed == other.selfSubscribed
           && subscribedDevice == other.subscribedDevice && subscribedChannel == other.subscribedChannel
           && subscriptionLatency == other.subscriptionLatency && subscriptionStatus == other.subscriptionStatus;
}

bool DanteRxChannel::assignFrom(const DanteRxChannel& other)
{
    // The |= below runs each assignment even after an earlier one reported a change; a
    // short-circuiting || would leave the later fields old.
    bool changed = assignAnnounced(*this, id, other.id);
    changed |= assignAnnounced(*this, name, other.name);
    changed |= assignAnnounced(*this, sampleRate, other.sampleRate);
    changed |= assignAnnounced(*this, muted, other.muted);
    changed |= assignAnnounced(*this, stale, other.stale);
    changed |= assignAnnounced(*this, selfSubscribed, other.selfSubscribed);
    changed |= assignAnnounced(*this, subscribedDevice, other.subscribedDevice);
    changed |= assignAnnounced(*this, subscribedChannel, other.subscribedChannel);
    changed |= assignAnnounced(*this, subscriptionLatency, other.subscriptionLatency);
    changed |= assignAnnounced(*this, subscriptionStatus, other.subscriptionStatus);
    return changed;
}

QString DanteRxChannel::dumpText() const
{
    // One arg call fills the places in a single pass, so a channel name such as Mic %4 is printed
    // unchanged.
    return QStringLiteral("DanteRxChannel\n id         : %1\n name       : %2\n samplerate : %3\n"
                          " muted      : %4\n stale      : %5\n selfsubscr : %6\n subscr dev : %7\n"
                          " subscr chan: %8\n subscr ltnc: %9\n subscr stat: %10\n")
        .arg(QString::number(id), name, QString::number(sampleRate), boolToText(muted), boolToText(stale),
             boolToText(selfSubscribed), subscribedDevice, subscribedChannel, QString::number(subscriptionLatency),
             QString::number(subscriptionStatus));
}

std::string DanteRxChannel::typeName() const
{
    return "DanteRxChannel";
}

void DanteRxChannel::copyFrom(const node::BaseNode& other)
{
    // For a node of another type only the BaseNode part is copied.
    BaseNode::copyFrom(other);
    if (const auto* channel = dynamic_cast<const DanteRxChannel*>(&other))
        assignFrom(*channel);
}

} // namespace zok
