#include "sim/quembra/SimQuembraAmp.h"

#include "sim/quembra/SimQuembraCodes.h"

#include <QStringList>

#include <algorithm>

namespace sim {

using namespace coap;

namespace {

constexpr int checksumSize = 4;

quint32 uintValue(const QByteArray& bytes)
{
    quint32 value = 0;
    for (const char byte : bytes)
        value = value << 8 | quint8(byte);
    return value;
}

QByteArray bigEndian32(quint32 value)
{
    QByteArray bytes;
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char(value >> shift));
    return bytes;
}

bool onOff(const QString& word, bool& value)
{
    if (word != QLatin1String("on") && word != QLatin1String("off"))
        return false;
    value = word == QLatin1String("on");
    return true;
}

// "<path> on|off" into the set.
bool switchPath(const QString& argument, QSet<QString>& paths)
{
    const QStringList words = argument.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    bool on = false;
    if (words.size() != 2 || !onOff(words[1], on))
        return false;
    if (on)
        paths.insert(words[0]);
    else
        paths.remove(words[0]);
    return true;
}

} // namespace

void SimQuembraAmp::addChecksum(SimCoapMessage& message) const
{
    if (checksumMode_ == ChecksumMode::None)
        return;
    quint32 checksum = simCrc32Raw(message.payload);
    if (checksumMode_ == ChecksumMode::Wrong)
        checksum ^= 0x01;
    message.addOption(checksumOption, bigEndian32(checksum));
}

void SimQuembraAmp::printOptions(const SimCoapMessage& message)
{
    QStringList parts;
    for (const auto& [number, value] : message.options)
        parts << QStringLiteral("%1=%2").arg(number).arg(QString::fromLatin1(value.toHex()));
    print(QStringLiteral("opts mid=%1 %2").arg(message.messageId).arg(parts.join(QLatin1Char(' '))));
}

void SimQuembraAmp::answer(QUdpSocket& socket, const QHostAddress& from, quint16 port, const SimCoapMessage& request,
    int code, const QByteArray& payload, bool withChecksum, bool observing)
{
    SimCoapMessage reply;
    reply.type = request.type == confirmable ? acknowledgement : nonConfirmable;
    reply.code = code;
    reply.messageId = request.messageId;
    reply.token = request.token;
    reply.payload = payload;
    if (request.hasOption(block1Option))
        reply.addOption(block1Option, request.option(block1Option));
    if (observing)
        reply.addOption(observeOption, uintBytes(++observeSequence_));
    if (withChecksum)
        addChecksum(reply);
    send(socket, from, port, reply);
    if (duplicateAnswers_)
        send(socket, from, port, reply);
}

bool SimQuembraAmp::handleResource(QUdpSocket& socket, const QHostAddress& from, quint16 port,
    const SimCoapMessage& message)
{
    const QString path = message.path();
    if (message.code == codePut || message.code == codePost)
        printOptions(message);
    if (silentPaths_.contains(path))
        return true;
    if (heldPaths_.contains(path)) {
        const auto repeat = std::find_if(heldRequests_.begin(), heldRequests_.end(), [&](const HeldRequest& held) {
            return held.message.messageId == message.messageId && held.port == port && held.from == from;
        });
        if (repeat == heldRequests_.end()) {
            heldRequests_.push_back({&socket, from, port, message});
            print(QStringLiteral("held path=%1 mid=%2").arg(path).arg(message.messageId));
        }
        return true;
    }
    if (missingPaths_.contains(path)) {
        answer(socket, from, port, message, codeNotFound);
        return true;
    }
    switch (message.code) {
    case codeGet:
        answerGet(socket, from, port, message);
        return true;
    case codePut:
        answerPut(socket, from, port, message);
        return true;
    case codePost:
        answerPost(socket, from, port, message);
        return true;
    default:
        return false;
    }
}

