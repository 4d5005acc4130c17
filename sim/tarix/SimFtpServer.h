#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace sim::tarix {

// The firmware server of a simulated amplifier: one client at a time, passive mode
// only. It takes USER, PASS, HELP, TYPE I, PASV, EPSV and STOR and answers 502 to the
// rest; it prints each command's verb, the login it was given and the path and size
// of every stored file, and "ftp closed" when the client leaves. It can stall after
// STOR, refuse STOR with 550, hold the end of a transfer back for a while, or answer
// HELP with 502 as a server that offers no help may.
class SimFtpServer : public QObject
{
    Q_OBJECT

public:
    enum class Mode { Normal, Stall, Refuse, Slow, NoHelp };

    explicit SimFtpServer(const QHostAddress& address);
    bool listen(QString& failure);
    quint16 port() const { return control.serverPort(); }
    void setMode(Mode mode, int delayMs = 0);

private:
    void accept();
    void readCommands();
    void handle(const QByteArray& verb, const QByteArray& argument);
    void openPassive(bool extended);
    void takeData();
    void readData();
    void dataClosed();
    void completeStore();
    void finishStore();
    void reply(const QByteArray& line);

    QHostAddress address;
    QTcpServer control;
    QTcpServer passive;
    QPointer<QTcpSocket> client;
    QPointer<QTcpSocket> data;
    QByteArray pending;
    QByteArray user;
    QByteArray storePath;
    QByteArray stored;
    bool storing = false;
    bool dataDone = false;
    Mode mode = Mode::Normal;
    int delayMs = 0;
};

} // namespace sim::tarix
