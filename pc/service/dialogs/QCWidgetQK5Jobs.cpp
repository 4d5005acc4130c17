// The station's buttons, the module jobs they start on the worker thread and
// the handlers of the jobs' results.
#include "service/dialogs/QCWidgetQK5.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsDornetHP.h"
#include "service/QCWidgetQK5Worker.h"

#include <QLabel>
#include <QSpinBox>
#include <QTextEdit>

namespace zok {

namespace {

const char qcStopButton[] = "clio_stop";

// A new worker on the station's thread, started once through the station's
// signal; its result goes to the handler, which deletes it.
template <typename Job, typename Result, typename Handler>
void qcStartJob(QCWidgetQK5* station, QThread* thread, DanteDevice* device, Job job, Result result,
                Handler handler, int id)
{
    auto* worker = new QCWidgetQK5Worker(device);
    worker->moveToThread(thread);
    QObject::connect(station, &QCWidgetQK5::startThread, worker, job);
    QObject::connect(worker, result, station, handler);
    emit station->startThread(id);
    // A later start belongs to the next job only.
    QObject::disconnect(station, &QCWidgetQK5::startThread, worker, job);
}

} // namespace

void QCWidgetQK5::handleButtonClicked()
{
    if (!device || !dynamic_cast<DanteDeviceSpecificsDornetHP*>(device->specifics()) || !sender())
        return;
    static const struct
    {
        const char* name;
        void (QCWidgetQK5::*action)();
    } actions[] = {
        {"version", &QCWidgetQK5::startSoftwareInfoJob},
        {"test_Dante_ports", &QCWidgetQK5::testDantePorts},
        {"set_snapshots", &QCWidgetQK5::startSnapshotChain},
        {"solo", &QCWidgetQK5::soloFromSpin},
        {"unmute_all", &QCWidgetQK5::unmuteFromButton},
        {"clio_single_test", &QCWidgetQK5::runClioSingle},
        {"set_factory_defaults", &QCWidgetQK5::uploadFactoryDefaults},
        {"test_Irda", &QCWidgetQK5::startIrdaJob},
        {"test_LED", &QCWidgetQK5::testLed},
        {"test_UI", &QCWidgetQK5::startUiTestJob},
        {"test_Amp", &QCWidgetQK5::startAmpStatus},
        {"clio_sub_assembly", &QCWidgetQK5::runClioSubAssembly},
        {"clio_sub_rub", &QCWidgetQK5::runClioSubAssemblyRub},
        {"clio_full_test", &QCWidgetQK5::runClioFull},
        {"clio_buzz_rub", &QCWidgetQK5::runClioFullRub},
        {"set_user_defaults", &QCWidgetQK5::uploadUserDefaults},
        {"clear_logs", &QCWidgetQK5::clearLogs},
        {"clio_stop", &QCWidgetQK5::stopClio},
    };
    const QString name = sender()->objectName();
    // While a run waits in its result writers only the stop is taken: any
    // other test would run inside it.
    if (clioRunActive && name != QLatin1String(qcStopButton))
        return;
    for (const auto& entry : actions)
        if (name == QLatin1String(entry.name)) {
            (this->*entry.action)();
            return;
        }
}

void QCWidgetQK5::startSoftwareInfoJob()
{
    qcStartJob(this, &workerThread, device, &QCWidgetQK5Worker::getSoftwareInfo,
               &QCWidgetQK5Worker::softwareInfoReady, &QCWidgetQK5::handleSoftwareInfoReady, 0);
}

void QCWidgetQK5::startIrdaJob()
{
    qcStartJob(this, &workerThread, device, &QCWidgetQK5Worker::getIrdaNeighbors, &QCWidgetQK5Worker::irdaInfoReady,
               &QCWidgetQK5::handleIrdaInfoReady, 0);
}

void QCWidgetQK5::startUiTestJob()
{
    uiTestText->setPlainText(QStringLiteral("UI test started."));
    qcStartJob(this, &workerThread, device, &QCWidgetQK5Worker::runGovUITest, &QCWidgetQK5Worker::govUITestComplete,
               &QCWidgetQK5::handleGovUITestComplete, 0);
}

void QCWidgetQK5::startStoreSnapshotJob()
{
    qcStartJob(this, &workerThread, device, &QCWidgetQK5Worker::runStoreSnapshot,
               &QCWidgetQK5Worker::storeSnapshotComplete, &QCWidgetQK5::handleStoreSnapshotComplete, currentSnapshot);
}

void QCWidgetQK5::soloFromSpin()
{
    soloOutput(soloChannelSpin->value());
    showMuteState(soloChannelSpin->value());
}

void QCWidgetQK5::unmuteFromButton()
{
    unmuteAllOutputs();
    muteStateLabel->setText(QStringLiteral("All Unmuted"));
}

void QCWidgetQK5::handleSoftwareInfoReady(QString text)
{
    auto* job = qobject_cast<QCWidgetQK5Worker*>(sender());
    if (!job)
        return;
    softwareInfo = text;
    refreshResults();
    job->deleteLater();
}

void QCWidgetQK5::handleIrdaInfoReady(QString text)
{
    auto* job = qobject_cast<QCWidgetQK5Worker*>(sender());
    if (!job)
        return;
    irdaInfo = text;
    refreshResults();
    job->deleteLater();
}

void QCWidgetQK5::handleGovUITestComplete(QString text)
{
    auto* job = qobject_cast<QCWidgetQK5Worker*>(sender());
    if (!job)
        return;
    uiTestResults = text;
    refreshResults();
    job->deleteLater();
}

} // namespace zok
