/*
 * Runs one diagnostics read on the device's governor specifics and signals the outcome; without
 * such specifics it signals false.
 */
#include "service/MaintenanceWorker.h"

#include "devices/dante/DanteDevice.h"
#include "service/GovernorSpecifics.h"

MaintenanceWorker::MaintenanceWorker(zok::DanteDevice* device) : device(device) {}

void MaintenanceWorker::run()
{
    zok::DanteDeviceSpecificsYub* specifics = zok::governorSpecifics(device);
    emit finished(specifics && specifics->readDiagnostics(this));
}
