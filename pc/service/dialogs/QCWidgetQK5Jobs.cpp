// The station's buttons and the module jobs they start on the worker thread.
#include "service/dialogs/QCWidgetQK5.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsDornetHP.h"
#include "service/QCWidgetQK5Worker.h"

#include <QLabel>
#include <QSpinBox>

namespace zok {

void QCWidgetQK5::handleButtonClicked()
{
    if (!device || !dynamic_cast<DanteDeviceSpecificsDornetHP*>(device->specifics()) || !sender())
        return;
    const QString name = sender()->objectName();
    if (name == QLatin1String("version")) {
        auto* job = new QCWidgetQK5Worker(device);
        job->moveToThread(&workerThread);
        connect(this, &QCWidgetQK5::startThread, job, &QCWidgetQK5Worker::getSoftwareInfo);
        connect(job, &QCWidgetQK5Worker::softwareInfoReady, this, &QCWidgetQK5::handleSoftwareInfoReady);
        emit startThread();
        // A later start belongs to the next job only.
        disconnect(this, &QCWidgetQK5::startThread, job, &QCWidgetQK5Worker::getSoftwareInfo);
    } else if (name == QLatin1String("solo")) {
        soloOutput(soloChannelSpin->value());
        showMuteState(soloChannelSpin->value());
    } else if (name == QLatin1String("unmute_all")) {
        unmuteAllOutputs();
        muteStateLabel->setText(QStringLiteral("All Unmuted"));
    } else if (name == QLatin1String("set_factory_defaults")) {
        uploadFactoryDefaults();
    } else if (name == QLatin1String("set_user_defaults")) {
        uploadUserDefaults();
    }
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

} // namespace zok
