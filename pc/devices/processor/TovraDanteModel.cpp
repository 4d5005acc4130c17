/*
 * Recognises a Dante module by its manufacturer id first and its model id second.
 */
#include "devices/processor/TovraDanteModel.h"

#include "definitions/ProductCodes.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteVersions.h"

namespace zok {

int tovraModelOfDanteDevice(const DanteDevice* device)
{
    if (!device || !device->manfVersions())
        return 0;
    const DanteManfVersions* versions = device->manfVersions();
    if (versions->manufacturerId != packedAsciiCode(QByteArrayLiteral("TovraRes")))
        return 0;
    // The order is the result: 3481 sits at index 1 and gives 2, so new ids belong at the end.
    static constexpr quint64 modelIds[] = {3272, 3481, 3266};
    for (int i = 0; i < 3; ++i) {
        if (versions->modelId == modelIds[i])
            return i + 1;
    }
    return 0;
}

} // namespace zok
