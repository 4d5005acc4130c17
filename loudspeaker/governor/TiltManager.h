#pragma once

#include <cstdint>

// The cabinet's tilt relative to a stored tare: the angles measured when it
// was known to hang straight, kept in "TiltTare.txt" of the application
// folder.

// Reads the tare file, or takes the current angles as the tare when there is none.
void TILTMGR_Init(void);
void TILTMGR_ProcessMSec(int elapsedMs);
// The averaged angles less the given tares.
void TILTMGR_ReadTilt(float* angleX, float* angleY, float tareX, float tareY);
// Position 1 tares X only, 2 Y only, any other both; writes the tare file.
int TILTMGR_CalibrateTare(uint32_t position);
void TILTMGR_GetTare(float* tareX, float* tareY);
