#include "governor/Accelerometer.h"

namespace {

int32_t tsaccelerometer_type = TSACCELEROMETER_NONE;

} // namespace

// Both sensors are reached only over the board's I2C bus, which this daemon
// does not drive, so none is ever found.
void TSACCELEROMETER_Init(void)
{
    tsaccelerometer_type = TSACCELEROMETER_NONE;
}

int32_t TSACCELEROMETER_Type(void)
{
    return tsaccelerometer_type;
}

// No sample ever moves the averages from their start values.
void TSACCELEROMETER_GetTilt(float* x, float* y)
{
    *x = 0.0f;
    *y = 0.0f;
}
