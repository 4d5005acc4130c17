/*
 * Carries the MANDOLIN message traffic between the program and one device. Incoming blocks enter
 * through handleVendorMessage, are cut into messages by receive, and pass through the dispatcher
 * to the callbacks below, which reset the missed keep-alive count before a Priv handler takes
 * over. Outgoing messages take a number from nextSequence, and sendAndWait parks a worker under
 * that number until a handler fills its record and wakes it. Two tables join the threads:
 * sequenceWaiters, under sequenceMutex, for replies, and requestWaiters, under requestMutex, for
 * requests the device sends itself. For the second, expectRequest has to come before awaitRequest.
 */
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteManagerInternal.h"
#include "devices/dante/DanteMeterListener.h"
#include "devices/kestor/DanteDeviceSpecificsKestorPriv.h"
#include "devices/kestor/KestorReplyMsgUserData.h"
#include "platform/dante/DanteDeviceStatus.h"
#include "service/services/DanteThreadItem.h"
#include "service/services/ScopedReplyRecord.h"
#include "win/DebugOutput.h"

#include <QElapsedTimer>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace zok {

namespace {

using Priv = DanteDeviceSpecificsKestor::Priv;

enum : uint32_t {
    // Bits of a parameter message's addressing word that mark what these
    // specifics do not take.
    ForeignAddressingBits = 0x0F000000u,
    // Sequence numbers run from 1 to 255, which fits the uint8_t the message builders take and
    // leaves 0 free to mean "no ping sent yet" in lastPingSequence.
    MaxSequence = 255,
    // The answers to a CREATE_PARAMETER_LIST nobody waits for.
    ListDestroyed = 0,
    ListCreated = 1
};

// The payload length a header gives, in words.
uint32_t declaredWords(const uint8_t* header)
{
    // High byte first: bytes 2 and 3 of 0x01 and 0x04 give 256 + 4 = 260 words. The caller must
    // have at least four bytes.
    return uint32_t(header[2]) << 8 | header[3];
}

// Whether the bytes open with a whole header whose check holds, of a message
// that may be as long as it says.
bool opensWithHeader(const uint8_t* bytes, uint32_t length)
{
    // Too few bytes to judge count as no header, so receive joins them to what is pending.
    if (length < MANDOLIN_HEADER_SIZE)
        return false;
    const uint8_t* cursor = bytes;
    // Offering only the header's bytes lets a message without payload parse whole, while one with
    // a payload fails with a length mismatch. The return accepts both, the second only up to
    // MANDOLIN_MAX_LENGTH.
    uint32_t headerOnly = MANDOLIN_HEADER_SIZE;
    MandolinMsg header{};
    // Only the header is read; a payload lies beyond it.
    uint32_t noPayload[1];
    int error = MANDOLIN_PARSE_INCOMPLETE;
    return MandolinMsg_parse(&cursor, &headerOnly, &header, noPayload, &error) != 0
           || (error == MANDOLIN_PARSE_LENGTH_MISMATCH && declaredWords(bytes) <= MANDOLIN_MAX_LENGTH);
}

// The user pointer is the Priv that registered the callback in its constructor.
Priv* privOf(void* user)
{
    return static_cast<Priv*>(user);
}

int onAnyRequest(const MandolinMsg* message, void* user)
{
    privOf(user)->heardDevice();
    privOf(user)->handleRequest(message);
    return 0;
}

void onAnyReply(const MandolinMsg* message, void* user)
{
    privOf(user)->heardDevice();
    // Hardware information too short for the decoder still reaches its
    // handler, which reports it.
    if (message->id == MANDOLIN_ID_GET_HARDWARE_INFO)
        privOf(user)->handleHardwareInfo(message, 0, 0, 0, 0, 0);
    else if (message->id == MANDOLIN_ID_GET_SYSTEM_STATUS)
        privOf(user)->handleSystemStatusReply(message);
    else
        privOf(user)->handleReply(message);
}

void onParameterValues(const MandolinMsg* message, uint32_t group, const uint32_t* ids, const uint32_t* values,
                       uint32_t count, void* user)
{
    privOf(user)->heardDevice();
    privOf(user)->handleParameterValues(message, group, ids, values, count);
}

void onStrings(const MandolinMsg* message, uint32_t group, const uint32_t* ids, const char* const* texts,
               const uint32_t*, uint32_t count, void* user)
{
    privOf(user)->heardDevice();
    privOf(user)->handleSetApplicationString(message, group, ids, texts, count);
}

void onFileOpen(const MandolinMsg* message, uint32_t word0, void* user)
{
    privOf(user)->heardDevice();
    privOf(user)->handleFileOpenReply(message, word0);
}

void onHardwareInfo(const MandolinMsg* message, uint32_t, uint32_t modelCode, uint32_t macHigh, uint32_t macLow,
                    uint32_t word2, uint32_t word3, void* user)
{
    privOf(user)->heardDevice();
    privOf(user)->handleHardwareInfo(message, modelCode, macHigh, macLow, word2, word3);
}

void onSoftwareInfo(const MandolinMsg* message, const int32_t* first, const uint32_t* second, uint32_t count,
                    void* user)
{
    privOf(user)->heardDevice();
    privOf(user)->handleSoftwareInfo(message, first, second, count);
}

void onSystemEvent(const MandolinMsg* message, uint32_t event, void* user)
{
    privOf(user)->heardDevice();
    // An upgrade takes the update events' answers as plain replies.
    if (privOf(user)->plainSystemEvents)
        privOf(user)->handleReply(message);
    else
        privOf(user)->handleSystemEventReply(message, event);
}

// A NESTED message is answered by its inner message's id.
int awaitedIdOf(const MandolinMsg* message)
{
    // The inner id is the upper 16 bits of the first payload word: 0x00120003 gives 0x12, or 18. A
    // NESTED message without payload falls back to its own id.
    if (message->id == MANDOLIN_ID_NESTED && message->payload && message->length > 0)
        return int(message->payload[0] >> 16);
    return message->id;
}

// Header and payload, with the payload's check word behind it.
bool copyMessage(MandolinMsg& into, const MandolinMsg* from, int roomWords)
{
    // The destination's payload must already point at room for roomWords + 1 words, because the
    // check word is copied too: a length of 10 copies 44 bytes. A message that is too long returns
    // false and leaves the destination untouched.
    const int words = from->payload ? from->length : 0;
    if (words > roomWords)
        return false;
    // The struct assignment overwrites the payload pointer with the source's, which during
    // dispatch is a buffer local to receive. Putting the old pointer back lets the copy outlive
    // the dispatch.
    uint32_t* payload = into.payload;
    into = *from;
    into.payload = payload;
    if (words > 0)
        std::memcpy(payload, from->payload, sizeof(uint32_t) * size_t(words + 1));
    // A null payload counted as zero words, so the length must follow what was copied and not what
    // the header said.
    into.length = uint16_t(words);
    return true;
}

void debugLine(const QString& text)
{
    win::outputDebugString(text + QLatin1Char('\n'));
}

} // namespace

