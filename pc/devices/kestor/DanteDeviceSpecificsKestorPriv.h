#pragma once

#include "devices/dante/DanteControlReplyWaiters.h"
#include "devices/dante/wire/MandolinHandlers.h"
#include "devices/kestor/DanteDeviceSpecificsKestor.h"

#include <QByteArray>
#include <QMap>
#include <QMultiMap>
#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class DanteThreadItem;

namespace zok {

class DanteMeterListener;
struct KestorReplyMsgUserData;

// The messaging of a Kestor device's specifics and the state that copies
// take along: sequence numbers, the workers waiting for replies and
// requests, and what the device reported of itself.
class DanteDeviceSpecificsKestor::Priv : public QObject
{
public:
    enum {
        // A device request is copied into a message of at most this many words.
        RequestPayloadWords = 100
    };

    // A worker waiting for a request the device will send.
    struct RequestWaiter
    {
        RequestWaiter() { request.payload = payload; }
        RequestWaiter(const RequestWaiter&) = delete;
        RequestWaiter& operator=(const RequestWaiter&) = delete;

        DanteThreadItem* worker = nullptr;
        bool arrived = false;
        // The request did not fit the copy.
        bool tooLong = false;
        MandolinMsg request{};
        uint32_t payload[RequestPayloadWords + 1] = {};
    };

    explicit Priv(DanteDeviceSpecificsKestor* owner);
    ~Priv() override;

    // Everything a copy of the specifics takes over; the owner, the waiters,
    // the subscription and the counters stay.
    void copyFrom(const Priv& other);

    // 1, 2, ... 255, 1, ...; safe from any thread.
    int nextSequence();
    // Serialised as it stands, to the device's direct link.
    void sendMessage(const MandolinMsg* message);
    // Sends and waits for the reply with the message's sequence number;
    // false without a worker (the message is then only sent, result 0) and
    // when no reply came in time. replyOut gets the reply when it has room.
    bool sendAndWait(DanteThreadItem* worker, const MandolinMsg* message, int* result, int milliseconds,
                     MandolinMsg* replyOut = nullptr, int replyOutWords = 0);
    // A reply with no payload, the request's id and sequence, flags 1.
    void acknowledge(const MandolinMsg* message);
    void sendApplicationEvent(int value);
    void sendMeterSubscription(int rate);

    // Registers before the message that makes the device send the request
    // goes out, so a request right behind that message's reply is kept.
    void expectRequest(RequestWaiter& waiter, quint8 id, DanteThreadItem* worker);
    // Waits for the registered request; the registration is gone afterwards.
    bool awaitRequest(RequestWaiter& waiter, quint8 id, int milliseconds);

    void receive(const quint8* bytes, int length);

    // Handlers of the device's messages.
    void handleRequest(const MandolinMsg* request);
    void handleReply(const MandolinMsg* reply);
    void handleParameterValues(const MandolinMsg* message, uint32_t group, const uint32_t* ids,
                               const uint32_t* values, uint32_t count);
    void handleSetApplicationString(const MandolinMsg* request, uint32_t group, const uint32_t* ids,
                                    const char* const* texts, uint32_t count);
    void handleFileOpenReply(const MandolinMsg* reply, uint32_t value);
    void handleHardwareInfo(const MandolinMsg* reply, uint32_t modelCode, uint32_t macHigh, uint32_t macLow,
                            uint32_t word2, uint32_t word3);
    void handleSoftwareInfo(const MandolinMsg* reply, const int32_t* first, const uint32_t* second,
                            uint32_t count);
    void handleSystemEventReply(const MandolinMsg* reply, uint32_t event);
    // A GET_SYSTEM_STATUS reply with more than one value after its sub-id
    // carries the run state first.
    void handleSystemStatusReply(const MandolinMsg* reply);
    // Any message from the device: the device spoke.
    void heardDevice();

    // The reply record of the worker waiting for this sequence number, under
    // sequenceMutex.
    KestorReplyMsgUserData* waiterRecord(quint8 sequence, DanteThreadItem** worker = nullptr) const;

    DanteDeviceSpecificsKestor* owner;
    MandolinHandlers handlers;
    std::atomic<int> sequence{1};
    int lastPingSequence = 0;
    int connectSequence = 0;
    std::atomic<int> missedKeepAlives{0};
    bool subscribed = false;
    std::vector<DanteMeterListener*> meterSubscribers;
    // By section kind, under the owner's parameter mutex.
    QMap<int, quint32> sectionChecksums;
    QMutex transferMutex;
    int runningTransfers = 0;
    mutable QMutex sequenceMutex;
    QMap<quint8, DanteThreadItem*> sequenceWaiters;
    QMutex requestMutex;
    QMultiMap<quint8, RequestWaiter*> requestWaiters;
    DanteControlReplyWaiters kitWaiters;
    std::atomic<bool> upgradeInProgress{false};
    // While an upgrade runs, system event replies are only replies.
    std::atomic<bool> plainSystemEvents{false};
    // The Dante source the device is expected to play; channel -1 for none.
    QString expectedSourceDevice;
    int expectedSourceChannel = -1;
    // The three sets last given to setParameterSets.
    TargetParameterMap firstSet;
    TargetParameterMap secondSet;
    TargetParameterMap thirdSet;
    // The product's definition, held so that the dictionary inside it lives
    // across a reload of the library.
    std::shared_ptr<const ZokDefinitionFile> definition;
    const LoudspeakerParameterFile* dictionary = nullptr;

    // What the device reported of itself.
    int arrayAngle = 0;
    int arraySize = 0;
    int arrayIndex = 0;
    quint32 idAbove = 0;
    quint32 idBelow = 0;
    QString aboveText;
    QString belowText;
    int aboveFlip = 0;
    int belowFlip = 0;
    QString macText;
    quint16 hardwareModelCode = 0;
    // Written as the device reports them, read by the upgrade's worker.
    std::atomic<int> hardwareVariant{-1};
    // The fourth word of the first hardware report as it came; -1 when the
    // report had none.
    qint64 secondHardwareVariant = -1;
    std::atomic<int> softwareImageKind{0};
    std::atomic<int> runState{0};
    int applicationVersion = 0;
    int bootloaderVersion = 0;
    QMap<int, int> componentVersions;

    // The start of a message the last block cut off, kept for the next.
    QByteArray pendingBytes;
    // The waits of the device maintenance in milliseconds; tests count them.
    std::function<void(int)> sleep;
};

} // namespace zok
