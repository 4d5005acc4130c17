/*
 * Puts the scripted device on the network: a UDP socket answers the address query, a TCP listener
 * serves one client at a time, and client bytes pass through the device and back out. It runs on
 * the Qt event loop, with timers for paced writes and for coming back after a reboot. The script
 * lives in two copies, the host's and the device's; edits go to both, and the device's is copied
 * back when its connection closes. The UDP socket is bound on construction, and start() must then
 * succeed before clients can connect.
 */
#include "sim/kestor/SimKestorHost.h"

#include <QNetworkDatagram>
#include <QStringList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace sim {

using namespace kestorwire;

namespace {

enum { PieceGapMs = 30 };

QString hexOf(const uint8_t* bytes, size_t length)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), int(length)).toHex());
}

QString describe(const Message& message)
{
    // Payload words are printed in hex, joined by commas, so {8, 255} becomes 8,ff. An empty
    // payload prints as a dash, which keeps four fields on the line.
    QStringList words;
    for (uint32_t word : message.payload)
        words << QStringLiteral("%1").arg(word, 0, 16);
    return QStringLiteral("%1 %2 %3 %4")
        .arg(message.id)
        .arg(message.flags)
        .arg(message.sequence)
        .arg(words.isEmpty() ? QStringLiteral("-") : words.join(QLatin1Char(',')));
}

sockaddr_in socketAddress(const QHostAddress& address, quint16 port)
{
    // Qt gives the IPv4 address in host byte order, while the socket calls want address and port
    // in network order.
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    at.sin_addr.s_addr = htonl(address.toIPv4Address());
    return at;
}

} // namespace

SimKestorHost::SimKestorHost(const QHostAddress& address, quint16 queryPort, quint16 hostPort,
                             SimKestorDevice::Script script)
    : address(address)
    , requestedHostPort(hostPort)
    , script(std::move(script))
    , answerAddress(address)
{
    // A failed bind is not reported here: start() finds it from the socket's state.
    query.bind(address, queryPort);
    pacer.setInterval(PieceGapMs);
    connect(&pacer, &QTimer::timeout, this, &SimKestorHost::sendNextPiece);
    connect(&query, &QUdpSocket::readyRead, this, &SimKestorHost::answerQuery);
    connect(&server, &QTcpServer::newConnection, this, &SimKestorHost::accept);
}

SimKestorHost::~SimKestorHost()
{
    unstall();
}

void SimKestorHost::print(const char* kind, const QString& text)
{
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    std::printf("%s %lld %s\n", kind, static_cast<long long>(now.count()), text.toUtf8().constData());
    std::fflush(stdout);
}

bool SimKestorHost::start(QString& failure)
{
    if (query.state() != QAbstractSocket::BoundState) {
        failure = QStringLiteral("cannot bind the query port: ") + query.errorString();
        return false;
    }
    if (!listen()) {
        failure = QStringLiteral("cannot listen: ") + server.errorString();
        return false;
    }
    return true;
}

bool SimKestorHost::listen()
{
    if (server.isListening())
        return true;
    // The port stays the same across refusals and reboots: the program
    // knows one host port for every loudspeaker.
    if (!server.listen(address, listeningPort != 0 ? listeningPort : requestedHostPort))
        return false;
    // With a requested port of 0 the system picks one; storing it here makes later calls reopen
    // that same port.
    listeningPort = server.serverPort();
    return true;
}

void SimKestorHost::stopListening()
{
    server.close();
}

