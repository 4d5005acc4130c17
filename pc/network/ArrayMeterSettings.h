#pragma once

#include <QString>

namespace zok {

class DanteDevice;
class LineArrayItem;
class NetworkLabelledMeter;
struct AudioMeterSettings;
struct MeterLayout;

// The level entry of that name and unit among the layout's input meters, as the
// record a meter bar shows; false, out untouched, when no input meter has one.
bool inputMeterSettings(const MeterLayout& layout, const QString& name, const QString& unit,
                        AudioMeterSettings& out);

// The meter layout of the device's product in the operating mode of the module,
// or of the product's first mode when the module has no speaker; null when the
// device's product is unknown or has no acoustic data.
const MeterLayout* meterLayoutOf(const DanteDevice* device, const LineArrayItem* module);

// Whether the record exists, added to the meter when it does.
bool addInputMeterSettings(NetworkLabelledMeter& meter, const MeterLayout& layout, const QString& name,
                           const QString& unit);

} // namespace zok
