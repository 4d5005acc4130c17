#include "devices/dante/wire/CMWrap.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsYubPrivate.h"
#include "devices/dante/LocalMacAddress.h"
#include "devices/dante/wire/RecvRing.h"
#include "devices/dante/YubReplyMsgUserData.h"
#include "service/services/DanteThreadItem.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutexLocker>

#include <vector>

namespace zok {

namespace {

quint64 computeClientId()
{
    // The MAC address in the upper six bytes, the process in the lower two.
    return firstInterfaceMacAddress() << 16 | static_cast<quint64>(QCoreApplication::applicationPid());
}

uint8_t awaitedIdOf(const MandolinMsg* message)
{
    if (message->id == MANDOLIN_ID_NESTED && message->payload && message->length > 0)
        return uint8_t(message->payload[0] >> 16);
    return message->id;
}

uint32_t frameLengthAtHead(const RecvRing* ring)
{
    return uint32_t(RecvRing_peek(ring, 2)) << 8 | RecvRing_peek(ring, 3);
}

} // namespace

quint64 DanteDeviceSpecificsYub::mandolinClientId()
{
    static const quint64 id = computeClientId();
    return id;
}

quint8 DanteDeviceSpecificsYub::PrivateImpl::nextSequence()
{
    unsigned current = sequenceCounter.load();
    unsigned taken = 0;
    do {
        taken = current >= 1 && current <= 255 ? current : 1;
    } while (!sequenceCounter.compare_exchange_weak(current, taken % 255 + 1));
    return quint8(taken);
}

void DanteDeviceSpecificsYub::PrivateImpl::send(const MandolinMsg* message)
{
    uint32_t size = 4u * message->length + 60u;
    std::vector<uint8_t> buffer(size);
    const quint64 client = mandolinClientId();
    if (!codec.CMWrap_wrap(message, uint32_t(client >> 32), uint32_t(client), buffer.data(), &size))
        return;
    owner->withDevice([&](DanteDevice* device) {
        if (device)
            device->sendVendorMessage(buffer.data(), int(size));
    });
}

bool DanteDeviceSpecificsYub::PrivateImpl::sendAndWait(const MandolinMsg* message, DanteThreadItem* worker,
                                                       int waitMs)
{
    if (!worker) {
        send(message);
        return false;
    }
    worker->expectMessageReply();
    {
        QMutexLocker lock(&replyMutex);
        if (deviceGone)
            return false;
        pendingReplies.insert(message->sequence, worker);
        if (auto* record = dynamic_cast<YubReplyMsgUserData*>(worker->replyUserData())) {
            record->awaitedId = awaitedIdOf(message);
            record->error = 0;
        }
    }
    send(message);
    const bool replied = worker->waitForMessageReply(static_cast<unsigned long>(qMax(waitMs, 0)));
    QMutexLocker lock(&replyMutex);
    // A later request that took the same number after a wrap keeps its entry.
    if (pendingReplies.value(message->sequence) == worker)
        pendingReplies.remove(message->sequence);
    return replied && !deviceGone;
}

void DanteDeviceSpecificsYub::PrivateImpl::abandonWaits()
{
    {
        QMutexLocker lock(&replyMutex);
        deviceGone = true;
        for (DanteThreadItem* worker : qAsConst(pendingReplies))
            worker->notifyReply();
    }
    controlReplies.abandon();
}

void DanteDeviceSpecificsYub::PrivateImpl::receive(const quint8* bytes, int length)
{
    // A full ring would read as empty.
    if (!bytes || length <= 0 || uint32_t(length) >= ReceiveRingBytes)
        return;
    // A ring of its own per body: a frame cut over two bodies is lost.
    std::vector<uint8_t> storage(ReceiveRingBytes);
    RecvRing ring;
    RecvRing_init(&ring, ReceiveRingBytes, storage.data());
    RecvRing_put(&ring, bytes, uint32_t(length));
    std::vector<uint8_t> payload(4u * MaxFrameWords);
    for (;;) {
        CMWrapError error{0, 0};
        const uint32_t words = CMWrap_readFrame(&ring, &error);
        if (words == 0 && !ring.inFrame) {
            // A frame that failed its payload check leaves 0 behind; the
            // frames after it are still good.
            if (error.code != 0)
                continue;
            break;
        }
        const uint32_t frameWords = frameLengthAtHead(&ring);
        if (frameWords > MaxFrameWords) {
            qDebug().noquote() << QString::asprintf("Message is dumped because too long, length=%d, max=%d",
                                                    int(frameWords), int(MaxFrameWords));
            RecvRing_skip(&ring, CMWRAP_HEADER_SIZE + 4u * frameWords);
            ring.inFrame = false;
            continue;
        }
        if (words == 0)
            break;
        CMWrapFrame frame{};
        CMWrap_extractFrame(&ring, &frame, payload.data());
        const quint64 client = quint64(frame.addressHigh) << 32 | frame.addressLow;
        const bool isReply = frame.flags & CMWRAP_FLAG_REPLY;
        if (client == 0 || !isReply || client == mandolinClientId())
            dispatchFrame(payload.data(), 4u * frame.length);
    }
}

void DanteDeviceSpecificsYub::PrivateImpl::dispatchFrame(const uint8_t* payload, uint32_t bytes)
{
    std::vector<uint32_t> words(MaxFrameWords + 1);
    MandolinMsg message{};
    const uint8_t* cursor = payload;
    uint32_t remaining = bytes;
    int error = 0;
    if (MandolinMsg_parse(&cursor, &remaining, &message, words.data(), &error) == 0)
        return;
    codec.MandolinHandlers_dispatch(&message);
}

void DanteDeviceSpecificsYub::PrivateImpl::copyFrom(PrivateImpl& other)
{
    sequenceCounter.store(other.sequenceCounter.load());
    firstRead = other.firstRead;
    governorStatusSequence = other.governorStatusSequence;
    governorCrc = other.governorCrc;
    for (unsigned i = 0; i < DspCount; ++i)
        dspCrc[i] = other.dspCrc[i];
    synchronisedCrc = other.synchronisedCrc;
    // The waiting workers stay with the original: they unregister there
    // when their wait ends, and an entry copied here would outlive them.
    QMutexLocker theirs(&other.replyMutex);
    QMutexLocker mine(&replyMutex);
    tiltX = other.tiltX;
    tiltY = other.tiltY;
    definition = other.definition;
    dictionary = other.dictionary;
    uploadedEq = other.uploadedEq;
    uploadedVelmaric = other.uploadedVelmaric;
    uploadedInput = other.uploadedInput;
    expectedInputSourceName = other.expectedInputSourceName;
    expectedInputChannel = other.expectedInputChannel;
}

} // namespace zok
