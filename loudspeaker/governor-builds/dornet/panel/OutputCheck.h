#pragma once

#include <cstdint>

// The output check: the 36 drivers played one after the other from a test
// preset, the settings from before saved and loaded back at the end. Runs
// on the main thread from the millisecond service; steered by the Self
// screen and the manufacturing tests.

enum {
    OUTPUTCHECK_DRIVERS = 36,
    OUTPUTCHECK_LF_DRIVERS = 6,
    OUTPUTCHECK_FINISHING = OUTPUTCHECK_DRIVERS + 1,
    OUTPUTCHECK_FIRST_PARAMETER = 1328,
    OUTPUTCHECK_PARAMETER_STRIDE = 84,
    OUTPUTCHECK_TEST_PRESET = 1001,
    OUTPUTCHECK_SAVED_SETTINGS = 100000
};

void OUTPUTCHECK_Start(void);
void OUTPUTCHECK_Stop(void);
void OUTPUTCHECK_Next(void);
void OUTPUTCHECK_Previous(void);
int OUTPUTCHECK_IsActive(void);
void OUTPUTCHECK_ProcessMSec(int elapsedMs);
void OUTPUTCHECK_SelectDriver(int driver, int manual);
// The snapshot parameter that switches driver n (1 to 36).
uint32_t OUTPUTCHECK_DriverParameter(int driver);
// Back to the state at load (the tests start each case from it).
void OUTPUTCHECK_Reset(void);
