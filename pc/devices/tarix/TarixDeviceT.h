#pragma once

#include "devices/tarix/TIPMessage.h"
#include "devices/tarix/TaAssignVal.h"
#include "devices/tarix/TarixConnection.h"
#include "devices/tarix/services/TaVal.h"

#include <QObject>
#include <QPointer>

#include <cstdint>

namespace zok {

// The PC side of one Tarix device: turns requests into messages addressed to it,
// hands them to its link, and turns every received frame into one signal per
// message it holds. It owns its connection.
class TarixDeviceT : public QObject
{
    Q_OBJECT

public:
    explicit TarixDeviceT(TarixConnection* connection, QObject* parent = nullptr);
    ~TarixDeviceT() override;

    TarixConnection* connection() const { return link; }

    QString macAddress() const;
    bool hasMacAddress() const;
    QString danteId() const;
    void setDanteId(const QString& id);
    QString deviceName() const;
    void setDeviceName(const QString& name);
    QString modelName() const;
    QString displayName() const;
    bool isConnected() const;
    bool isOnline() const;
    double responseAge() const;
    void openConnection();
    void closeConnection();

signals:
    void goDiscovered(zok::TarixDeviceT* device);
    void goConnecting(zok::TarixDeviceT* device);
    void goConnected(zok::TarixDeviceT* device);
    void goDisconnecting(zok::TarixDeviceT* device);
    void goDisconnected(zok::TarixDeviceT* device);
    void goChange(zok::TarixDeviceT* device);
    void socketNetMsgRcv(char code);
    void socketNetMsgSnd(char code);
    void rxMessage(zok::tarix::MethodCode::ty code, TarixObjRef reference, uint16_t methodIndex, zok::TaVal value);
    void rxAssign(zok::tarix::MethodCode::ty code, TarixObjRef reference, uint16_t methodIndex,
                  zok::TaAssignVal value);
    void rxSetParam(int pnumber, zok::TaVal value);
    void rxGetParam(int pnumber, zok::TaVal value);
    void messageSent();

public slots:
    void connStateChanged(zok::TarixConnection::ConnState state);
    void connDeleted();
    void messageReceived(const zok::TIPMsgData& message);
    void sendMessage(const zok::TarixMessage& message);
    void txMessage(zok::tarix::MethodCode::ty code, uint16_t object, uint16_t methodIndex, const zok::TaVal& value);
    void txMessage(zok::tarix::MethodCode::ty code, uint16_t sourceObject, uint16_t destinationObject,
                   uint16_t methodIndex, const zok::TaVal& value);
    void txAssign(zok::tarix::MethodCode::ty code, uint16_t object, const zok::TaAssignVal& value);
    void txGetParam(zok::tarix::DataType::ty type, int objectId, int methodId);
    void txSetParam(int objectId, int methodId, const zok::TaVal& value);
    void txGetType(zok::tarix::DataType::ty type, int objectId, int methodId);
    void plantAssign(uint16_t returnObject, uint16_t fromObject, zok::tarix::DataType::ty fromType,
                     uint16_t methodIndex, uint16_t period = 0, uint16_t flags = 0);
    void flushAssign(uint16_t returnObject, uint16_t fromObject, zok::tarix::DataType::ty fromType,
                     uint16_t methodIndex);
    void honorAssign(uint16_t returnObject, uint16_t fromObject, zok::tarix::DataType::ty fromType,
                     uint16_t methodIndex);

private:
    void handleMethodReceived(const TarixMessage& message);
    TarixObjRef sourceWord(uint16_t object) const;
    TarixObjRef destinationWord(uint16_t object) const;
    void send(const TarixMessage& message);

    TarixConnection* link;
};

} // namespace zok

Q_DECLARE_METATYPE(zok::TarixDeviceT*)