// The callbacks are bound to this address, so the object has to stay where it is; copyFrom carries
// state over and leaves the bindings alone. The default sleep clamps negative times to 0, since -1
// cast to unsigned long would become an enormous wait.
DanteDeviceSpecificsKestor::Priv::Priv(DanteDeviceSpecificsKestor* owner)
    : owner(owner)
    , sleep([](int milliseconds) { QThread::msleep(static_cast<unsigned long>(qMax(milliseconds, 0))); })
{
    handlers.MandolinHandlers_setAnyRequest(&onAnyRequest, this);
    handlers.MandolinHandlers_setAnyReply(&onAnyReply, this);
    handlers.MandolinHandlers_setParameterValues(&onParameterValues, this);
    handlers.MandolinHandlers_setStringValues(&onStrings, this);
    handlers.MandolinHandlers_setFileOpenCode(&onFileOpen, this);
    handlers.MandolinHandlers_setHardwareInfoReply(&onHardwareInfo, this);
    handlers.MandolinHandlers_setSoftwareInfoReply(&onSoftwareInfo, this);
    handlers.MandolinHandlers_setSystemEventReply(&onSystemEvent, this);
}

DanteDeviceSpecificsKestor::Priv::~Priv()
{
    // The destructor's body runs before the members are destroyed, so kitWaiters is still whole
    // here.
    kitWaiters.abandon();
}

