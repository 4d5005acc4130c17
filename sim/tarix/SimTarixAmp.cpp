/*
 * Simulates a group of amplifiers that share one UDP discovery socket, while each has its own TCP
 * server, FTP server and parameter table. A discovery query brings one reply per amplifier with
 * the port to connect to; frames arriving there are printed and then answered from the identity or
 * the parameter table. Changes from the PC and from the text command "set" meet in
 * changeParameter, which pushes them to the assignments planted for that parameter, and a timer
 * repeats those that have a period. start() has to succeed before commands that name an amplifier
 * are given, since it creates the servers they use.
 */
#include "sim/tarix/SimTarixAmp.h"

#include "sim/tarix/SimTarixWire.h"

#include <QNetworkDatagram>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace sim::tarix {

namespace {

const QByteArray queryMarker("$DDPWUC");
const QByteArray replyMarker("$DDPIAH");
constexpr int chunkGapMs = 60;
// The interval at which assignments are checked, so a period that runs out between two ticks is
// served at the next one.
constexpr int periodicTickMs = 5;
// Where the period sits in the blob that plants an assignment: two big-endian bytes, in
// milliseconds. The return word takes the first four bytes of the same blob.
constexpr int periodOffset = 8;
// Where an amplifier keeps its name: the device manager object's method 4.
constexpr int deviceManagerObject = 1;
constexpr int deviceNameMethod = 4;

void print(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// One length byte, then the Latin-1 text: "Amp" becomes 03 41 6D 70. The cut at 255 keeps the
// length within its byte.
QByteArray lengthPrefixed(const QString& text)
{
    const QByteArray bytes = text.toLatin1().left(255);
    return char(bytes.size()) + bytes;
}

} // namespace

// Reads text such as "name=Hall;model=12;capabilities=1F". A value runs from the first equals sign
// to the next semicolon, so it may contain further equals signs. The keys capabilities, handle,
// byte13 and danteid take hexadecimal, the other numbers decimal, and a number that can't be read
// becomes 0. An unknown key ends the parse with false, but the fields read before it keep their
// new values.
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
        else if (key == QLatin1String("params"))
            params = value;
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
    // The printed line carries the port actually bound, which matters when the requested port is 0
    // and the system chooses one.
    connect(&discovery, &QUdpSocket::readyRead, this, &SimTarixAmps::answerQuery);
    print(QStringLiteral("ready udp=%1:%2").arg(discoveryAddress.toString()).arg(discovery.localPort()));
    for (int i = 0; i < amps.size(); ++i) {
        Amp& amp = *amps[i];
        // The table is loaded before the server listens, so the first client already finds every
        // parameter. An identity without params skips the load.
        if (!amp.identity.params.isEmpty() && !amp.parameters.load(amp.identity.params, failure)) {
            failure = QStringLiteral("amp %1 params: %2").arg(i).arg(failure);
            return false;
        }
        // A table that lists the name answers for it like any parameter, so that what
        // the PC sets there is what the identity request reads back.
        if (ParamValue* name = amp.parameters.find(deviceManagerObject, deviceNameMethod))
            name->blob = amp.identity.deviceName.toUtf8();
        amp.server = std::make_unique<QTcpServer>();
        // With port 0 the system chooses, so several amplifiers can share an address; the PC
        // learns each port from the discovery reply.
        if (!amp.server->listen(amp.identity.address, 0)) {
            failure = QStringLiteral("amp %1 listen: %2").arg(i).arg(amp.server->errorString());
            return false;
        }
        connect(amp.server.get(), &QTcpServer::newConnection, this, [this, i] { accept(i); });
        amp.ftp = std::make_unique<SimFtpServer>(amp.identity.address);
        if (!amp.ftp->listen(failure))
            return false;
        print(QStringLiteral("amp %1 tcp=%2:%3").arg(i).arg(amp.identity.address.toString()).arg(amp.server->serverPort()));
        print(QStringLiteral("amp %1 ftp=%2").arg(i).arg(amp.ftp->port()));
    }
    // Started last, once every amplifier has its servers. A failure above returns without starting
    // the timer.
    connect(&periodic, &QTimer::timeout, this, &SimTarixAmps::pushPeriodic);
    periodic.start(periodicTickMs);
    return true;
}

