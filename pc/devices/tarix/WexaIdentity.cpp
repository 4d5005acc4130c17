/*
 * Decides which identity values to ask a device for and turns the answers into its identity. The
 * basic requests come first, because the model number and firmware version they bring choose the
 * further ones in modelRequests. An answer is matched to its request by object and method index
 * through identityRequest, then stored by storeIdentityAnswer. The finished identity is laid out
 * as log lines by identityBlock.
 */
#include "devices/tarix/WexaIdentity.h"

#include "devices/tarix/services/TarixBytes.h"

namespace zok::tarix {

namespace {

enum Model : quint16 { ModelA = 3547, ModelB = 3549, ModelC = 3550 };

const IdentityRequest danteIdRequest{6, 4, DataType::Blob, 4};
const IdentityRequest object6VersionRequest{6, 1, DataType::Int16, 1};

} // namespace

// The weights add up to 28; a device that also gets both object 6 requests reaches 33.
const IdentityRequest basicIdentityRequests[5] = {
    {1, 1, DataType::Blob, 1}, {1, 2, DataType::Int16, 2}, {1, 4, DataType::Blob, 4},
    {1, 20, DataType::Blob, 20}, {2, 0, DataType::Int16, 1},
};

// Returns null for a pair that is not an identity request. The pointer refers to a constant of
// this file, so it stays valid and must not be deleted.
const IdentityRequest* identityRequest(int object, int methodIndex)
{
    for (const IdentityRequest& request : basicIdentityRequests) {
        if (request.object == object && request.methodIndex == methodIndex)
            return &request;
    }
    for (const IdentityRequest* request : {&danteIdRequest, &object6VersionRequest}) {
        if (request->object == object && request->methodIndex == methodIndex)
            return request;
    }
    return nullptr;
}

bool isSupportedModel(quint16 model)
{
    // Must list the same models as the switch in modelRequests, whose result also tells whether a
    // model is supported.
    return model == ModelA || model == ModelB || model == ModelC;
}

// Appends to the list without clearing it. True does not mean that something was added: with
// firmware 1430, model 3547 gets the request for method 4, while model 3550 gets none, yet both
// return true.
bool modelRequests(quint16 model, quint16 firmware, QVector<IdentityRequest>& requests)
{
    switch (model) {
    case ModelA:
    case ModelB:
        if (firmware >= 1422)
            requests.append(danteIdRequest);
        if (firmware >= 1478)
            requests.append(object6VersionRequest);
        return true;
    case ModelC:
        if (firmware >= 1446)
            requests.append(danteIdRequest);
        return true;
    default:
        return false;
    }
}

void storeIdentityAnswer(const IdentityRequest& request, const TaVal& value, TarixDeviceIdentity& identity)
{
    const QByteArray blob = value.bytes();
    // Packs object and method index into one key, so object 6, method 4 gives 6 * 256 + 4 = 1540.
    // Keys stay distinct only while method indexes are below 256.
    switch (request.object << 8 | request.methodIndex) {
    case 1 << 8 | 1:
        // A blob too short for both fields leaves the earlier values in place; bytes() is also
        // empty when the answer is not a blob.
        if (blob.size() >= 4) {
            identity.capabilities = readUInt16(blob, 0);
            identity.modelNumber = readUInt16(blob, 2);
        }
        break;
    case 1 << 8 | 2:
        // The cast brings back the unsigned value of a number above 32767, which arrives negative:
        // -1 becomes 65535.
        identity.firmwareVersion = quint16(value.toInt16());
        break;
    case 1 << 8 | 4:
        identity.deviceName = QString::fromUtf8(blob);
        break;
    case 1 << 8 | 20:
        identity.modelName = QString::fromUtf8(blob).trimmed();
        break;
    case 2 << 8 | 0:
        identity.assignmentCount = quint16(value.toInt16());
        break;
    case 6 << 8 | 4:
        if (blob.size() >= 6) {
            QStringList bytes;
            // Pads each byte to two lower-case hex digits, so 10 becomes "0a"; the quint8 cast
            // keeps bytes from 128 up from turning negative.
            for (int i = 0; i < 6; ++i)
                bytes.append(QStringLiteral("%1").arg(quint8(blob[i]), 2, 16, QLatin1Char('0')));
            identity.danteId = bytes.join(QLatin1Char(':'));
        }
        break;
    case 6 << 8 | 1:
        identity.object6Version = quint16(value.toInt16());
        // The only board revision a device tells is this version.
        identity.hardwareLevel = identity.object6Version;
        break;
    default:
        break;
    }
}

QStringList identityBlock(const TarixConnection& connection)
{
    const TarixDeviceIdentity& identity = connection.identity();
    // Several flags share this word. With 0x8501, bits 14 and 15 give assignment type 2, bits 10
    // and 11 give object layout 1, and bits 0 and 8 are both 1.
    const quint16 capabilities = identity.capabilities;
    return {
        isSupportedModel(identity.modelNumber) ? QStringLiteral(":=WEXA=DISCOVERED================ ZOK PRODUCT")
                                               : QStringLiteral(
                                                     ":=WEXA=DISCOVERED================ IGNORED -- NOT AN ZOK PRODUCT"),
        QStringLiteral(": Device          ") + connection.name(),
        QStringLiteral(": Device Name     ") + identity.deviceName,
        QStringLiteral(": Firmware Version") + QString::number(identity.firmwareVersion),
        QStringLiteral(": Object6 Version ") + QString::number(identity.object6Version),
        QStringLiteral(": Model Name      ") + identity.modelName,
        QStringLiteral(": Model Number    ") + QString::number(identity.modelNumber),
        QStringLiteral(": Family          ") + connection.family(),
        QStringLiteral(": Assignment Type ") + QString::number(capabilities >> 14 & 0x3),
        QStringLiteral(": Object Layout   ") + QString::number(capabilities >> 10 & 0x3),
        QStringLiteral(": manufact tovra  ") + QString::number(capabilities & 0x1),
        QStringLiteral(": multimessage Rcv") + QString::number(capabilities >> 8 & 0x1),
        QStringLiteral(": Dante ID        ") + identity.danteId,
        QStringLiteral(": num assignments ") + QString::number(identity.assignmentCount),
        QStringLiteral(":================================"),
    };
}

} // namespace zok::tarix
