#include "network/ArrayMeterSettings.h"

#include "definitions/AcousticData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/MeterLayout.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecifics.h"
#include "model/LineArrayItem.h"
#include "network/NetworkLabelledMeter.h"
#include "panels/services/AudioMeterSettings.h"
#include "service/MeterSpecs.h"

namespace zok {

bool inputMeterSettings(const MeterLayout& layout, const QString& name, const QString& unit, AudioMeterSettings& out)
{
    for (const MeterDefinition& meter : layout.inputs) {
        const MeterLevel* level = meter.findLevel(name, unit);
        if (!level)
            continue;
        out = AudioMeterSettings();
        out.label = level->name;
        out.unit = level->ref.toLower();
        out.top = level->max;
        out.redThreshold = level->clip;
        out.yellowThreshold = level->limit;
        out.bottom = level->min;
        out.rest = level->defaultLevel;
        out.offset = level->zero;
        return true;
    }
    return false;
}

const MeterLayout* meterLayoutOf(const DanteDevice* device, const LineArrayItem* module)
{
    DanteDeviceSpecifics* specifics = device ? device->specifics() : nullptr;
    const ZokDefinitionFile* product =
        specifics ? DefinitionLibrary::instance()->findByIdent(specifics->productName()) : nullptr;
    if (!product || !product->acousticData)
        return nullptr;
    return meterLayoutFor(module, product->acousticData.get());
}

bool addInputMeterSettings(NetworkLabelledMeter& meter, const MeterLayout& layout, const QString& name,
                           const QString& unit)
{
    AudioMeterSettings settings;
    if (!inputMeterSettings(layout, name, unit, settings))
        return false;
    meter.addScale(settings);
    return true;
}

} // namespace zok