// Takes over what is known of the device but none of the running traffic: waiter tables, pending
// bytes, meter subscribers and the last ping number stay this object's own. It takes no lock, so
// no other thread may be changing the plain fields of either object meanwhile.
void DanteDeviceSpecificsKestor::Priv::copyFrom(const Priv& other)
{
    sequence.store(other.sequence.load());
    arrayAngle = other.arrayAngle;
    sectionChecksums = other.sectionChecksums;
    missedKeepAlives.store(other.missedKeepAlives.load());
    upgradeInProgress.store(other.upgradeInProgress.load());
    expectedSourceDevice = other.expectedSourceDevice;
    expectedSourceChannel = other.expectedSourceChannel;
    firstSet = other.firstSet;
    secondSet = other.secondSet;
    thirdSet = other.thirdSet;
    arraySize = other.arraySize;
    arrayIndex = other.arrayIndex;
    idAbove = other.idAbove;
    idBelow = other.idBelow;
    aboveText = other.aboveText;
    belowText = other.belowText;
    macText = other.macText;
    hardwareModelCode = other.hardwareModelCode;
    softwareImageKind = other.softwareImageKind.load();
    runState = other.runState.load();
    applicationVersion = other.applicationVersion;
    bootloaderVersion = other.bootloaderVersion;
    componentVersions = other.componentVersions;
    // The dictionary is a raw pointer into the definition, so the two must be copied together: the
    // shared pointer is what keeps the raw one valid.
    definition = other.definition;
    dictionary = other.dictionary;
}

// Hands out the stored number and stores its successor. Taking 254 stores 254 % 255 + 1 = 255, and
// taking 255 stores 1, so 0 is never given out. A stored value out of range, such as 0, counts as
// 1.
int DanteDeviceSpecificsKestor::Priv::nextSequence()
{
    int current = sequence.load();
    int taken = 0;
    // A failed exchange reloads current with what another thread stored, and the number is worked
    // out afresh, so two threads cannot take the same step.
    do {
        taken = current >= 1 && current <= int(MaxSequence) ? current : 1;
    } while (!sequence.compare_exchange_weak(current, taken % int(MaxSequence) + 1));
    return taken;
}

// Serialises and sends without reporting failure: with no message, device or manager it just
// returns. To sendAndWait that looks like a timeout.
void DanteDeviceSpecificsKestor::Priv::sendMessage(const MandolinMsg* message)
{
    if (!message)
        return;
    // Kept apart from the name so that a device with an empty name is not mistaken for a missing
    // one. Only the name leaves the callback; the device pointer is not used outside it.
    bool attached = false;
    const QString name = owner->withDevice([&attached](const DanteDevice* device) {
        attached = device != nullptr;
        return attached ? device->defaultName() : QString();
    });
    if (!attached) {
        debugLine(QStringLiteral("ERROR SENDING MANDOLIN MSG: NULL DEVICE"));
        return;
    }
    std::vector<uint8_t> bytes(MandolinMsg_size(message));
    const uint32_t length = MandolinMsg_serialise(bytes.data(), message);
    if (DanteManager* manager = DanteManager::instance())
        manager->sendVendorMessage(name, bytes.data(), int(length));
}

