#include "sim/tarix/SimTarixAmp.h"

#include "sim/tarix/SimTarixWire.h"

#include <QNetworkDatagram>
#include <QTimer>

#include <cstdio>

namespace sim::tarix {

namespace {

const QByteArray queryMarker("$DDPWUC");
const QByteArray replyMarker("$DDPIAH");
constexpr int chunkGapMs = 60;

void print(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QByteArray lengthPrefixed(const QString& text)
{
    const QByteArray bytes = text.toLatin1().left(255);
    return char(bytes.size()) + bytes;
}

} // namespace

bool AmpIdentity::parse(const QString& text)
{
    for (const QString& field : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString key = field.section(QLatin1Char('='), 0, 0);
        const QString value = field.section(QLatin1Char('='), 1);
        if (key == QLatin1String("address"))
            address = QHostAddress(value);
        else if (key == QLatin1String("name"))
            name = value;
        else if (key == QLatin1String("family"))
            family = value;
        else if (key == QLatin1String("model"))
            model = quint16(value.toUInt());
        else if (key == QLatin1String("firmware"))
            firmware = quint16(value.toUInt());
        else if (key == QLatin1String("capabilities"))
            capabilities = quint16(value.toUInt(nullptr, 16));
        else if (key == QLatin1String("devname"))
            deviceName = value;
        else if (key == QLatin1String("modelname"))
            modelName = value;
        else if (key == QLatin1String("assignments"))
            assignments = quint16(value.toUInt());
        else if (key == QLatin1String("danteid"))
            danteId = QByteArray::fromHex(value.toLatin1());
        else if (key == QLatin1String("obj6"))
            object6Version = quint16(value.toUInt());
        else if (key == QLatin1String("handle"))
            handleWord = value.toUInt(nullptr, 16);
        else if (key == QLatin1String("byte13"))
            byte13 = quint8(value.toUInt(nullptr, 16));
        else
            return false;
    }
    return true;
}

SimTarixAmps::SimTarixAmps(const QHostAddress& discoveryAddress, quint16 discoveryPort,
                           const QVector<AmpIdentity>& identities)
    : discoveryAddress(discoveryAddress), discoveryPort(discoveryPort)
{
    for (const AmpIdentity& identity : identities) {
        auto amp = std::make_shared<Amp>();
        amp->identity = identity;
        amps.append(amp);
    }
}

bool SimTarixAmps::start(QString& failure)
{
    if (!discovery.bind(discoveryAddress, discoveryPort, QAbstractSocket::ShareAddress)) {
        failure = QStringLiteral("discovery bind: ") + discovery.errorString();
        return false;
    }
    connect(&discovery, &QUdpSocket::readyRead, this, &SimTarixAmps::answerQuery);
    print(QStringLiteral("ready udp=%1:%2").arg(discoveryAddress.toString()).arg(discovery.localPort()));
    for (int i = 0; i < amps.size(); ++i) {
        Amp& amp = *amps[i];
        amp.server = std::make_unique<QTcpServer>();
        if (!amp.server->listen(amp.identity.address, 0)) {
            failure = QStringLiteral("amp %1 listen: %2").arg(i).arg(amp.server->errorString());
            return false;
        }
        connect(amp.server.get(), &QTcpServer::newConnection, this, [this, i] { accept(i); });
        print(QStringLiteral("amp %1 tcp=%2:%3").arg(i).arg(amp.identity.address.toString()).arg(amp.server->serverPort()));
    }
    return true;
}

void SimTarixAmps::answerQuery()
{
    while (discovery.hasPendingDatagrams()) {
        const QNetworkDatagram query = discovery.receiveDatagram();
        if (!query.data().startsWith(queryMarker) || quiet)
            continue;
        for (const auto& amp : qAsConst(amps)) {
            const AmpIdentity& identity = amp->identity;
            QByteArray reply = replyMarker;
            const quint16 port = amp->server->serverPort();
            reply.append(char(port & 0xFF)).append(char(port >> 8));
            appendBigEndian(reply, identity.address.toIPv4Address(), 4);
            reply.append(char(identity.byte13));
            appendBigEndian(reply, 0, 3);
            for (int shift = 0; shift < 32; shift += 8)
                reply.append(char(identity.handleWord >> shift & 0xFF));
            reply += lengthPrefixed(identity.name) + lengthPrefixed(identity.family);
            discovery.writeDatagram(reply, query.senderAddress(), quint16(query.senderPort()));
        }
    }
}

void SimTarixAmps::accept(int index)
{
    Amp& amp = *amps[index];
    while (QTcpSocket* client = amp.server->nextPendingConnection()) {
        if (amp.client)
            amp.client->deleteLater();
        amp.client = client;
        amp.received.clear();
        if (!reading)
            client->setReadBufferSize(1);
        connect(client, &QTcpSocket::readyRead, this, [this, index] { readClient(index); });
        connect(client, &QTcpSocket::disconnected, this, [index] { print(QStringLiteral("closed %1").arg(index)); });
        print(QStringLiteral("connected %1").arg(index));
    }
}

void SimTarixAmps::readClient(int index)
{
    Amp& amp = *amps[index];
    if (!amp.client || !reading)
        return;
    amp.received += amp.client->readAll();
    for (const QByteArray& frame : cutFrames(amp.received))
        handleFrame(index, frame);
}

void SimTarixAmps::handleFrame(int index, const QByteArray& bytes)
{
    print(QStringLiteral("rx %1 %2").arg(index).arg(QString::fromLatin1(bytes.toHex())));
    Amp& amp = *amps[index];
    if (bytes[4] == networkFrame) {
        const char code = bytes.size() > headerSize ? bytes[headerSize] : 0;
        if (code == 'D') {
            amp.client->disconnectFromHost();
        } else if ((code == 'C' || code == 'H') && heartbeat) {
            writeTo(index, frame(networkFrame, bigEndian32(bytes, 11), amp.identity.address.toIPv4Address(), "H"));
        }
        return;
    }
    Message received;
    if (readMessage(bytes, received) && received.code == codeGetParam)
        answerGetParam(index, bigEndian32(bytes, 11), int(received.destinationWord & 0xFFFF), received.methodIndex);
}

void SimTarixAmps::answerGetParam(int index, quint32 pcAddress, int object, int methodIndex)
{
    const AmpIdentity& identity = amps[index]->identity;
    QByteArray blob;
    quint16 value = 0;
    int type = typeBlob;
    switch (object << 8 | methodIndex) {
    case 1 << 8 | 1:
        appendBigEndian(blob, identity.capabilities, 2);
        appendBigEndian(blob, identity.model, 2);
        break;
    case 1 << 8 | 2:
        value = identity.firmware;
        type = typeInt16;
        break;
    case 1 << 8 | 4:
        blob = identity.deviceName.toUtf8();
        break;
    case 1 << 8 | 20:
        blob = identity.modelName.toUtf8();
        break;
    case 2 << 8 | 0:
        value = identity.assignments;
        type = typeInt16;
        break;
    case 6 << 8 | 4:
        blob = identity.danteId;
        break;
    case 6 << 8 | 1:
        value = identity.object6Version;
        type = typeInt16;
        break;
    default:
        return;
    }
    if (type == typeBlob && blob.isEmpty())
        blob = QByteArray(1, '\0');
    const quint32 device = identity.handleWord & 0xFFFF0000u;
    const quint32 method = quint32(type) << 24 | quint32(codeSetParam) << 16 | quint32(methodIndex);
    writeTo(index, frame(dataFrame, pcAddress, identity.address.toIPv4Address(),
                         message(device | quint32(object), quint32(pcHandle) << 16 | quint32(object), method, value,
                                 type == typeBlob ? blob : QByteArray())));
}

void SimTarixAmps::writeTo(int index, const QByteArray& bytes)
{
    if (QTcpSocket* client = amps[index]->client) {
        client->write(bytes);
        client->flush();
    }
}

bool SimTarixAmps::command(const QString& line)
{
    const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return false;
    const QString& verb = words[0];
    if (verb == QLatin1String("quiet") || verb == QLatin1String("talk")) {
        quiet = verb == QLatin1String("quiet");
        return true;
    }
    if ((verb == QLatin1String("heartbeat") || verb == QLatin1String("reading")) && words.size() == 2) {
        const bool on = words[1] == QLatin1String("on");
        if (verb == QLatin1String("heartbeat")) {
            heartbeat = on;
        } else {
            reading = on;
            for (const auto& amp : qAsConst(amps)) {
                if (amp->client)
                    amp->client->setReadBufferSize(on ? 0 : 1);
            }
        }
        return true;
    }
    if ((verb == QLatin1String("send") || verb == QLatin1String("split")) && words.size() >= 3) {
        bool ok = false;
        const int index = words[1].toInt(&ok);
        if (!ok || index < 0 || index >= amps.size())
            return false;
        // Each chunk goes out on its own, a little after the one before, so that
        // the PC reads them apart.
        for (int i = 2; i < words.size(); ++i) {
            const QByteArray chunk = QByteArray::fromHex(words[i].toLatin1());
            QTimer::singleShot(chunkGapMs * (i - 2), this, [this, index, chunk] { writeTo(index, chunk); });
        }
        return true;
    }
    return false;
}

} // namespace sim::tarix
