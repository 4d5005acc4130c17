#pragma once

#include "governor/GovernorVariant.h"

#include <cstdint>
#include <cstring>

struct PortDesc;

// The parameter store: the target tables that the messaging core reads,
// writes, checks and steps. Targets 0 (CURRENT_STATE) and 3 (SNAPSHOT) are
// two names for one set of values, 1 (METERS) is the DSP's set, 2 (GLOBAL)
// the governor's own settings.

enum PrmTarget {
    PRM_TARGET_CURRENT_STATE = 0,
    PRM_TARGET_METERS = 1,
    PRM_TARGET_GLOBAL = 2,
    PRM_TARGET_SNAPSHOT = 3
};

// The sizes of the snapshot and METERS tables, and so of the files, are the
// build's (GovernorParamTables); these hold in every build.
enum {
    PRM_GLOBAL_COUNT = GOVERNOR_REFERENCE_GLOBALS,
    // Room for the largest build's GLOBAL values.
    PRM_GLOBAL_MAX = 64,
    PRM_STATE_APPLICATION_BASE = 16,
    // Past the meters that have a row, this many more numbers pass the
    // range check as they are.
    PRM_METERS_UNCHECKED = 7,
    // Room for the largest build's state: 16 + 4351 + 64 words.
    PRM_STATE_WORDS_MAX = 4431,
    PRM_WRITER_IDLE_MS = 1000,
    PRM_WRITER_PAUSE_MS = 5000
};

// The GLOBAL values that drive the indicator LED.
enum PrmGlobalNumber : uint32_t {
    PRM_GLOBAL_INDICATOR_FLAGS = 8,
    PRM_GLOBAL_FAULT_SUMMARY = 15,
    PRM_GLOBAL_LIMIT_SUMMARY = 16
};

enum PrmKind {
    PRM_KIND_FLOAT = 0,
    PRM_KIND_SIGNED = 1,
    PRM_KIND_UNSIGNED = 2,
    PRM_KIND_SWITCH = 3
};

// One row of a definition table; min, max and def are read as the kind says.
struct ParameterDefinition {
    uint16_t path[6];
    uint16_t dspId;
    uint16_t kind;
    uint32_t min;
    uint32_t max;
    uint32_t def;
};

// Real-valued parameters travel and are stored as the bits of a float.
inline float prm_WordToFloat(uint32_t word)
{
    float value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

inline uint32_t prm_FloatToWord(float value)
{
    uint32_t word;
    std::memcpy(&word, &value, sizeof word);
    return word;
}

// The running build's tables and the sizes that follow from them: the
// snapshot entries (targets 0 and 3), the words of a current-state file, the
// word where GLOBAL 0 lies in it, the words of a snapshot file, and the
// files' version.
const GovernorParamTables* prm_Tables(void);
uint32_t prm_SnapshotEntries(void);
uint32_t prm_GlobalCount(void);
uint32_t prm_StateWords(void);
uint32_t prm_StateGlobalBase(void);
uint32_t prm_SnapshotFileWords(void);
uint32_t prm_FileVersion(void);

void PRM_Init(void);
// Loads the newer valid current-state file, or rebuilds the state from the
// factory defaults and writes both files.
void PRM_CurrentStateRead(void);
// Writes the image to the current-state file after the one written last,
// with the next generation.
// Returns 1 when the file was replaced whole, 0 when the old one stands.
int PRM_CurrentStateWrite(const uint32_t* image, uint32_t count);
// The thread that saves the changed state; stopping clears its run flag and
// waits for it. Start returns 1 when the thread runs.
int PRM_StartCurrentStateWriter(void);
void PRM_StopCurrentStateWriter(void);
// Hands the stored indicator settings to the LED manager as a change of
// each would; called right after the current state is read.
void PRM_ApplyGlobalParameters(void);

uint32_t PRM_GetTargetParameterCount(uint32_t target);
uint32_t PRM_GetTargetParameter(uint32_t target, uint32_t number);
int PRM_SetTargetParameter(uint32_t target, uint32_t number, uint32_t value);
int PRM_ValidateTargetParameter(uint32_t target, uint32_t number, uint32_t* value);
uint32_t PRM_StepTargetParameter(uint32_t target, uint32_t number, uint32_t step);
// True while a change waits for the current-state writer.
bool PRM_StateChanged(void);

// The application strings: this build keeps none.
uint32_t PRM_GetApplicationStringCount(void);
const char* PRM_GetApplicationString(uint32_t index);

// The header in front of every current-state and snapshot file.
struct PrmFileHeader {
    uint32_t version;
    uint32_t generation;
    uint32_t count;
    uint32_t crc;
};

// The live state image, word by word, and its change marks, for the
// snapshots and the system label kept beside the store. The current-state
// writer reads the words while the main loop changes them; a change marks
// the state after its words are stored. A forced write saves the whole image.
uint32_t prm_StateWord(uint32_t index);
void prm_StateWordSet(uint32_t index, uint32_t value);
void prm_StateWordsGet(uint32_t first, uint32_t count, uint32_t* words);
void prm_StateWordsSet(uint32_t first, uint32_t count, const uint32_t* words);
void prm_StateMarkChanged(void);
void prm_StateForceWrite(void);
// Parameters and GLOBAL values at their table defaults.
void prm_StateSetDefaults(void);
// Forgets which file was written last and what the writer saw.
void prm_CurrentStateInit(void);

// One pass of the current-state writer: how long the thread sleeps before
// the next one, and whether this one wrote a file.
struct PrmWriterPass {
    uint32_t sleepMs;
    bool wrote;
};
PrmWriterPass prm_CurrentStateWritePass(void);

// Replaces a file with the header and its words so that a crash at any
// moment leaves either the old file or the new one: a temporary beside it is
// written and flushed to the disk, then renamed over it. The caller holds the
// file lock. Returns 1, or 0 with the old file untouched.
int prm_StateFileReplace(const char* path, const PrmFileHeader* header, const uint32_t* words);

// Tells the build's listener, when it has one, that values read from a file
// have changed the snapshot values.
void prm_SnapshotValuesLoaded(void);

// The definition row of a number, or none.
const ParameterDefinition* prm_Definition(uint32_t target, uint32_t number);
// Puts a row in place of a built-in one, for ranges that this build's tables
// do not carry.
void prm_DefinitionReplace(uint32_t target, uint32_t number, const ParameterDefinition& row);

// Rows of a table whose ranges the build does not carry: any finite value,
// default 0; the first two rows are the ones every build knows (0 a switch,
// 1 the input source).
void prm_PlaceholderSnapshotRows(ParameterDefinition* rows, uint32_t count);
void prm_PlaceholderMeterRows(ParameterDefinition* rows, uint32_t count);
// The reference build's 17 GLOBAL rows.
void prm_ReferenceGlobalRows(ParameterDefinition* rows);
ParameterDefinition prm_Row(uint16_t kind, uint32_t min, uint32_t max, uint32_t def);
ParameterDefinition prm_FloatRow(float min, float max, float def);
