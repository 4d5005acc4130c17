#include "devices/quembra/QuembraFirmwareWorker.h"

#include "devices/quembra/vospa/COAPMessage.h"
#include "devices/quembra/vospa/VospaLogging.h"

#include <QMutexLocker>

namespace zok {

namespace {

constexpr quint8 codeIncomplete = 0x88;

enum Unexpected {
    ContinueWrongToken = 1,
    ContinueOutsideBlock = 2,
    ChangedWrongToken = 3,
    ChangedOutsideLastBlock = 4,
    ValidInOtherStep = 5,
    ContentOutsideLock = 6,
    OtherAcknowledgement = 7,
    NonConfirmableWithLockToken = 8,
    OtherMessage = 9,
};

} // namespace

void QuembraFirmwareWorker::onMessageReceived(QByteArray message)
{
    if (message.size() < COAPMessage::headerLength)
        return;
    const COAPMessage::Type type = COAPMessage::rawType(message);
    const quint8 code = COAPMessage::rawCode(message);
    const quint32 token = quint32(COAPMessage::rawToken(message));
    QMutexLocker lock(&mutex_);
    const quint32 current = token_;
    const bool sameToken = token == current;
    const auto wake = [this] {
        answered_ = true;
        condition_.wakeAll();
    };
    int unexpected = 0;
    if (type == COAPMessage::Acknowledgement) {
        switch (code) {
        case COAPMessage::codeContinue:
            if (step_ == BlockWithMore && sameToken)
                wake();
            else
                unexpected = step_ == BlockWithMore ? ContinueWrongToken : ContinueOutsideBlock;
            break;
        case COAPMessage::codeChanged:
            if (step_ == LastBlock && sameToken)
                wake();
            else
                unexpected = step_ == LastBlock ? ChangedWrongToken : ChangedOutsideLastBlock;
            break;
        case COAPMessage::codeValid:
            // A late answer to an earlier closing message says nothing of this one.
            if (!sameToken)
                break;
            if (step_ == Closing || step_ == Unlock || step_ == Reboot)
                wake();
            else
                unexpected = ValidInOtherStep;
            break;
        case COAPMessage::codeContent:
            if (step_ == Lock || step_ == Unlock)
                wake();
            else
                unexpected = ContentOutsideLock;
            break;
        case codeIncomplete:
            // The amplifier gave up on the transfer.
            aborted_ = true;
            wake();
            break;
        default:
            unexpected = OtherAcknowledgement;
            break;
        }
    } else if (token == lockToken_ && lockToken_ != 0) {
        if (type != COAPMessage::Confirmable)
            unexpected = NonConfirmableWithLockToken;
    } else {
        unexpected = OtherMessage;
    }
    const Step step = step_;
    lock.unlock();
    if (unexpected != 0)
        logUnexpected(unexpected, message, token, current, step);
}

void QuembraFirmwareWorker::logUnexpected(int number, const QByteArray& message, quint32 token, quint32 current,
    int step)
{
    qCWarning(vospaLog).nospace() << "=== QuembraFirmwareWorker: UNEXPECTED ERROR " << number;
    qCWarning(vospaLog).nospace() << "=== curr state " << step << " CurrTok " << Qt::hex << current;
    if (token < current)
        qCWarning(vospaLog) << "--> OLD MESSAGE, PROBABLY RETRANSMISSION ACK";
    qCWarning(vospaLog) << COAPMessage(message);
    qCWarning(vospaLog) << "============";
}

} // namespace zok
