#include "devices/tarix/TarixDeviceT.h"

#include "devices/tarix/TarixMultiMessage.h"
#include "devices/tarix/services/TarixLog.h"
#include "devices/tarix/services/TovraParameterXML.h"

namespace zok {

namespace {

// Assignments are planted from this PC-side object.
constexpr uint16_t assignmentSourceObject = 22;
constexpr double noResponseAge = 1000000.0;

TaVal zeroValue(tarix::DataType::ty type)
{
    if (tarix::dataTypeStorage(type) == tarix::Storage::Bytes)
        return TaVal(QByteArray());
    return TaVal::fromNumber(type, 0.0);
}

} // namespace

TarixDeviceT::TarixDeviceT(TarixConnection* connection, QObject* parent) : QObject(parent), link(connection)
{
    if (!link)
        return;
    disconnect(link, nullptr, this, nullptr);
    connect(link, &TarixConnection::stateChanged, this, &TarixDeviceT::connStateChanged, Qt::DirectConnection);
    connect(link, &QObject::destroyed, this, &TarixDeviceT::connDeleted, Qt::DirectConnection);
    connect(link, &TarixConnection::socketNetMsgRcv, this, &TarixDeviceT::socketNetMsgRcv, Qt::DirectConnection);
    connect(link, &TarixConnection::messageReceived, this, &TarixDeviceT::messageReceived, Qt::DirectConnection);
    connect(link, &TarixConnection::messageSend, this, &TarixDeviceT::messageSent, Qt::DirectConnection);
}

TarixDeviceT::~TarixDeviceT()
{
    if (!link)
        return;
    TarixConnection* owned = link;
    link = nullptr;
    disconnect(owned, nullptr, this, nullptr);
    delete owned;
}

void TarixDeviceT::connStateChanged(TarixConnection::ConnState state)
{
    switch (state) {
    case TarixConnection::Connecting:
        emit goConnecting(this);
        break;
    case TarixConnection::Connected:
        emit goConnected(this);
        break;
    case TarixConnection::Disconnecting:
        emit goDisconnecting(this);
        break;
    case TarixConnection::Disconnected:
        emit goDisconnected(this);
        break;
    default:
        break;
    }
}

void TarixDeviceT::connDeleted()
{
    link = nullptr;
}

TarixObjRef TarixDeviceT::sourceWord(uint16_t object) const
{
    return tarix::objRef(tarix::pcDeviceHandle, object);
}

TarixObjRef TarixDeviceT::destinationWord(uint16_t object) const
{
    return (link ? link->handleWord() & 0xFFFF0000u : 0u) | object;
}

void TarixDeviceT::send(const TarixMessage& message)
{
    if (link)
        link->sendMessage(message);
}

void TarixDeviceT::sendMessage(const TarixMessage& message)
{
    send(message);
}

void TarixDeviceT::txMessage(tarix::MethodCode::ty code, uint16_t object, uint16_t methodIndex, const TaVal& value)
{
    txMessage(code, object, object, methodIndex, value);
}

void TarixDeviceT::txMessage(tarix::MethodCode::ty code, uint16_t sourceObject, uint16_t destinationObject,
                             uint16_t methodIndex, const TaVal& value)
{
    if (!link)
        return;
    const quint32 method = tarix::methodWord(value.type(), code, methodIndex);
    if (value.storage() == tarix::Storage::Bytes) {
        QByteArray blob = value.bytes();
        if (blob.isEmpty())
            blob = QByteArray(1, '\0');
        send(TarixMessage(sourceWord(sourceObject), destinationWord(destinationObject), method, blob));
        return;
    }
    send(TarixMessage(sourceWord(sourceObject), destinationWord(destinationObject), method,
                      TovraParameterXML::encodeValue(value)));
}

void TarixDeviceT::txAssign(tarix::MethodCode::ty code, uint16_t object, const TaAssignVal& value)
{
    if (!link)
        return;
    send(TarixMessage(sourceWord(assignmentSourceObject), destinationWord(object),
                      tarix::methodWord(tarix::DataType::Blob, code, int(value.methodWord & 0x7FF)), value.toBytes()));
}

void TarixDeviceT::txGetParam(tarix::DataType::ty type, int objectId, int methodId)
{
    txMessage(tarix::MethodCode::GetParam, uint16_t(objectId), uint16_t(methodId), zeroValue(type));
}

void TarixDeviceT::txSetParam(int objectId, int methodId, const TaVal& value)
{
    txMessage(tarix::MethodCode::SetParam, uint16_t(objectId), uint16_t(methodId), value);
}

void TarixDeviceT::txGetType(tarix::DataType::ty type, int objectId, int methodId)
{
    txMessage(tarix::MethodCode::GetType, uint16_t(objectId), uint16_t(methodId), zeroValue(type));
}

void TarixDeviceT::plantAssign(uint16_t returnObject, uint16_t fromObject, tarix::DataType::ty fromType,
                               uint16_t methodIndex, uint16_t period, uint16_t flags)
{
    if (!link)
        return;
    TaAssignVal value;
    value.returnWord = sourceWord(returnObject);
    value.methodWord = tarix::methodWord(fromType, tarix::MethodCode::SetParam, methodIndex);
    value.period = period;
    value.flags = flags;
    send(TarixMessage(sourceWord(assignmentSourceObject), destinationWord(fromObject),
                      tarix::methodWord(tarix::DataType::Blob, tarix::MethodCode::PlantAssign, methodIndex),
                      value.toBytes()));
}

void TarixDeviceT::flushAssign(uint16_t returnObject, uint16_t fromObject, tarix::DataType::ty fromType,
                               uint16_t methodIndex)
{
    if (!link)
        return;
    TaAssignVal value;
    value.returnWord = sourceWord(returnObject);
    value.methodWord = tarix::methodWord(fromType, tarix::MethodCode::SetParam, methodIndex);
    send(TarixMessage(sourceWord(assignmentSourceObject), destinationWord(fromObject),
                      tarix::methodWord(tarix::DataType::Blob, tarix::MethodCode::FlushAssign, methodIndex),
                      value.toBytes().left(8)));
}

void TarixDeviceT::honorAssign(uint16_t, uint16_t fromObject, tarix::DataType::ty fromType, uint16_t methodIndex)
{
    if (!link)
        return;
    send(TarixMessage(sourceWord(fromObject), destinationWord(fromObject),
                      tarix::methodWord(fromType, tarix::MethodCode::Honor, methodIndex), quint16(0)));
}

void TarixDeviceT::messageReceived(const TIPMsgData& message)
{
    // A data frame too short for the message header carries no message.
    if (message.size() < tarix::BlobOffset)
        return;
    const TarixMessage received(message);
    if (received.methodCode() != tarix::MethodCode::MultiMessage) {
        handleMethodReceived(received);
        return;
    }
    for (TarixMultiMessage entries(received); entries.hasNext();)
        handleMethodReceived(entries.next());
}

void TarixDeviceT::handleMethodReceived(const TarixMessage& message)
{
    const tarix::MethodCode::ty code = message.methodCode();
    const TarixObjRef reference = message.destinationWord();
    const auto methodIndex = uint16_t(message.methodIndex());
    const tarix::DataType::ty type = message.dataType();
    switch (code) {
    case tarix::MethodCode::SetParam:
        emit rxMessage(code, reference, methodIndex,
                       type == tarix::DataType::Blob ? TaVal(message.blob())
                                                     : TovraParameterXML::decodeValue(type, message.valueField()));
        return;
    case tarix::MethodCode::GetParam:
    case tarix::MethodCode::Honor:
    case tarix::MethodCode::UnknownObject:
    case tarix::MethodCode::UnknownMethod:
    case tarix::MethodCode::UnknownMethodcode:
    case tarix::MethodCode::UnsupportedFeature:
    case tarix::MethodCode::AssignFailed:
    case tarix::MethodCode::Ack:
    case tarix::MethodCode::Nak:
    case tarix::MethodCode::GetType:
    case tarix::MethodCode::RequestAck:
    case tarix::MethodCode::TypeIsVolatile:
    case tarix::MethodCode::TypeIsNonVolatile:
    case tarix::MethodCode::TypeIs:
        emit rxMessage(code, reference, methodIndex, TovraParameterXML::decodeValue(type, message.valueField()));
        return;
    case tarix::MethodCode::PlantAssign:
        emit rxAssign(code, reference, methodIndex, TaAssignVal::fromBytes(message.blob()));
        return;
    case tarix::MethodCode::FlushAssign: {
        TaAssignVal value = TaAssignVal::fromBytes(message.blob());
        value.period = 0;
        value.flags = 0;
        emit rxAssign(code, reference, methodIndex, value);
        return;
    }
    case tarix::MethodCode::MultiMessage:
        return;
    default:
        qCWarning(tarixLog).noquote() << "TarixDeviceT::handleMethodReceived: UNHANDLED METHOD" << int(code);
        return;
    }
}

QString TarixDeviceT::macAddress() const
{
    return link ? link->macText() : QString();
}

bool TarixDeviceT::hasMacAddress() const
{
    return !macAddress().isEmpty();
}

QString TarixDeviceT::danteId() const
{
    return link ? link->identity().danteId : QString();
}

void TarixDeviceT::setDanteId(const QString& id)
{
    if (!link)
        return;
    link->identity().danteId = id;
    emit goChange(this);
}

QString TarixDeviceT::deviceName() const
{
    return link ? link->identity().deviceName : QString();
}

void TarixDeviceT::setDeviceName(const QString& name)
{
    if (!link || link->identity().deviceName == name)
        return;
    link->identity().deviceName = name;
    emit goChange(this);
}

QString TarixDeviceT::modelName() const
{
    return link ? link->identity().modelName : QString();
}

QString TarixDeviceT::displayName() const
{
    const QString model = modelName();
    const QString device = deviceName();
    if (!model.isEmpty() && !device.isEmpty())
        return model + QStringLiteral(": ") + device;
    return model.isEmpty() ? device : model;
}

bool TarixDeviceT::isConnected() const
{
    return link && link->isResponsive() && link->state() == TarixConnection::Connected;
}

bool TarixDeviceT::isOnline() const
{
    return link && link->isResponsive();
}

double TarixDeviceT::responseAge() const
{
    return link ? link->responseAge() : noResponseAge;
}

void TarixDeviceT::openConnection()
{
    if (link)
        link->openSocket();
}

void TarixDeviceT::closeConnection()
{
    if (link)
        link->socketDisconnect();
}

} // namespace zok