// Returns true when a reply with the awaited id came in time, even a refusal, whose code is then
// in result. A timeout returns false and leaves result alone. Without a worker the message is only
// sent: result becomes 0 and the return is false. A replyOut needs a payload with room for
// replyOutWords + 1 words.
bool DanteDeviceSpecificsKestor::Priv::sendAndWait(DanteThreadItem* worker, const MandolinMsg* message, int* result,
                                                   int milliseconds, MandolinMsg* replyOut, int replyOutWords)
{
    if (!worker) {
        sendMessage(message);
        if (result)
            *result = 0;
        return false;
    }
    // A worker without a record of its own gets one for this wait: the
    // handlers answer only waiters with a record.
    std::optional<ScopedReplyRecord<KestorReplyMsgUserData>> borrowed;
    // A record of another type fails the cast as well, and is treated like having none.
    auto* record = dynamic_cast<KestorReplyMsgUserData*>(worker->replyUserData());
    if (!record) {
        borrowed.emplace(worker);
        record = &borrowed->record;
    }
    // Has to come before the send, because the reply may arrive on another thread before this one
    // starts to wait.
    worker->expectMessageReply();
    {
        // Entry and record are set under one lock, so a handler that finds the worker also finds
        // the id it expects. The old result and answered flag are cleared because a worker's own
        // record serves several waits. The lock must be gone before the wait, or no handler could
        // answer.
        QMutexLocker lock(&sequenceMutex);
        sequenceWaiters.insert(message->sequence, worker);
        record->expectedId = awaitedIdOf(message);
        record->result = 0;
        record->answered = false;
    }
    sendMessage(message);
    // Another wake (a device request this worker also waits for) is not the
    // reply: the wait goes on for the time left.
    QElapsedTimer clock;
    clock.start();
    bool replied = false;
    for (;;) {
        // The limit covers the whole call: of 1000 ms, a foreign wake after 300 ms leaves 700.
        const qint64 left = milliseconds - clock.elapsed();
        if (left <= 0 || !worker->waitForMessageReply(static_cast<unsigned long>(left)))
            break;
        QMutexLocker lock(&sequenceMutex);
        if (record->answered) {
            replied = true;
            break;
        }
    }
    // With the entry removed under the lock, no later handler reaches the record by this number.
    // That matters for a borrowed record, which ends with this call.
    QMutexLocker lock(&sequenceMutex);
    // A later message that took the same number after a wrap keeps its entry.
    if (sequenceWaiters.value(message->sequence) == worker)
        sequenceWaiters.remove(message->sequence);
    if (!replied)
        return false;
    // A reply too long for the caller's buffer still counts as a reply; only the result tells that
    // replyOut was not filled.
    if (replyOut && !copyMessage(*replyOut, &record->reply, replyOutWords))
        record->result = KestorReplyMsgUserData::ErrorUnexpectedReply;
    if (result)
        *result = record->result;
    return true;
}

// Repeats the id and sequence number of the message it answers, with the reply flag and no
// payload. It must not draw from nextSequence, or the answer would carry a number unrelated to the
// message.
void DanteDeviceSpecificsKestor::Priv::acknowledge(const MandolinMsg* message)
{
    MandolinMsg ack{};
    ack.id = message->id;
    ack.flags = MANDOLIN_FLAG_REPLY;
    ack.length = 0;
    MandolinMsg_finalise(&ack, message->sequence);
    sendMessage(&ack);
}

void DanteDeviceSpecificsKestor::sendApplicationEvent(int value)
{
    priv->sendApplicationEvent(value);
}

void DanteDeviceSpecificsKestor::Priv::sendApplicationEvent(int value)
{
    // The payload can live on the stack because sendMessage serialises it before returning.
    uint32_t payload[3];
    MandolinMsg message{};
    message.payload = payload;
    handlers.MandolinMsg_buildAppEvent67(&message, uint8_t(nextSequence()), uint32_t(value));
    sendMessage(&message);
}

// setCompactMetering passes a rate of 0 to switch the meters off.
void DanteDeviceSpecificsKestor::Priv::sendMeterSubscription(int rate)
{
    const int meters = owner->definitionsLoaded ? owner->groupOfKind(MetersSection) : -1;
    uint32_t payload[4];
    MandolinMsg message{};
    message.payload = payload;
    handlers.MandolinMsg_buildSubscribeParameters(&message, uint8_t(nextSequence()), uint32_t(rate), 1,
                                                  uint32_t(meters));
    sendMessage(&message);
}

