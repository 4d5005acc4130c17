/*
 * Polls the governor and the DSPs for their status, counts unanswered polls and turns DSP silence
 * and channel faults into a set of faulty channels. Each pollStatus() call judges the sequence
 * left by the call before, then stores a new one and sends the next request. The silence counts
 * feed governorSilentCount() and isDspSilent(), and faultChannels() builds on the latter.
 * Diagnostics are requested separately, with or without waiting for the reply.
 */
#include "devices/dante/DanteDeviceSpecificsYub.h"

#include "devices/dante/DanteDeviceSpecificsYubPrivate.h"
#include "devices/dante/YubParameterTransfer.h"

#include <QMutexLocker>
#include <QStringList>

#include <algorithm>

namespace zok {

namespace {

// A DSP is taken as silent from its second unanswered poll on, so one lost reply raises no fault.
enum { SilentFromPolls = 2, DiagnosticWaitMs = 2500, AllChannels = 0 };

struct PolledNode
{
    int bit;
    // -1 marks the governor. For a DSP it selects the entry in the sequence and silence arrays.
    int dspIndex;
};

const PolledNode pollOrder[] = {{DanteDeviceSpecificsYub::GovernorBit, -1},
                                {DanteDeviceSpecificsYub::Dsp1Bit, 0},
                                {DanteDeviceSpecificsYub::Dsp2Bit, 1},
                                {DanteDeviceSpecificsYub::Dsp3Bit, 2}};

// The product whose three DSPs keep an idle-LED setting each.
const QString threeDspProduct = QStringLiteral("QK5");

QStringList globalStatusNames(const QString& product)
{
    QStringList names{QStringLiteral("ePID_GLOBAL_FPERRORMASK"), QStringLiteral("ePID_GLOBAL_TILTX"),
                      QStringLiteral("ePID_GLOBAL_BPERRORMASK"), QStringLiteral("ePID_GLOBAL_TILTZ")};
    if (product == threeDspProduct)
        names << QStringLiteral("ePID_GLOBAL_DSP1_IDLEDFLAGS") << QStringLiteral("ePID_GLOBAL_DSP2_IDLEDFLAGS")
              << QStringLiteral("ePID_GLOBAL_DSP3_IDLEDFLAGS");
    else
        names << QStringLiteral("ePID_GLOBAL_IDLEDFLAGS");
    names << QStringLiteral("ePID_GLOBAL_TILTY") << QStringLiteral("ePID_GLOBAL_SMARTMUTETIME")
          << QStringLiteral("ePID_GLOBAL_TILTXTARE") << QStringLiteral("ePID_GLOBAL_MUTE")
          << QStringLiteral("ePID_GLOBAL_DC_INPUT_OVERRIDE_ENABLE")
          << QStringLiteral("ePID_GLOBAL_DC_INPUT_OVERRIDE_SOURCE")
          << QStringLiteral("ePID_GLOBAL_DC_PRESET_SELECT_ENABLE") << QStringLiteral("ePID_GLOBAL_DC_FAULT_ENABLE");
    return names;
}

} // namespace

void DanteDeviceSpecificsYub::pollStatus()
{
    const int mask = processorMask();
    for (const PolledNode& node : pollOrder) {
        if (!(mask & node.bit))
            continue;
        const bool governor = node.dspIndex < 0;
        bool announce = false;
        {
            QMutexLocker lock(&stateMutex);
            unsigned& unanswered = governor ? d->governorStatusSequence : d->dspStatusSequence[node.dspIndex];
            if (governor) {
                const int count = unanswered != 0 ? governorSilent + 1 : 0;
                // The governor's count is announced on every change: 0 to 1, 1 to 2 and 5 to 0
                // notify, 0 to 0 does not.
                announce = count != governorSilent;
                governorSilent = count;
            } else {
                unsigned& stored = d->dspSilent[node.dspIndex];
                const unsigned count = unanswered != 0 ? stored + 1 : 0;
                const bool wasSilent = stored >= SilentFromPolls;
                // A DSP is announced only when it crosses the threshold: 0 to 1 is quiet, 1 to 2
                // notifies, 2 to 3 is quiet and 3 to 0 notifies.
                announce = wasSilent != (count >= SilentFromPolls);
                stored = count;
            }
            // Overwrites the value judged above, so it must come after the count, and it is in
            // place before the request goes out.
            unanswered = d->nextSequence();
        }
        // Called with stateMutex released, as governorSilentCount() and faultChannels() lock it
        // too and may be called in response.
        if (announce)
            notifyChanged(false, true);
        const quint8 sequence = quint8(governor ? d->governorStatusSequence : d->dspStatusSequence[node.dspIndex]);
        yubtransfer::MessageRoom status;
        d->codec.MandolinMsg_buildGetSystemStatus10(&status.message, sequence);
        if (governor) {
            d->send(&status.message);
        } else {
            yubtransfer::MessageRoom nested;
            // A DSP gets the same status request nested in a message for its node, so index 2 goes
            // to NodeDsp1 + 2.
            d->codec.MandolinMsg_buildNested(&nested.message, sequence, &status.message,
                                             uint32_t(PrivateImpl::NodeDsp1 + node.dspIndex));
            d->send(&nested.message);
        }
    }

    int id = 0;
    const int group = groupIdOfKind(GlobalKind);
    TargetParameterMap request;
    {
        QMutexLocker lock(&parameterMutex);
        const ParameterGroup current = currentParameters.value(group);
        for (const QString& name : globalStatusNames(productName())) {
            // Names the dictionary lacks are passed over. The group is created only with its first
            // id, so an empty map means there is nothing to ask for.
            if (parameterId(GlobalKind, name, id))
                request[group].insert(id, current.value(id));
        }
    }
    if (!request.isEmpty())
        requestParameters(request, nullptr);
}

int DanteDeviceSpecificsYub::governorSilentCount()
{
    QMutexLocker lock(&stateMutex);
    return governorSilent;
}

bool DanteDeviceSpecificsYub::isDspSilent(int nodeBit) const
{
    for (const PolledNode& node : pollOrder) {
        // The index test keeps the governor's -1 from reaching the array; its bit gives false.
        if (node.bit == nodeBit && node.dspIndex >= 0)
            return d->dspSilent[node.dspIndex] >= SilentFromPolls;
    }
    return false;
}

QSet<int> DanteDeviceSpecificsYub::faultChannels()
{
    QSet<int> channels;
    {
        QMutexLocker lock(&stateMutex);
        // The lists may differ in length, and a missing entry is no fault. With sizes 4, 2 and 4,
        // index 3 can still add channel 4.
        const size_t count = std::max({temperatureFault.size(), secondFault.size(), amplifierProtect.size()});
        for (size_t i = 0; i < count; ++i) {
            const bool temperature = i < temperatureFault.size() && temperatureFault[i];
            const bool second = i < secondFault.size() && secondFault[i];
            const bool protect = i < amplifierProtect.size() && amplifierProtect[i] == 1;
            if (temperature || second || protect)
                channels.insert(int(i) + 1);
        }
    }
    for (const int bit : {int(Dsp1Bit), int(Dsp2Bit), int(Dsp3Bit)}) {
        if (isDspSilent(bit))
            channels.unite(dspChannels(bit));
    }
    return channels;
}

bool DanteDeviceSpecificsYub::hasFaultChannels()
{
    return !faultChannels().isEmpty();
}

// Without a worker, true says only that the request was sent. With one, it means that the wait
// succeeded and the reply carried error 0.
bool DanteDeviceSpecificsYub::readDiagnostics(DanteThreadItem* worker)
{
    yubtransfer::ReplyRecordScope reply(worker);
    yubtransfer::MessageRoom request;
    d->codec.MandolinMsg_buildGetDiagnostics(&request.message, d->nextSequence(), AllChannels);
    if (!worker) {
        d->send(&request.message);
        return true;
    }
    return d->sendAndWait(&request.message, worker, DiagnosticWaitMs) && reply.record.error == 0;
}

void DanteDeviceSpecificsYub::requestDiagnostics()
{
    readDiagnostics(nullptr);
}

} // namespace zok
