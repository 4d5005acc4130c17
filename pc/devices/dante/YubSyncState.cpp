/*
 * Decides whether the device holds what the PC wants it to hold, and logs where the two differ.
 * syncState() works mainly from CRCs and gives 0 for in sync, 1 for out of sync and 2 when it
 * cannot tell yet. syncDetails() compares the uploaded maps with the device's current values and
 * returns the differences as bits. Both also check the input's network routing. The CRCs and the
 * current and local maps are copied under their mutexes first, and the locks are released before
 * anything is compared.
 */
#include "devices/dante/DanteDeviceSpecificsYub.h"

#include "core/WorkspaceSettings.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsYubPrivate.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteRxChannel.h"
#include "devices/dante/DanteTxChannel.h"
#include "devices/dante/ParameterDefinitionLookup.h"
#include "devices/dante/ProductInputSources.h"

#include <QMutexLocker>

namespace zok {

namespace {

const QString inputSourceName = QStringLiteral("ePID_SNAPSHOT_INPUT1_AUDIOSRC");
const QString networkSourcePrefix = QStringLiteral("net");

struct DspNode
{
    int bit;
    int index;
};

const DspNode dspNodes[] = {{DanteDeviceSpecificsYub::Dsp1Bit, 0},
                            {DanteDeviceSpecificsYub::Dsp2Bit, 1},
                            {DanteDeviceSpecificsYub::Dsp3Bit, 2}};

QString valueText(const ParamValue& value)
{
    switch (value.kind()) {
    case ParamValue::FloatTag:
        // Six significant digits: 0.1234567 and 0.1234568 differ as values, yet both are logged as
        // 0.123457.
        return QString::number(double(value.floatPayload()), 'g', 6);
    case ParamValue::BoolTag:
        return value.boolPayload() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return QString::number(value.intPayload());
    }
}

} // namespace

int DanteDeviceSpecificsYub::syncState(const QSet<QString>& ids)
{
    QSet<int> channels;
    for (const QString& id : ids) {
        bool ok = false;
        const int channel = id.toInt(&ok);
        if (ok)
            channels.insert(channel);
    }
    return syncState(channels);
}

int DanteDeviceSpecificsYub::syncState(const QSet<int>& channels)
{
    quint32 governor = 0;
    quint32 dsps[PrivateImpl::DspCount] = {};
    {
        QMutexLocker lock(&stateMutex);
        // There is no verdict while the busy count is above zero or before the governor's CRC is
        // known; a CRC of 0 stands for unknown.
        if (d->busyCount != 0 || d->governorCrc == 0)
            return 2;
        governor = d->governorCrc;
        for (unsigned i = 0; i < PrivateImpl::DspCount; ++i)
            dsps[i] = d->dspCrc[i];
    }
    if (inputSubscriptionBroken())
        return 1;
    TargetParameterMap design;
    {
        QMutexLocker lock(&parameterMutex);
        design = localParameters;
    }
    const quint32 local = snapshotCrc(design);
    const bool internal = isInternalMode();
    const int mask = processorMask();
    bool dspsEqual = true;
    for (const DspNode& node : dspNodes) {
        if (!(mask & node.bit))
            continue;
        const QSet<int> driven = dspChannels(node.bit);
        // A DSP may differ when every channel it drives is in the given set: with channels 1 and 2
        // driven, {1, 2, 5} excuses it and {1} does not. The empty test is needed because every
        // set contains the empty set, which would excuse a DSP that drives nothing.
        if (!driven.isEmpty() && channels.contains(driven))
            continue;
        if (dsps[node.index] == governor)
            continue;
        dspsEqual = false;
        if (internal)
            logDspCrc(node.index + 1, QStringLiteral("Unsynchronized"), governor, dsps[node.index]);
    }
    if (local != governor) {
        // Called for its log lines only; the result here is 1 whatever it finds.
        if (internal)
            syncDetails(true);
        return 1;
    }
    return dspsEqual && checkInputRouting(internal) ? 0 : 1;
}

int DanteDeviceSpecificsYub::syncDetails(bool report)
{
    quint32 governor = 0;
    quint32 dsps[PrivateImpl::DspCount] = {};
    {
        QMutexLocker lock(&stateMutex);
        // A result of 0 also covers the case where nothing was compared: the uploaded maps are
        // held against the device only while the synchronised CRC is known and equals the
        // governor's.
        if (d->busyCount != 0 || d->governorCrc == 0 || d->synchronisedCrc == 0
            || d->synchronisedCrc != d->governorCrc)
            return 0;
        governor = d->governorCrc;
        for (unsigned i = 0; i < PrivateImpl::DspCount; ++i)
            dsps[i] = d->dspCrc[i];
    }
    if (report)
        logSyncLine(QStringLiteral("Checking Sync Details..."));
    TargetParameterMap current;
    TargetParameterMap design;
    {
        QMutexLocker lock(&parameterMutex);
        current = currentParameters;
        design = localParameters;
    }
    int differences = 0;
    if (!compareParameterMaps(d->uploadedEq, current, report, QStringLiteral("EQ")))
        differences |= EqDiffers;
    // When the parameters already differ, the routing is not checked and its log lines do not
    // appear; both set the same bit.
    if (!compareParameterMaps(d->uploadedInput, current, report, QStringLiteral("Input: Params"))
        || !checkInputRouting(report))
        differences |= InputDiffers;
    if (inputSubscriptionBroken())
        differences |= SubscriptionBroken;
    if (!compareParameterMaps(d->uploadedVelmaric, current, report, QStringLiteral("Velmaric")))
        differences |= VelmaricDiffers;
    const int mask = processorMask();
    for (const DspNode& node : dspNodes) {
        if (!(mask & node.bit) || dsps[node.index] == governor)
            continue;
        differences |= DspCrcDiffers;
        if (report)
            logDspCrc(node.index + 1, QStringLiteral("Unsynchronized"), governor, dsps[node.index]);
    }
    // With no difference found, the PC's local values are compared as well, for the log only: a
    // value that differs from the device is reported, but the result stays 0.
    if (differences == 0 && (report || isInternalMode()))
        compareParameterMaps(current, design, true, QString());
    return differences;
}

// Looks up each entry of the first map in the second and stops at the first mismatch, so at most
// one line is logged per call. The test runs one way: with first {1: 5} and second {1: 5, 2: 7} it
// gives true, and with the two swapped false. A missing group or id gives false without a log
// line.
bool DanteDeviceSpecificsYub::compareParameterMaps(const TargetParameterMap& first, const TargetParameterMap& second,
                                                   bool report, const QString& prefix)
{
    TargetParameterMap clamped;
    const TargetParameterMap& map = clampSnapshotGains(first, clamped) ? clamped : first;
    for (auto group = map.cbegin(); group != map.cend(); ++group) {
        const auto other = second.constFind(group.key());
        if (other == second.cend())
            return false;
        for (auto entry = group->cbegin(); entry != group->cend(); ++entry) {
            const auto counterpart = other->constFind(entry.key());
            if (counterpart == other->cend())
                return false;
            if (entry->value() == counterpart->value())
                continue;
            if (report) {
                const bool named = !(groupIdsKnown && group.key() == meterGroup);
                const QString segment = groupIdsKnown && group.key() == globalGroup ? QStringLiteral("global")
                                                                                     : QStringLiteral("snapshot");
                const QString name = named ? parameterNameAt(parameterDictionary(), segment, entry.key()) : QString();
                const QString label = name.isEmpty()
                                          ? QStringLiteral("Parameter[%1:%2]:").arg(group.key()).arg(entry.key())
                                          : QStringLiteral("%1:").arg(name);
                const QString text = QStringLiteral("%1 Local %2 <> Remote %3")
                                         .arg(label, valueText(entry->value()), valueText(counterpart->value()));
                logSyncLine(prefix.isEmpty() ? text : QStringLiteral("%1: %2").arg(prefix, text));
            }
            return false;
        }
    }
    return true;
}

bool DanteDeviceSpecificsYub::inputIsNetworkSource()
{
    int id = 0;
    if (!parameterId(SnapshotKind, inputSourceName, id))
        return false;
    // Goes by uploadedInput, not by the local or current values; a source setting missing from it
    // counts as no network source.
    const auto group = d->uploadedInput.constFind(groupIdOfKind(SnapshotKind));
    if (group == d->uploadedInput.cend() || !group->contains(id))
        return false;
    const int value = group->value(id).toInt();
    QList<int> values;
    const QStringList labels = productInputSources(productName(), values);
    for (int i = 0; i < labels.size() && i < values.size(); ++i) {
        if (values[i] == value && labels[i].startsWith(networkSourcePrefix))
            return true;
    }
    return false;
}

bool DanteDeviceSpecificsYub::checkInputRouting(bool report)
{
    if (!inputIsNetworkSource())
        return true;
    const QString expectedName = d->expectedInputSourceName;
    const int expectedId = d->expectedInputChannel;
    const DanteDevice* owner = device();
    const DanteRxChannel* rx = owner && !owner->rxChannels().empty() ? owner->rxChannels().front() : nullptr;
    if (!rx) {
        // Without a receive channel the routing agrees only if none is expected, that is, an empty
        // name and channel -1.
        if (expectedName.isEmpty() && expectedId == -1)
            return true;
        logSyncLine(QStringLiteral("Input: (device not found) source=%1 channel=%2\n").arg(expectedName).arg(expectedId));
        return false;
    }
    const QString subscribed = rx->subscribedDevice;
    int foundId = -1;
    if (const DanteDevice* source = DanteManager::instance()->getDevice(subscribed)) {
        for (const DanteTxChannel* tx : source->txChannels()) {
            // Id and name must both match, so foundId ends as either the expected id or -1. If
            // channel 3 is expected but the source's channel 3 has another name than the
            // subscribed one, it stays -1.
            if (int(tx->id) == expectedId && tx->displayName() == rx->subscribedChannel) {
                foundId = int(tx->id);
                break;
            }
        }
    }
    const bool nameDiffers = subscribed != expectedName;
    if (report && nameDiffers)
        logSyncLine(QStringLiteral("Input: Name Local=%1 Device=%2\n").arg(expectedName, subscribed));
    if (report && !subscribed.isEmpty())
        logSyncLine(QStringLiteral("Input: Id Local=%1 Device=%2\n").arg(expectedId).arg(foundId));
    // An empty subscription agrees only with an empty expected name, and then needs no channel.
    // Any other needs the right name and a channel that was found, so a source that getDevice()
    // does not give fails.
    return !nameDiffers && (subscribed.isEmpty() || foundId != -1);
}

bool DanteDeviceSpecificsYub::inputSubscriptionBroken()
{
    if (!inputIsNetworkSource())
        return false;
    const DanteDevice* owner = device();
    // With no device or no receive channel there is nothing to be broken, so the answer is false.
    return owner && !owner->rxChannels().empty() && !owner->rxChannels().front()->subscriptionSettled();
}

int DanteDeviceSpecificsYub::countParameters(const TargetParameterMap& parameters)
{
    return entryCount(parameters);
}

void DanteDeviceSpecificsYub::logDspCrc(int node, const QString& text, quint32 governorCrc, quint32 dspCrc)
{
    logSyncLine(QStringLiteral("DSP %1 %2, CRC Local=%3 Device=%4").arg(node).arg(text).arg(governorCrc).arg(dspCrc));
}

} // namespace zok