// Call this before whatever makes the device send the request, so that an early one is not missed.
// The table keeps only the waiter's address: the waiter must stay alive until awaitRequest has
// taken it out. Several waiters may stand under one id.
void DanteDeviceSpecificsKestor::Priv::expectRequest(RequestWaiter& waiter, quint8 id, DanteThreadItem* worker)
{
    QMutexLocker lock(&requestMutex);
    waiter.worker = worker;
    waiter.arrived = false;
    waiter.tooLong = false;
    requestWaiters.insert(id, &waiter);
}

// Looks at the flag before the first wait, so a request that came since expectRequest returns true
// at once, even with 0 milliseconds. Without a worker there is no waiting, only the check.
bool DanteDeviceSpecificsKestor::Priv::awaitRequest(RequestWaiter& waiter, quint8 id, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    bool arrived = false;
    for (;;) {
        {
            // This scope gives the lock back before the wait; handleRequest needs it to set
            // arrived.
            QMutexLocker lock(&requestMutex);
            if (waiter.arrived) {
                arrived = true;
                break;
            }
        }
        const qint64 left = milliseconds - clock.elapsed();
        if (left <= 0 || !waiter.worker || !waiter.worker->waitForMessageReply(static_cast<unsigned long>(left)))
            break;
    }
    QMutexLocker lock(&requestMutex);
    // A request that came between the end of the last wait and this lock still counts.
    arrived = arrived || waiter.arrived;
    requestWaiters.remove(id, &waiter);
    return arrived;
}

// Collects bytes until they make whole messages and dispatches each in order. One block may hold
// several messages, or only part of one.
void DanteDeviceSpecificsKestor::Priv::receive(const quint8* bytes, int length)
{
    if (!bytes || length <= 0)
        return;
    // A block that opens with a message of its own continues no message an
    // earlier block cut off: what that block left is dropped, not joined to it.
    if (!pendingBytes.isEmpty() && opensWithHeader(bytes, uint32_t(length)))
        pendingBytes.clear();
    pendingBytes.append(reinterpret_cast<const char*>(bytes), length);
    // One word more than the longest payload, for the check word. All messages of the block share
    // this buffer, so a handler must copy what it wants to keep, as copyMessage does.
    std::vector<uint32_t> payload(MANDOLIN_MAX_LENGTH + 1);
    const auto* start = reinterpret_cast<const uint8_t*>(pendingBytes.constData());
    const uint8_t* cursor = start;
    uint32_t remaining = uint32_t(pendingBytes.size());
    while (remaining > 0) {
        MandolinMsg message{};
        int error = MANDOLIN_PARSE_INCOMPLETE;
        if (MandolinMsg_parse(&cursor, &remaining, &message, payload.data(), &error) != 0) {
            handlers.MandolinHandlers_dispatch(&message);
            continue;
        }
        // A message the block cut off waits for the rest: the start of a
        // header, or a checked header whose length runs past what came.
        // Bytes that cannot start a message drop the rest of the block.
        const bool cutOff = (error == MANDOLIN_PARSE_TOO_SHORT && cursor[0] == MANDOLIN_SYNC)
                            || error == MANDOLIN_PARSE_INCOMPLETE
                            || (error == MANDOLIN_PARSE_LENGTH_MISMATCH && declaredWords(cursor) <= MANDOLIN_MAX_LENGTH);
        if (!cutOff)
            remaining = 0;
        break;
    }
    // What remains is the tail not yet parsed: with 20 bytes pending and 8 remaining, the first 12
    // go and the 8 wait for the next block. A remaining of 0 empties the buffer.
    pendingBytes.remove(0, pendingBytes.size() - int(remaining));
}

// The exchange lets only the call that turns a non-zero count into 0 notify, so ordinary traffic
// from a device in contact causes no notifications.
void DanteDeviceSpecificsKestor::Priv::heardDevice()
{
    if (missedKeepAlives.exchange(0) != 0)
        owner->notifyChanged(false, true);
}

// The caller must hold sequenceMutex. Null means either that nobody waits or that the waiting
// worker has a record of another type; the worker argument tells the two apart.
KestorReplyMsgUserData* DanteDeviceSpecificsKestor::Priv::waiterRecord(quint8 number, DanteThreadItem** worker) const
{
    DanteThreadItem* waiting = sequenceWaiters.value(number, nullptr);
    if (worker)
        *worker = waiting;
    return waiting ? dynamic_cast<KestorReplyMsgUserData*>(waiting->replyUserData()) : nullptr;
}

