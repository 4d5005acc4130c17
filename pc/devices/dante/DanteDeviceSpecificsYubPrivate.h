#pragma once

#include "devices/dante/DanteControlReplyWaiters.h"
#include "devices/dante/DanteDeviceSpecificsYub.h"
#include "devices/dante/wire/MandolinHandlers.h"

#include <QMap>
#include <QMutex>
#include <QString>

#include <atomic>
#include <memory>

class DanteThreadItem;

namespace zok {

class ZokDefinitionFile;

struct YubReplyMsgUserData;

// The messaging state of one governor loudspeaker's specifics: the codec
// with the reply handlers registered for its owner, the request numbering
// and the workers waiting for replies.
class DanteDeviceSpecificsYub::PrivateImpl
{
public:
    enum : uint32_t {
        // Room for the longest frame the receive side takes apart.
        ReceiveRingBytes = 32880,
        MaxFrameWords = 2048,
        NodeGovernor = 2,
        NodeDsp1 = 3,
        DspCount = 3
    };

    explicit PrivateImpl(DanteDeviceSpecificsYub* owner);
    PrivateImpl(const PrivateImpl&) = delete;
    PrivateImpl& operator=(const PrivateImpl&) = delete;

    // The state a clone carries over; the handlers stay this object's.
    void copyFrom(PrivateImpl& other);

    // 1 to 255, never 0; one atomic step for every sender of the device.
    quint8 nextSequence();
    // Serialises, wraps and hands the message to the manager; no wait.
    void send(const MandolinMsg* message);
    // Sends the message, numbered already, and waits for its reply (for a
    // NESTED message, the inner one's) for at most the time. True when the
    // reply came in time and the worker was not cancelled; the record
    // registered at the worker's root (a YubReplyMsgUserData) then holds
    // the reply. Without a worker the message is only sent, and false
    // returned: no reply was seen.
    bool sendAndWait(const MandolinMsg* message, DanteThreadItem* worker, int waitMs);

    void receive(const quint8* bytes, int length);
    // The device is gone: the workers waiting for its replies are woken to
    // fail, and later requests fail without waiting.
    void abandonWaits();

    DanteDeviceSpecificsYub* owner;
    MandolinHandlers codec;
    quint8 firstRead = 0;
    unsigned governorStatusSequence = 0;
    unsigned dspStatusSequence[DspCount] = {};
    unsigned dspSilent[DspCount] = {};
    quint32 governorCrc = 0;
    quint32 dspCrc[DspCount] = {};
    quint32 synchronisedCrc = 0;
    quint8 apiEnabled = 0;
    int busyCount = 0;
    quint8 upgradeRunning = 0;
    QMutex replyMutex;
    QMap<quint8, DanteThreadItem*> pendingReplies;
    // Under the reply mutex.
    bool deviceGone = false;
    DanteControlReplyWaiters controlReplies;
    float tiltX = 0.0f;
    float tiltY = 0.0f;
    // The product definition holding the dictionary, kept alive across a
    // reload of the library; both null until loaded.
    std::shared_ptr<const ZokDefinitionFile> definition;
    const LoudspeakerParameterFile* dictionary = nullptr;
    // What the PC last uploaded of the design, for the detailed comparison.
    ZOKDeviceParameterInterface::TargetParameterMap uploadedEq;
    ZOKDeviceParameterInterface::TargetParameterMap uploadedVelmaric;
    ZOKDeviceParameterInterface::TargetParameterMap uploadedInput;
    QString expectedInputSourceName;
    int expectedInputChannel = -1;

private:
    void registerHandlers();
    void dispatchFrame(const uint8_t* payload, uint32_t bytes);
    // Under the reply mutex: lets the store fill the record of the worker
    // waiting on the message's number, and wakes that worker when the
    // message is the one it awaits. False when nobody waits for it.
    template <typename Store>
    bool routeReply(const MandolinMsg* message, Store store);
    void announceChange();

    static void onParameterValues(const MandolinMsg* message, uint32_t group, const uint32_t* ids,
                                  const uint32_t* values, uint32_t count, void* user);
    static void onSoftwareInfo(const MandolinMsg* message, const int32_t* kinds, const uint32_t* versions,
                               uint32_t count, void* user);
    static void onFileData(const MandolinMsg* message, uint32_t word0, uint32_t word1, uint32_t word2,
                           uint32_t word3, const uint32_t* data, void* user);
    static void onFileOpen(const MandolinMsg* message, bool opened, uint32_t word1, void* user);
    static void onFileInfo(const MandolinMsg* message, int32_t state, int32_t crc, int32_t length, void* user);
    static void onProcessFiles(const MandolinMsg* message, uint32_t state, uint32_t percent, void* user);
    static void onMicSweep(const MandolinMsg* message, uint32_t code, uint32_t percent, const uint8_t* results,
                           void* user);
    static void onDiagnostic(const MandolinMsg* message, const uint32_t* words, uint32_t count, void* user);
    static void onApiState(const MandolinMsg* message, bool on, void* user);
    static void onTilt(const MandolinMsg* message, float x, float y, void* user);
    static void onAnyReply(const MandolinMsg* message, void* user);
    // A node's snapshot CRC from its status reply.
    void onSnapshotStatus(const MandolinMsg* message, quint32 crc);

    std::atomic<unsigned> sequenceCounter{1};
};

} // namespace zok
