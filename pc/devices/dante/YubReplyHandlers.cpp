#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsYubPrivate.h"
#include "devices/dante/DanteMeterListener.h"
#include "devices/dante/YubReplyMsgUserData.h"
#include "service/services/DanteThreadItem.h"

#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zok {

namespace {

enum : uint32_t {
    DiagnosticRecordWords = 4,
    ProtectBit = 1u << 0,
    TemperatureFaultBit = 1u << 4,
    DspUnresponsiveBit = 1u << 6,
    SweepRunning = 2,
    ProcessFilesDetailState = 2,
    FileDataFixedWords = 4
};

DanteDeviceSpecificsYub::PrivateImpl* implOf(void* user)
{
    return static_cast<DanteDeviceSpecificsYub::PrivateImpl*>(user);
}

template <typename T>
bool store(std::vector<T>& vector, size_t index, T value)
{
    if (vector.size() <= index)
        vector.resize(index + 1);
    if (vector[index] == value)
        return false;
    vector[index] = value;
    return true;
}

qint8 signedByte(uint32_t word)
{
    return static_cast<qint8>(static_cast<quint8>(word >> 16));
}

// MANDOLIN's refusal of a message whose data is unusable.
const int ErrorInvalidData = 12;

enum : uint32_t { ParameterModeShift = 28, ParameterModePairs = 2, ParameterCountShift = 16, ParameterCountMask = 0x7F };

struct ParameterValues
{
    int group;
    const uint32_t* ids;
    const uint32_t* values;
    uint32_t count;
};

// A reply of id-value pairs ends on a value; one of a first id and values
// holds as many values as its addressing word counts.
bool carriesEveryValue(const MandolinMsg* message, uint32_t count)
{
    if (count == 0)
        return false;
    const uint32_t addressing = message->payload[1];
    if (addressing >> ParameterModeShift == ParameterModePairs)
        return message->length % 2 == 1;
    return count >= ((addressing >> ParameterCountShift) & ParameterCountMask);
}

bool valueFits(const Param& entry, uint32_t value)
{
    switch (entry.value().tag) {
    case ParamValue::BoolTag:
        return value <= 1;
    case ParamValue::FloatTag: {
        float number = 0;
        std::memcpy(&number, &value, sizeof number);
        return std::isfinite(number);
    }
    default:
        return true;
    }
}

void storeValue(Param& entry, uint32_t value)
{
    switch (entry.value().tag) {
    case ParamValue::IntTag:
        entry.setInt(value);
        break;
    case ParamValue::FloatTag: {
        float number = 0;
        std::memcpy(&number, &value, sizeof number);
        entry.setFloat(number);
        break;
    }
    case ParamValue::BoolTag:
        entry.setBool(value != 0);
        break;
    default:
        break;
    }
}

// Every value is checked before any is stored, so a refused message leaves
// the group as it was. An id the group lacks is refused in a reply, which
// holds only what was asked for; a push adds it.
bool storeValues(ZOKDeviceParameterInterface::ParameterGroup& group, const ParameterValues& received,
                 bool addsUnknown, ZOKDeviceParameterInterface::ParameterGroup& written)
{
    for (uint32_t i = 0; i < received.count; ++i) {
        const auto entry = group.constFind(int(received.ids[i]));
        if (entry == group.cend()) {
            if (!addsUnknown)
                return false;
            continue;
        }
        if (!valueFits(*entry, received.values[i]))
            return false;
    }
    for (uint32_t i = 0; i < received.count; ++i) {
        auto found = group.find(int(received.ids[i]));
        // A new entry keeps the word as it came: its type is not known here.
        if (found == group.end())
            found = group.insert(int(received.ids[i]), Param(uint32_t(0), 0u, 0u, 0u));
        Param& entry = *found;
        storeValue(entry, received.values[i]);
        written.insert(int(received.ids[i]), entry);
    }
    return true;
}

} // namespace

DanteDeviceSpecificsYub::PrivateImpl::PrivateImpl(DanteDeviceSpecificsYub* owner) : owner(owner)
{
    registerHandlers();
}

