/*
 * Answers a discovery datagram by connecting back over TCP with the number of its API port, then
 * serves requests on that port from a queue of prepared texts. Each API connection feeds
 * requestBytes(), which gathers and checks a request and hands its counter to answer(). command()
 * fills the queue and sets the one fault that both the discovery and the reply side consult. It
 * all runs on one event loop, so a blocking wait in one step holds up the others.
 */
#include "sim/delaymeter/SimDelayMeter.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>
#include <QtEndian>

#include <cstdio>
#include <cstring>

namespace sim {

namespace {

const char requestMagic[] = "madA";
const char badMagic[] = "madB";
const char pingMagic[] = "gnip";
const char handshakeTag[] = "smrt";
// Four bytes of magic and seven words of four bytes; the last word, at offset 28, is the text
// length.
constexpr int headerBytes = 32;
constexpr int datagramBytes = 8;
// The length word counts what follows it: the 32 header bytes less the magic and itself, 24, plus
// the text.
constexpr quint32 lengthBase = 24;
// The words at offsets 8 to 24. The third, at 16, differs from request to request and is skipped
// in the comparison.
constexpr quint32 expectedWords[] = {1, 1, 0 /* the counter */, 401, 0};
constexpr int bigReplyBytes = 2048;
constexpr quint32 longTextExcess = 100;
// One below lengthBase, so too small even for a reply with no text.
constexpr quint32 shortLengthWord = 23;
constexpr int splitPauseMs = 50;
constexpr int tricklePauseMs = 100;

// Does not check the size: the caller makes sure that four bytes exist at the offset.
quint32 word(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

void appendWord(QByteArray& bytes, quint32 value)
{
    char le[4];
    qToLittleEndian(value, le);
    bytes.append(le, 4);
}



const struct {
    const char* name;
    SimDelayMeter::Fault fault;
} faultNames[] = {
    {"none", SimDelayMeter::Fault::None},
    {"no-handshake", SimDelayMeter::Fault::NoHandshake},
    {"short-handshake", SimDelayMeter::Fault::ShortHandshake},
    {"refuse", SimDelayMeter::Fault::Refuse},
    {"silent", SimDelayMeter::Fault::Silent},
    {"split", SimDelayMeter::Fault::Split},
    {"big", SimDelayMeter::Fault::Big},
    {"bad-magic", SimDelayMeter::Fault::BadMagic},
    {"short-length", SimDelayMeter::Fault::ShortLength},
    {"long-text", SimDelayMeter::Fault::LongText},
    {"trickle", SimDelayMeter::Fault::Trickle},
};

} // namespace

void SimDelayMeter::say(const char* kind, const QByteArray& text)
{
    static QElapsedTimer clock;
    // The clock starts with the first line printed, which therefore carries a time of about 0.
    if (!clock.isValid())
        clock.start();
    std::printf("%s %lld %s\n", kind, static_cast<long long>(clock.elapsed()), text.constData());
    // Output to a pipe is buffered in blocks, so without the flush a waiting reader would not see
    // the line yet.
    std::fflush(stdout);
}

SimDelayMeter::SimDelayMeter(QObject* parent, quint16 discoveryPort, quint16 apiPort)
    : QObject(parent), discovery(new QUdpSocket(this)), api(new QTcpServer(this)),
      wantedDiscoveryPort(discoveryPort), wantedApiPort(apiPort)
{
    connect(discovery, &QUdpSocket::readyRead, this, &SimDelayMeter::datagrams);
    connect(api, &QTcpServer::newConnection, this, &SimDelayMeter::apiConnection);
}

bool SimDelayMeter::start(QString& failure)
{
    if (!discovery->bind(QHostAddress::LocalHost, wantedDiscoveryPort)) {
        failure = QStringLiteral("discovery port: ") + discovery->errorString();
        return false;
    }
    if (!listenApi()) {
        failure = QStringLiteral("API port: ") + api->errorString();
        return false;
    }
    return true;
}

bool SimDelayMeter::listenApi()
{
    // Once bound, the same port again, so that a refusal ends on the port the
    // program was told.
    if (!api->listen(QHostAddress::LocalHost, boundApiPort ? boundApiPort : wantedApiPort))
        return false;
    // With a wanted port of 0 this is the one the system chose, which the handshake then passes
    // on.
    boundApiPort = api->serverPort();
    return true;
}

quint16 SimDelayMeter::discoveryPort() const
{
    return discovery->localPort();
}

quint16 SimDelayMeter::apiPort() const
{
    return boundApiPort;
}

// Splits at the first space only, so "text a b" queues "a b". A bare "text" queues an empty text,
// while a bare "delay" is refused.
bool SimDelayMeter::command(const QString& line)
{
    const QString verb = line.section(QLatin1Char(' '), 0, 0);
    const QString rest = line.section(QLatin1Char(' '), 1);
    if (verb == QLatin1String("delay") && !rest.isEmpty()) {
        replies.enqueue("Delay: " + rest.toLatin1());
        return true;
    }
    if (verb == QLatin1String("text")) {
        replies.enqueue(rest.toLatin1());
        return true;
    }
    if (verb == QLatin1String("clear")) {
        replies.clear();
        return true;
    }
    if (verb != QLatin1String("fault"))
        return false;
    for (const auto& entry : faultNames) {
        if (rest != QLatin1String(entry.name))
            continue;
        fault = entry.fault;
        // Closing stops new connections; those already accepted go on. Any other kind, "none"
        // included, starts listening again if needed.
        if (fault == Fault::Refuse)
            api->close();
        else if (!api->isListening() && !listenApi())
            return false;
        return true;
    }
    return false;
}

void SimDelayMeter::datagrams()
{
    while (discovery->hasPendingDatagrams()) {
        QHostAddress sender;
        QByteArray datagram(int(discovery->pendingDatagramSize()), '\0');
        discovery->readDatagram(datagram.data(), datagram.size(), &sender);
        say("datagram", datagram.toHex());
        // The size is tested first, so the comparison and the port word below stay within the
        // datagram.
        if (datagram.size() != datagramBytes || std::memcmp(datagram.constData(), pingMagic, 4) != 0) {
            say("ignored", "datagram");
            continue;
        }
        if (fault == Fault::NoHandshake) {
            say("withheld", "handshake");
            continue;
        }
        // The port travels as a little-endian word, of which the low 16 bits are used: the bytes
        // 90 1f 00 00 give 8080.
        const quint16 port = quint16(word(datagram, 4));
        QTcpSocket link;
        link.connectToHost(sender, port);
        if (!link.waitForConnected(1000)) {
            say("failed", "handshake " + link.errorString().toLatin1());
            continue;
        }
        QByteArray handshake(handshakeTag, 4);
        if (fault != Fault::ShortHandshake)
            appendWord(handshake, boundApiPort);
        link.write(handshake);
        link.waitForBytesWritten(1000);
        link.disconnectFromHost();
        // The disconnect may already be complete, and waiting on an unconnected socket is an error
        // in Qt.
        if (link.state() != QAbstractSocket::UnconnectedState)
            link.waitForDisconnected(1000);
        say("handshake", handshake.toHex());
    }
}

void SimDelayMeter::apiConnection()
{
    // One signal can stand for several waiting connections, so all are taken.
    while (QTcpSocket* socket = api->nextPendingConnection()) {
        say("connection", QByteArray::number(socket->peerPort()));
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { requestBytes(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

// TCP may deliver a request in pieces. They are kept in a property of the socket, so connections
// do not mix, until the header and the text length it names have arrived.
void SimDelayMeter::requestBytes(QTcpSocket* socket)
{
    QByteArray held = socket->property("held").toByteArray() + socket->readAll();
    socket->setProperty("held", held);
    if (held.size() < headerBytes)
        return;
    const quint32 textLength = word(held, 28);
    if (quint32(held.size()) < headerBytes + textLength)
        return;
    // Emptied so that a connection left open, as when silent, starts its next request afresh.
    socket->setProperty("held", QByteArray());
    say("rx", held.toHex());
    QByteArray problems;
    if (std::memcmp(held.constData(), requestMagic, 4) != 0)
        problems += " magic";
    // A text of 20 bytes needs a length word of 44.
    if (word(held, 4) != lengthBase + textLength)
        problems += " length";
    for (int i = 0; i < 5; ++i)
        if (i != 2 && word(held, 8 + 4 * i) != expectedWords[i])
            problems += " word" + QByteArray::number(8 + 4 * i);
    const QByteArray text = held.mid(headerBytes, int(textLength));
    if (textLength > 0 && (!text.startsWith("meas:") || !text.endsWith(QByteArray("\nauto:4") + '\0')))
        problems += " text";
    // Bytes beyond the announced text are a fault, not the start of another request.
    if (held.size() != int(headerBytes + textLength))
        problems += " trailing";
    if (!problems.isEmpty()) {
        say("bad-request", problems.trimmed());
        socket->disconnectFromHost();
        return;
    }
    answer(socket, word(held, 16));
}

// The two early returns leave the connection open and take nothing from the queue, so a silent
// spell does not use up a reply.
void SimDelayMeter::answer(QTcpSocket* socket, quint32 counter)
{
    if (fault == Fault::Silent) {
        say("silent", QByteArray::number(counter));
        return;
    }
    if (replies.isEmpty()) {
        say("unqueued", QByteArray::number(counter));
        return;
    }
    // The closing zero byte counts as text: "Delay: 12" gives a text length of 10 and a length
    // word of 34.
    QByteArray text = replies.dequeue() + '\0';
    if (fault == Fault::Big && text.size() < bigReplyBytes - headerBytes)
        text.append(QByteArray(bigReplyBytes - headerBytes - text.size(), '\0'));
    quint32 textLength = quint32(text.size());
    quint32 length = lengthBase + textLength;
    if (fault == Fault::ShortLength)
        length = shortLengthWord;
    // Changed after the length word was worked out, so the two words then disagree.
    if (fault == Fault::LongText)
        textLength += longTextExcess;
    QByteArray header(fault == Fault::BadMagic ? badMagic : requestMagic, 4);
    appendWord(header, length);
    appendWord(header, 1);
    appendWord(header, 1);
    appendWord(header, counter);
    appendWord(header, 401);
    appendWord(header, 0);
    appendWord(header, textLength);
    if (fault == Fault::Trickle) {
        say("trickle", (header + text).toHex());
        auto* pace = new QTimer(socket);
        // The lambda owns the remaining bytes. The timer is a child of the socket and ends with
        // it; the tick after the last byte closes the connection.
        connect(pace, &QTimer::timeout, socket, [socket, pace, rest = header + text]() mutable {
            if (rest.isEmpty()) {
                pace->stop();
                socket->disconnectFromHost();
                return;
            }
            socket->write(rest.left(1));
            rest.remove(0, 1);
        });
        pace->start(tricklePauseMs);
        return;
    }
    socket->write(header);
    if (fault == Fault::Split) {
        // Pushes the header out and pauses, as the two writes could otherwise reach the reader
        // together.
        socket->flush();
        socket->waitForBytesWritten(1000);
        QThread::msleep(splitPauseMs);
    }
    socket->write(text);
    socket->flush();
    say("tx", (header + text).toHex());
    socket->disconnectFromHost();
}

} // namespace sim
