#include "service/InputSelectionDialog.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecifics.h"
#include "devices/dante/ProductInputSources.h"

QStringList InputSelectionDialog::loadInputs(zok::DanteDevice* device, QList<int>& values)
{
    values.clear();
    zok::DanteDeviceSpecifics* specifics = device ? device->specifics() : nullptr;
    if (!specifics)
        return {};
    return zok::productInputSources(specifics->productName(), values);
}