void DanteDeviceSpecificsYub::PrivateImpl::registerHandlers()
{
    codec.MandolinHandlers_setParameterValues(&onParameterValues, this);
    codec.MandolinHandlers_setSoftwareInfoReply(&onSoftwareInfo, this);
    codec.MandolinHandlers_setFileDataReply(&onFileData, this);
    codec.MandolinHandlers_setFileOpenResult(&onFileOpen, this);
    codec.MandolinHandlers_setFileInfoReply(&onFileInfo, this);
    codec.MandolinHandlers_setProcessFilesReply(&onProcessFiles, this);
    codec.MandolinHandlers_setMicSweepReply(&onMicSweep, this);
    codec.MandolinHandlers_setDiagnosticReply(&onDiagnostic, this);
    codec.MandolinHandlers_setApiStateReply(&onApiState, this);
    codec.MandolinHandlers_setTiltRequest(&onTilt, this);
    codec.MandolinHandlers_setAnyReply(&onAnyReply, this);
}

template <typename Store>
bool DanteDeviceSpecificsYub::PrivateImpl::routeReply(const MandolinMsg* message, Store store)
{
    QMutexLocker lock(&replyMutex);
    DanteThreadItem* worker = pendingReplies.value(message->sequence, nullptr);
    if (!worker)
        return false;
    auto* record = dynamic_cast<YubReplyMsgUserData*>(worker->replyUserData());
    if (!record)
        return false;
    store(*record);
    if (message->id == record->awaitedId)
        worker->notifyReply();
    return true;
}

void DanteDeviceSpecificsYub::PrivateImpl::announceChange()
{
    owner->notifyChanged(false, true);
}

void DanteDeviceSpecificsYub::PrivateImpl::onParameterValues(const MandolinMsg* message, uint32_t group,
                                                             const uint32_t* ids, const uint32_t* values,
                                                             uint32_t count, void* user)
{
    PrivateImpl* self = implOf(user);
    DanteDeviceSpecificsYub* owner = self->owner;
    const bool isReply = message->flags & MANDOLIN_FLAG_REPLY;
    const uint32_t meterGroup = owner->groupIdsKnown ? uint32_t(owner->meterGroup) : 0u;
    if (group == meterGroup) {
        if (DanteDevice* device = owner->device()) {
            for (uint32_t i = 0; i < count && ids[i] != 0; ++i) {
                for (DanteMeterListener* listener : device->meterListeners())
                    listener->meterValue(ids[i], values[i]);
            }
        }
        if (isReply)
            self->routeReply(message, [](YubReplyMsgUserData&) {});
        return;
    }

    const ParameterValues received{int(group), ids, values, count};
    const bool whole = carriesEveryValue(message, count);
    // What this message set, merged once the reply mutex is free again: the
    // merge announces a change, whose listeners may ask for state under it.
    ZOKDeviceParameterInterface::ParameterGroup written;
    const bool waited = isReply && self->routeReply(message, [&](YubReplyMsgUserData& record) {
        ZOKDeviceParameterInterface::TargetParameterMap& target =
            record.parameterTarget ? *record.parameterTarget : record.parameters;
        auto stored = target.find(received.group);
        // Only what the download asked for is taken.
        if (!whole || stored == target.end() || !storeValues(*stored, received, false, written))
            record.error = ErrorInvalidData;
    });
    if (!waited && whole) {
        ZOKDeviceParameterInterface::ParameterGroup current;
        {
            QMutexLocker lock(&owner->parameterMutex);
            current = owner->currentParameters.value(received.group);
        }
        storeValues(current, received, true, written);
    }
    if (!written.isEmpty())
        owner->mergeCurrentParameters({{received.group, written}});
}

