#include "network/ParameterManager.h"

#include "definitions/OperatingMode.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsMIRT2.h"
#include "devices/dante/DanteManager.h"
#include "model/AbstractLineArray.h"
#include "model/LineArrayItem.h"
#include "model/NetworkDanteDevice.h"
#include "model/Speaker.h"

namespace zok {

namespace {

int mixCodeOf(int mirt, int mirt2, int v2Modes, int otherModes)
{
    if (v2Modes > 0 && otherModes > 0)
        return ParameterManager::MixedModes;
    const bool v2Only = v2Modes > 0;
    if (mirt == 0 && mirt2 == 0)
        return ParameterManager::NoMirt;
    if (mirt == 0)
        return v2Only ? ParameterManager::Mirt2V2Modes : ParameterManager::Mirt2NonV2Modes;
    if (mirt2 == 0)
        return v2Only ? ParameterManager::MirtV2Modes : ParameterManager::MirtNonV2Modes;
    return v2Only ? ParameterManager::MixedV2Modes : ParameterManager::MixedNonV2Modes;
}

} // namespace

bool ParameterManager::checkArrayHardwareVersions(const AbstractLineArray* array, int* mixCode)
{
    if (mixCode)
        *mixCode = NoMirt;
    if (!array)
        return false;
    DanteManager* dante = DanteManager::existingInstance();
    int mirt = 0;
    int mirt2 = 0;
    int v2Modes = 0;
    int otherModes = 0;
    for (const LineArrayItem* item : array->getItems()) {
        const NetworkDanteDevice* binding = item->networkDevice();
        const DanteDevice* device = dante && binding && binding->hasDevice()
                                        ? dante->findDeviceById(binding->id())
                                        : nullptr;
        if (device && dynamic_cast<const DanteDeviceSpecificsMIRT2*>(device->specifics()))
            ++mirt2;
        else if (device && dynamic_cast<const DanteDeviceSpecificsMIRT*>(device->specifics()))
            ++mirt;
        if (const Speaker* speaker = item->speaker())
            if (const OperatingMode* mode = speaker->operatingModeDefinition())
                ++(mode->name.contains(QLatin1String("V2"), Qt::CaseSensitive) ? v2Modes : otherModes);
    }
    if (mixCode)
        *mixCode = mixCodeOf(mirt, mirt2, v2Modes, otherModes);
    return mirt2 > 0 && v2Modes < mirt2;
}

} // namespace zok