// Stores any reply that carries a waiter's number, but ends the wait only if the id is the
// expected one. Until then a later reply with the same number overwrites the stored copy.
void DanteDeviceSpecificsKestor::Priv::handleReply(const MandolinMsg* reply)
{
    QMutexLocker lock(&sequenceMutex);
    DanteThreadItem* worker = nullptr;
    KestorReplyMsgUserData* record = waiterRecord(reply->sequence, &worker);
    if (!record) {
        const bool listReply = reply->id == MANDOLIN_ID_CREATE_PARAMETER_LIST && reply->payload && reply->length == 1;
        if (!worker && listReply) {
            const uint32_t value = reply->payload[0];
            if (value == ListDestroyed)
                debugLine(QStringLiteral("ACK TO DESTROY PARAMETER LIST RECEIVED"));
            else if (value == ListCreated)
                debugLine(QStringLiteral("ACK to CREATE PARAMETER LIST RECEIVED!"));
            else
                debugLine(QStringLiteral("Unrecognized CREATE PARAMETER LIST reply opcode %1").arg(value));
        }
        return;
    }
    // A refusal is still an answer: its code goes into result and the wait ends as usual. A reply
    // too long to copy replaces that code with ErrorUnexpectedReply.
    if (reply->flags & MANDOLIN_FLAG_NACK)
        record->result = int(handlers.MandolinMsg_nackCode(reply));
    if (!copyMessage(record->reply, reply, KestorReplyMsgUserData::ReplyPayloadWords))
        record->result = KestorReplyMsgUserData::ErrorUnexpectedReply;
    if (reply->id == record->expectedId) {
        // The flag has to be set before the wake, since the worker checks it on waking and
        // otherwise goes back to waiting.
        record->answered = true;
        worker->notifyReply();
    }
}

void DanteDeviceSpecificsKestor::Priv::handleRequest(const MandolinMsg* request)
{
    // The group is in bits 8 to 15 of the second payload word: 0x00000300 means group 3. Meter
    // values are dropped here, as they would otherwise satisfy a worker waiting for a real
    // parameter request with the same id.
    if (request->id == MANDOLIN_ID_SET_APPLICATION_PARAMETER && request->payload && request->length > 1) {
        const int meters = owner->groupOfKind(MetersSection);
        if (meters >= 0 && int((request->payload[1] >> 8) & 0xFF) == meters)
            return;
    }
    QMutexLocker lock(&requestMutex);
    const auto waiters = requestWaiters.values(request->id);
    // One request wakes every waiter under its id. A waiter that already has one keeps it until
    // expectRequest resets it. A request too long to copy still counts as arrived, with tooLong
    // set.
    for (RequestWaiter* waiter : waiters) {
        if (waiter->arrived)
            continue;
        waiter->tooLong = !copyMessage(waiter->request, request, RequestPayloadWords);
        waiter->arrived = true;
        if (waiter->worker)
            waiter->worker->notifyReply();
    }
}

