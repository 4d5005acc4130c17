/*
 * Plays the PC's side against a running loudspeaker and checks that written values arrive. Each
 * write looks its parameter up by name, uploads it on a Dante worker and leaves a Written record
 * of the group, id and value used. Those records drive both checks that follow: a download from
 * the device, compared as floats, and a search of the governor's saved state, compared bit for
 * bit. The steps depend on one another, so a failed lookup, write or read back ends the run.
 */
#include "pcroad/PcRoadSteps.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "devices/dante/DanteManager.h"
#include "roadharness/DemoDefinitions.h"
#include "roadharness/GovernorStateFiles.h"
#include "roadharness/RoadPc.h"
#include "roadharness/RoadWorker.h"
#include "service/services/DanteThreadItem.h"
#include "testing/TestSupport.h"

#include <QDir>

#include <cstdio>
#include <cstring>
#include <vector>

namespace zok::pcroad {

namespace {

const char pcName[] = "SonoplexisPC";
// Discovery, the device's identification and its dictionary.
const int listedWithinMs = 30000;
// Bounds one worker operation, not the whole run: each write gets this time afresh, and so does
// the read back.
const int operationBoundMs = 20000;
// The governor saves a change within its writer's pause.
const int savedWithinMs = 6000;

struct NamedValue
{
    const char* name;
    float value;
};

// Snapshot parameters of the input channel, by their dictionary names.
const NamedValue writes[] = {
    {"ePID_SNAPSHOT_INPUT1_PEQ1_BAND1_FREQ", 1000.0f},
    {"ePID_SNAPSHOT_INPUT1_GAIN", -6.0f},
};

void print(const QString& text)
{
    std::printf("%s\n", qPrintable(text));
}

// The inverse of road::floatBits: it keeps the bits and changes just the type, so 0x447a0000 gives
// 1000 and 0xc0c00000 gives -6. Copying the bytes avoids reading an integer through a float
// pointer, which the language leaves undefined.
float floatOf(quint32 bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// One switch serves the device's own results and the harness's operationTimedOut, so their values
// must stay distinct or it no longer compiles. "no answer" is the device result for a timeout,
// "not ended in time" the harness's.
QString resultText(int result)
{
    switch (result) {
    case DanteDeviceSpecificsYub::ResultSuccess:
        return QStringLiteral("acknowledged");
    case DanteDeviceSpecificsYub::ResultNotFound:
        return QStringLiteral("not in the dictionary");
    case DanteDeviceSpecificsYub::ResultNack:
        return QStringLiteral("refused");
    case DanteDeviceSpecificsYub::ResultTimeout:
        return QStringLiteral("no answer");
    case road::operationTimedOut:
        return QStringLiteral("not ended in time");
    default:
        return QStringLiteral("failed with %1").arg(result);
    }
}

QSharedPointer<DanteDeviceSpecificsLosk> findLoudspeaker(road::RoadPc& pc)
{
    print(QStringLiteral("PC: looking for \"%1\" through the Dante manager's discovery")
              .arg(QString::fromLatin1(road::loudspeakerName)));
    QSharedPointer<DanteDeviceSpecificsLosk> losk = pc.waitForLoudspeaker(listedWithinMs);
    // A loudspeaker without a dictionary counts as not found, since the later steps look
    // parameters up by name. The caller therefore has a single null check to make.
    if (!losk || !losk->parameterDictionary()) {
        print(QStringLiteral("PC: the loudspeaker was not listed with Losk specifics and a parameter dictionary"));
        return nullptr;
    }
    const DanteDevice* device = pc.manager->getDevice(QString::fromLatin1(road::loudspeakerName));
    print(QStringLiteral("PC: found \"%1\", id %2, specifics %3, parameter dictionary loaded "
                         "(Snapshot group %4, Global group %5)")
              .arg(device->name(), device->id(), losk->productName())
              .arg(losk->groupIdOfKind(DanteDeviceSpecificsYub::SnapshotKind))
              .arg(losk->groupIdOfKind(DanteDeviceSpecificsYub::GlobalKind)));
    return losk;
}

// Where the dictionary put a written value.
struct Written
{
    QString name;
    int group;
    int id;
    // Taken back from the Param after setting it, so the later comparisons use what was really
    // handed to the upload.
    float value;
};

bool writeNamed(DanteDeviceSpecificsLosk* losk, const NamedValue& write, std::vector<Written>& written)
{
    const QString name = QString::fromLatin1(write.name);
    int group = 0;
    int id = 0;
    Param value;
    // Fills the group, the id and a Param from the dictionary; that same Param then takes the new
    // value and is uploaded.
    if (!losk->findParameter(name, group, id, value)) {
        print(QStringLiteral("PC: %1 is not in the dictionary").arg(name));
        return false;
    }
    value.setFloat(write.value);
    print(QStringLiteral("PC -> %1: write %2 (group %3, parameter %4) = %5")
              .arg(QString::fromLatin1(road::loudspeakerName), name)
              .arg(group)
              .arg(id)
              .arg(double(value.toFloat())));
    const int result = road::runOnWorker(
        [&](DanteThreadItem* worker) {
            return losk->setParameter(value, worker, DanteDeviceSpecificsYub::SnapshotKind, name);
        },
        operationBoundMs);
    print(QStringLiteral("PC: write of %1 %2").arg(name, resultText(result)));
    // Recorded whatever the result was. The caller stops at the first failed write, so readBack is
    // reached with acknowledged writes alone.
    written.push_back({name, group, id, value.toFloat()});
    return result == DanteDeviceSpecificsYub::ResultSuccess;
}

bool readBack(DanteDeviceSpecificsLosk* losk, const std::vector<Written>& written)
{
    print(QStringLiteral("PC -> %1: read back the written parameters")
              .arg(QString::fromLatin1(road::loudspeakerName)));
    // The map is both the request and the answer: its keys name the parameters to fetch, and the
    // empty Params under them are the places for the values.
    ZOKDeviceParameterInterface::TargetParameterMap read;
    for (const Written& each : written)
        read[each.group][each.id] = Param();
    const int result = road::runOnWorker(
        [&](DanteThreadItem* worker) { return losk->downloadParameters(read, worker); }, operationBoundMs);
    if (result != DanteDeviceSpecificsYub::ResultSuccess) {
        print(QStringLiteral("PC: read back %1").arg(resultText(result)));
        return false;
    }
    bool same = true;
    for (const Written& each : written) {
        // Both keys are tested before indexing, because operator[] would insert a default Param
        // for a key the download had dropped.
        const bool held = read.contains(each.group) && read[each.group].contains(each.id);
        const float value = held ? read[each.group][each.id].toFloat() : 0.0f;
        print(QStringLiteral("PC: read back %1 (group %2, parameter %3) = %4")
                  .arg(each.name)
                  .arg(each.group)
                  .arg(each.id)
                  .arg(held ? QString::number(double(value)) : QStringLiteral("nothing")));
        // The comparison is exact, without a tolerance: 1000 and -6 have exact float forms, so a
        // faithful round trip changes nothing. The loop goes on after a mismatch, so that every
        // parameter is printed.
        same = same && held && value == each.value;
    }
    return same;
}

// Waits until the governor's newest current-state file holds the written
// value's word for the Snapshot parameter.
bool stateFileHolds(const QString& base, const Written& written)
{
    // Both keep their last values when a poll finds no usable file, so after a timeout the line
    // below reports the last word seen, or zeros if there was none.
    quint32 word = 0;
    quint32 generation = 0;
    const bool saved = testing::runEventLoopUntil(
        [&] {
            // The dictionary's id serves directly as the parameter's place in the saved Snapshot
            // block. Comparing words rather than floats also tells 0 from -0.
            return road::newestApplicationWord(base, written.id, word, &generation)
                   && word == road::floatBits(written.value);
        },
        savedWithinMs);
    // Read again to name the file in the output. The governor may have saved once more since the
    // last poll, so the path can belong to a newer generation than the one printed.
    const std::vector<road::CurrentStateFile> files = road::currentStateFiles(base);
    if (files.empty()) {
        print(QStringLiteral("governor: no current-state file reads whole"));
        return false;
    }
    // The word is padded to eight hexadecimal digits, so 1000 shows as 0x447a0000.
    print(QStringLiteral("governor's current-state file %1 (generation %2): Snapshot parameter %3 (%4) holds "
                         "0x%5 = %6")
              .arg(QDir(base).relativeFilePath(files.front().path))
              .arg(generation)
              .arg(written.id)
              .arg(written.name)
              .arg(word, 8, 16, QLatin1Char('0'))
              .arg(double(floatOf(word))));
    return saved;
}

} // namespace

bool runPcSteps(const QString& hub, const QString& base)
{
    std::printf("--- %s: the PC program's Dante layer on the network\n", pcName);
    QString failure;
    // Comes before the RoadPc is made, so that the packages are in the settings folder by the time
    // discovery needs a product's definition.
    if (!road::writeDemoDefinitions(failure)) {
        print(QStringLiteral("PC: the demo product packages were not written: %1").arg(failure));
        return false;
    }
    print(QStringLiteral("PC: demo product packages written for the definition library"));
    road::RoadPc pc(QString::fromLatin1(pcName), hub);
    print(QStringLiteral("PC: Dante manager connected to the hub at %1").arg(hub));
    // Declared after pc, so this reference to the specifics is dropped before pc is destroyed.
    const QSharedPointer<DanteDeviceSpecificsLosk> losk = findLoudspeaker(pc);
    if (!losk)
        return false;

    std::vector<Written> written;
    for (const NamedValue& write : writes)
        if (!writeNamed(losk.data(), write, written))
            return false;
    if (!readBack(losk.data(), written))
        return false;
    bool held = true;
    // The call stands before "&& held" so that it runs for each parameter even after one has
    // failed; the other way round, the first failure would silence the rest.
    for (const Written& each : written)
        held = stateFileHolds(base, each) && held;
    return held;
}

} // namespace zok::pcroad
