/*
 * Gives an amplifier's Dante module its identity and a share in the control-reply exchange, and
 * turns down the rest. matches tests ids against the fixed maker and model, and create then builds
 * an object holding the ids it was passed. productName is decoded from the stored model id.
 * Control replies go from handleDeviceControlReply to whoever waits in awaitControlReply on the
 * same object.
 */
#include "devices/dante/DanteDeviceSpecificsQuembra.h"

#include "definitions/ProductCodes.h"
#include "devices/dante/DanteControlReplyWaiters.h"

#include <QDebug>

namespace zok {

struct DanteDeviceSpecificsQuembra::Priv
{
    DanteControlReplyWaiters controlReplies;
};

namespace {

// Used by both the default constructor and matches, so a default-built object carries the model id
// that matches accepts.
const QByteArray quembraModel = QByteArrayLiteral("KVQ7126");

// The id's bytes, most significant first, up to the first zero byte.
QString unpackedText(quint64 id)
{
    QByteArray text;
    // Reads from the top byte down: 0x4B56510000000000 gives 0x4B, 0x56, 0x51 and then a zero, so
    // the text is "KVQ". An id of 0 gives an empty text, and one without a zero byte gives eight
    // characters.
    for (int shift = 56; shift >= 0; shift -= 8) {
        const char byte = static_cast<char>((id >> shift) & 0xff);
        if (byte == 0)
            break;
        text.append(byte);
    }
    return QString::fromLatin1(text);
}

} // namespace

// Delegates, so Priv is created in one place for both ways of construction.
DanteDeviceSpecificsQuembra::DanteDeviceSpecificsQuembra()
    : DanteDeviceSpecificsQuembra(packedAsciiCode(QByteArrayLiteral("ZOK")), packedAsciiCode(quembraModel))
{
}

DanteDeviceSpecificsQuembra::DanteDeviceSpecificsQuembra(quint64 manufacturer, quint64 model)
    : priv(std::make_unique<Priv>()), manufacturerId(manufacturer), modelId(model)
{
}

// Has to be defined where Priv is complete, or unique_ptr could not delete it.
DanteDeviceSpecificsQuembra::~DanteDeviceSpecificsQuembra() = default;

std::string DanteDeviceSpecificsQuembra::typeName() const
{
    return "DanteDeviceSpecificsQuembra";
}

DanteDeviceSpecifics* DanteDeviceSpecificsQuembra::clone() const
{
    // The default ids are overwritten by copyFrom. The waiters are not copied, so a wait begun on
    // the original stays with the original.
    auto* copy = new DanteDeviceSpecificsQuembra;
    copy->copyFrom(*this);
    return copy;
}

void DanteDeviceSpecificsQuembra::loadParameterDefinitions() {}

QString DanteDeviceSpecificsQuembra::productName() const
{
    return unpackedText(modelId);
}

int DanteDeviceSpecificsQuembra::inputSource()
{
    return -1;
}

bool DanteDeviceSpecificsQuembra::supportsInputType(int type)
{
    return type != 2;
}

void DanteDeviceSpecificsQuembra::handleDeviceControlReply(const quint8* bytes, int length)
{
    priv->controlReplies.deliver(bytes, length);
}

void DanteDeviceSpecificsQuembra::handleVendorMessage(const quint8*, int)
{
    qDebug().noquote() << QStringLiteral("DanteDeviceSpecificsQuembra::handleVendorMessage: ignored");
}

bool DanteDeviceSpecificsQuembra::supportsMetering()
{
    return false;
}

bool DanteDeviceSpecificsQuembra::firmwarePackageMatches(const QString&)
{
    return false;
}

// The amplifier's own firmware worker updates it, not the Dante layer.
int DanteDeviceSpecificsQuembra::upgradeFirmware(const QString&, DanteThreadItem*)
{
    return 10;
}

bool DanteDeviceSpecificsQuembra::awaitControlReply(DanteThreadItem* worker, quint16 code, int timeoutMs)
{
    return priv->controlReplies.await(worker, code, timeoutMs);
}

bool DanteDeviceSpecificsQuembra::canIdentify()
{
    return false;
}

void DanteDeviceSpecificsQuembra::identify(bool) {}

QString DanteDeviceSpecificsQuembra::dumpText()
{
    // Built from constants alone, so it does not reflect the stored ids.
    return QStringLiteral("DanteDeviceSpecificsQuembra\n HostId    : %1\n Model     : %2\n AppVersion: %3\n")
        .arg(QString::fromLatin1(quembraModel), QStringLiteral("none"), QStringLiteral("0"));
}

void DanteDeviceSpecificsQuembra::copyFrom(const DanteDeviceSpecifics& other)
{
    const auto* source = dynamic_cast<const DanteDeviceSpecificsQuembra*>(&other);
    // Another class of specifics, or this object itself, changes nothing.
    if (!source || source == this)
        return;
    manufacturerId = source->manufacturerId;
    modelId = source->modelId;
    overrideModel = source->overrideModel;
}

quint64 DanteDeviceSpecificsQuembra::manufacturerId64() const
{
    return packedAsciiCode(QByteArrayLiteral("ZOK"));
}

quint64 DanteDeviceSpecificsQuembra::modelId64() const
{
    return modelId;
}

bool DanteDeviceSpecificsQuembra::matches(quint64 manufacturer, quint64 model)
{
    // Tests against the fixed ids rather than the stored ones, so the answer is the same for an
    // object made by create with other ids.
    return manufacturer == manufacturerId64() && model == packedAsciiCode(quembraModel);
}

DanteDeviceSpecifics* DanteDeviceSpecificsQuembra::create(quint64 manufacturer, quint64 model)
{
    return new DanteDeviceSpecificsQuembra(manufacturer, model);
}

} // namespace zok
