/*
 * Clears, sends, requests and reads the neighbour table of a loudspeaker. Each message is built in
 * a MessageRoom with a fresh sequence number. The clear is sent without waiting, sending and
 * requesting leave the wait to the caller, and reading blocks its worker until a reply comes, the
 * worker is cancelled or the tries run out. A reply without an error then goes to
 * readNeighbourReply, which fills the caller's map.
 */
#include "devices/dante/DanteDeviceSpecificsYub.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsYubPrivate.h"
#include "devices/dante/DanteVersions.h"
#include "devices/dante/YubNeighbourReply.h"
#include "devices/dante/YubParameterTransfer.h"

namespace zok {

namespace {

enum { NeighbourWaitMs = 2500, TableWaitMs = 3500, TableAttempts = 3, RequestTable = 3 };

// The line that keeps its neighbour table across a clear from this firmware on.
const QString keepsTableProduct = QStringLiteral("QK5");
const QString keepsTableFrom = QStringLiteral("1.0.30.0");

// Waiting, the reply is taken by a worker of its own and dropped: the neighbour
// messages answer with nothing the caller reads.
void sendNeighbourMessage(DanteDeviceSpecificsYub::PrivateImpl& d, const MandolinMsg& message, bool wait)
{
    if (!wait) {
        d.send(&message);
        return;
    }
    DanteThreadItem local;
    yubtransfer::ReplyRecordScope reply(&local);
    d.sendAndWait(&message, &local, NeighbourWaitMs);
}

} // namespace

void DanteDeviceSpecificsYub::clearNeighbours()
{
    if (productName() == keepsTableProduct) {
        // Without an owner or known versions this is false, so the clear is sent as it is for
        // other products.
        const bool newer = withDevice([](const DanteDevice* owner) {
            const DanteManfVersions* versions = owner ? owner->manfVersions() : nullptr;
            return versions && !versions->firmwareOlderThan(keepsTableFrom);
        });
        if (newer)
            return;
    }
    yubtransfer::MessageRoom request;
    d->codec.MandolinMsg_buildIrda1(&request.message, d->nextSequence());
    d->send(&request.message);
}

void DanteDeviceSpecificsYub::transmitNeighbourInfo(int position, bool wait)
{
    if (position == 0)
        return;
    yubtransfer::MessageRoom request;
    d->codec.MandolinMsg_buildIrda3(&request.message, d->nextSequence(), uint32_t(position), 0, 0);
    sendNeighbourMessage(*d, request.message, wait);
}

void DanteDeviceSpecificsYub::requestNeighbours(bool wait)
{
    yubtransfer::MessageRoom request;
    d->codec.MandolinMsg_buildIrda4(&request.message, d->nextSequence(), RequestTable, 0, 0);
    sendNeighbourMessage(*d, request.message, wait);
}

// True means that a reply came, not that the map changed: a reply with an error code or too short
// a table also gives true. Silence through three tries of 3500 ms, about 10.5 s, gives false.
bool DanteDeviceSpecificsYub::readNeighbours(QMap<int, DanteNeighbor>& neighbours, DanteThreadItem* worker)
{
    if (!worker)
        return false;
    yubtransfer::ReplyRecordScope reply(worker);
    bool answered = false;
    for (int attempt = 0; attempt < TableAttempts && !worker->isCancelled(); ++attempt) {
        yubtransfer::MessageRoom request;
        d->codec.MandolinMsg_buildIrda2(&request.message, d->nextSequence());
        answered = d->sendAndWait(&request.message, worker, TableWaitMs);
        if (!answered)
            continue;
        // The handler has already refused a reply longer than its record.
        if (reply.record.error == 0)
            readNeighbourReply(reply.record.replyMessage.payload, reply.record.replyMessage.length, neighbours);
        // Just a timeout leads to another try; a reply that carries an error is final.
        break;
    }
    return answered;
}

} // namespace zok