// Sorts reported values by destination: meters go to the listeners, a waited-for reply into the
// waiter's map, and the rest to the device values.
void DanteDeviceSpecificsKestor::Priv::handleParameterValues(const MandolinMsg* message, uint32_t group,
                                                             const uint32_t* ids, const uint32_t* values,
                                                             uint32_t count)
{
    if (message->length > 1 && (message->payload[1] & ForeignAddressingBits) != 0)
        return;
    const bool isReply = message->flags & MANDOLIN_FLAG_REPLY;
    // Held to the end of the function, so a meter listener called below must not start a
    // sendAndWait, whose reply would need this lock.
    QMutexLocker lock(&sequenceMutex);
    const int meters = owner->groupOfKind(MetersSection);
    if (meters >= 0 && int(group) == meters) {
        // The loop runs over a copy of the list, so a listener may unsubscribe from within its
        // call. Meter values end here: they are neither stored nor acknowledged.
        for (DanteMeterListener* listener : std::vector<DanteMeterListener*>(meterSubscribers))
            for (uint32_t i = 0; i < count; ++i)
                listener->meterValue(ids[i], values[i]);
        return;
    }
    owner->applyStatusValues(int(group), ids, values, int(count));
    // Id 0 ends the list for everything but the status values above: ids 5, 9, 0, 7 give used = 2,
    // and 7 is ignored.
    uint32_t used = 0;
    while (used < count && ids[used] != 0)
        ++used;
    DanteThreadItem* worker = nullptr;
    // Only a reply looks for a waiter. A request's number was not handed out by nextSequence and
    // could match a waiter's by chance.
    KestorReplyMsgUserData* record = isReply ? waiterRecord(message->sequence, &worker) : nullptr;
    if (record) {
        // A waiter may name a map of its own to be filled directly; otherwise the values gather in
        // the record.
        TargetParameterMap& into = record->valuesTarget ? *record->valuesTarget : record->values;
        ZOKDeviceParameterInterface::ParameterGroup& entries = into[int(group)];
        for (uint32_t i = 0; i < used; ++i) {
            // An id already in the map keeps its entry and has the word stored into it; a new id
            // starts from an unsigned zero.
            auto entry = entries.find(int(ids[i]));
            if (entry == entries.end())
                entry = entries.insert(int(ids[i]), Param(uint32_t(0), 0u, 0u, 0u));
            DanteDeviceSpecificsKestor::storeReportedWord(*entry, values[i]);
        }
        // Applies the whole map, including values gathered from earlier messages of the same wait.
        owner->applyReceivedValues(into);
    } else {
        ParameterValues pairs;
        pairs.reserve(int(used));
        for (uint32_t i = 0; i < used; ++i)
            pairs.append({ids[i], values[i]});
        owner->applyDeviceValues(int(group), pairs);
    }
    // Acknowledged before the worker is woken, so the answer goes out ahead of what that worker
    // sends next.
    if (!(message->flags & MANDOLIN_FLAG_NO_REPLY))
        acknowledge(message);
    if (record && message->id == record->expectedId) {
        record->answered = true;
        worker->notifyReply();
    }
}

// The strings are written to the debug output and not stored; the device gets its acknowledgement
// unless it asked for none.
void DanteDeviceSpecificsKestor::Priv::handleSetApplicationString(const MandolinMsg* request, uint32_t group,
                                                                  const uint32_t* ids, const char* const* texts,
                                                                  uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        debugLine(QStringLiteral("SetApplicationString: target %1 pid %2=%3")
                      .arg(group)
                      .arg(ids[i])
                      .arg(QString::fromUtf8(texts[i])));
    if (!(request->flags & MANDOLIN_FLAG_NO_REPLY))
        acknowledge(request);
}

void DanteDeviceSpecificsKestor::Priv::handleFileOpenReply(const MandolinMsg* reply, uint32_t value)
{
    QMutexLocker lock(&sequenceMutex);
    DanteThreadItem* worker = nullptr;
    KestorReplyMsgUserData* record = waiterRecord(reply->sequence, &worker);
    if (!record)
        return;
    // Zero and values negative as an int, such as 0xFFFFFFFF, become -1 for "no handle"; 7 stays
    // 7. A refusal sets -1 below, whatever the value.
    record->fileHandle = value == 0 || int(value) < 0 ? -1 : int(value);
    if (reply->flags & MANDOLIN_FLAG_NACK) {
        record->result = int(handlers.MandolinMsg_nackCode(reply));
        record->fileHandle = -1;
    }
    if (reply->id == record->expectedId) {
        record->answered = true;
        worker->notifyReply();
    }
}

// --- The specifics' side.

void DanteDeviceSpecificsKestor::handleVendorMessage(const quint8* bytes, int length)
{
    priv->receive(bytes, length);
}

// Clearing the pending bytes keeps half a message of the old link from being joined to the first
// bytes of the next. With handshakeDone false, keepAlive sends no pings until it is set again.
void DanteDeviceSpecificsKestor::linkDropped()
{
    ++linkDrops;
    handshakeDone = false;
    heldHandshakeDone = false;
    linkLocal = false;
    priv->pendingBytes.clear();
}