void DanteDeviceSpecificsYub::PrivateImpl::onSoftwareInfo(const MandolinMsg* message, const int32_t* kinds,
                                                          const uint32_t* versions, uint32_t count, void* user)
{
    PrivateImpl* self = implOf(user);
    self->routeReply(message, [&](YubReplyMsgUserData& record) {
        // A refusal carries its code where the pairs would be.
        if (message->flags & MANDOLIN_FLAG_NACK) {
            record.error = int(self->codec.MandolinMsg_nackCode(message));
            return;
        }
        for (uint32_t i = 0; i < count; ++i) {
            record.softwareKinds.push_back(uint32_t(kinds[i]));
            record.softwareVersions.push_back(versions[i]);
        }
        if (count > 1) {
            record.softwareKind2 = uint32_t(kinds[1]);
            record.softwareVersion2 = versions[1];
        }
    });
}

void DanteDeviceSpecificsYub::PrivateImpl::onFileData(const MandolinMsg* message, uint32_t, uint32_t, uint32_t,
                                                      uint32_t word3, const uint32_t* data, void* user)
{
    implOf(user)->routeReply(message, [&](YubReplyMsgUserData& record) {
        if (!data)
            return;
        // The payload words are host order; the file's bytes ride in wire order.
        const uint32_t room = 4u * (message->length - FileDataFixedWords);
        const uint32_t bytes = std::min({word3, room, uint32_t(YubReplyMsgUserData::FileChunkBytes)});
        for (uint32_t i = 0; i < bytes; ++i)
            record.fileChunk[i] = quint8(data[i / 4] >> (24 - 8 * (i % 4)));
        record.fileChunkBytes = int(bytes);
    });
}

void DanteDeviceSpecificsYub::PrivateImpl::onFileOpen(const MandolinMsg* message, bool opened, uint32_t word1,
                                                      void* user)
{
    implOf(user)->routeReply(message, [&](YubReplyMsgUserData& record) {
        if (opened) {
            record.fileHandle = int(word1);
        } else {
            record.fileError = int(word1);
            record.fileHandle = -1;
        }
    });
}

void DanteDeviceSpecificsYub::PrivateImpl::onFileInfo(const MandolinMsg* message, int32_t state, int32_t crc,
                                                      int32_t length, void* user)
{
    implOf(user)->routeReply(message, [&](YubReplyMsgUserData& record) {
        record.infoWords[0] = state;
        record.infoWords[1] = crc;
        record.infoWords[2] = length;
        if (message->length > 4) {
            if (state == 0)
                record.error = crc;
        } else {
            record.error = crc;
        }
    });
}

void DanteDeviceSpecificsYub::PrivateImpl::onProcessFiles(const MandolinMsg* message, uint32_t state,
                                                          uint32_t percent, void* user)
{
    implOf(user)->routeReply(message, [&](YubReplyMsgUserData& record) {
        record.eventResult = int(state);
        record.eventDetail = state == ProcessFilesDetailState ? int(percent) : 0;
    });
}

void DanteDeviceSpecificsYub::PrivateImpl::onMicSweep(const MandolinMsg* message, uint32_t code, uint32_t percent,
                                                      const uint8_t* results, void* user)
{
    implOf(user)->routeReply(message, [&](YubReplyMsgUserData& record) {
        record.eventResult = int(code);
        record.eventDetail = int(percent);
        if (code != SweepRunning)
            return;
        if (results) {
            std::memcpy(record.sweepData, results, YubReplyMsgUserData::SweepBytes);
            int word = 0;
            std::memcpy(&word, results + YubReplyMsgUserData::SweepBytes, sizeof word);
            record.sweepWord = word;
        } else {
            record.sweepData[0] = 0;
        }
    });
}