void SimKestorHost::answerQuery()
{
    while (query.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = query.receiveDatagram();
        const QByteArray request = datagram.data();
        print("query", QString::fromLatin1(request.toHex()));
        // The query is printed even if it goes unanswered. Anything but an exact match with the
        // expected bytes gets no reply.
        if (answer == Answer::Silent || silentUntilBack || request != QByteArray(HostQuery, int(HostQueryLength)))
            continue;
        QByteArray reply(int(HostReplyLength), '\0');
        // The address is written least significant byte first, so a host value of 0x11223344
        // becomes 44 33 22 11. The rest of the reply stays zero.
        const quint32 host = answer == Answer::Zero ? 0u : answerAddress.toIPv4Address();
        for (int i = 0; i < 4; ++i)
            reply[int(HostAddressOffset) + i] = char(host >> (8 * i));
        if (answer == Answer::Short)
            reply.chop(1);
        else if (answer == Answer::Long)
            reply.append('\0');
        for (int copy = 0; copy < answerCopies; ++copy)
            query.writeDatagram(reply, datagram.senderAddress(), quint16(datagram.senderPort()));
    }
}

void SimKestorHost::accept()
{
    while (QTcpSocket* next = server.nextPendingConnection()) {
        if (client) {
            // A newer connection replaces the old one. Its signals are cut first, since abort()
            // would otherwise emit disconnected and run clientClosed() a second time; that
            // handler's deleteLater() is then done here.
            client->disconnect(this);
            client->abort();
            client->deleteLater();
            clientClosed();
        }
        client = next;
        // The new device starts from the host's script, which clientClosed() refreshed from the
        // last device. Its message list is empty, so the print counter restarts with it.
        device = std::make_unique<SimKestorDevice>(script);
        printedMessages = 0;
        connect(next, &QTcpSocket::readyRead, this, &SimKestorHost::readClient);
        connect(next, &QTcpSocket::disconnected, this, [this, next] {
            if (client == next) {
                clientClosed();
                client = nullptr;
            }
            next->deleteLater();
        });
        print("connected", next->peerAddress().toString());
    }
}

void SimKestorHost::clientClosed()
{
    // Written values and the image chosen by a reboot live in the device's script; copying it back
    // carries them into the next connection. Pieces still queued belong to the old connection and
    // are dropped.
    if (device)
        script = device->script;
    outgoing.clear();
    pacer.stop();
    print("closed", address.toString());
}

void SimKestorHost::readClient()
{
    if (!client || !device)
        return;
    const QByteArray bytes = client->readAll();
    const auto blocks = device->receive(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    const std::vector<Message>& heard = device->received();
    for (; printedMessages < heard.size(); ++printedMessages)
        print("rx", describe(heard[printedMessages]));
    if (device->malformedInput())
        print("malformed", hexOf(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())));
    for (const SimKestorDevice::Image& image : device->takeClosedImages())
        print("image", QStringLiteral("%1 %2").arg(image.fileId, 0, 16).arg(hexOf(image.bytes.data(), image.bytes.size())));
    const int rebootKind = device->takeRebootRequest();
    // The restart waits for a later turn of the event loop, so the blocks below are handed to
    // send() first. It is scheduled before the mute check and so happens even when muted.
    if (rebootKind >= 0) {
        // The answer leaves before the device goes.
        QTimer::singleShot(0, this, [this, rebootKind] {
            print("rebooting", QString::number(rebootKind));
            restart(rebootMs);
        });
    }
    // Muting only withholds the replies: the device has already heard the messages and changed its
    // script.
    if (muted)
        return;
    for (const std::vector<uint8_t>& block : blocks) {
        const QByteArray data(reinterpret_cast<const char*>(block.data()), int(block.size()));
        if (split && data.size() > 1) {
            send(data.left(data.size() / 2), true);
            send(data.mid(data.size() / 2), true);
        } else {
            send(data, false);
        }
    }
}

void SimKestorHost::send(const QByteArray& bytes, bool paced)
{
    if (!client)
        return;
    // An unpaced block may skip the queue only when nothing waits there, otherwise it would
    // overtake earlier pieces.
    if (!paced && outgoing.isEmpty()) {
        client->write(bytes);
        return;
    }
    outgoing.append(bytes);
    // The first piece leaves at once and the timer spaces the rest 30 ms apart. It runs on for one
    // tick after the last piece, so a paced piece added in that time still waits.
    if (!pacer.isActive()) {
        sendNextPiece();
        pacer.start();
    }
}

