#pragma once

#include "devices/kestor/services/KestorAirLossOptimiser.h"

#include <QString>

namespace zok {

class DanteDevice;
class LineArray;
class LineArrayItem;

// What the air-loss EQ of an array's cabinets does.
enum KestorAirLossEqMode {
    AirLossEqUntouched = 0,
    AirLossEqKeepEnable = 1,
    AirLossEqOff = 2,
    AirLossEqOn = 3,
};

// What the throw of an array's cabinets does: anything but these two is chosen by
// the array's size.
enum KestorThrowMode {
    ThrowUntouched = 0,
    ThrowSingleBox = 2,
};

// One bound cabinet of the array, other than a subwoofer.
struct KestorCabinetRecord
{
    LineArrayItem* item = nullptr;
    // Null when no device on the network has the binding's name.
    DanteDevice* device = nullptr;
    // From 1 among the array's speaker items; from the ground up for a stack.
    int position = 0;
    QString productName;
    // Metres: the items before this one, and this one.
    float offset = 0.0f;
    float height = 0.0f;
};

// Recomputes, cabinet by cabinet, the air-loss EQ corner for the listeners each
// covers and the throw for the array's size, and writes them to the cabinets'
// speakers. True when at least one cabinet was processed.
bool computeAirLossOptimisation(LineArray* array, int eqMode, int throwMode);

// The throw of the record's model for an array of the device count; false, with
// the throw 0, for a model that cannot switch its throw.
bool ComputeAutoOptimize(const KestorCabinetRecord& record, int deviceCount, int* throwValue);

// The frequency in hertz at which the air over the distance in metres absorbs 9 dB
// at the temperature (degrees Celsius) and relative humidity (percent).
float airLossEqFrequency(float temperature, float humidity, float distance);

// The document's hook, answered by the computation above while installed.
class KestorAirLossOptimiserImpl : public KestorAirLossOptimiser
{
public:
    void computeAirLossOptimisation(int first, int airlossValue, LineArray& array, int throwValue) override;
};

} // namespace zok
