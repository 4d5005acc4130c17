#pragma once

#include <cstddef>
#include <cstdint>

// The cabinet's tilt relative to a stored tare (the angles measured when it
// was known to hang straight), kept in "TiltTare.txt" of the application
// folder, and the tilt reports sent to the PC by themselves when X moves.

enum {
    TILTMGR_REFRESH_FIRST_MS = 5000,
    TILTMGR_REFRESH_MS = 2000,
    TILTMGR_REPORT_FIRST_MS = 7500,
    TILTMGR_REPORT_MS = 15000,
    // The most of the tare file that is read; lines beyond it are missing.
    TILTMGR_TARE_FILE_BYTES_MAX = 4096
};

// Reads the tare file, or takes the current angles as the tare when there is none.
void TILTMGR_Init(void);
void TILTMGR_ProcessMSec(int elapsedMs);
int TILTMGR_NextDueMs(void);
// The averaged angles less the given tares.
void TILTMGR_ReadTilt(float* angleX, float* angleY, float tareX, float tareY);
// Position 1 tares X only, 2 Y only, any other both; writes the tare file.
int TILTMGR_CalibrateTare(uint32_t position);
void TILTMGR_GetTare(float* tareX, float* tareY);
// The relative tilt as last refreshed, and its refresh from the averages.
void TILTMGR_GetRelativeTilt(float* x, float* y);
void TILTMGR_RefreshTilt(void);
// 1 when the file was opened; both tares are 0 otherwise.
int TILTMGR_ReadTareFile(float* tareX, float* tareY);
void TILTMGR_WriteTareFile(float tareX, float tareY);
// The tares of the file's first two lines. A line that is missing, is no
// number or is no angle of a tilt (finite, within 90 degrees either way)
// gives 0.
void tiltmgr_ParseTare(const char* text, size_t length, float* tareX, float* tareY);
// A tilt report to the PC through the Dante module, no answer wanted.
void TILTMGR_SendTilt(float x, float y);
// Test values from 0 to 360.
void TILTMGR_RandomTilt(float* x, float* y);
int TILTMGR_Close(int value);
