#pragma once

#include <cstdint>

// The tilt sensor: which accelerometer is fitted, its samples turned into
// two tilt angles, and the smoothed averages of those angles that a thread
// keeps up to date.

enum TsAccelerometerType {
    TSACCELEROMETER_NONE = -1,
    TSACCELEROMETER_CMA3000 = 0,
    TSACCELEROMETER_ADXL345 = 1
};

enum {
    TSACCELEROMETER_BUS = 0,
    ADXL345_ADDRESS = 0x53,
    ADXL345_REG_DEVID = 0x00,
    ADXL345_DEVID = 0xE5,
    ADXL345_REG_BW_RATE = 0x2C,
    ADXL345_REG_POWER_CTL = 0x2D,
    ADXL345_REG_INT_ENABLE = 0x2E,
    ADXL345_REG_DATA_FORMAT = 0x31,
    ADXL345_REG_DATAX = 0x32,
    ADXL345_REG_DATAY = 0x34,
    ADXL345_REG_DATAZ = 0x36,
    ADXL345_POWER_MEASURE = 0x08,
    ADXL345_RATE_100HZ = 0x0A,
    CMA3000_ADDRESS = 0x1C,
    CMA3000_REG_WHO_AM_I = 0x00,
    CMA3000_REG_CTRL = 0x02,
    CMA3000_REG_DOUTX = 0x06,
    CMA3000_REG_DOUTY = 0x07,
    CMA3000_REG_DOUTZ = 0x08,
    CMA3000_CTRL_MEASURE = 0x85,
    // Sampling periods of the averaging thread in microseconds.
    TSACCELEROMETER_PERIOD_DEFAULT_US = 100000,
    TSACCELEROMETER_PERIOD_MIN_US = 2500
};

// One sample: the axes in milli-g and the two tilt angles in degrees.
struct TiltSample {
    int32_t x;
    int32_t y;
    int32_t z;
    float tiltX;
    float tiltY;
};

// Detects and programs the fitted sensor and seeds the X average.
void TSACCELEROMETER_Init(void);
int32_t TSACCELEROMETER_Type(void);
int TSACCELEROMETER_StartThread(void);
void TSACCELEROMETER_StopThread(void);
void* TSACCELEROMETER_Run(void* argument);
// One step of the averaging thread: a sample moves both averages by 1 % of
// the difference; a failed one leaves them.
void tsaccelerometer_AverageSample(void);
void TSACCELEROMETER_GetTilt(float* x, float* y);
// Values below the shortest period are raised to it.
void TSACCELEROMETER_SetPeriod(uint32_t microseconds);
uint32_t TSACCELEROMETER_GetPeriod(void);

int TSACCELEROMETER_TestADXL345(void);
int TSACCELEROMETER_TestCMA3000(void);
int TSACCELEROMETER_TestPresent(void);
int TSACCELEROMETER_Test(void);
// The fitted sensor: the ADXL345 first, then the CMA3000 by the build's rule.
int32_t getAccelerometerType(void);

void ADXL345_Init(void);
void CMA3000_Init(void);
// 0, or the I2C access's error.
int readADXL345(uint8_t reg, uint32_t* value);
int readCMA3000(uint8_t reg, uint32_t* value);
int32_t ADXL345_ToMilliG(uint32_t value);
int32_t CMA3000_ToMilliG(uint32_t value);

// An axis is read until two readings in a row agree, six at most: 0, or -1.
int TSACCELEROMETER_ReadAxis(int32_t* milliG, uint8_t reg);
int TSACCELEROMETER_Read(TiltSample* sample);
void TSACCELEROMETER_ComputeTilt(TiltSample* sample);
// The mean angles of up to count samples; 0 and 0 when none succeeded.
void TSACCELEROMETER_ReadAverage(float* x, float* y, int count);
int TSACCELEROMETER_Close(int value);
