/*
 * Plays a small FTP server on two listening sockets, one for commands and one reopened for each
 * passive transfer. Command bytes gather until a whole line is there, and the line is then
 * answered or starts a store. A store completes once STOR has been taken and the data connection
 * has closed, in whichever order these happen; the flags storing and dataDone join the two. Qt
 * signals drive all of it, so no step waits for the network.
 */
#include "sim/tarix/SimFtpServer.h"

#include <QTimer>

#include <cstdio>

namespace sim::tarix {

namespace {

void printFtp(const QByteArray& line)
{
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

} // namespace

SimFtpServer::SimFtpServer(const QHostAddress& address) : address(address)
{
    connect(&control, &QTcpServer::newConnection, this, &SimFtpServer::accept);
    connect(&passive, &QTcpServer::newConnection, this, &SimFtpServer::takeData);
}

bool SimFtpServer::listen(QString& failure)
{
    // Port 0 lets the system pick a free port, which port() then reports.
    if (control.listen(address, 0))
        return true;
    failure = QStringLiteral("ftp listen: ") + control.errorString();
    return false;
}

void SimFtpServer::setMode(Mode newMode, int delay)
{
    mode = newMode;
    delayMs = delay;
}

void SimFtpServer::accept()
{
    while (QTcpSocket* socket = control.nextPendingConnection()) {
        // A new client displaces the old one, and half a command left by the old one is dropped so
        // that it can't run into the new one's first line.
        if (client)
            client->deleteLater();
        client = socket;
        pending.clear();
        connect(socket, &QTcpSocket::readyRead, this, &SimFtpServer::readCommands);
        connect(socket, &QTcpSocket::disconnected, this, [] { printFtp("ftp closed"); });
        reply("220 ready");
    }
}

void SimFtpServer::readCommands()
{
    if (!client)
        return;
    pending += client->readAll();
    // TCP may split or join lines, so an unfinished one stays in pending. "stor a.bin" becomes the
    // verb STOR with the argument "a.bin".
    for (int end = pending.indexOf("\r\n"); end >= 0; end = pending.indexOf("\r\n")) {
        const QByteArray line = pending.left(end);
        pending.remove(0, end + 2);
        const int space = line.indexOf(' ');
        handle(line.left(space < 0 ? line.size() : space).toUpper(), space < 0 ? QByteArray() : line.mid(space + 1));
    }
}

void SimFtpServer::handle(const QByteArray& verb, const QByteArray& argument)
{
    printFtp("ftp command " + verb);
    if (verb == "USER") {
        user = argument;
        reply("331 password");
    } else if (verb == "PASS") {
        printFtp("ftp login " + user + ' ' + argument);
        reply("230 logged in");
    } else if (verb == "HELP" && mode != Mode::NoHelp) {
        reply("214 USER PASS TYPE PASV EPSV STOR");
    } else if (verb == "TYPE" && argument == "I") {
        reply("200 binary");
    } else if (verb == "PASV" || verb == "EPSV") {
        openPassive(verb == "EPSV");
    } else if (verb == "STOR") {
        if (mode == Mode::Refuse) {
            reply("550 refused");
            return;
        }
        // No reply goes out and storing isn't set here, so the client is left waiting.
        if (mode == Mode::Stall)
            return;
        storePath = argument;
        storing = true;
        reply("150 send");
        // The data may have arrived, and its connection closed, before STOR was read. The
        // disconnected signal won't come again, so the store is completed here.
        readData();
        if (dataDone)
            completeStore();
    } else {
        reply("502 not implemented");
    }
}

void SimFtpServer::openPassive(bool extended)
{
    passive.close();
    if (!passive.listen(address, 0)) {
        reply("425 no data port");
        return;
    }
    // Each transfer starts empty; an end flag left from the last one would complete the next STOR
    // at once.
    stored.clear();
    dataDone = false;
    const quint16 dataPort = passive.serverPort();
    if (extended) {
        reply("229 passive (|||" + QByteArray::number(dataPort) + "|)");
        return;
    }
    // The port is sent as two decimal bytes: 50000 becomes 195,80, as 195 * 256 + 80 = 50000.
    const quint32 ip = address.toIPv4Address();
    reply("227 passive (" + QByteArray::number(ip >> 24) + ',' + QByteArray::number(ip >> 16 & 0xFF) + ',' +
          QByteArray::number(ip >> 8 & 0xFF) + ',' + QByteArray::number(ip & 0xFF) + ',' +
          QByteArray::number(dataPort >> 8) + ',' + QByteArray::number(dataPort & 0xFF) + ')');
}

void SimFtpServer::takeData()
{
    while (QTcpSocket* socket = passive.nextPendingConnection()) {
        if (data)
            data->deleteLater();
        data = socket;
        connect(socket, &QTcpSocket::readyRead, this, &SimFtpServer::readData);
        connect(socket, &QTcpSocket::disconnected, this, &SimFtpServer::dataClosed);
    }
    // Stops further connections on this port; the accepted socket stays open.
    passive.close();
}

void SimFtpServer::readData()
{
    if (data)
        stored += data->readAll();
}

void SimFtpServer::dataClosed()
{
    // Bytes may still be buffered when the connection closes, so they are read before the end is
    // marked.
    readData();
    dataDone = true;
    if (storing)
        completeStore();
}

void SimFtpServer::completeStore()
{
    // Cleared before the optional delay, so that the same store isn't completed again while the
    // timer runs.
    storing = false;
    if (mode == Mode::Slow)
        QTimer::singleShot(delayMs, this, &SimFtpServer::finishStore);
    else
        finishStore();
}

void SimFtpServer::finishStore()
{
    printFtp("ftp stored " + storePath + ' ' + QByteArray::number(stored.size()));
    reply("226 stored");
}

void SimFtpServer::reply(const QByteArray& line)
{
    if (client) {
        client->write(line + "\r\n");
        client->flush();
    }
}

} // namespace sim::tarix
