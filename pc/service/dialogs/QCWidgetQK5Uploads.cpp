// The station's parameter uploads: parameter files and mute patterns, each
// uploaded by a parameter sync worker on the station's worker thread.
#include "service/dialogs/QCWidgetQK5.h"

#include "devices/dante/DanteDeviceSpecificsDornetHP.h"
#include "service/GovernorSpecifics.h"
#include "service/ParameterSyncWorker.h"
#include "service/QCParameterFile.h"

#include <QDebug>
#include <QFile>
#include <QLabel>
#include <QTextEdit>

namespace zok {

namespace {

const QString qcListeningFile = QStringLiteral("QK5_Default_Listening.txt");

DanteDeviceSpecificsDornetHP* qcDornet(DanteDevice* device)
{
    return device ? dynamic_cast<DanteDeviceSpecificsDornetHP*>(device->specifics()) : nullptr;
}

QString qcProgressText(float percent)
{
    return QStringLiteral("Upload Parameters Progress: %1%").arg(double(percent) * 100.0, 0, 'g');
}

void qcDeleteSyncWorker(QObject* sender)
{
    if (auto* worker = qobject_cast<ParameterSyncWorker*>(sender))
        worker->deleteLater();
}

} // namespace

bool QCWidgetQK5::readNameValueFile(const QString& path, QStringList& names, QStringList& values)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        showQcMessage(tr("Default setting file not found. Unable to open."));
        return false;
    }
    if (readQcNameValueLines(file, names, values) == 0) {
        showQcMessage(tr("Nothing read from file\n"));
        return false;
    }
    return true;
}

void QCWidgetQK5::loadParameterFile(const QString& path, TargetParameterMap& map)
{
    DanteDeviceSpecificsDornetHP* dornet = qcDornet(device);
    if (!dornet)
        return;
    QStringList names;
    QStringList values;
    if (!readNameValueFile(path, names, values))
        return;
    for (int i = 0; i < names.size(); ++i) {
        int group = 0;
        int id = 0;
        Param parameter;
        if (!dornet->findParameter(names[i], group, id, parameter))
            continue;
        setQcParameterText(parameter, values[i]);
        map[group][id] = parameter;
    }
}

void QCWidgetQK5::uploadSnapshotFile(int number)
{
    if (number < 1 || number > int(presetFiles.size()))
        return;
    TargetParameterMap map;
    loadParameterFile(presetFiles[size_t(number - 1)], map);
    startUpload(map, SnapshotUpload);
}

void QCWidgetQK5::uploadFactoryDefaults()
{
    TargetParameterMap map;
    loadParameterFile(factoryDefaultsFile, map);
    startUpload(map, FactoryUpload);
}

void QCWidgetQK5::uploadUserDefaults()
{
    // The box beside the button names the file that goes up; the operator's
    // choice stays stored.
    const QString path = workingDirectory() + qcListeningFile;
    labelDefaultsFile(userDefaultsText, QString(), QStringLiteral("Set User Defaults"), path);
    TargetParameterMap map;
    loadParameterFile(path, map);
    startUpload(map, UserUpload);
}

void QCWidgetQK5::startUpload(TargetParameterMap& map, UploadKind kind)
{
    auto* worker = new ParameterSyncWorker;
    worker->device = device;
    worker->setParameterSets(map);
    worker->downloading = false;
    worker->verify = false;
    worker->moveToThread(&workerThread);
    connect(this, &QCWidgetQK5::startThread, worker, &ParameterSyncWorker::runSync);
    switch (kind) {
    case SnapshotUpload:
        connect(worker, &ParameterSyncWorker::syncFinished, this, &QCWidgetQK5::uploadParametersSnapshot1Complete);
        connect(worker, &ParameterSyncWorker::progress, this, &QCWidgetQK5::uploadParametersSnapshot1Progress);
        break;
    case MuteUpload:
        connect(worker, &ParameterSyncWorker::syncFinished, this, &QCWidgetQK5::uploadParametersSoloComplete);
        connect(worker, &ParameterSyncWorker::progress, this, &QCWidgetQK5::uploadParametersSoloProgress);
        break;
    case FactoryUpload:
        connect(worker, &ParameterSyncWorker::syncFinished, this, &QCWidgetQK5::uploadParametersComplete);
        connect(worker, &ParameterSyncWorker::progress, this, &QCWidgetQK5::uploadParametersProgress);
        break;
    case UserUpload:
        connect(worker, &ParameterSyncWorker::syncFinished, this,
                &QCWidgetQK5::uploadParametersListeningComplete);
        connect(worker, &ParameterSyncWorker::progress, this, &QCWidgetQK5::uploadParametersListeningProgress);
        break;
    }
    emit startThread();
    // Only this worker takes the next start: the earlier ones have begun.
    disconnect(this, &QCWidgetQK5::startThread, worker, &ParameterSyncWorker::runSync);
    map.clear();
}