void SimTarixAmps::answerQuery()
{
    while (discovery.hasPendingDatagrams()) {
        // The datagram is taken off the socket before it is judged, so a query that arrives in
        // quiet mode is lost rather than answered after "talk".
        const QNetworkDatagram query = discovery.receiveDatagram();
        if (!query.data().startsWith(queryMarker) || quiet)
            continue;
        // All replies leave from the one shared socket, so the sender's address and port don't
        // tell the amplifiers apart; the address and port inside the reply do.
        for (const auto& amp : qAsConst(amps)) {
            const AmpIdentity& identity = amp->identity;
            QByteArray reply = replyMarker;
            const quint16 port = amp->server->serverPort();
            // The port goes low byte first, unlike the address after it: 8080, or 0x1F90, is sent
            // as 90 1F.
            reply.append(char(port & 0xFF)).append(char(port >> 8));
            appendBigEndian(reply, identity.address.toIPv4Address(), 4);
            reply.append(char(identity.byte13));
            appendBigEndian(reply, 0, 3);
            // Low byte first as well: 0x12340000 is sent as 00 00 34 12. The upper half of this
            // word also marks the messages built in sendSetParam.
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
        // One client per amplifier: a newcomer displaces the old connection, and bytes of an
        // unfinished frame are dropped so that they don't spoil the new stream. Planted
        // assignments are kept.
        if (amp.client)
            amp.client->deleteLater();
        amp.client = client;
        amp.received.clear();
        // With reading off, Qt may buffer only a single byte. The rest stays with the system until
        // its buffers fill and the PC's writes back up, as with a peer that has stopped reading. A
        // size of 0 would mean no limit.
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
    // A read can end in the middle of a frame, so bytes gather in received across calls and the
    // frames cut from it are handled in order.
    amp.received += amp.client->readAll();
    for (const QByteArray& frame : cutFrames(amp.received))
        handleFrame(index, frame);
}

void SimTarixAmps::handleFrame(int index, const QByteArray& bytes)
{
    // Printed before any check, so frames that are ignored below show up in the output too.
    print(QStringLiteral("rx %1 %2").arg(index).arg(QString::fromLatin1(bytes.toHex())));
    Amp& amp = *amps[index];
    // Taken anew from each frame and used to build every frame sent afterwards, pushes included.
    amp.pcAddress = bigEndian32(bytes, 11);
    if (bytes[4] == networkFrame) {
        // A network frame without a body counts as code 0 and has no effect. 'D' closes the
        // connection, and 'C' and 'H' are both answered with "H" unless heartbeats are switched
        // off.
        const char code = bytes.size() > headerSize ? bytes[headerSize] : 0;
        if (code == 'D') {
            amp.client->disconnectFromHost();
        } else if ((code == 'C' || code == 'H') && heartbeat) {
            writeTo(index, frame(networkFrame, amp.pcAddress, amp.identity.address.toIPv4Address(), "H"));
        }
        return;
    }
    Message received;
    if (!readMessage(bytes, received))
        return;
    // The object number is the low half of the destination word; the upper half isn't checked.
    const int object = int(received.destinationWord & 0xFFFF);
    // With answers off, every get is dropped here, while set and assignment messages still pass.
    // Otherwise the identity is asked first, and only a get it declines goes on to the parameter
    // table.
    if (received.code == codeGetParam && (!answers || answerIdentity(index, object, received.methodIndex)))
        return;
    handleParameterMessage(index, received);
}

// Answers a get from the configured identity and returns true, or returns false without sending so
// that the caller tries the parameter table.
bool SimTarixAmps::answerIdentity(int index, int object, int methodIndex)
{
    const AmpIdentity& identity = amps[index]->identity;
    // A listed device name is left to the table, which holds the current value; the identity keeps
    // only the one it was configured with.
    if (object == deviceManagerObject && methodIndex == deviceNameMethod
        && amps[index]->parameters.find(object, methodIndex))
        return false;
    ParamValue answer;
    answer.dataType = typeBlob;
    // Object and method are packed into one number for the switch: object 2, method 0 becomes
    // 0x200, and object 1, method 20 becomes 0x114.
    switch (object << 8 | methodIndex) {
    case 1 << 8 | 1:
        // Two words in one blob: capabilities 0x1F and model 12 give 00 1F 00 0C.
        appendBigEndian(answer.blob, identity.capabilities, 2);
        appendBigEndian(answer.blob, identity.model, 2);
        break;
    case 1 << 8 | 2:
        answer.field = identity.firmware;
        answer.dataType = typeInt16;
        break;
    case deviceManagerObject << 8 | deviceNameMethod:
        answer.blob = identity.deviceName.toUtf8();
        break;
    case 1 << 8 | 20:
        answer.blob = identity.modelName.toUtf8();
        break;
    case 2 << 8 | 0:
        answer.field = identity.assignments;
        answer.dataType = typeInt16;
        break;
    case 6 << 8 | 4:
        answer.blob = identity.danteId;
        break;
    case 6 << 8 | 1:
        answer.field = identity.object6Version;
        answer.dataType = typeInt16;
        break;
    default:
        return false;
    }
    // The answer is a set message to the PC's handle, aimed at the same object number that was
    // asked for.
    sendSetParam(index, quint32(pcHandle) << 16 | quint32(object), object, methodIndex, answer);
    return true;
}

void SimTarixAmps::handleParameterMessage(int index, const Message& received)
{
    Amp& amp = *amps[index];
    const int object = int(received.destinationWord & 0xFFFF);
    // A parameter missing from the table gets neither an answer nor an assignment; the message is
    // dropped.
    ParamValue* value = amp.parameters.find(object, received.methodIndex);
    if (!value)
        return;
    switch (received.code) {
    case codeGetParam:
        sendSetParam(index, quint32(pcHandle) << 16 | quint32(object), object, received.methodIndex, *value);
        return;
    case codeSetParam: {
        // Edited as a copy because changeParameter compares the new value with the stored one.
        // Changing the stored value in place would make the two equal, and nothing would be
        // pushed. The copy also keeps the data type, which decides whether the blob or the field
        // is taken.
        ParamValue changed = *value;
        if (value->dataType == typeBlob)
            changed.blob = received.blob;
        else
            changed.field = received.value;
        changeParameter(index, object, received.methodIndex, changed);
        return;
    }
    case codePlantAssign:
    case codeFlushAssign: {
        const quint32 returnWord = bigEndian32(received.blob, 0);
        QVector<Assignment>& assignments = amp.assignments;
        // Object, method and return word together identify an assignment. Planting first removes
        // an equal one, so planting with period 100 and then 500 leaves a single entry at 500;
        // flushing stops after the removal.
        assignments.erase(std::remove_if(assignments.begin(), assignments.end(),
                                         [&](const Assignment& assignment) {
                                             return assignment.object == object &&
                                                    assignment.methodIndex == received.methodIndex &&
                                                    assignment.returnWord == returnWord;
                                         }),
                          assignments.end());
        if (received.code == codePlantAssign) {
            // The period is optional: a blob shorter than 10 bytes gives 0, and such an assignment
            // is served only when the value changes.
            Assignment assignment{object, received.methodIndex, returnWord,
                                  int(received.blob.size() >= periodOffset + 2 ? bigEndian16(received.blob, periodOffset)
                                                                               : 0),
                                  {}};
            // The clock starts at planting, so the first periodic push comes a full period later;
            // planting itself sends no value.
            assignment.sinceSent.start();
            assignments.append(assignment);
        }
        return;
    }
    default:
        return;
    }
}

void SimTarixAmps::changeParameter(int index, int object, int methodIndex, const ParamValue& value)
{
    Amp& amp = *amps[index];
    ParamValue* stored = amp.parameters.find(object, methodIndex);
    // An unknown parameter or an unchanged value ends here, so setting the same value twice pushes
    // once.
    if (!stored || (stored->field == value.field && stored->blob == value.blob))
        return;
    *stored = value;
    // Changes are pushed at once, whatever the period. The clock isn't restarted, so periodic
    // pushes keep their rhythm. A PC that sets a value it has an assignment for gets the change
    // back as well.
    for (const Assignment& assignment : qAsConst(amp.assignments)) {
        if (assignment.object == object && assignment.methodIndex == methodIndex)
            sendSetParam(index, assignment.returnWord, object, methodIndex, value);
    }
}

void SimTarixAmps::sendSetParam(int index, quint32 destinationWord, int object, int methodIndex,
                                const ParamValue& value)
{
    const Amp& amp = *amps[index];
    // Device in the upper half, object in the lower: handle 0x12340000 and object 5 give
    // 0x12340005.
    const quint32 device = amp.identity.handleWord & 0xFFFF0000u;
    // The data type fills the top byte, the message code starts at bit 16 and the method index
    // takes the low 11 bits.
    const quint32 method =
        quint32(value.dataType) << 24 | quint32(codeSetParam) << 16 | quint32(methodIndex & 0x7FF);
    // A Blob of no bytes still carries one.
    const QByteArray blob = value.dataType == typeBlob && value.blob.isEmpty() ? QByteArray(1, '\0') : value.blob;
    writeTo(index, frame(dataFrame, amp.pcAddress, amp.identity.address.toIPv4Address(),
                         message(device | quint32(object), destinationWord, method, value.field,
                                 value.dataType == typeBlob ? blob : QByteArray())));
}

void SimTarixAmps::writeTo(int index, const QByteArray& bytes)
{
    // Periodic pushes and delayed chunks can come due when no client is there; their bytes are
    // then dropped, not queued.
    if (QTcpSocket* client = amps[index]->client) {
        client->write(bytes);
        client->flush();
    }
}

// Runs one line of text and returns false if the verb is unknown or its words don't fit. True
// means the command was accepted, not that anything has been sent.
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
        // Any word other than "on" switches off.
        const bool on = words[1] == QLatin1String("on");
        if (verb == QLatin1String("heartbeat")) {
            heartbeat = on;
        } else {
            reading = on;
            // Applies the switch to clients already connected; accept does it for later ones. Size
            // 0 lifts the limit, so Qt can again take in what the system has been holding.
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
            // Words from the third on are hexadecimal chunks, sent 0, 60, 120 ms from now and so
            // on. Even the first waits for the event loop, and the client is looked up when each
            // chunk is due, so a chunk can reach one that connected in the meantime.
            const QByteArray chunk = QByteArray::fromHex(words[i].toLatin1());
            QTimer::singleShot(chunkGapMs * (i - 2), this, [this, index, chunk] { writeTo(index, chunk); });
        }
        return true;
    }
    if (verb == QLatin1String("close") && words.size() == 2) {
        bool ok = false;
        const int index = words[1].toInt(&ok);
        if (!ok || index < 0 || index >= amps.size())
            return false;
        // After what was sent before; the PC may connect again.
        QTimer::singleShot(chunkGapMs, this, [this, index] {
            if (QTcpSocket* client = amps[index]->client)
                client->disconnectFromHost();
        });
        return true;
    }
    if (verb == QLatin1String("answers") && words.size() == 2) {
        answers = words[1] == QLatin1String("on");
        return true;
    }
    if (verb == QLatin1String("set") && words.size() == 5)
        return setCommand(words);
    if (verb == QLatin1String("ftp") && words.size() >= 3)
        return ftpCommand(words);
    return false;
}

