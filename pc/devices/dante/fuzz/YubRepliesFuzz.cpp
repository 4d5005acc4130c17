// The replies a governor loudspeaker sends the PC, as its specifics read
// them: the first byte is the message id, the second its flags, the rest
// the payload words (big-endian, a trailing part word dropped). The message
// is framed as the loudspeaker would and handed to specifics with a worker
// waiting on every request number; the words are also read as a neighbour
// table, and what the reply left in the record as a sweep's status.

#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "devices/dante/DanteDeviceSpecificsYubPrivate.h"
#include "devices/dante/YubNeighbourReply.h"
#include "devices/dante/YubReplyMsgUserData.h"
#include "devices/dante/wire/CMWrap.h"
#include "devices/dante/wire/MandolinHandlers.h"
#include "service/services/DanteThreadItem.h"

#include <QMutexLocker>

#include <array>
#include <vector>

namespace {

enum { MaxWords = 2100, FrameRoom = 64 };

struct Losk : zok::DanteDeviceSpecificsLosk
{
    zok::DanteDeviceSpecificsYub::PrivateImpl* messaging() { return d.get(); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    std::vector<uint32_t> words((size - 2) / 4);
    if (words.size() > MaxWords)
        words.resize(MaxWords);
    for (size_t i = 0; i < words.size(); ++i) {
        const uint8_t* at = data + 2 + 4 * i;
        words[i] = uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3];
    }
    QMap<int, zok::DanteNeighbor> neighbours;
    zok::readNeighbourReply(words.data(), quint32(words.size()), neighbours);

    for (uint8_t sequence : {uint8_t(1), uint8_t(7)}) {
        std::vector<uint32_t> payload(words);
        payload.push_back(0);
        zok::MandolinMsg message{};
        message.payload = payload.data();
        message.id = data[0];
        message.flags = data[1];
        message.length = uint16_t(words.size());
        zok::MandolinMsg_finalise(&message, sequence);
        zok::MandolinHandlers codec;
        std::vector<uint8_t> body(4 * words.size() + FrameRoom);
        uint32_t length = uint32_t(body.size());
        const quint64 client = zok::DanteDeviceSpecificsYub::mandolinClientId();
        if (!codec.CMWrap_wrap(&message, uint32_t(client >> 32), uint32_t(client), body.data(), &length))
            continue;

        Losk specifics;
        DanteThreadItem worker;
        zok::YubReplyMsgUserData record;
        worker.setReplyUserData(&record);
        // One request waits on the message's number, as a worker would.
        if (sequence == 7) {
            QMutexLocker lock(&specifics.messaging()->replyMutex);
            specifics.messaging()->pendingReplies.insert(sequence, &worker);
        }
        specifics.handleVendorMessage(body.data(), int(length));
        if (record.error == 0)
            zok::readNeighbourReply(record.replyMessage.payload, record.replyMessage.length, neighbours);
        const zok::MicSweepStatus status = specifics.readSweepStatus(record);
        volatile unsigned sum = unsigned(status.state + status.progress);
        for (const std::array<quint8, 4>& channel : status.channelRecords)
            sum = sum + channel[0] + channel[3];
        QMutexLocker lock(&specifics.messaging()->replyMutex);
        specifics.messaging()->pendingReplies.clear();
    }
    return 0;
}