void SimKestorHost::sendNextPiece()
{
    if (!client || outgoing.isEmpty()) {
        pacer.stop();
        return;
    }
    client->write(outgoing.takeFirst());
    // Flushing pushes the piece to the system now, so it does not sit in Qt's buffer and merge
    // with the next.
    client->flush();
}

bool SimKestorHost::stall()
{
    // A listener whose queue of finished handshakes is full: the kernel
    // drops further connection requests, so an attempt neither completes
    // nor fails until the side that makes it gives up.
    stopListening();
    const sockaddr_in at = socketAddress(address, listeningPort);
    stallListener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(stallListener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(stallListener, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0
        || ::listen(stallListener, 0) != 0) {
        unstall();
        return false;
    }
    // The kernel completes this handshake without an accept(), so the connection stays in the
    // listener's queue and takes up the place a real client would need.
    stallFiller = ::socket(AF_INET, SOCK_STREAM, 0);
    if (::connect(stallFiller, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0) {
        unstall();
        return false;
    }
    return true;
}

void SimKestorHost::unstall()
{
    // Setting both to -1 makes repeated calls harmless, and a negative stallListener is what the
    // delayed listeners test before they take the port.
    for (int* descriptor : {&stallFiller, &stallListener}) {
        if (*descriptor >= 0)
            ::close(*descriptor);
        *descriptor = -1;
    }
}

void SimKestorHost::restart(int ms)
{
    // abort() emits disconnected at once, so the handler from accept() saves the script and clears
    // the client before the listener closes.
    if (client)
        client->abort();
    stopListening();
    silentUntilBack = true;
    print("refusing", address.toString());
    QTimer::singleShot(ms, this, [this] {
        silentUntilBack = false;
        // During a stall the raw listener holds the port, so the timer does not listen then; the
        // unstall command does.
        if (stallListener < 0 && listen())
            print("listening", address.toString());
    });
}

bool SimKestorHost::editScript(const std::function<bool(SimKestorDevice::Script&)>& edit)
{
    // The edit runs once on each copy, so it must give the same result both times. If it refuses
    // the host's copy, the device's is not touched.
    if (!edit(script))
        return false;
    if (device)
        edit(device->script);
    return true;
}

bool SimKestorHost::command(const QString& line)
{
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString verb = words.value(0);
    const QString argument = words.value(1);
    // Negative and unreadable numbers fail. A missing word reads as an empty string and so fails
    // too, which spares the callers a length check.
    const auto number = [&](const QString& text, int& out) {
        bool ok = false;
        out = text.toInt(&ok);
        return ok && out >= 0;
    };
    const auto onOff = [&](bool& flag) {
        if (argument != QLatin1String("on") && argument != QLatin1String("off"))
            return false;
        flag = argument == QLatin1String("on");
        return true;
    };
    int value = 0;
    if (verb == QLatin1String("answer")) {
        const struct
        {
            const char* word;
            Answer kind;
        } modes[] = {{"host", Answer::Host},   {"zero", Answer::Zero},    {"short", Answer::Short},
                     {"long", Answer::Long}, {"silent", Answer::Silent}};
        for (const auto& mode : modes) {
            if (argument == QLatin1String(mode.word)) {
                answer = mode.kind;
                return true;
            }
        }
        if (argument == QLatin1String("address") && !QHostAddress(words.value(2)).isNull()) {
            answerAddress = QHostAddress(words.value(2));
            answer = Answer::Host;
            return true;
        }
        if (argument == QLatin1String("copies") && number(words.value(2), value) && value > 0) {
            answerCopies = value;
            return true;
        }
        return false;
    }
    if (verb == QLatin1String("refuse")) {
        if (!number(argument, value))
            return false;
        // Unlike a reboot, this leaves an open connection running and queries answered; only new
        // connections are refused.
        stopListening();
        print("refusing", address.toString());
        QTimer::singleShot(value, this, [this] {
            if (stallListener < 0 && listen())
                print("listening", address.toString());
        });
        return true;
    }
    if (verb == QLatin1String("reboot")) {
        if (!number(argument, value))
            return false;
        restart(value);
        return true;
    }
    if (verb == QLatin1String("reboot-time"))
        return number(argument, rebootMs);
    using Script = SimKestorDevice::Script;
    if (verb == QLatin1String("set")) {
        return editScript([&](Script& edited) {
            if (argument == QLatin1String("ack"))
                edited.setAnswer = Script::SetAnswer::Acknowledge;
            else if (argument == QLatin1String("silent"))
                edited.setAnswer = Script::SetAnswer::Silent;
            else if (argument == QLatin1String("refuse") && number(words.value(2), value))
                edited.setAnswer = Script::SetAnswer::Refuse;
            else
                return false;
            edited.setError = uint32_t(value);
            return true;
        });
    }
    if (verb == QLatin1String("writes") && (argument == QLatin1String("keep") || argument == QLatin1String("ignore"))) {
        const bool keep = argument == QLatin1String("keep");
        return editScript([keep](Script& edited) {
            edited.keepsWrites = keep;
            return true;
        });
    }
    if ((verb == QLatin1String("begin") || verb == QLatin1String("end") || verb == QLatin1String("posts"))
        && (argument == QLatin1String("ok") || argument == QLatin1String("refuse"))) {
        const bool refuse = argument == QLatin1String("refuse");
        return editScript([&](Script& edited) {
            bool& flag = verb == QLatin1String("begin") ? edited.refusesBegin
                         : verb == QLatin1String("end") ? edited.refusesEnd
                                                        : edited.refusesPosts;
            flag = refuse;
            return true;
        });
    }
    if (verb == QLatin1String("image-kind") && number(argument, value)) {
        return editScript([value](Script& edited) {
            if (edited.software.empty())
                return false;
            edited.software.front().first = uint32_t(value);
            return true;
        });
    }
    if (verb == QLatin1String("run-state") && number(argument, value)) {
        return editScript([value](Script& edited) {
            edited.runState = uint32_t(value);
            return true;
        });
    }
    if (verb == QLatin1String("variant") && number(argument, value)) {
        return editScript([value](Script& edited) {
            edited.hardwareVariant = uint32_t(value);
            return true;
        });
    }
    if (verb == QLatin1String("stall"))
        return stall();
    if (verb == QLatin1String("unstall")) {
        // The raw sockets have to go first, because the server listens on the same port.
        unstall();
        return listen();
    }
    if (verb == QLatin1String("drop")) {
        // Unlike the abort() of a reboot, this closes in order after pending writes, and the
        // listener is left as it was.
        if (client)
            client->disconnectFromHost();
        return true;
    }
    if (verb == QLatin1String("mute"))
        return onOff(muted);
    if (verb == QLatin1String("split"))
        return onOff(split);
    if (verb == QLatin1String("write") && words.size() == 2) {
        // These bytes go past the device and ignore mute, which readClient() alone checks. Without
        // a client send() drops them and the command reports false.
        send(QByteArray::fromHex(argument.toLatin1()), false);
        return client != nullptr;
    }
    if (verb == QLatin1String("pieces") && words.size() >= 2) {
        for (int i = 1; i < words.size(); ++i)
            send(QByteArray::fromHex(words[i].toLatin1()), true);
        return client != nullptr;
    }
    if (verb == QLatin1String("burst") && words.size() == 3 && number(argument, value)) {
        // "burst 3 0a0b" sends 0a0b0a0b0a0b in a single write, so several messages can reach the
        // program in one read.
        send(QByteArray::fromHex(words[2].toLatin1()).repeated(value), false);
        return client != nullptr;
    }
    return false;
}

} // namespace sim
