#pragma once

#include "devices/quembra/vospa/VospaConnection.h"
#include "devices/quembra/vospa/VospaFileTransfer.h"
#include "devices/quembra/vospa/VospaTokenCounter.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>
#include <QtGlobal>

#include <memory>

namespace zok {

class QuembraDevice;
class VospaClock;

// Writes one file into a Quembra amplifier as a block-wise transfer, on a thread of
// its own: it waits until the amplifier is connected, sends each block and waits
// for its answer, then the closing message with the checksum, and ends with
// transferFinished and one of the results below.
//
// The thread never touches the device: it sends through the queued sendMessage
// signal, and the device's signals reach the slots directly on the GUI thread,
// where they only set flags under the mutex and wake the thread. An answer is
// remembered, so one that comes before the thread waits is not lost; a Connected
// link sends the block in flight again, for a link that went away may have lost it.
class QuembraFileSender : public QThread
{
    Q_OBJECT

public:
    enum Result {
        Written = 0,
        Aborted = 1,
        NotConnected = 2,
        NotStarted = 3,
        BlockUnanswered = 4,
        ClosingUnanswered = 5,
    };
    // What the thread waits for.
    enum Step { BlockWithMore = 0, LastBlock = 1, Closing = 2 };

    static constexpr int connectionWaits = 8;
    static constexpr int connectionWaitMs = 1000;
    static constexpr int blockWaitMs = 4000;
    static constexpr int closingWaitMs = 93000;

    // Made on the GUI thread, where the device's link state and its token counter
    // are read once; the waits run on the clock (null: the steady one).
    QuembraFileSender(QuembraDevice* device, const QString& path, const QByteArray& data,
        const VospaClock* clock = nullptr);
    ~QuembraFileSender() override;

signals:
    void sendMessage(QByteArray message);
    void transferStarted();
    void transferFinished(int result);

public slots:
    void onMessageReceived(QByteArray message);
    void setAborted(bool aborted);
    void onDeviceConnectionChanged(zok::VospaConnection::State state);
    // The device is being destroyed: the wait in progress fails at once.
    void onDeviceDestroyed();

protected:
    void run() override;

private:
    int transfer();
    bool waitForConnection();
    bool sendAndWait(QByteArray message, Step step, int limitMs);
    // Waits on the condition until the span of clock time ends; the mutex is held.
    void waitUntil(qint64 deadline);

    const QString path_;
    const QByteArray data_;
    Step step_ = BlockWithMore;
    VospaFileTransfer transfer_{VospaFileTransfer::defaultSizeExponent};
    QMutex mutex_;
    QWaitCondition condition_;
    quint32 token_ = 0;
    bool aborted_ = false;

    const VospaClock* clock_;
    // Null when the device had no connection: its messages then carry token 0.
    std::shared_ptr<VospaTokenCounter> tokens_;
    // The wait state, under the mutex.
    bool waiting_ = false;
    bool answered_ = false;
    bool resend_ = false;
    bool connected_ = false;
    bool deviceGone_ = false;
};

} // namespace zok
