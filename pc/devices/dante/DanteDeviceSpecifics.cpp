/*
 * Supplies the neutral behaviour that a product class inherits when it does not override a call:
 * requests do nothing and queries give an empty or harmless answer. It also guards the link to the
 * owning device, which worker threads read under the owner mutex, and derives the identify feature
 * from the device's reported capabilities.
 */
#include "devices/dante/DanteDeviceSpecifics.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteManagerInternal.h"
#include "devices/dante/DanteVersions.h"
#include "platform/dante/DanteDeviceStatus.h"
#include "service/services/DanteThreadItem.h"

namespace zok {

// Atomics cannot be copied, so their values are loaded one by one. The copy gets an owner mutex of
// its own.
DanteDeviceSpecifics::DanteDeviceSpecifics(const DanteDeviceSpecifics& other)
    : BaseNode(other)
    , upgradeStatus(other.upgradeStatus.load())
    , upgradeError(other.upgradeError.load())
    , upgradeProgress(other.upgradeProgress.load())
    , restartName(other.restartName)
{
}

DanteDeviceSpecifics::~DanteDeviceSpecifics()
{
    beginDestruction();
    notifyRemoved();
}

std::string DanteDeviceSpecifics::typeName() const
{
    return "DanteDeviceSpecifics";
}

// Takes no lock itself: withDevice calls it with the owner mutex held, and locking that
// non-recursive mutex again would deadlock.
DanteDevice* DanteDeviceSpecifics::device() const
{
    return dynamic_cast<DanteDevice*>(parent());
}

// A detach waits here until a running withDevice is done. For the same reason the function given
// to withDevice must not call setParent on these specifics.
void DanteDeviceSpecifics::setParent(node::BaseNode* parent)
{
    QMutexLocker lock(&ownerMutex);
    BaseNode::setParent(parent);
}

void DanteDeviceSpecifics::deviceGone()
{
}

// The object must come from the heap and may not be touched after this call.
void DanteDeviceSpecifics::destroy()
{
    delete this;
}

void DanteDeviceSpecifics::querySoftwareInfo()
{
}

// Cancellation is tested before and after the read, as it may come while inputSource runs; a type
// of 2 read by a worker cancelled meanwhile is returned as -1. Without a worker the type is
// returned as read.
int DanteDeviceSpecifics::readInputType(DanteThreadItem* worker)
{
    if (worker && worker->isCancelled())
        return -1;
    const int type = inputSource();
    return worker && worker->isCancelled() ? -1 : type;
}

void DanteDeviceSpecifics::handleDeviceControlReply(const quint8*, int)
{
}

bool DanteDeviceSpecifics::subscribeMeters(DanteMeterListener*, bool)
{
    return false;
}

void DanteDeviceSpecifics::subscribeParameterList(bool)
{
}

bool DanteDeviceSpecifics::providesMeters()
{
    return false;
}

void DanteDeviceSpecifics::clearNeighbours()
{
}

void DanteDeviceSpecifics::transmitNeighbourInfo(int, bool)
{
}

bool DanteDeviceSpecifics::readNeighbours(QMap<int, DanteNeighbor>&, DanteThreadItem*)
{
    // True with the map untouched means that the read succeeded and added no neighbours.
    return true;
}

bool DanteDeviceSpecifics::isSubwoofer()
{
    return false;
}

bool DanteDeviceSpecifics::waitingForDevice() const
{
    return false;
}

QString DanteDeviceSpecifics::rebootName(const QString& deviceName) const
{
    return deviceName;
}

std::function<void()> DanteDeviceSpecifics::directLinkPost(const QString&, const quint8*, int) const
{
    // An empty function throws when called, so the caller has to test it first.
    return {};
}

bool DanteDeviceSpecifics::setDeviceTime(int, int, int, int, int, int)
{
    return true;
}

void DanteDeviceSpecifics::pollStatus()
{
}

int DanteDeviceSpecifics::governorSilentCount()
{
    return 0;
}

int DanteDeviceSpecifics::syncState(const QSet<QString>&)
{
    return 0;
}

void DanteDeviceSpecifics::requestDiagnostics()
{
}

bool DanteDeviceSpecifics::hasFaultChannels()
{
    return false;
}

QSet<int> DanteDeviceSpecifics::faultChannels()
{
    return {};
}

bool DanteDeviceSpecifics::canIdentify()
{
    const DanteDevice* owner = device();
    // Detached specifics, or a device whose versions have not arrived, cannot identify.
    return owner && owner->versions() && (owner->versions()->capabilities & DanteCanIdentify) != 0;
}

void DanteDeviceSpecifics::identify(bool on)
{
    if (!on || !canIdentify())
        return;
    sendDanteShortRequest(*DanteManager::instance(), device()->name(), DANTE_REQUEST_IDENTIFY);
}

QString DanteDeviceSpecifics::dumpText()
{
    return QString();
}

} // namespace zok
