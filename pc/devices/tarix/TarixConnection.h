#pragma once

#include "devices/tarix/TIPMessage.h"

#include <QObject>
#include <QString>

class QThread;

namespace zok {

class TarixSocket;

// What discovery learns of a device over its link (the identity requests).
struct TarixDeviceIdentity
{
    // Bits 15..14 assignment type, 11..10 object layout, 8 multi-message receive,
    // 0 the Tovra manufacture flag.
    quint16 capabilities = 0;
    quint16 modelNumber = 0;
    quint16 firmwareVersion = 0;
    QString deviceName;
    // Without leading and trailing blanks.
    QString modelName;
    quint16 assignmentCount = 0;
    // Six bytes as lower-case hex joined by colons.
    QString danteId;
    quint16 object6Version = 0;
    // The board's hardware level; 0 when the device tells none.
    quint16 hardwareLevel = 0;
};

// The GUI-thread side of one Tarix link: what discovery learned of the device, the
// link state, the time of the device's last answer, and the socket with its thread.
class TarixConnection : public QObject
{
    Q_OBJECT

public:
    enum ConnState { Discovered = 0, Connecting = 1, Connected = 2, Disconnecting = 3, Disconnected = 4 };
    Q_ENUM(ConnState)

    TarixConnection(quint32 handleWord, quint16 port, quint32 deviceAddress, quint32 localAddress, quint32 macLow,
                    quint16 macHigh, const QString& name, const QString& family, QObject* parent = nullptr);
    ~TarixConnection() override;

    void openSocket();
    // Seconds since the device's last answer.
    double responseAge() const;
    // The device answered within the last 6 seconds.
    bool isResponsive() const;

    ConnState state() const { return connectionState; }
    bool hasSocket() const { return socket != nullptr; }
    quint32 handleWord() const { return handle; }
    quint32 deviceAddress() const { return device; }
    quint32 localAddress() const { return local; }
    quint16 port() const { return tcpPort; }
    quint64 macAddress() const { return quint64(macHigh) << 32 | macLow; }
    const QString& macText() const { return mac; }
    const QString& name() const { return deviceKey; }
    const QString& family() const { return familyName; }
    TarixDeviceIdentity& identity() { return known; }
    const TarixDeviceIdentity& identity() const { return known; }

public slots:
    void updateResponseTime();
    void checkResponseTime();
    void sendMessage(const zok::TarixMessage& message);
    void sendMessage(const zok::TIPMessage& message);
    void socketDisconnect();
    void netMessageReceived(char code);
    void socketMessageReceived(const zok::TIPMsgData& message);
    void socketConnected();

signals:
    void stateChanged(zok::TarixConnection::ConnState state);
    void socketConnect();
    void takeSocketOffline();
    void messageSend(const zok::TIPMessage& message);
    void messageReceived(const zok::TIPMsgData& message);
    void socketNetMsgRcv(char code);

private:
    void setState(ConnState state);

    quint32 handle;
    quint32 device;
    quint32 local;
    quint16 tcpPort;
    quint32 macLow;
    quint16 macHigh;
    QString mac;
    QString deviceKey;
    QString familyName;
    TarixDeviceIdentity known;
    qint64 lastResponse = 0;
    ConnState connectionState = Disconnected;
    TarixSocket* socket = nullptr;
    QThread* socketThread = nullptr;
};

} // namespace zok

Q_DECLARE_METATYPE(zok::TarixConnection::ConnState)
