#include "service/GetFileWorker.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsYub.h"

GetFileWorker::GetFileWorker(zok::DanteDevice* device, const QString& fileName)
    : device(device), fileName(fileName)
{
}

void GetFileWorker::getFile()
{
    auto* specifics = device ? dynamic_cast<zok::DanteDeviceSpecificsYub*>(device->specifics()) : nullptr;
    if (!specifics) {
        emit success(false, QByteArray());
        return;
    }
    QByteArray data;
    bool ok = false;
    if (!isCancelled())
        ok = specifics->getFile(fileName, data, this);
    // A read that completed while a cancel came in is still given up.
    emit success(ok && !isCancelled(), data);
}
