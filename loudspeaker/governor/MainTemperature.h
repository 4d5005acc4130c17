#pragma once

#include <cstdint>

// The board and processor temperatures in degrees Celsius, -120 when unknown.
// Each is written by one thread and read by others; a reader may see the
// previous value.

void MAIN_TemperaturesInit(void);
int32_t MAIN_BoardTemperature(void);
int32_t MAIN_ProcessorTemperature(void);
// Reads the processor's die sensor (main loop, every 3 s).
void main_ProcessorTemperatureRead(void);
// Board temperature thread: starts GovernorTempRead, which reads once a second.
int MAIN_StartTemperatureThread(void);
// Ends the thread and waits for it, before the root folder it reads under changes.
void MAIN_StopTemperatureThread(void);
// The build's thread body: MAIN_BoardTemperatureRead and
// MAIN_TemperatureThreadPause while MAIN_TemperatureThreadRunning.
void* GovernorTempRead(void* argument);

// The board temperature from the converter's reading, in single precision.
int32_t MAIN_BoardTemperatureFromAdc(long value);
// Reads the board sensor: -120 when its file does not open or holds no number.
void MAIN_BoardTemperatureRead(void);
bool MAIN_TemperatureThreadRunning(void);
// The second between two readings, cut short by the thread's stop.
void MAIN_TemperatureThreadPause(void);
// The calling thread's kernel id.
int MAIN_ThreadId(void);
