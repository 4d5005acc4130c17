#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <array>
#include <memory>
#include <vector>

class DanteThreadItem;

namespace zok {

struct MandolinMsg;
struct ReplyMsgUserData;

// What a MICSWEEP status reply left in a reply record: the state (0 failed
// or nothing measured, 1 finished, 2 running), the progress in percent, and
// the channel records of four bytes in the order received, as many as the
// record holds (all zero when the reply carried none).
struct MicSweepStatus
{
    int state = 0;
    int progress = 0;
    std::vector<std::array<quint8, 4>> channelRecords;
};

// What a file reply left in a reply record: the id FILE_OPEN gave (-1
// none), the length and CRC of GET_INFO FILE when it told them, and the bytes
// of the last GET_FILE chunk as the record holds them.
struct MicSweepFileReply
{
    int fileId = -1;
    bool hasInfo = false;
    quint32 length = 0;
    quint32 crc = 0;
    QByteArray chunk;
};

// The loudspeaker as a microphone sweep reaches it through the device
// specifics: numbered MANDOLIN requests, each waited for on the sweep's
// worker, answered into the reply record registered at the worker's root.
class MicSweepLink
{
public:
    virtual ~MicSweepLink() = default;

    // The device's next request number, for the message sendRequest sends.
    virtual quint8 nextSequence() = 0;
    // Sends a message numbered with nextSequence and waits for its reply;
    // true when it came in time, with the reply's error code in status.
    // The reply is copied into the reply message when one is given.
    virtual bool sendRequest(DanteThreadItem* worker, const MandolinMsg* message, int& status, int timeoutMs,
                             MandolinMsg* reply) = 0;
    // A fresh reply record of the family's kind, for a sweep to register at
    // its worker while it runs.
    virtual std::unique_ptr<ReplyMsgUserData> newReplyRecord() = 0;
    // What the family's reply handler stored of a MICSWEEP status reply in
    // one of its records; the default status for a record of another kind.
    virtual MicSweepStatus readSweepStatus(const ReplyMsgUserData& record) const = 0;
    // What the family's reply handler stored of a file reply in the record.
    virtual MicSweepFileReply readFileReply(const ReplyMsgUserData& record) const = 0;
    // The loudspeaker's outputs of the drivers of the band mask (7 all).
    virtual int driverCount(int bandMask) const = 0;
    // The product's name, which the sweeps' exports begin with.
    virtual QString productName() const = 0;
    // Writes the bytes as the named file on the governor; true when it took them.
    virtual bool sendFile(const QByteArray& bytes, const QString& name, DanteThreadItem* worker) = 0;
};

} // namespace zok
