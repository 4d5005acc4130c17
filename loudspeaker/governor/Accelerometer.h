#pragma once

#include <cstdint>

// The tilt sensor: which accelerometer is fitted and the smoothed tilt
// angles it measures.

enum TsAccelerometerType {
    TSACCELEROMETER_NONE = -1,
    TSACCELEROMETER_CMA3000 = 0,
    TSACCELEROMETER_ADXL345 = 1
};

// Finds the fitted sensor; called once by the tilt manager at start.
void TSACCELEROMETER_Init(void);
// The kind found at start.
int32_t TSACCELEROMETER_Type(void);
// The averaged angles in degrees; they stay 0 while no sensor delivers samples.
void TSACCELEROMETER_GetTilt(float* x, float* y);
