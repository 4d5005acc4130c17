#include "devices/kestor/DanteDeviceSpecificsKestorPriv.h"
#include "devices/kestor/KestorInputListener.h"
#include "devices/kestor/KestorReplyMsgUserData.h"
#include "service/services/DanteThreadItem.h"
#include "win/DebugOutput.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <vector>

namespace zok {

namespace {

using Priv = DanteDeviceSpecificsKestor::Priv;

enum : uint32_t {
    ShortWaitMs = 1000,
    HeldWaitMs = 5000,
    NoAnswer = 2,
    ErrorAnswer = 1,
    Cancelled = 11,
    Unexpected = 12,
    // What this side tells the device of itself: type 2, hardware model 65.
    OwnHardwareWord = 0x20410000u,
    OwnMaxMessageWords = 0x4000,
    MinDeviceMessageWords = 128,
    MaxDeviceMessageWords = 10243,
    PauseFromMs = 500,
    PauseSpanMs = 2500,
    LogoMode = 3,
    ApplicationReady = 1,
    ParameterList = 1,
    // The CONNECT of a short visit asks for this much.
    VisitConnectWord = 4
};

// A registration for a request the device will send, gone when this goes.
class ExpectedRequest
{
public:
    ExpectedRequest(Priv& priv, quint8 id, DanteThreadItem* worker) : priv(priv), id(id)
    {
        priv.expectRequest(waiter, id, worker);
    }
    ~ExpectedRequest() { priv.awaitRequest(waiter, id, 0); }
    ExpectedRequest(const ExpectedRequest&) = delete;
    ExpectedRequest& operator=(const ExpectedRequest&) = delete;

