#include "devices/dante/DanteDeviceSpecificsYub.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsYubPrivate.h"
#include "devices/dante/DanteVersions.h"
#include "devices/dante/YubParameterTransfer.h"

#include <QThread>

namespace zok {

namespace {

enum : int {
    IdentifyMs = 10000,
    TiltAxesMask = 3,
    TiltTareCommand = 2,
    TareRemovedPauseMs = 500,
    SoftwareInfoWaitMs = 2500,
    SoftwareInfoTries = 3,
    DanteModuleNode = 1,
    HardwareReboot = 0,
    DspReboot = 2,
    NodeBitCount = 5
};

} // namespace

bool DanteDeviceSpecificsYub::setDeviceTime(int year, int month, int day, int hour, int minute, int second)
{
    if (d->firstRead)
        return true;
    yubtransfer::MessageRoom request;
    d->codec.MandolinMsg_buildSetTime(&request.message, d->nextSequence(), uint32_t(year), uint32_t(month),
                                      uint32_t(day), uint32_t(hour), uint32_t(minute), uint32_t(second));
    d->send(&request.message);
    d->firstRead = 1;
    applyGlobalDefaults();
    queryApiState();
    return true;
}

void DanteDeviceSpecificsYub::identify(bool on)
{
    yubtransfer::MessageRoom request;
    d->codec.MandolinMsg_buildIdentify(&request.message, d->nextSequence(), on ? IdentifyMs : 0);
    d->send(&request.message);
}

void DanteDeviceSpecificsYub::calibrateTiltTare(int axes)
{
    yubtransfer::MessageRoom request;
    d->codec.MandolinMsg_buildTiltCommand(&request.message, d->nextSequence(), uint32_t(axes & TiltAxesMask));
    d->send(&request.message);
}

void DanteDeviceSpecificsYub::sendLinuxCommand(const QByteArray& command)
{
    yubtransfer::MessageRoom request;
    d->codec.MandolinMsg_buildLinuxCommand(&request.message, d->nextSequence(), command.constData());
    d->send(&request.message);
}

void DanteDeviceSpecificsYub::resetTiltTare()
{
    sendLinuxCommand("rm TiltTare.txt");
    QThread::msleep(TareRemovedPauseMs);
    rebootNodes(GovernorBit);
}

void DanteDeviceSpecificsYub::rebootNodes(int mask)
{
    if (mask & DanteImageBit) {
        yubtransfer::MessageRoom request;
        d->codec.MandolinMsg_buildRebootNode1(&request.message, d->nextSequence(), HardwareReboot);
        d->send(&request.message);
    }
    if (mask & GovernorBit) {
        yubtransfer::MessageRoom request;
        d->codec.MandolinMsg_buildReboot(&request.message, d->nextSequence(), HardwareReboot);
        d->send(&request.message);
    }
    if (mask & Dsp1Bit) {
        yubtransfer::MessageRoom request;
        d->codec.MandolinMsg_buildRebootNode3(&request.message, d->nextSequence(), DspReboot);
        d->send(&request.message);
    }
    if (mask & Dsp2Bit) {
        yubtransfer::MessageRoom request;
        d->codec.MandolinMsg_buildRebootNode4(&request.message, d->nextSequence(), DspReboot);
        d->send(&request.message);
    }
    if (mask & Dsp3Bit) {
        yubtransfer::MessageRoom request;
        d->codec.MandolinMsg_buildRebootNode5(&request.message, d->nextSequence(), DspReboot);
        d->send(&request.message);
    }
}

bool DanteDeviceSpecificsYub::softwareInfo(int nodes, std::vector<quint32>& applications,
                                           std::vector<quint32>& versions, int& result, DanteThreadItem* worker)
{
    applications.clear();
    versions.clear();
    result = 0;
    const int present = nodes & processorMask();
    if (present == 0)
        return true;
    if (!worker)
        return false;
    yubtransfer::ReplyRecordScope reply(worker);
    for (int node = 0; node < NodeBitCount; ++node) {
        if (!(present & (1 << node)))
            continue;
        bool answered = false;
        for (int attempt = 0; attempt < SoftwareInfoTries && !answered; ++attempt) {
            if (worker->isCancelled())
                return false;
            reply.record.softwareKinds.clear();
            reply.record.softwareVersions.clear();
            yubtransfer::MessageRoom inner;
            yubtransfer::MessageRoom nested;
            const quint8 sequence = d->nextSequence();
            d->codec.MandolinMsg_buildGetSoftwareInfo(&inner.message, sequence);
            d->codec.MandolinMsg_buildNested(&nested.message, sequence, &inner.message, uint32_t(node + 1));
            answered = d->sendAndWait(&nested.message, worker, SoftwareInfoWaitMs);
        }
        if (!answered)
            return false;
        result = reply.record.error;
        if (result == 0) {
            applications.insert(applications.end(), reply.record.softwareKinds.begin(),
                                reply.record.softwareKinds.end());
            versions.insert(versions.end(), reply.record.softwareVersions.begin(),
                            reply.record.softwareVersions.end());
        }
    }
    return true;
}

bool DanteDeviceSpecificsYub::queryApiState()
{
    if (!supportsApiState())
        return false;
    yubtransfer::MessageRoom inner;
    yubtransfer::MessageRoom nested;
    const quint8 sequence = d->nextSequence();
    d->codec.MandolinMsg_buildGetApiState(&inner.message, sequence);
    d->codec.MandolinMsg_buildNested(&nested.message, sequence, &inner.message, DanteModuleNode);
    d->send(&nested.message);
    return true;
}

bool DanteDeviceSpecificsYub::switchVelmaricApi(bool on)
{
    if (!supportsApiState())
        return false;
    yubtransfer::MessageRoom inner;
    yubtransfer::MessageRoom nested;
    const quint8 sequence = d->nextSequence();
    d->codec.MandolinMsg_buildVelmaricApiEnable(&inner.message, sequence, on);
    d->codec.MandolinMsg_buildNested(&nested.message, sequence, &inner.message, DanteModuleNode);
    d->send(&nested.message);
    // The switch is taken as done until the module's answer to the query says otherwise.
    d->apiEnabled = on ? 1 : 0;
    return queryApiState();
}

bool DanteDeviceSpecificsYub::supportsApiState() const
{
    const QString minimum = apiStateMinimumVersion();
    if (minimum.isEmpty())
        return false;
    return withDevice([&](const DanteDevice* owner) {
        const DanteManfVersions* versions = owner ? owner->manfVersions() : nullptr;
        return versions && !versions->firmwareOlderThan(minimum);
    });
}

QString DanteDeviceSpecificsYub::apiStateMinimumVersion() const
{
    return {};
}

} // namespace zok
