/*
 * Forms the common base of the product classes, with messaging and reply state kept in a
 * PrivateImpl that each object owns. Vendor messages go to its receive, and control replies to the
 * waiters that awaitControlReply uses; deviceGone abandons the waits. Copying moves the state
 * across under locks and tells listeners if the amplifier state changed. Metering and firmware
 * text depend on the versions known for the owning device.
 */
#include "devices/dante/DanteDeviceSpecificsYub.h"

#include "definitions/ProductCodes.h"
#include "devices/dante/wire/Crc32.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsYubPrivate.h"
#include "devices/dante/DanteVersions.h"

#include <QMutexLocker>

#include <functional>

namespace zok {

DanteDeviceSpecificsYub::DanteDeviceSpecificsYub() : d(std::make_unique<PrivateImpl>(this))
{
    Crc32_init();
}

// The copy gets a PrivateImpl tied to itself; sharing the source's would leave it pointing at the
// other object. copyFrom then fills in the state.
DanteDeviceSpecificsYub::DanteDeviceSpecificsYub(const DanteDeviceSpecificsYub& other)
    : DanteDeviceSpecifics(other), DeviceSpecificsCreator(other), d(std::make_unique<PrivateImpl>(this))
{
    Crc32_init();
    copyFrom(other);
}

DanteDeviceSpecificsYub::~DanteDeviceSpecificsYub() = default;

void DanteDeviceSpecificsYub::copyFrom(const DanteDeviceSpecificsYub& other)
{
    // A self-copy would otherwise take the same mutexes twice.
    if (&other == this)
        return;
    bool changed = false;
    {
        auto& source = const_cast<DanteDeviceSpecificsYub&>(other);
        QMutexLocker theirs(&source.stateMutex);
        QMutexLocker mine(&stateMutex);
        groupIdsKnown = other.groupIdsKnown;
        meterGroup = other.meterGroup;
        globalGroup = other.globalGroup;
        snapshotGroup = other.snapshotGroup;
        meterCount = other.meterCount;
        globalCount = other.globalCount;
        snapshotCount = other.snapshotCount;
        // Has to be worked out before the assignments below, which would make both sides equal.
        // Group ids, counts and parameters are not compared, so a difference in those alone does
        // not set it.
        changed = amplifierTemperature != other.amplifierTemperature || amplifierProtect != other.amplifierProtect
                  || amplifierImpedance != other.amplifierImpedance || temperatureFault != other.temperatureFault
                  || secondFault != other.secondFault || governorSilent != other.governorSilent;
        amplifierTemperature = other.amplifierTemperature;
        amplifierProtect = other.amplifierProtect;
        amplifierImpedance = other.amplifierImpedance;
        temperatureFault = other.temperatureFault;
        secondFault = other.secondFault;
        governorSilent = other.governorSilent;
        d->copyFrom(*source.d);
    }
    {
        // Two copies running at once, each the other's source, take the two in the same order.
        auto& source = const_cast<DanteDeviceSpecificsYub&>(other);
        // std::less gives a total order even for pointers into unrelated objects, which a plain <
        // does not promise.
        const bool mineFirst = std::less<const QMutex*>()(&parameterMutex, &source.parameterMutex);
        QMutexLocker first(mineFirst ? &parameterMutex : &source.parameterMutex);
        QMutexLocker second(mineFirst ? &source.parameterMutex : &parameterMutex);
        localParameters = other.localParameters;
        currentParameters = other.currentParameters;
    }
    // Notifies after both blocks have released their locks, so a listener may read this object's
    // state back without meeting a mutex still held here.
    if (changed)
        notifyChanged(false, true);
}

quint64 DanteDeviceSpecificsYub::manufacturerId64() const
{
    return packedAsciiCode(QByteArrayLiteral("ZOK"));
}

bool DanteDeviceSpecificsYub::matches(quint64 manufacturerId, quint64 modelId)
{
    return manufacturerId == manufacturerId64() && modelId == modelId64();
}

void DanteDeviceSpecificsYub::handleVendorMessage(const quint8* bytes, int length)
{
    d->receive(bytes, length);
}

void DanteDeviceSpecificsYub::handleDeviceControlReply(const quint8* bytes, int length)
{
    d->controlReplies.deliver(bytes, length);
}

bool DanteDeviceSpecificsYub::awaitControlReply(DanteThreadItem* worker, quint16 code, int timeoutMs)
{
    return d->controlReplies.await(worker, code, timeoutMs);
}

void DanteDeviceSpecificsYub::deviceGone()
{
    d->abandonWaits();
}

bool DanteDeviceSpecificsYub::supportsMetering()
{
    const DanteDevice* owner = device();
    const DanteVersions* versions = owner ? owner->versions() : nullptr;
    // Nothing is metered until the owning device is known and its versions have come with the
    // metering bit set.
    if (!versions || !(versions->capabilities & DanteHasMetering))
        return false;
    // A module that announces manufacturer versions must have delivered them first, so the answer
    // can turn from false to true later. One that does not announce them is ready at once.
    return !(versions->capabilities & DanteHasManufacturerVersions) || owner->manfVersions();
}

QString DanteDeviceSpecificsYub::manfFirmwareText() const
{
    // The versions are read and turned into text inside the callback, so no pointer into the
    // device outlives it. A missing device or missing versions give an empty text.
    return withDevice([](const DanteDevice* owner) {
        const DanteManfVersions* versions = owner ? owner->manfVersions() : nullptr;
        return versions ? danteVersionText(versions->firmwareVersion, versions->firmwareBuild) : QString();
    });
}

float DanteDeviceSpecificsYub::tiltX() const
{
    // The lock covers one value per call, so tiltX and tiltY read one after the other may come
    // from different replies.
    QMutexLocker lock(&d->replyMutex);
    return d->tiltX;
}

float DanteDeviceSpecificsYub::tiltY() const
{
    QMutexLocker lock(&d->replyMutex);
    return d->tiltY;
}

bool DanteDeviceSpecificsYub::apiEnabled() const
{
    return d->apiEnabled != 0;
}

} // namespace zok
