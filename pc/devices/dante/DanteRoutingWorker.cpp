#include "devices/dante/DanteRoutingWorker.h"

#include "devices/dante/DanteManagerMessage.h"
#include "devices/dante/DanteManagerPrivate.h"

#include <QMutexLocker>
#include <QReadLocker>
#include <QSet>

#include <algorithm>

namespace zok {
namespace danterouting {

namespace {

using Worker = DanteManager::PrivateImpl;
using Pending = Worker::PendingRoutingRequest;

// Status types of the routing messages a device sends.
enum : quint16 {
    TxChannelsChanged = 257,
    RxChannelsChanged = 258,
    TxFlowsChanged = 259,
    RxFlowsChanged = 260,
    PropertiesChanged = 261,
    RoutingReset = 262,
    RoutingReady = 288
};

constexpr int kTypeOffset = 2;
constexpr int kBitmapCountOffset = 8;
constexpr int kBitmapOffset = 10;
constexpr int kBitsPerByte = 8;
constexpr quint32 kAllComponents = (1u << DR_DEVICE_COMPONENT_COUNT) - 1;

const char kFlowNamePrefix[] = "ZOK Flow CH ";

Worker* workerOf(CmcContext* context)
{
    return static_cast<Worker*>(context->owner);
}

Worker* workerOf(dr_device* device)
{
    auto* context = static_cast<CmcContext*>(dr_device_get_context(device));
    return context ? workerOf(context) : nullptr;
}

quint16 bigEndian16(const quint8* bytes)
{
    return quint16((bytes[0] << 8) | bytes[1]);
}

QString nameOf(dr_device* device)
{
    return QString::fromUtf8(dr_device_get_name(device));
}

bool hasPendingRequest(const Worker& worker, const dr_device* device)
{
    return std::any_of(worker.pendingRoutingRequests.begin(), worker.pendingRoutingRequests.end(),
                       [device](const auto& entry) { return entry.second.device == device; });
}

bool belowLimit(dr_devices* routing)
{
    return dr_devices_requests_in_flight(routing) < dr_devices_request_limit(routing);
}

// A device may start a request: none of its own pending, and room left in
// the collection.
bool mayRequest(const Worker& worker, dr_device* device, dr_devices* routing)
{
    return !hasPendingRequest(worker, device) && belowLimit(routing);
}

void record(Worker& worker, dr_device* device, dr_request_id request)
{
    worker.routingRequestPending = 1;
    worker.pendingRoutingRequests[request] = Pending{worker.routingClock.elapsed(), device};
}

void forgetRequestsOf(Worker& worker, dr_device* device, bool cancel)
{
    for (auto it = worker.pendingRoutingRequests.begin(); it != worker.pendingRoutingRequests.end();) {
        if (it->second.device != device) {
            ++it;
            continue;
        }
        if (cancel)
            dr_device_cancel_request(device, it->first);
        it = worker.pendingRoutingRequests.erase(it);
    }
}

void closeDevice(Worker& worker, const QString& name)
{
    dr_device* device = worker.routingDevices.take(name);
    if (!device)
        return;
    forgetRequestsOf(worker, device, true);
    worker.postedRxStatus.remove(name);
    dr_device_close(device);
}

std::vector<quint32> rxStatusOf(dr_device* device)
{
    std::vector<quint32> states;
    const uint16_t count = dr_device_rxchannel_count(device);
    for (uint16_t index = 0; index < count; ++index)
        states.push_back(dr_rxchannel_get_status(dr_device_rxchannel_at(device, index)));
    return states;
}

// Only the kit's receive channels are compared: a device that cannot be
// read now (it failed, or is not active) has none, and that says nothing
// about the record's.
bool rxStatusDiffers(const std::vector<quint32>& posted, dr_device* device)
{
    const std::vector<quint32> states = rxStatusOf(device);
    for (size_t index = 0; index < states.size(); ++index) {
        if (index >= posted.size() || posted[index] != states[index])
            return true;
    }
    return false;
}

void postSnapshot(Worker& worker, dr_device* device, quint32 flags)
{
    auto* message = new DanteManagerMessage(DanteManagerMessage::DeviceUpdate);
    fillSnapshotFromRouting(device, message->device);
    message->changeFlags = flags;
    if (flags & DanteManagerMessage::RxChannelsChanged)
        worker.postedRxStatus[message->device.name()] = rxStatusOf(device);
    emit worker.manager->postMessage(message);
}

void expireRequests(Worker& worker, dr_devices* routing)
{
    if (dr_devices_requests_in_flight(routing) == 0) {
        worker.pendingRoutingRequests.clear();
        return;
    }
    const qint64 now = worker.routingClock.elapsed();
    for (auto it = worker.pendingRoutingRequests.begin(); it != worker.pendingRoutingRequests.end();) {
        if (now - it->second.issuedMs > worker.routingRequestTimeoutMs) {
            dr_device_cancel_request(it->second.device, it->first);
            it = worker.pendingRoutingRequests.erase(it);
        } else {
            ++it;
        }
    }
}

void openDevices(Worker& worker, CmcContext* context, dr_devices* routing, const QStringList& names)
{
    std::vector<uint32_t> indexes;
    if (const conmon_interface_list* list = context->client ? conmon_client_interfaces(context->client) : nullptr) {
        const uint32_t count = std::min<uint32_t>(list->count, CONMON_INTERFACES_MAX);
        for (uint32_t i = 0; i < count; ++i)
            indexes.push_back(list->interfaces[i].interfaceIndex);
    }
    for (const QString& name : names) {
        if (worker.routingDevices.contains(name))
            continue;
        const QByteArray utf8 = name.toUtf8();
        const dr_device_open_config config{utf8.constData(), indexes.size() > 0 ? indexes[0] : 0,
                                           indexes.size() > 1 ? indexes[1] : 0};
        dr_device* device = nullptr;
        if (dr_device_open_with_config(routing, &config, &device) != AUD_RESULT_OK)
            continue;
        dr_device_set_context(device, context);
        dr_device_set_changed_callback(device, routingDeviceChanged);
        worker.routingDevices.insert(name, device);
    }
}

dr_txchannel* txChannelById(dr_device* device, quint32 id)
{
    const uint16_t count = dr_device_txchannel_count(device);
    for (uint16_t index = 0; index < count; ++index) {
        dr_txchannel* channel = dr_device_txchannel_at(device, index);
        if (dr_txchannel_get_id(channel) == id)
            return channel;
    }
    return nullptr;
}

dr_rxchannel* rxChannelById(dr_device* device, quint32 id)
{
    const uint16_t count = dr_device_rxchannel_count(device);
    for (uint16_t index = 0; index < count; ++index) {
        dr_rxchannel* channel = dr_device_rxchannel_at(device, index);
        if (dr_rxchannel_get_id(channel) == id)
            return channel;
    }
    return nullptr;
}

// True when the task is done with, run or not.
bool runFlowTask(Worker& worker, dr_devices* routing, const Worker::DanteTask& task)
{
    dr_device* device = worker.routingDevices.value(task.texts[2], nullptr);
    // Before its channels are read a device would get a flow of empty
    // slots; the task waits for them like a subscription.
    if (!device || dr_device_get_state(device) != DR_DEVICE_STATE_ACTIVE ||
        dr_device_is_component_stale(device, DR_DEVICE_COMPONENT_TXCHANNELS) || !mayRequest(worker, device, routing))
        return false;
    QString name = QString::fromLatin1(kFlowNamePrefix);
    for (quint32 id : task.channelIds)
        name += QString::number(id);
    dr_txflow_config* config = nullptr;
    if (dr_txflow_config_new(device, 0, uint16_t(std::min<size_t>(task.channelIds.size(), UINT16_MAX)), &config) !=
        AUD_RESULT_OK)
        return true;
    bool filled = dr_txflow_config_set_name(config, name.toUtf8().constData()) == AUD_RESULT_OK;
    for (size_t slot = 0; filled && slot < task.channelIds.size(); ++slot) {
        if (dr_txchannel* channel = txChannelById(device, task.channelIds[slot]))
            filled = dr_txflow_config_add_channel(config, channel, uint16_t(slot)) == AUD_RESULT_OK;
    }
    if (!filled) {
        dr_txflow_config_discard(config);
        return true;
    }
    dr_request_id request = DR_REQUEST_ID_NONE;
    if (dr_txflow_config_commit(config, requestCompleted, &request) == AUD_RESULT_OK)
        record(worker, device, request);
    return true;
}

bool runSubscribeTask(Worker& worker, dr_devices* routing, const Worker::DanteTask& task)
{
    dr_device* device = worker.routingDevices.value(task.texts[0], nullptr);
    if (!device || dr_device_get_state(device) != DR_DEVICE_STATE_ACTIVE)
        return false;
    dr_rxchannel* found = nullptr;
    const uint16_t count = dr_device_rxchannel_count(device);
    for (uint16_t index = 0; index < count && !found; ++index) {
        dr_rxchannel* channel = dr_device_rxchannel_at(device, index);
        if (QString::fromUtf8(dr_rxchannel_get_name(channel)) == task.texts[1])
            found = channel;
    }
    if (!found || !mayRequest(worker, device, routing))
        return false;
    const QByteArray txChannel = task.texts[2].toUtf8();
    const QByteArray txDevice = task.texts[3].toUtf8();
    dr_request_id request = DR_REQUEST_ID_NONE;
    dr_rxchannel_subscribe(found, requestCompleted, &request, txChannel.isEmpty() ? nullptr : txChannel.constData(),
                           txDevice.isEmpty() ? nullptr : txDevice.constData());
    if (request != DR_REQUEST_ID_NONE)
        record(worker, device, request);
    return true;
}

void runTasks(Worker& worker, dr_devices* routing)
{
    QMutexLocker locker(&worker.taskMutex);
    auto& queue = worker.taskQueue;
    for (auto it = queue.begin(); it != queue.end();) {
        const bool done = it->kind == Worker::DanteTask::MulticastFlow ? runFlowTask(worker, routing, *it)
                                                                       : runSubscribeTask(worker, routing, *it);
        it = done ? queue.erase(it) : it + 1;
    }
}

void serveDevices(Worker& worker, dr_devices* routing)
{
    const QStringList names = worker.routingDevices.keys();
    for (const QString& name : names) {
        dr_device* device = worker.routingDevices.value(name);
        dr_request_id request = DR_REQUEST_ID_NONE;
        switch (dr_device_get_state(device)) {
        case DR_DEVICE_STATE_ERROR:
            closeDevice(worker, name);
            break;
        case DR_DEVICE_STATE_RESOLVED:
            if (mayRequest(worker, device, routing) &&
                dr_device_query_capabilities(device, requestCompleted, &request) == AUD_RESULT_OK)
                record(worker, device, request);
            break;
        case DR_DEVICE_STATE_ACTIVE:
            for (uint32_t component = 0; component < DR_DEVICE_COMPONENT_COUNT; ++component) {
                if (dr_device_is_component_stale(device, component) && mayRequest(worker, device, routing) &&
                    dr_device_update_component(device, requestCompleted, &request, component) == AUD_RESULT_OK)
                    record(worker, device, request);
            }
            break;
        default:
            break;
        }
    }
}

} // namespace

RoutingNotice parseRoutingNotice(const quint8* body, int size)
{
    RoutingNotice notice;
    if (!body || size < kTypeOffset + 2)
        return notice;
    notice.type = bigEndian16(body + kTypeOffset);
    switch (notice.type) {
    case TxChannelsChanged:
    case RxChannelsChanged: {
        if (size < kBitmapOffset)
            return notice;
        const int count = std::min<int>(bigEndian16(body + kBitmapCountOffset), size - kBitmapOffset);
        for (int byte = 0; byte < count; ++byte) {
            for (int bit = 0; bit < kBitsPerByte; ++bit) {
                if (body[kBitmapOffset + byte] & (1u << bit))
                    notice.channels.push_back(quint32(kBitsPerByte * byte + bit + 1));
            }
        }
        break;
    }
    case TxFlowsChanged:
        notice.components = 1u << DR_DEVICE_COMPONENT_TXFLOWS;
        break;
    case RxFlowsChanged:
        notice.components = 1u << DR_DEVICE_COMPONENT_RXFLOWS;
        break;
    case PropertiesChanged:
        notice.components = 1u << DR_DEVICE_COMPONENT_PROPERTIES;
        break;
    case RoutingReset:
    case RoutingReady:
        notice.components = kAllComponents;
        break;
    default:
        break;
    }
    return notice;
}

quint32 routingChangeFlags(quint32 kitChanges)
{
    struct Mapping
    {
        quint32 kit;
        quint32 flags;
    };
    static const Mapping mappings[] = {
        {DR_DEVICE_CHANGE_TXCHANNELS, DanteManagerMessage::TxChannelsChanged},
        {DR_DEVICE_CHANGE_RXCHANNELS, DanteManagerMessage::RxChannelsChanged},
        {DR_DEVICE_CHANGE_TXLABELS, DanteManagerMessage::TxChannelsChanged},
        {DR_DEVICE_CHANGE_TXFLOWS, DanteManagerMessage::RoutingChanged},
        {DR_DEVICE_CHANGE_RXFLOWS, DanteManagerMessage::RxChannelsChanged},
        {DR_DEVICE_CHANGE_PROPERTIES, DanteManagerMessage::RoutingChanged},
        {DR_DEVICE_CHANGE_ADDRESSES, DanteManagerMessage::RoutingChanged},
        {DR_DEVICE_CHANGE_CAPABILITIES, DanteManagerMessage::RoutingChanged},
        {DR_DEVICE_CHANGE_LATENCY, DanteManagerMessage::RoutingChanged},
    };
    quint32 flags = 0;
    for (const Mapping& mapping : mappings) {
        if (kitChanges & mapping.kit)
            flags |= mapping.flags;
    }
    return flags;
}

void routingTick(CmcContext* context, dr_devices* routing)
{
    Worker& worker = *workerOf(context);
    if (!worker.routingClock.isValid())
        worker.routingClock.start();
    expireRequests(worker, routing);

    QSet<QString> names;
    {
        QMutexLocker locker(&worker.nameSetMutex);
        names = worker.routingNames;
    }
    QStringList toOpen;
    for (const QString& name : names) {
        if (!worker.routingDevices.contains(name))
            toOpen << name;
    }
    const QStringList open = worker.routingDevices.keys();
    for (const QString& name : open) {
        if (!names.contains(name))
            closeDevice(worker, name);
    }
    if (!toOpen.isEmpty())
        openDevices(worker, context, routing, toOpen);
    runTasks(worker, routing);
    serveDevices(worker, routing);
}

void closeRoutingDevices(CmcContext* context, dr_devices*)
{
    Worker& worker = *workerOf(context);
    for (dr_device* device : qAsConst(worker.routingDevices))
        dr_device_close(device);
    worker.routingDevices.clear();
    worker.pendingRoutingRequests.clear();
    worker.postedRxStatus.clear();
}

void routingDeviceChanged(dr_device* device, uint32_t changes)
{
    if (Worker* worker = workerOf(device))
        postSnapshot(*worker, device, routingChangeFlags(changes));
}

void requestCompleted(dr_device* device, dr_request_id request, aud_result result)
{
    Worker* worker = workerOf(device);
    if (!worker)
        return;
    worker->routingRequestPending = 0;
    worker->routingRequestResult = result;
    const QString name = nameOf(device);
    bool known = false;
    {
        QReadLocker locker(&worker->tableLock);
        known = worker->unidentifiedTable.contains(name) || worker->liveTable.contains(name);
    }
    if (known && rxStatusDiffers(worker->postedRxStatus.value(name), device))
        postSnapshot(*worker, device, DanteManagerMessage::RxChannelsChanged);
    worker->pendingRoutingRequests.erase(request);
}

void applyRoutingNotice(dr_device* device, const RoutingNotice& notice)
{
    bool marked = false;
    for (quint32 id : notice.channels) {
        if (notice.type == TxChannelsChanged) {
            if (dr_txchannel* channel = txChannelById(device, id)) {
                dr_txchannel_mark_stale(channel);
                marked = true;
            }
        } else if (dr_rxchannel* channel = rxChannelById(device, id)) {
            dr_rxchannel_mark_stale(channel);
            marked = true;
        }
    }
    if (marked)
        dr_device_mark_component_stale(device, notice.type == TxChannelsChanged ? DR_DEVICE_COMPONENT_TXCHANNELS
                                                                                : DR_DEVICE_COMPONENT_RXCHANNELS);
    for (uint32_t component = 0; component < DR_DEVICE_COMPONENT_COUNT; ++component) {
        if (notice.components & (1u << component))
            dr_device_mark_component_stale(device, component);
    }
}

void applyRoutingChangeNotice(Worker* worker, const QString& sender, const quint8* body, int size)
{
    if (dr_device* device = worker->routingDevices.value(sender, nullptr))
        applyRoutingNotice(device, parseRoutingNotice(body, size));
}

} // namespace danterouting
} // namespace zok
