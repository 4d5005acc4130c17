/*
 * Looks up a panel's data map and zone parameters, tolerating a missing processor or map, and
 * binds time parameters so that they read in milliseconds.
 */
#include "panels/haverstrand/HvZonePanelSupport.h"

#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/haverstrand/HvParameter.h"
#include "devices/haverstrand/services/HvPDFParameter.h"
#include "panels/haverstrand/HvWidget.h"

namespace zok::processor_ui {

namespace {

constexpr float hvZoneMillisecondsPerSecond = 1000.0f;

} // namespace

HaverstrandDataMap* hvZoneDataMap(const HvWidget& panel)
{
    HaverstrandProcessor* processor = panel.processor();
    return processor ? processor->dataMap() : nullptr;
}

HvParameter* hvZoneParameter(const HvWidget& panel, const char* key)
{
    HaverstrandDataMap* map = hvZoneDataMap(panel);
    return map ? map->getChannelParameter(panel.channel(), QLatin1String(key)) : nullptr;
}

void hvBindZoneTime(HvSpinParam& binding, HvParameter* time, QDoubleSpinBox* box, int decimals, double step)
{
    // A time of 0.25 kept in seconds is shown as 250 ms. A missing parameter, a missing definition
    // or another unit gives the factor 1.0, which leaves the number unscaled.
    const bool seconds = time && time->definition() && time->definition()->unit == HvPDFParameter::SecondsUnit;
    binding.bind(time, box, decimals, HvWidget::tr("ms"), seconds ? hvZoneMillisecondsPerSecond : 1.0f, step);
}

} // namespace zok::processor_ui