// The mode lasts until the next ftp command for the same amplifier. Only "slow" needs a fourth
// word, the delay in milliseconds; setting another mode resets the delay to 0.
bool SimTarixAmps::ftpCommand(const QStringList& words)
{
    bool ok = false;
    const int index = words[1].toInt(&ok);
    if (!ok || index < 0 || index >= amps.size())
        return false;
    const QString& mode = words[2];
    SimFtpServer& ftp = *amps[index]->ftp;
    if (mode == QLatin1String("normal"))
        ftp.setMode(SimFtpServer::Mode::Normal);
    else if (mode == QLatin1String("stall"))
        ftp.setMode(SimFtpServer::Mode::Stall);
    else if (mode == QLatin1String("refuse"))
        ftp.setMode(SimFtpServer::Mode::Refuse);
    else if (mode == QLatin1String("nohelp"))
        ftp.setMode(SimFtpServer::Mode::NoHelp);
    else if (mode == QLatin1String("slow") && words.size() == 4)
        ftp.setMode(SimFtpServer::Mode::Slow, words[3].toInt());
    else
        return false;
    return true;
}

void SimTarixAmps::pushPeriodic()
{
    for (int index = 0; index < amps.size(); ++index) {
        Amp& amp = *amps[index];
        for (Assignment& assignment : amp.assignments) {
            // Period 0 marks an assignment served on change only, so it is passed over here.
            if (assignment.period <= 0 || assignment.sinceSent.elapsed() < assignment.period)
                continue;
            // Counting restarts from this push, so a late tick sends one value and doesn't make up
            // for missed periods.
            assignment.sinceSent.restart();
            if (const ParamValue* value = amp.parameters.find(assignment.object, assignment.methodIndex))
                sendSetParam(index, assignment.returnWord, assignment.object, assignment.methodIndex, *value);
        }
    }
}

