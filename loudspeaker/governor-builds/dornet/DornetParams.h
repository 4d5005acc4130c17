#pragma once

#include "governor/GovernorVariant.h"

#include <cstdint>

// The display build's parameter store: its tables, its GLOBAL values and
// what each one drives, and the operations whose contract differs from the
// reference store's, beside the reference ones it shares.

extern const GovernorParamTables GOVERNOR_PARAMS_DORNET;

enum DornetGlobal : uint32_t {
    DORNET_GLOBAL_FAULT_SUMMARY = 13,
    DORNET_GLOBAL_WARNING_SUMMARY = 14,
    DORNET_GLOBAL_FULL_BRIGHTNESS = 15,
    DORNET_GLOBAL_DIM_BRIGHTNESS = 16,
    DORNET_GLOBAL_HOME_TIMEOUT = 17,
    DORNET_GLOBAL_DIM_TIMEOUT = 18,
    DORNET_GLOBAL_OFF_TIMEOUT = 19,
    DORNET_GLOBAL_OVERRIDE_ENABLE = 20,
    DORNET_GLOBAL_OVERRIDE_VALUE = 21,
    DORNET_GLOBAL_PRESET_ENABLE = 23,
    DORNET_GLOBAL_FAULT_OUTPUT_ENABLE = 25,
    DORNET_GLOBAL_FAULT_OUTPUT_MASK = 26
};

enum {
    DORNET_GLOBALS = 64,
    DORNET_SNAPSHOT_ENTRIES = 4351,
    DORNET_DSP_PARAMETERS = 159,
    DORNET_DSP_DEFINED = 157,
    DORNET_FILE_VERSION = 1,
    // The snapshot parameter that the contact override forces.
    DORNET_INPUT_SELECTION = 1,
    DORNET_SNAPSHOT_LEVEL = 4,
    DORNET_SNAPSHOT_DELAY = 6
};

// Range-checks the value and stores it: a snapshot parameter only when it
// differs (then the panel shows the snapshot again), a GLOBAL value always,
// with its effect. Announcing sends the change to the three DSPs and the
// Dante module, no reply wanted. 1 stored, 0 refused.
int PRM_SetTargetParameter(uint32_t target, uint32_t number, uint32_t value, int announce);
int PRM_SetTargetParameterQuiet(uint32_t target, uint32_t number, uint32_t value);
// The effect of a GLOBAL value; nothing for other targets.
void PRM_ApplyGlobalParameter(uint32_t target, uint32_t number, uint32_t value);
// The effects of GLOBAL values 13 to 26 as the state holds them.
void PRM_ApplyAllGlobalParameters(void);
// 1 when the current-state writer runs.
int PRM_CurrentStateWriterStart(void);
// Snapshot n (not 0) of target 3 written from the parameters: 1, else 0.
int prm_SnapshotStoreWrite(uint32_t target, uint32_t snapshot);
// 1 when snapshot n of target 3 can be opened for reading.
int PRM_SnapshotExists(uint32_t target, uint32_t snapshot);
// Snapshot 0, the factory defaults, written from the parameters.
int PRM_FactorySnapshotSave(void);

// What the front panel takes from the store until its own screens do: the
// display settings of GLOBAL values 15 to 19 and the snapshot values it
// shows. Each hook may be missing.
struct DornetPanelHooks {
    void (*fullBrightness)(uint32_t percent);
    void (*dimBrightness)(uint32_t percent);
    void (*homeTimeoutMs)(uint32_t ms);
    void (*dimTimeoutMs)(uint32_t ms);
    void (*offTimeoutMs)(uint32_t ms);
    void (*refreshSnapshotValues)(void);
};
// None: the store tells nobody.
void DORNET_SetPanelHooks(const DornetPanelHooks* hooks);
void UI_RefreshSnapshotValues(void);
