#include "governor/Accelerometer.h"

namespace {

int32_t tsaccelerometer_type = TSACCELEROMETER_NONE;
float tsaccelerometer_averageX = 0.0f;
float tsaccelerometer_averageY = 0.0f;

} // namespace

// Both sensors are reached only over the board's I2C bus, which this daemon
// does not drive, so none is ever found and no sample ever moves the averages.
void TSACCELEROMETER_Init(void)
{
    tsaccelerometer_type = TSACCELEROMETER_NONE;
    tsaccelerometer_averageX = 0.0f;
    tsaccelerometer_averageY = 0.0f;
}

int32_t TSACCELEROMETER_Type(void)
{
    return tsaccelerometer_type;
}

void TSACCELEROMETER_GetTilt(float* x, float* y)
{
    *x = tsaccelerometer_averageX;
    *y = tsaccelerometer_averageY;
}