void SimQuembraAmp::answerGet(QUdpSocket& socket, const QHostAddress& from, quint16 port,
    const SimCoapMessage& request)
{
    const QString path = request.path();
    if (path == QLatin1String(".vospa/firmware/lock")) {
        // Observe 0 locks the amplifier into its upgrade mode, 1 lets it go.
        const bool locking = request.hasOption(observeOption) && uintValue(request.option(observeOption)) == 0;
        print(QStringLiteral("firmware lock observe=%1").arg(locking ? 0 : 1));
        if (answerLock_)
            answer(socket, from, port, request, codeContent);
        return;
    }
    if (!stores_.contains(path)) {
        answer(socket, from, port, request, codeNotFound);
        return;
    }
    std::vector<Observer>& observers = observers_[path];
    const auto same = [&](const Observer& o) { return o.address == from && o.port == port; };
    observers.erase(std::remove_if(observers.begin(), observers.end(), same), observers.end());
    const bool registering = request.hasOption(observeOption) && uintValue(request.option(observeOption)) == 0;
    if (registering)
        observers.push_back({from, port, request.token});
    answer(socket, from, port, request, codeContent, stores_.value(path), true, registering);
}

void SimQuembraAmp::answerPut(QUdpSocket& socket, const QHostAddress& from, quint16 port,
    const SimCoapMessage& request)
{
    if (request.hasOption(block1Option)) {
        answerBlock(socket, from, port, request);
        return;
    }
    const QString path = request.path();
    if (!stores_.contains(path)) {
        answer(socket, from, port, request, codeNotFound);
        return;
    }
    if (request.payload.size() != stores_.value(path).size()) {
        answer(socket, from, port, request, codeBadRequest);
        return;
    }
    stores_[path] = request.payload;
    answer(socket, from, port, request, codeChanged);
    notifyObservers(path);
}

void SimQuembraAmp::answerBlock(QUdpSocket& socket, const QHostAddress& from, quint16 port,
    const SimCoapMessage& request)
{
    const QString path = request.path();
    const quint32 block = uintValue(request.option(block1Option));
    const quint32 number = block >> 4;
    const bool more = (block & 0x08) != 0;
    if (lostBlock_ >= 0 && number == quint32(lostBlock_)) {
        print(QStringLiteral("lost block path=%1 num=%2").arg(path).arg(number));
        return;
    }
    Transfer& transfer = transfers_[path];
    if (number == 0)
        transfer = Transfer();
    print(QStringLiteral("block path=%1 num=%2 more=%3 bytes=%4")
              .arg(path)
              .arg(number)
              .arg(more ? 1 : 0)
              .arg(request.payload.size()));
    if (number != transfer.nextBlock || transfer.complete) {
        answer(socket, from, port, request, codeIncomplete);
        return;
    }
    transfer.data += request.payload;
    transfer.nextBlock = number + 1;
    transfer.complete = !more;
    const int code = blockAnswerCode_ != 0 ? blockAnswerCode_ : more ? codeContinue : codeChanged;
    if (!blockOldToken_) {
        answer(socket, from, port, request, code);
        return;
    }
    SimCoapMessage stale = request;
    stale.token = previousBlockToken_.isEmpty() ? QByteArray(request.token.size(), '\0') : previousBlockToken_;
    previousBlockToken_ = request.token;
    answer(socket, from, port, stale, code);
}

void SimQuembraAmp::answerPost(QUdpSocket& socket, const QHostAddress& from, quint16 port,
    const SimCoapMessage& request)
{
    const QString path = request.path();
    if (path == QLatin1String(".vospa/reboot") || path == QLatin1String(".vospa/fact_reset")) {
        print(QStringLiteral("command path=%1 payload=%2").arg(path, QString::fromLatin1(request.payload.toHex())));
        answer(socket, from, port, request, commandAnswerCode_);
        return;
    }
    const auto found = transfers_.find(path);
    if (found == transfers_.end() || !found->second.complete || request.payload.size() != checksumSize) {
        answer(socket, from, port, request, codeBadRequest);
        return;
    }
    const bool match = uintValue(request.payload) == simCrc32Raw(found->second.data);
    print(QStringLiteral("transfer path=%1 bytes=%2 match=%3")
              .arg(path)
              .arg(found->second.data.size())
              .arg(match ? 1 : 0));
    if (answerClosing_)
        answer(socket, from, port, request, match ? codeValid : codeBadRequest);
    transfers_.erase(found);
}

