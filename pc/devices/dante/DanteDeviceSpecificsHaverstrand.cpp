/*
 * Stands for an amplifier's Dante module that does little on Dante itself: metering, identifying
 * and vendor messages are turned down or ignored. Control replies are the exception, as
 * handleDeviceControlReply delivers them to the same waiters that awaitControlReply waits on. The
 * firmware worker marks a transfer through setFirmwareTransfer, and waitingForDevice reports that
 * mark.
 */
#include "devices/dante/DanteDeviceSpecificsHaverstrand.h"

#include "definitions/ProductCodes.h"
#include "devices/dante/DanteControlReplyWaiters.h"

#include <QDebug>

#include <atomic>

namespace zok {

struct DanteDeviceSpecificsHaverstrand::Priv
{
    DanteControlReplyWaiters controlReplies;
    // Atomic because the firmware worker sets it from its own thread while others may read it
    // through waitingForDevice.
    std::atomic<bool> transferring{false};
};

DanteDeviceSpecificsHaverstrand::DanteDeviceSpecificsHaverstrand()
    : priv(std::make_unique<Priv>()), manufacturerId(packedAsciiCode(QByteArrayLiteral("ZOK")))
{
}

// Priv is incomplete in the header, so unique_ptr can only delete it from here.
DanteDeviceSpecificsHaverstrand::~DanteDeviceSpecificsHaverstrand() = default;

std::string DanteDeviceSpecificsHaverstrand::typeName() const
{
    return "DanteDeviceSpecificsHaverstrand";
}

DanteDeviceSpecifics* DanteDeviceSpecificsHaverstrand::clone() const
{
    // The copy starts with its own waiters and a cleared transfer flag; copyFrom brings over just
    // the two ids. A transfer under way on the original is therefore not seen on the clone.
    auto* copy = new DanteDeviceSpecificsHaverstrand;
    copy->copyFrom(*this);
    return copy;
}

void DanteDeviceSpecificsHaverstrand::loadParameterDefinitions() {}

// No product definition goes by a Haverstrand module's name.
QString DanteDeviceSpecificsHaverstrand::productName() const
{
    return QString();
}

int DanteDeviceSpecificsHaverstrand::inputSource()
{
    return -1;
}

bool DanteDeviceSpecificsHaverstrand::supportsInputType(int)
{
    return false;
}

void DanteDeviceSpecificsHaverstrand::handleDeviceControlReply(const quint8* bytes, int length)
{
    priv->controlReplies.deliver(bytes, length);
}

void DanteDeviceSpecificsHaverstrand::handleVendorMessage(const quint8*, int)
{
    qDebug().noquote() << QStringLiteral("DanteDeviceSpecificsHaverstrand::handleVendorMessage: ignored");
}

bool DanteDeviceSpecificsHaverstrand::supportsMetering()
{
    return false;
}

bool DanteDeviceSpecificsHaverstrand::firmwarePackageMatches(const QString&)
{
    return false;
}

int DanteDeviceSpecificsHaverstrand::upgradeFirmware(const QString&, DanteThreadItem*)
{
    return 10;
}

bool DanteDeviceSpecificsHaverstrand::awaitControlReply(DanteThreadItem* worker, quint16 code, int timeoutMs)
{
    return priv->controlReplies.await(worker, code, timeoutMs);
}

bool DanteDeviceSpecificsHaverstrand::canIdentify()
{
    return false;
}

void DanteDeviceSpecificsHaverstrand::identify(bool) {}

QString DanteDeviceSpecificsHaverstrand::dumpText()
{
    return QStringLiteral("DanteDeviceSpecificsHaverstrand\n");
}

void DanteDeviceSpecificsHaverstrand::copyFrom(const DanteDeviceSpecifics& other)
{
    const auto* source = dynamic_cast<const DanteDeviceSpecificsHaverstrand*>(&other);
    // Specifics of another class fail the cast and leave this object unchanged, as does copying
    // from itself.
    if (!source || source == this)
        return;
    manufacturerId = source->manufacturerId;
    modelId = source->modelId;
}

quint64 DanteDeviceSpecificsHaverstrand::manufacturerId64() const
{
    return manufacturerId;
}

quint64 DanteDeviceSpecificsHaverstrand::modelId64() const
{
    return modelId;
}

void DanteDeviceSpecificsHaverstrand::setFirmwareTransfer(bool on)
{
    priv->transferring = on;
}

bool DanteDeviceSpecificsHaverstrand::waitingForDevice() const
{
    return priv->transferring;
}

bool DanteDeviceSpecificsHaverstrand::matches(quint64 manufacturer, quint64 model)
{
    // Compares with the stored ids, so after copyFrom it accepts the ids of the source.
    return manufacturer == manufacturerId && model == modelId;
}

DanteDeviceSpecifics* DanteDeviceSpecificsHaverstrand::create(quint64, quint64)
{
    return new DanteDeviceSpecificsHaverstrand;
}

} // namespace zok
