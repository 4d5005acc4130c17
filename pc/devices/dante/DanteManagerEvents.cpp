#include "devices/dante/DanteManagerEvents.h"

#include "core/MACAddress.h"
#include "devices/dante/DanteManagerMessage.h"
#include "devices/dante/DanteManagerPrivate.h"
#include "devices/dante/DanteRoutingWorker.h"
#include "devices/dante/DanteTxChannel.h"
#include "platform/dante/DanteDeviceStatus.h"

#include <QDebug>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <memory>

namespace zok {

const uint8_t danteOwnVendorId[CONMON_VENDOR_ID_BYTES] = {'Z', 'O', 'K', 0, 0, 0, 0, 0};

namespace danteevents {

namespace {

using Worker = DanteManager::PrivateImpl;

Worker* workerOf(CmcContext* context)
{
    return static_cast<Worker*>(context->owner);
}

CmcContext* contextOf(conmon_client* client)
{
    return static_cast<CmcContext*>(conmon_client_attached_context(client));
}

void post(Worker* worker, DanteManagerMessage* message)
{
    emit worker->manager->postMessage(message);
}

bool sameVendor(const uint8_t* first, const uint8_t* second)
{
    return std::memcmp(first, second, CONMON_VENDOR_ID_BYTES) == 0;
}

QString textOf(const char* bytes, size_t room)
{
    return QString::fromUtf8(bytes, int(strnlen(bytes, room)));
}

// A type-3 or type-4 message of what the header says of the sender, with a
// copy of the body; a body the kit reports longer than ours is cut.
DanteManagerMessage* relayed(quint32 type, const conmon_message_info* head, const conmon_message_data* body)
{
    auto* message = new DanteManagerMessage(type);
    std::memcpy(message->sourceId, head->sourceId, sizeof message->sourceId);
    message->sourceProcess = head->sourceProcess;
    message->device.setName(textOf(head->sourceName, sizeof head->sourceName));
    message->bodyLength = std::min<quint16>(head->bodySize, DanteManagerMessage::BodyBytes);
    std::memcpy(message->body, body->data, message->bodyLength);
    return message;
}

void takeTxChannels(DanteDevice& snapshot, const dante_browse_device& record)
{
    std::vector<std::unique_ptr<DanteTxChannel>> owned;
    std::vector<DanteTxChannel*> channels;
    const uint32_t count = std::min<uint32_t>(record.txChannelCount, DANTE_BROWSE_TX_CHANNELS_MAX);
    for (uint32_t index = 0; index < count; ++index) {
        const dante_browse_txchannel& source = record.txChannels[index];
        owned.push_back(std::make_unique<DanteTxChannel>());
        DanteTxChannel* channel = owned.back().get();
        channel->id = source.id;
        channel->name = textOf(source.name, sizeof source.name);
        channel->sampleRate = source.sampleRate;
        const uint32_t labels = std::min<uint32_t>(source.labelCount, DANTE_BROWSE_LABELS_MAX);
        for (uint32_t label = 0; label < labels; ++label)
            channel->appendLabel(new DanteLabel(textOf(source.labels[label], sizeof source.labels[label])));
        channels.push_back(channel);
    }
    snapshot.setTxChannels(channels);
}

} // namespace

int shouldStop(CmcContext* context)
{
    return workerOf(context)->stopFlag.load();
}

void sleepFor(CmcContext*, uint32_t milliseconds)
{
    QThread::msleep(milliseconds);
}

void lockQueues(CmcContext* context)
{
    workerOf(context)->queueMutex.lock();
}

void unlockQueues(CmcContext* context)
{
    workerOf(context)->queueMutex.unlock();
}

void postPollTickWhenDue(Worker* worker)
{
    if (worker->tickTimer.isValid() && worker->tickTimer.elapsed() <= 1000)
        return;
    worker->tickTimer.start();
    post(worker, new DanteManagerMessage(DanteManagerMessage::PollTick));
}

void runOneJob(Worker* worker)
{
    Worker::Job* job = nullptr;
    {
        QMutexLocker locker(&worker->jobMutex);
        if (worker->jobQueue.empty())
            return;
        job = worker->jobQueue.front();
        worker->jobQueue.erase(worker->jobQueue.begin());
    }
    job->run(&worker->context);
}

void periodic(CmcContext* context)
{
    Worker* worker = workerOf(context);
    postPollTickWhenDue(worker);
    runOneJob(worker);
}

void controlMessage(conmon_client* client, const conmon_message_info* head, const conmon_message_data* body)
{
    Worker* worker = workerOf(contextOf(client));
    if (sameVendor(head->vendorId, danteOwnVendorId))
        post(worker, relayed(DanteManagerMessage::VendorMessage, head, body));
}

namespace {

// The platform's own peak levels are for a developer watching the debug
// output; nothing in the program uses them.
void showPlatformLevels(const conmon_message_info* head, const conmon_message_data* body)
{
    dante_metering_levels levels;
    if (!dante_metering_read(body->data, std::min<uint16_t>(head->bodySize, CONMON_MESSAGE_MAX_BODY_SIZE), &levels))
        return;
    for (uint16_t i = 0; i < levels.txCount; ++i)
        qDebug().noquote() << QStringLiteral("tx %1: %2").arg(i).arg(levels.tx[i]);
    for (uint16_t i = 0; i < levels.rxCount; ++i)
        qDebug().noquote() << QStringLiteral("rx %1: %2").arg(i).arg(levels.rx[i]);
}

} // namespace

void monitoringMessage(conmon_client* client, const conmon_message_info* head, const conmon_message_data* body)
{
    Worker* worker = workerOf(contextOf(client));
    const bool own = sameVendor(head->vendorId, danteOwnVendorId);
    const bool audinate = sameVendor(head->vendorId, CONMON_VENDOR_ID_AUDINATE);
    if (own && (head->channel == CONMON_CHANNEL_STATUS || head->channel == CONMON_CHANNEL_METERING)) {
        post(worker, relayed(DanteManagerMessage::VendorMessage, head, body));
    } else if (audinate && head->channel == CONMON_CHANNEL_STATUS) {
        danterouting::applyRoutingChangeNotice(worker, textOf(head->sourceName, sizeof head->sourceName), body->data,
                                               std::min<uint16_t>(head->bodySize, CONMON_MESSAGE_MAX_BODY_SIZE));
        post(worker, relayed(DanteManagerMessage::StatusMessage, head, body));
    } else if (audinate && head->channel == CONMON_CHANNEL_METERING) {
        showPlatformLevels(head, body);
    }
}

void networksChanged(conmon_client* client)
{
    Worker* worker = workerOf(contextOf(client));
    auto* message = new DanteManagerMessage(DanteManagerMessage::InterfacesChanged);
    if (const conmon_interface_list* list = conmon_client_interfaces(client)) {
        const uint32_t count = std::min<uint32_t>(list->count, CONMON_INTERFACES_MAX);
        message->interfaces.assign(list->interfaces, list->interfaces + count);
    }
    post(worker, message);
}

void browseDevice(dante_browse* browse, const dante_browse_device* record, uint32_t event)
{
    if (record->status != 0)
        return;
    auto* context = static_cast<CmcContext*>(dante_browse_attached_context(browse));
    quint32 type = DanteManagerMessage::DeviceFound;
    if (event == DANTE_BROWSE_DEVICE_CHANGED)
        type = DanteManagerMessage::DeviceUpdate;
    else if (event == DANTE_BROWSE_DEVICE_REMOVED)
        type = DanteManagerMessage::DeviceGone;

    auto* message = new DanteManagerMessage(type);
    DanteDevice& snapshot = message->device;
    snapshot.setName(textOf(record->name, sizeof record->name));
    snapshot.setDefaultName(textOf(record->defaultName, sizeof record->defaultName));
    takeTxChannels(snapshot, *record);
    message->changeFlags = DanteManagerMessage::DefaultNameChanged;

    // The computer's own Dante interface: its id is the MAC the client
    // reported, as no status message of its own will bring one.
    static const uint8_t noMac[6] = {};
    const QString localName = textOf(context->localDeviceName, sizeof context->localDeviceName);
    if (snapshot.id().isEmpty() && snapshot.name() == localName &&
        std::memcmp(context->localMac, noMac, sizeof noMac) != 0) {
        const uint8_t* mac = context->localMac;
        snapshot.setId(formatMacBytes(mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]));
        message->changeFlags |= DanteManagerMessage::IdChanged;
    }
    post(workerOf(context), message);
}

void routingReset(CmcContext* context)
{
    post(workerOf(context), new DanteManagerMessage(DanteManagerMessage::ForgetDevices));
}

} // namespace danteevents
} // namespace zok
