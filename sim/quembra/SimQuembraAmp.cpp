#include "sim/quembra/SimQuembraAmp.h"

#include "sim/quembra/SimQuembraCodes.h"
#include "sim/quembra/SimQuembraDefinition.h"

#include <QNetworkDatagram>

namespace sim {

using namespace coap;

namespace {

constexpr int recordLength = 60;
constexpr int nameLength = 40;

QString observeText(const SimCoapMessage& message)
{
    if (!message.hasOption(observeOption))
        return QStringLiteral("-");
    quint32 value = 0;
    for (const char byte : message.option(observeOption))
        value = value << 8 | quint8(byte);
    return QString::number(value);
}

bool switchValue(const QString& word, bool& value)
{
    if (word == QLatin1String("on"))
        value = true;
    else if (word == QLatin1String("off"))
        value = false;
    else
        return false;
    return true;
}

} // namespace

SimQuembraAmp::SimQuembraAmp(const Options& options, QTextStream& out) : options_(options), out_(out)
{
    primary_.bind(QHostAddress(QHostAddress::LocalHost), 0);
    second_.bind(QHostAddress(QHostAddress::LocalHost), 0);
    connect(&primary_, &QUdpSocket::readyRead, this, [this] { receive(primary_); });
    connect(&second_, &QUdpSocket::readyRead, this, [this] { receive(second_); });
    connect(&heartbeatTimer_, &QTimer::timeout, this, &SimQuembraAmp::sendHeartbeat);
    if (!options_.definitionPath.isEmpty()) {
        const QMap<QString, int> sizes = simReadResourceSizes(options_.definitionPath);
        for (auto size = sizes.begin(); size != sizes.end(); ++size)
            stores_.insert(size.key(), QByteArray(size.value(), '\0'));
    }
}

bool SimQuembraAmp::listening() const
{
    return primary_.state() == QAbstractSocket::BoundState && second_.state() == QAbstractSocket::BoundState;
}

void SimQuembraAmp::print(const QString& line)
{
    out_ << line << '\n';
    out_.flush();
}

void SimQuembraAmp::receive(QUdpSocket& socket)
{
    while (socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket.receiveDatagram();
        QByteArray bytes = datagram.data();
        simScramble(bytes);
        SimCoapMessage message;
        const QString portName = &socket == &primary_ ? QStringLiteral("primary") : QStringLiteral("second");
        if (!simDecode(bytes, message)) {
            print(QStringLiteral("rx %1 undecodable %2").arg(portName, QString::fromLatin1(bytes.toHex())));
            continue;
        }
        print(QStringLiteral("rx %1 type=%2 code=%3 mid=%4 token=%5 observe=%6 path=%7 payload=%8")
                  .arg(portName)
                  .arg(message.type)
                  .arg(message.code)
                  .arg(message.messageId)
                  .arg(QString::fromLatin1(message.token.toHex()), observeText(message), message.path(),
                      QString::fromLatin1(message.payload.toHex())));
        const QHostAddress from = datagram.senderAddress();
        const quint16 port = quint16(datagram.senderPort());
        if (message.type == acknowledgement) {
            checkEcho(bytes, message);
            continue;
        }
        if (message.type == confirmable && answerAgain(socket, from, port, message.messageId))
            continue;
        current_ = Exchange{from, port, message.messageId, {}};
        handling_ = message.type == confirmable;
        handle(socket, from, port, message);
        handling_ = false;
        if (!current_.answers.isEmpty()) {
            exchanges_.push_back(current_);
            if (int(exchanges_.size()) > exchangesKept)
                exchanges_.pop_front();
        }
    }
}

bool SimQuembraAmp::answerAgain(QUdpSocket& socket, const QHostAddress& from, quint16 port, quint16 messageId)
{
    for (const Exchange& exchange : exchanges_) {
        if (exchange.messageId == messageId && exchange.port == port && exchange.address == from) {
            for (const QByteArray& bytes : exchange.answers)
                socket.writeDatagram(bytes, from, port);
            return true;
        }
    }
    return false;
}

void SimQuembraAmp::handle(QUdpSocket& socket, const QHostAddress& from, quint16 port, const SimCoapMessage& message)
{
    const QString path = message.path();
    if (path == QLatin1String(".vospa/discovery"))
        answerDiscovery(socket, from, port, message);
    else if (path == QLatin1String(".vospa/writers"))
        answerWriters(socket, from, port, message);
    else
        handleResource(socket, from, port, message);
}

QByteArray SimQuembraAmp::record() const
{
    QByteArray bytes;
    bytes.append(char(options_.makerId));
    bytes.append(char(options_.deviceType));
    // The model id, low byte first.
    bytes.append(char(options_.modelId));
    bytes.append(char(options_.modelId >> 8));
    bytes.append(options_.uid.leftJustified(12, '\0', true));
    bytes.append(char(options_.apiLevel));
    bytes.append(char(1));
    bytes.append(char(1));
    bytes.append(options_.name.leftJustified(nameLength, '\0', true));
    bytes.append(char(trailerByte_));
    Q_ASSERT(bytes.size() == recordLength);
    return bytes;
}

void SimQuembraAmp::answerDiscovery(QUdpSocket& socket, const QHostAddress& from, quint16 port,
    const SimCoapMessage& request)
{
    if (!discoveryOn_)
        return;
    SimCoapMessage reply;
    reply.type = discoveryType_;
    reply.code = discoveryCode_;
    reply.messageId = request.messageId;
    reply.token = request.token;
    reply.payload = record();
    if (&socket == &second_ && options_.secondDelayMs > 0) {
        QTimer::singleShot(options_.secondDelayMs, this, [this, from, port, reply] { send(second_, from, port, reply); });
        return;
    }
    send(socket, from, port, reply);
}

void SimQuembraAmp::answerWriters(QUdpSocket& socket, const QHostAddress& from, quint16 port,
    const SimCoapMessage& request)
{
    const bool deregister = observeText(request) == QLatin1String("1");
    SimCoapMessage answer;
    answer.type = acknowledgement;
    answer.code = codeContent;
    answer.messageId = request.messageId;
    answer.token = request.token;
    if (deregister) {
        heartbeatTimer_.stop();
        writerPort_ = 0;
        if (answerDeregistration_)
            send(socket, from, port, answer);
        return;
    }
    if (lostBlock_ >= 0)
        print(QStringLiteral("found block %1 again").arg(lostBlock_));
    lostBlock_ = -1;
    writer_ = from;
    writerPort_ = port;
    writerToken_ = request.token;
    answer.options.emplace_back(observeOption, uintBytes(observeSequence_));
    send(socket, from, port, answer);
    if (heartbeatsOn_)
        heartbeatTimer_.start(options_.heartbeatMs);
}

void SimQuembraAmp::sendHeartbeat()
{
    if (writerPort_ == 0)
        return;
    SimCoapMessage notification;
    notification.type = heartbeatType_;
    notification.code = codeContent;
    notification.messageId = ++messageId_;
    notification.token = writerToken_;
    notification.options.emplace_back(observeOption, uintBytes(++observeSequence_));
    notification.payload = QByteArray::fromHex("0100");
    lastHeartbeat_ = simEncode(notification);
    lastHeartbeatId_ = notification.messageId;
    echoCount_ = 0;
    send(heartbeatFromSecond_ ? second_ : primary_, writer_, writerPort_, notification);
}

void SimQuembraAmp::sendFlood(int count)
{
    if (writerPort_ == 0)
        return;
    for (int i = 0; i < count; ++i) {
        SimCoapMessage message;
        message.type = nonConfirmable;
        message.code = codeContent;
        message.messageId = ++messageId_;
        message.token = QByteArray::fromHex("00000900");
        message.payload = QByteArray(32, char(i));
        send(primary_, writer_, writerPort_, message);
    }
}

void SimQuembraAmp::checkEcho(const QByteArray& bytes, const SimCoapMessage& message)
{
    if (message.messageId != lastHeartbeatId_ || lastHeartbeat_.isEmpty())
        return;
    QByteArray expected = lastHeartbeat_;
    expected[0] = char((quint8(expected[0]) & 0xCF) | acknowledgement << 4);
    ++echoCount_;
    print(QStringLiteral("echo mid=%1 count=%2 match=%3")
              .arg(message.messageId)
              .arg(echoCount_)
              .arg(bytes == expected ? 1 : 0));
}

void SimQuembraAmp::send(QUdpSocket& socket, const QHostAddress& to, quint16 port, const SimCoapMessage& message)
{
    QByteArray bytes = simEncode(message);
    simScramble(bytes);
    socket.writeDatagram(bytes, to, port);
    if (handling_ && message.type == acknowledgement && message.messageId == current_.messageId)
        current_.answers << bytes;
}

bool SimQuembraAmp::command(const QString& line)
{
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return false;
    const QString& verb = words[0];
    const QString argument = words.size() > 1 ? words.mid(1).join(QLatin1Char(' ')) : QString();
    bool ok = true;
    if (verb == QLatin1String("name")) {
        options_.name = argument.toLatin1();
    } else if (verb == QLatin1String("uid")) {
        const QByteArray uid = QByteArray::fromHex(argument.toLatin1());
        ok = uid.size() == 12;
        if (ok)
            options_.uid = uid;
    } else if (verb == QLatin1String("maker")) {
        options_.makerId = quint8(argument.toUInt(&ok, 0));
    } else if (verb == QLatin1String("device-type")) {
        options_.deviceType = quint8(argument.toUInt(&ok, 0));
    } else if (verb == QLatin1String("model")) {
        options_.modelId = quint16(argument.toUInt(&ok, 0));
    } else if (verb == QLatin1String("api")) {
        options_.apiLevel = quint8(argument.toUInt(&ok, 0));
    } else if (verb == QLatin1String("trailer")) {
        trailerByte_ = quint8(argument.toUInt(&ok));
    } else if (verb == QLatin1String("discovery")) {
        ok = switchValue(argument, discoveryOn_);
    } else if (verb == QLatin1String("discovery-code")) {
        discoveryCode_ = argument.toInt(&ok, 0);
    } else if (verb == QLatin1String("discovery-type")) {
        ok = argument == QLatin1String("ack") || argument == QLatin1String("con");
        discoveryType_ = argument == QLatin1String("con") ? confirmable : acknowledgement;
    } else if (verb == QLatin1String("heartbeats")) {
        ok = switchValue(argument, heartbeatsOn_);
        if (!heartbeatsOn_)
            heartbeatTimer_.stop();
        else if (writerPort_ != 0)
            heartbeatTimer_.start(options_.heartbeatMs);
    } else if (verb == QLatin1String("heartbeat-type")) {
        ok = argument == QLatin1String("con") || argument == QLatin1String("non");
        heartbeatType_ = argument == QLatin1String("non") ? nonConfirmable : confirmable;
    } else if (verb == QLatin1String("heartbeat-from")) {
        ok = argument == QLatin1String("second") || argument == QLatin1String("primary");
        heartbeatFromSecond_ = argument == QLatin1String("second");
    } else if (verb == QLatin1String("deregistration-answer")) {
        ok = switchValue(argument, answerDeregistration_);
    } else if (verb == QLatin1String("notify")) {
        sendHeartbeat();
    } else if (verb == QLatin1String("flood")) {
        const int count = argument.toInt(&ok);
        if (ok)
            sendFlood(count);
    } else if (!resourceCommand(verb, argument, ok)) {
        ok = false;
    }
    print(ok ? QStringLiteral("ok %1").arg(line) : QStringLiteral("error %1").arg(line));
    return ok;
}

} // namespace sim
