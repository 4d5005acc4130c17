#include "devices/dante/DanteDeviceSpecificsYub.h"

#include "definitions/ProductCodes.h"

namespace zok {

quint64 DanteDeviceSpecificsYub::manufacturerId64() const
{
    return packedAsciiCode(QByteArrayLiteral("ZOK"));
}

bool DanteDeviceSpecificsYub::matches(quint64 manufacturerId, quint64 modelId)
{
    return manufacturerId == manufacturerId64() && modelId == modelId64();
}

} // namespace zok
