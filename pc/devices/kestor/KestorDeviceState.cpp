#include "core/MACAddress.h"
#include "core/StartupTables.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteManagerListener.h"
#include "devices/dante/LocalMacAddress.h"
#include "devices/kestor/DanteDeviceSpecificsKestorPriv.h"
#include "devices/kestor/KestorHardwareModels.h"
#include "devices/kestor/KestorReplyMsgUserData.h"
#include "service/services/DanteThreadItem.h"
#include "win/DebugOutput.h"

#include <QMutexLocker>

#include <atomic>
#include <functional>
#include <utility>

namespace zok {

namespace {

enum {
    // The CONNECT reply's array status: angle, size, index, above, below,
    // and, in the longer form, the two flip codes.
    StatusFirstWord = 4,
    StatusWords = 9,
    StatusWordsWithCodes = 11,
    FlipCode = 2,
    Flipped = 180,
    // Angles that turn a device upside down.
    UpsideDownFrom = 136,
    UpsideDownTo = 224,
    EventConnect = 0,
    EventQuiet = 5,
    LastEventNamed = 10,
    ImageBootloader = 1,
    ImageApplication = 2
};

// The keys of the neighbour records: above, below, and the flipped above.
enum { KeyAbove = 1, KeyBelow = 2, KeyAboveFlipped = 7 };

// Both halves together, so a reader never sees one of a half-written pair.
std::atomic<quint64> localMac{0};

QString idText(quint32 id)
{
    return QStringLiteral("%1:%2:%3:%4")
        .arg((id >> 24) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((id >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((id >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg(id & 0xFF, 2, 16, QLatin1Char('0'));
}

void tellChanged(DanteDevice* device)
{
    if (DanteManager* manager = DanteManager::existingInstance())
        for (DanteManagerListener* listener : manager->listeners())
            listener->deviceChanged(device);
}

DanteDevice* deviceNamed(const QString& name)
{
    DanteManager* manager = DanteManager::existingInstance();
    if (!manager)
        return nullptr;
    const QMap<QString, DanteDevice*> devices = manager->devices();
    for (DanteDevice* device : devices)
        if (device && device->name() == name)
            return device;
    return nullptr;
}

} // namespace

void DanteDeviceSpecificsKestor::Priv::handleHardwareInfo(const MandolinMsg* reply, uint32_t modelCode,
                                                          uint32_t macHigh, uint32_t macLow, uint32_t word2,
                                                          uint32_t word3)
{
    const int words = reply->payload ? reply->length : 0;
    // A short reply is still the reply its waiter waits for.
    if (words <= 1)
        win::outputDebugString(QString::asprintf("GET HARDWARE INFO reply of unexpected length %d\n", words));
    else if (macText.isEmpty()) {
        const quint64 mac = quint64(macHigh & 0xFFFF) << 32 | macLow;
        macText = formatMacBytes(quint8(mac >> 40), quint8(mac >> 32), quint8(mac >> 24), quint8(mac >> 16),
                                 quint8(mac >> 8), quint8(mac));
        owner->notifyChanged(false, true);
        refreshKestorNeighbours();
        hardwareModelCode = quint16(modelCode);
        hardwareVariant = words > 2 && (word2 & 1) ? 1 : 0;
        secondHardwareVariant = words > 3 ? qint64(word3) : -1;
    }
    handleReply(reply);
}

void DanteDeviceSpecificsKestor::Priv::handleSoftwareInfo(const MandolinMsg* reply, const int32_t* first,
                                                          const uint32_t* second, uint32_t count)
{
    // Entry 0 is the leading word; the pairs follow it.
    const uint32_t pairs = count > 0 ? count - 1 : 0;
    {
        QMutexLocker lock(&sequenceMutex);
        DanteThreadItem* worker = nullptr;
        if (KestorReplyMsgUserData* record = waiterRecord(reply->sequence, &worker)) {
            if (pairs >= 1) {
                record->softwareImageKind = first[1];
                record->softwareVersion = int(second[1]);
                for (uint32_t i = 2; i < count; ++i) {
                    record->componentIds.push_back(first[i]);
                    record->componentVersions.push_back(int(second[i]));
                }
            }
            if (reply->id == record->expectedId) {
                record->answered = true;
                worker->notifyReply();
            }
        }
    }
    if (pairs < 1)
        return;
    const int kind = first[1];
    bool changed = softwareImageKind.exchange(kind) != kind;
    int* version = kind == ImageApplication ? &applicationVersion
                   : kind == ImageBootloader ? &bootloaderVersion
                                             : nullptr;
    if (version && *version != int(second[1])) {
        *version = int(second[1]);
        changed = true;
    }
    if (changed)
        owner->notifyChanged(true, false);
    for (uint32_t i = 2; i < count; ++i) {
        const auto known = componentVersions.constFind(first[i]);
        if (known != componentVersions.cend() && *known == int(second[i]))
            continue;
        componentVersions.insert(first[i], int(second[i]));
        owner->notifyChanged(true, false);
    }
}

void DanteDeviceSpecificsKestor::Priv::handleSystemEventReply(const MandolinMsg* reply, uint32_t event)
{
    const int words = reply->payload ? reply->length : 0;
    if (event == EventConnect) {
        if (words >= StatusWords) {
            const uint32_t* status = reply->payload + StatusFirstWord;
            const bool codes = words >= StatusWordsWithCodes;
            owner->setArrayStatus(int(status[0]), int(status[1]), int(status[2]), status[3], status[4],
                                  codes ? int(status[5]) : 0, codes ? int(status[6]) : 0);
        }
    } else if (event != EventQuiet && event <= LastEventNamed) {
        win::outputDebugString(QStringLiteral("DevSpecsKestor: unhandled System Event Response: %1\n").arg(event));
    }
    handleReply(reply);
}

void DanteDeviceSpecificsKestor::applyStatusValues(int group, const uint32_t* ids, const uint32_t* values, int count)
{
    if (group < 0 || group != groupOfKind(StatusSection))
        return;
    int angle = priv->arrayAngle;
    int size = priv->arraySize;
    int index = priv->arrayIndex;
    quint32 above = priv->idAbove;
    quint32 below = priv->idBelow;
    const struct
    {
        const char* name;
        std::function<void(quint32)> take;
    } fields[] = {
        {"ePID_STATUS_ANGLE", [&](quint32 v) { angle = int(v); }},
        {"ePID_STATUS_ARRAY_INDEX", [&](quint32 v) { index = int(v); }},
        {"ePID_STATUS_ARRAY_SIZE", [&](quint32 v) { size = int(v); }},
        {"ePID_STATUS_ARRAY_ID_ABOVE", [&](quint32 v) { above = v; }},
        {"ePID_STATUS_ARRAY_ID_BELOW", [&](quint32 v) { below = v; }},
    };
    bool matched = false;
    for (const auto& field : fields) {
        int id = 0;
        if (!lookupParameterId(StatusSection, QString::fromLatin1(field.name), &id))
            continue;
        for (int i = 0; i < count; ++i)
            if (int(ids[i]) == id) {
                field.take(values[i]);
                matched = true;
            }
    }
    if (matched)
        setArrayStatus(angle, size, index, above, below, priv->aboveFlip, priv->belowFlip);
}

int DanteDeviceSpecificsKestor::statusAngle() const
{
    return priv->arrayAngle;
}

int DanteDeviceSpecificsKestor::runState() const
{
    return priv->runState;
}

void DanteDeviceSpecificsKestor::Priv::handleSystemStatusReply(const MandolinMsg* reply)
{
    // Word 0 is the sub-id; a reply of one value (the longest message) has no run state.
    if (!(reply->flags & MANDOLIN_FLAG_NACK) && reply->payload && reply->length > 2
        && runState.exchange(int(reply->payload[1])) != int(reply->payload[1]))
        owner->notifyChanged(true, false);
    handleReply(reply);
}

void DanteDeviceSpecificsKestor::setArrayStatus(int angle, int size, int index, quint32 above, quint32 below,
                                                int aboveCode, int belowCode)
{
    bool changed = updateNeighbourTexts(angle, above, below, aboveCode, belowCode);
    changed = changed || angle != priv->arrayAngle || size != priv->arraySize || index != priv->arrayIndex;
    priv->arrayAngle = angle;
    priv->arraySize = size;
    priv->arrayIndex = index;
    if (!changed)
        return;
    notifyChanged(false, true);
    refreshKestorNeighbours();
}

bool DanteDeviceSpecificsKestor::updateNeighbourTexts(int angle, quint32 above, quint32 below, int aboveCode,
                                                      int belowCode)
{
    priv->idAbove = above;
    priv->idBelow = below;
    QString upper = idText(above);
    QString lower = idText(below);
    int codeUp = aboveCode;
    int codeDown = belowCode;
    if (angle >= UpsideDownFrom && angle <= UpsideDownTo) {
        std::swap(upper, lower);
        std::swap(codeUp, codeDown);
    }
    bool changed = false;
    if (upper != priv->aboveText) {
        priv->aboveText = upper;
        priv->aboveFlip = codeUp == FlipCode ? Flipped : 0;
        changed = true;
    }
    if (lower != priv->belowText) {
        priv->belowText = lower;
        priv->belowFlip = codeDown == FlipCode ? Flipped : 0;
        changed = true;
    }
    return changed;
}

QString DanteDeviceSpecificsKestor::deviceNameForId(const QString& text)
{
    if (text.isEmpty())
        return QString();
    DanteManager* manager = DanteManager::existingInstance();
    if (!manager)
        return QString();
    const QMap<QString, DanteDevice*> devices = manager->devices();
    for (const DanteDevice* device : devices) {
        const auto* kestor = device ? dynamic_cast<const DanteDeviceSpecificsKestor*>(device->specifics()) : nullptr;
        if (kestor && kestor->priv->macText.endsWith(text))
            return device->name();
    }
    return QString();
}

void DanteDeviceSpecificsKestor::refreshKestorNeighbours()
{
    DanteManager* manager = DanteManager::existingInstance();
    if (!manager)
        return;
    const QMap<QString, DanteDevice*> devices = manager->devices();
    for (const DanteDevice* device : devices) {
        if (auto* kestor = device ? dynamic_cast<DanteDeviceSpecificsKestor*>(device->specifics()) : nullptr) {
            QMap<int, DanteNeighbor> neighbours;
            kestor->collectNeighbours(neighbours, nullptr);
        }
    }
}

bool DanteDeviceSpecificsKestor::collectNeighbours(QMap<int, DanteNeighbor>& neighbours, DanteThreadItem* worker)
{
    const QString aboveName = deviceNameForId(priv->aboveText);
    if (!aboveName.isEmpty())
        neighbours[priv->aboveFlip == Flipped ? KeyAboveFlipped : KeyAbove] = {aboveName, KeyBelow, 0, 0};
    // The below neighbour's own key for this device follows the flip of
    // the link between the two, which is the below one.
    const QString belowName = deviceNameForId(priv->belowText);
    if (!belowName.isEmpty())
        neighbours[KeyBelow] = {belowName, priv->belowFlip == Flipped ? KeyAboveFlipped : KeyAbove, 0, 0};
    if (worker)
        return true;
    DanteDevice* self = device();
    if (!self)
        return true;
    const QMap<int, DanteNeighbor> copy = neighbours;
    if (self->mergeNeighbors(copy))
        tellChanged(self);
    if (suppressesNeighbourMirroring())
        return true;
    for (auto entry = copy.constBegin(); entry != copy.constEnd(); ++entry) {
        DanteDevice* other = deviceNamed(entry->neighbor);
        if (!other)
            continue;
        int theirKey = entry->facingPosition;
        if (theirKey == 0) {
            theirKey = dantePositionCounterpart(entry.key());
            if (theirKey == 0)
                continue;
        }
        QMap<int, DanteNeighbor> mirrored;
        mirrored[theirKey] = {self->name(), entry.key(), 0, 0};
        if (other->mergeNeighbors(mirrored))
            tellChanged(other);
    }
    return true;
}

bool DanteDeviceSpecificsKestor::readNeighbours(QMap<int, DanteNeighbor>& neighbours, DanteThreadItem* worker)
{
    return collectNeighbours(neighbours, worker);
}

bool DanteDeviceSpecificsKestor::hardwareMatchesModel() const
{
    const int position = kestorHardwareModels().value(priv->hardwareModelCode, 0);
    if (position < 1 || position > int(kestorModelIds.size()))
        return false;
    return kestorModelIds[std::size_t(position - 1)] == modelId();
}

quint64 DanteDeviceSpecificsKestor::localMacAddress()
{
    quint64 known = localMac.load();
    if (known == 0) {
        known = firstInterfaceMacAddress();
        localMac.store(known);
    }
    return known;
}

} // namespace zok