void QCWidgetQK5::uploadMutePattern(bool (*muted)(int output, int solo), int solo)
{
    TargetParameterMap map;
    if (DanteDeviceSpecificsYub* yub = governorSpecifics(device)) {
        const int outputs = yub->driverCount(AllBands);
        for (int output = 1; output <= outputs; ++output) {
            int group = 0;
            int id = 0;
            Param parameter;
            if (!yub->outputMuteParameter(group, id, parameter, output))
                continue;
            parameter.setBool(muted(output, solo));
            map[group][id] = parameter;
        }
    }
    startUpload(map, MuteUpload);
}

void QCWidgetQK5::soloOutput(int output)
{
    uploadMutePattern([](int i, int solo) { return i != solo; }, output);
}

void QCWidgetQK5::soloOutputGroup(int first)
{
    uploadMutePattern([](int i, int solo) { return i < solo || i >= solo + SoloGroupSize; }, first);
}

void QCWidgetQK5::soloLfOutputs()
{
    uploadMutePattern([](int i, int) { return i > LfOutputCount; }, 0);
}

void QCWidgetQK5::unmuteAllOutputs()
{
    uploadMutePattern([](int, int) { return false; }, 0);
}

void QCWidgetQK5::showMuteState(int channel)
{
    if (channel == -1)
        muteStateLabel->setText(QStringLiteral("All Unmuted"));
    else if (channel >= 1 && channel <= LfOutputCount)
        muteStateLabel->setText(QStringLiteral("solo LF%1").arg(channel));
    else
        muteStateLabel->setText(QStringLiteral("solo HF%1").arg(channel - LfOutputCount));
}

QString QCWidgetQK5::completionText(int result)
{
    if (result == DanteDeviceSpecificsYub::ResultSuccess)
        return QStringLiteral("Send is complete.");
    return QStringLiteral("Send is complete.\n") + DanteDeviceSpecificsYub::syncResultText(result);
}

void QCWidgetQK5::uploadParametersProgress(float percent)
{
    factoryUploadStatus = qcProgressText(percent);
    qDebug().noquote() << factoryUploadStatus;
    refreshResults();
}

void QCWidgetQK5::uploadParametersComplete(int result)
{
    qcDeleteSyncWorker(sender());
    factoryUploadStatus = completionText(result);
    refreshResults();
}

void QCWidgetQK5::uploadParametersListeningProgress(float percent)
{
    userUploadStatus = qcProgressText(percent);
    qDebug().noquote() << userUploadStatus;
    refreshResults();
}

void QCWidgetQK5::uploadParametersListeningComplete(int result)
{
    qcDeleteSyncWorker(sender());
    userUploadStatus = completionText(result);
    refreshResults();
}

void QCWidgetQK5::uploadParametersSoloProgress(float percent)
{
    qDebug().noquote() << qcProgressText(percent);
}

void QCWidgetQK5::uploadParametersSoloComplete(int)
{
    qcDeleteSyncWorker(sender());
}

void QCWidgetQK5::uploadParametersSnapshot1Progress(float percent)
{
    qDebug().noquote() << qcProgressText(percent);
    snapshotStatus = QStringLiteral("Upload Parameters Snapshot %1 Progress: %2%")
                         .arg(currentSnapshot)
                         .arg(double(percent) * 100.0, 0, 'g');
    refreshResults();
}

void QCWidgetQK5::uploadParametersSnapshot1Complete(int result)
{
    qcDeleteSyncWorker(sender());
    snapshotStatus = completionText(result);
    refreshResults();
    snapshotText->setPlainText(QStringLiteral("Now storing Snapshot %1").arg(currentSnapshot));
    startStoreSnapshotJob();
}

} // namespace zok
