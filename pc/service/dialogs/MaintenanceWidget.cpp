#include "service/dialogs/MaintenanceWidget.h"

#include "core/Units.h"
#include "core/WorkspaceSettings.h"
#include "devices/dante/DanteDevice.h"
#include "service/GovernorSpecifics.h"
#include "devices/dante/DanteManager.h"
#include "service/MaintenanceWorker.h"

#include <QTimer>

#include <vector>

namespace zok {

namespace {

enum : int {
    // The specifics hold two entries beyond the channels.
    ExtraEntries = 2,
    NoTemperature = -128,
    LowSignal = 128,
    ChannelMute = 129,
    ProtectActive = 1
};


template <typename T>
void sizedTo(std::vector<T>& values, size_t size)
{
    values.resize(size);
}

QTableWidgetItem* textItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

QString impedanceText(qint8 stored)
{
    const int value = quint8(stored);
    if (value == LowSignal)
        return QStringLiteral("Low Signal");
    if (value == ChannelMute)
        return QStringLiteral("Channel Mute");
    return QString::number(value);
}

} // namespace

MaintenanceWidget::MaintenanceWidget(QWidget* parent, DanteDevice* device, bool extended)
    : QTableWidget(parent), extended(extended)
{
    setObjectName(QStringLiteral("maintenanceWidget"));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    if (DanteManager* manager = DanteManager::instance())
        manager->addListener(this);
    timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("maintenanceTimer"));
    timer->setInterval(QueryIntervalMs);
    connect(timer, &QTimer::timeout, this, &MaintenanceWidget::queryStatus);
    setDevice(device);
    metric = isMetric();
    WorkspaceSettings::instance()->addChangeListener(this);
}

MaintenanceWidget::~MaintenanceWidget()
{
    WorkspaceSettings::instance()->removeChangeListener(this);
    timer->stop();
    stopQuery();
    setDevice(nullptr);
    if (DanteManager* manager = DanteManager::existingInstance())
        manager->removeListener(this);
}

void MaintenanceWidget::setDevice(DanteDevice* newDevice)
{
    if (newDevice != device) {
        if (device) {
            stopQuery();
            timer->stop();
            device->removeListener(this);
        }
        device = newDevice;
        if (device) {
            if (DanteDeviceSpecificsYub* specifics = governorSpecifics(device))
                rows = specifics->driverCount(AllBands);
            if (isVisible())
                queryStatus();
            device->addListener(this);
        }
    }
    redraw();
}

void MaintenanceWidget::queryStatus()
{
    timer->stop();
    job.releaseFinished();
    if (job.pending() || !device)
        return;
    auto* worker = new MaintenanceWorker(device);
    connect(worker, &MaintenanceWorker::finished, this, &MaintenanceWidget::processResult, Qt::QueuedConnection);
    job.start(worker, &MaintenanceWorker::run);
}

void MaintenanceWidget::processResult(bool)
{
    // A failed query still shows what the specifics hold, and polling goes on.
    redraw();
    if (device && isVisible())
        timer->start();
}

void MaintenanceWidget::stopQuery() { job.release(); }

void MaintenanceWidget::showEvent(QShowEvent* event)
{
    QTableWidget::showEvent(event);
    queryStatus();
}

void MaintenanceWidget::hideEvent(QHideEvent* event)
{
    QTableWidget::hideEvent(event);
    stopQuery();
    timer->stop();
}

void MaintenanceWidget::redraw()
{
    clear();
    DanteDeviceSpecificsYub* specifics = governorSpecifics(device);
    if (!specifics) {
        setRowCount(0);
        setColumnCount(0);
        return;
    }
    const size_t size = size_t(specifics->driverCount(AllBands) + ExtraEntries);
    std::vector<qint8> temperatures;
    std::vector<quint8> protects;
    std::vector<qint8> impedances;
    std::vector<bool> impedanceFaults;
    specifics->amplifierTemperatures(temperatures);
    specifics->amplifierProtects(protects);
    if (extended) {
        specifics->amplifierImpedances(impedances);
        specifics->secondFaultBits(impedanceFaults);
    }
    // Both are written on this thread, by the reply handler of the diagnostics.
    specifics->sizeTemperatureFaultBits();
    std::vector<bool> amplifierFaults = specifics->temperatureFault;
    std::vector<bool> dspFaults = specifics->dspUnresponsive;
    for (auto* values : {&amplifierFaults, &dspFaults, &impedanceFaults})
        sizedTo(*values, size);
    sizedTo(temperatures, size);
    sizedTo(protects, size);
    sizedTo(impedances, size);

    setRowCount(rows);
    QStringList headers{tr("Amp Temp.")};
    if (extended)
        headers << tr("Amp Impedance");
    headers << tr("Amp Protect") << tr("Amp Status");
    setColumnCount(headers.size());
    setHorizontalHeaderLabels(headers);
    const int lf = specifics->driverCount(LowBand);
    const int mf = specifics->driverCount(MidBand);
    setVerticalHeaderLabels(driverLabels(rows, lf, mf));
    for (int row = 0; row < rows && size_t(row) < size; ++row) {
        const size_t i = size_t(row);
        int column = 0;
        setItem(row, column++,
                textItem(temperatures[i] == NoTemperature ? QStringLiteral("-")
                                                          : formatTemperature(float(temperatures[i]))));
        if (extended)
            setItem(row, column++, textItem(impedanceText(impedances[i])));
        auto* protect = new QTableWidgetItem;
        protect->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        protect->setCheckState(protects[i] == ProtectActive ? Qt::Checked : Qt::Unchecked);
        setItem(row, column++, protect);
        const bool fault = amplifierFaults[i] || protects[i] != 0 || (extended && impedanceFaults[i]);
        const bool dspFault = dspFaults[i];
        QTableWidgetItem* status =
            textItem(fault ? QStringLiteral("FAULT") : dspFault ? QStringLiteral("DSP FAULT") : QStringLiteral("OK"));
        status->setForeground(fault || dspFault ? QColor(Qt::red) : QColor(Qt::darkGreen));
        setItem(row, column, status);
    }
    resizeColumnsToContents();
}

void MaintenanceWidget::nodeChanged(const node::BaseNode::Notice& notice)
{
    if (!device)
        return;
    if (notice.source == device && notice.kind == node::BaseNode::Notice::Removed) {
        stopQuery();
        timer->stop();
        device->removeListener(this);
        device = nullptr;
        redraw();
        return;
    }
    if (notice.kind == node::BaseNode::Notice::Changed && notice.source != device
        && dynamic_cast<DanteDeviceSpecificsYub*>(notice.source) && notice.source->hasAncestor(device))
        redraw();
}

void MaintenanceWidget::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (source != WorkspaceSettings::existingInstance())
        return;
    const bool now = isMetric();
    if (now == metric)
        return;
    metric = now;
    redraw();
}

} // namespace zok
