#pragma once

#include "governor-builds/dornet/velmaric/Velmaric.h"

#include <cstdint>

// The array function's side of the infra-red link manager: its record, the
// entry that classifies and applies a set of settings, and the phase change
// and status presentation it reaches.

// The one record; every operation runs on the main-loop thread.
VelmaricArrayState* IRDAMGR_VelmaricArray(void);
// The record as at start: phase 1 from now, nothing applied, no input.
void IRDAMGR_VelmaricInit(void);

// 1 when the settings were taken (applied, or the same as those applied),
// 0 when not. An input above 7 means none.
int IRDAMGR_SetVelmaricSettingsInternal(uint8_t preset, uint8_t voicing, uint8_t input, uint8_t count, uint8_t position,
                                        float baseHeight, float start, float end, uint8_t earHeight);

// Enters the phase from now; nothing when it is the current one.
void irdamgr_SetPhase(uint8_t phase);
// The status presentation on the Velmaric status screen; every refresh is
// counted.
void IRDAMGR_UpdateStatusScreen(void);
uint32_t IRDAMGR_StatusRefreshCount(void);
