#pragma once

#include <cstddef>
#include <cstdint>

// The display build's accelerometer and tilt: three filtered angles, a tare
// for each axis kept in "TiltTare.txt", and tilt reports to the Dante module
// in half degrees. The reference names of governor/Accelerometer.h and
// governor/TiltManager.h that the shared loop and handlers call are served
// by this build's forms too.

// One reading: the raw axes in milli-g and the three angles in degrees.
struct TsAccelerometerReading {
    int32_t x;
    int32_t y;
    int32_t z;
    float angleX;
    float angleY;
    float angleZ;
};

// Starts and stops the sampling thread.
int TSACCELEROMETER_Start(void);
void TSACCELEROMETER_Stop(void);
void TSACCELEROMETER_GetAngles(float* x, float* y, float* z);
// 0, or -1 when an axis failed (the reading then counts as failed).
int TSACCELEROMETER_ReadAngles(TsAccelerometerReading* reading);
// One pass of the sampling thread without its pause: a good reading moves
// each filtered angle half way to it.
void tsaccelerometer_Sample(void);
// Sample reads and failed ones since start.
uint32_t TSACCELEROMETER_ReadCount(void);
uint32_t TSACCELEROMETER_FailureCount(void);

// The angles less the tare, as last updated.
void TILTMGR_GetTilt(float* x, float* y, float* z);
// The filtered angles less the given reference.
void TILTMGR_GetTiltFrom(float* x, float* y, float* z, float referenceX, float referenceY, float referenceZ);
void TILTMGR_GetTareAxes(float* x, float* y, float* z);

// The tares of the tare file's first three lines, one "%f" number each; a
// line that is missing or holds no finite number gives 0.
void tiltmgr_ParseTareLines(const char* text, size_t length, float tare[3]);
// A tilt report in half degrees: a value rounded half away from 0.
float tiltmgr_HalfDegree(float value);