bool DanteDeviceSpecificsKestor::upgradeInProgress() const
{
    return priv->upgradeInProgress;
}

void DanteDeviceSpecificsKestor::handleDeviceControlReply(const quint8* bytes, int length)
{
    priv->kitWaiters.deliver(bytes, length);
}

// A second way of waiting, apart from the sequence table: replies are matched by a 16-bit code and
// come in through handleDeviceControlReply.
bool DanteDeviceSpecificsKestor::awaitControlReply(DanteThreadItem* worker, quint16 code, int timeoutMs)
{
    return priv->kitWaiters.await(worker, code, timeoutMs);
}

// The subscription goes out on each call, even when nothing changes; the return value tells
// whether metering went from off to on or back. A listener is listed once however often it
// subscribes, and a null one switches metering on without being listed.
bool DanteDeviceSpecificsKestor::setCompactMetering(DanteMeterListener* listener, bool on)
{
    std::vector<DanteMeterListener*>& list = priv->meterSubscribers;
    if (on) {
        if (listener && std::find(list.begin(), list.end(), listener) == list.end())
            list.push_back(listener);
    } else {
        list.erase(std::remove(list.begin(), list.end(), listener), list.end());
    }
    priv->sendMeterSubscription(on ? MeterRate : 0);
    if (on == priv->subscribed)
        return false;
    priv->subscribed = on;
    return true;
}

bool DanteDeviceSpecificsKestor::subscribeMeters(DanteMeterListener* listener, bool on)
{
    return setCompactMetering(listener, on);
}

// Counts the pings sent since the device was last heard. The first ping leaves the count at 0; if
// nothing comes, the next calls make it 1, then 2. Any message sets it back to 0 through
// heardDevice. Before the handshake, or while busy, nothing is sent and the count stays.
void DanteDeviceSpecificsKestor::keepAlive()
{
    if (!handshakeDone || isBusy())
        return;
    const int count = priv->lastPingSequence != 0 ? missedKeepAlives() + 1 : 0;
    if (priv->missedKeepAlives.exchange(count) != count)
        notifyChanged(false, true);
    MandolinMsg ping{};
    priv->handlers.MandolinMsg_buildPing(&ping, uint8_t(priv->nextSequence()));
    priv->lastPingSequence = ping.sequence;
    priv->sendMessage(&ping);
}

void DanteDeviceSpecificsKestor::pollStatus()
{
    keepAlive();
}

int DanteDeviceSpecificsKestor::missedKeepAlives() const
{
    return priv->missedKeepAlives.load();
}

int DanteDeviceSpecificsKestor::governorSilentCount()
{
    return missedKeepAlives();
}

void DanteDeviceSpecificsKestor::setMissedKeepAlives(int count)
{
    if (priv->missedKeepAlives.exchange(count) != count)
        notifyChanged(false, true);
}

bool DanteDeviceSpecificsKestor::canIdentify()
{
    return true;
}

// Uses the device's own message while it is in contact, with a duration of 0 to switch off.
// Otherwise the request goes to the Dante module, which is asked only to start: switching off does
// nothing on that path.
void DanteDeviceSpecificsKestor::identify(bool on)
{
    if (handshakeDone && missedKeepAlives() < 1) {
        uint32_t payload[3];
        MandolinMsg message{};
        message.payload = payload;
        priv->handlers.MandolinMsg_buildIdentify(&message, uint8_t(priv->nextSequence()), on ? IdentifyMs : 0);
        priv->sendMessage(&message);
        return;
    }
    // The Dante module shows itself when its own information says it can.
    if (!on || !DanteDeviceSpecifics::canIdentify() || !canIdentify())
        return;
    const QString name = withDevice([](const DanteDevice* device) { return device ? device->name() : QString(); });
    if (DanteManager* manager = DanteManager::instance())
        sendDanteShortRequest(*manager, name, DANTE_REQUEST_IDENTIFY);
}

} // namespace zok