    bool await(int milliseconds) { return priv.awaitRequest(waiter, id, milliseconds); }
    const MandolinMsg& request() const { return waiter.request; }
    int words() const { return waiter.tooLong ? -1 : (waiter.request.payload ? waiter.request.length : 0); }

private:
    Priv& priv;
    quint8 id;
    Priv::RequestWaiter waiter;
};

// A waited request: 2 without a reply, 1 for an error answer, else 0.
int outcome(bool replied, int result)
{
    if (!replied)
        return NoAnswer;
    return result != 0 ? int(ErrorAnswer) : 0;
}

} // namespace

bool DanteDeviceSpecificsKestor::cancelled(DanteThreadItem* worker) const
{
    return (worker && worker->isCancelled()) || isDeletePending();
}

void DanteDeviceSpecificsKestor::setHandshakeDone(bool done, int drops, bool held)
{
    if (linkDrops != drops)
        return;
    handshakeDone = done;
    heldHandshakeDone = done && held;
    // A drop that comes as this is set wins too.
    if (done && linkDrops != drops) {
        handshakeDone = false;
        heldHandshakeDone = false;
    }
}

int DanteDeviceSpecificsKestor::handleConnect(DanteThreadItem* worker, bool visit, bool held, bool onLinkLocal)
{
    const int drops = linkDrops;
    KestorReplyMsgUserData record;
    ReplyMsgUserData* saved = nullptr;
    int result = Cancelled;
    if (!cancelled(worker)) {
        setBusy();
        if (inputListener)
            inputListener->connecting = true;
        linkLocal = onLinkLocal;
        if (worker) {
            saved = worker->replyUserData();
            worker->setReplyUserData(&record);
        }
        result = visit ? shortVisit(worker) : held ? heldLink(worker, drops) : fullHandshake(worker, drops);
    }
    win::outputDebugString(QStringLiteral("0x%1 handleConnect => COMPLETED\n").arg(quintptr(this), 0, 16));
    if (worker)
        worker->setReplyUserData(saved);
    if (inputListener)
        inputListener->connecting = false;
    // Last: a disposal asked for meanwhile deletes the object here.
    finishBusy();
    return result;
}

int DanteDeviceSpecificsKestor::shortVisit(DanteThreadItem* worker)
{
    setMissedKeepAlives(missedKeepAlives() + 1);
    uint32_t payload[4];
    MandolinMsg message{};
    message.payload = payload;
    for (int step = 0; step < 3; ++step) {
        const uint8_t sequence = uint8_t(priv->nextSequence());
        if (step == 0) {
            priv->handlers.MandolinMsg_buildGetSoftwareInfo(&message, sequence);
        } else if (step == 1) {
            priv->handlers.MandolinMsg_buildGetHardwareInfo(&message, sequence, 2);
        } else {
            priv->handlers.MandolinMsg_buildConnect(&message, sequence, VisitConnectWord, 0);
            priv->connectSequence = sequence;
        }
        int answer = 0;
        const bool replied = priv->sendAndWait(worker, &message, &answer, ShortWaitMs);
        if (cancelled(worker))
            return Cancelled;
        if (const int failed = outcome(replied, answer))
            return failed;
    }
    return 0;
}

int DanteDeviceSpecificsKestor::heldLink(DanteThreadItem* worker, int drops)
{
    setHandshakeDone(true, drops, true);
    uint32_t payload[2];
    MandolinMsg message{};
    message.payload = payload;
    priv->handlers.MandolinMsg_buildGetHardwareInfo(&message, uint8_t(priv->nextSequence()), 2);
    int answer = 0;
    const bool replied = priv->sendAndWait(worker, &message, &answer, HeldWaitMs);
    if (cancelled(worker))
        return Cancelled;
    return outcome(replied, answer);
}

int DanteDeviceSpecificsKestor::fullHandshake(DanteThreadItem* worker, int drops)
{
    setHandshakeDone(true, drops);
    uint32_t payload[Priv::RequestPayloadWords + 1];
    MandolinMsg message{};
    message.payload = payload;
    int answer = 0;
    // A run cancelled by a drop leaves the flag to the next connection's set-up.
    const auto done = [&](int result) {
        setHandshakeDone(false, drops);
        return result;
    };

    // Each request the device sends is expected before the message it
    // follows goes out: it may come in the same block as that message's reply.
    ExpectedRequest hardwareRequest(*priv, MANDOLIN_ID_GET_HARDWARE_INFO, worker);
    ExpectedRequest statusRequest(*priv, MANDOLIN_ID_GET_SYSTEM_STATUS, worker);
    ExpectedRequest eventRequest(*priv, MANDOLIN_ID_TRIGGER_SYSTEM_EVENT, worker);

    priv->handlers.MandolinMsg_buildConnect(&message, uint8_t(priv->nextSequence()), 0, 0);
    bool replied = priv->sendAndWait(worker, &message, &answer, ShortWaitMs);
    if (cancelled(worker))
        return done(Cancelled);
    if (const int failed = outcome(replied, answer))
        return done(failed);

    replied = hardwareRequest.await(ShortWaitMs);
    if (cancelled(worker))
        return done(Cancelled);
    if (!replied)
        return done(NoAnswer);
    const quint64 mac = localMacAddress();
    priv->handlers.MandolinMsg_buildHardwareInfoReply(&message, hardwareRequest.request().sequence,
                                                      OwnHardwareWord | (uint32_t(mac >> 32) & 0xFFFFu),
                                                      uint32_t(mac));
    priv->sendMessage(&message);

    replied = statusRequest.await(ShortWaitMs);
    if (cancelled(worker))
        return done(Cancelled);
    if (!replied)
        return done(NoAnswer);
    if (statusRequest.words() != 1 || statusRequest.request().payload[0] != MANDOLIN_STATUS_MAX_MSG_WORDS)
        return done(Unexpected);
    priv->handlers.MandolinMsg_buildMaxWordsReply(&message, statusRequest.request().sequence, OwnMaxMessageWords);
    priv->sendMessage(&message);

    uint32_t replyPayload[Priv::RequestPayloadWords + 1];
    MandolinMsg reply{};
    reply.payload = replyPayload;
    priv->handlers.MandolinMsg_buildGetMaxWords(&message, uint8_t(priv->nextSequence()));
    replied = priv->sendAndWait(worker, &message, &answer, ShortWaitMs, &reply, Priv::RequestPayloadWords);
    if (cancelled(worker))
        return done(Cancelled);
    if (const int failed = outcome(replied, answer))
        return done(failed);
    if (reply.length == 2 && reply.payload[1] >= MinDeviceMessageWords && reply.payload[1] <= MaxDeviceMessageWords)
        deviceMaxMessageWords = int(reply.payload[1]);

    replied = eventRequest.await(ShortWaitMs);
    if (cancelled(worker))
        return done(Cancelled);
    if (!replied)
        return done(NoAnswer);
    const MandolinMsg& event = eventRequest.request();
    if (eventRequest.words() != 2 || event.payload[0] != MANDOLIN_EVENT_CONNECT)
        return done(Unexpected);
    if (!(event.flags & MANDOLIN_FLAG_NO_REPLY)) {
        message.id = event.id;
        message.flags = uint8_t(event.flags | MANDOLIN_FLAG_REPLY);
        message.length = 1;
        message.payload[0] = 0;
        MandolinMsg_finalise(&message, event.sequence);
        priv->sendMessage(&message);
    }

    priv->handlers.MandolinMsg_buildGetHardwareInfo(&message, uint8_t(priv->nextSequence()), 2);
    priv->sendAndWait(worker, &message, &answer, ShortWaitMs);
    if (cancelled(worker))
        return done(Cancelled);
    priv->handlers.MandolinMsg_buildGetSoftwareInfo(&message, uint8_t(priv->nextSequence()));
    priv->sendAndWait(worker, &message, &answer, ShortWaitMs);
    if (cancelled(worker))
        return done(Cancelled);

    const int result = handshakeSetUp(worker);
    setHandshakeDone(true, drops);
    return result;
}

int DanteDeviceSpecificsKestor::handshakeSetUp(DanteThreadItem* worker)
{
    setTargetValue(QStringLiteral("ePID_DEVICE_LOGO_MODE"), LogoMode, ParamValue::IntTag);
    priv->sendApplicationEvent(ApplicationReady);

    TargetParameterMap status;
    for (const char* name : {"ePID_STATUS_ANGLE", "ePID_STATUS_ARRAY_ID_ABOVE", "ePID_STATUS_ARRAY_ID_BELOW",
                             "ePID_STATUS_ARRAY_INDEX", "ePID_STATUS_ARRAY_SIZE", "ePID_STATUS_ARRAY_MISMATCH"}) {
        int id = 0;
        if (lookupParameterId(StatusSection, QString::fromLatin1(name), &id))
            status[groupOfKind(StatusSection)][id] = Param();
    }
    readParameters(status, worker);

    // Devices of one array that connect together do not all answer at once.
    const quint64 random = QRandomGenerator::global()->generate();
    const qint64 pause = qint64(((random * PauseSpanMs) >> 32) + PauseFromMs);
    QElapsedTimer paused;
    paused.start();
    for (qint64 left = pause; worker && left > 0 && !worker->isCancelled(); left = pause - paused.elapsed())
        worker->waitForMessageReply(static_cast<unsigned long>(left));

    syncAllParameters(worker, false);

    if (!parameterListIds.empty()) {
        std::vector<uint32_t> ids(parameterListIds.begin(), parameterListIds.end());
        std::vector<uint32_t> payload(ids.size() + 2);
        MandolinMsg list{};
        list.payload = payload.data();
        priv->handlers.MandolinMsg_buildCreateParameterList(&list, uint8_t(priv->nextSequence()), ParameterList,
                                                            ids.data(), uint32_t(ids.size()));
        priv->sendMessage(&list);
    }
    priv->sendMeterSubscription(priv->subscribed ? MeterRate : 0);
    return 0;
}

} // namespace zok