void DanteDeviceSpecificsYub::PrivateImpl::onDiagnostic(const MandolinMsg* message, const uint32_t* words,
                                                        uint32_t count, void* user)
{
    PrivateImpl* self = implOf(user);
    DanteDeviceSpecificsYub* owner = self->owner;
    bool changed = false;
    {
        QMutexLocker lock(&owner->stateMutex);
        for (uint32_t channel = 0; channel + 1 <= count / DiagnosticRecordWords; ++channel) {
            const uint32_t* record = words + channel * DiagnosticRecordWords;
            changed |= store(owner->amplifierProtect, channel, quint8(record[1] & ProtectBit ? 1 : 0));
            changed |= store(owner->temperatureFault, channel, bool(record[1] & TemperatureFaultBit));
            changed |= store(owner->dspUnresponsive, channel, bool(record[1] & DspUnresponsiveBit));
            changed |= store(owner->secondFault, channel, false);
            changed |= store(owner->amplifierTemperature, channel, signedByte(record[2]));
            changed |= store(owner->amplifierImpedance, channel, signedByte(record[3]));
        }
    }
    self->routeReply(message, [](YubReplyMsgUserData&) {});
    if (changed)
        self->announceChange();
}

void DanteDeviceSpecificsYub::PrivateImpl::onApiState(const MandolinMsg*, bool on, void* user)
{
    PrivateImpl* self = implOf(user);
    const quint8 state = on ? 1 : 0;
    if (self->apiEnabled == state)
        return;
    self->apiEnabled = state;
    self->announceChange();
}

void DanteDeviceSpecificsYub::PrivateImpl::onTilt(const MandolinMsg*, float x, float y, void* user)
{
    PrivateImpl* self = implOf(user);
    bool changed = false;
    {
        QMutexLocker lock(&self->replyMutex);
        changed = self->tiltX != x || self->tiltY != y;
        self->tiltX = x;
        self->tiltY = y;
    }
    if (changed)
        self->announceChange();
}

void DanteDeviceSpecificsYub::PrivateImpl::onAnyReply(const MandolinMsg* message, void* user)
{
    PrivateImpl* self = implOf(user);
    const uint32_t* words = message->payload;
    const bool refused = message->flags & MANDOLIN_FLAG_NACK;
    if (message->id == MANDOLIN_ID_GET_SYSTEM_STATUS && !refused && words && message->length >= 2
        && words[0] == MANDOLIN_STATUS_10) {
        self->onSnapshotStatus(message, words[1]);
        return;
    }
    // A parameter reply reaches this handler only when it could not be read.
    if (message->id == MANDOLIN_ID_GET_APPLICATION_PARAMETER && !refused) {
        self->routeReply(message, [](YubReplyMsgUserData& record) { record.error = ErrorInvalidData; });
        return;
    }
    self->routeReply(message, [&](YubReplyMsgUserData& record) {
        if (message->length > YubReplyMsgUserData::ReplyPayloadWords) {
            record.error = YubReplyMsgUserData::ErrorReplyTooLarge;
            return;
        }
        uint32_t* room = record.replyMessage.payload;
        record.replyMessage = *message;
        record.replyMessage.payload = room;
        if (message->payload)
            std::memcpy(room, message->payload, 4u * (message->length + 1u));
        if (message->flags & MANDOLIN_FLAG_NACK)
            record.error = int(self->codec.MandolinMsg_nackCode(message));
    });
}

void DanteDeviceSpecificsYub::PrivateImpl::onSnapshotStatus(const MandolinMsg* message, quint32 crc)
{
    const uint32_t node = codec.MandolinHandlers_lastNode();
    const bool governor = node == 0 || node == NodeGovernor;
    if (!governor && (node < NodeDsp1 || node >= NodeDsp1 + DspCount))
        return;
    bool synchronised = false;
    const bool waited = routeReply(message, [&](YubReplyMsgUserData& record) {
        record.softwareVersions.push_back(crc);
        if (governor && crc == record.expectedCrc && crc != synchronisedCrc) {
            synchronisedCrc = crc;
            synchronised = true;
        }
    });
    quint32& stored = governor ? governorCrc : dspCrc[node - NodeDsp1];
    unsigned& unanswered = governor ? governorStatusSequence : dspStatusSequence[node - NodeDsp1];
    const bool changed = stored != crc;
    stored = crc;
    if (!waited && message->sequence == unanswered)
        unanswered = 0;
    if (changed)
        announceChange();
    if (synchronised)
        owner->notifyChanged(true, true);
}

} // namespace zok
