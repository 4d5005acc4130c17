#include "devices/dante/DanteDeviceSpecificsYub.h"

#include "core/WorkspaceSettings.h"
#include "devices/dante/wire/Crc32.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsYubPrivate.h"
#include "devices/dante/DanteVersions.h"
#include "devices/dante/ParameterDefinitionLookup.h"
#include "devices/dante/YubParameterTransfer.h"

#include <QStringList>

namespace zok {

namespace {

enum { StatusReplyMs = 5000, AllNodesMask = 30, SnapshotGainLimitDb = 15 };

QString gainLimitVersion(const QString& product)
{
    if (product == QLatin1String("Losk"))
        return QStringLiteral("1.0.19.0");
    if (product == QLatin1String("Drup"))
        return QStringLiteral("0.1.9.0");
    if (product == QLatin1String("MIRT"))
        return QStringLiteral("1.0.47.1");
    return {};
}

QStringList limitedGainNames()
{
    QStringList names{QStringLiteral("ePID_SNAPSHOT_INPUT1_GAIN"), QStringLiteral("ePID_SNAPSHOT_INPUT2_GAIN"),
                      QStringLiteral("ePID_SNAPSHOT_XOVER1_GAIN"), QStringLiteral("ePID_SNAPSHOT_XOVER2_GAIN"),
                      QStringLiteral("ePID_SNAPSHOT_XOVER3_GAIN")};
    for (int output = 1; output <= 22; ++output)
        names << QStringLiteral("ePID_SNAPSHOT_OUTPUT%1_GAIN").arg(output);
    return names;
}

// Two silent DSPs name both in one code; a third joins the pair of the
// first two.
int combinedFailure(int result, int code)
{
    if (result == 0)
        return code;
    if (result == 3 && code == 4)
        return 6;
    if (result == 3 && code == 5)
        return 7;
    if (result == 4 && code == 5)
        return 8;
    if (result == 6 && code == 5)
        return 9;
    return result;
}

} // namespace

QString DanteDeviceSpecificsYub::imageName(int bit)
{
    switch (bit) {
    case DanteImageBit:
        return QStringLiteral("DB2");
    case GovernorBit:
        return QStringLiteral("GOV");
    case Dsp1Bit:
        return QStringLiteral("DSP1");
    case Dsp2Bit:
        return QStringLiteral("DSP2");
    case Dsp3Bit:
        return QStringLiteral("DSP3");
    default:
        return {};
    }
}

bool DanteDeviceSpecificsYub::limitsGain() const
{
    const QString limit = gainLimitVersion(productName());
    const QString current = manfFirmwareText();
    return !limit.isEmpty() && !current.isEmpty() && compareVersions(current, limit) >= 0;
}

bool DanteDeviceSpecificsYub::clampSnapshotGains(const TargetParameterMap& parameters, TargetParameterMap& copy) const
{
    const LoudspeakerParameterFile* dictionary = parameterDictionary();
    if (!dictionary || dictionary->groupId(QStringLiteral("snapshot")) < 0 || !limitsGain())
        return false;
    copy = parameters;
    const int group = groupIdsKnown ? snapshotGroup : 0;
    if (!copy.contains(group))
        return true;
    ParameterGroup& snapshot = copy[group];
    for (const QString& name : limitedGainNames()) {
        int id = 0;
        if (!parameterId(SnapshotKind, name, id))
            continue;
        auto entry = snapshot.find(id);
        if (entry != snapshot.end() && entry->value().kind() == ParamValue::FloatTag
            && entry->toFloat() > float(SnapshotGainLimitDb))
            entry->setFloat(float(SnapshotGainLimitDb));
    }
    return true;
}

quint32 DanteDeviceSpecificsYub::snapshotCrc(const TargetParameterMap& parameters) const
{
    TargetParameterMap clamped;
    const TargetParameterMap& map = clampSnapshotGains(parameters, clamped) ? clamped : parameters;
    const auto group = map.constFind(groupIdsKnown ? snapshotGroup : 0);
    if (group == map.cend())
        return 0;
    quint32 crc = 0xFFFFFFFFu;
    for (const Param& entry : *group)
        crc = Crc32_updateWord(crc, entry.value().payload);
    return ~crc;
}

int DanteDeviceSpecificsYub::readNodeCrcs(QMap<int, quint32>& crcs, DanteThreadItem* worker, int mask,
                                          quint32 expectedCrc)
{
    crcs.clear();
    const int nodes = mask & processorMask() & AllNodesMask;
    if (!worker || nodes == 0)
        return -1;
    yubtransfer::ReplyRecordScope reply(worker);
    reply.record.expectedCrc = expectedCrc;

    struct Node
    {
        int bit;
        int number;
        int silentCode;
    };
    const Node order[] = {{GovernorBit, PrivateImpl::NodeGovernor, 2},
                          {Dsp1Bit, PrivateImpl::NodeDsp1, 3},
                          {Dsp2Bit, PrivateImpl::NodeDsp1 + 1, 4},
                          {Dsp3Bit, PrivateImpl::NodeDsp1 + 2, 5}};
    int result = 0;
    bool allEqual = true;
    for (const Node& node : order) {
        if (!(nodes & node.bit))
            continue;
        reply.record.softwareVersions.clear();
        yubtransfer::MessageRoom status;
        const quint8 sequence = d->nextSequence();
        d->codec.MandolinMsg_buildGetSystemStatus10(&status.message, sequence);
        bool answered = false;
        if (node.bit == GovernorBit) {
            answered = d->sendAndWait(&status.message, worker, StatusReplyMs);
        } else {
            yubtransfer::MessageRoom nested;
            d->codec.MandolinMsg_buildNested(&nested.message, sequence, &status.message, uint32_t(node.number));
            answered = d->sendAndWait(&nested.message, worker, StatusReplyMs);
        }
        const int error = reply.record.error;
        if (answered && error == 0) {
            if (reply.record.softwareVersions.size() == 1) {
                const quint32 crc = reply.record.softwareVersions.front();
                if (!crcs.isEmpty() && crcs.first() != crc)
                    allEqual = false;
                crcs.insert(node.bit, crc);
            } else {
                logSyncLine(QStringLiteral("Get CRC Fail: port: %1  error: %2").arg(imageName(node.bit)).arg(0));
            }
            continue;
        }
        logSyncLine(QStringLiteral("Get CRC Fail: port: %1  error: %2")
                        .arg(imageName(node.bit))
                        .arg(answered ? error : 0));
        if (!answered && node.bit == GovernorBit)
            return 2;
        result = combinedFailure(result, answered ? 1 : node.silentCode);
    }
    if (result != 0)
        return result;
    return allEqual ? 0 : ResultCrcDiffers;
}

int DanteDeviceSpecificsYub::checkImageCrcs(DanteThreadItem* worker, bool compare)
{
    QMap<int, quint32> crcs;
    int result = readNodeCrcs(crcs, worker, AllNodesMask, 0);
    quint32 local = 0;
    if (result == 0) {
        TargetParameterMap design;
        {
            QMutexLocker lock(&parameterMutex);
            design = localParameters;
        }
        local = snapshotCrc(design);
        if (compare && local != crcs.value(GovernorBit))
            result = ResultCrcDiffers;
    }
    QString line = QStringLiteral("CRC: %1  [RES : %2]")
                       .arg(result == 0 ? QStringLiteral("Pass") : QStringLiteral("Fail"))
                       .arg(compare ? QString::number(local) : QStringLiteral("skipped"));
    for (auto crc = crcs.cbegin(); crc != crcs.cend(); ++crc)
        line += QStringLiteral(" [%1 : %2]").arg(imageName(crc.key())).arg(crc.value());
    line += QStringLiteral(" [%1 : %2]").arg(QStringLiteral("LOCAL")).arg(local);
    logSyncLine(line);
    return result;
}

bool DanteDeviceSpecificsYub::readSnapshotCrc(DanteThreadItem* worker, quint32& crc, quint32 expectedCrc)
{
    QMap<int, quint32> crcs;
    if (readNodeCrcs(crcs, worker, GovernorBit, expectedCrc) != 0)
        return false;
    crc = crcs.value(GovernorBit);
    return true;
}

void DanteDeviceSpecificsYub::logSyncLine(const QString& text)
{
    // Also written by uploads on worker threads.
    withDevice([&](const DanteDevice* owner) {
        if (owner)
            logInternal(owner->logLine(text));
    });
}

} // namespace zok