void SimQuembraAmp::notifyObservers(const QString& path)
{
    const auto found = observers_.find(path);
    if (found == observers_.end())
        return;
    for (const Observer& observer : found->second) {
        SimCoapMessage notification;
        notification.type = confirmable;
        notification.code = codeContent;
        notification.messageId = ++messageId_;
        notification.token = observer.token;
        notification.payload = stores_.value(path);
        notification.addOption(observeOption, uintBytes(++observeSequence_));
        addChecksum(notification);
        send(primary_, observer.address, observer.port, notification);
    }
}

bool SimQuembraAmp::resourceCommand(const QString& verb, const QString& argument, bool& ok)
{
    const QStringList words = argument.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (verb == QLatin1String("store")) {
        // "store <path> [hex]": the bytes the resource holds from now on.
        ok = !words.isEmpty() && words.size() <= 2;
        if (ok) {
            stores_[words[0]] = words.size() == 2 ? QByteArray::fromHex(words[1].toLatin1()) : QByteArray();
            notifyObservers(words[0]);
        }
    } else if (verb == QLatin1String("checksum")) {
        ok = words.size() == 1;
        if (words.value(0) == QLatin1String("right"))
            checksumMode_ = ChecksumMode::Right;
        else if (words.value(0) == QLatin1String("wrong"))
            checksumMode_ = ChecksumMode::Wrong;
        else if (words.value(0) == QLatin1String("none"))
            checksumMode_ = ChecksumMode::None;
        else
            ok = false;
    } else if (verb == QLatin1String("duplicate")) {
        ok = onOff(argument, duplicateAnswers_);
    } else if (verb == QLatin1String("missing")) {
        ok = switchPath(argument, missingPaths_);
    } else if (verb == QLatin1String("silent")) {
        ok = switchPath(argument, silentPaths_);
    } else if (verb == QLatin1String("hold")) {
        // "hold <path> on|off": off answers what waited.
        ok = switchPath(argument, heldPaths_);
        std::vector<HeldRequest> waiting;
        waiting.swap(heldRequests_);
        for (const HeldRequest& held : waiting)
            handleResource(*held.socket, held.from, held.port, held.message);
    } else if (verb == QLatin1String("block-answer")) {
        // "block-answer normal|<code>"
        blockAnswerCode_ = argument == QLatin1String("normal") ? 0 : argument.toInt(&ok, 0);
    } else if (verb == QLatin1String("block-token")) {
        ok = argument == QLatin1String("right") || argument == QLatin1String("old");
        blockOldToken_ = argument == QLatin1String("old");
        previousBlockToken_.clear();
    } else if (verb == QLatin1String("command-answer")) {
        // "command-answer <code>": the answer to reboot and factory reset.
        commandAnswerCode_ = argument.toInt(&ok, 0);
    } else if (verb == QLatin1String("closing-answer")) {
        ok = onOff(argument, answerClosing_);
    } else if (verb == QLatin1String("lock-answer")) {
        ok = onOff(argument, answerLock_);
    } else if (verb == QLatin1String("lose-block")) {
        // "lose-block <number>|off": until the link registers again.
        lostBlock_ = argument == QLatin1String("off") ? -1 : argument.toInt(&ok);
    } else if (verb == QLatin1String("send")) {
        // "send con|non <token hex> right|wrong|none <payload hex>" to the writer.
        const ChecksumMode kept = checksumMode_;
        ok = words.size() == 4 && writerPort_ != 0 &&
             (words[0] == QLatin1String("con") || words[0] == QLatin1String("non"));
        const QMap<QString, ChecksumMode> modes{{QStringLiteral("right"), ChecksumMode::Right},
            {QStringLiteral("wrong"), ChecksumMode::Wrong}, {QStringLiteral("none"), ChecksumMode::None}};
        ok = ok && modes.contains(words[2]);
        if (ok) {
            SimCoapMessage message;
            message.type = words[0] == QLatin1String("con") ? confirmable : nonConfirmable;
            message.code = codeContent;
            message.messageId = ++messageId_;
            message.token = QByteArray::fromHex(words[1].toLatin1());
            message.payload = QByteArray::fromHex(words[3].toLatin1());
            message.addOption(observeOption, uintBytes(++observeSequence_));
            checksumMode_ = modes.value(words[2]);
            addChecksum(message);
            checksumMode_ = kept;
            print(QStringLiteral("sent mid=%1").arg(message.messageId));
            send(primary_, writer_, writerPort_, message);
        }
    } else {
        return false;
    }
    return true;
}

} // namespace sim