bool SimTarixAmps::setCommand(const QStringList& words)
{
    // Each number has its own flag because toInt returns 0 on failure, and 0 can be a real index
    // or method.
    bool indexOk = false;
    bool objectOk = false;
    bool methodOk = false;
    const int index = words[1].toInt(&indexOk);
    const int object = words[2].toInt(&objectOk);
    const int methodIndex = words[3].toInt(&methodOk);
    if (!indexOk || !objectOk || !methodOk || index < 0 || index >= amps.size())
        return false;
    const ParamValue* stored = amps[index]->parameters.find(object, methodIndex);
    if (!stored)
        return false;
    ParamValue value = *stored;
    const QByteArray bytes = QByteArray::fromHex(words[4].toLatin1());
    // A blob takes the bytes as they are. A field takes two big-endian bytes, padded with zeros on
    // the left: "1F" becomes 00 1F, or 31, and "0102" becomes 258. The padding also guarantees the
    // two bytes that are read.
    if (value.dataType == typeBlob)
        value.blob = bytes;
    else
        value.field = bigEndian16(bytes.rightJustified(2, '\0'), 0);
    // Takes the same path as a set from the PC, so assignments are served too. A value equal to
    // the stored one still returns true but pushes nothing.
    changeParameter(index, object, methodIndex, value);
    return true;
}

} // namespace sim::tarix
